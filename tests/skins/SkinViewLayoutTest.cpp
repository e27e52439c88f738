// The skin view's scroll bars, point conversion and visible part.
#include "skins/SkinViewLayout.h"

#include <gtest/gtest.h>

namespace karst {
namespace {

// Checks the arithmetic that places the skin in its view, using window sizes made up here instead
// of a real window. UpdateSkinScrollBars fills the bars from the window, the skin size and the
// zoom; ComputeSkinBlit and SkinPointAt then read the positions in them, so the bars must be
// updated or set by hand first. The same bars object is passed to successive updates, because a
// new position is worked out from the old one and its range.
SkinViewMetrics Window(int width, int height) {
    SkinViewMetrics v;
    v.ClientWidth = width;
    v.ClientHeight = height;
    return v;
}

TEST(SkinViewLayoutTest, ALargeWindowShowsAllButTheLastColumnAndRow) {
    SkinScrollBars bars;
    const SkinViewMetrics v = Window(1000, 800);
    UpdateSkinScrollBars(bars, v, 256, 256, 1.0f);
    EXPECT_FALSE(bars.Horiz.Visible);
    EXPECT_FALSE(bars.Vert.Visible);
    EXPECT_FALSE(bars.CornerVisible);
    const SkinBlit b = ComputeSkinBlit(v, bars, 256, 256, 1.0f);
    ASSERT_TRUE(b.Valid);
    EXPECT_EQ(b.SourceX, 0);
    EXPECT_EQ(b.SourceY, 0);
    EXPECT_EQ(b.SourceWidth, 255);
    EXPECT_EQ(b.SourceHeight, 255);
    // The same row counted from the bottom: 256 - 255 - 0 = 1, as the last row is left out.
    EXPECT_EQ(b.SourceYBottomUp, 1);
    EXPECT_EQ(b.DestX, 100);
    EXPECT_EQ(b.DestWidth, 255);
    EXPECT_EQ(b.DestHeight, 255);
    EXPECT_EQ(b.Label2, "0  1");
}

TEST(SkinViewLayoutTest, BarsAppearWhenTheZoomedSkinDoesNotFitAndKeepTheirShare) {
    SkinScrollBars bars;
    const SkinViewMetrics v = Window(400, 300); // room 300 x 269
    UpdateSkinScrollBars(bars, v, 256, 256, 2.0f);
    ASSERT_TRUE(bars.Horiz.Visible);
    ASSERT_TRUE(bars.Vert.Visible);
    EXPECT_TRUE(bars.CornerVisible);
    // At zoom 2 the skin is 512 pixels each way; the ranges add 20 across and 31 down.
    EXPECT_EQ(bars.Horiz.Max, 532);
    EXPECT_EQ(bars.Vert.Max, 543);
    EXPECT_EQ(bars.Horiz.PageSize, 400 - 100 - 16);
    EXPECT_EQ(bars.Vert.PageSize, 300 - 31 - 16);
    EXPECT_EQ(bars.Horiz.LargeChange, 50);

    bars.Horiz.Position = 266; // half way
    UpdateSkinScrollBars(bars, v, 256, 256, 4.0f);
    EXPECT_EQ(bars.Horiz.Max, 1044);
    // The range is now 4 x 256 + 20 = 1044, and the position keeps its half: 522.
    EXPECT_EQ(bars.Horiz.Position, 522);

    // Only a bar whose side does not fit is shown; a hidden bar is back at 0.
    UpdateSkinScrollBars(bars, v, 64, 512, 1.0f);
    EXPECT_FALSE(bars.Horiz.Visible);
    EXPECT_EQ(bars.Horiz.Position, 0);
    EXPECT_TRUE(bars.Vert.Visible);
}

TEST(SkinViewLayoutTest, ScrollPositionsAreLimitedToTheSkin) {
    const SkinViewMetrics v = Window(400, 300);
    // The limit here is 232, so 1000 is cut down to it while 100 passes unchanged.
    EXPECT_EQ(LimitHorizPosition(1000, v, 256, 2.0f), 512 - 400 + 100 + 20);
    EXPECT_EQ(LimitHorizPosition(100, v, 256, 2.0f), 100);
    EXPECT_EQ(LimitHorizPosition(50, v, 64, 1.0f), 0); // the skin fits: never negative
    EXPECT_EQ(LimitVertPosition(1000, 256, 2.0f), 532);
    EXPECT_EQ(LimitVertPosition(-5, 256, 2.0f), 0);
}

TEST(SkinViewLayoutTest, ClientPointsBecomeSkinCoordinatesWithoutRounding) {
    SkinScrollBars bars;
    bars.Horiz.Position = 30;
    bars.Vert.Position = 7;
    const SkinPoint p = SkinPointAt(171, 50, Window(400, 300), bars, 4.0f);
    EXPECT_FLOAT_EQ(p.S, (171 + 30 - 100) / 4.0f);
    EXPECT_FLOAT_EQ(p.T, (50 + 7) / 4.0f);
}

TEST(SkinViewLayoutTest, TheSourceFollowsTheScrollPositionsAndStaysInsideTheSkin) {
    SkinScrollBars bars;
    const SkinViewMetrics v = Window(400, 300);
    UpdateSkinScrollBars(bars, v, 256, 256, 2.0f);
    bars.Horiz.Position = 400;
    bars.Vert.Position = 100;
    const SkinBlit b = ComputeSkinBlit(v, bars, 256, 256, 2.0f);
    EXPECT_EQ(b.SourceX, 200);
    EXPECT_EQ(b.SourceY, 50);
    EXPECT_EQ(b.SourceWidth, 55);   // 256 - 200 - 1
    EXPECT_EQ(b.SourceHeight, 135); // trunc((253 + 16) / 2 + 1)
    // 55 skin pixels at zoom 2; the height is instead the whole room, 300 - 31 = 269, not 2 x 135.
    EXPECT_EQ(b.DestWidth, 110);
    EXPECT_EQ(b.DestHeight, 269);
    EXPECT_EQ(b.SourceYBottomUp, 256 - 135 - 50);
    EXPECT_FALSE(ComputeSkinBlit(v, bars, 0, 256, 2.0f).Valid);
}

} // namespace
} // namespace karst
