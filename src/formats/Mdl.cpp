#include "formats/Mdl.h"

#include "formats/ByteIO.h"
#include "formats/Md2Normals.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace karst {

namespace {

constexpr std::int32_t kMdlVersion = 6;
constexpr std::size_t kHeaderBytes = 84;
constexpr std::size_t kFrameHeadBytes = 24; // bounding-box minimum, maximum, name
constexpr std::int32_t kMaxSkinSide = 4096;
// No model file the format can describe comes near this size.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

const char* const kTruncated = "The MDL File is damaged: it ends before its last section.";

} // namespace

IoResult LoadMDLFromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size) {
    ByteReader r(data, size);
    // A read past the end reads nothing and leaves `whole` false; the sections check the length
    // they need before reading, so that stays the last line of defence.
    bool whole = true;
    auto i32 = [&] {
        std::int32_t v = 0;
        whole = r.ReadI32(v) && whole;
        return v;
    };
    auto u8 = [&] {
        std::uint8_t v = 0;
        whole = r.ReadU8(v) && whole;
        return v;
    };
    auto f32 = [&] {
        float v = 0.0f;
        whole = r.ReadF32(v) && whole;
        return v;
    };
    auto skip = [&](std::uint64_t count) {
        whole = whole && count <= r.Remaining() && r.Skip(static_cast<std::size_t>(count));
    };
    auto has = [&](std::uint64_t count) { return whole && count <= r.Remaining(); };
    std::int32_t ident = 0, version = 0;
    float scale[3] = {}, origin[3] = {};
    std::int32_t numSkins = 0, width = 0, height = 0, numVerts = 0, numTris = 0, numFrames = 0;
    if (size >= kHeaderBytes) {
        ident = i32();
        version = i32();
        for (float& s : scale)
            s = f32();
        for (float& o : origin)
            o = f32();
        skip(4 + 12); // bounding radius, eye position
        numSkins = i32();
        width = i32();
        height = i32();
        numVerts = i32();
        numTris = i32();
        numFrames = i32();
        skip(12); // sync type, flags, size
    }
    if (ident != kIdentMDL || version != kMdlVersion) {
        return IoResult::Failure("Error, not an MDL File");
    }
    if (numSkins > kMaxSkins) {
        return IoResult::Failure("Too Many Skins to load. File Open aborted.");
    }
    if (numFrames > kMaxFrames) {
        return IoResult::Failure("Too Many Frames to load. File Open aborted.");
    }
    if (numSkins < 0 || numFrames < 0 || numVerts < 0 || numVerts > kMaxVerts || numTris < 0 || width < 0 ||
        width > kMaxSkinSide || height < 0 || height > kMaxSkinSide) {
        return IoResult::Failure("The MDL File is damaged: a count in its header is out of range.");
    }
    const std::uint64_t skinBytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const std::uint64_t frameBytes = kFrameHeadBytes + 4ull * static_cast<std::uint64_t>(numVerts);
    // Every entry is at least as long as a single skin or a single frame.
    const std::uint64_t least = kHeaderBytes + static_cast<std::uint64_t>(numSkins) * (4 + skinBytes) +
                                12ull * static_cast<std::uint64_t>(numVerts) +
                                16ull * static_cast<std::uint64_t>(numTris) +
                                static_cast<std::uint64_t>(numFrames) * (4 + frameBytes);
    if (least > size) {
        return IoResult::Failure(kTruncated);
    }

    auto tmp = std::make_unique<TCompleteModel>();
    TModelHeader& h = tmp->Header;
    h.SkinWidth = width;
    h.SkinHeight = height;
    h.NumVerts = numVerts;
    h.NumTris = numTris;
    h.NumSkins = 0;  // filled image by image below
    h.NumFrames = 0; // likewise
    h.NumSkinVerts = 0;
    tmp->Allocate(false);

    auto readImage = [&]() {
        std::vector<std::uint8_t> image(static_cast<std::size_t>(skinBytes));
        whole = r.ReadBytes(image.data(), image.size()) && whole;
        tmp->Skins.push_back(std::move(image));
    };
    for (int e = 0; e < numSkins; ++e) {
        const std::int32_t type = i32();
        if (type == 0) {
            // Groups earlier in the file may already have filled the slots.
            if (tmp->Skins.size() + 1 > static_cast<std::size_t>(kMaxSkins)) {
                return IoResult::Failure("Too Many Skins to load. File Open aborted.");
            }
            if (!has(skinBytes)) return IoResult::Failure(kTruncated);
            readImage();
        } else if (type == 1) {
            const std::int32_t n = i32();
            if (static_cast<std::int64_t>(tmp->Skins.size()) + n > kMaxSkins) {
                return IoResult::Failure("Too Many Skins to load. File Open aborted.");
            }
            if (n <= 0) return IoResult::Failure("The MDL File is damaged: a skin group holds no skins.");
            skip(4 * static_cast<std::uint64_t>(n));
            if (!has(skinBytes * static_cast<std::uint64_t>(n))) return IoResult::Failure(kTruncated);
            for (int i = 0; i < n; ++i)
                readImage();
        } else {
            return IoResult::Failure("The MDL File is damaged: a skin entry has an unknown type.");
        }
    }
    h.NumSkins = static_cast<std::int32_t>(tmp->Skins.size());

    std::vector<std::uint8_t> onSeam(static_cast<std::size_t>(numVerts));
    std::vector<TSkinVertex> records(static_cast<std::size_t>(numVerts));
    const auto fw = static_cast<float>(width), fh = static_cast<float>(height);
    for (int i = 0; i < numVerts; ++i) {
        onSeam[static_cast<std::size_t>(i)] = i32() != 0;
        TSkinVertex& sv = records[static_cast<std::size_t>(i)];
        sv.S = static_cast<float>(i32());
        sv.T = static_cast<float>(i32());
        if (sv.S < 0 || sv.S > fw) sv.S = 0;
        if (sv.T < 0 || sv.T > fh) sv.T = 0;
    }
    std::vector<std::uint8_t> facesFront(static_cast<std::size_t>(numTris));
    for (int i = 0; i < numTris; ++i) {
        facesFront[static_cast<std::size_t>(i)] = i32() != 0;
        auto& t = tmp->Tris[static_cast<std::size_t>(i)];
        for (auto& v : t.Verts) {
            const std::int32_t index = i32();
            if (index < 0 || index >= numVerts) {
                return IoResult::Failure(
                    "The MDL File is damaged: a face refers to a vertex that does not exist.");
            }
            v = static_cast<std::int16_t>(index);
        }
        t.Selected = 0;
        t.SkinSelected = 0;
        t.Visible = 1;
    }

    auto readFrame = [&]() {
        std::vector<TModelVertex> verts(static_cast<std::size_t>(numVerts));
        FrameName name{};
        skip(8); // bounding box
        whole = r.ReadBytes(name.data(), kFrameNameSize) && whole;
        for (auto& v : verts) {
            v.X = static_cast<float>(u8()) * scale[0];
            v.Y = static_cast<float>(u8()) * scale[1];
            v.Z = static_cast<float>(u8()) * scale[2];
            u8(); // normal index
            v.Selected = 0;
        }
        tmp->Frames.push_back(std::move(verts));
        tmp->FrameNames.push_back(name);
    };
    for (int e = 0; e < numFrames; ++e) {
        const std::int32_t type = i32();
        std::int32_t n = 1;
        if (type != 0) {
            n = i32();
            if (n <= 0) return IoResult::Failure("The MDL File is damaged: a frame group holds no frames.");
            skip(8 + 4 * static_cast<std::uint64_t>(n)); // group bounding box, intervals
        }
        if (static_cast<std::int64_t>(tmp->Frames.size()) + n > kMaxFrames) {
            return IoResult::Failure("Too Many Frames to load. File Open aborted.");
        }
        if (!has(frameBytes * static_cast<std::uint64_t>(n))) return IoResult::Failure(kTruncated);
        for (int i = 0; i < n; ++i)
            readFrame();
    }
    if (!whole) return IoResult::Failure(kTruncated);
    h.NumFrames = static_cast<std::int32_t>(tmp->Frames.size());
    for (auto& frame : tmp->Frames)
        for (auto& v : frame) {
            v.X += origin[0];
            v.Y += origin[1];
            v.Z += origin[2];
        }

    // One skin vertex per vertex, and a shifted twin for each vertex on the seam, which back-facing
    // triangles use.
    const auto seamCount = static_cast<std::int64_t>(std::count(onSeam.begin(), onSeam.end(), 1));
    if (numVerts + seamCount > kMaxSkinVerts) {
        return IoResult::Failure("The MDL File has more skin coordinates than a model can hold.");
    }
    std::vector<std::int32_t> twin(static_cast<std::size_t>(numVerts), -1);
    tmp->SkinVerts = records;
    for (int i = 0; i < numVerts; ++i) {
        tmp->SkinVerts[static_cast<std::size_t>(i)].Selected = 0;
        if (!onSeam[static_cast<std::size_t>(i)]) continue;
        twin[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(tmp->SkinVerts.size());
        TSkinVertex shifted = records[static_cast<std::size_t>(i)];
        shifted.S += static_cast<float>(width / 2);
        shifted.Selected = 0;
        tmp->SkinVerts.push_back(shifted);
    }
    h.NumSkinVerts = static_cast<std::int32_t>(tmp->SkinVerts.size());
    for (int i = 0; i < numTris; ++i) {
        auto& t = tmp->Tris[static_cast<std::size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            const auto v = static_cast<std::size_t>(t.Verts[static_cast<std::size_t>(k)]);
            const bool shifted = !facesFront[static_cast<std::size_t>(i)] && twin[v] >= 0;
            t.SkinVerts[static_cast<std::size_t>(k)] =
                static_cast<std::int16_t>(shifted ? twin[v] : t.Verts[static_cast<std::size_t>(k)]);
        }
    }
    target.Clear();
    target.Assign(*tmp);
    return IoResult::Success();
}

IoResult LoadMDL(TCompleteModel& target, const std::string& fileName) {
    if (std::optional<UserMessage> unreadable = UnreadableFile(fileName))
        return IoResult::Failure(*unreadable);
    std::vector<std::uint8_t> bytes;
    InputFile file(fileName);
    if (!file.ReadAll(bytes, kMaxFileBytes)) bytes.clear(); // one too large reads as a zero header
    return LoadMDLFromMemory(target, bytes.data(), bytes.size());
}

namespace {

bool CountsMatch(const TCompleteModel& m) {
    const TModelHeader& h = m.Header;
    if (h.NumVerts != static_cast<std::int32_t>(m.WorkVerts.size()) ||
        h.NumTris != static_cast<std::int32_t>(m.Tris.size()) ||
        h.NumFrames != static_cast<std::int32_t>(m.Frames.size()) || m.FrameNames.size() != m.Frames.size() ||
        h.NumSkins != static_cast<std::int32_t>(m.Skins.size()) || h.SkinWidth < 0 || h.SkinHeight < 0)
        return false;
    const auto skinBytes = static_cast<std::size_t>(h.SkinWidth) * static_cast<std::size_t>(h.SkinHeight);
    for (const auto& s : m.Skins)
        if (s.size() != skinBytes) return false;
    for (const auto& f : m.Frames)
        if (f.size() != m.WorkVerts.size()) return false;
    for (const auto& t : m.Tris)
        for (auto v : t.Verts)
            if (v < 0 || v >= h.NumVerts) return false;
    return true;
}

} // namespace

std::vector<UserMessage> MdlSaveQuestions(const TCompleteModel& m) {
    const TModelHeader& h = m.Header;
    std::vector<UserMessage> questions;
    auto ask = [&](bool missing, const char* text, const char* title) {
        if (missing) questions.push_back({text, title, MsgIcon::Question});
    };
    ask(h.NumFrames == 0, "The Current Model has no Frames. Continue saving?", "No Frames");
    ask(h.NumSkins == 0, "The Current Model has no Skins. Continue saving?", "No Skins");
    ask(h.NumVerts == 0, "The Current Model has no Vertices. Continue saving?", "No Vertices");
    ask(h.NumTris == 0, "The Current Model has no Faces defined. Continue saving?", "No Faces");
    return questions;
}

IoResult CheckMDL(const TCompleteModel& m) {
    if (!CountsMatch(m))
        return IoResult::Failure("Warning: The model's counts do not match its data. File Save aborted.");
    return IoResult::Success();
}

IoResult EncodeMDL(const TCompleteModel& m, std::vector<std::uint8_t>& out, const SaveProgress& progress) {
    const TModelHeader& h = m.Header;
    if (IoResult refused = CheckMDL(m); !refused.Ok()) return refused;

    VertexTriangleAdjacency adjacency;
    adjacency.Build(m.Tris, h.NumVerts);
    NormalScratch faceNormals;
    std::vector<std::vector<std::uint8_t>> normals(m.Frames.size());
    for (std::size_t f = 0; f < m.Frames.size(); ++f) {
        if (progress) progress(static_cast<int>(f), h.NumFrames, NameToString(m.FrameNames[f]));
        ComputeNormalIndices(m.Tris, adjacency, m.Frames[f], faceNormals, normals[f]);
    }

    // One scale and origin for the whole model; the bounds start at the first working vertex.
    Vec3 lo = m.WorkVerts.empty() ? Vec3() : m.WorkVerts[0].Pos();
    Vec3 hi = lo;
    float radius = 0.0f;
    for (const auto& frame : m.Frames)
        for (const auto& v : frame) {
            lo.Set(std::min(lo.x, v.X), std::min(lo.y, v.Y), std::min(lo.z, v.Z));
            hi.Set(std::max(hi.x, v.X), std::max(hi.y, v.Y), std::max(hi.z, v.Z));
            radius = std::max(radius, std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z));
        }
    // As the MD2 writer's: a model read back from the file is written with the same scale.
    const float scale[3] = {PackingScale(lo.x, hi.x), PackingScale(lo.y, hi.y), PackingScale(lo.z, hi.z)};
    const float origin[3] = {lo.x + 0.0f, lo.y + 0.0f, lo.z + 0.0f}; // -0 as the 0 it decodes to
    // A flat axis has scale 0 and stores 0 in every byte of that axis.
    auto compress = [&](float p, int axis) -> std::uint8_t {
        if (scale[axis] == 0.0f) return 0;
        const float c = (p - origin[axis]) / scale[axis] + 0.5f;
        if (c >= 256.0f) return 255;
        if (!(c > -1.0f)) return 0; // truncation toward zero leaves (-1, 0) at 0
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(c), 0, 255));
    };

    ByteWriter w;
    w.PutI32(kIdentMDL);
    w.PutI32(kMdlVersion);
    for (float s : scale)
        w.PutF32(s);
    for (float o : origin)
        w.PutF32(o);
    w.PutF32(radius);
    for (int i = 0; i < 3; ++i)
        w.PutF32(0.0f); // eye position
    w.PutI32(h.NumSkins);
    w.PutI32(h.SkinWidth);
    w.PutI32(h.SkinHeight);
    w.PutI32(h.NumVerts);
    w.PutI32(h.NumTris);
    w.PutI32(h.NumFrames);
    w.PutI32(0);    // sync type
    w.PutI32(0);    // flags
    w.PutF32(0.0f); // size
    for (const auto& skin : m.Skins) {
        w.PutI32(0);
        w.PutBytes(skin.data(), skin.size());
    }
    for (int i = 0; i < h.NumVerts; ++i)
        for (int k = 0; k < 3; ++k)
            w.PutI32(0); // on-seam, s, t
    for (const auto& t : m.Tris) {
        w.PutI32(0); // faces-front
        for (auto v : t.Verts)
            w.PutI32(v);
    }
    std::vector<std::array<std::uint8_t, 4>> packed;
    for (std::size_t f = 0; f < m.Frames.size(); ++f) {
        const auto& frame = m.Frames[f];
        packed.resize(frame.size());
        std::array<std::uint8_t, 4> bmin = {255, 255, 255, 0}, bmax = {0, 0, 0, 0};
        for (std::size_t i = 0; i < frame.size(); ++i) {
            packed[i] = {compress(frame[i].X, 0), compress(frame[i].Y, 1), compress(frame[i].Z, 2),
                         normals[f][i]};
            for (std::size_t a = 0; a < 3; ++a) {
                bmin[a] = std::min(bmin[a], packed[i][a]);
                bmax[a] = std::max(bmax[a], packed[i][a]);
            }
        }
        w.PutI32(0); // single frame
        w.PutBytes(bmin.data(), 4);
        w.PutBytes(bmax.data(), 4);
        w.PutBytes(m.FrameNames[f].data(), kFrameNameSize);
        for (const auto& p : packed)
            w.PutBytes(p.data(), 4);
    }
    out = w.Take();
    return IoResult::Success();
}

IoResult SaveMDL(const TCompleteModel& model, const std::string& fileName, const SaveProgress& progress) {
    std::vector<std::uint8_t> bytes;
    if (IoResult refused = EncodeMDL(model, bytes, progress); !refused.Ok()) return refused;
    // Written beside the target and renamed over it when complete: a failed write keeps the old file.
    return WriteFileAtomically(fileName, bytes) ? IoResult::Success() : IoResult::Failure();
}

} // namespace karst
