// Window resizes keep what the flat views show; Undo and Redo take back the drag read-outs.
#include "EditorFixture.h"

#include "editor/Fit.h"
#include "editor/Layout.h"
#include "editor/Navigation.h"
#include "render/FlatView.h"

#include <gtest/gtest.h>

using namespace karst;
using namespace karst::test;

namespace {

// Client areas with the 100-pixel side panel and the 42-pixel bottom strip.
constexpr ClientArea kStandard{649, 559, 42};

// A model spanning (-30, -20, -10) to (30, 20, 10).
void BuildBox(TCompleteModel& m) {
    BuildModel(m, {{-30, -20, -10}, {30, 20, 10}, {0, 20, -10}}, {{0, 1, 2}}, 1);
}

} // namespace

TEST(ViewResizeTest, AFittedModelStaysFittedAtEverySize) {
    struct Case {
        const char* what;
        ClientArea to;
    };
    const Case cases[] = {
        {"larger both ways", {1300, 1100, 42}},
        {"smaller", {460, 400, 42}},
        {"only wider (the heights still decide)", {1400, 559, 42}},
        {"only taller", {649, 1200, 42}},
        {"twice the device pixels (a HiDPI screen)", {1298, 1118, 84}},
    };
    TCompleteModel model;
    BuildBox(model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaneLayout layout;
        ViewParams view;
        Relayout(layout, kStandard);
        FitAll(view, layout, model, 0);
        const ViewParams fitted = view;
        ResizeViews(layout, view, c.to);
        // The centre stays; the zoom is the one Fit All gives at the new size.
        ViewParams refit;
        FitAll(refit, layout, model, 0);
        EXPECT_FLOAT_EQ(view.Zoom, refit.Zoom);
        EXPECT_EQ(view.PanX, fitted.PanX);
        EXPECT_EQ(view.PanY, fitted.PanY);
        EXPECT_EQ(view.PanZ, fitted.PanZ);
        // Back to the first size: the first zoom again.
        ResizeViews(layout, view, kStandard);
        EXPECT_FLOAT_EQ(view.Zoom, fitted.Zoom);
    }
}

TEST(ViewResizeTest, TheSamePartOfTheModelStaysInView) {
    // A zoomed-in, panned view whose panes double: the model points at the centre and at the edges of
    // the XY view are the same before and after.
    PaneLayout layout;
    ViewParams view;
    Relayout(layout, {100 + 2 * 300, 2 * 200 + 42, 42}); // panes of 300 x 200
    view.Zoom = 3.0f;
    view.PanX = 12.0f;
    view.PanY = -7.0f;
    auto corners = [&] {
        const PaneRect r = PaneRectOf(layout, kPaneXY);
        return std::array<Vec3, 3>{PointerToModel(layout, view, kPaneXY, r.Left + r.Width / 2, r.Height / 2),
                                   PointerToModel(layout, view, kPaneXY, r.Left, 0),
                                   PointerToModel(layout, view, kPaneXY, r.Left + r.Width, r.Height)};
    };
    const auto before = corners();
    ResizeViews(layout, view, {100 + 2 * 600, 2 * 400 + 42, 42});
    EXPECT_FLOAT_EQ(view.Zoom, 6.0f);
    const auto after = corners();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].x, before[i].x) << i;
        EXPECT_FLOAT_EQ(after[i].y, before[i].y) << i;
    }
}

TEST(ViewResizeTest, AWindowNotYetShownLeavesTheZoom) {
    struct Case {
        const char* what;
        ClientArea from;
        ClientArea to;
    };
    // A client area before the window is shown is narrower than the side panel: its panes are the
    // one-pixel minimum and say nothing about the zoom.
    const Case cases[] = {
        {"from a client narrower than the side panel", {100, 30, 42}, kStandard},
        {"to a client narrower than the side panel", kStandard, {90, 30, 42}},
        {"the same size again", kStandard, kStandard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaneLayout layout;
        ViewParams view;
        Relayout(layout, c.from);
        view.Zoom = 2.5f;
        ResizeViews(layout, view, c.to);
        EXPECT_EQ(view.Zoom, 2.5f);
    }
    // Never laid out at all (the start-up state).
    PaneLayout fresh;
    ViewParams view;
    view.Zoom = 2.5f;
    ResizeViews(fresh, view, kStandard);
    EXPECT_EQ(view.Zoom, 2.5f);
    EXPECT_EQ(fresh.LeftWidth, 274);
}

TEST(ViewResizeTest, TheZoomStaysFiniteAtItsLimits) {
    PaneLayout layout;
    ViewParams view;
    Relayout(layout, {102, 44, 42}); // panes of 1 x 1 pixel: below the scaled size
    Relayout(layout, {104, 46, 42}); // 2 x 2
    view.Zoom = kMaxZoom;
    ResizeViews(layout, view, {100 + 4000, 42 + 4000, 42});
    EXPECT_EQ(view.Zoom, kMaxZoom);
    view.Zoom = kMinZoom;
    ResizeViews(layout, view, {104, 46, 42});
    EXPECT_EQ(view.Zoom, kMinZoom);
}

TEST_F(EditorTest, ResizingTheSessionScalesTheZoomAndKeepsTheCentre) {
    Start({{-30, -20, -10}, {30, 20, 10}});
    e.FitButClick();
    const ViewParams fitted = e.View;
    e.SetPaneSizes(400, 300); // every pane 400 x 300: the shortest side 300 instead of 200
    EXPECT_FLOAT_EQ(e.View.Zoom, fitted.Zoom * 1.5f);
    EXPECT_EQ(e.View.PanX, fitted.PanX);
    EXPECT_EQ(e.View.PanY, fitted.PanY);
    EXPECT_EQ(e.View.PanZ, fitted.PanZ);
    // A split drag is the user's choice of pane sizes, not a resize: the zoom stays.
    const float zoom = e.View.Zoom;
    const auto [sx, sy] = e.PaneToClient(kPaneCamera, 0, 0);
    MouseInput press;
    press.Button = MouseButton::Right;
    press.Right = true;
    press.Ctrl = true;
    press.X = sx;
    press.Y = sy;
    e.FormMouseDown(press);
    MouseInput move = press;
    move.Button = MouseButton::None;
    move.X = sx - 120;
    move.Y = sy + 80;
    e.FormMouseMove(move);
    e.FormMouseUp(press);
    EXPECT_NE(e.Layout.SplitX, 0.5f);
    EXPECT_EQ(e.View.Zoom, zoom);
}

// The read-outs of a drag ("150 %", degrees, displacements) describe the step Undo takes back: Undo
// and Redo empty them, whichever tool made them.
TEST_F(EditorTest, UndoAndRedoTakeBackTheDragReadouts) {
    auto readout = [&] {
        return e.Readout.XLabel.Caption + "|" + e.Readout.YLabel.Caption + "|" + e.Readout.ZLabel.Caption;
    };
    for (ToolButton tool : {ToolButton::Scale, ToolButton::Rotate, ToolButton::Move}) {
        SCOPED_TRACE(static_cast<int>(tool));
        Start({{2, 4, 6}, {0, 0, 0}, {5, 5, 5}});
        SelectVerts({0, 2});
        e.ToolButtonClick(tool);
        // 20 pixels up in the XY view: scale 150 %, a turn of 0.2 radians, a move of X by -20.
        Press(0, 100, 100);
        MoveTo(100, 80);
        Release(100, 80);
        const std::string during = readout();
        ASSERT_NE(during, "||");
        if (tool == ToolButton::Scale) {
            EXPECT_EQ(e.Readout.XLabel.Caption, "150 %");
        }
        ASSERT_EQ(e.Undo.Main.Undos.Count(), 1);
        e.UndoClick();
        EXPECT_EQ(readout(), "||");
        EXPECT_EQ(e.Readout.XLabel.Colour, LabelColour::WindowText);
        // The coordinates come back with the next pointer move over a flat pane.
        MoveTo(110, 100);
        EXPECT_EQ(e.Readout.XLabel.Caption, "0");
        EXPECT_EQ(e.Readout.YLabel.Caption, "10");
        // Redo brings the step back, not its read-out.
        e.RedoClick();
        EXPECT_EQ(readout(), "||");
    }
}
