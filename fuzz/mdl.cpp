// Feeds arbitrary bytes to the MDL reader and writes back whatever it accepts.
#include "formats/Mdl.h"
#include "formats/Md2.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    karst::TCompleteModel model;
    std::vector<std::uint8_t> out;
    if (karst::LoadMDLFromMemory(model, data, size).Ok()) (void)karst::EncodeMDL(model, out);
    return 0;
}
