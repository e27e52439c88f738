/*
 * Reads an MD3 model from a file or from memory and hands it on as key-frame meshes. LoadMD3 and
 * LoadMD3FromMemory only wrap their input in a ByteSource; LoadMD3FromSource does the work in two
 * passes. The first checks the file header, the surface headers and the total size of the model,
 * the second fetches names, triangles, texture coordinates and positions. The second pass relies
 * on the offsets and counts the first one accepted, and ModelFromKeyFrameMeshes then builds the
 * target.
 */
#include "formats/Md3.h"

#include "formats/ModelLoad.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

namespace karst {

namespace {

constexpr std::int32_t kMd3Version = 15;
constexpr std::uint64_t kHeaderBytes = 108;
constexpr std::uint64_t kFrameBytes = 56;
// The name is the only part of a frame record that is used; the 40 bytes before it are passed
// over.
constexpr std::uint64_t kFrameNameAt = 40;
constexpr std::uint64_t kTagBytes = 112;
constexpr std::uint64_t kSurfaceHeaderBytes = 108;
constexpr std::uint64_t kShaderBytes = 68;
constexpr std::uint64_t kTriangleBytes = 12;
constexpr std::uint64_t kStBytes = 8;
constexpr std::uint64_t kXyzBytes = 8;
// More surfaces than any model needs (Quake 3 itself takes 32): a header cannot make the reader walk
// millions of them.
constexpr std::int32_t kMaxSurfaces = 32768;
// Positions are stored as 16-bit integers in steps of 1/64, so a stored 96 becomes 1.5 and the
// reach is -512 to just under 512.
constexpr float kXyzScale = 1.0f / 64.0f;

const char* const kUnreadable = "The MD3 File could not be read to its end.";

std::string Damaged(const std::string& what) {
    return "The MD3 File is damaged: " + what;
}

// A section `bytes` long at `offset` from `base` lies inside the file of `size` bytes.
bool Inside(std::uint64_t base, std::int64_t offset, std::uint64_t bytes, std::uint64_t size) {
    // With base beyond size the subtractions below would wrap round to huge values.
    if (offset < 0 || base > size) return false;
    const auto at = static_cast<std::uint64_t>(offset);
    // Compares by subtraction so that no sum can overflow. With base 100, size 300, offset 150 and
    // bytes 60, the offset fits (150 <= 200) but the section does not (60 > 50).
    return at <= size - base && bytes <= size - base - at;
}

// Stops at the first zero byte, or after size bytes when the field is full and has no terminator.
std::string Text(const std::uint8_t* p, std::size_t size) {
    const char* c = reinterpret_cast<const char*>(p);
    return std::string(c, strnlen(c, size));
}

// The fields of a surface header that the second pass needs. start is a position in the file; the
// ofs values count from start, not from the beginning of the file.
struct SurfaceHeader {
    std::uint64_t start = 0;
    std::string name;
    std::int32_t frames = 0, shaders = 0, verts = 0, tris = 0;
    std::int32_t ofsTris = 0, ofsShaders = 0, ofsSt = 0, ofsXyz = 0, ofsEnd = 0;
};

} // namespace

// Fails with a message at the first problem found. target is not touched until the last line, so a
// failure before that leaves it as it was. Each fetched block is used up before the next Fetch, so
// no pointer is relied on across two calls.
Outcome LoadMD3FromSource(TCompleteModel& target, ByteSource& source, const std::string& directory,
                           const std::string& sourceName, const AssimpImportOptions& options) {
    const std::uint64_t size = source.Size();
    if (size < kHeaderBytes) return Outcome::Failure("Error, not an MD3 File");
    const std::uint8_t* h = source.Fetch(0, kHeaderBytes);
    if (!h) return Outcome::Failure(kUnreadable);
    if (std::memcmp(h, "IDP3", 4) != 0) return Outcome::Failure("Error, not an MD3 File");
    const std::int32_t version = LoadI32(h + 4);
    if (version != kMd3Version)
        return Outcome::Failure("The MD3 File has version " + std::to_string(version) +
                                 "; only version 15 can be read.");
    const std::int32_t numFrames = LoadI32(h + 76), numTags = LoadI32(h + 80), numSurfaces = LoadI32(h + 84);
    const std::int32_t ofsFrames = LoadI32(h + 92), ofsTags = LoadI32(h + 96), ofsSurfaces = LoadI32(h + 100);
    // Negative counts have to go first, since the size calculations below convert these values to
    // unsigned.
    if (numFrames < 0 || numTags < 0 || numSurfaces < 0)
        return Outcome::Failure(Damaged("a count in its header is out of range."));
    if (numFrames == 0) return Outcome::Failure("The MD3 File holds no frames.");
    if (numFrames > kMaxFrames)
        return Outcome::Failure("The MD3 File holds " + std::to_string(numFrames) +
                                 " frames, more than the " + std::to_string(kMaxFrames) +
                                 " a model can hold.");
    if (numSurfaces == 0) return Outcome::Failure("The MD3 File holds no surfaces.");
    if (numSurfaces > kMaxSurfaces)
        return Outcome::Failure("The MD3 File holds " + std::to_string(numSurfaces) +
                                 " surfaces, more than can be read.");
    // Only for values already known not to be negative; -1 would turn into an enormous size.
    const auto u = [](std::int32_t n) { return static_cast<std::uint64_t>(n); };
    // The frames may not overlap the file header either. Inside runs first and rejects a negative
    // offset, so the cast after it is sound.
    if (!Inside(0, ofsFrames, kFrameBytes * u(numFrames), size) ||
        static_cast<std::uint64_t>(ofsFrames) < kHeaderBytes)
        return Outcome::Failure(Damaged("its frames lie outside the file."));
    // There is one record per tag and frame: 3 tags over 10 frames take 30 * 112 = 3360 bytes. The
    // range is checked, but the tags' contents are not read. Without tags the offset is ignored.
    if (numTags > 0 && !Inside(0, ofsTags, kTagBytes * u(numTags) * u(numFrames), size))
        return Outcome::Failure(Damaged("its tags lie outside the file."));

    // The surface headers first, each checked against the file; nothing else is read before all of
    // them have passed and the model they make fits.
    std::vector<SurfaceHeader> surfaces;
    std::uint64_t sources = 0, tris = 0;
    // A negative offset becomes a position past the end, so the first check in the loop reports it
    // like any other bad start.
    std::uint64_t at = ofsSurfaces < 0 ? size + 1 : static_cast<std::uint64_t>(ofsSurfaces);
    for (std::int32_t s = 0; s < numSurfaces; ++s) {
        const std::string which = "surface " + std::to_string(s + 1);
        if (!Inside(at, 0, kSurfaceHeaderBytes, size) || at < kHeaderBytes)
            return Outcome::Failure(Damaged(which + " starts outside the file."));
        const std::uint8_t* p = source.Fetch(at, kSurfaceHeaderBytes);
        if (!p) return Outcome::Failure(kUnreadable);
        SurfaceHeader sh;
        sh.start = at;
        sh.name = Text(p + 4, 64);
        sh.frames = LoadI32(p + 72);
        sh.shaders = LoadI32(p + 76);
        sh.verts = LoadI32(p + 80);
        sh.tris = LoadI32(p + 84);
        sh.ofsTris = LoadI32(p + 88);
        sh.ofsShaders = LoadI32(p + 92);
        sh.ofsSt = LoadI32(p + 96);
        sh.ofsXyz = LoadI32(p + 100);
        sh.ofsEnd = LoadI32(p + 104);
        if (sh.shaders < 0 || sh.verts < 0 || sh.tris < 0)
            return Outcome::Failure(Damaged("a count of " + which + " is out of range."));
        // The positions section is sized and read with the file's frame count, so each surface has
        // to agree with it.
        if (sh.frames != numFrames)
            return Outcome::Failure(Damaged(which + " has " + std::to_string(sh.frames) +
                                             " frames, the file " + std::to_string(numFrames) + "."));
        struct Section {
            const char* name;
            std::int32_t offset;
            std::uint64_t bytes;
        };
        // Sizes are computed in 64 bits. A surface of 100 vertices over 10 frames needs 8 * 100 *
        // 10 = 8000 bytes of positions, but only 800 of texture coordinates, which do not change
        // between frames.
        const Section sections[] = {
            {"triangles", sh.ofsTris, kTriangleBytes * u(sh.tris)},
            {"shaders", sh.ofsShaders, kShaderBytes * u(sh.shaders)},
            {"texture coordinates", sh.ofsSt, kStBytes * u(sh.verts)},
            {"positions", sh.ofsXyz, kXyzBytes * u(sh.verts) * u(numFrames)},
        };
        // The offset of an empty section is not checked, so the second pass must not fetch
        // anything for it.
        for (const Section& sec : sections)
            if (sec.bytes > 0 && !Inside(at, sec.offset, sec.bytes, size))
                return Outcome::Failure(
                    Damaged("the " + std::string(sec.name) + " of " + which + " lie outside the file."));
        // Requiring at least a header's length makes each step move forward, so the walk cannot
        // stand still or turn back. The cast keeps the comparison signed; otherwise a negative
        // offset would pass as a huge number.
        if (sh.ofsEnd < static_cast<std::int32_t>(kSurfaceHeaderBytes) || !Inside(at, sh.ofsEnd, 0, size))
            return Outcome::Failure(Damaged("the end of " + which + " lies outside the file."));
        sources += u(sh.verts);
        tris += u(sh.tris);
        // Tested after each surface, so an oversized file is refused before the remaining headers
        // are walked. Triangles count three corners each.
        if (sources > kMaxImportCorners || 3 * tris > kMaxImportCorners)
            return Outcome::Failure("The MD3 File has more vertices or triangles than a model can hold.");
        at += u(sh.ofsEnd);
        surfaces.push_back(std::move(sh));
    }
    // Each vertex has a position in every frame, so a modest vertex count can still be too much:
    // 50000 vertices over 200 frames make 10 million positions.
    if (sources * u(numFrames) > kMaxImportPositions)
        return Outcome::Failure("The MD3 File's vertices over all frames are more than a model can hold.");
    // Before welding, every source vertex may become a model vertex and a skin vertex of its own.
    if (std::optional<std::string> tooLarge = ModelBudgetRefusal(
            "MD3", {u(numFrames), sources, tris, sources, 1, static_cast<std::uint64_t>(options.skinWidth),
                    static_cast<std::uint64_t>(options.skinHeight)}))
        return Outcome::Failure(*tooLarge);

    KeyFrameMeshes meshes;
    meshes.frames = static_cast<std::size_t>(numFrames);
    meshes.directory = directory;
    {
        const std::uint8_t* p =
            source.Fetch(static_cast<std::uint64_t>(ofsFrames), kFrameBytes * u(numFrames));
        if (!p) return Outcome::Failure(kUnreadable);
        for (std::int32_t f = 0; f < numFrames; ++f)
            meshes.frameNames.push_back(Text(p + kFrameBytes * u(f) + kFrameNameAt, kFrameNameSize));
    }
    for (std::size_t s = 0; s < surfaces.size(); ++s) {
        const SurfaceHeader& sh = surfaces[s];
        const std::string which = "surface " + std::to_string(s + 1);
        // The texture name comes from the first shader of the first surface only. If that surface
        // lists none, no later surface is asked. Of the 68-byte shader record just the 64-byte
        // name is fetched.
        if (s == 0 && sh.shaders > 0) {
            const std::uint8_t* p = source.Fetch(sh.start + u(sh.ofsShaders), 64);
            if (!p) return Outcome::Failure(kUnreadable);
            meshes.texture = Text(p, 64);
        }
        KeyFrameMeshes::Mesh mesh;
        mesh.name = sh.name;
        mesh.vertices = static_cast<std::size_t>(sh.verts);
        // Also guards the fetch: with no triangles, ofsTris was never checked.
        if (sh.tris > 0) {
            const std::uint8_t* p = source.Fetch(sh.start + u(sh.ofsTris), kTriangleBytes * u(sh.tris));
            if (!p) return Outcome::Failure(kUnreadable);
            mesh.tris.resize(static_cast<std::size_t>(sh.tris));
            for (auto& t : mesh.tris) {
                for (std::size_t k = 0; k < 3; ++k) {
                    const std::int32_t v = LoadI32(p + 4 * k);
                    // Indices count within their own surface, so one with 24 vertices accepts 0 to
                    // 23. The check keeps later lookups by these indices inside the surface's
                    // vertices.
                    if (v < 0 || v >= sh.verts)
                        return Outcome::Failure(
                            Damaged("a triangle of " + which + " names a vertex the surface does not have."));
                    t[k] = static_cast<std::uint32_t>(v);
                }
                p += kTriangleBytes;
            }
        }
        if (sh.verts > 0) {
            const std::uint8_t* p = source.Fetch(sh.start + u(sh.ofsSt), kStBytes * u(sh.verts));
            if (!p) return Outcome::Failure(kUnreadable);
            mesh.uv.resize(2 * mesh.vertices);
            for (std::size_t v = 0; v < mesh.vertices; ++v) {
                const float s0 = LoadF32(p + kStBytes * v), t0 = LoadF32(p + kStBytes * v + 4);
                // NaN and infinity are refused, as is a magnitude above a million; the finite test
                // is needed because NaN would slip through the comparisons.
                if (!std::isfinite(s0) || !std::isfinite(t0) || std::abs(s0) > 1e6f || std::abs(t0) > 1e6f)
                    return Outcome::Failure(
                        Damaged("a texture coordinate of " + which + " is not a usable number."));
                mesh.uv[2 * v] = s0;
                mesh.uv[2 * v + 1] = t0;
            }
            // Frames follow one another, each holding x, y, z for all vertices. With 10 vertices,
            // vertex 3 of frame 2 starts at 3 * (10 * 2 + 3) = 69.
            mesh.positions.resize(3 * mesh.vertices * meshes.frames);
            const std::uint64_t frameBytes = kXyzBytes * u(sh.verts);
            for (std::size_t f = 0; f < meshes.frames; ++f) {
                // Fetched one frame at a time, so a single request stays at the size of one frame
                // however long the animation is.
                const std::uint8_t* x = source.Fetch(sh.start + u(sh.ofsXyz) + frameBytes * f, frameBytes);
                if (!x) return Outcome::Failure(kUnreadable);
                float* out = &mesh.positions[3 * mesh.vertices * f];
                // Steps by the full 8-byte record although only the first 6 bytes, the three
                // coordinates, are used.
                for (std::size_t v = 0; v < mesh.vertices; ++v, x += kXyzBytes) {
                    out[3 * v] = static_cast<float>(LoadI16(x)) * kXyzScale;
                    out[3 * v + 1] = static_cast<float>(LoadI16(x + 2)) * kXyzScale;
                    out[3 * v + 2] = static_cast<float>(LoadI16(x + 4)) * kXyzScale;
                }
            }
        }
        meshes.meshes.push_back(std::move(mesh));
    }
    // Surfaces are passed on in file order, including those without vertices or triangles.
    return ModelFromKeyFrameMeshes(std::move(meshes), sourceName, target, options);
}

// Asks UnreadableFile first so that its more specific message reaches the user; the general one is
// left for a file that still fails to open.
Outcome LoadMD3(TCompleteModel& target, const std::string& path, const AssimpImportOptions& options) {
    if (std::optional<UserMessage> unreadable = UnreadableFile(path)) return Outcome::Failure(*unreadable);
    FileByteSource source(path);
    if (!source.IsOpen()) return Outcome::Failure(kUnreadable);
    // A bare file name has no parent path, so "." stands in for the current directory.
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return LoadMD3FromSource(target, source, parent.empty() ? "." : parent,
                             std::filesystem::path(path).filename().string(), options);
}

// Data in memory has no path, so the directory and the source name are passed on empty.
Outcome LoadMD3FromMemory(TCompleteModel& target, const std::uint8_t* data, std::size_t size,
                           const AssimpImportOptions& options) {
    MemoryByteSource source(data, size);
    return LoadMD3FromSource(target, source, {}, {}, options);
}

} // namespace karst
