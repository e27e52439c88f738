// ASC reader: any text either imports into a model that keeps its invariants or is refused with the
// model unchanged; what was imported writes out and reads back with the same counts.
#include "formats/Asc.h"
#include "MeshInvariants.h"

#include <cstdint>
#include <string_view>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (ImportMode mode : {ImportMode::AppendGeometry, ImportMode::AppendFrame}) {
        TCompleteModel m, before;
        fuzzcheck::MakeTarget(m);
        before.Assign(m);
        const Outcome r = ImportASCText(m, text, MakeName<kFrameNameSize>("f"), mode, 1);
        fuzzcheck::CheckModel(m);
        if (!r.Ok()) {
            if (r.Messages().empty() || !fuzzcheck::SameCounts(m, before)) std::abort();
            continue;
        }
        const std::string written = AscFrameText(m, static_cast<int>(m.Frames.size()) - 1);
        AscMesh again;
        if (ParseASC(written, again) != 0 || again.Verts.size() != m.WorkVerts.size()) std::abort();
    }
    TCompleteModel skin;
    fuzzcheck::MakeTarget(skin);
    (void)ImportSkinMeshText(skin, text);
    fuzzcheck::CheckModel(skin);
    return 0;
}
