#include "ui/SurfaceImage.h"

#include <QList>
#include <cstring>

namespace karst {

QImage SurfaceImage(const TDIBitmap8& surface) {
    if (surface.width <= 0 || surface.height <= 0 || !surface.HasPixels()) return {};
    QImage img(surface.width, surface.height, QImage::Format_Indexed8);
    QList<QRgb> colours(256);
    const std::uint8_t* ct = surface.colourTable();
    for (int i = 0; i < 256; ++i)
        colours[i] = qRgb(ct[i * 4 + 2], ct[i * 4 + 1], ct[i * 4]);
    img.setColorTable(colours);
    const int rows = std::min(surface.rows, surface.height);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* src =
            surface.pixels.data() + static_cast<std::size_t>(surface.rows - 1 - y) * surface.stride;
        std::memcpy(img.scanLine(y), src, static_cast<std::size_t>(surface.width));
    }
    return img;
}

} // namespace karst
