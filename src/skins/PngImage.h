#pragma once
// PNG (write) on a TDIBitmap8: an 8-bit paletted image with the surface's colour table as palette,
// top row first, the right way up, as the BMP and PCX writers write it.
#include "render/DIBitmap8.h"

#include <cstdint>
#include <vector>

namespace karst {

// The bytes of the PNG file; empty when the surface has no pixels.
std::vector<std::uint8_t> EncodePng(const TDIBitmap8& surface);

} // namespace karst
