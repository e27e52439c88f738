#include "render/FlatView.h"
#include "ViewTestModels.h"

#include <gtest/gtest.h>

namespace karst {
namespace {

using viewtest::BuildModel;
using viewtest::CountColour;

TEST(FlatProjection, XYViewCentresThePanPointForEveryZ) {
    const ViewParams p; // zoom 1, pans 128
    const FlatViewTransform xy = MakeFlatViewTransform(kPaneXY, p, 200, 100);
    for (float z : {-500.0f, 0.0f, 37.5f, 1e4f})
        EXPECT_EQ(xy.Project({128, 128, z}), (FlatPixel{100, 50})) << z;
    EXPECT_EQ(xy.Project({130, 128, 0}), (FlatPixel{100, 52}));
}

TEST(FlatProjection, ScreenDirectionsOfTheThreeViews) {
    const ViewParams p;
    struct Case {
        int view;
        Vec3 step;
        int dx, dy; // pixel motion for a step of 10 units
    } cases[] = {
        {kPaneXY, {10, 0, 0}, 0, 10},  {kPaneXY, {0, 10, 0}, 10, 0},  {kPaneXY, {0, 0, 10}, 0, 0},
        {kPaneXZ, {10, 0, 0}, -10, 0}, {kPaneXZ, {0, 0, 10}, 0, -10}, {kPaneXZ, {0, 10, 0}, 0, 0},
        {kPaneZY, {0, 10, 0}, 10, 0},  {kPaneZY, {0, 0, 10}, 0, -10}, {kPaneZY, {10, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        const FlatViewTransform t = MakeFlatViewTransform(c.view, p, 200, 100);
        const Vec3 base{128, 128, -128};
        const FlatPixel a = t.Project(base);
        const FlatPixel b = t.Project({base.x + c.step.x, base.y + c.step.y, base.z + c.step.z});
        EXPECT_EQ(a, (FlatPixel{100, 50})) << "view " << c.view;
        EXPECT_EQ(b.x - a.x, c.dx) << "view " << c.view;
        EXPECT_EQ(b.y - a.y, c.dy) << "view " << c.view;
    }
}

TEST(FlatProjection, TruncatesTowardZero) {
    ViewParams p;
    p.Zoom = 0.5f;
    p.PanX = p.PanY = 0.0f;
    const FlatViewTransform xy = MakeFlatViewTransform(kPaneXY, p, 0, 0);
    EXPECT_EQ(xy.Project({-3, -3, 0}), (FlatPixel{-1, -1})); // -1.5 -> -1, not -2
    EXPECT_EQ(xy.Project({3, 3, 0}), (FlatPixel{1, 1}));
}

class FlatViewDraw : public ::testing::Test {
  protected:
    TDIBitmap8 s;
    TCompleteModel m;
    ViewParams p;
    FlatViewOptions o;
    InteractionFeedback f;
    ColourScheme c;

    void SetUp() override {
        s.SetSize(200, 100);
        c[SchemeColour::Wireframe] = 30;
        c[SchemeColour::FaceSelectionEdge] = 31;
    }
    void Draw(int view = kPaneXY) { DrawFlatView(s, view, m, p, o, f, c); }
};

// A triangle in the plane z = 0 around the pan centre. Its normal's Z sign decides its facing in XY.
void Triangle(TCompleteModel& m, bool normalUp) {
    BuildModel(m, {{118, 118, 0}, {138, 128, 0}, {118, 138, 0}}, {{0, 1, 2}});
    m.Tris[0].Normal = {0, 0, normalUp ? 1.0f : -1.0f};
}

TEST_F(FlatViewDraw, BackFacesWithAndWithoutDrawBackfaces) {
    struct Case {
        bool normalUp, backfaces, selected;
        std::uint8_t mode;
        bool outlined, selectionOutline;
    } cases[] = {
        {false, false, false, 0, true, false}, // faces the viewer
        {true, false, false, 0, false, false}, // back face left out
        {true, true, false, 0, true, false},   // shown when back faces are drawn
        {true, false, true, 1, false, true},   // a selected back face keeps its selection outline
        {true, false, true, 0, false, false},  // but only in face mode
    };
    for (const auto& k : cases) {
        Triangle(m, k.normalUp);
        m.Tris[0].Selected = k.selected;
        o.backfaces = k.backfaces;
        o.selectionMode = k.mode;
        Draw();
        EXPECT_EQ(CountColour(s, 30) > 0, k.outlined) << k.normalUp << k.backfaces << k.selected;
        EXPECT_EQ(CountColour(s, 31) > 0, k.selectionOutline) << k.normalUp << k.backfaces << k.selected;
    }
}

TEST_F(FlatViewDraw, HiddenFacesAreNeverOutlined) {
    Triangle(m, false);
    m.Tris[0].Visible = 0;
    m.Tris[0].Selected = 1;
    o.selectionMode = 1;
    Draw();
    EXPECT_EQ(CountColour(s, 30), 0);
    EXPECT_EQ(CountColour(s, 31), 0);
}

TEST_F(FlatViewDraw, VertexMarks) {
    BuildModel(m, {{128, 128, 0}}, {});
    c[SchemeColour::Tick] = 40;
    c[SchemeColour::VertexSelection] = 41;
    struct Case {
        bool ticks, selected, visible;
        std::uint8_t mode;
        int tickPixels, tickSelected, dot;
    } cases[] = {
        {false, false, true, 0, 0, 0, 0}, // ticks off: unselected vertices are invisible
        {false, true, true, 0, 0, 0, 9},  // a selected vertex is a 3 x 3 square
        {false, true, true, 1, 0, 0, 0},  // ...only in vertex mode
        {true, false, true, 0, 7, 0, 0},  // a tick covers x-2..x+1 and y-2..y+1 (7 pixels)
        {true, true, true, 0, 0, 7, 0},   // selected: the fixed index 221
        {true, true, true, 1, 7, 0, 0},   // face mode: ordinary tick colour
        {true, true, false, 0, 0, 0, 0},  // hidden: nothing, selected or not
        {false, true, false, 0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        o.ticks = k.ticks;
        o.selectionMode = k.mode;
        m.WorkVerts[0].Selected = k.selected;
        m.WorkVerts[0].Visible = k.visible;
        Draw();
        EXPECT_EQ(CountColour(s, 40), k.tickPixels) << k.ticks << k.selected << k.visible << int(k.mode);
        EXPECT_EQ(CountColour(s, kSelectedTickColour), k.tickSelected) << k.ticks << k.selected << k.visible;
        EXPECT_EQ(CountColour(s, 41), k.dot);
        EXPECT_TRUE(!k.dot || s.At(100, 50) == 41);
    }
}

TEST_F(FlatViewDraw, BackgroundAndFrame) {
    BuildModel(m, {}, {});
    c[SchemeColour::Background] = 77;
    Draw();
    EXPECT_EQ(s.At(0, 0), kFrameColour);
    EXPECT_EQ(s.At(199, 98), kFrameColour);
    EXPECT_EQ(s.At(198, 99), kFrameColour);
    EXPECT_EQ(s.At(199, 99), 77); // every side leaves out its end pixel
    EXPECT_EQ(s.At(100, 50), 77);
}

TEST_F(FlatViewDraw, SelectionBoxOnlyInTheDragView) {
    BuildModel(m, {}, {});
    c[SchemeColour::SelectBox] = 60;
    f.state = kFeedbackBoxAdd;
    f.dragPane = kPaneXY;
    f.A = {118, 118, -128};
    f.B = {138, 148, -128};
    Draw(kPaneXY);
    // XY: A at (90, 40), B at (120, 60).
    EXPECT_EQ(s.At(90, 40), 60);
    EXPECT_EQ(s.At(119, 40), 60);
    EXPECT_EQ(s.At(90, 59), 60);
    EXPECT_EQ(CountColour(s, 60), 2 * 30 + 2 * 20 - 1);
    Draw(kPaneXZ);
    EXPECT_EQ(CountColour(s, 60), 0);
    Draw(kPaneZY);
    EXPECT_EQ(CountColour(s, 60), 0);
}

TEST_F(FlatViewDraw, VertexCreationCrossInEveryView) {
    BuildModel(m, {}, {});
    c[SchemeColour::SelectBox] = 60;
    f.state = kFeedbackPlaceVertex;
    f.dragPane = kPaneXY;
    f.A = {128, 128, -128};
    for (int view : {kPaneXY, kPaneXZ, kPaneZY}) {
        Draw(view);
        // Two of the three 200-unit lines are seen in each view, crossing at the centre.
        EXPECT_EQ(s.At(100, 50), 60) << view;
        EXPECT_EQ(s.At(100, 20), 60) << view;
        EXPECT_EQ(s.At(150, 50), 60) << view;
    }
}

TEST_F(FlatViewDraw, FaceBuildingLinesOnlyInTheCornerView) {
    BuildModel(m, {{118, 118, -128}, {138, 118, -128}}, {});
    c[SchemeColour::SelectBox] = 60;
    f.state = kFeedbackFaceCorner3;
    f.V1 = 0;
    f.V2 = 1;
    f.cornerPane = kPaneXY;
    f.A = {128, 138, -128};
    Draw(kPaneXY);
    EXPECT_EQ(s.At(90, 40), 60); // V1
    EXPECT_EQ(s.At(90, 45), 60); // on V1-V2 (vertical in XY)
    EXPECT_GT(CountColour(s, 60), 30);
    Draw(kPaneZY);
    EXPECT_EQ(CountColour(s, 60), 0);
    f.V1 = 99; // a stale vertex number draws nothing rather than reading past the vertices
    Draw(kPaneXY);
    EXPECT_EQ(CountColour(s, 60), 0);
}

TEST_F(FlatViewDraw, OriginAndNormals) {
    Triangle(m, false);
    c[SchemeColour::Origin] = 70;
    c[SchemeColour::NormalHilight] = 71;
    c[SchemeColour::NormalLolight] = 72;
    o.origin = true;
    p.PanX = p.PanY = 0;
    p.PanZ = 0;
    Draw(kPaneXY);
    // XY: the X axis runs vertically through the centre, Y horizontally; Z is a point.
    EXPECT_EQ(s.At(100, 55), 70); // from (5, 0, 0) ...
    EXPECT_EQ(s.At(100, 46), 70);
    EXPECT_NE(s.At(100, 45), 70); // ... to (-5, 0, 0), whose end pixel a line leaves out
    EXPECT_EQ(s.At(95, 50), 70);
    EXPECT_EQ(s.At(104, 50), 70);
    o.origin = false;
    o.normals = 2;
    m.Tris[0].Normal = {0, -2, 0}; // drawn towards +Y: 3 units each half
    p = ViewParams{};
    Draw(kPaneXY);
    const FlatViewTransform t = MakeFlatViewTransform(kPaneXY, p, 200, 100);
    const FlatPixel c0 = t.Project(m.Tris[0].Centre);
    EXPECT_EQ(s.At(c0.x, c0.y), 71);
    EXPECT_EQ(s.At(c0.x + 3, c0.y), 72);
    o.normals = 1; // selected faces only
    Draw(kPaneXY);
    EXPECT_EQ(CountColour(s, 71), 0);
}

TEST_F(FlatViewDraw, BonesOnlyOnTheBonesPage) {
    BuildModel(m, {}, {});
    c[SchemeColour::Bone] = 80;
    c[SchemeColour::BoneSelection] = 81;
    TBone* root = m.Bones.CreateBone(128, 128, -128);
    TBone* child = m.Bones.CreateBone(138, 128, -128);
    m.Bones.SetParent(child, root);
    child->Selected = 1;
    Draw();
    EXPECT_EQ(CountColour(s, 80), 0);
    o.bonesPage = true;
    Draw();
    EXPECT_EQ(s.At(95, 45), 80);  // cross around the root
    EXPECT_EQ(s.At(100, 55), 80); // line from the root down to the child
    o.selectionMode = 2;
    Draw();
    EXPECT_EQ(s.At(100, 55), 81);
}

// The zoom grows without bound: far beyond the surface the projected corners leave every integer
// range and the single-precision terms lose all their pixels, yet only the model's own edges may
// be drawn. Close up on CentreCrossModel each view shows a full row, a full column and a diagonal
// through the centre, and nothing else.
TEST_F(FlatViewDraw, ExtremeZoomDrawsOnlyTheModelsEdges) {
    viewtest::CentreCrossModel(m);
    for (const float zoom : {1e3f, 1e6f, 1e11f, 1e12f, 1e20f, 1e30f})
        for (const int view : {kPaneXY, kPaneXZ, kPaneZY})
            for (const auto& [w, h] : {std::pair{200, 100}, std::pair{131, 77}}) {
                s.SetSize(w, h);
                p.Zoom = zoom;
                p.PanX = p.PanY = 5;
                p.PanZ = -5;
                Draw(view);
                const viewtest::CentreLines n = viewtest::CountCentreLines(s, 30, 1);
                const std::string what = "zoom " + std::to_string(zoom) + " view " + std::to_string(view) +
                                         " size " + std::to_string(w);
                EXPECT_EQ(n.elsewhere, 0) << what;
                EXPECT_GE(n.row, w - 4) << what;
                EXPECT_GE(n.column, h - 8) << what;
                EXPECT_GE(n.diagonal, std::min(w, h) - 12) << what;
            }
}

// A segment whose far end lies beyond any surface's reach is clipped along its own line: from the
// centre (100, 50) the edge below runs one pixel right for every two down (XY: down is +X), and
// keeps that slope to the edge of the surface.
TEST_F(FlatViewDraw, FarEndsKeepTheirLine) {
    BuildModel(m, {{128, 128, 0}, {128 + 200000, 128 + 100000, 0}, {128, 129, 0}}, {{0, 1, 2}});
    Draw(kPaneXY);
    for (int k = 1; k < 25; ++k)
        EXPECT_EQ(s.At(100 + k, 50 + 2 * k), 30) << k;
}

} // namespace
} // namespace karst
