// PCX reader and palette extraction on arbitrary bytes. A file that reads must also survive the
// writers, and what the PCX writer makes of it must read back to the same pixels.
#include "image/Pcx.h"
#include "image/Bmp.h"

#include <algorithm>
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
    // The image is all that is allocated: no depth buffer, rows at the surface's pitch.
    if (!surface.depthBuffer.empty() ||
        surface.pixels.size() != static_cast<std::size_t>(surface.stride) * static_cast<std::size_t>(surface.rows))
        std::abort();
    // The skin layout decodes the same pixels, and the trailing palette as the palette reader does.
    PcxPixels packed;
    if (!ReadPcxPixelsFromMemory(data, size, packed).Ok() || packed.width != surface.width ||
        packed.height != surface.height)
        std::abort();
    for (int r = 0; r < surface.rows; ++r)
        if (!std::equal(packed.pixels.begin() + static_cast<std::ptrdiff_t>(r) * packed.width,
                        packed.pixels.begin() + static_cast<std::ptrdiff_t>(r + 1) * packed.width,
                        surface.pixels.begin() + static_cast<std::ptrdiff_t>(r) * surface.stride))
            std::abort();
    std::array<std::uint8_t, 768> tail{};
    if (packed.hasPalette != ReadPcxPaletteFromMemory(data, size, tail).Ok() ||
        (packed.hasPalette && tail != packed.palette))
        std::abort();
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
