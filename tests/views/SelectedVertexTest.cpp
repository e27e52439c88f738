// A selected vertex (ticks off, vertex mode) is a square of the selection colour that grows with the
// screen's device pixel ratio, in the three flat views and the camera view.
#include "ViewTestModels.h"
#include "editor/Editor.h"
#include "platform/ScriptedHost.h"
#include "render/CameraView.h"
#include "render/FlatView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace karst {
namespace {

using viewtest::BuildModel;
using viewtest::CountColour;

constexpr std::uint8_t kSelection = 41;

// The pixels of `colour`, and whether they form one solid square of side `side` on (x, y).
struct Square {
    int count = 0;
    bool solid = false;
};
Square SquareOf(const TDIBitmap8& s, std::uint8_t colour, int x, int y, int side) {
    Square q{CountColour(s, colour), true};
    for (int dy = 0; dy < side; ++dy)
        for (int dx = 0; dx < side; ++dx)
            if (s.At(x - side / 2 + dx, y - side / 2 + dy) != colour) q.solid = false;
    return q;
}

TEST(SelectedVertexSize, ThreeDevicePixelsTimesTheRatioRounded) {
    const struct {
        double ratio;
        int side;
    } cases[] = {{1.0, 3},
                 {1.25, 4},
                 {1.5, 5},
                 {1.75, 5},
                 {2.0, 6},
                 {3.0, 9},
                 {0.5, 3},
                 {0.0, 3},
                 {-2.0, 3},
                 {1e9, kMaxSelectedVertexSize},
                 {std::numeric_limits<double>::quiet_NaN(), 3},
                 {std::numeric_limits<double>::infinity(), kMaxSelectedVertexSize}};
    for (const auto& c : cases)
        EXPECT_EQ(SelectedVertexSize(c.ratio), c.side) << c.ratio;
}

TEST(SelectedVertexDraw, EveryFlatViewDrawsTheSquareInTheSelectionColour) {
    TCompleteModel m;
    BuildModel(m, {{128, 128, -128}}, {}); // the centre of every flat view at the default pans
    m.WorkVerts[0].Selected = 1;
    ColourScheme colours;
    colours[SchemeColour::VertexSelection] = kSelection;
    for (const double ratio : {1.0, 1.25, 2.0}) {
        for (const int view : {kPaneXY, kPaneXZ, kPaneZY}) {
            SCOPED_TRACE(testing::Message() << "view " << view << " ratio " << ratio);
            TDIBitmap8 s;
            s.SetSize(200, 100);
            FlatViewOptions o;
            o.vertexSize = SelectedVertexSize(ratio);
            DrawFlatView(s, view, m, ViewParams{}, o, InteractionFeedback{}, colours);
            const int side = o.vertexSize;
            const Square q = SquareOf(s, kSelection, 100, 50, side);
            EXPECT_EQ(q.count, side * side);
            EXPECT_TRUE(q.solid);
            // Unselected, or in face mode, the vertex is not drawn.
            m.WorkVerts[0].Selected = 0;
            DrawFlatView(s, view, m, ViewParams{}, o, InteractionFeedback{}, colours);
            EXPECT_EQ(CountColour(s, kSelection), 0);
            m.WorkVerts[0].Selected = 1;
            o.selectionMode = 1;
            DrawFlatView(s, view, m, ViewParams{}, o, InteractionFeedback{}, colours);
            EXPECT_EQ(CountColour(s, kSelection), 0);
        }
    }
}

TEST(SelectedVertexDraw, TheCameraViewDrawsTheSameSquare) {
    TCompleteModel m;
    BuildModel(m, {{128, 128, -128}}, {}); // projects onto the centre pixel of the default camera
    m.WorkVerts[0].Selected = 1;
    CameraScene scene;
    scene.colours[SchemeColour::VertexSelection] = kSelection;
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        CameraOptions o;
        SetCameraView(o, ViewParams{});
        o.vertexSize = SelectedVertexSize(ratio);
        TDIBitmap8 s;
        s.SetSize(101, 60);
        CameraViewState state;
        RenderCameraView(s, m, o, scene, state);
        const Square q = SquareOf(s, kSelection, 50, 30, o.vertexSize);
        EXPECT_EQ(q.count, o.vertexSize * o.vertexSize);
        EXPECT_TRUE(q.solid);
    }
}

TEST(SelectedVertexDraw, SquaresAtTheSurfaceEdgeAreClipped) {
    TDIBitmap8 s;
    s.SetSize(10, 8);
    s.Clear(0);
    DrawVertexDot(s, 0, 0, 3, kSelection); // x and y -1 .. 1: four pixels on the surface
    EXPECT_EQ(CountColour(s, kSelection), 4);
    s.Clear(0);
    DrawVertexDot(s, 9, 7, 6, kSelection); // even side: x 6 .. 11, y 4 .. 9
    EXPECT_EQ(CountColour(s, kSelection), 4 * 4);
    s.Clear(0);
    for (const int far : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        DrawVertexDot(s, far, far, kMaxSelectedVertexSize, kSelection);
    EXPECT_EQ(CountColour(s, kSelection), 0);
}

// The session sizes the marks by the window's device pixel ratio.
TEST(SelectedVertexDraw, TheSessionDrawsByTheDevicePixelRatio) {
    ScriptedHost host;
    Resources resources{host};
    EditorView view;
    Editor e(view, resources);
    e.FormCreate();
    e.SetPaneSizes(200, 100);
    BuildModel(e.Doc.Main, {{0, 0, 0}}, {});
    e.Doc.Main.WorkVerts[0].Selected = 1;
    e.View.Zoom = 1.0f;
    e.View.PanX = e.View.PanY = e.View.PanZ = 0.0f;
    const std::uint8_t colour = e.Res().colours[SchemeColour::VertexSelection];
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        e.DevicePixelRatio = ratio;
        e.HandleNotification(Notification::Repaint);
        e.Paint();
        const int side = SelectedVertexSize(ratio);
        for (const int pane : {kPaneXY, kPaneXZ, kPaneZY}) {
            const Square q = SquareOf(e.Surface(pane), colour, 100, 50, side);
            EXPECT_TRUE(q.solid) << "pane " << pane;
        }
    }
}

} // namespace
} // namespace karst
