/*
 * Turns a bottom-up 8-bit surface into a Qt image and converts lengths, points and rectangles
 * between logical and device units.
 */
#include "ui/SurfaceImage.h"

#include <QList>
#include <cstring>

namespace karst {

QImage SurfaceImage(const TDIBitmap8& surface, qreal ratio) {
    if (surface.width <= 0 || surface.height <= 0 || !surface.HasPixels()) return {};
    QImage img(surface.width, surface.height, QImage::Format_Indexed8);
    QList<QRgb> colours(256);
    const std::uint8_t* ct = surface.colourTable();
    // Table entries are four bytes with blue first, so red comes from offset 2.
    for (int i = 0; i < 256; ++i)
        colours[i] = qRgb(ct[i * 4 + 2], ct[i * 4 + 1], ct[i * 4]);
    img.setColorTable(colours);
    const int rows = std::min(surface.rows, surface.height);
    for (int y = 0; y < rows; ++y) {
        // The last stored row is the top one: with 4 rows, y 0 reads stored row 3. Rows are copied
        // singly because the two strides may differ.
        const std::uint8_t* src =
            surface.pixels.data() + static_cast<std::size_t>(surface.rows - 1 - y) * surface.stride;
        std::memcpy(img.scanLine(y), src, static_cast<std::size_t>(surface.width));
    }
    img.setDevicePixelRatio(ratio > 0 ? ratio : 1.0);
    return img;
}

int DeviceLength(int logical, qreal ratio) {
    return static_cast<int>(static_cast<qreal>(logical) * ratio);
}

QPoint DevicePoint(const QPointF& logical, qreal ratio) {
    return (logical * ratio).toPoint();
}

QRectF LogicalRect(const QRect& device, qreal ratio) {
    if (ratio <= 0) ratio = 1.0;
    return QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio);
}

} // namespace karst
