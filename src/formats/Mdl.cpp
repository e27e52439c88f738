/*
 * Reads Quake MDL files into a model and turns a model back into MDL bytes. The loaders for memory
 * and for a file name wrap their input in a byte source and hand it to LoadMDLFromSource, which
 * walks the file strictly in order, since one cursor is shared by its steps: header, skins,
 * skin-vertex records, faces, frames. It builds a temporary model and moves that into the target
 * as the last step. On the way out SaveMDL calls EncodeMDL, which runs CheckMDL, then works out
 * normals and a common scale and builds the bytes in memory before a file is touched.
 */
#include "formats/Mdl.h"

#include "formats/ByteIO.h"
#include "formats/Md2Normals.h"
#include "formats/ModelLoad.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace karst {

namespace {

constexpr std::int32_t kMdlVersion = 6;
constexpr std::size_t kHeaderBytes = 84;
constexpr std::size_t kFrameHeadBytes = 24; // bounding-box minimum, maximum, name
// Caps an image at 4096 x 4096 = 16777216 bytes, so the products of skin size and skin count below
// stay far inside 64 bits.
constexpr std::int32_t kMaxSkinSide = 4096;
// Faces are read this many bytes at a time.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// kTruncated answers a file too short for what its counts promise; kUnreadable answers a header
// that could not be fetched although the size says it is there.
const char* const kTruncated = "The MDL File is damaged: it ends before its last section.";
const char* const kUnreadable = "The MDL File could not be read to its end.";

} // namespace

Outcome LoadMDLFromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size) {
    MemoryByteSource source(data, size);
    return LoadMDLFromSource(target, source);
}

// The counts are checked against the limits, then the memory budget, then the file's length, and
// only then is the model allocated. Groups are expanded while reading, so the final skin and frame
// counts come from what was stored, not from the header.
Outcome LoadMDLFromSource(TCompleteModel& target, ByteSource& source) {
    const std::uint64_t size = source.Size();
    // The header alone first; every later piece is read once its length has been checked against
    // what is left of the file, so a read fails only when the file changes under the reader.
    SourceCursor r(source);
    // These start at zero so that a source shorter than a header skips the decoding and is refused
    // by the version test below, without a separate message.
    std::int32_t ident = 0, version = 0;
    float scale[3] = {}, origin[3] = {};
    std::int32_t numSkins = 0, width = 0, height = 0, numVerts = 0, numTris = 0, numFrames = 0;
    if (size >= kHeaderBytes) {
        const std::uint8_t* p = r.Take(kHeaderBytes);
        if (!p) return Outcome::Failure(kUnreadable);
        ident = LoadI32(p);
        version = LoadI32(p + 4);
        for (int a = 0; a < 3; ++a) {
            scale[a] = LoadF32(p + 8 + 4 * a);
            origin[a] = LoadF32(p + 20 + 4 * a);
        }
        // bounding radius and eye position (16 bytes) before the counts
        numSkins = LoadI32(p + 48);
        width = LoadI32(p + 52);
        height = LoadI32(p + 56);
        numVerts = LoadI32(p + 60);
        numTris = LoadI32(p + 64);
        numFrames = LoadI32(p + 68);
        // sync type, flags, size
    }
    if (ident != kIdentMDL || version != kMdlVersion) {
        return Outcome::Failure("Error, not an MDL File");
    }
    if (numSkins > kMaxSkins) {
        return Outcome::Failure("Too Many Skins to load. File Open aborted.");
    }
    if (numFrames > kMaxFrames) {
        return Outcome::Failure("Too Many Frames to load. File Open aborted.");
    }
    // Negative counts have to go before the casts to unsigned below, where -1 would become a huge
    // number. Triangles get no upper limit here; the memory budget and the length check bound
    // them.
    if (numSkins < 0 || numFrames < 0 || numVerts < 0 || numVerts > kMaxVerts || numTris < 0 || width < 0 ||
        width > kMaxSkinSide || height < 0 || height > kMaxSkinSide) {
        return Outcome::Failure("The MDL File is damaged: a count in its header is out of range.");
    }
    const std::uint64_t skinBytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // The size of one frame without its entry type: 24 bytes of head and 4 per vertex, so 100
    // vertices make 424.
    const std::uint64_t frameBytes = kFrameHeadBytes + 4ull * static_cast<std::uint64_t>(numVerts);
    const auto u = [](std::int64_t n) { return static_cast<std::uint64_t>(n); };
    // Groups can hold more skins and frames than the header's entries: the budget is checked again
    // for each group.
    auto tooLarge = [&](std::int64_t skins, std::int64_t frames) {
        // Skin vertices are budgeted at twice the vertex count, the worst case in which each
        // vertex lies on the seam and gets a twin.
        return ModelBudgetRefusal(
            "MDL", {u(frames), u(numVerts), u(numTris), 2 * u(numVerts), u(skins), u(width), u(height)});
    };
    if (std::optional<std::string> refusal = tooLarge(numSkins, numFrames)) return Outcome::Failure(*refusal);
    // Every entry is at least as long as a single skin or a single frame.
    const std::uint64_t least = kHeaderBytes + static_cast<std::uint64_t>(numSkins) * (4 + skinBytes) +
                                12ull * static_cast<std::uint64_t>(numVerts) +
                                16ull * static_cast<std::uint64_t>(numTris) +
                                static_cast<std::uint64_t>(numFrames) * (4 + frameBytes);
    // For one 64 x 64 skin, 100 vertices, 150 triangles and 10 frames the least length is 84 +
    // 4100 + 1200 + 2400 + 4280 = 12064 bytes. A shorter file is refused here, before its counts
    // cause an allocation.
    if (least > size) {
        return Outcome::Failure(kTruncated);
    }

    auto tmp = std::make_unique<TCompleteModel>();
    TModelHeader& h = tmp->Header;
    h.SkinWidth = width;
    h.SkinHeight = height;
    h.NumVerts = numVerts;
    h.NumTris = numTris;
    // Skins and frames are appended as they are read, so their counts must be zero when Allocate
    // runs; the triangles, in contrast, are filled in by index and need their count set before it.
    h.NumSkins = 0;  // filled image by image below
    h.NumFrames = 0; // likewise
    h.NumSkinVerts = 0;
    tmp->Allocate(false);

    // Copies the next image out of the cursor's bytes into a new skin. Single skins and group
    // members both come through here, after the caller has compared the remaining length.
    auto readImage = [&]() {
        const std::uint8_t* p = r.Take(static_cast<std::size_t>(skinBytes));
        if (!p) return false;
        tmp->Skins.emplace_back(p, p + skinBytes);
        return true;
    };
    std::int32_t value = 0;
    for (int e = 0; e < numSkins; ++e) {
        if (!r.TakeI32(value)) return Outcome::Failure(kTruncated);
        const std::int32_t type = value;
        if (type == 0) {
            // Groups earlier in the file may already have filled the slots.
            if (tmp->Skins.size() + 1 > static_cast<std::size_t>(kMaxSkins)) {
                return Outcome::Failure("Too Many Skins to load. File Open aborted.");
            }
            if (r.Remaining() < skinBytes || !readImage()) return Outcome::Failure(kTruncated);
        } else if (type == 1) {
            if (!r.TakeI32(value)) return Outcome::Failure(kTruncated);
            const std::int32_t n = value;
            // Added in 64 bits, because a count near the top of the 32-bit range would overflow an
            // int. A negative count passes this test and is caught by the next one.
            if (static_cast<std::int64_t>(tmp->Skins.size()) + n > kMaxSkins) {
                return Outcome::Failure("Too Many Skins to load. File Open aborted.");
            }
            if (n <= 0) return Outcome::Failure("The MDL File is damaged: a skin group holds no skins.");
            // Counts the skins stored so far, this group, and at least one for each entry still to
            // come. With 3 entries, the first a group of 4, that is 0 + 4 + 2 = 6.
            if (std::optional<std::string> refusal = tooLarge(
                    static_cast<std::int64_t>(tmp->Skins.size()) + n + (numSkins - e - 1), numFrames))
                return Outcome::Failure(*refusal);
            // Steps over the group's intervals, one 4-byte number per skin, which are not kept,
            // then makes sure that all of its images are there before the first is copied.
            if (!r.Skip(4 * static_cast<std::uint64_t>(n)) || r.Remaining() < skinBytes * u(n))
                return Outcome::Failure(kTruncated);
            for (int i = 0; i < n; ++i)
                if (!readImage()) return Outcome::Failure(kTruncated);
        } else {
            return Outcome::Failure("The MDL File is damaged: a skin entry has an unknown type.");
        }
    }
    h.NumSkins = static_cast<std::int32_t>(tmp->Skins.size());

    std::vector<std::uint8_t> onSeam(static_cast<std::size_t>(numVerts));
    std::vector<TSkinVertex> records(static_cast<std::size_t>(numVerts));
    const auto fw = static_cast<float>(width), fh = static_cast<float>(height);
    if (numVerts > 0) {
        const std::uint8_t* p = r.Take(12 * static_cast<std::size_t>(numVerts));
        if (!p) return Outcome::Failure(kTruncated);
        for (int i = 0; i < numVerts; ++i, p += 12) {
            // Any nonzero value marks the seam and is stored as exactly 1, which the count of seam
            // vertices further down relies on.
            onSeam[static_cast<std::size_t>(i)] = LoadI32(p) != 0;
            TSkinVertex& sv = records[static_cast<std::size_t>(i)];
            sv.S = static_cast<float>(LoadI32(p + 4));
            sv.T = static_cast<float>(LoadI32(p + 8));
            // A coordinate outside the skin becomes 0 instead of failing the load. The far edge
            // itself is allowed: on a skin 128 wide, 128 stays and 129 becomes 0.
            if (sv.S < 0 || sv.S > fw) sv.S = 0;
            if (sv.T < 0 || sv.T > fh) sv.T = 0;
        }
    }
    std::vector<std::uint8_t> facesFront(static_cast<std::size_t>(numTris));
    for (std::size_t done = 0; done < static_cast<std::size_t>(numTris);) {
        // A piece holds at most 1048576 / 16 = 65536 faces, so 100000 triangles are read as 65536
        // and then 34464.
        const std::size_t count =
            std::min<std::size_t>(static_cast<std::size_t>(numTris) - done, kPieceBytes / 16);
        const std::uint8_t* p = r.Take(16 * count);
        if (!p) return Outcome::Failure(kTruncated);
        for (std::size_t i = done; i < done + count; ++i, p += 16) {
            facesFront[i] = LoadI32(p) != 0;
            auto& t = tmp->Tris[i];
            for (std::size_t k = 0; k < 3; ++k) {
                const std::int32_t index = LoadI32(p + 4 + 4 * k);
                // This test is what makes the narrowing to 16 bits below lossless, as numVerts is
                // already within kMaxVerts. It also lets the skin-vertex step index by these
                // values without checking again.
                if (index < 0 || index >= numVerts) {
                    return Outcome::Failure(
                        "The MDL File is damaged: a face refers to a vertex that does not exist.");
                }
                t.Verts[k] = static_cast<std::int16_t>(index);
            }
        }
        done += count;
    }

    // Positions are byte * scale + origin, the origin added as the last step.
    auto readFrame = [&]() {
        // Takes a whole frame at once. The stored bounding box is passed over, and vertices and
        // name are appended together so that both lists keep the same length and order.
        const std::uint8_t* p = r.Take(static_cast<std::size_t>(frameBytes));
        if (!p) return false;
        FrameName name{};
        std::memcpy(name.data(), p + 8, kFrameNameSize); // after the bounding box
        p += kFrameHeadBytes;
        std::vector<TModelVertex> verts(static_cast<std::size_t>(numVerts));
        for (auto& v : verts) {
            v.X = static_cast<float>(p[0]) * scale[0] + origin[0];
            v.Y = static_cast<float>(p[1]) * scale[1] + origin[1];
            v.Z = static_cast<float>(p[2]) * scale[2] + origin[2];
            p += 4; // the normal index is recomputed by the writers
        }
        tmp->Frames.push_back(std::move(verts));
        tmp->FrameNames.push_back(name);
        return true;
    };
    for (int e = 0; e < numFrames; ++e) {
        if (!r.TakeI32(value)) return Outcome::Failure(kTruncated);
        const std::int32_t type = value;
        std::int32_t n = 1;
        // Unlike skins, where an unknown type is refused, any nonzero type here is read as a
        // group.
        if (type != 0) {
            if (!r.TakeI32(value)) return Outcome::Failure(kTruncated);
            n = value;
            if (n <= 0) return Outcome::Failure("The MDL File is damaged: a frame group holds no frames.");
            // group bounding box, intervals
            if (!r.Skip(8 + 4 * static_cast<std::uint64_t>(n))) return Outcome::Failure(kTruncated);
        }
        // Applies to single frames too, with n = 1, since earlier groups may have used up the room
        // that the header's count seemed to leave.
        if (static_cast<std::int64_t>(tmp->Frames.size()) + n > kMaxFrames) {
            return Outcome::Failure("Too Many Frames to load. File Open aborted.");
        }
        if (std::optional<std::string> refusal =
                tooLarge(h.NumSkins, static_cast<std::int64_t>(tmp->Frames.size()) + n + (numFrames - e - 1)))
            return Outcome::Failure(*refusal);
        // Checked for the whole run of n frames, so a damaged group count is refused before any of
        // its vertices are allocated.
        if (r.Remaining() < frameBytes * static_cast<std::uint64_t>(n)) return Outcome::Failure(kTruncated);
        for (int i = 0; i < n; ++i)
            if (!readFrame()) return Outcome::Failure(kTruncated);
    }
    h.NumFrames = static_cast<std::int32_t>(tmp->Frames.size());

    // One skin vertex per vertex, and a shifted twin for each vertex on the seam, which back-facing
    // triangles use.
    const auto seamCount = static_cast<std::int64_t>(std::count(onSeam.begin(), onSeam.end(), 1));
    // With this limit kept, the index of a twin also fits the 16-bit skin indices of the
    // triangles.
    if (numVerts + seamCount > kMaxSkinVerts) {
        return Outcome::Failure("The MDL File has more skin coordinates than a model can hold.");
    }
    // Maps a vertex to the index of its shifted skin vertex; -1 means that it is not on the seam.
    std::vector<std::int32_t> twin(static_cast<std::size_t>(numVerts), -1);
    // The first numVerts skin vertices share their index with their vertex and the twins follow.
    // With 4 vertices, of which 1 and 3 are on the seam, the twins are 4 and 5, and a back-facing
    // triangle 0, 1, 3 gets the skin vertices 0, 4, 5.
    tmp->SkinVerts = records;
    for (int i = 0; i < numVerts; ++i) {
        tmp->SkinVerts[static_cast<std::size_t>(i)].Selected = 0;
        if (!onSeam[static_cast<std::size_t>(i)]) continue;
        twin[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(tmp->SkinVerts.size());
        TSkinVertex shifted = records[static_cast<std::size_t>(i)];
        // Half the width in whole pixels: on a skin 256 wide, S = 10 becomes 138, and an odd width
        // of 129 shifts by 64.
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
    // The one place where the target changes; each refusal above returns before it.
    MoveModelInto(target, *tmp);
    return Outcome::Success();
}

Outcome LoadMDL(TCompleteModel& target, const std::string& fileName) {
    if (std::optional<UserMessage> unreadable = UnreadableFile(fileName))
        return Outcome::Failure(*unreadable);
    FileByteSource source(fileName);
    return LoadMDLFromSource(target, source);
}

namespace {

// Compares the header's counts with the lists that the encoder walks, because it writes the counts
// from the header and the data from the lists. Names must match the frames as they are indexed
// together. Skin vertices are not compared, since the encoder does not read them.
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
    // Faces are checked last, against a vertex count already known to be that of each frame, so
    // these indices are valid in all frames.
    for (const auto& t : m.Tris)
        for (auto v : t.Verts)
            if (v < 0 || v >= h.NumVerts) return false;
    return true;
}

} // namespace

std::vector<UserMessage> MdlSaveQuestions(const TCompleteModel& m) {
    const TModelHeader& h = m.Header;
    std::vector<UserMessage> questions;
    // Adds a question only when its condition holds, so a model that has all four parts gives an
    // empty list.
    auto ask = [&](bool missing, const char* text, const char* title) {
        if (missing) questions.push_back({text, title, MsgIcon::Question});
    };
    ask(h.NumFrames == 0, "The Current Model has no Frames. Continue saving?", "No Frames");
    ask(h.NumSkins == 0, "The Current Model has no Skins. Continue saving?", "No Skins");
    ask(h.NumVerts == 0, "The Current Model has no Vertices. Continue saving?", "No Vertices");
    ask(h.NumTris == 0, "The Current Model has no Faces defined. Continue saving?", "No Faces");
    return questions;
}

Outcome CheckMDL(const TCompleteModel& m) {
    if (!CountsMatch(m))
        return Outcome::Failure("Warning: The model's counts do not match its data. File Save aborted.");
    return Outcome::Success();
}

Outcome EncodeMDL(const TCompleteModel& m, std::vector<std::uint8_t>& out, const SaveProgress& progress) {
    const TModelHeader& h = m.Header;
    if (Outcome refused = CheckMDL(m); !refused.Ok()) return refused;

    // Built once for all frames: the triangles are the same in each, and only the positions
    // differ.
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
    // The first working vertex stays within the bounds even if no frame reaches it.
    Vec3 hi = lo;
    float radius = 0.0f;
    for (const auto& frame : m.Frames)
        for (const auto& v : frame) {
            lo.Set(std::min(lo.x, v.X), std::min(lo.y, v.Y), std::min(lo.z, v.Z));
            hi.Set(std::max(hi.x, v.X), std::max(hi.y, v.Y), std::max(hi.z, v.Z));
            // Measured from the model's origin, not from the middle of its bounds: a vertex at (3,
            // 4, 12) gives 13.
            radius = std::max(radius, std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z));
        }
    // As the MD2 writer's: a model read back from the file is written with the same scale.
    const float scale[3] = {PackingScale(lo.x, hi.x), PackingScale(lo.y, hi.y), PackingScale(lo.z, hi.z)};
    const float origin[3] = {lo.x + 0.0f, lo.y + 0.0f, lo.z + 0.0f}; // -0 as the 0 it decodes to
    // A flat axis has scale 0 and stores 0 in every byte of that axis.
    auto compress = [&](float p, int axis) -> std::uint8_t {
        if (scale[axis] == 0.0f) return 0;
        const float c = (p - origin[axis]) / scale[axis] + 0.5f;
        // Both ends are settled before the cast, because converting a float that an int cannot
        // hold is undefined. The negated comparison below also catches NaN and stores it as 0.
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
    // Each skin becomes an entry of its own with type 0, so skins that came from a group are not
    // grouped again.
    for (const auto& skin : m.Skins) {
        w.PutI32(0);
        w.PutBytes(skin.data(), skin.size());
    }
    for (int i = 0; i < h.NumVerts; ++i)
        for (int k = 0; k < 3; ++k)
            w.PutI32(0); // on-seam, s, t
    // When read back, type 0 means a back-facing triangle, but as no vertex is written as on the
    // seam there are no twins, and each skin index equals its vertex index.
    for (const auto& t : m.Tris) {
        w.PutI32(0); // faces-front
        for (auto v : t.Verts)
            w.PutI32(v);
    }
    std::vector<std::array<std::uint8_t, 4>> packed;
    for (std::size_t f = 0; f < m.Frames.size(); ++f) {
        const auto& frame = m.Frames[f];
        packed.resize(frame.size());
        // The bounds start inside out so that the first vertex sets both. They are taken from the
        // packed bytes, not the float positions, so they agree with what is stored. The fourth
        // byte, the normal's place, stays 0.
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
    return Outcome::Success();
}

// The bytes are complete before the file is opened for writing, so a refused model leaves the disk
// alone.
Outcome SaveMDL(const TCompleteModel& model, const std::string& fileName, const SaveProgress& progress) {
    std::vector<std::uint8_t> bytes;
    if (Outcome refused = EncodeMDL(model, bytes, progress); !refused.Ok()) return refused;
    // Written beside the target and renamed over it when complete: a failed write keeps the old file.
    std::string reason;
    if (WriteFileAtomically(fileName, bytes, &reason)) return Outcome::Success();
    return Outcome::Failure(WriteFailureText(fileName, reason));
}

} // namespace karst
