#pragma once
// PCX (read and write) and BMP (write) image files on a TDIBitmap8. Pixel values are indices into
// the program palette; palettes stored in files are never read.
#include "render/DIBitmap8.h"

#include <string>

namespace karst {

// 1 on success: the surface is resized to the image and holds image row r at memory row r (texture
// order). 0 on failure, the surface unchanged; a damaged header shows one of the reader's messages
// (title "Error") through the host, a missing file shows nothing.
int ReadPcx(TDIBitmap8& surface, const std::string& fileName);
// The surface in drawing order; writes the right way up. 1 when written, 0 when not creatable.
int WritePcx(const TDIBitmap8& surface, const std::string& fileName);
int WriteBmp(const TDIBitmap8& surface, const std::string& fileName);

} // namespace karst
