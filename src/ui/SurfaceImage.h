#pragma once
// A surface as the window shows it: an 8-bit indexed image whose colour table is the surface's
// (blue, green, red, 0) entries, rows turned the right way up.
#include "render/DIBitmap8.h"

#include <QImage>

namespace karst {

QImage SurfaceImage(const TDIBitmap8& surface);

} // namespace karst
