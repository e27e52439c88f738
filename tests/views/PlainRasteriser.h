#pragma once
// The fillers and the depth line written plainly from their rules, as the oracle the optimised
// rasteriser is compared with byte for byte. Nothing is taken over from render/Rasteriser.cpp: the
// triangle is first cut into rows (each side's values listed row by row, edge after edge), then
// every row inside the picture is filled pixel by pixel with one clamped texel read and one
// light-level clamp each. Corners lie on whole rows, as RasterVertex requires.
#include "render/PixelTrunc.h"
#include "render/Rasteriser.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace karst::plain {

namespace detail {

enum class Fill { Flat, Gouraud, Textured, TexturedGouraud, Selected, Capture };

constexpr bool Lit(Fill f) {
    return f == Fill::Gouraud || f == Fill::TexturedGouraud;
}

// What a fill needs besides the corners.
struct Paint {
    std::uint8_t colour = 0; // flat colour, or base colour of Gouraud and selected texture
    RasterTexture texture;
    std::int16_t* columns = nullptr;
    std::int16_t* rows = nullptr;
};

// The values one side of the triangle carries on one row.
struct SideValues {
    float x = 0, w = 0, s = 0, t = 0;
    std::int32_t light = 0;
};

// Rows an edge from a to b runs: the truncated difference of the float rows.
inline int EdgeRows(const RasterVertex& a, const RasterVertex& b) {
    return TruncToInt32(static_cast<double>(b.y - a.y));
}

// One side's values row by row from firstRow, through the edge a to b and then b to c, up to the
// last row of the picture or `count` rows. An edge starts at its first corner's exact values and
// adds (end - start) / rows on every row, its light the integer quotient truncated toward zero, the
// sum wrapping as a 32-bit value. On a row inside the picture a lit fill first clamps the side's
// light to kMaxSpanLight, and the clamped value is the one that steps on.
inline std::vector<SideValues> SideRows(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                        int count, int firstRow, int pictureRows, bool lit) {
    std::vector<SideValues> out;
    const RasterVertex* corners[3] = {&a, &b, &c};
    for (int edge = 0; edge < 2; ++edge) {
        const RasterVertex& from = *corners[edge];
        const RasterVertex& to = *corners[edge + 1];
        const int rows = EdgeRows(from, to);
        if (rows <= 0) continue;
        const float n = static_cast<float>(rows);
        const float dx = (to.x - from.x) / n, dw = (to.invDepth - from.invDepth) / n,
                    ds = (to.s - from.s) / n, dt = (to.t - from.t) / n;
        const std::int64_t dl = (static_cast<std::int64_t>(to.light) - from.light) / rows;
        SideValues v{from.x, from.invDepth, from.s, from.t, from.light};
        for (int k = 0; k < rows; ++k) {
            const int row = firstRow + static_cast<int>(out.size());
            if (static_cast<int>(out.size()) == count || row >= pictureRows) return out;
            if (lit && row >= 0) v.light = std::min(v.light, kMaxSpanLight);
            out.push_back(v);
            v.x += dx;
            v.w += dw;
            v.s += ds;
            v.t += dt;
            v.light = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.light) +
                                                static_cast<std::uint32_t>(dl));
        }
    }
    return out;
}

// The palette index of a texel, its column and row clamped into the texture.
inline std::uint8_t Texel(const TDIBitmap8& surf, const RasterTexture& tex, std::int64_t column,
                          std::int64_t row) {
    const auto col = static_cast<std::size_t>(std::clamp<std::int64_t>(column, 0, tex.width - 1));
    const auto r = static_cast<std::size_t>(std::clamp<std::int64_t>(row, 0, tex.height - 1));
    return tex.texels[static_cast<std::size_t>(surf.rowTable[r]) + col];
}

// A row of the flat, Gouraud, textured, textured Gouraud and capture fills: the ends ordered by x,
// steps per pixel from the ends, the left end moved to column 0 with every value advanced to it,
// the right end pulled in to the last column, then trunc(xe - xs) + 1 pixels from trunc(xs).
template <Fill F> void FillRow(TDIBitmap8& surf, int row, SideValues l, SideValues r, const Paint& paint) {
    const float width = static_cast<float>(surf.width);
    if ((l.x < 0 && r.x < 0) || (l.x >= width && r.x >= width)) return;
    if (r.x < l.x) std::swap(l, r);
    float dw = 0, ds = 0, dt = 0;
    std::int32_t dl = 0;
    const float len = r.x - l.x;
    if (len != 0) {
        dw = (r.w - l.w) / len;
        ds = (r.s - l.s) / len;
        dt = (r.t - l.t) / len;
        dl = TruncToInt32((static_cast<double>(r.light) - static_cast<double>(l.light)) /
                          static_cast<double>(len));
    }
    float xs = l.x, xe = r.x, w = l.w, s = l.s, t = l.t;
    std::int64_t light = l.light;
    if (xs < 0) {
        w -= xs * dw;
        s -= xs * ds;
        t -= xs * dt;
        light =
            TruncToInt32(static_cast<double>(l.light) - static_cast<double>(xs) * static_cast<double>(dl));
        xs = 0;
    }
    if (xe >= width) xe = width - 1;
    const int first = TruncToInt32(xs);
    const int count = TruncToInt32(xe - xs) + 1;
    std::int64_t S = TruncToInt32(static_cast<double>(s) * 65536.0);
    std::int64_t T = TruncToInt32(static_cast<double>(t) * 65536.0);
    const std::int64_t dS = TruncToInt32(static_cast<double>(ds) * 65536.0);
    const std::int64_t dT = TruncToInt32(static_cast<double>(dt) * 65536.0);
    for (int x = first; x < first + count && x < surf.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(surf.stride) +
                               static_cast<std::size_t>(x);
        if (w > surf.depthBuffer[at]) {
            std::uint8_t colour = paint.colour;
            const std::int64_t level =
                std::clamp<std::int64_t>(light >> (F == Fill::Gouraud ? 23 : 22), 0, 255);
            if constexpr (F == Fill::Gouraud) {
                colour = surf.lightTable[static_cast<std::size_t>(paint.colour) * 256 +
                                         static_cast<std::size_t>(level)];
            } else if constexpr (F != Fill::Flat) {
                colour = Texel(surf, paint.texture, S >> 16, T >> 16);
                if constexpr (F == Fill::Capture) {
                    paint.columns[at] = static_cast<std::int16_t>(
                        std::clamp<std::int64_t>(S >> 16, 0, paint.texture.width - 1));
                    paint.rows[at] = static_cast<std::int16_t>(
                        std::clamp<std::int64_t>(T >> 16, 0, paint.texture.height - 1));
                }
                if constexpr (F == Fill::TexturedGouraud)
                    colour = surf.lightTable[static_cast<std::size_t>(colour) * 256 +
                                             static_cast<std::size_t>(level)];
            }
            surf.At(x, row) = colour;
            surf.depthBuffer[at] = w;
        }
        w += dw;
        S += dS;
        T += dT;
        light += dl;
    }
}

// A row of the selected-texture fill: float coordinates truncated at every texel read, no
// rejection and no clipping of the values, pixels from trunc(xs) up to but not including trunc(xe),
// each written only inside the row.
inline void SelectedRow(TDIBitmap8& surf, int row, SideValues l, SideValues r, const Paint& paint) {
    if (r.x < l.x) std::swap(l, r);
    float dw = 0, ds = 0, dt = 0;
    const float len = r.x - l.x;
    if (len != 0) {
        dw = (r.w - l.w) / len;
        ds = (r.s - l.s) / len;
        dt = (r.t - l.t) / len;
    }
    float w = l.w, s = l.s, t = l.t;
    const std::uint8_t* colours = surf.colourTable();
    for (int x = TruncToInt32(l.x); x < TruncToInt32(r.x); ++x) {
        const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(surf.stride) +
                               static_cast<std::size_t>(x);
        if (x >= 0 && x < surf.width && w > surf.depthBuffer[at]) {
            const std::uint8_t texel = Texel(surf, paint.texture, TruncToInt32(s), TruncToInt32(t));
            const int grey = (colours[texel * 4] + colours[texel * 4 + 1] + colours[texel * 4 + 2]) / 3;
            surf.At(x, row) = static_cast<std::uint8_t>(paint.colour + grey / 16);
            surf.depthBuffer[at] = w;
        }
        w += dw;
        s += ds;
        t += dt;
    }
}

inline bool Drawable(const TDIBitmap8& surf) {
    const std::size_t cells = static_cast<std::size_t>(surf.stride) * static_cast<std::size_t>(surf.rows);
    return surf.width > 0 && surf.rows > 0 && !surf.pixels.empty() && surf.pixels.size() >= cells &&
           surf.depthBuffer.size() >= cells;
}

// A textured fill draws only with a texture that the surface's row table describes.
inline bool TextureMatches(const TDIBitmap8& surf, const RasterTexture& tex) {
    return tex.texels != nullptr && tex.width > 0 && tex.height > 0 && surf.textureWidth == tex.width &&
           surf.textureHeight == tex.height && static_cast<int>(surf.rowTable.size()) == tex.height;
}

// The triangle: from the top corner (the smallest y, the first of equals) one side runs forward
// through the corners, the other backward; together they cover the rows from the top corner's row
// down to, not including, the bottom corner's row.
template <Fill F>
void Triangle(TDIBitmap8& surf, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
              const Paint& paint) {
    if (!Drawable(surf)) return;
    const RasterVertex* v[3] = {&a, &b, &c};
    int top = 0;
    for (int i = 1; i < 3; ++i)
        if (v[i]->y < v[top]->y) top = i;
    const RasterVertex& first = *v[top];
    const RasterVertex& next = *v[(top + 1) % 3];
    const RasterVertex& prev = *v[(top + 2) % 3];
    const int count = std::max(EdgeRows(first, next), EdgeRows(first, prev));
    const int row0 = TruncToInt32(static_cast<double>(first.y));
    const std::vector<SideValues> forward = SideRows(first, next, prev, count, row0, surf.rows, Lit(F));
    const std::vector<SideValues> backward = SideRows(first, prev, next, count, row0, surf.rows, Lit(F));
    for (std::size_t i = 0; i < std::min(forward.size(), backward.size()); ++i) {
        const int row = row0 + static_cast<int>(i);
        if (row < 0) continue;
        if constexpr (F == Fill::Selected)
            SelectedRow(surf, row, forward[i], backward[i], paint);
        else
            FillRow<F>(surf, row, forward[i], backward[i], paint);
    }
}

} // namespace detail
using namespace detail;

inline void PlainFillFlat(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                          const RasterVertex& c, std::uint8_t colour) {
    Paint p;
    p.colour = colour;
    Triangle<Fill::Flat>(surface, a, b, c, p);
}

inline void PlainFillGouraud(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                             const RasterVertex& c, std::uint8_t base) {
    Paint p;
    p.colour = base;
    Triangle<Fill::Gouraud>(surface, a, b, c, p);
}

inline void PlainFillTextured(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                              const RasterVertex& c, const RasterTexture& texture) {
    if (!TextureMatches(surface, texture)) return;
    Paint p;
    p.texture = texture;
    Triangle<Fill::Textured>(surface, a, b, c, p);
}

inline void PlainFillTexturedGouraud(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                                     const RasterVertex& c, const RasterTexture& texture) {
    if (!TextureMatches(surface, texture)) return;
    Paint p;
    p.texture = texture;
    Triangle<Fill::TexturedGouraud>(surface, a, b, c, p);
}

inline void PlainFillSelectedTexture(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                                     const RasterVertex& c, const RasterTexture& texture, std::uint8_t base) {
    if (!TextureMatches(surface, texture)) return;
    Paint p;
    p.texture = texture;
    p.colour = base;
    Triangle<Fill::Selected>(surface, a, b, c, p);
}

inline void PlainFillCapture(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                             const RasterVertex& c, const RasterTexture& texture,
                             std::span<std::int16_t> columns, std::span<std::int16_t> rows) {
    if (!TextureMatches(surface, texture)) return;
    const std::size_t need =
        static_cast<std::size_t>(surface.stride) * static_cast<std::size_t>(surface.rows);
    if (columns.size() < need || rows.size() < need) return;
    Paint p;
    p.texture = texture;
    p.columns = columns.data();
    p.rows = rows.data();
    Triangle<Fill::Capture>(surface, a, b, c, p);
}

inline void PlainDepthLine(TDIBitmap8& surface, int x1, int y1, float w1, int x2, int y2, float w2,
                           std::uint8_t colour) {
    if (!Drawable(surface)) return;
    const int W = surface.width, H = surface.rows;
    if ((x1 < 0 && x2 < 0) || (x1 >= W && x2 >= W) || (y1 < 0 && y2 < 0) || (y1 >= H && y2 >= H)) return;
    const std::int64_t ddx = static_cast<std::int64_t>(x2) - x1, ddy = static_cast<std::int64_t>(y2) - y1;
    const std::int64_t dx = ddx < 0 ? -ddx : ddx, dy = ddy < 0 ? -ddy : ddy;
    const int sx = ddx > 0 ? 1 : (ddx < 0 ? -1 : 0), sy = ddy > 0 ? 1 : (ddy < 0 ? -1 : 0);
    const std::int64_t n = std::max(dx, dy);
    if (n == 0) return;
    const float dw = (w2 - w1) / static_cast<float>(n);
    std::int64_t x = x1, y = y1;
    float w = w1;
    auto plot = [&] {
        if (x >= 0 && x < W && y >= 0 && y < H) {
            const std::size_t d = static_cast<std::size_t>(y) * surface.stride + static_cast<std::size_t>(x);
            if (w > surface.depthBuffer[d]) {
                surface.At(static_cast<int>(x), static_cast<int>(y)) = colour;
                surface.depthBuffer[d] = w;
            }
        }
        w += dw;
    };
    if (dx > dy) {
        std::int64_t err = dx >> 1;
        for (std::int64_t i = 0; i < dx; ++i) {
            plot();
            err += dy;
            x += sx;
            if (err > dx) {
                err -= dx;
                y += sy;
            }
        }
    } else {
        std::int64_t err = dy >> 1;
        for (std::int64_t i = 0; i < dy; ++i) {
            plot();
            y += sy;
            if (err + dx > dy) {
                err = err + dx - dy;
                x += sx;
            } else {
                err += dx;
            }
        }
    }
}

} // namespace karst::plain
