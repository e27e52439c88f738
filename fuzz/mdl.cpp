// Feeds arbitrary bytes to the MDL reader and writes back whatever it accepts.
#include "formats/Mdl.h"
#include "formats/Md2.h"
#include "platform/ScriptedHost.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static karst::ScriptedHost host;
    host.messages.clear();
    karst::SetCurrentHost(&host);
    karst::TCompleteModel model;
    std::vector<std::uint8_t> out;
    if (karst::LoadMDLFromMemory(model, data, size) == 1) karst::EncodeMDL(model, out);
    return 0;
}
