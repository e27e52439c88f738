// Merge: any bytes that load as a native model merge into a model that keeps its invariants, with
// the counts adding up, or the merge is refused and the model is unchanged.
#include "formats/Merge.h"
#include "MeshInvariants.h"
#include "formats/Native.h"

#include <algorithm>
#include <cstdint>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TCompleteModel other;
    if (!LoadNativeFromMemory(other, data, size).Ok()) return 0;
    TCompleteModel m, before;
    fuzzcheck::MakeTarget(m);
    before.Assign(m);
    const Outcome merged = MergeModels(m, other);
    fuzzcheck::CheckModel(m);
    if (!merged.Ok()) {
        if (!fuzzcheck::SameCounts(m, before)) std::abort();
        return 0;
    }
    if (m.WorkVerts.size() != before.WorkVerts.size() + other.WorkVerts.size() ||
        m.Tris.size() != before.Tris.size() + other.Tris.size() ||
        m.Frames.size() != std::max(before.Frames.size(), other.Frames.size()))
        std::abort();
    return 0;
}
