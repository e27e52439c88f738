/*
 * Checks the display menu as marks and clicks: IsChecked reads a DisplayOptions, ClickDisplayItem
 * changes one and says which panes to redraw, and FillCameraViewSettings turns options and view
 * parameters into the settings of the camera view. The tests build their own options each time and
 * share nothing but the fixed list of items. Click results are compared through IsChecked rather
 * than through the option fields, so it is the menu marks that are tested.
 */
#include "editor/DisplayMenu.h"

#include <gtest/gtest.h>

using namespace karst;

namespace {

// StartMarks and SameMarks see only the items listed here, so a new DisplayItem must be added or
// its mark goes unchecked.
constexpr DisplayItem kAllItems[] = {
    DisplayItem::VertTicks,       DisplayItem::ShowOrigin,      DisplayItem::ShowGrid,
    DisplayItem::Draw2DBackfaces, DisplayItem::Draw3DBackfaces, DisplayItem::Wireframe3D,
    DisplayItem::FlatShaded3D,    DisplayItem::GouraudShaded3D,  DisplayItem::TextureMapped3D,
    DisplayItem::TextureGouraud3D, DisplayItem::NoneNorm,        DisplayItem::SelectedFacesNorm,
    DisplayItem::AllNorm,
};

bool SameMarks(const DisplayOptions& a, const DisplayOptions& b) {
    for (DisplayItem i : kAllItems)
        if (IsChecked(a, i) != IsChecked(b, i)) return false;
    return true;
}

} // namespace

TEST(NavigationDisplayTest, StartMarks) {
    const DisplayOptions o;
    for (DisplayItem i : kAllItems) {
        SCOPED_TRACE(static_cast<int>(i));
        // NoneNorm is among the unmarked items: at the start the normals group has no mark at all.
        const bool expected = i == DisplayItem::Draw2DBackfaces || i == DisplayItem::Wireframe3D;
        EXPECT_EQ(IsChecked(o, i), expected);
    }
}

TEST(NavigationDisplayTest, SomeItemsActOnlyWhileTheMainWindowIsActive) {
    // With needsActive a click does nothing unless the main window is active. With cameraOnly the
    // redraw leaves out panes 0 to 2 and asks for pane 3 alone.
    struct Case {
        DisplayItem item;
        bool needsActive;
        bool cameraOnly;
    };
    const Case cases[] = {
        {DisplayItem::VertTicks, true, false},        {DisplayItem::ShowOrigin, false, false},
        {DisplayItem::ShowGrid, false, false},        {DisplayItem::Draw2DBackfaces, false, false},
        {DisplayItem::Draw3DBackfaces, false, false}, {DisplayItem::Wireframe3D, true, true},
        {DisplayItem::FlatShaded3D, true, true},      {DisplayItem::GouraudShaded3D, true, true},
        {DisplayItem::TextureMapped3D, true, true},   {DisplayItem::TextureGouraud3D, true, true},
        {DisplayItem::NoneNorm, false, false},        {DisplayItem::SelectedFacesNorm, true, false},
        {DisplayItem::AllNorm, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item));
        // Start from a state where every radio item is off its choice, so each click shows.
        DisplayOptions start;
        // A click on FlatShaded3D starts from Wireframe and the others start from FlatShaded;
        // starting on the clicked choice would leave its mark unchanged and fail the EXPECT_NE
        // below.
        start.Rendering =
            c.item == DisplayItem::FlatShaded3D ? Rendering3D::Wireframe : Rendering3D::FlatShaded;

        DisplayOptions inactive = start;
        const RedrawRequest ri = ClickDisplayItem(inactive, c.item, false);
        if (c.needsActive) {
            EXPECT_FALSE(ri.Repaint);
            // The click must be dropped whole: a changed mark without a redraw would leave the
            // picture behind the menu.
            EXPECT_TRUE(SameMarks(inactive, start));
        } else {
            EXPECT_TRUE(ri.Repaint);
            // Holds for both kinds of item: a toggle flips, and a radio item goes from off to on.
            EXPECT_NE(IsChecked(inactive, c.item), IsChecked(start, c.item));
        }

        DisplayOptions active = start;
        const RedrawRequest ra = ClickDisplayItem(active, c.item, true);
        EXPECT_TRUE(ra.Repaint);
        EXPECT_NE(IsChecked(active, c.item), IsChecked(start, c.item));
        EXPECT_TRUE(ra.Panes[3]);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(ra.Panes[p], !c.cameraOnly);
    }
}

TEST(NavigationDisplayTest, RadioGroupsKeepOneMark) {
    DisplayOptions o;
    ClickDisplayItem(o, DisplayItem::TextureGouraud3D, true);
    ClickDisplayItem(o, DisplayItem::TextureGouraud3D, true); // a radio item stays checked
    ClickDisplayItem(o, DisplayItem::AllNorm, true);
    ClickDisplayItem(o, DisplayItem::NoneNorm, true);
    // IsChecked counts as 0 or 1, so a sum of 1 means exactly one mark in the group.
    int rendering = 0, normals = 0;
    for (DisplayItem i : {DisplayItem::Wireframe3D, DisplayItem::FlatShaded3D, DisplayItem::GouraudShaded3D,
                          DisplayItem::TextureMapped3D, DisplayItem::TextureGouraud3D})
        rendering += IsChecked(o, i);
    for (DisplayItem i : {DisplayItem::NoneNorm, DisplayItem::SelectedFacesNorm, DisplayItem::AllNorm})
        normals += IsChecked(o, i);
    EXPECT_EQ(rendering, 1);
    EXPECT_TRUE(IsChecked(o, DisplayItem::TextureGouraud3D));
    EXPECT_EQ(normals, 1);
    EXPECT_TRUE(IsChecked(o, DisplayItem::NoneNorm));
}

TEST(NavigationDisplayTest, CameraSettingsFollowTheMarks) {
    struct Case {
        Rendering3D rendering;
        int lighting, fill;
    };
    // TextureGouraud joins two other modes: lighting 2 as in GouraudShaded and fill 2 as in
    // TextureMapped.
    const Case cases[] = {
        {Rendering3D::Wireframe, 0, 1},     {Rendering3D::FlatShaded, 1, 0},
        {Rendering3D::GouraudShaded, 2, 0},  {Rendering3D::TextureMapped, 0, 2},
        {Rendering3D::TextureGouraud, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rendering));
        DisplayOptions o;
        o.Rendering = c.rendering;
        const CameraViewSettings s = FillCameraViewSettings(o, ViewParams{}, 0);
        EXPECT_EQ(s.Lighting, c.lighting);
        EXPECT_EQ(s.Fill, c.fill);
    }

    struct NormalsCase {
        NormalsDisplay normals;
        int value;
    };
    // NoneChecked and None are separate values, but both reach the camera view as 0.
    const NormalsCase normalCases[] = {{NormalsDisplay::NoneChecked, 0},
                                       {NormalsDisplay::None, 0},
                                       {NormalsDisplay::SelectedFaces, 1},
                                       {NormalsDisplay::All, 2}};
    for (const NormalsCase& c : normalCases) {
        DisplayOptions o;
        o.Normals = c.normals;
        EXPECT_EQ(FillCameraViewSettings(o, ViewParams{}, 0).Normals, c.value);
    }

    DisplayOptions o;
    o.ShowGrid = true;
    o.Draw3DBackfaces = true;
    o.ShowOrigin = true;
    o.VertTicks = true;
    ViewParams v;
    // Nine different numbers, so that two swapped fields would show.
    v.PanX = 1.0f;
    v.PanY = 2.0f;
    v.PanZ = 3.0f;
    v.CameraYaw = 4.0f;
    v.CameraPitch = 5.0f;
    v.CameraDistance = 6.0f;
    v.CameraScale = 7.0f;
    v.GridSize = 8.0f;
    v.GroundHeight = 9.0f;
    const CameraViewSettings s = FillCameraViewSettings(o, v, 1);
    EXPECT_TRUE(s.ShowGrid);
    // The sense turns round: drawing back faces means not culling them.
    EXPECT_FALSE(s.CullBackFaces);
    EXPECT_TRUE(s.ShowOrigin);
    EXPECT_TRUE(s.VertexTicks);
    EXPECT_EQ(s.SelectionMode, 1);
    EXPECT_EQ(s.PanX, 1.0f);
    EXPECT_EQ(s.PanY, 2.0f);
    EXPECT_EQ(s.PanZ, 3.0f);
    EXPECT_EQ(s.CameraYaw, 4.0f);
    EXPECT_EQ(s.CameraPitch, 5.0f);
    EXPECT_EQ(s.CameraDistance, 6.0f);
    EXPECT_EQ(s.CameraScale, 7.0f);
    EXPECT_EQ(s.GridSize, 8.0f);
    EXPECT_EQ(s.GroundHeight, 9.0f);
    // A default DisplayOptions has Draw3DBackfaces off, so culling is on.
    EXPECT_TRUE(FillCameraViewSettings(DisplayOptions{}, v, 0).CullBackFaces);
}
