// 3DS reader: any bytes either import into a model that keeps its invariants or are refused with a
// text and the model unchanged; an imported frame exports to a file that reads back the same.
#include "formats/ThreeDs.h"
#include "MeshInvariants.h"

#include <cstdint>
#include <string_view>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (ImportMode mode : {ImportMode::AppendGeometry, ImportMode::AppendFrame}) {
        TCompleteModel m, before;
        fuzzcheck::MakeTarget(m);
        before.Assign(m);
        const Outcome r = Import3DSBytes(m, bytes, MakeName<kFrameNameSize>("f"), mode, 1);
        fuzzcheck::CheckModel(m);
        if (!r.Ok()) {
            if (!fuzzcheck::SameCounts(m, before)) std::abort();
            continue;
        }
        const std::string written = Export3DSFrameBytes(m, static_cast<int>(m.Frames.size()) - 1);
        MeshGeometry again;
        if (!Parse3DS(written, again).Ok() || again.Verts.size() != m.WorkVerts.size() ||
            again.Tris.size() != m.Tris.size())
            std::abort();
    }
    return 0;
}
