// SQF reader: any bytes either import into a model that keeps its invariants or are refused with a
// code and the model unchanged.
#include "formats/Sqf.h"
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
        const Outcome r = ImportSQFBytes(m, bytes, MakeName<kFrameNameSize>("f"), mode, 1);
        fuzzcheck::CheckModel(m);
        if (!r.Ok() && (r.Messages().empty() || !fuzzcheck::SameCounts(m, before))) std::abort();
    }
    return 0;
}
