// Drawing rules of the flat and camera views that the other view tests leave open: where the
// ground grid's lines lie, which faces a vertex's Gouraud light averages, where filled faces sit
// against lines, that normals leave the depth buffer alone, and the order in which bones are drawn.
#include "ViewTestModels.h"
#include "render/CameraView.h"
#include "render/FlatView.h"

#include <gtest/gtest.h>

namespace karst {
namespace {

using viewtest::BuildModel;

// yaw = pitch = 0 and pans 0: (x, y, z) lies at offsets (-x, -y) * scale / (z + distance); with
// scale = distance = 10 the plane z = 0 is drawn at one pixel per unit.
CameraOptions Straight() {
    CameraOptions o;
    o.panX = o.panY = o.panZ = 0;
    o.yaw = o.pitch = 0;
    o.scale = 10;
    o.distance = 10;
    o.cullBackFaces = 0;
    return o;
}

int CountInRow(const TDIBitmap8& s, int y, std::uint8_t colour) {
    int n = 0;
    for (int x = 0; x < s.width; ++x)
        n += s.At(x, y) == colour;
    return n;
}

int CountInColumn(const TDIBitmap8& s, int x, std::uint8_t colour) {
    int n = 0;
    for (int y = 0; y < s.rows; ++y)
        n += s.At(x, y) == colour;
    return n;
}

TEST(CameraGrid, LinesStartOneSpacingInAndReachTheFirstValueAtOrAbove128) {
    TDIBitmap8 s;
    s.SetSize(400, 400); // centre (200, 200): model (x, y) at pixel (200 - x, 200 - y)
    TCompleteModel m;
    BuildModel(m, {}, {});
    CameraOptions o = Straight();
    o.grid = 1;
    o.gridSize = 16;
    CameraScene scene;
    scene.colours[SchemeColour::Grid3D] = 210;
    CameraViewState state;
    RenderCameraView(s, m, o, scene, state);
    // No line at -128 (row and column 328): only the sixteen crossing lines start there.
    EXPECT_EQ(CountInRow(s, 328, 210), 16);
    EXPECT_EQ(CountInColumn(s, 328, 210), 16);
    // Lines at -112 .. 128; the one at 128 (row 72) runs from -128 up to its excluded end.
    EXPECT_EQ(CountInRow(s, 72, 210), 256);
    EXPECT_EQ(CountInColumn(s, 72, 210), 256);
    EXPECT_EQ(CountInRow(s, 71, 210), 0);
    EXPECT_EQ(CountInRow(s, 200 - 112, 210), 257); // and the line at x = 128 crosses it

    // A spacing that does not divide 256: the last line lies past 128, at -128 + 6 * 50 = 172,
    // and so do the ends of the segments.
    o.gridSize = 50;
    RenderCameraView(s, m, o, scene, state);
    EXPECT_EQ(CountInRow(s, 200 - 172, 210), 300);
    EXPECT_EQ(CountInRow(s, 200 + 128, 210), 6);
}

class CameraFaces : public ::testing::Test {
  protected:
    TDIBitmap8 s;
    TCompleteModel m;
    CameraOptions o = Straight();
    CameraScene scene;
    CameraViewState state;

    void SetUp() override {
        viewtest::LevelSurface(s, 80, 60);
        scene.colours[SchemeColour::Background3D] = 200;
    }
    void Render() { RenderCameraView(s, m, o, scene, state); }
};

TEST_F(CameraFaces, GouraudLightAveragesEveryFaceOfTheVertexDrawnOrNot) {
    // Two faces on the same corners: the drawn one faces the first light, the hidden one away.
    BuildModel(m, {{-20, -20, 0}, {20, -20, 0}, {0, 20, 0}}, {{0, 1, 2}, {0, 1, 2}});
    m.Tris[0].Normal = {0.57735f, 0.57735f, 0.57735f};
    m.Tris[1].Normal = {-0.57735f, -0.57735f, -0.57735f};
    m.Tris[1].Visible = 0;
    o.lightCount = 1;
    SetDisplayMode(o, Rendering3D::GouraudShaded);
    Render();
    EXPECT_EQ(s.At(40, 30), 0); // the averaged normal is zero: unlit
    // The flat colour comes from the face's own normal.
    SetDisplayMode(o, Rendering3D::FlatShaded);
    Render();
    EXPECT_EQ(s.At(40, 30), 127);
}

TEST_F(CameraFaces, FilledFacesSitOnePixelRightOfTheirOutline) {
    // Corners at pixels (40, 40), (40, 20) and (60, 30): a vertical left edge in column 40.
    BuildModel(m, {{0, -10, 0}, {0, 10, 0}, {-20, 0, 0}}, {{0, 1, 2}});
    scene.colours[SchemeColour::Wireframe3D] = 44;
    scene.colours[SchemeColour::Tick] = 45;
    SetDisplayMode(o, Rendering3D::Wireframe);
    Render();
    EXPECT_EQ(s.At(40, 30), 44);
    SetDisplayMode(o, Rendering3D::FlatShaded);
    o.ticks = 1;
    Render();
    EXPECT_EQ(s.At(40, 30), 200);
    EXPECT_NE(s.At(41, 30), 200);
    EXPECT_NE(s.At(41, 30), 45);
    // Ticks keep the unshifted pixel: the corner at (40, 20) marks rows 18..21 of column 40.
    EXPECT_EQ(s.At(40, 18), 45);
}

TEST_F(CameraFaces, NormalsNeitherTestNorWriteDepth) {
    // A near face with a long normal, then a far face behind it drawn later.
    BuildModel(m, {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, {-90, -75, 20}, {90, -75, 20}, {0, 75, 20}},
               {{0, 1, 2}, {3, 4, 5}});
    m.Tris[0].Centre = {0, 0, 0};
    m.Tris[0].Normal = {-5, 0, 0}; // tip at (15, 0, 0): offsets (-15, 0)
    m.Tris[1].Normal = {0, 0, 1};
    scene.colours[SchemeColour::NormalHilight] = 70;
    scene.colours[SchemeColour::NormalLolight] = 71;
    SetDisplayMode(o, Rendering3D::FlatShaded);
    o.normals = 2;
    Render();
    // Inside the near face the normal stays; beyond it the far face drawn later covers it.
    EXPECT_EQ(s.At(39, 30), 70);
    EXPECT_NE(s.At(34, 30), 70);
    EXPECT_NE(s.At(34, 30), 200);
    EXPECT_NE(s.At(28, 30), 71);
    EXPECT_NE(s.At(28, 30), 200);
    // Alone, the far face's normal shows in front of the near face although it lies behind it.
    m.Tris[1].Centre = {0, 0, 20};
    m.Tris[1].Normal = {0, 8, 0}; // from (0, 0, 20) to (0, -24, 20): offsets (0, 8) at depth 30
    o.normals = 1;
    m.Tris[1].Selected = 1;
    Render();
    EXPECT_EQ(s.At(40, 30), 70);
    EXPECT_EQ(s.At(40, 31), 70);
}

TEST(FlatBones, ChildrenAreDrawnBeforeTheirParent) {
    TDIBitmap8 s;
    s.SetSize(200, 100);
    TCompleteModel m;
    BuildModel(m, {}, {});
    TBone* root = m.Bones.CreateBone(128, 128, -128);  // XY pixel (100, 50)
    TBone* child = m.Bones.CreateBone(138, 128, -128); // (100, 60)
    m.Bones.SetParent(child, root);
    child->Selected = 1;
    ColourScheme c;
    c[SchemeColour::Bone] = 80;
    c[SchemeColour::BoneSelection] = 81;
    FlatViewOptions o;
    o.bonesPage = true;
    o.selectionMode = 2;
    DrawFlatView(s, kPaneXY, m, ViewParams{}, o, InteractionFeedback{}, c);
    // The selected child draws its line and the cross around its parent; the parent, drawn after,
    // draws that cross again in the plain bone colour.
    EXPECT_EQ(s.At(100, 55), 81);
    EXPECT_EQ(s.At(95, 45), 80);
    EXPECT_EQ(s.At(104, 46), 80);
}

} // namespace
} // namespace karst
