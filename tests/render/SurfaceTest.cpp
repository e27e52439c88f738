/*
 * Checks the 8-bit bitmap from its raw buffers up: header bytes, row layout, line clipping,
 * polygon filling and the lookup tables. A drawing test sizes the bitmap, clears it to 0, draws in
 * a nonzero colour and collects the pixels of that colour into a set to compare with a hand-worked
 * one. SetSize has to come first, because drawing calls on an unsized bitmap have no effect. Where
 * padding matters, the tests read the raw bytes or scan columns up to the stride instead.
 */
#include "image/DIBitmap8.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace karst;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Every pixel of the visible picture that holds `colour`.
PixelSet Drawn(const TDIBitmap8& s, std::uint8_t colour) {
    // A set ignores drawing order and repeated writes. The scan ends at the width, so padding
    // bytes do not appear in it.
    PixelSet out;
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.At(x, y) == colour) out.insert({x, y});
    return out;
}

// The background is 0, so a test must draw in another colour for Drawn to tell its pixels apart.
TDIBitmap8 Blank(int w, int h) {
    TDIBitmap8 s;
    s.SetSize(w, h);
    s.Clear(0);
    return s;
}

std::uint32_t Header32(const TDIBitmap8& s, int at) {
    // Reads little-endian, lowest byte first. The top byte is cast before the shift because a
    // value of 128 or more shifted by 24 would not fit a signed int.
    return s.header[at] | s.header[at + 1] << 8 | s.header[at + 2] << 16 |
           static_cast<std::uint32_t>(s.header[at + 3]) << 24;
}

} // namespace

TEST(SurfaceTest, ConstructionFillsTheBitmapHeader) {
    TDIBitmap8 s;
    EXPECT_FALSE(s.HasPixels());
    EXPECT_EQ(Header32(s, 0), 40u);
    EXPECT_EQ(s.header[12], 1); // planes
    EXPECT_EQ(s.header[14], 8); // bits per pixel
    EXPECT_EQ(Header32(s, 24), 72u);
    EXPECT_EQ(Header32(s, 28), 72u);
    EXPECT_EQ(Header32(s, 32), 256u);
    EXPECT_EQ(Header32(s, 36), 100u);
}

TEST(SurfaceTest, SetSizeRoundsTheStrideAndAllocatesBothBuffers) {
    TDIBitmap8 s;
    // Rows are padded to a multiple of four bytes, so 13 becomes 16 and each buffer holds 16 * 7 =
    // 112 entries.
    s.SetSize(13, 7);
    EXPECT_EQ(s.width, 13);
    EXPECT_EQ(s.height, 7);
    EXPECT_EQ(s.stride, 16);
    EXPECT_EQ(s.rows, 7);
    EXPECT_EQ(Header32(s, 4), 16u); // the header carries the stride, not the width
    EXPECT_EQ(Header32(s, 8), 7u);
    EXPECT_EQ(Header32(s, 20), 16u * 7u);
    EXPECT_EQ(s.pixels.size(), 16u * 7u);
    EXPECT_EQ(s.depthBuffer.size(), 16u * 7u);
    // 12 is already a multiple of four and must not grow.
    s.SetSize(12, 1);
    EXPECT_EQ(s.stride, 12);
}

TEST(SurfaceTest, ClearBeforeSetSizeDoesNothingAndAfterwardsFillsThePadding) {
    TDIBitmap8 s;
    s.Clear(9);
    s.PutPixel(0, 0, 9);
    s.Line(0, 0, 5, 5, 9);
    EXPECT_TRUE(s.pixels.empty());
    s.SetSize(13, 2);
    s.Clear(9);
    // Walks the raw buffer of 16 * 2 bytes, so padding columns 13 to 15 are checked as well.
    for (auto p : s.pixels)
        ASSERT_EQ(p, 9);
}

TEST(SurfaceTest, PixelsAreStoredBottomUp) {
    TDIBitmap8 s = Blank(5, 3);
    s.PutPixel(1, 0, 7);
    // Width 5 gives a stride of 8, and picture row 0 of 3 is memory row 2, so the byte is at 2 * 8
    // + 1 = 17.
    EXPECT_EQ(s.pixels[2 * s.stride + 1], 7); // top row is the last memory row
    s.PutPixel(5, 0, 7);
    s.PutPixel(-1, 0, 7);
    s.PutPixel(0, 3, 7);
    EXPECT_EQ(Drawn(s, 7).size(), 1u);
}

TEST(SurfaceTest, LinesClipAndOmitTheirLastPoint) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        PixelSet expected;
    };
    // In the sloped cases the clipped line keeps the path of the full one. From (-4, 0) to (6, 5)
    // it enters at x = 0 with y = 2, and halves round down: x = 1 gives 2.5, so row 2. In the
    // right-edge case the clipped end in column 9 counts as the last point and is omitted.
    const Case cases[] = {
        {"identical end points", 3, 3, 3, 3, {}},
        {"horizontal", 0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"reversed horizontal starts at the left", 4, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"vertical", 2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"shallow", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"steep", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"left of the picture", -5, -3, -1, 30, {}},
        {"below the picture", 0, 20, 9, 25, {}},
        {"clipped on the left", -2, 0, 2, 0, {{0, 0}, {1, 0}}},
        {"sloped, clipped at the left edge", -4, 0, 6, 5, {{0, 2}, {1, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 4}}},
        {"sloped, clipped at the top edge", 2, -4, 6, 4, {{4, 0}, {4, 1}, {5, 2}, {5, 3}}},
        {"sloped, clipped at the right edge", 5, 5, 15, 10, {{5, 5}, {6, 5}, {7, 6}, {8, 6}}},
    };
    for (const auto& c : cases) {
        TDIBitmap8 s = Blank(10, 10);
        s.Line(c.x1, c.y1, c.x2, c.y2, 5);
        EXPECT_EQ(Drawn(s, 5), c.expected) << c.what;
    }
}

TEST(SurfaceTest, VerticalLinePastTheBottomReachesTheLastRow) {
    TDIBitmap8 s = Blank(8, 30);
    // The end at y = 80 is far below the picture, so row 29 is not the omitted last point and must
    // be drawn.
    s.Line(3, 10, 3, s.rows + 50, 5);
    PixelSet expected;
    for (int y = 10; y < s.rows; ++y)
        expected.insert({3, y});
    EXPECT_EQ(Drawn(s, 5), expected);
}

TEST(SurfaceTest, SlopedLinesCrossingTheEdgesStayInside) {
    // Lines from far outside in every direction: only pixels inside are written, the padding never.
    TDIBitmap8 s;
    s.SetSize(37, 23);
    s.Clear(0);
    const int far = 100000;
    // The pair from 1 << 30 to -(1 << 30) has an x difference of -2147483648, the lowest 32-bit
    // value, which has no positive counterpart in that type.
    const int ends[][4] = {{-far, -far, far, far},       {-far, 11, far, 12}, {18, -far, 19, far},
                           {-50, 60, 60, -50},           {far, -3, -far, 30}, {-3, -far, 40, far},
                           {1 << 30, 0, -(1 << 30), 22}, {5, 5, 36, 22}};
    for (const auto& e : ends)
        s.Line(e[0], e[1], e[2], e[3], 5);
    for (int y = 0; y < s.rows; ++y)
        for (int x = s.width; x < s.stride; ++x)
            ASSERT_EQ(s.At(x, y), 0);
    EXPECT_FALSE(Drawn(s, 5).empty());
}

TEST(SurfaceTest, TickAtTheCornerDrawsOnlyInsidePixels) {
    TDIBitmap8 s = Blank(10, 10);
    s.Tick(0, 0, 4);
    EXPECT_EQ(Drawn(s, 4), (PixelSet{{0, 0}, {0, 1}, {1, 0}}));
    TDIBitmap8 t = Blank(10, 10);
    t.Tick(5, 5, 4);
    // The arms reach two pixels up and left but only one down and right, as lines from -2 to +2
    // without their last point do.
    EXPECT_EQ(Drawn(t, 4), (PixelSet{{5, 3}, {5, 4}, {5, 5}, {5, 6}, {3, 5}, {4, 5}, {6, 5}}));
}

TEST(SurfaceTest, RectangleAndOutlineUseLines) {
    TDIBitmap8 s = Blank(10, 10);
    s.Rectangle(1, 1, 4, 3, 6);
    // The corner (4, 3) is absent because it is the omitted end of both the bottom and the right
    // edge.
    EXPECT_EQ(Drawn(s, 6),
              (PixelSet{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {4, 1}, {4, 2}, {1, 3}, {2, 3}, {3, 3}}));
    TDIBitmap8 t = Blank(10, 10);
    const std::int32_t tri[] = {1, 1, 5, 1, 1, 5};
    t.PolygonOutline(tri, 3, 6);
    // Lines 2->1, 1->0, then 0->2.
    TDIBitmap8 u = Blank(10, 10);
    u.Line(1, 5, 5, 1, 6);
    u.Line(5, 1, 1, 1, 6);
    u.Line(1, 1, 1, 5, 6);
    EXPECT_EQ(t.pixels, u.pixels);
}

TEST(SurfaceTest, FillPolygonOfASquareLeavesTheLeftEdgeAndBottomRow) {
    TDIBitmap8 s = Blank(30, 30);
    const std::int32_t square[] = {10, 10, 20, 10, 20, 20, 10, 20};
    s.FillPolygon(square, 4, 3);
    PixelSet expected;
    // Rows include the top edge and exclude the bottom one, while columns exclude the left and
    // include the right. That gives 10 * 10 pixels, and squares sharing an edge do not overlap.
    for (int y = 10; y <= 19; ++y)
        for (int x = 11; x <= 20; ++x)
            expected.insert({x, y});
    EXPECT_EQ(Drawn(s, 3), expected);
}

TEST(SurfaceTest, FillPolygonClipsToThePicture) {
    TDIBitmap8 s;
    s.SetSize(13, 9);
    s.Clear(0);
    const std::int32_t big[] = {-100, -100, 100, -100, 100, 100, -100, 100};
    // The edge rule applies to the clipped shape too: in a 13 x 9 picture, columns 1 to 12 and
    // rows 0 to 7 are filled.
    s.FillPolygon(big, 4, 3);
    // Every visible row is filled except the last and the leftmost column; the padding is untouched.
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.stride; ++x)
            ASSERT_EQ(s.At(x, y), (y < s.rows - 1 && x >= 1 && x < s.width) ? 3 : 0) << x << "," << y;
    const std::int32_t above[] = {0, -10, 5, -10, 5, -1};
    s.Clear(0);
    s.FillPolygon(above, 3, 3);
    EXPECT_TRUE(Drawn(s, 3).empty());
}

TEST(SurfaceTest, TextureRowsAndPaletteTables) {
    TDIBitmap8 s;
    s.SetTextureRows(64, 3);
    EXPECT_EQ(s.rowTable, (std::vector<std::int32_t>{0, 64, 128}));
    std::uint8_t pal[768];
    for (int i = 0; i < 768; ++i)
        pal[i] = static_cast<std::uint8_t>(i * 7);
    s.SetPalette(pal, false);
    for (int i = 0; i < 256; ++i) {
        // The palette is stored red, green, blue and the colour table blue, green, red, zero, so
        // the outer channels swap places.
        EXPECT_EQ(s.colourTable()[4 * i + 0], pal[3 * i + 2]);
        EXPECT_EQ(s.colourTable()[4 * i + 1], pal[3 * i + 1]);
        EXPECT_EQ(s.colourTable()[4 * i + 2], pal[3 * i + 0]);
        EXPECT_EQ(s.colourTable()[4 * i + 3], 0);
    }
}
