// Models through assimp, fed small glTF files (.gltf text or .glb binary): whatever assimp makes of
// them, the baking, welding and skin quantisation either give a model that keeps its invariants (finite
// positions, every vertex used, no triangle using a vertex twice, the skin of the size asked for) or
// refuse with a text and leave the target exactly as it was.
#include "MeshInvariants.h"
#include "formats/AssimpImport.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace karst;

// assimp's own readers leak on some damaged files; that is theirs (and fuzzed upstream), not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (std::size_t{1} << 20)) return 0;
    // The input is the whole file; its length chooses the options: the rate, a skin size or the
    // texture's own, the up axis.
    const auto choice = static_cast<std::uint8_t>(size * 131u);
    AssimpImportOptions options;
    static const std::array<std::uint8_t, 768> palette = [] {
        std::array<std::uint8_t, 768> p{};
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = static_cast<std::uint8_t>(i * 7);
        return p;
    }();
    options.palette768 = palette.data();
    options.fps = 1.0 + (choice & 7) * 4.0;
    if (choice & 8) {
        options.skinWidth = 1 + (choice >> 4);
        options.skinHeight = 3 + (choice >> 5);
    }
    options.up = (choice & 0x40) ? ImportUpAxis::Z : ImportUpAxis::File;
    const bool binary = size >= 4 && data[0] == 'g' && data[1] == 'l' && data[2] == 'T' && data[3] == 'F';
    TCompleteModel m;
    MakeBlankModel(m, 8, 8);
    m.FrameNames[0] = MakeName<kFrameNameSize>("untouched");
    const Outcome r = ImportAssimpMemory(data, size, binary ? ".glb" : ".gltf", m, options);
    fuzzcheck::CheckModel(m);
    if (!r.Ok()) {
        if (m.Header.SkinWidth != 8 || NameToString(m.FrameNames[0]) != "untouched" ||
            m.Header.NumFrames != 1)
            std::abort();
        if (r.Text().empty()) std::abort();
        return 0;
    }
    if (m.Header.NumTris < 1 || m.Header.NumFrames < 1 || m.Header.NumSkins != 1) std::abort();
    if (options.skinWidth &&
        (m.Header.SkinWidth != options.skinWidth || m.Header.SkinHeight != options.skinHeight))
        std::abort();
    if (m.Skins[0].size() !=
        static_cast<std::size_t>(m.Header.SkinWidth) * static_cast<std::size_t>(m.Header.SkinHeight))
        std::abort();
    std::vector<int> used(static_cast<std::size_t>(m.Header.NumVerts));
    for (const TModelTriangle& t : m.Tris) {
        if (t.Verts[0] == t.Verts[1] || t.Verts[1] == t.Verts[2] || t.Verts[0] == t.Verts[2]) std::abort();
        for (auto v : t.Verts)
            used[static_cast<std::size_t>(v)] = 1;
    }
    for (int u : used)
        if (!u) std::abort();
    for (const auto& frame : m.Frames)
        for (const TModelVertex& v : frame)
            if (!std::isfinite(v.X) || !std::isfinite(v.Y) || !std::isfinite(v.Z)) std::abort();
    for (const TSkinVertex& s : m.SkinVerts)
        if (!std::isfinite(s.S) || !std::isfinite(s.T)) std::abort();
    for (const auto& name : m.FrameNames)
        if (name[0] == '\0') std::abort();
    return 0;
}
