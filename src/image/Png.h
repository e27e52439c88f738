#pragma once
// PNG image files (write only) from a TDIBitmap8: 8-bit paletted, the surface's colour table as the
// palette (256 entries), top row first, no interlacing.
#include "image/DIBitmap8.h"
#include "platform/Outcome.h"

#include <cstdint>
#include <string>
#include <vector>

namespace karst {

// The bytes of the PNG file of the surface in drawing order; empty when the surface has no pixels
// or the encoder fails.
std::vector<std::uint8_t> EncodePng(const TDIBitmap8& surface);
// Writes the file, replacing it only once it is complete; a failure without a message of its own
// when it cannot be written.
Outcome WritePng(const TDIBitmap8& surface, const std::string& fileName);

} // namespace karst
