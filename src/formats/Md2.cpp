#include "formats/Md2.h"

#include "formats/ByteIO.h"
#include "formats/GameFiles.h"
#include "formats/Md2Commands.h"
#include "formats/Md2Normals.h"
#include "formats/ModelLoad.h"
#include "formats/OwnNameSkin.h"
#include "image/DIBitmap8.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "image/SkinImageFile.h"
#include "platform/FileAccess.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

namespace karst {

namespace {

constexpr std::int32_t kMd2Version = 8;
constexpr std::size_t kHeaderBytes = 68;
constexpr std::size_t kFrameHeaderBytes = 40;
// The skins are not in the file, so its length cannot bound them: these limits keep a lying header
// from allocating gigabytes (32 skins of 1024 x 2048 still fit).
constexpr std::int32_t kMaxSkinSide = kMd2MaxSkinSide;
constexpr std::uint64_t kMaxSkinBytes = kMd2MaxSkinBytes;

// Skin names are paths under the base directory. One that leaves it (absolute, or with a ".."
// component) is not opened: a downloaded model must not make the editor read arbitrary files.
bool StaysUnderBase(const std::string& name) {
    if (name.empty()) return true;
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':')) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Skin files are read whole; no skin image the formats can describe comes near this size.
constexpr std::uint64_t kMaxSkinFileBytes = std::uint64_t{64} << 20;

void Notice(Outcome& result, const std::string& text) {
    result.Note({text, "Message", MsgIcon::Information});
}

void BlankSkinNotice(Outcome& result, const std::string& path) {
    Notice(result, "Could not load the PCX file: " + path + ".  Using blank skin.");
}

std::string WithExtension(const std::string& name, const std::string& ext) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
    return name.substr(0, dot) + ext;
}

// A skin image as palette indices, top row first, from a PCX, PNG, TGA, BMP or JPEG file (by its name).
// False after noting what the failure calls for; the PCX reader's own refusal of a damaged header
// ("Not a PCX file" ...) comes before the notice of the blank skin.
bool DecodeSkinFile(const GameFiles::Found& file, const PaletteBytes& palette, IndexedImage& out,
                    Outcome& result) {
    if (IsQuantisedImageName(file.where)) {
        const Outcome decoded =
            DecodeSkinImage(file.bytes.data(), file.bytes.size(), palette.data(), out);
        if (decoded.Ok()) return true;
        const std::string reason =
            decoded.Messages().empty() ? std::string() : decoded.Messages().front().text;
        Notice(result, "Could not load the skin image " + file.where + ": " + reason + "  Using blank skin.");
        return false;
    }
    // A PCX file, held to the skin limits before it is decoded.
    SkinImageData pcx;
    bool read = false;
    try {
        const Outcome decoded = DecodeSkinImageFile(file.where, file.bytes.data(), file.bytes.size(),
                                                     palette.data(), pcx);
        for (const UserMessage& message : decoded.Messages())
            result.Note(message);
        read = decoded.Ok();
    } catch (const std::exception&) {
        read = false; // an image that cannot be held is a skin that cannot be loaded
    }
    if (!read) {
        BlankSkinNotice(result, file.where);
        return false;
    }
    out = std::move(pcx.image);
    return true;
}

// The stored name first (loose, then in the game's archives), then the same name as PNG, TGA, BMP
// and JPEG, then the file name alone (as stored, PNG, TGA, BMP, JPEG) in the model's own directory. Only the stored name
// itself is taken without a word; any other file is named in a notice.
void LoadSkin(TCompleteModel& m, int skin, GameFiles& files, const PaletteBytes& palette, Outcome& result) {
    std::string name = NameToString(m.SkinNames[static_cast<std::size_t>(skin)]);
    std::replace(name.begin(), name.end(), '\\', '/'); // names written on Windows use backslashes
    const std::string path = files.LoosePath(name);
    if (!StaysUnderBase(name)) return BlankSkinNotice(result, path);
    std::optional<GameFiles::Found> found =
        name.empty() ? std::nullopt : files.Find(name, kMaxSkinFileBytes, result);
    const bool stored = found.has_value();
    for (const char* ext : {".png", ".tga", ".bmp", ".jpg"})
        if (!found && !name.empty() && !IsQuantisedImageName(name))
            found = files.Find(WithExtension(name, ext), kMaxSkinFileBytes, result);
    if (!found && !name.empty()) {
        const std::size_t slash = name.find_last_of('/');
        const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
        for (const std::string& candidate : {file, WithExtension(file, ".png"), WithExtension(file, ".tga"),
                                             WithExtension(file, ".bmp"), WithExtension(file, ".jpg")})
            if (!found && !candidate.empty())
                found = files.FindBesideModel(candidate, kMaxSkinFileBytes, result);
    }
    if (!found) return BlankSkinNotice(result, path);
    IndexedImage image;
    if (!DecodeSkinFile(*found, palette, image, result)) return;
    const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;
    const bool quantised = IsQuantisedImageName(found->where);
    if (image.width != w || image.height != h) {
        // Another size: the skin stays blank, silently for the stored file as ever.
        if (!stored)
            Notice(result, "The skin image " + found->where + " is " + std::to_string(image.width) + " x " +
                               std::to_string(image.height) + " pixels, not the model's " +
                               std::to_string(w) + " x " + std::to_string(h) + ".  Using blank skin.");
        return;
    }
    m.Skins[static_cast<std::size_t>(skin)] = std::move(image.pixels);
    if (!stored)
        Notice(result, "The skin " + name + " was not found; " + found->where + " was used instead" +
                           (quantised ? ", quantised to the program palette." : "."));
    else if (quantised)
        Notice(result, "The skin " + found->where + " was quantised to the program palette.");
}

} // namespace

Outcome LoadMD2FromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size,
                           const std::string& basePath, const PaletteBytes& palette) {
    return LoadMD2FromMemory(target, data, size, basePath, std::string(), palette);
}

Outcome LoadMD2FromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size,
                           const std::string& basePath, const std::string& modelPath,
                           const PaletteBytes& palette) {
    MemoryByteSource source(data, size);
    return LoadMD2FromSource(target, source, basePath, modelPath, palette);
}

namespace {

const char* const kUnreadable = "The MD2 File could not be read to its end.";
// Faces are read this many bytes at a time.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// One frame's vertices from its packed bytes (x, y, z, normal index each), the stored normal index
// dropped: the writers recompute it.
void DecodeFrameVerts(const std::uint8_t* p, const float scale[3], const float translate[3],
                      std::vector<TModelVertex>& verts) {
    const float s0 = scale[0], s1 = scale[1], s2 = scale[2];
    const float t0 = translate[0], t1 = translate[1], t2 = translate[2];
    TModelVertex* v = verts.data();
    const std::size_t n = verts.size();
    for (std::size_t i = 0; i < n; ++i, p += 4) {
        v[i].X = static_cast<float>(p[0]) * s0 + t0;
        v[i].Y = static_cast<float>(p[1]) * s1 + t1;
        v[i].Z = static_cast<float>(p[2]) * s2 + t2;
    }
}

} // namespace

Outcome LoadMD2FromSource(TCompleteModel& target, ByteSource& source, const std::string& basePath,
                           const std::string& modelPath, const PaletteBytes& palette) {
    const std::uint64_t size = source.Size();
    auto tmp = std::make_unique<TCompleteModel>();
    TModelHeader& h = tmp->Header;
    // The header alone first: nothing else is read before it has been checked against the length.
    if (size >= kHeaderBytes) {
        const std::uint8_t* p = source.Fetch(0, kHeaderBytes);
        if (!p) return Outcome::Failure(kUnreadable);
        for (int i = 0; i < TModelHeader::kFieldCount; ++i)
            h.Field(i) = LoadI32(p + 4 * i);
    }
    if (h.Ident != kIdentMD2 || h.Version != kMd2Version) {
        return Outcome::Failure("Error, not an MD2 File");
    }
    if (h.NumSkins > kMaxSkins) {
        return Outcome::Failure("Too Many Skins to load. File Open aborted.");
    }
    if (h.NumFrames > kMaxFrames) {
        return Outcome::Failure("Too Many Frames to load. File Open aborted.");
    }
    if (h.NumSkins < 0 || h.NumFrames < 0 || h.NumVerts < 0 || h.NumVerts > kMaxVerts || h.NumSkinVerts < 0 ||
        h.NumSkinVerts > kMaxSkinVerts || h.NumTris < 0 || h.SkinWidth < 0 || h.SkinWidth > kMaxSkinSide ||
        h.SkinHeight < 0 || h.SkinHeight > kMaxSkinSide ||
        static_cast<std::uint64_t>(h.NumSkins) * static_cast<std::uint64_t>(h.SkinWidth) *
                static_cast<std::uint64_t>(h.SkinHeight) >
            kMaxSkinBytes) {
        return Outcome::Failure("The MD2 File is damaged: a count in its header is out of range.");
    }
    const auto u = [](std::int32_t n) { return static_cast<std::uint64_t>(n); };
    if (std::optional<std::string> tooLarge =
            ModelBudgetRefusal("MD2", {u(h.NumFrames), u(h.NumVerts), u(h.NumTris), u(h.NumSkinVerts),
                                       u(h.NumSkins), u(h.SkinWidth), u(h.SkinHeight)}))
        return Outcome::Failure(*tooLarge);
    // Each section lies where the header says; in a packed file (the writer's layout) that is one
    // after the other from offset 68. A frame takes the header's frame size, as in the game.
    const std::uint64_t frameBytes = kFrameHeaderBytes + 4ull * static_cast<std::uint64_t>(h.NumVerts);
    if (h.NumFrames > 0 && (h.FrameSize < 0 || static_cast<std::uint64_t>(h.FrameSize) < frameBytes)) {
        return Outcome::Failure(
            "The MD2 File is damaged: the frame size in its header is smaller than a frame.");
    }
    struct Section {
        const char* name;
        std::int32_t offset;
        std::uint64_t size;
    };
    const Section sections[] = {
        {"skin names", h.OfsSkins, 64ull * static_cast<std::uint64_t>(h.NumSkins)},
        {"skin vertices", h.OfsSkinVerts, 4ull * static_cast<std::uint64_t>(h.NumSkinVerts)},
        {"faces", h.OfsTris, 12ull * static_cast<std::uint64_t>(h.NumTris)},
        {"frames", h.OfsFrames,
         static_cast<std::uint64_t>(std::max(h.FrameSize, 0)) * static_cast<std::uint64_t>(h.NumFrames)},
    };
    for (const Section& a : sections) {
        if (a.size == 0) continue; // an empty section occupies nothing, wherever it is said to be
        if (a.offset < static_cast<std::int32_t>(kHeaderBytes) ||
            static_cast<std::uint64_t>(a.offset) > size) {
            return Outcome::Failure(std::string("The MD2 File is damaged: its ") + a.name +
                                    " start outside the file.");
        }
        if (static_cast<std::uint64_t>(a.offset) + a.size > size) {
            return Outcome::Failure("The MD2 File is damaged: it ends before its last section.");
        }
    }
    for (std::size_t i = 0; i < std::size(sections); ++i)
        for (std::size_t j = i + 1; j < std::size(sections); ++j) {
            const Section &a = sections[i], &b = sections[j];
            if (a.size == 0 || b.size == 0) continue;
            const auto a0 = static_cast<std::uint64_t>(a.offset), b0 = static_cast<std::uint64_t>(b.offset);
            if (a0 < b0 + b.size && b0 < a0 + a.size) {
                return Outcome::Failure(std::string("The MD2 File is damaged: its ") + a.name + " and its " +
                                        b.name + " overlap.");
            }
        }
    // The sections lie inside the file: from here on each is read in one piece (the faces in a few),
    // and a read can only fail when the file changes or cannot be read.
    auto fetch = [&](const Section& sec, std::uint64_t at, std::size_t count) {
        return source.Fetch(static_cast<std::uint64_t>(sec.offset) + at, count);
    };
    tmp->Empty = false;
    tmp->Skins.assign(u(h.NumSkins), std::vector<std::uint8_t>(u(h.SkinWidth) * u(h.SkinHeight), 0));
    if (sections[0].size > 0) {
        const std::uint8_t* p = fetch(sections[0], 0, static_cast<std::size_t>(sections[0].size));
        if (!p) return Outcome::Failure(kUnreadable);
        for (int i = 0; i < h.NumSkins; ++i)
            std::memcpy(tmp->SkinNames[static_cast<std::size_t>(i)].data(), p + kSkinNameSize * u(i),
                        kSkinNameSize);
    }

    tmp->SkinVerts.resize(u(h.NumSkinVerts));
    if (sections[1].size > 0) {
        const std::uint8_t* p = fetch(sections[1], 0, static_cast<std::size_t>(sections[1].size));
        if (!p) return Outcome::Failure(kUnreadable);
        const auto width = static_cast<float>(h.SkinWidth), height = static_cast<float>(h.SkinHeight);
        for (auto& sv : tmp->SkinVerts) {
            sv.S = LoadI16(p);
            sv.T = LoadI16(p + 2);
            p += 4;
            // Coordinates outside the skin are reset to 0, not clamped to the edge.
            if (sv.S < 0 || sv.S > width) sv.S = 0;
            if (sv.T < 0 || sv.T > height) sv.T = 0;
        }
    }

    // Faces are checked as they are read, so a file of faces that name nothing is refused before
    // its faces take memory.
    tmp->Tris.reserve(u(h.NumTris));
    for (std::uint64_t done = 0; done < u(h.NumTris);) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(u(h.NumTris) - done, kPieceBytes / 12));
        const std::uint8_t* p = fetch(sections[2], 12 * done, 12 * count);
        if (!p) return Outcome::Failure(kUnreadable);
        for (std::size_t i = 0; i < count; ++i, p += 12) {
            TModelTriangle t;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::int16_t v = LoadI16(p + 2 * k), sv = LoadI16(p + 6 + 2 * k);
                if (v < 0 || v >= h.NumVerts || sv < 0 || sv >= h.NumSkinVerts) {
                    return Outcome::Failure("The MD2 File is damaged: a face refers to a vertex or skin "
                                            "vertex that does not exist.");
                }
                t.Verts[k] = v;
                t.SkinVerts[k] = sv;
            }
            tmp->Tris.push_back(t);
        }
        done += count;
    }

    tmp->WorkVerts.assign(u(h.NumVerts), TModelVertex{});
    tmp->FrameNames.assign(u(h.NumFrames), FrameName{});
    tmp->Frames.resize(u(h.NumFrames));
    for (int f = 0; f < h.NumFrames; ++f) {
        const std::uint8_t* p =
            fetch(sections[3], u(f) * u(h.FrameSize), static_cast<std::size_t>(frameBytes));
        if (!p) return Outcome::Failure(kUnreadable);
        const float scale[3] = {LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)};
        const float translate[3] = {LoadF32(p + 12), LoadF32(p + 16), LoadF32(p + 20)};
        std::memcpy(tmp->FrameNames[static_cast<std::size_t>(f)].data(), p + 24, kFrameNameSize);
        auto& frame = tmp->Frames[static_cast<std::size_t>(f)];
        frame.resize(u(h.NumVerts));
        DecodeFrameVerts(p + kFrameHeaderBytes, scale, translate, frame);
    }
    // The images are loaded once the file has proved sound, so a damaged file says one thing.
    Outcome result;
    GameFiles files(basePath, modelPath);
    for (int i = 0; i < h.NumSkins; ++i)
        LoadSkin(*tmp, i, files, palette, result);
    TakeSkinOfOwnName(*tmp, files, modelPath, palette, result);
    MoveModelInto(target, *tmp);
    return result;
}

Outcome LoadMD2(TCompleteModel& target, const std::string& fileName, const std::string& basePath,
                 const PaletteBytes& palette) {
    if (std::optional<UserMessage> unreadable = UnreadableFile(fileName))
        return Outcome::Failure(*unreadable);
    FileByteSource source(fileName);
    return LoadMD2FromSource(target, source, basePath, fileName, palette);
}

namespace {

bool CountsMatch(const TCompleteModel& m) {
    const TModelHeader& h = m.Header;
    if (h.NumVerts != static_cast<std::int32_t>(m.WorkVerts.size()) ||
        h.NumTris != static_cast<std::int32_t>(m.Tris.size()) ||
        h.NumSkinVerts != static_cast<std::int32_t>(m.SkinVerts.size()) ||
        h.NumFrames != static_cast<std::int32_t>(m.Frames.size()) || m.FrameNames.size() != m.Frames.size() ||
        h.NumSkins < 0)
        return false;
    for (const auto& f : m.Frames)
        if (f.size() != m.WorkVerts.size()) return false;
    return true;
}

std::int16_t TruncateToI16(float v) {
    if (!(v > -32769.0f)) return v != v ? 0 : -32768;
    if (v >= 32768.0f) return 32767;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(v));
}

// A coordinate outside the skin (or not a number) is reset to 0, as the reader resets it; one inside
// is rounded to the nearest pixel.
float WholeSkinCoordinate(float v, float side) {
    if (!(v >= 0.0f && v <= side)) return 0.0f;
    return std::floor(v + 0.5f);
}

void NormaliseSkinName(SkinName& name) {
    bool afterNul = false;
    for (char& c : name) {
        if (afterNul) {
            c = '\0';
            continue;
        }
        if (c == '\0')
            afterNul = true;
        else if (c == '\\')
            c = '/';
        else
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

void CompressFrame(const std::vector<TModelVertex>& frame, const std::vector<std::uint8_t>& normals,
                   const float translate[3], const float scale[3], std::uint8_t* block) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // One vertex per vector (x, y, z, unused); the same IEEE operations as the scalar loop below.
    const __m128 t = _mm_set_ps(0.0f, translate[2], translate[1], translate[0]);
    const __m128 s = _mm_set_ps(1.0f, scale[2], scale[1], scale[0]);
    const __m128 half = _mm_set1_ps(0.5f), top = _mm_set1_ps(255.0f), zero = _mm_setzero_ps();
    for (; i < frame.size(); ++i, block += 4) {
        const TModelVertex& v = frame[i];
        const __m128 c = _mm_add_ps(_mm_div_ps(_mm_sub_ps(_mm_set_ps(0.0f, v.Z, v.Y, v.X), t), s), half);
        const __m128 nonNegative = _mm_cmpge_ps(c, zero); // false for a position that is not a number
        const __m128 clamped = _mm_and_ps(nonNegative, _mm_min_ps(c, top));
        alignas(16) std::int32_t q[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(q), _mm_cvttps_epi32(clamped));
        block[0] = static_cast<std::uint8_t>(q[0]);
        block[1] = static_cast<std::uint8_t>(q[1]);
        block[2] = static_cast<std::uint8_t>(q[2]);
        block[3] = normals[i];
    }
#endif
    for (; i < frame.size(); ++i, block += 4) {
        const float p[3] = {frame[i].X, frame[i].Y, frame[i].Z};
        for (int a = 0; a < 3; ++a) {
            float c = (p[a] - translate[a]) / scale[a] + 0.5f;
            if (c > 255.0f) c = 255.0f;
            if (!(c >= 0.0f)) c = 0.0f; // also a position that is not a number
            block[a] = static_cast<std::uint8_t>(static_cast<int>(c));
        }
        block[3] = normals[i];
    }
}

// The checks of CheckMD2 without its notice; the command list for the writer when they pass.
Outcome Refusal(const TCompleteModel& m, Md2CommandList& commands) {
    const TModelHeader& h = m.Header;
    if (!CountsMatch(m))
        return Outcome::Failure("Warning: The model's counts do not match its data. File Save aborted.");
    if (Outcome built = BuildCommandList(m, commands); !built.Ok()) return built;
    if (h.NumSkins >= kMaxSkins + 1)
        return Outcome::Failure("Warning: Too Many Skins to Save. File Save aborted.");
    if (h.NumFrames >= kMaxFrames + 1)
        return Outcome::Failure("Warning: Too Many Frames to Save. File Save aborted.");
    // What the file's 16-bit indices cannot name, and skins the reader would refuse.
    if (h.NumVerts > kMaxVerts)
        return Outcome::Failure("Warning: Too Many Vertices to Save (an MD2 file holds at most 32767). File "
                                "Save aborted.");
    if (h.NumSkinVerts > kMaxSkinVerts)
        return Outcome::Failure("Warning: Too Many Skin Vertices to Save (an MD2 file holds at most 32767). "
                                "File Save aborted.");
    if (h.SkinWidth < 0 || h.SkinHeight < 0 || h.SkinWidth > kMaxSkinSide || h.SkinHeight > kMaxSkinSide ||
        static_cast<std::uint64_t>(h.NumSkins) * static_cast<std::uint64_t>(h.SkinWidth) *
                static_cast<std::uint64_t>(h.SkinHeight) >
            kMaxSkinBytes)
        return Outcome::Failure(
            "Warning: The skins are too large to Save (at most 4096 x 4096 pixels and 64 MB "
            "in all). File Save aborted.");
    return Outcome::Success();
}

Outcome EncodeSteps(TCompleteModel& m, std::vector<std::uint8_t>& out, const Md2SaveOptions& options,
                    const std::function<bool()>& createFile) {
    TModelHeader& h = m.Header;
    Md2CommandList commands;
    if (Outcome refused = Refusal(m, commands); !refused.Ok()) return refused;
    h.NumGlCmds = static_cast<std::int32_t>(commands.words.size());

    if (options.skinNames) {
        if (options.skinNames->size() != static_cast<std::size_t>(h.NumSkins))
            return Outcome::Failure("Warning: The model's counts do not match its data. File Save aborted.");
        for (int i = 0; i < h.NumSkins; ++i) {
            const std::string& name = (*options.skinNames)[static_cast<std::size_t>(i)];
            if (name.size() > kSkinNameSize - 1)
                return Outcome::Failure("The skin name is longer than 63 characters: " + name);
            m.SkinNames[static_cast<std::size_t>(i)] = MakeName<kSkinNameSize>(name);
        }
    }
    // A kept name that fills all 64 bytes would reach the game without a terminator.
    for (int i = 0; i < h.NumSkins; ++i) {
        const SkinName& name = m.SkinNames[static_cast<std::size_t>(i)];
        if (std::find(name.begin(), name.end(), '\0') == name.end())
            return Outcome::Failure("The skin name is longer than 63 characters: " + NameToString(name));
    }
    if (!createFile()) return Outcome::Failure();

    // The skin coordinates are stored in whole pixels: both lists are written from the rounded ones,
    // so the command list says what a reader of the 16-bit list gets back.
    const auto width = static_cast<float>(h.SkinWidth), height = static_cast<float>(h.SkinHeight);
    for (auto& sv : m.SkinVerts) {
        sv.S = WholeSkinCoordinate(sv.S, width);
        sv.T = WholeSkinCoordinate(sv.T, height);
    }
    if (!BuildCommandList(m, commands).Ok()) // the same runs as checked above
        return Outcome::Failure("Warning: The model's counts do not match its data. File Save aborted.");
    h.NumGlCmds = static_cast<std::int32_t>(commands.words.size());

    h.FrameSize = static_cast<std::int32_t>(kFrameHeaderBytes) + 4 * h.NumVerts;
    h.OfsSkins = static_cast<std::int32_t>(kHeaderBytes);
    h.OfsSkinVerts = h.OfsSkins + 64 * h.NumSkins;
    h.OfsTris = h.OfsSkinVerts + 4 * h.NumSkinVerts;
    h.OfsFrames = h.OfsTris + 12 * h.NumTris;
    h.OfsGlCmds = h.OfsFrames + h.FrameSize * h.NumFrames;
    h.OfsEnd = h.OfsGlCmds + 4 * h.NumGlCmds;
    h.Ident = kIdentMD2;
    h.Version = kMd2Version;
    for (auto& name : m.SkinNames)
        NormaliseSkinName(name);

    ByteWriter w;
    w.Reserve(static_cast<std::size_t>(std::max(h.OfsEnd, 0)));
    for (int i = 0; i < TModelHeader::kFieldCount; ++i)
        w.PutI32(h.Field(i));
    for (int i = 0; i < h.NumSkins; ++i)
        w.PutBytes(m.SkinNames[static_cast<std::size_t>(i)].data(), kSkinNameSize);

    for (const auto& sv : m.SkinVerts) {
        w.PutI16(TruncateToI16(sv.S));
        w.PutI16(TruncateToI16(sv.T));
    }
    for (const auto& t : m.Tris) {
        for (auto v : t.Verts)
            w.PutI16(v);
        for (auto s : t.SkinVerts)
            w.PutI16(s);
    }

    VertexTriangleAdjacency adjacency;
    adjacency.Build(m.Tris, h.NumVerts);
    NormalScratch faceNormals;
    std::vector<std::uint8_t> normals, block;
    for (int f = 0; f < h.NumFrames; ++f) {
        const auto& frame = m.Frames[static_cast<std::size_t>(f)];
        if (options.progress)
            options.progress(f, h.NumFrames, NameToString(m.FrameNames[static_cast<std::size_t>(f)]));
        Vec3 lo(100000.0f, 100000.0f, 100000.0f), hi(-100000.0f, -100000.0f, -100000.0f);
        for (const auto& v : frame) {
            lo.Set(std::min(lo.x, v.X), std::min(lo.y, v.Y), std::min(lo.z, v.Z));
            hi.Set(std::max(hi.x, v.X), std::max(hi.y, v.Y), std::max(hi.z, v.Z));
        }
        ComputeNormalIndices(m.Tris, adjacency, frame, faceNormals, normals);
        float scale[3] = {PackingScale(lo.x, hi.x), PackingScale(lo.y, hi.y), PackingScale(lo.z, hi.z)};
        for (float& s : scale)
            if (s == 0.0f) s = 1.0f;
        // + 0.0f: a minimum of -0 is stored as the 0 a reader decodes from it.
        const float translate[3] = {lo.x + 0.0f, lo.y + 0.0f, lo.z + 0.0f};
        for (float s : scale)
            w.PutF32(s);
        for (float t : translate)
            w.PutF32(t);
        w.PutBytes(m.FrameNames[static_cast<std::size_t>(f)].data(), kFrameNameSize);
        block.resize(4 * frame.size());
        CompressFrame(frame, normals, translate, scale, block.data());
        w.PutBytes(block.data(), block.size());
    }
    for (auto word : commands.words)
        w.PutI32(word);
    out = w.Take();
    return Outcome::Success();
}

} // namespace

Outcome CheckMD2(const TCompleteModel& model) {
    Md2CommandList commands;
    Outcome result = Refusal(model, commands);
    if (result.Ok() && model.Header.NumFrames > 512)
        result.Note({"Warning: Too Many Frames for Quake 2 to Handle."});
    return result;
}

Outcome EncodeMD2(TCompleteModel& model, std::vector<std::uint8_t>& out, const Md2SaveOptions& options) {
    return EncodeSteps(model, out, options, [] { return true; });
}

Outcome SaveMD2(TCompleteModel& model, const std::string& fileName, const Md2SaveOptions& options) {
    // The file is written beside the target and renamed over it only when complete, so a failed
    // export leaves an existing file as it was.
    std::optional<AtomicFileWriter> file;
    std::vector<std::uint8_t> bytes;
    Outcome result = EncodeSteps(model, bytes, options, [&] {
        file.emplace(fileName);
        return file->IsOpen();
    });
    if (!result.Ok()) {
        if (result.Messages().empty() && file)
            return Outcome::Failure(WriteFailureText(fileName, file->Reason()));
        return result;
    }
    if (file->Write(bytes) && file->Commit()) return Outcome::Success();
    return Outcome::Failure(WriteFailureText(fileName, file->Reason()));
}

float UnpackCoordinate(std::uint8_t byte, float scale, float translate) {
    return static_cast<float>(byte) * scale + translate;
}

float PackingScale(float lo, float hi) {
    // (top - lo) / 255 as the writers have always computed it, or a neighbour of it that decodes
    // `top` exactly.
    auto step = [lo](float top) {
        const float s = (top - lo) * (1.0f / 255.0f);
        if (s == 0.0f || !std::isfinite(s)) return s;
        for (const float c : {s, std::nextafter(s, -INFINITY), std::nextafter(s, INFINITY)})
            if (UnpackCoordinate(255, c, lo) == top) return c;
        return s;
    };
    // The file's byte 255 decodes to UnpackCoordinate(255, s, lo), not to hi: the scale the next
    // save would take from that is taken now, so the first save is already the one every later save
    // of the unchanged model repeats.
    float s = step(hi);
    for (int i = 0; i < 4; ++i) {
        const float next = step(UnpackCoordinate(255, s, lo));
        if (next == s) break;
        s = next;
    }
    return s;
}

std::vector<Md2SkinFile> Md2SkinFiles(const TCompleteModel& m, const std::string& basePath,
                                      const PaletteBytes& palette) {
    std::vector<Md2SkinFile> out;
    GameFiles files(basePath, std::string());
    const std::size_t skins = std::min(m.Skins.size(), m.SkinNames.size());
    for (std::size_t i = 0; i < skins; ++i) {
        SkinName stored = m.SkinNames[i];
        NormaliseSkinName(stored);
        const std::string name = NameToString(stored);
        if (name.empty() || IsPngOrTgaName(name) || !StaysUnderBase(name)) continue;
        Md2SkinFile file;
        file.skin = static_cast<int>(i);
        file.name = name;
        file.path = files.LoosePath(name);
        Outcome notes; // an archive that cannot be read holds no skin
        if (const std::optional<GameFiles::Found> found = files.Find(name, kMaxSkinFileBytes, notes)) {
            file.where = found->where;
            IndexedImage image;
            Outcome decoded;
            const bool same = DecodeSkinFile(*found, palette, image, decoded) &&
                              image.width == m.Header.SkinWidth && image.height == m.Header.SkinHeight &&
                              image.pixels == m.Skins[i];
            file.state = same ? SkinFileState::Same : SkinFileState::Different;
        } else if (std::error_code ec; std::filesystem::exists(file.path, ec)) {
            // There but unreadable (too large, no permission, not a regular file): never replaced unasked.
            file.where = file.path;
            file.state = SkinFileState::Different;
        }
        out.push_back(std::move(file));
    }
    return out;
}

Outcome WriteMd2SkinFile(const TCompleteModel& m, const Md2SkinFile& file, const PaletteBytes& palette) {
    const Outcome failed = Outcome::Failure("Could not write file: " + file.path);
    const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;
    const auto skin = static_cast<std::size_t>(file.skin);
    if (file.skin < 0 || skin >= m.Skins.size() || w <= 0 || h <= 0 ||
        m.Skins[skin].size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return failed;
    auto surface = std::make_unique<TDIBitmap8>(); // holds a 64 KB lighting table: not for the stack
    try {
        surface->SetSize(w, h);
    } catch (const std::exception&) {
        return failed;
    }
    surface->SetPalette(palette.data(), false);
    const std::uint8_t* pixels = m.Skins[skin].data();
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels + static_cast<std::ptrdiff_t>(y) * w, w, &surface->At(0, y));
    const std::vector<std::uint8_t> bytes = EncodePcx(*surface);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file.path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (bytes.empty() || !WriteFileAtomically(file.path, bytes)) return failed;
    return Outcome::Success();
}

std::optional<std::string> SkinNameUnderBasePath(const std::string& chosenPath, const std::string& basePath) {
    std::optional<std::string> rest = PathBelowDirectory(chosenPath, basePath);
    if (!rest || rest->size() > kSkinNameSize - 1 || !StaysUnderBase(*rest)) return std::nullopt;
    return rest;
}

} // namespace karst
