// SQF reader: any bytes either import into a model that keeps its invariants or are refused with a
// code and the model unchanged.
#include "formats/Sqf.h"
#include "MeshInvariants.h"
#include "platform/ScriptedHost.h"

#include <cstdint>
#include <string_view>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ScriptedHost host;
    SetCurrentHost(&host);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (ImportMode mode : {ImportMode::AppendGeometry, ImportMode::AppendFrame}) {
        TCompleteModel m, before;
        fuzzcheck::MakeTarget(m);
        before.Assign(m);
        std::string message;
        const int code = ImportSQFBytes(m, bytes, MakeName<kFrameNameSize>("f"), mode, 1, &message);
        fuzzcheck::CheckModel(m);
        if (code != 0 && (message.empty() || !fuzzcheck::SameCounts(m, before))) std::abort();
    }
    return 0;
}
