#pragma once
// The scanline triangle rasteriser of the camera view and the skin painter, and a depth-tested line.
//
// One triangle walker serves six fillers that differ only in what they interpolate along the edges
// and across a row and how a pixel's palette index is found. Texture coordinates and light are
// interpolated linearly in screen space (no perspective correction); visibility uses the inverse
// depth: a pixel is written only when its inverse depth is strictly greater than the surface's
// depthBuffer entry (0 = empty), which it then replaces. So of two faces sharing an edge at equal
// depth the one drawn first keeps the shared pixels.
//
// Walker rules: the top corner is the one with the smallest y (ties: the earliest); two edges leave
// it, forward (top, top+1, top+2) and backward (top, top-1, top-2); an edge segment from A to B runs
// trunc(B.y - A.y) rows, its float attributes stepping by (B - A) / count and its light by the
// truncated integer quotient, reset to the exact corner values at every corner. Rows are never
// revisited; the last row of a triangle may be left out and a triangle less than one row high draws
// nothing. Within a row, texture coordinates step in 16.16 fixed point and light in 2.30.
//
// Rows above the picture and pixels left of it are stepped through like the others (the values
// inside depend on them), except that a face or line reaching more than 65536 pixels beyond the
// top or left edge jumps to that distance at once (a line's pixels exactly; its inverse depth and
// a face's values up to the float rounding of the jump), so that a point projected absurdly far
// away cannot stall a render.
//
// Texel reads are clamped to the edge texel, so coordinates interpolated to (or past) the far edge
// of a skin never read outside it. A textured fill needs the surface's rowTable to describe the
// texture (SetTextureRows(width, height)); with any other row table it draws nothing.
#include "image/DIBitmap8.h"

#include <cstdint>
#include <span>

namespace karst {

struct RasterVertex {
    float s = 0.0f;         // texture column in texels
    float t = 0.0f;         // texture row in texels
    float x = 0.0f;         // pixel column (an integer value)
    float y = 0.0f;         // pixel row, downward (an integer value)
    float invDepth = 0.0f;  // 1 / depth; larger is nearer
    std::int32_t light = 0; // 2.30 fixed point, 1 << 30 = fully lit
};

// A skin image: width * height palette indices, row t (from the top of the image) at t * width.
struct RasterTexture {
    const std::uint8_t* texels = nullptr;
    int width = 0;
    int height = 0;
};

constexpr std::int32_t kFullLight = 1 << 30;
constexpr std::int32_t kMaxSpanLight = kFullLight - 1; // edge light is clamped to this before a row

// Every pixel the colour.
void FillFlat(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
              std::uint8_t colour);
// lightTable[base * 256 + (light >> 23)]: levels 0..127.
void FillGouraud(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                 std::uint8_t base);
// The texel.
void FillTextured(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                  const RasterTexture& texture);
// lightTable[texel * 256 + (light >> 22)]: levels 0..255, up to almost twice the texel's brightness.
void FillTexturedGouraud(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                         const RasterVertex& c, const RasterTexture& texture);
// base + ((red + green + blue of the texel's colourTable entry) / 3) / 16. Its rows differ from the
// other fillers: float texture coordinates, no clipping, the right end pixel left out.
void FillSelectedTexture(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b,
                         const RasterVertex& c, const RasterTexture& texture, std::uint8_t base);
// The texel; also stores the texel's column and row for every pixel written, in two arrays laid out
// like the depth buffer (element y * stride + x). Arrays shorter than stride * rows draw nothing.
void FillCapture(TDIBitmap8& surface, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                 const RasterTexture& texture, std::span<std::int16_t> columns, std::span<std::int16_t> rows);

// Bresenham line from (x1, y1) (drawn) to (x2, y2) (not drawn) with inverse depth from w1 stepping by
// (w2 - w1) / max(|dx|, |dy|) per pixel, depth-tested like the fillers and writing depth.
void DepthLine(TDIBitmap8& surface, int x1, int y1, float w1, int x2, int y2, float w2, std::uint8_t colour);

} // namespace karst
