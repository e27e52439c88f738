// Feeds arbitrary bytes to the MD3 reader: it either gives a model that keeps its invariants (every
// triangle inside the arrays, finite positions, one frame per key frame of the file, named) or
// refuses with a text and leaves the target exactly as it was.
#include "formats/Md3.h"
#include "MeshInvariants.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (std::size_t{1} << 20)) return 0;
    TCompleteModel m;
    MakeBlankModel(m, 8, 8);
    m.FrameNames[0] = MakeName<kFrameNameSize>("untouched");
    AssimpImportOptions options;
    // The input's length chooses a skin size or the default one.
    if (size & 1) {
        options.skinWidth = 1 + static_cast<int>(size % 61);
        options.skinHeight = 1 + static_cast<int>(size % 37);
    }
    const Outcome r = LoadMD3FromMemory(m, data, size, options);
    fuzzcheck::CheckModel(m);
    if (!r.Ok()) {
        if (m.Header.SkinWidth != 8 || NameToString(m.FrameNames[0]) != "untouched" ||
            m.Header.NumFrames != 1)
            std::abort();
        if (r.Text().empty()) std::abort();
        return 0;
    }
    std::int32_t frames = 0;
    std::memcpy(&frames, data + 76, 4);
    if (m.Header.NumTris < 1 || m.Header.NumFrames != frames || m.Header.NumSkins != 1) std::abort();
    for (const auto& frame : m.Frames)
        for (const TModelVertex& v : frame)
            if (!std::isfinite(v.X) || !std::isfinite(v.Y) || !std::isfinite(v.Z) || std::abs(v.X) > 512.0f)
                std::abort();
    for (const auto& name : m.FrameNames)
        if (name[0] == '\0') std::abort();
    return 0;
}
