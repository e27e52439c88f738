#include "render/CameraView.h"
#include "ViewTestModels.h"
#include "image/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

namespace karst {
namespace {

using viewtest::BuildModel;
using viewtest::CountColour;

TEST(CameraProjection, DefaultCameraPutsThePanCentreOnTheCentrePixel) {
    CameraOptions o;
    SetCameraView(o, ViewParams{});
    const CameraPoint p = ProjectCameraPoint({128, 128, -128}, o);
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.u, 0);
    EXPECT_EQ(p.v, 0);
    EXPECT_FLOAT_EQ(p.depth, 80.0f);

    TCompleteModel m;
    BuildModel(m, {{128, 128, -128}}, {});
    m.WorkVerts[0].Selected = 1;
    TDIBitmap8 s;
    s.SetSize(101, 60);
    CameraScene scene;
    scene.colours[SchemeColour::VertexSelection] = 99;
    CameraViewState state;
    RenderCameraView(s, m, o, scene, state);
    EXPECT_EQ(s.At(50, 30), 99);
    ASSERT_EQ(state.projected.size(), 1u);
    EXPECT_TRUE(state.projected[0].inFront);
    EXPECT_EQ(state.projected[0].u, 0);
    EXPECT_FLOAT_EQ(state.projected[0].depth, 80.0f);
}

TEST(CameraProjection, NearPlaneAtDepthOne) {
    CameraOptions o;
    o.panX = o.panY = o.panZ = 0;
    o.yaw = o.pitch = 0;
    o.scale = 10;
    for (auto [distance, visible] : {std::pair{1.0, false}, {1.0001, true}, {0.5, false}}) {
        o.distance = distance;
        EXPECT_EQ(ProjectCameraPoint({0, 0, 0}, o).visible, visible) << distance;
    }
}

// Camera looking straight along +depth: with yaw = pitch = 0 and pans 0, (x, y, z) projects to
// offsets (-x, -y) * scale / (z + distance).
CameraOptions StraightCamera() {
    CameraOptions o;
    o.panX = o.panY = o.panZ = 0;
    o.yaw = o.pitch = 0;
    o.scale = 10;
    o.distance = 10;
    o.cullBackFaces = 0;
    return o;
}

class CameraRender : public ::testing::Test {
  protected:
    TDIBitmap8 s;
    TCompleteModel m;
    CameraOptions o = StraightCamera();
    CameraScene scene;
    CameraViewState state;

    void SetUp() override {
        viewtest::LevelSurface(s, 80, 60);
        scene.colours[SchemeColour::Background3D] = 200;
        scene.colours[SchemeColour::Face3D] = 15;
        // A triangle in the plane z = 0 covering the centre.
        BuildModel(m, {{-20, -20, 0}, {20, -20, 0}, {0, 20, 0}}, {{0, 1, 2}}, 1, 4, 4, 33);
    }
    void Render() { RenderCameraView(s, m, o, scene, state); }
    std::uint8_t Centre() const { return s.At(40, 30); }
};

TEST_F(CameraRender, LightingLevelsOfTheShadedModes) {
    // A normal along the first light: fully lit (the three lights together exceed 1).
    m.Tris[0].Normal = {0.57735f, 0.57735f, 0.57735f};
    struct Case {
        Rendering3D mode;
        int level;
    } cases[] = {
        {Rendering3D::FlatShaded, 128},
        {Rendering3D::GouraudShaded, 127},
        {Rendering3D::TextureGouraud, 255},
    };
    for (const auto& c : cases) {
        SetDisplayMode(o, c.mode);
        Render();
        EXPECT_EQ(Centre(), c.level) << int(c.mode);
    }
}

TEST_F(CameraRender, OneLightAgainstTheFirstLightGivesLevelZero) {
    m.Tris[0].Normal = {-0.57735f, -0.57735f, -0.57735f};
    o.lightCount = 1;
    SetDisplayMode(o, Rendering3D::FlatShaded);
    Render();
    EXPECT_EQ(Centre(), 0);
    // With all three lights the second one still reaches this face.
    o.lightCount = 3;
    Render();
    EXPECT_GT(Centre(), 0);
}

TEST_F(CameraRender, TexturedModesWithoutASkinShadeTheFaces) {
    SetDisplayMode(o, Rendering3D::TextureMapped);
    Render();
    EXPECT_EQ(Centre(), 33);
    m.Tris[0].Normal = {0.57735f, 0.57735f, 0.57735f};
    BuildModel(m, {{-20, -20, 0}, {20, -20, 0}, {0, 20, 0}}, {{0, 1, 2}}, 0);
    // Textured as flat, textured-Gouraud as Gouraud: the same picture, pixel for pixel.
    for (auto [textured, shaded] : {std::pair{Rendering3D::TextureMapped, Rendering3D::FlatShaded},
                                    {Rendering3D::TextureGouraud, Rendering3D::GouraudShaded}}) {
        SetDisplayMode(o, shaded);
        Render();
        const std::vector<std::uint8_t> expected = s.pixels;
        SetDisplayMode(o, textured);
        Render();
        EXPECT_EQ(s.pixels, expected) << int(textured);
        // More than the background and the frame (79 + 79 pixels of rows, 58 + 59 of columns).
        EXPECT_LT(CountColour(s, 200), 80 * 60 - 275 - 100) << int(textured);
        EXPECT_NE(Centre(), 200) << int(textured);
    }
}

TEST_F(CameraRender, BackFaceCulling) {
    SetDisplayMode(o, Rendering3D::FlatShaded);
    o.cullBackFaces = 1;
    // The stored normal points into the model: +depth (away from the camera) is a front face.
    for (auto [nz, drawn] : {std::pair{1.0f, true}, {-1.0f, false}}) {
        m.Tris[0].Normal = {0, 0, nz};
        m.Tris[0].Centre = {0, 0, 0};
        EXPECT_EQ(FaceFacesCamera(m.Tris[0], o) > 0, drawn);
        Render();
        EXPECT_EQ(Centre() != 200, drawn) << nz;
    }
    o.cullBackFaces = 0;
    Render();
    EXPECT_NE(Centre(), 200);
}

TEST_F(CameraRender, FacesWithACornerAtTheNearPlaneAreSkipped) {
    SetDisplayMode(o, Rendering3D::FlatShaded);
    m.WorkVerts[2].Z = -9; // depth exactly 1
    Render();
    EXPECT_EQ(Centre(), 200);
    ASSERT_EQ(state.projected.size(), 3u);
    EXPECT_FALSE(state.projected[2].inFront);
    EXPECT_EQ(state.projected[2].u, kNotInFront);
    EXPECT_TRUE(state.projected[0].inFront);
}

TEST_F(CameraRender, OriginBehindTheCameraStillDrawsTheModel) {
    SetDisplayMode(o, Rendering3D::FlatShaded);
    scene.colours[SchemeColour::Origin] = 150;
    o.origin = 1;
    o.distance = 3; // (0, 0, -5) lies behind the camera
    Render();
    EXPECT_NE(Centre(), 200);
    // The X axis is drawn in front of the face only where nearer; its ends are at depth 3 like the
    // face, so it shows only where it was drawn first: before the model.
    EXPECT_GT(CountColour(s, 150), 0);
}

TEST_F(CameraRender, ReferenceModelHidesWhatIsBehindIt) {
    SetDisplayMode(o, Rendering3D::FlatShaded);
    TCompleteModel ref;
    BuildModel(ref, {{-20, -20, -5}, {20, -20, -5}, {0, 20, -5}}, {{0, 1, 2}});
    ref.Tris[0].Normal = {-0.57735f, -0.57735f, -0.57735f};
    o.lightCount = 1;
    m.Tris[0].Normal = {0.57735f, 0.57735f, 0.57735f};
    scene.reference = &ref;
    Render();
    EXPECT_EQ(Centre(), 0); // the nearer reference face, unlit
    ref.WorkVerts[0].Z = ref.WorkVerts[1].Z = ref.WorkVerts[2].Z = 5;
    Render();
    EXPECT_EQ(Centre(), 127); // the model in front of it: one light, 3 x 0.57735^2 just below 1
}

TEST_F(CameraRender, WireframeTicksAndFrame) {
    scene.colours[SchemeColour::Wireframe3D] = 44;
    scene.colours[SchemeColour::Tick] = 45;
    o.ticks = 1;
    Render();
    EXPECT_GT(CountColour(s, 44), 0);
    // Vertex 0 at (-20, -20, 0) is at offsets (20, 20): pixel (60, 50).
    EXPECT_EQ(s.At(60, 48), 45);
    EXPECT_EQ(s.At(0, 0), kFrameColour);
    EXPECT_EQ(s.At(79, 30), kFrameColour);
}

TEST_F(CameraRender, GridLiesOnTheGround) {
    o.grid = 1;
    o.gridSize = 16;
    o.distance = 200;
    o.scale = 100;
    scene.colours[SchemeColour::Grid3D] = 210;
    BuildModel(m, {}, {});
    Render();
    EXPECT_GT(CountColour(s, 210), 100);
    o.gridSize = 0; // no spacing: no grid (and no endless loop)
    Render();
    EXPECT_EQ(CountColour(s, 210), 0);
}

TEST_F(CameraRender, BoxAndFaceLinesInTheCameraPane) {
    scene.colours[SchemeColour::SelectBox] = 112;
    scene.feedback.state = kFeedbackBoxAdd;
    scene.feedback.dragPane = kPaneCamera;
    scene.feedback.A = {-10, -10, 0};
    scene.feedback.B = {10, 5, 0};
    Render();
    EXPECT_EQ(s.At(30, 20), 112);
    EXPECT_EQ(s.At(49, 20), 112);
    scene.feedback.dragPane = kPaneXY; // a box dragged in a flat view holds model points
    Render();
    EXPECT_EQ(CountColour(s, 112), 0);

    scene.feedback = {};
    scene.feedback.state = kFeedbackFaceCorner2;
    scene.feedback.cornerPane = kPaneCamera;
    scene.feedback.V1 = 0;
    scene.feedback.A = {-20, 0, 0}; // pointer at pixel (20, 30)
    Render();
    // Vertex 0 is at pixel (60, 50); the line runs left to the pointer, drawn from its left end.
    EXPECT_EQ(s.At(20, 30), 112);
    EXPECT_EQ(s.At(40, 40), 112);
}

TEST_F(CameraRender, SelectedFacesInFaceMode) {
    m.Tris[0].Normal = {0.57735f, 0.57735f, 0.57735f};
    m.Tris[0].Selected = 1;
    scene.colours[SchemeColour::FaceSelectionEdge] = 60;
    scene.colours[SchemeColour::Wireframe3D] = 61;
    scene.colours[SchemeColour::FaceSelection] = 62;
    scene.colours[SchemeColour::TexturedSelection] = 100;
    // Level surface: lightTable[c * 256 + l] = l, so shaded selected faces show their level; the
    // selected-texture colour is base + brightness / 16 of the texel's colour-table entry.
    s.colourTable()[33 * 4 + 0] = 96;
    s.colourTable()[33 * 4 + 1] = 96;
    s.colourTable()[33 * 4 + 2] = 96;
    struct Case {
        Rendering3D mode;
        std::uint8_t selectionMode;
        int centre;     // -1: background
        int edgeColour; // a colour that must appear, or -1
    } cases[] = {
        {Rendering3D::Wireframe, 1, -1, 60},
        {Rendering3D::Wireframe, 0, -1, 61},
        {Rendering3D::FlatShaded, 1, 128, -1},
        {Rendering3D::GouraudShaded, 1, 127, -1},
        {Rendering3D::TextureMapped, 1, 100 + 96 / 16, -1},
        {Rendering3D::TextureMapped, 0, 33, -1},
    };
    for (const auto& c : cases) {
        SetDisplayMode(o, c.mode);
        o.selectionMode = c.selectionMode;
        Render();
        EXPECT_EQ(Centre(), c.centre < 0 ? 200 : c.centre) << int(c.mode) << " mode " << int(c.selectionMode);
        EXPECT_TRUE(c.edgeColour < 0 || CountColour(s, static_cast<std::uint8_t>(c.edgeColour)) > 0)
            << int(c.mode);
    }
}

TEST_F(CameraRender, NormalsAreDrawnInTwoHalves) {
    scene.colours[SchemeColour::NormalHilight] = 70;
    scene.colours[SchemeColour::NormalLolight] = 71;
    m.Tris[0].Centre = {0, 0, 0};
    m.Tris[0].Normal = {-2, 0, 0}; // the tip C - 3N = (6, 0, 0) is at offsets (-6, 0)
    o.normals = 2;
    Render();
    EXPECT_EQ(s.At(39, 30), 70);
    EXPECT_EQ(s.At(36, 30), 71);
    o.normals = 1; // selected faces only
    Render();
    EXPECT_EQ(CountColour(s, 70), 0);
}

TEST_F(CameraRender, ReferenceModelWithFewerSkinsUsesItsFirst) {
    SetDisplayMode(o, Rendering3D::TextureMapped);
    TCompleteModel ref;
    BuildModel(ref, {{-20, -20, -5}, {20, -20, -5}, {0, 20, -5}}, {{0, 1, 2}}, 1, 4, 4, 44);
    BuildModel(m, {{-20, -20, 0}, {20, -20, 0}, {0, 20, 0}}, {{0, 1, 2}}, 2, 8, 8, 33);
    o.skin = 1;
    scene.reference = &ref;
    Render();
    EXPECT_EQ(Centre(), 44);
    // The edited model's own skin size is restored for its faces.
    ref.WorkVerts[0].Z = ref.WorkVerts[1].Z = ref.WorkVerts[2].Z = 5;
    Render();
    EXPECT_EQ(Centre(), 33);
    EXPECT_EQ(s.textureWidth, 8);
}

// With the shipped palette every shade of the shaded-face colours stays visible on the camera
// view's background: no lighting level of them is the background entry or a colour close to it.
TEST(DefaultPaletteShading, NoShadeOfAFaceColourIsTheBackground) {
    std::ifstream in(std::string(KARST_SOURCE_DIR) + "/data/QUAKE2.PAL", std::ios::binary);
    PaletteBytes pal{};
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(pal.data()), static_cast<std::streamsize>(pal.size())));
    std::vector<std::uint8_t> table(kLightTableBytes);
    ComputeLightTable(pal.data(), table.data());
    const ColourScheme scheme;
    const int background = scheme[SchemeColour::Background3D];
    auto distance = [&](int a, int b) {
        int d = 0;
        for (int k = 0; k < 3; ++k) {
            const int diff =
                pal[static_cast<std::size_t>(3 * a + k)] - pal[static_cast<std::size_t>(3 * b + k)];
            d += diff * diff;
        }
        return d;
    };
    for (SchemeColour base : {SchemeColour::Face3D, SchemeColour::FaceSelection})
        for (int level = 0; level < 256; ++level) {
            const int shade = table[static_cast<std::size_t>(scheme[base] * 256 + level)];
            EXPECT_NE(shade, background) << "base " << int(scheme[base]) << " level " << level;
            EXPECT_GT(distance(shade, background), 20 * 20)
                << "base " << int(scheme[base]) << " level " << level;
        }
}

} // namespace
} // namespace karst
