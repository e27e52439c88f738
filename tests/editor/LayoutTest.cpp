/*
 * Checks how the editor's client area is divided into a side panel, a bottom strip and four panes,
 * and how the mouse acts on that division. StandardLayout runs Relayout on one fixed client area,
 * and tests built on it compare rectangles, hit tests and pointer conversions with pixels worked
 * out by hand. Others feed in ratios and sizes at or beyond the usable limits. Pane widths and
 * heights are read only after Relayout or SplitDragTo has run.
 */
#include "editor/Layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace karst;

namespace {

// A 657 x 608 window: client area 649 x 559, 100-pixel side panel, 42-pixel bottom strip.
constexpr ClientArea kClient{649, 559, 42};

PaneLayout StandardLayout() {
    PaneLayout l;
    Relayout(l, kClient);
    return l;
}

} // namespace

// The panes share 649 - 100 = 549 by 559 - 42 = 517 pixels. Half of each is 274.5 and 258.5; the
// odd pixel goes right and down, so the parts still add up to 549 and 517.
TEST(LayoutTest, StandardWindowGivesDocumentedPaneSizes) {
    const PaneLayout l = StandardLayout();
    EXPECT_EQ(l.LeftWidth, 274);
    EXPECT_EQ(l.RightWidth, 275);
    EXPECT_EQ(l.TopHeight, 258);
    EXPECT_EQ(l.BottomHeight, 259);

    struct Case {
        int pane;
        PaneRect rect;
        PaneCentre centre;
    };
    // Rectangles are left, top, width, height. The right column starts at 100 + 274 = 374. Centres
    // are half sizes inside the pane with the fraction dropped, so 274 and 275 both give 137.
    const Case cases[] = {
        {kPaneXY, {100, 0, 274, 258}, {137, 129}},
        {kPaneXZ, {374, 258, 275, 259}, {137, 129}},
        {kPaneZY, {100, 258, 274, 259}, {137, 129}},
        {kPaneCamera, {374, 0, 275, 258}, {137, 129}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        const PaneRect r = PaneRectOf(l, c.pane);
        EXPECT_EQ(r.Left, c.rect.Left);
        EXPECT_EQ(r.Top, c.rect.Top);
        EXPECT_EQ(r.Width, c.rect.Width);
        EXPECT_EQ(r.Height, c.rect.Height);
        const PaneCentre pc = PaneCentreOf(l, c.pane);
        EXPECT_EQ(pc.hw, c.centre.hw);
        EXPECT_EQ(pc.hh, c.centre.hh);
    }
}

// A ratio beyond 0 to 1 acts like the nearer end, and the pane that would vanish keeps one pixel
// taken from its neighbour: 549 splits into 1 + 548.
TEST(LayoutTest, EveryPaneKeepsAtLeastOnePixel) {
    struct Case {
        const char* what;
        ClientArea client;
        int panelWidth;
        float splitX, splitY;
        int left, right, top, bottom;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN acts like ratio 0, positive infinity like 1. A client 40 high with a 42-pixel strip
    // leaves -2 pixels, yet both rows must come out as 1.
    const Case cases[] = {
        {"ratios at 0", kClient, 100, 0.0f, 0.0f, 1, 548, 1, 516},
        {"ratios at 1", kClient, 100, 1.0f, 1.0f, 548, 1, 516, 1},
        {"ratios below 0", kClient, 100, -0.5f, -3.0f, 1, 548, 1, 516},
        {"ratios above 1", kClient, 100, 2.0f, 7.0f, 548, 1, 516, 1},
        {"ratios not numbers", kClient, 100, nan, inf, 1, 548, 516, 1},
        {"side panel wider than the client", kClient, 900, 0.5f, 0.5f, 1, 1, 258, 259},
        {"no height above the strip", {649, 40, 42}, 100, 0.5f, 0.5f, 274, 275, 1, 1},
        {"two pixels each way", {102, 44, 42}, 100, 0.5f, 0.5f, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaneLayout l;
        l.PanelWidth = c.panelWidth;
        l.SplitX = c.splitX;
        l.SplitY = c.splitY;
        Relayout(l, c.client);
        EXPECT_EQ(l.LeftWidth, c.left);
        EXPECT_EQ(l.RightWidth, c.right);
        EXPECT_EQ(l.TopHeight, c.top);
        EXPECT_EQ(l.BottomHeight, c.bottom);
    }
}

// A pane owns only points strictly inside its rectangle: the XY view takes x from 101 to 373 and y
// from 1 to 257. Dividing lines, side panel and strip all fall through to the camera.
TEST(LayoutTest, PaneAtIsExclusiveOnEveryBoundary) {
    const PaneLayout l = StandardLayout(); // columns 100 | 374 | 649, rows 0 | 258 | 517
    struct Case {
        int x, y, pane;
    };
    const Case cases[] = {
        {100, 10, kPaneCamera}, // first column of the XY view
        {101, 10, kPaneXY},      {101, 0, kPaneCamera},   {101, 1, kPaneXY},
        {373, 257, kPaneXY},     {374, 100, kPaneCamera}, // column between XY and camera
        {200, 258, kPaneCamera},                          // row between XY and ZY
        {101, 259, kPaneZY},     {373, 516, kPaneZY},     {200, 517, kPaneCamera},
        {374, 300, kPaneCamera}, // column between ZY and XZ
        {375, 259, kPaneXZ},     {648, 516, kPaneXZ},     {649, 300, kPaneCamera},
        {500, 258, kPaneCamera},                         // row between camera and XZ
        {500, 100, kPaneCamera}, {50, 100, kPaneCamera}, // side panel
        {300, 540, kPaneCamera},                         // bottom strip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(PaneAt(l, c.x, c.y), c.pane);
    }
}

// At zoom 2, two pixels are one model unit, counted from a default pan of 128. In the XY case, 20
// pixels up gives X = 128 - 10 = 118 and 10 pixels right gives Y = 128 + 5 = 133.
TEST(LayoutTest, PointerToModelInvertsEachPane) {
    const PaneLayout l = StandardLayout();
    ViewParams v;
    v.Zoom = 2.0f;
    // The axis a pane does not show is taken from here; three different values reveal which one
    // was kept.
    const Vec3 keep{-1.0f, -2.0f, -3.0f};
    struct Case {
        int pane, x, y;
        Vec3 expected;
    };
    const Case cases[] = {
        // XY: screen down is +X, right is +Y.
        {kPaneXY, 100 + 137 + 10, 129 - 20, {118.0f, 133.0f, -3.0f}},
        // XZ: screen right is -X, up is +Z; Z at the centre is -PanZ.
        {kPaneXZ, 374 + 137 + 4, 258 + 129 + 6, {126.0f, -2.0f, -131.0f}},
        // ZY: screen right is +Y, up is +Z.
        {kPaneZY, 100 + 137 - 8, 258 + 129 - 2, {-1.0f, 124.0f, -127.0f}},
        // Camera: pixel offsets from the pane centre.
        {kPaneCamera, 374 + 137 + 5, 129 - 3, {5.0f, -3.0f, -3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        const Vec3 p = PointerToModel(l, v, c.pane, c.x, c.y, keep);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_FLOAT_EQ(p.z, c.expected.z);
    }
}

// At the centre the pixel offset is zero, so the zoom must not matter. The last argument already
// holds the expected values, so the axis a pane leaves alone passes the same checks.
TEST(LayoutTest, PaneCentreShowsThePanPoint) {
    const PaneLayout l = StandardLayout();
    ViewParams v;
    v.Zoom = 3.5f;
    v.PanX = 10.0f;
    v.PanY = -20.0f;
    v.PanZ = 30.0f;
    for (int pane : {kPaneXY, kPaneXZ, kPaneZY}) {
        SCOPED_TRACE(pane);
        const PaneRect r = PaneRectOf(l, pane);
        const PaneCentre c = PaneCentreOf(l, pane);
        const Vec3 p = PointerToModel(l, v, pane, r.Left + c.hw, r.Top + c.hh, {10.0f, -20.0f, -30.0f});
        EXPECT_FLOAT_EQ(p.x, 10.0f);
        EXPECT_FLOAT_EQ(p.y, -20.0f);
        EXPECT_FLOAT_EQ(p.z, -30.0f);
    }
    const PaneAxes zy = PaneAxesOf(kPaneZY);
    EXPECT_EQ(zy.first, 1);
    EXPECT_EQ(zy.second, 2);
    EXPECT_EQ(PaneAxesOf(kPaneXZ).second, 2);
}

// A plain left press may miss the split point by one pixel on each axis, not by two. Ctrl and the
// right button only work together.
TEST(LayoutTest, SplitDragStartsAtTheSplitPointOrWithCtrlRight) {
    const PaneLayout l = StandardLayout(); // split point at (374, 258)
    struct Case {
        const char* what;
        MouseInput press;
        bool starts;
    };
    auto at = [](int x, int y) {
        MouseInput m;
        m.Button = MouseButton::Left;
        m.Left = true;
        m.X = x;
        m.Y = y;
        return m;
    };
    MouseInput ctrlRight = at(150, 50);
    ctrlRight.Button = MouseButton::Right;
    ctrlRight.Left = false;
    ctrlRight.Right = true;
    ctrlRight.Ctrl = true;
    MouseInput plainRight = ctrlRight;
    plainRight.Ctrl = false;
    MouseInput ctrlLeft = at(150, 50);
    ctrlLeft.Ctrl = true;
    const Case cases[] = {
        {"on the point", at(374, 258), true},         {"one pixel off on both axes", at(373, 259), true},
        {"two pixels off in x", at(376, 258), false}, {"two pixels off in y", at(374, 256), false},
        {"Ctrl and right anywhere", ctrlRight, true}, {"right without Ctrl", plainRight, false},
        {"left with Ctrl", ctrlLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartsSplitDrag(l, c.press), c.starts);
    }
}

// The pointer becomes a ratio of the pane area, held within 0 to 1: x = 20 is 80 pixels left of
// the area and gives 0. The way back must not lose a pixel, so 183 / 549 returns 183.
TEST(LayoutTest, SplitDragFollowsThePointerWithinLimits) {
    struct Case {
        const char* what;
        int x, y;
        float splitX, splitY;
        int left, top;
    };
    const Case cases[] = {
        {"inside", 100 + 183, 47, 183.0f / 549.0f, 47.0f / 517.0f, 183, 47},
        {"left of the pane area", 20, 200, 0.0f, 200.0f / 517.0f, 1, 200},
        {"right of the window", 2000, 200, 1.0f, 200.0f / 517.0f, 548, 200},
        {"above the window", 300, -40, 200.0f / 549.0f, 0.0f, 200, 1},
        {"below the strip", 300, 900, 200.0f / 549.0f, 1.0f, 200, 516},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaneLayout l = StandardLayout();
        SplitDragTo(l, kClient, c.x, c.y);
        EXPECT_FLOAT_EQ(l.SplitX, c.splitX);
        EXPECT_FLOAT_EQ(l.SplitY, c.splitY);
        EXPECT_EQ(l.LeftWidth, c.left);
        EXPECT_EQ(l.RightWidth, 549 - c.left);
        EXPECT_EQ(l.TopHeight, c.top);
        EXPECT_EQ(l.BottomHeight, 517 - c.top);
    }
}

// The pane area is 0 by 0 here, so a new ratio would need a division by zero; the default 0.5 has
// to stay.
TEST(LayoutTest, SplitDragWithoutPaneAreaKeepsTheRatios) {
    PaneLayout l;
    l.PanelWidth = 649;
    SplitDragTo(l, {649, 42, 42}, 10, 10);
    EXPECT_FLOAT_EQ(l.SplitX, 0.5f);
    EXPECT_FLOAT_EQ(l.SplitY, 0.5f);
    EXPECT_TRUE(std::isfinite(l.SplitX));
    EXPECT_GE(l.LeftWidth, 1);
    EXPECT_GE(l.TopHeight, 1);
}

// The first argument decides visibility, 624 included. The scroll maximum is 3 - 1 = 2, and a
// count of 0 gives 0 rather than -1.
TEST(LayoutTest, BottomStripShowsGridSizeFrom624Pixels) {
    EXPECT_TRUE(LayoutBottomStrip(624, 600, 3).GridSizeVisible);
    EXPECT_FALSE(LayoutBottomStrip(623, 600, 3).GridSizeVisible);
    const StripLayout s = LayoutBottomStrip(657, 649, 3);
    EXPECT_EQ(s.TimeScrollWidth, 646);
    EXPECT_EQ(s.TimeScrollMax, 2);
    EXPECT_EQ(LayoutBottomStrip(657, 649, 0).TimeScrollMax, 0);
}
