#include "image/DIBitmap8.h"

#include "image/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace karst {

namespace {

void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

// Truncation toward zero, saturated so that a clipping intersection far outside the picture cannot
// overflow an int; such points are never plotted anyway.
int TruncClamp(double v) {
    constexpr double kLimit = 1 << 30;
    if (!(v == v)) return 0; // NaN
    if (v > kLimit) return static_cast<int>(kLimit);
    if (v < -kLimit) return -static_cast<int>(kLimit);
    return static_cast<int>(v);
}

} // namespace

TDIBitmap8::TDIBitmap8() {
    std::uint8_t* h = header.data();
    Put32(h + 0, 40);   // size
    Put32(h + 4, 0);    // width
    Put32(h + 8, 0);    // height
    Put16(h + 12, 1);   // planes
    Put16(h + 14, 8);   // bit count
    Put32(h + 16, 0);   // compression: none
    Put32(h + 20, 0);   // image size
    Put32(h + 24, 72);  // horizontal resolution
    Put32(h + 28, 72);  // vertical resolution
    Put32(h + 32, 256); // colours used
    Put32(h + 36, 100); // colours important
}

void TDIBitmap8::SetSize(int w, int h) {
    // Negative sizes are treated as empty rather than wrapping into huge allocations.
    w = std::max(w, 0);
    h = std::max(h, 0);
    const std::int32_t newStride = (w % 4 == 0) ? w : w + 4 - (w % 4);
    const std::size_t count = static_cast<std::size_t>(newStride) * static_cast<std::size_t>(h);
    // Allocate first so that a failed allocation leaves the surface as it was.
    std::vector<std::uint8_t> newPixels(count, 0);
    std::vector<float> newDepth(count, 0.0f);

    width = w;
    height = h;
    stride = newStride;
    rows = h;
    Put32(header.data() + 4, static_cast<std::uint32_t>(stride));
    Put32(header.data() + 8, static_cast<std::uint32_t>(rows));
    Put32(header.data() + 20, static_cast<std::uint32_t>(count));
    pixels = std::move(newPixels);
    depthBuffer = std::move(newDepth);
}

void TDIBitmap8::AdoptPixels(int w, int h, std::vector<std::uint8_t>&& picture) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    width = w;
    height = h;
    stride = StrideFor(w);
    rows = h;
    Put32(header.data() + 4, static_cast<std::uint32_t>(stride));
    Put32(header.data() + 8, static_cast<std::uint32_t>(rows));
    Put32(header.data() + 20, static_cast<std::uint32_t>(picture.size()));
    pixels = std::move(picture);
    depthBuffer.clear();
    depthBuffer.shrink_to_fit();
}

void TDIBitmap8::FlipRows() {
    const std::size_t pitch = static_cast<std::size_t>(std::max(stride, 0));
    if (pitch == 0 || pixels.size() < pitch * static_cast<std::size_t>(std::max(rows, 0))) return;
    for (int a = 0, b = rows - 1; a < b; ++a, --b)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(a * pitch),
                         pixels.begin() + static_cast<std::ptrdiff_t>((a + 1) * pitch),
                         pixels.begin() + static_cast<std::ptrdiff_t>(b * pitch));
}

void TDIBitmap8::Clear(std::uint8_t colour) {
    std::fill(pixels.begin(), pixels.end(), colour);
}

void TDIBitmap8::PutPixel(int x, int y, std::uint8_t colour) {
    if (pixels.empty() || x < 0 || x >= width || y < 0 || y >= height) return;
    At(x, y) = colour;
}

void TDIBitmap8::Line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    if (pixels.empty()) return;
    if ((x1 < 0 && x2 < 0) || (x1 >= width && x2 >= width) || (y1 < 0 && y2 < 0) ||
        (y1 >= rows && y2 >= rows))
        return;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == x2) {
        y1 = std::clamp(y1, 0, rows - 1);
        if (y2 < 0) y2 = 0;
        if (y2 >= rows) y2 = rows; // one past the last row, so the last row is still drawn
    } else if (y1 == y2) {
        x1 = std::clamp(x1, 0, width - 1);
        x2 = std::clamp(x2, 0, width - 1);
    } else {
        const double m = (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
        const double b = y1 - m * x1;
        if (x1 < 0) {
            x1 = 0;
            y1 = TruncClamp(b);
        }
        if (x2 < 0) {
            x2 = 0;
            y2 = TruncClamp(b);
        }
        if (x1 >= width) {
            x1 = width - 1;
            y1 = TruncClamp(x1 * m + b);
        }
        if (x2 >= width) {
            x2 = width - 1;
            y2 = TruncClamp(x2 * m + b);
        }
        if (y1 < 0) {
            y1 = 0;
            x1 = TruncClamp((0 - b) / m);
        }
        if (y2 < 0) {
            y2 = 0;
            x2 = TruncClamp((0 - b) / m);
        }
        if (y1 >= rows) {
            y1 = rows - 1;
            x1 = TruncClamp((y1 - b) / m);
        }
        if (y2 >= rows) {
            y2 = rows - 1;
            x2 = TruncClamp((y2 - b) / m);
        }
    }

    const int dx = x2 - x1;
    const int dy = std::abs(y2 - y1);
    const int ystep = (y2 > y1) ? 1 : (y2 < y1 ? -1 : 0);
    int x = x1;
    int y = y1;
    auto plot = [&]() {
        if (x >= 0 && x < width && y >= 0 && y < rows) At(x, y) = colour;
    };
    if (dx > dy) {
        int error = dx >> 1;
        for (int i = 0; i < dx; ++i) {
            if (x >= width) break; // x only grows: nothing further can land in the picture
            plot();
            error += dy;
            ++x;
            if (error > dx) {
                error -= dx;
                y += ystep;
            }
        }
    } else {
        int error = dy >> 1;
        for (int i = 0; i < dy; ++i) {
            plot();
            y += ystep;
            if (error + dx > dy) {
                error = error + dx - dy;
                ++x;
            } else {
                error = error + dx;
            }
        }
    }
}

void TDIBitmap8::Rectangle(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    Line(x1, y1, x2, y1, colour);
    Line(x1, y1, x1, y2, colour);
    Line(x2, y1, x2, y2, colour);
    Line(x1, y2, x2, y2, colour);
}

void TDIBitmap8::PolygonOutline(const std::int32_t* points, int count, std::uint8_t colour) {
    if (points == nullptr || count <= 0) return;
    for (int i = count - 1; i >= 1; --i)
        Line(points[2 * i], points[2 * i + 1], points[2 * (i - 1)], points[2 * (i - 1) + 1], colour);
    Line(points[0], points[1], points[2 * (count - 1)], points[2 * (count - 1) + 1], colour);
}

void TDIBitmap8::FillPolygon(const std::int32_t* points, int count, std::uint8_t colour) {
    if (pixels.empty() || points == nullptr || count <= 0 || rows <= 0) return;
    int ymin = points[1];
    int ymax = points[1];
    for (int i = 1; i < count; ++i) {
        ymin = std::min(ymin, points[2 * i + 1]);
        ymax = std::max(ymax, points[2 * i + 1]);
    }
    ymin = std::clamp(ymin, 0, rows - 1);
    if (ymax < 0) return;
    ymax = std::min(ymax, rows - 1);

    std::vector<std::int32_t> left(static_cast<std::size_t>(rows), stride);
    std::vector<std::int32_t> right(static_cast<std::size_t>(rows), 0);
    auto record = [&](std::int64_t x, std::int64_t r) {
        if (r < 0 || r >= rows) return;
        const auto xi = static_cast<std::int32_t>(std::clamp<std::int64_t>(x, -1, stride));
        left[static_cast<std::size_t>(r)] = std::min(left[static_cast<std::size_t>(r)], xi);
        right[static_cast<std::size_t>(r)] = std::max(right[static_cast<std::size_t>(r)], xi);
    };
    // The same stepping rule as Line, in the edge's own direction: the start point and every
    // intermediate point are recorded, the end point is left to the next edge. The rule is applied
    // in closed form so that only the steps on the surface's rows are visited: an edge between
    // far-off corners would otherwise take billions of steps. After i steps along the major axis
    // (length major, error starting at major / 2) the minor axis has stepped
    // (major / 2 + i * minor - 1) / major times (0 while that numerator is negative), which is
    // what adding minor per step and stepping whenever the error exceeds major gives. Every
    // product stays below 2^64 as both lengths are below 2^32.
    auto walk = [&](std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb) {
        ya -= ymin;
        yb -= ymin;
        const std::int64_t dx = std::llabs(xb - xa);
        const std::int64_t dy = std::llabs(yb - ya);
        const std::int64_t xstep = (xb > xa) ? 1 : -1;
        const std::int64_t ystep = (yb > ya) ? 1 : -1;
        const auto major = static_cast<std::uint64_t>(std::max(dx, dy));
        const auto minor = static_cast<std::uint64_t>(std::min(dx, dy));
        if (major == 0) return;
        const std::uint64_t half = major >> 1;
        auto minorSteps = [&](std::uint64_t i) {
            const std::uint64_t e = half + i * minor;
            return e == 0 ? std::uint64_t{0} : (e - 1) / major;
        };
        // The steps k (0 <= k <= last) whose row ya + ystep * k lies on the surface.
        auto rowRange = [&](std::int64_t last, std::int64_t& lo, std::int64_t& hi) {
            if (ystep > 0) {
                lo = std::max<std::int64_t>(0, -ya);
                hi = std::min<std::int64_t>(last, rows - 1 - ya);
            } else {
                lo = std::max<std::int64_t>(0, ya - (rows - 1));
                hi = std::min<std::int64_t>(last, ya);
            }
        };
        std::int64_t lo = 0, hi = -1;
        if (dx > dy) {
            // Rows are the minor axis: x only grows along a row's run of steps, so its first and
            // last step bound what the row records.
            auto firstWith = [&](std::uint64_t n) {
                return n == 0 ? std::uint64_t{0} : (n * major + 1 - half + minor - 1) / minor;
            };
            const auto last = static_cast<std::int64_t>(minorSteps(major - 1));
            rowRange(last, lo, hi);
            for (std::int64_t n = lo; n <= hi; ++n) {
                const auto un = static_cast<std::uint64_t>(n);
                const std::uint64_t i0 = firstWith(un);
                const std::uint64_t i1 = (n == last) ? major - 1 : firstWith(un + 1) - 1;
                record(xa + xstep * static_cast<std::int64_t>(i0), ya + ystep * n);
                record(xa + xstep * static_cast<std::int64_t>(i1), ya + ystep * n);
            }
        } else {
            rowRange(dy - 1, lo, hi);
            for (std::int64_t i = lo; i <= hi; ++i)
                record(xa + xstep * static_cast<std::int64_t>(minorSteps(static_cast<std::uint64_t>(i))),
                       ya + ystep * i);
        }
    };
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        walk(points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1]);
    }
    for (int y = ymin; y < ymax; ++y) {
        const auto r = static_cast<std::size_t>(y - ymin);
        // Filling stops at the last visible column so the row padding keeps its cleared colour.
        const int l = std::max(left[r], 0);
        const int rt = std::min(right[r], width - 1);
        for (int x = l + 1; x <= rt; ++x)
            At(x, y) = colour;
    }
}

void TDIBitmap8::Tick(int x, int y, std::uint8_t colour) {
    // Saturated so that a tick at the ends of the int range cannot wrap around into the picture.
    auto offset = [](int v, int d) {
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{v} + d, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    };
    Line(x, offset(y, -2), x, offset(y, 2), colour);
    Line(offset(x, -2), y, offset(x, 2), y, colour);
}

void TDIBitmap8::SetTextureRows(int newTextureWidth, int newTextureHeight) {
    textureWidth = newTextureWidth;
    textureHeight = newTextureHeight;
    std::vector<std::int32_t> table(static_cast<std::size_t>(std::max(newTextureHeight, 0)));
    for (std::size_t t = 0; t < table.size(); ++t)
        table[t] = static_cast<std::int32_t>(static_cast<std::int64_t>(t) * newTextureWidth);
    rowTable = std::move(table);
}

void TDIBitmap8::SetPalette(const std::uint8_t* palette768, bool buildLightTable) {
    std::uint8_t* table = colourTable();
    for (int i = 0; i < 256; ++i) {
        table[4 * i + 0] = palette768[3 * i + 2];
        table[4 * i + 1] = palette768[3 * i + 1];
        table[4 * i + 2] = palette768[3 * i + 0];
    }
    if (buildLightTable) ComputeLightTable(palette768, lightTable.data());
}

} // namespace karst
