// The skin painter's view: projection about its own centre, texturing, the texel arrays, the model
// extent, partial depth resets, the origin axes and re-texturing.
#include "PainterFixture.h"
#include "render/ColourScheme.h"

#include <gtest/gtest.h>

namespace karst::test {
namespace {

using PainterViewTest = PainterTest;

TEST_F(PainterViewTest, FacePixelsShowAndRememberTheirTexels) {
    const PainterSurface& v = painter.View();
    for (int y = 4; y < 36; ++y)
        for (int x = 8; x < 40; ++x) {
            const auto t = v.TexelAt(x, y, 32, 32);
            ASSERT_TRUE(t) << x << "," << y;
            EXPECT_EQ(t->S, x - 8);
            EXPECT_EQ(t->T, y - 4);
            EXPECT_EQ(painter.Surface().At(x, y), Texel(x - 8, y - 4)); // unlit
        }
    EXPECT_FALSE(v.TexelAt(4, 4, 32, 32));  // background
    EXPECT_FALSE(v.TexelAt(0, 10, 32, 32)); // the frame
    EXPECT_EQ(painter.Surface().At(4, 4), e.Res().colours[SchemeColour::Background3D]);
    EXPECT_EQ(painter.Surface().At(0, 10), kFrameColour);
}

TEST_F(PainterViewTest, ModelExtentIsTheVertexPixelsGrownByTwo) {
    EXPECT_EQ(painter.View().Extent(), (PixelRect{7, 4, 41, 38}));
    e.View.PanX = -40.0f; // the square moves 40 pixels left, nearly out of the view
    painter.Repaint();
    EXPECT_EQ(painter.View().Extent(), (PixelRect{0, 4, 1, 38}));
    EXPECT_EQ(painter.View().PriorExtent(), (PixelRect{7, 4, 41, 38}));
    // Shown: the union of the old and the new extent.
    ASSERT_FALSE(view.shown.empty());
    EXPECT_EQ(view.shown.back(), (PixelRect{0, 4, 41, 38}));
}

TEST_F(PainterViewTest, VerticesBehindTheCameraDoNotGrowTheExtent) {
    e.Doc.Main.WorkVerts[3].X = -200.0f; // far to the right, were it in front
    e.Doc.Main.WorkVerts[3].Z = -150.0f; // depth -50: behind the near plane
    painter.Repaint();
    EXPECT_EQ(painter.View().Extent(), (PixelRect{7, 4, 41, 38}));
    // The triangle using it is not drawn; the other one still is.
    EXPECT_FALSE(painter.View().TexelAt(38, 34, 32, 32));
    EXPECT_TRUE(painter.View().TexelAt(9, 5, 32, 32));
}

TEST_F(PainterViewTest, TexelArraysAreResetWithTheDepth) {
    e.View.PanX = -20.0f; // 20 pixels to the left
    painter.Repaint();
    const PainterSurface& v = painter.View();
    for (int y = 4; y < 36; ++y)
        for (int x = 21; x < 40; ++x) { // covered before, background now
            ASSERT_EQ(v.DepthAt(x, y), 0.0f);
            ASSERT_EQ(v.ColumnAt(x, y), PainterSurface::kNoTexel);
            ASSERT_EQ(v.RowAt(x, y), PainterSurface::kNoTexel);
        }
    EXPECT_EQ(v.TexelAt(10, 10, 32, 32)->S, 22);
}

TEST_F(PainterViewTest, TexelAtRefusesTexelsOutsideTheSkinItIsAskedAbout) {
    const PainterSurface& v = painter.View();
    EXPECT_TRUE(v.TexelAt(39, 35, 32, 32));
    EXPECT_FALSE(v.TexelAt(39, 35, 16, 16)); // a smaller skin than the one rendered
    EXPECT_TRUE(v.TexelAt(20, 12, 16, 16));
    EXPECT_FALSE(v.TexelAt(-1, 5, 32, 32));
    EXPECT_FALSE(v.TexelAt(64, 5, 32, 32));
}

TEST_F(PainterViewTest, ReTexturingASmallerSkinLeavesPixelsWhoseTexelsItLacks) {
    PainterSurface copy = painter.View();
    const std::vector<std::uint8_t> small(16 * 16, 9);
    copy.Retexture({small.data(), 16, 16});
    EXPECT_EQ(copy.Bitmap().At(8 + 3, 4 + 3), 9);                            // texel (3, 3): inside
    EXPECT_EQ(copy.Bitmap().At(8 + 20, 4 + 3), painter.Surface().At(28, 7)); // texel (20, 3): left alone
    EXPECT_EQ(copy.Bitmap().At(8 + 3, 4 + 20), painter.Surface().At(11, 24));
}

TEST_F(PainterViewTest, OriginAxesLeaveNoTexelWhereTheyAreSeen) {
    for (auto& w : e.Doc.Main.WorkVerts)
        w.Z = 10.0f; // the square behind the origin
    e.Display.ShowOrigin = true;
    painter.Repaint();
    const std::uint8_t origin = e.Res().colours[SchemeColour::Origin];
    // The X axis runs from pixel 27 to 36 on row 24 and the Y axis from row 19 to 28 in column 32,
    // both nearer than the square.
    for (int x = 27; x < 37; ++x) {
        EXPECT_EQ(painter.Surface().At(x, 24), origin) << x;
        EXPECT_FALSE(painter.View().TexelAt(x, 24, 32, 32)) << x;
    }
    for (int y = 19; y < 29; ++y)
        EXPECT_FALSE(painter.View().TexelAt(32, y, 32, 32)) << y;
    EXPECT_TRUE(painter.View().TexelAt(26, 24, 32, 32));
    // Re-texturing shows the same picture.
    const std::vector<std::uint8_t> before = painter.Surface().pixels;
    // A pixel-exact copy of what re-texturing does with an unchanged skin: nothing.
    PainterSurface copy = painter.View();
    copy.Retexture({Skin().data(), 32, 32});
    EXPECT_EQ(copy.Bitmap().pixels, before);
}

TEST_F(PainterViewTest, AxesOverAnEmptyPlaceDoNotKeepTheTexelsOfAnOlderRender) {
    // First render: the square covers the view's centre. Then the model moves away and the origin
    // is shown: the axes' pixels at the centre must not keep the square's texels.
    for (auto& w : e.Doc.Main.WorkVerts)
        w.X -= 60.0f;
    e.Display.ShowOrigin = true;
    painter.Repaint();
    for (int x = 27; x < 37; ++x) {
        EXPECT_GT(painter.View().DepthAt(x, 24), 0.0f);
        EXPECT_FALSE(painter.View().TexelAt(x, 24, 32, 32)) << x;
    }
    // Origin off again: the whole depth buffer was reset, so the axes leave no depth behind.
    e.Display.ShowOrigin = false;
    painter.Repaint();
    EXPECT_EQ(painter.View().DepthAt(30, 24), 0.0f);
}

TEST_F(PainterViewTest, BackFacesAreCulledUnlessDrawn) {
    e.Display.Draw3DBackfaces = false;
    painter.Repaint();
    const bool front = painter.View().TexelAt(20, 20, 32, 32).has_value();
    // Mirror the square: the faces turn around.
    std::swap(e.Doc.Main.Tris[0].Verts[1], e.Doc.Main.Tris[0].Verts[2]);
    std::swap(e.Doc.Main.Tris[1].Verts[1], e.Doc.Main.Tris[1].Verts[2]);
    UpdateFaceNormals(e.Doc.Main, nullptr, 0);
    painter.Repaint();
    EXPECT_NE(painter.View().TexelAt(20, 20, 32, 32).has_value(), front);
}

TEST_F(PainterViewTest, WithoutASkinTheFacesAreFilledAndHoldNoTexel) {
    skins.SetCurrentSkin(0);
    e.Doc.Main.Skins.clear();
    e.Doc.Main.Header.NumSkins = 0;
    painter.Repaint();
    EXPECT_FALSE(painter.TexelAt(20, 20));
    EXPECT_FALSE(painter.View().TexelAt(20, 20, 32, 32));
    EXPECT_EQ(painter.Surface().At(20, 20), e.Res().colours[SchemeColour::Face3D]);
    EXPECT_EQ(painter.Surface().At(2, 2), e.Res().colours[SchemeColour::Background3D]);
}

TEST_F(PainterViewTest, ResizeTakesWhatThePanelsLeave) {
    painter.FormResize({500, 400, 196, 28});
    EXPECT_EQ(painter.Surface().width, 304);
    EXPECT_EQ(painter.Surface().height, 372);
    EXPECT_EQ(painter.View().Extent().Empty(), false);
    ASSERT_FALSE(view.shown.empty());
    EXPECT_EQ(view.shown.back(), painter.View().Whole());
    painter.FormResize({100, 10, 196, 28}); // nothing left: one pixel
    EXPECT_EQ(painter.Surface().width, 1);
    EXPECT_EQ(painter.Surface().height, 1);
    EXPECT_FALSE(painter.TexelAt(0, 0));
}

TEST_F(PainterViewTest, HiddenPainterRendersWhenNextUsed) {
    painter.FormHide();
    e.View.PanX = -20.0f;
    painter.Repaint(); // hidden: nothing drawn now
    EXPECT_EQ(painter.View().TexelAt(10, 10, 32, 32)->S, 2);
    // A pointer event finds the camera changed and renders first.
    painter.FormMouseMove(At(10, 10, MouseButton::None, false, false));
    EXPECT_EQ(painter.View().TexelAt(10, 10, 32, 32)->S, 22);
    EXPECT_EQ(painter.ULabel, "22");
}

} // namespace
} // namespace karst::test
