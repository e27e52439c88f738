/*
 * Checks how fitting turns a set of points and four pane sizes into one zoom and three pans. The
 * points' bounding box gives the pans from its midpoint, with Z negated, and the zoom is 0.8 times
 * the smallest pane side over the largest extent. The last argument picks which elements count,
 * and a fit to the selection falls back to a fit of everything when nothing qualifies.
 */
#include "editor/Fit.h"
#include "ViewTestModels.h"

#include <gtest/gtest.h>

namespace karst {
namespace {

using viewtest::BuildModel;

// Widths come first, then heights; the smallest of the four decides the zoom, so the cases vary
// which one that is.
PaneLayout Panes(int left, int right, int top, int bottom) {
    PaneLayout p;
    p.LeftWidth = left;
    p.RightWidth = right;
    p.TopHeight = top;
    p.BottomHeight = bottom;
    return p;
}

TEST(FitAll, ZoomCases) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        PaneLayout panes;
        float zoom, panX, panY, panZ;
    } cases[] = {
        {"no vertices, smallest side 250: 250 / 260 = 0 becomes 5",
         {},
         Panes(300, 250, 400, 400),
         5,
         0,
         0,
         0},
        {"no vertices, smallest side 520", {}, Panes(600, 520, 530, 700), 2, 0, 0, 0},
        {"flat in Z: extent 20, PanZ minus the centre",
         {{0, 0, 4}, {100, 50, 4}},
         Panes(400, 400, 300, 300),
         0.8f * 300 / 100,
         50,
         25,
         -4},
        {"tallest axis decides",
         {{-10, -10, -40}, {10, 10, 40}},
         Panes(200, 200, 200, 200),
         0.8f * 200 / 80,
         0,
         0,
         0},
        {"one vertex: extents of 20", {{7, 8, 9}}, Panes(200, 200, 200, 200), 8, 7, 8, -9},
        {"beyond 100000 still framed",
         {{200000, 0, 0}, {300000, 0, 0}},
         Panes(200, 200, 200, 200),
         0.8f * 200 / 100000,
         250000,
         0,
         0},
    };
    for (const auto& c : cases) {
        TCompleteModel m;
        BuildModel(m, c.points, {});
        ViewParams p;
        // A non-zero yaw shows that fitting leaves the camera's rotation alone.
        p.CameraYaw = 1.0f;
        FitAll(p, c.panes, m, 0);
        EXPECT_FLOAT_EQ(p.Zoom, c.zoom) << c.name;
        EXPECT_FLOAT_EQ(p.PanX, c.panX) << c.name;
        EXPECT_FLOAT_EQ(p.PanY, c.panY) << c.name;
        EXPECT_FLOAT_EQ(p.PanZ, c.panZ) << c.name;
        EXPECT_EQ(p.CameraYaw, 1.0f) << c.name;
    }
}

TEST(FitAll, IncludedVerticesFollowTheSelectionMode) {
    TCompleteModel m;
    // Vertex 3 is used by no triangle; vertex 2 is hidden but a corner of a visible triangle.
    BuildModel(m, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {100, 100, 100}}, {{0, 1, 2}});
    m.WorkVerts[2].Visible = 0;
    const PaneLayout panes = Panes(200, 200, 200, 200);
    ViewParams p;
    FitAll(p, panes, m, 0); // visible vertices 0, 1, 3
    // Midpoint of the bounds, not the mean: x values 0, 10 and 100 give 50.
    EXPECT_FLOAT_EQ(p.PanX, 50);
    EXPECT_FLOAT_EQ(p.PanY, 50);
    FitAll(p, panes, m, 1); // corners of visible triangles: 0, 1, 2
    EXPECT_FLOAT_EQ(p.PanX, 5);
    EXPECT_FLOAT_EQ(p.PanY, 5);
    // X and Y span only 10, but the flat Z counts as 20 and decides: 0.8 * 200 / 20 = 8.
    EXPECT_FLOAT_EQ(p.Zoom, 0.8f * 200 / 20);
    FitAll(p, panes, m, 2); // bones: nothing
    EXPECT_FLOAT_EQ(p.PanX, 0);
    // With nothing to frame, 200 / 260 truncates to 0 and becomes 5, replacing the 8 left in p.
    EXPECT_FLOAT_EQ(p.Zoom, 5);
}

TEST(FitSelected, CentresOnTheSelectionOrFitsAll) {
    TCompleteModel m;
    BuildModel(m, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {100, 100, 100}}, {{0, 1, 2}});
    const PaneLayout panes = Panes(300, 300, 250, 250);
    ViewParams p;
    FitSelected(p, panes, m, 0); // nothing selected: Fit All
    EXPECT_FLOAT_EQ(p.PanX, 50);
    m.WorkVerts[3].Selected = 1;
    FitSelected(p, panes, m, 0);
    EXPECT_FLOAT_EQ(p.PanX, 100);
    EXPECT_FLOAT_EQ(p.PanZ, -100);
    // A single vertex has extents of 20, so the zoom is 0.8 * 250 / 20 = 10.
    EXPECT_FLOAT_EQ(p.Zoom, 0.8f * 250 / 20);
    m.WorkVerts[3].Visible = 0; // hidden selected vertices do not count
    FitSelected(p, panes, m, 0);
    // Falls back to the visible vertices 0, 1 and 2, whose x runs from 0 to 10.
    EXPECT_FLOAT_EQ(p.PanX, 5);
    m.Tris[0].Selected = 1;
    FitSelected(p, panes, m, 1);
    EXPECT_FLOAT_EQ(p.PanX, 5);
    EXPECT_FLOAT_EQ(p.Zoom, 0.8f * 250 / 20);
}

} // namespace
} // namespace karst
