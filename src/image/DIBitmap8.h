#pragma once
// TDIBitmap8: the one 8-bit palettised surface every picture is drawn into. Rows are stored
// bottom-up with a stride rounded up to 4 bytes; pixel (x, y), y downward from the top of the
// picture, lives at byte (rows - 1 - y) * stride + x. The depth buffer is top-down (y * stride + x).
// A surface read from an image file holds image row r at memory row r and serves as a texture.
//
// In the core the pixel memory is an owned buffer: SetSize always allocates. Windows show a surface
// as an indexed 8-bit image built from `pixels` and `colourTable()`.
#include <array>
#include <cstdint>
#include <vector>

namespace karst {

class TDIBitmap8 {
  public:
    static constexpr int kHeaderSize = 1064; // 40-byte bitmap info header + 256 * (blue, green, red, 0)

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    std::int32_t rows = 0;
    std::array<std::uint8_t, kHeaderSize> header{};
    std::array<std::uint8_t, 65536> lightTable{}; // [colour * 256 + level] -> palette index
    std::int32_t textureWidth = 0;
    std::int32_t textureHeight = 0;
    std::vector<std::int32_t> rowTable; // rowTable[t] = t * textureWidth
    std::vector<std::uint8_t> pixels;   // stride * rows bytes, bottom row first
    std::vector<float> depthBuffer;     // stride * rows inverse depths, top row first

    TDIBitmap8();

    std::uint8_t* colourTable() { return header.data() + 40; }
    const std::uint8_t* colourTable() const { return header.data() + 40; }
    bool HasPixels() const { return !pixels.empty(); }

    void SetSize(int w, int h);
    // The row pitch of a surface w pixels wide (w rounded up to a multiple of 4).
    static std::int32_t StrideFor(int w) { return w % 4 == 0 ? w : w + 4 - w % 4; }
    // Takes `picture` (StrideFor(w) x h bytes) as the surface's pixels, as SetSize would size them,
    // but without a depth buffer: a surface that holds an image read from a file, drawn from but not
    // drawn into with depth. Nothing else is allocated.
    void AdoptPixels(int w, int h, std::vector<std::uint8_t>&& picture);
    // Reverses the order of the rows in place (image order to drawing order and back).
    void FlipRows();
    void Clear(std::uint8_t colour);
    void PutPixel(int x, int y, std::uint8_t colour);
    // Clipped Bresenham line; the first end point is drawn, the second is not.
    void Line(int x1, int y1, int x2, int y2, std::uint8_t colour);
    void Rectangle(int x1, int y1, int x2, int y2, std::uint8_t colour);
    // points: count (x, y) pairs.
    void PolygonOutline(const std::int32_t* points, int count, std::uint8_t colour);
    void FillPolygon(const std::int32_t* points, int count, std::uint8_t colour);
    void Tick(int x, int y, std::uint8_t colour);
    void SetTextureRows(int textureWidth, int textureHeight);
    // Writes the colour table from a 768-byte RGB palette; builds the lighting table when asked.
    void SetPalette(const std::uint8_t* palette768, bool buildLightTable);

    // Memory-order access (no bounds check): the byte of picture pixel (x, y).
    std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(rows - 1 - y) * stride + x]; }
    std::uint8_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(rows - 1 - y) * stride + x];
    }
};

} // namespace karst
