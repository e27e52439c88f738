// PCX reader and palette extraction on arbitrary bytes. A file that reads must also survive the
// writers, and what the PCX writer makes of it must read back to the same pixels.
#include "image/Pcx.h"
#include "image/Bmp.h"

#include <array>
#include <cstdlib>

using namespace karst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, 768> palette{};
    (void)ReadPcxPaletteFromMemory(data, size, palette);

    TDIBitmap8 surface;
    if (!ReadPcxFromMemory(surface, data, size).Ok()) {
        if (surface.HasPixels()) std::abort(); // a refused file must leave the surface as it was
        return 0;
    }
    const std::vector<std::uint8_t> bmp = EncodeBmp(surface);
    const std::vector<std::uint8_t> pcx = EncodePcx(surface);
    TDIBitmap8 back;
    if (!ReadPcxFromMemory(back, pcx.data(), pcx.size()).Ok()) std::abort();
    if (back.width != surface.width || back.height != surface.height) std::abort();
    // The writer puts the picture the right way up, so the rows come back in reverse memory order.
    for (int r = 0; r < surface.rows; ++r)
        for (int x = 0; x < surface.width; ++x)
            if (back.pixels[static_cast<std::size_t>(r) * back.stride + x] !=
                surface.pixels[static_cast<std::size_t>(surface.rows - 1 - r) * surface.stride + x])
                std::abort();
    (void)bmp;
    return 0;
}
