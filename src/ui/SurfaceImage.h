#pragma once
// A surface as the window shows it: an 8-bit indexed image whose colour table is the surface's
// (blue, green, red, 0) entries, rows turned the right way up, drawn 1:1 in device pixels.
//
// The surfaces and the pane layout are measured in device pixels while widgets are measured in
// logical units; a device pixel ratio (QWidget::devicePixelRatioF) converts between the two.
#include "image/DIBitmap8.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

namespace karst {

// The image of a surface, tagged with `ratio` so that a painter draws it without scaling: each
// surface pixel lands on one device pixel.
QImage SurfaceImage(const TDIBitmap8& surface, qreal ratio = 1.0);

// A logical length in device pixels: scaled by the ratio and truncated toward zero.
int DeviceLength(int logical, qreal ratio);

// A pointer position in device pixels. Logical positions are device positions divided by the ratio,
// so the product is rounded to the nearest pixel to recover the device pixel exactly.
QPoint DevicePoint(const QPointF& logical, qreal ratio);

// A rectangle given in device pixels, in logical units (where a painter with that ratio draws it).
QRectF LogicalRect(const QRect& device, qreal ratio);

} // namespace karst
