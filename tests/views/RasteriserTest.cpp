/*
 * Draws small triangles and lines into 8-bit surfaces and compares pixels, row spans, stored
 * depths and captured texels with values worked out by hand. A test sizes its surface first, and
 * for textured fills also sets the texture row table, because a fill whose table does not match
 * its texture draws nothing. Fills and lines share the surface's depth buffer, which holds inverse
 * depth: a larger value is nearer and an equal one is refused. Tests that draw twice on one
 * surface therefore depend on the order and depth of their calls.
 */
#include "render/Rasteriser.h"
#include "ViewTestModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace karst {
namespace {

// With the same default w at all corners, light and texture coordinates run linearly across the
// picture, so expected pixels follow from simple division. A fill meant to cover an earlier one
// must pass a larger w.
RasterVertex V(float x, float y, float w = 0.5f, std::int32_t light = 0, float s = 0, float t = 0) {
    RasterVertex v;
    v.x = x;
    v.y = y;
    v.invDepth = w;
    v.light = light;
    v.s = s;
    v.t = t;
    return v;
}

// The pixels of each row that hold `colour`, as [first, last] (-1, -1 when none).
std::vector<std::pair<int, int>> RowRanges(const TDIBitmap8& s, std::uint8_t colour) {
    std::vector<std::pair<int, int>> r(static_cast<std::size_t>(s.rows), {-1, -1});
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.At(x, y) == colour) {
                // Columns are scanned left to right, so the first hit stays in `first` while
                // `second` moves on to the last one. A gap inside the row does not show in the
                // pair.
                if (r[y].first < 0) r[y].first = x;
                r[y].second = x;
            }
    return r;
}

TEST(TriangleWalker, CoversRowsFromTheTopAndLeavesOutTheBottomRow) {
    TDIBitmap8 s;
    s.SetSize(16, 16);
    // The slanted edge lies at x = 4 - y and its pixel is included, so row 1 holds columns 0..3.
    FillFlat(s, V(0, 0), V(4, 0), V(0, 4), 7);
    const auto r = RowRanges(s, 7);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(r[y], std::make_pair(0, 4 - y)) << "row " << y;
    EXPECT_EQ(r[4], std::make_pair(-1, -1));
    EXPECT_EQ(viewtest::CountColour(s, 7), 5 + 4 + 3 + 2);
}

// The bottom row is left out, so a triangle whose corners all lie from y = 3 to below y = 4 has no
// row left to draw.
TEST(TriangleWalker, DegenerateAndThinTrianglesDrawNothing) {
    struct Case {
        const char* name;
        RasterVertex a, b, c;
    } cases[] = {
        {"one row", V(0, 3), V(10, 3), V(5, 3)},
        {"less than a row high", V(0, 3), V(10, 3.5f), V(5, 3.9f)},
        {"all above the picture", V(0, -10), V(10, -10), V(5, -2)},
    };
    for (const auto& c : cases) {
        TDIBitmap8 s;
        s.SetSize(16, 16);
        FillFlat(s, c.a, c.b, c.c, 7);
        EXPECT_EQ(viewtest::CountColour(s, 7), 0) << c.name;
    }
}

TEST(TriangleWalker, CornerOrderDoesNotChangeCoverage) {
    // Three different heights give one long edge and a bend at y = 5. The six orders cover both
    // windings, so a filler that relied on sorted corners or on one winding would differ from the
    // reference.
    const RasterVertex p[3] = {V(2, 1), V(12, 5), V(5, 13)};
    const int orders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    TDIBitmap8 ref;
    ref.SetSize(16, 16);
    FillFlat(ref, p[0], p[1], p[2], 7);
    for (const auto& o : orders) {
        TDIBitmap8 s;
        s.SetSize(16, 16);
        FillFlat(s, p[o[0]], p[o[1]], p[o[2]], 7);
        EXPECT_EQ(s.pixels, ref.pixels) << o[0] << o[1] << o[2];
    }
}

TEST(SpanClipping, NothingIsWrittenOutsideThePicture) {
    TDIBitmap8 s;
    s.SetSize(13, 9); // stride 16: columns 13..15 are never drawn
    // In row 5 the left edge is at about x = -12.6 and the right edge at about 36.4, so the span
    // is cut on both sides to columns 0..12.
    FillFlat(s, V(-20, -5), V(40, 2), V(6, 30), 7);
    for (int y = 0; y < s.rows; ++y)
        for (int x = s.width; x < s.stride; ++x)
            EXPECT_EQ(s.At(x, y), 0) << x << "," << y;
    // Every row the triangle spans inside the picture is filled across the whole width.
    const auto r = RowRanges(s, 7);
    EXPECT_EQ(r[5], std::make_pair(0, 12));
}

TEST(SpanClipping, LeftClipAdvancesLightToColumnZero) {
    // Row 0 runs from x = -10 (light 0) to x = 10 (light 80 << 23): 4 << 23 per pixel.
    TDIBitmap8 s;
    viewtest::LevelSurface(s, 16, 4);
    // Ten pixels are cut off on the left, so column 0 must start at 10 * 4 = 40. A clip that moved
    // only the start column would show 0 there.
    FillGouraud(s, V(-10, 0, 0.5f, 0), V(10, 0, 0.5f, 80 << 23), V(-10, 2, 0.5f, 0), 3);
    EXPECT_EQ(s.At(0, 0), 40);
    EXPECT_EQ(s.At(1, 0), 44);
    EXPECT_EQ(s.At(9, 0), 76);

    TDIBitmap8 t;
    viewtest::LevelSurface(t, 16, 4);
    std::vector<std::uint8_t> texels(16 * 16, 0);
    t.SetTextureRows(16, 16);
    // The textured filler keeps one more bit of light, so level 40 from above reads as 80 and each
    // pixel adds 8. The texels are all 0 and do not matter, since the light table ignores the
    // colour.
    FillTexturedGouraud(t, V(-10, 0, 0.5f, 0), V(10, 0, 0.5f, 80 << 23), V(-10, 2, 0.5f, 0),
                        {texels.data(), 16, 16});
    EXPECT_EQ(t.At(0, 0), 80); // light >> 22
    EXPECT_EQ(t.At(1, 0), 88);
}

TEST(SpanClipping, LeftClipAdvancesTextureCoordinates) {
    TDIBitmap8 s;
    s.SetSize(16, 4);
    // Each texel holds its own column number, so a drawn pixel tells which texture column was
    // read.
    std::vector<std::uint8_t> texels(32 * 4);
    for (int t = 0; t < 4; ++t)
        for (int c = 0; c < 32; ++c)
            texels[static_cast<std::size_t>(t * 32 + c)] = static_cast<std::uint8_t>(c);
    s.SetTextureRows(32, 4);
    // s runs 0..20 over x = -10..10: one texel per pixel, texel 10 at column 0.
    FillTextured(s, V(-10, 0, 0.5f, 0, 0, 0), V(10, 0, 0.5f, 0, 20, 0), V(-10, 2, 0.5f, 0, 0, 0),
                 {texels.data(), 32, 4});
    for (int x = 0; x <= 10; ++x)
        EXPECT_EQ(s.At(x, 0), 10 + x) << x;
}

TEST(Lighting, FullLightIsClampedBelowLevel128) {
    TDIBitmap8 s;
    viewtest::LevelSurface(s, 16, 16);
    // Pixel (2, 2) lies well inside the triangle and all corners have the same light, so it shows
    // the clamp itself and no interpolation. The plain filler tops out at 127, the textured one at
    // 255.
    FillGouraud(s, V(0, 0, 0.5f, kFullLight), V(10, 0, 0.5f, kFullLight), V(0, 10, 0.5f, kFullLight), 5);
    EXPECT_EQ(s.At(2, 2), 127);
    TDIBitmap8 t;
    viewtest::LevelSurface(t, 16, 16);
    std::vector<std::uint8_t> texels(4, 9);
    t.SetTextureRows(2, 2);
    FillTexturedGouraud(t, V(0, 0, 0.5f, kFullLight), V(10, 0, 0.5f, kFullLight), V(0, 10, 0.5f, kFullLight),
                        {texels.data(), 2, 2});
    EXPECT_EQ(t.At(2, 2), 255);
}

TEST(DepthTest, EqualDepthKeepsTheFirstFaceOnTheSharedEdge) {
    const RasterVertex a = V(0, 0), b = V(8, 0), c = V(0, 8), d = V(8, 8);
    TDIBitmap8 s;
    s.SetSize(16, 16);
    // The shared edge is x = 8 - y. Both faces cover that pixel at inverse depth 0.5, so the
    // second one fails the strict depth test there.
    FillFlat(s, a, b, c, 1);
    FillFlat(s, b, d, c, 2);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(s.At(8 - y, y), 1) << "shared pixel of row " << y;
        // In row 0 the shared pixel is (8, 0) itself, which belongs to the first face.
        if (y > 0) {
            EXPECT_EQ(s.At(8, y), 2) << y;
        }
    }
    // The reversed order shows that drawing order decides the shared pixels, not the side of the
    // edge a face lies on.
    TDIBitmap8 r;
    r.SetSize(16, 16);
    FillFlat(r, b, d, c, 2);
    FillFlat(r, a, b, c, 1);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(r.At(8 - y, y), 2) << y;
}

TEST(DepthTest, NearerFaceWinsWhicheverIsDrawnFirst) {
    for (int order = 0; order < 2; ++order) {
        TDIBitmap8 s;
        s.SetSize(16, 16);
        auto near = [&] { FillFlat(s, V(0, 0, 0.5f), V(12, 0, 0.5f), V(0, 12, 0.5f), 1); };
        auto far = [&] { FillFlat(s, V(0, 0, 0.25f), V(12, 0, 0.25f), V(0, 12, 0.25f), 2); };
        if (order == 0) {
            near();
            far();
        } else {
            far();
            near();
        }
        EXPECT_EQ(s.At(3, 3), 1);
        // The buffer is indexed by stride, not width, and must keep the larger inverse depth in
        // both orders.
        EXPECT_FLOAT_EQ(s.depthBuffer[3 * s.stride + 3], 0.5f);
    }
}

TEST(Texture, ReadsAtTheFarEdgeAreClampedToTheEdgeTexel) {
    TDIBitmap8 s;
    s.SetSize(16, 16);
    // A 4 x 4 texture whose last column is 9 and last row 8; coordinates run one texel past both.
    std::vector<std::uint8_t> texels(16, 1);
    for (int t = 0; t < 4; ++t)
        texels[static_cast<std::size_t>(t * 4 + 3)] = 9;
    // This runs after the column loop, so the corner texel (3, 3) ends up as 8, not 9.
    for (int c = 0; c < 4; ++c)
        texels[static_cast<std::size_t>(12 + c)] = 8;
    s.SetTextureRows(4, 4);
    const RasterTexture tex{texels.data(), 4, 4};
    FillTextured(s, V(0, 0, 0.5f, 0, 0, 0), V(10, 0, 0.5f, 0, 5, 0), V(0, 10, 0.5f, 0, 0, 5), tex);
    EXPECT_EQ(s.At(9, 0), 9); // s = 4.5: one past the last column
    EXPECT_EQ(s.At(0, 9), 8); // t = 4.5
    // Inverse depth rises from 0.5 to 0.9 and then 0.95, so each fill passes the depth test over
    // the one before. Here s grows by 0.8 per pixel and reaches 7.2 at x = 9, well past the last
    // column, 3.
    FillSelectedTexture(s, V(0, 0, 0.9f, 0, 0, 0), V(10, 0, 0.9f, 0, 8, 0), V(0, 10, 0.9f, 0, 0, 8), tex, 16);
    std::vector<std::int16_t> cols(static_cast<std::size_t>(s.stride * s.rows)), rows(cols.size());
    FillCapture(s, V(0, 0, 0.95f, 0, 0, 0), V(10, 0, 0.95f, 0, 8, 0), V(0, 10, 0.95f, 0, 0, 8), tex, cols,
                rows);
    EXPECT_EQ(s.At(9, 0), 9);
    EXPECT_EQ(cols[9], 3);
    EXPECT_EQ(rows[static_cast<std::size_t>(9 * s.stride)], 3);
}

TEST(Texture, FillsNeedARowTableDescribingTheTexture) {
    TDIBitmap8 s;
    s.SetSize(16, 16);
    std::vector<std::uint8_t> texels(16, 5);
    s.SetTextureRows(8, 8); // not the 4 x 4 texture given
    FillTextured(s, V(0, 0), V(10, 0), V(0, 10), {texels.data(), 4, 4});
    EXPECT_EQ(viewtest::CountColour(s, 5), 0);
}

TEST(SelectedTexture, ColourIsBasePlusTexelBrightnessAndTheEndPixelIsLeftOut) {
    TDIBitmap8 s;
    s.SetSize(16, 8);
    std::uint8_t* ct = s.colourTable();
    ct[3 * 4 + 0] = 200; // blue
    ct[3 * 4 + 1] = 100; // green
    ct[3 * 4 + 2] = 50;  // red
    std::vector<std::uint8_t> texels(4, 3);
    s.SetTextureRows(2, 2);
    FillSelectedTexture(s, V(0, 0), V(8, 0), V(0, 4), {texels.data(), 2, 2}, 100);
    // Texel 3 has the mean brightness 350 / 3 = 116, and 116 / 16 = 7 is added to the base 100.
    const std::uint8_t expected = 100 + (350 / 3) / 16; // 107
    EXPECT_EQ(s.At(0, 0), expected);
    EXPECT_EQ(s.At(7, 0), expected);
    EXPECT_EQ(s.At(8, 0), 0); // unlike the other fillers, the right end is not drawn
    // The right edge moves in two pixels per row: at row 1 it is at x = 6, so 5 is the last pixel
    // drawn.
    EXPECT_EQ(s.At(5, 1), expected);
    EXPECT_EQ(s.At(6, 1), 0);
}

TEST(Capture, StoresTheTexelOfEveryPixelWritten) {
    TDIBitmap8 s;
    s.SetSize(16, 8);
    std::vector<std::uint8_t> texels(32 * 4, 6);
    s.SetTextureRows(32, 4);
    // The -1 filling marks entries that the capture never wrote; no texel coordinate can equal it.
    std::vector<std::int16_t> cols(static_cast<std::size_t>(s.stride * s.rows), -1), rows(cols.size(), -1);
    FillCapture(s, V(0, 0, 0.5f, 0, 0, 1), V(10, 0, 0.5f, 0, 20, 1), V(0, 4, 0.5f, 0, 0, 3),
                {texels.data(), 32, 4}, cols, rows);
    EXPECT_EQ(s.At(5, 0), 6);
    // s grows by 20 / 10 = 2 per pixel, giving column 10 at x = 5. Down the left edge t grows by
    // (3 - 1) / 4 = 0.5 per row, giving 2 at row 2.
    EXPECT_EQ(cols[5], 10);
    EXPECT_EQ(rows[5], 1);
    EXPECT_EQ(rows[static_cast<std::size_t>(2 * s.stride)], 2);
    EXPECT_EQ(cols[static_cast<std::size_t>(7 * s.stride)], -1); // not reached
    // The capture needs stride * rows = 128 entries. With only 4 it must draw nothing at all,
    // rather than fill the pixels without storing their texels.
    std::vector<std::int16_t> shortArray(4);
    TDIBitmap8 t;
    t.SetSize(16, 8);
    t.SetTextureRows(32, 4);
    FillCapture(t, V(0, 0), V(10, 0), V(0, 4), {texels.data(), 32, 4}, shortArray, shortArray);
    EXPECT_EQ(viewtest::CountColour(t, 6), 0);
}

TEST(DepthLineTest, StepsInverseDepthAndLeavesOutTheLastPixel) {
    TDIBitmap8 s;
    s.SetSize(20, 4);
    DepthLine(s, 2, 1, 0.01f, 12, 1, 0.02f, 9);
    for (int x = 2; x < 12; ++x)
        EXPECT_EQ(s.At(x, 1), 9) << x;
    EXPECT_EQ(s.At(12, 1), 0);
    // Ten steps from 0.01 to 0.02 add 0.001 each, so the last drawn pixel, x = 11, holds 0.019.
    EXPECT_NEAR(s.depthBuffer[1 * s.stride + 11], 0.02f - 0.001f, 1e-6f);
    EXPECT_FLOAT_EQ(s.depthBuffer[1 * s.stride + 2], 0.01f);
    // Only strictly nearer pixels are written.
    DepthLine(s, 2, 1, 0.01f, 12, 1, 0.02f, 4);
    EXPECT_EQ(s.At(5, 1), 9);
    // Right to left: not sorted, so the first end (12) is drawn and 2 is not.
    TDIBitmap8 r;
    r.SetSize(20, 4);
    DepthLine(r, 12, 2, 0.5f, 2, 2, 0.5f, 9);
    EXPECT_EQ(r.At(12, 2), 9);
    EXPECT_EQ(r.At(2, 2), 0);
    DepthLine(r, 5, 5, 0.5f, 5, 5, 0.5f, 9);
    // All of this line lies left of column 0, although its rows 0..3 are inside the picture.
    DepthLine(r, -5, 0, 0.5f, -1, 3, 0.5f, 3);
    EXPECT_EQ(viewtest::CountColour(r, 3), 0);
}

} // namespace
} // namespace karst

namespace karst {
namespace {

TEST(TriangleWalker, FacesReachingFarBeyondThePictureStillDrawTheirVisiblePart) {
    // A sliver from far above-left to the picture: rows and pixels far outside are jumped over.
    TDIBitmap8 s;
    s.SetSize(32, 32);
    std::vector<std::uint8_t> texels(4, 3);
    s.SetTextureRows(2, 2);
    const RasterVertex a = V(-3e8f, -2e8f), b = V(30, 10), c = V(10, 30);
    FillFlat(s, a, b, c, 7);
    // (20, 20) is the middle of the edge from b to c, where x + y = 40; (31, 31) lies beyond that
    // edge.
    EXPECT_EQ(s.At(20, 20), 7);
    EXPECT_EQ(s.At(31, 31), 0);
    // The larger inverse depth lets this face cover the flat one. The palette was not set, so
    // texel 3 adds no brightness and the pixel is the base 50.
    FillSelectedTexture(s, V(-3e8f, 2, 0.9f), V(30, 2, 0.9f), V(-3e8f, 20, 0.9f), {texels.data(), 2, 2}, 50);
    EXPECT_EQ(s.At(5, 2), 50 + (0 / 3) / 16);
    DepthLine(s, -200000000, 5, 0.95f, 40, 5, 0.95f, 9);
    EXPECT_EQ(s.At(10, 5), 9);
}

} // namespace
} // namespace karst
