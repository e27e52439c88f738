#pragma once
// BMP image files (write only) from a TDIBitmap8.
//
// As written: a 14-byte file header ("BM", file size, 0, 0, pixel offset 1078), the surface's 40-byte
// info header and 1024-byte colour table, then its pixel memory bottom row first (rows padded to a
// multiple of 4 bytes, as the surface holds them).
#include "image/DIBitmap8.h"
#include "platform/Outcome.h"

#include <cstdint>
#include <string>
#include <vector>

namespace karst {

// The surface in drawing order, replacing the file only once it is complete. A failure without a
// message of its own when the file cannot be written; a surface without pixels is not written.
Outcome WriteBmp(const TDIBitmap8& surface, const std::string& fileName);
// The bytes the writer puts in a file (empty when the surface cannot be written).
std::vector<std::uint8_t> EncodeBmp(const TDIBitmap8& surface);

} // namespace karst
