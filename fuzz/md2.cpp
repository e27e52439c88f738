// Feeds arbitrary bytes to the MD2 reader and writes back whatever it accepts.
#include "formats/Md2.h"
#include "formats/Mdl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    karst::TCompleteModel model;
    std::vector<std::uint8_t> out;
    // Skins are looked up under a base path that does not exist, so no input reaches a real file.
    if (karst::LoadMD2FromMemory(model, data, size, "/nonexistent-karst-base/").Ok())
        (void)karst::EncodeMD2(model, out);
    return 0;
}
