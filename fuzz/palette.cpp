// Palette and table readers on arbitrary bytes, and the fast nearest-colour search against a plain
// scan: the first 768 bytes are the palette, the next byte picks the colour whose lighting levels
// are compared, the two after it a paint colour code.
#include "image/Palette.h"
#include "../tests/render/PlainTables.h" // the plain scan the tests also use as the oracle

#include <cstdlib>
#include <vector>

using namespace karst;

using karst::test::PlainNearest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PaletteBytes pal{};
    ReadPaletteFromMemory(data, size, pal);
    std::vector<std::uint8_t> light(kLightTableBytes);
    ReadTableFromMemory(data, size, light.data(), light.size());
    const std::uint8_t c = size > 768 ? data[768] : 0;
    const std::uint16_t code = size > 770 ? static_cast<std::uint16_t>(data[769] | data[770] << 8) : 0;

    ComputeLightTableColours(pal.data(), c, 1, light.data());
    for (int l = 0; l < 256; ++l) {
        const float f = static_cast<float>(l) * 0.0078125f;
        if (light[c * 256 + l] !=
            PlainNearest(pal, f * pal[3 * c], f * pal[3 * c + 1], f * pal[3 * c + 2], 100000.0))
            std::abort();
    }

    const Rgb rgb = DecodePaintColour(pal.data(), code);
    const std::uint16_t again = EncodePaintColour(pal.data(), rgb.r, rgb.g, rgb.b);
    // An exact palette colour encodes as the palette entry; decoding that gives the colour back.
    if (DecodePaintColour(pal.data(), again) != rgb) std::abort();
    PaintTable table{};
    ReadTableFromMemory(data, size, table.data(), table.size());
    (void)PaintIndex(table, code);
    return 0;
}
