/*
 * Drives view navigation through plain function calls: StartsPanDrag judges a press, PanDragStep
 * takes each mouse move, and the zoom, grid and ground plane commands have functions of their own.
 * They change a ViewParams and report which panes to redraw, so both the new numbers and the
 * redraw are checked. Many expected values build on the defaults of ViewParams: Zoom 1, pans of
 * 128, grid size 16, and a camera at yaw 5.1, pitch 1.8, distance 80 and scale 200. The last tests
 * cover turning floats into text and back.
 */
#include "editor/Navigation.h"

#include "editor/NavigationText.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace karst;

namespace {

// Later tests write out pixels for this size: the XY pane has its centre at (237, 129), XZ at
// (511, 387) and ZY at (237, 387), and x = 374 is the line between the columns.
PaneLayout StandardLayout() {
    PaneLayout l;
    Relayout(l, {649, 559, 42});
    return l;
}

MouseInput Held(bool left, bool right) {
    MouseInput m;
    m.Left = left;
    m.Right = right;
    return m;
}

MouseInput Press(MouseButton b, bool shift) {
    MouseInput m;
    m.Button = b;
    m.Left = b == MouseButton::Left;
    m.Right = b == MouseButton::Right;
    m.Middle = b == MouseButton::Middle;
    m.Shift = shift;
    return m;
}

bool OnlyCamera(const RedrawRequest& r) {
    return r.Repaint && !r.Panes[0] && !r.Panes[1] && !r.Panes[2] && r.Panes[3];
}
bool AllPanes(const RedrawRequest& r) {
    return r.Repaint && r.Panes[0] && r.Panes[1] && r.Panes[2] && r.Panes[3];
}

} // namespace

TEST(NavigationZoomTest, ZoomInAndOutStepBy1Point2WithoutLimit) {
    ViewParams v;
    EXPECT_TRUE(AllPanes(ZoomIn(v)));
    EXPECT_FLOAT_EQ(v.Zoom, 1.2f);
    EXPECT_TRUE(AllPanes(ZoomOut(v)));
    EXPECT_NEAR(v.Zoom, 1.0f, 1e-6f);
    ZoomOut(v);
    EXPECT_NEAR(v.Zoom, 1.0f / 1.2f, 1e-6f);
    for (int i = 0; i < 300; ++i)
        ZoomOut(v);
    EXPECT_GT(v.Zoom, 0.0f);
}

TEST(NavigationZoomTest, ZoomNeverReachesZeroOrInfinity) {
    ViewParams v;
    // Unbounded, 1000 divisions by 1.2 would fall below 1e-79 and end as 0 in a float, and the
    // steps in would end as infinity. Neither could be zoomed back from, as multiplying or
    // dividing by 1.2 leaves both as they are.
    for (int i = 0; i < 1000; ++i)
        ZoomOut(v);
    EXPECT_FLOAT_EQ(v.Zoom, kMinZoom);
    for (int i = 0; i < 2000; ++i)
        ZoomIn(v);
    EXPECT_FLOAT_EQ(v.Zoom, kMaxZoom);
    ZoomOut(v);
    EXPECT_LT(v.Zoom, kMaxZoom); // can still come back
    for (int i = 0; i < 100; ++i)
        PanDragStep(v, kPaneXY, Held(false, true), 0, -1000);
    // The right-button drag has to keep the same bounds, even with a factor of 1 + 1000 * 0.02 =
    // 21 in one step.
    EXPECT_FLOAT_EQ(v.Zoom, kMaxZoom);
    for (int i = 0; i < 100; ++i)
        PanDragStep(v, kPaneXY, Held(false, true), 0, 1000);
    EXPECT_FLOAT_EQ(v.Zoom, kMinZoom);
    const Vec3 p = PointerToModel(StandardLayout(), v, kPaneXY, 300, 200);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(NavigationPanTest, PanStartsWithShiftOrPanViews) {
    struct Case {
        const char* what;
        MouseInput press;
        bool panViews;
        bool starts;
    };
    // The middle button has both Shift and Pan Views here and still starts nothing: left or right
    // is needed, plus one of the two.
    const Case cases[] = {
        {"left with Shift", Press(MouseButton::Left, true), false, true},
        {"right with Shift", Press(MouseButton::Right, true), false, true},
        {"left with Pan Views", Press(MouseButton::Left, false), true, true},
        {"right with Pan Views", Press(MouseButton::Right, false), true, true},
        {"middle with Shift", Press(MouseButton::Middle, true), true, false},
        {"plain left", Press(MouseButton::Left, false), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartsPanDrag(c.press, c.panViews), c.starts);
    }
}

TEST(NavigationPanTest, LeftDragPansSoTheModelFollowsThePointer) {
    struct Case {
        int pane;
        float panX, panY, panZ; // after a move of (+10, -6) pixels at Zoom 2
    };
    // At Zoom 2 the move is 5 units across and 3 up. Across the XY pane runs Y and down it runs X,
    // so PanY falls to 128 - 5 = 123 and PanX rises to 128 + 3 = 131. In the XZ pane X grows to
    // the left, so there PanX rises by 5.
    const Case cases[] = {
        {kPaneXY, 131.0f, 123.0f, 128.0f},
        {kPaneXZ, 133.0f, 128.0f, 131.0f},
        {kPaneZY, 128.0f, 123.0f, 131.0f},
    };
    const PaneLayout l = StandardLayout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        ViewParams v;
        v.Zoom = 2.0f;
        const PaneRect r = PaneRectOf(l, c.pane);
        const int x0 = r.Left + 50, y0 = r.Top + 60;
        const Vec3 before = PointerToModel(l, v, c.pane, x0, y0);
        EXPECT_TRUE(AllPanes(PanDragStep(v, c.pane, Held(true, false), 10, -6)));
        EXPECT_FLOAT_EQ(v.PanX, c.panX);
        EXPECT_FLOAT_EQ(v.PanY, c.panY);
        EXPECT_FLOAT_EQ(v.PanZ, c.panZ);
        EXPECT_FLOAT_EQ(v.Zoom, 2.0f);
        // The model point that was under the pointer is under it again after the move.
        const Vec3 after = PointerToModel(l, v, c.pane, x0 + 10, y0 - 6);
        // first and second are indices into x, y, z. Only the two axes the pane shows are
        // compared, as the pointer says nothing of the third.
        const PaneAxes a = PaneAxesOf(c.pane);
        const float b[3] = {before.x, before.y, before.z};
        const float n[3] = {after.x, after.y, after.z};
        EXPECT_FLOAT_EQ(n[a.first], b[a.first]);
        EXPECT_FLOAT_EQ(n[a.second], b[a.second]);
    }
}

TEST(NavigationPanTest, RightDragZoomsTwoPercentPerPixel) {
    struct Case {
        const char* what;
        int dy;
        float zoom;
    };
    // Ten pixels are 10 * 0.02 = 0.2: up multiplies by 1.2, and down divides by 1.2 instead of
    // multiplying by 0.8, so a step up and the same step down cancel.
    const Case cases[] = {
        {"up 10 pixels", -10, 1.2f},
        {"down 10 pixels", 10, 1.0f / 1.2f},
        {"up 1 pixel", -1, 1.02f},
        {"sideways only", 0, 1.0f},
    };
    for (int pane : {kPaneXY, kPaneXZ, kPaneZY}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " in pane " << pane);
            ViewParams v;
            PanDragStep(v, pane, Held(false, true), 7, c.dy);
            EXPECT_FLOAT_EQ(v.Zoom, c.zoom);
            EXPECT_FLOAT_EQ(v.PanX, 128.0f);
            EXPECT_FLOAT_EQ(v.PanY, 128.0f);
            EXPECT_FLOAT_EQ(v.PanZ, 128.0f);
        }
    }
}

TEST(NavigationPanTest, BothButtonsPanWithTheOldZoomThenZoom) {
    ViewParams v;
    v.Zoom = 2.0f;
    PanDragStep(v, kPaneZY, Held(true, true), 4, -10);
    // The pan divides by the old zoom: 4 / 2 = 2 off PanY and 10 / 2 = 5 onto PanZ. Zooming first
    // would divide by 2.4 and give PanY 126.33.
    EXPECT_FLOAT_EQ(v.PanY, 126.0f);
    EXPECT_FLOAT_EQ(v.PanZ, 133.0f);
    EXPECT_FLOAT_EQ(v.Zoom, 2.4f);
}

TEST(NavigationPanTest, MoveWithoutHeldButtonChangesNothing) {
    ViewParams v;
    EXPECT_FALSE(PanDragStep(v, kPaneXY, Held(false, false), 10, 10).Repaint);
    EXPECT_FALSE(PanDragStep(v, kPaneCamera, Held(false, false), 10, 10).Repaint);
    EXPECT_FLOAT_EQ(v.PanX, 128.0f);
    EXPECT_FLOAT_EQ(v.CameraYaw, 5.1f);
}

TEST(NavigationCameraTest, CameraDragsOrbitMoveAndScale) {
    struct Case {
        const char* what;
        bool left, right;
        int dx, dy;
        float yaw, pitch, distance, scale;
    };
    // One pixel is 0.01 of yaw or pitch, 0.5 of distance, or 0.1 of scale with both buttons. In
    // that last case the distance changes by the same ratio, 80 * 202 / 200 = 80.8, which keeps
    // the size on screen.
    const Case cases[] = {
        {"left orbits", true, false, 10, -20, 5.1f - 0.1f, 1.8f - 0.2f, 80.0f, 200.0f},
        {"right moves the camera", false, true, 10, -20, 5.1f, 1.8f, 80.0f - 10.0f, 200.0f},
        {"both scale and keep the size", true, true, 10, -20, 5.1f, 1.8f, 80.0f * 202.0f / 200.0f, 202.0f},
        {"both scale down", true, true, 0, 100, 5.1f, 1.8f, 80.0f * 190.0f / 200.0f, 190.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewParams v;
        const RedrawRequest r = PanDragStep(v, kPaneCamera, Held(c.left, c.right), c.dx, c.dy);
        EXPECT_TRUE(OnlyCamera(r));
        EXPECT_TRUE(r.SkinPainter);
        EXPECT_NEAR(v.CameraYaw, c.yaw, 1e-5f);
        EXPECT_NEAR(v.CameraPitch, c.pitch, 1e-5f);
        EXPECT_NEAR(v.CameraDistance, c.distance, 1e-4f);
        EXPECT_NEAR(v.CameraScale, c.scale, 1e-4f);
        EXPECT_FLOAT_EQ(v.PanX, 128.0f);
        EXPECT_FLOAT_EQ(v.Zoom, 1.0f);
    }
}

TEST(NavigationCameraTest, CameraScaleStaysAwayFromZero) {
    ViewParams v;
    // A long drag down with both buttons would take the scale through 0 and below.
    for (int i = 0; i < 10; ++i)
        PanDragStep(v, kPaneCamera, Held(true, true), 0, 500);
    // Each step takes off 500 * 0.1 = 50, so without the floor the fourth step from 200 would
    // reach 0, and the next would divide by it when scaling the distance.
    EXPECT_FLOAT_EQ(v.CameraScale, kMinCameraScale);
    EXPECT_TRUE(std::isfinite(v.CameraDistance));
    EXPECT_GT(v.CameraDistance, 0.0f);
    // Dragging back up recovers from the floor with a finite distance.
    PanDragStep(v, kPaneCamera, Held(true, true), 0, -100);
    EXPECT_FLOAT_EQ(v.CameraScale, kMinCameraScale + 10.0f);
    EXPECT_TRUE(std::isfinite(v.CameraDistance));
    EXPECT_GT(v.CameraDistance, 0.0f);
}

TEST(NavigationGridTest, GridSizeStepsAndLabel) {
    ViewParams v;
    LabelState label;
    EXPECT_EQ(GridSizeCaption(v), "16");
    EXPECT_TRUE(AllPanes(IncreaseGridSize(v, label)));
    EXPECT_FLOAT_EQ(v.GridSize, 17.0f);
    EXPECT_EQ(label.Caption, "17");

    v.GridSize = 2.0f;
    DecreaseGridSize(v, label);
    EXPECT_FLOAT_EQ(v.GridSize, 1.0f);
    EXPECT_EQ(label.Caption, "1");
    // At 1 a further step down would give 0, so the size stays, though the panes are still
    // redrawn.
    EXPECT_TRUE(AllPanes(DecreaseGridSize(v, label)));
    EXPECT_FLOAT_EQ(v.GridSize, 1.0f);
    EXPECT_EQ(label.Caption, "1");

    v.GridSize = 1.5f;
    DecreaseGridSize(v, label);
    // The step is taken while the size is above 1, so 1.5 goes to 0.5; from there it would go
    // below zero, so 0.5 stays.
    EXPECT_FLOAT_EQ(v.GridSize, 0.5f);
    EXPECT_EQ(label.Caption, "0.5");
    DecreaseGridSize(v, label);
    EXPECT_FLOAT_EQ(v.GridSize, 0.5f);
}

TEST(NavigationGroundPlaneTest, DialogAnswers) {
    struct Case {
        const char* what;
        std::optional<std::string> answer;
        float height;
        bool repaint;
        std::string message; // empty: none
    };
    // 1e39 is well formed but above the largest float, about 3.4e38, so it is refused like text.
    // An empty edit is an error too, unlike Cancel, which has no answer at all.
    const Case cases[] = {
        {"cancel", std::nullopt, -2.5f, false, ""},
        {"ok with a number", "12.75", 12.75f, true, ""},
        {"ok with blanks and a sign", "  +3e1 ", 30.0f, true, ""},
        {"ok with the text unchanged", "-2.5", -2.5f, true, ""},
        {"ok with no number", "abc", -2.5f, false, "'abc' is not a valid floating point value"},
        {"ok with an empty edit", "", -2.5f, false, "'' is not a valid floating point value"},
        {"ok with trailing text", "4x", -2.5f, false, "'4x' is not a valid floating point value"},
        {"ok beyond a float", "1e39", -2.5f, false, "'1e39' is not a valid floating point value"},
        {"ok with an infinity", "inf", -2.5f, false, "'inf' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHost host;
        host.groundPlaneAnswers.push_back(c.answer);
        ViewParams v;
        v.GroundHeight = -2.5f;
        const GroundPlaneChange change = GroundPlanePosition(v, host);
        EXPECT_TRUE(host.messages.empty()) << "the change shows nothing itself";
        // Cancel is not Ok either, though it carries no message.
        EXPECT_EQ(change.Result.Ok(), c.message.empty() && c.repaint);
        ShowMessages(host, change.Result); // as the editor shows it
        const RedrawRequest& r = change.Redraw;
        ASSERT_EQ(host.groundPlaneShown.size(), 1u);
        EXPECT_EQ(host.groundPlaneShown[0], "-2.5");
        EXPECT_FLOAT_EQ(v.GroundHeight, c.height);
        EXPECT_EQ(r.Repaint, c.repaint);
        if (c.message.empty()) {
            EXPECT_TRUE(host.messages.empty());
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, c.message);
            EXPECT_EQ(host.messages[0].title, "Error");
        }
    }
}

TEST(NavigationReadoutTest, IdlePointerWritesThePaneAxes) {
    const PaneLayout l = StandardLayout();
    ViewParams v; // Zoom 1, centre (128, 128, -128)
    struct Case {
        const char* what;
        int x, y;
        const char *xText, *yText, *zText;
    };
    // At Zoom 1 a pixel is a unit. In the XY pane 3 to the right adds to Y and 2 down adds to X,
    // giving 131 and 130. In the XZ pane 3 to the right takes X to 125 and 2 down takes Z from
    // -128 to -130. A label whose axis the pane does not show keeps its old text.
    const Case cases[] = {
        {"XY view", 100 + 137 + 3, 129 + 2, "130", "131", "z"},
        {"XZ view", 374 + 137 + 3, 258 + 129 + 2, "125", "y", "-130"},
        {"ZY view", 100 + 137 - 3, 258 + 129 - 2, "x", "125", "-126"},
        {"camera view", 500, 100, "x", "y", "z"},
        {"boundary line", 374, 100, "x", "y", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinateReadout r;
        r.XLabel.Caption = "x";
        r.YLabel.Caption = "y";
        r.ZLabel.Caption = "z";
        // Starts red so that the return to the window text colour shows, which happens over the
        // camera view and the boundary too.
        r.XLabel.Colour = LabelColour::Red;
        UpdateCoordinateReadout(r, l, v, c.x, c.y, true);
        EXPECT_EQ(r.XLabel.Caption, c.xText);
        EXPECT_EQ(r.YLabel.Caption, c.yText);
        EXPECT_EQ(r.ZLabel.Caption, c.zText);
        EXPECT_EQ(r.XLabel.Colour, LabelColour::WindowText);
    }
}

TEST(NavigationReadoutTest, BusyInteractionKeepsTextAndShowsRed) {
    const PaneLayout l = StandardLayout();
    ViewParams v;
    v.Zoom = 3.0f;
    CoordinateReadout r;
    r.XLabel.Caption = "moving";
    // The last argument is false while an interaction is busy: the text must survive and only the
    // colours change.
    UpdateCoordinateReadout(r, l, v, 150, 100, false);
    EXPECT_EQ(r.XLabel.Caption, "moving");
    EXPECT_EQ(r.YLabel.Caption, "");
    EXPECT_EQ(r.XLabel.Colour, LabelColour::Red);
    EXPECT_EQ(r.YLabel.Colour, LabelColour::Red);
    EXPECT_EQ(r.ZLabel.Colour, LabelColour::Red);
    SetReadoutColour(r, true);
    EXPECT_EQ(r.ZLabel.Colour, LabelColour::WindowText);
    // Four significant digits: (100 - 129) / 3 + 128 = 118.333...
    UpdateCoordinateReadout(r, l, v, 150, 100, true);
    EXPECT_EQ(r.XLabel.Caption, "118.3");
}

TEST(NavigationTextTest, GeneralFormatWithFourDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // With four digits 9999.5 rounds up to 10000 and needs an exponent, while 0.0001 is still
    // written plainly. Halves round away from zero: 118.25 gives 118.3 and 12345 gives 1.235E4.
    // Negative zero loses its sign.
    const Case cases[] = {
        {128.0f, "128"},       {12.345678f, "12.35"},
        {-118.25f, "-118.3"},  {0.5f, "0.5"},
        {1234.4f, "1234"},     {9999.5f, "1E4"},
        {12345.0f, "1.235E4"}, {0.0001f, "0.0001"},
        {0.00001f, "1E-5"},    {0.000123456f, "0.0001235"},
        {-0.0f, "0"},          {0.0f, "0"},
        {1e30f, "1E30"},       {-2.5e-7f, "-2.5E-7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFloatGeneral(c.value, 4), c.text);
    }
}

TEST(NavigationTextTest, ShortestFormReadsBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // Floats near 123456792 lie 8 apart, so 123456790 reads back to the same value. Negative zero
    // is written as 0 and still compares equal.
    const Case cases[] = {
        {16.0f, "16"},   {0.1f, "0.1"},   {-2.5f, "-2.5"}, {123456792.0f, "123456790"},
        {1e20f, "1E20"}, {1e-5f, "1E-5"}, {-0.0f, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string s = FormatFloatShortest(c.value);
        EXPECT_EQ(s, c.text);
        const std::optional<float> back = ParseFloatText(s);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.value);
    }
}

TEST(NavigationTextTest, ParseRejectsWhatIsNoNumber) {
    for (const char* bad : {"", " ", "+", "-", "--1", "+-1", "1.2.3", "1e", "nan", "inf", "infinity", "0x10",
                            "1,5", "3 4", "1e-400x"}) {
        // C's strtof would take nan, inf and 0x10, and the leading part of 1.2.3 or 3 4; here the
        // whole text must be a plain decimal number.
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseFloatText(bad).has_value());
    }
    EXPECT_FLOAT_EQ(*ParseFloatText(".5"), 0.5f);
    EXPECT_FLOAT_EQ(*ParseFloatText("5."), 5.0f);
    EXPECT_FLOAT_EQ(*ParseFloatText("\t-7.25E-1 "), -0.725f);
}
