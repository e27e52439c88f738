// The skin editor's state, drawing and mouse: tools, zoom, painting, click and box selection, the three
// drags with their refusals, pointer wrap and records, and the selection commands.
#include "SkinEditorFixture.h"
#include "render/ColourScheme.h"
#include "undo/SkinMoveUndoNode.h"
#include "undo/SkinScaleUndoNode.h"

#include <cmath>

namespace karst {
namespace {

using test::MakeQuadModel;
using test::MakeSkinModel;
using test::SelectedSkinVerts;
using test::SkinEditorTest;
using test::SkinSelectedTris;

// Drives one skin editor through the calls its window makes and reads back skin coordinates,
// selection flags, the skin undo list and what the view and host noted. The usual model is a quad
// on a 64 x 32 skin, with skin vertex 0 at (10, 10), 1 at (30, 10) and 3 at (30, 20), and many
// expected numbers follow from these places. A gesture is a press, which picks the state, then
// moves, which act on it, then a release, which returns to Idle and may add a record. The
// selection has to exist before the press, because a transform tool with nothing selected selects
// instead of dragging.
TEST_F(SkinEditorTest, StartsAsTheWindowIsCreated) {
    EXPECT_EQ(ed.CurrentTool, SkinTool::Select);
    // Move stands as the previous tool from the start, so that a first click on Select, which is
    // already current, has a tool to go to.
    EXPECT_EQ(ed.PreviousTool, SkinTool::Move);
    EXPECT_TRUE(ed.XBut);
    EXPECT_TRUE(ed.YBut);
    EXPECT_EQ(ed.Zoom(), 1.0f);
    EXPECT_EQ(ed.Mode(), SkinElementMode::SkinVertices);
    EXPECT_EQ(ed.State(), SkinState::Idle);
    EXPECT_EQ(ed.CurrentSkin(), 0);
    EXPECT_EQ(ed.SkinLabel(), "0");
    EXPECT_EQ(ed.Lines, SkinLines::Normal);
    EXPECT_EQ(ed.Vertices, SkinVertexMarks::Ticks);
    // These three follow the element mode and not the selection: nothing is selected yet, and weld
    // and delete are enabled all the same.
    EXPECT_TRUE(ed.WeldEnabled());
    EXPECT_TRUE(ed.DeleteSelectedEnabled());
    EXPECT_FALSE(ed.DetachEnabled());
}

TEST_F(SkinEditorTest, ClickingTheCurrentToolClicksThePreviousOne) {
    ed.ToolClick(SkinTool::Rotate);
    EXPECT_EQ(ed.CurrentTool, SkinTool::Rotate);
    EXPECT_EQ(ed.PreviousTool, SkinTool::Select);
    // Rotate is current, so this acts as a click on Select. It goes through the same bookkeeping
    // as a real click, which is why Rotate now becomes the previous tool.
    ed.ToolClick(SkinTool::Rotate);
    EXPECT_EQ(ed.CurrentTool, SkinTool::Select);
    EXPECT_EQ(ed.PreviousTool, SkinTool::Rotate);
    ed.ToolClick(SkinTool::Scale);
    // Starting from Select with Rotate before it, the first click gives Scale with Select behind
    // it, and the second returns to Select with Scale behind it. Only one step of history is kept,
    // so Rotate is forgotten.
    ed.ToolClick(SkinTool::Scale);
    EXPECT_EQ(ed.CurrentTool, SkinTool::Select);
    EXPECT_EQ(ed.PreviousTool, SkinTool::Scale);
}

TEST_F(SkinEditorTest, ModeButtonsSwitchWhichModifyButtonsWork) {
    ed.SelectFaceButClick();
    EXPECT_EQ(ed.Mode(), SkinElementMode::SkinFaces);
    EXPECT_FALSE(ed.WeldEnabled());
    EXPECT_FALSE(ed.DeleteSelectedEnabled());
    EXPECT_TRUE(ed.DetachEnabled());
    ed.SelectVertexButClick();
    EXPECT_EQ(ed.Mode(), SkinElementMode::SkinVertices);
    EXPECT_TRUE(ed.WeldEnabled());
}

TEST_F(SkinEditorTest, CursorFollowsTheToolAndAlt) {
    EXPECT_EQ(ed.CursorFor(false), SkinCursor::Normal);
    EXPECT_EQ(ed.CursorFor(true), SkinCursor::Minus);
    ed.ToolClick(SkinTool::Move);
    // Alt changes the cursor of the Select tool; with Move it makes no difference to it.
    EXPECT_EQ(ed.CursorFor(true), SkinCursor::Move);
    ed.ToolClick(SkinTool::Rotate);
    EXPECT_EQ(ed.CursorFor(false), SkinCursor::Rotate);
    ed.ToolClick(SkinTool::Scale);
    ed.FormMouseMove(Moved(1, 1));
    // Stops the test here if the move reported no cursor, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(view.cursors.empty());
    EXPECT_EQ(view.cursors.back(), SkinCursor::Scale);
}

TEST_F(SkinEditorTest, ZoomStepsByATenthAndStaysWithinItsBounds) {
    ed.ZoomInClick();
    // The comparison is exact, so the expected value is worked out in double and then narrowed to
    // float.
    EXPECT_EQ(ed.Zoom(), static_cast<float>(1.0f * 1.1));
    // 300 steps of 1.1 would multiply the zoom by about 2.6e12, so a result equal to the limit
    // comes from the clamp and not from where the steps happened to stop.
    for (int i = 0; i < 300; ++i)
        ed.ZoomInClick();
    EXPECT_EQ(ed.Zoom(), SkinEditor::kMaxZoom);
    for (int i = 0; i < 600; ++i)
        ed.ZoomOutClick();
    EXPECT_EQ(ed.Zoom(), SkinEditor::kMinZoom);
    // A zoom set directly is held to the same bounds as one reached by steps.
    ed.SetZoom(1e30f);
    EXPECT_EQ(ed.Zoom(), SkinEditor::kMaxZoom);
    // The scroll arithmetic stays in range at the largest zoom of the largest skin.
    MakeQuadModel(doc.Main);
    // Only the size in the header is raised; the skin's pixels stay as they were made, and nothing
    // is painted afterwards. The zoom is still at its maximum from the line before the model was
    // replaced.
    doc.Main.Header.SkinWidth = doc.Main.Header.SkinHeight = SkinEditor::kMaxSkinSide;
    ed.UpdateSkinScrollBars();
    // Each maximum is 64 times the skin side plus a fixed amount, 20 across and 31 down. The
    // product has to fit the scroll bar's number type, which is why side and zoom are both at
    // their limits here.
    EXPECT_EQ(ed.ScrollBars().Horiz.Max, SkinEditor::kMaxSkinSide * 64 + 20);
    EXPECT_EQ(ed.ScrollBars().Vert.Max, SkinEditor::kMaxSkinSide * 64 + 31);
}

// Gives the two wireframes, the two vertex marks and the select box five different palette
// indices, so that one pixel tells which of them was drawn there. Where nothing may be drawn, the
// tests compare with the skin's own pixel instead.
class SkinPaintTest : public SkinEditorTest {
  protected:
    void SetUp() override {
        // Taken by reference, so the entries below change the fixture's colours and not a copy.
        ColourScheme& scheme = colours;
        scheme[SchemeColour::SkinWireframe] = 250;
        scheme[SchemeColour::SelectedSkinWireframe] = 251;
        scheme[SchemeColour::SkinVertex] = 252;
        scheme[SchemeColour::SelectedSkinVertex] = 253;
        scheme[SchemeColour::SelectBox] = 254;
    }
    // Reads the editor's surface as it stands. A test that changes what should be shown calls
    // Paint again before asking.
    std::uint8_t Px(int x, int y) const { return ed.Surface().At(x, y); }
    std::uint8_t SkinPx(int skin, int x, int y) const {
        // Rows are 64 bytes long, so this holds for skins 64 wide only: (20, 10) reads byte 10 *
        // 64 + 20 = 660.
        return doc.Main.Skins[static_cast<std::size_t>(skin)][static_cast<std::size_t>(y * 64 + x)];
    }
};

TEST_F(SkinPaintTest, TheCurrentSkinIsCopiedTopRowFirstUnderTheMesh) {
    // Lines and vertex marks are both off, so that each surface pixel has to be a skin pixel.
    ed.Lines = SkinLines::DontDraw;
    ed.Vertices = SkinVertexMarks::None;
    // Not the skin the editor starts with, so the copy has to follow the current skin.
    ed.SetCurrentSkin(1);
    ASSERT_TRUE(ed.Paint().Valid);
    // The size is asserted before the loop, which reads 64 x 32 pixels; at zoom 1 a surface pixel
    // stands for one skin pixel.
    ASSERT_EQ(ed.Surface().width, 64);
    ASSERT_EQ(ed.Surface().height, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Px(x, y), SkinPx(1, x, y)) << x << "," << y;
}

TEST_F(SkinPaintTest, OutlinesAndTicksInTheSchemeColours) {
    // One selected vertex among plain ones brings both vertex colours into the same picture.
    Sv(0).Selected = 1;
    ed.Paint();
    // This point and the next are the middles of their edges, well away from the marks at the
    // ends.
    EXPECT_EQ(Px(20, 10), 250); // on the edge from skin vertex 0 to 1
    EXPECT_EQ(Px(30, 15), 250); // on the edge from 1 to 3
    EXPECT_EQ(Px(10, 10), 253); // the selected vertex and its tick
    EXPECT_EQ(Px(9, 10), 253);
    EXPECT_EQ(Px(10, 9), 253);
    EXPECT_EQ(Px(30, 20), 252);
    EXPECT_EQ(Px(31, 20), 252);
    EXPECT_EQ(Px(30, 21), 252);
    EXPECT_EQ(Px(31, 21), SkinPx(0, 31, 21)); // a tick is a cross, not a square

    // Face mode: the skin-selected triangle in its own colour, also with lines switched off; no
    // vertex shows as selected.
    ed.SelectFaceButClick();
    doc.Main.Tris[1].SkinSelected = 1;
    ed.LinesClick(SkinLines::DontDraw);
    ed.VerticesClick(SkinVertexMarks::Dots);
    ed.Paint();
    // The edge from 0 to 1 is no edge of triangle 1, so with lines off the skin shows through. The
    // edge from 1 to 3 is one, and keeps the selected colour.
    EXPECT_EQ(Px(20, 10), SkinPx(0, 20, 10));
    EXPECT_EQ(Px(30, 15), 251);
    // Vertex 0 was marked as selected above and drawn in 253; in face mode the same pixel takes
    // the plain colour.
    EXPECT_EQ(Px(10, 10), 252);
    EXPECT_EQ(Px(9, 10), SkinPx(0, 9, 10)); // a dot is one pixel
}

TEST_F(SkinPaintTest, TheSelectBoxIsDrawnWhileABoxIsDragged) {
    ed.Vertices = SkinVertexMarks::None;
    // (40, 2) lies outside the quad, and the box up to (50, 8) stays clear of it, so no outline
    // can be mistaken for the box.
    ed.FormMouseDown(At(40, 2));
    ed.FormMouseMove(Moved(50, 8));
    ASSERT_EQ(ed.State(), SkinState::BoxSelect);
    ed.Paint();
    // A corner and a point on the top side carry the box colour, while (45, 5) inside it still
    // shows the skin: the box is an outline and is not filled.
    EXPECT_EQ(Px(40, 2), 254);
    EXPECT_EQ(Px(45, 2), 254);
    EXPECT_EQ(Px(45, 5), SkinPx(0, 45, 5));
    ed.FormMouseUp(At(50, 8));
    // The release ends the box, and this new picture no longer has it.
    ed.Paint();
    EXPECT_EQ(Px(45, 2), SkinPx(0, 45, 2));
}

TEST_F(SkinPaintTest, NothingIsDrawnWithoutSkins) {
    MakeQuadModel(doc.Main, 0);
    ed.ReloadSkinImage();
    EXPECT_EQ(ed.SkinLabel(), "-");
    EXPECT_FALSE(ed.DeleteCurrentSkinEnabled());
    // Paint reports through Valid that it had no skin to show.
    EXPECT_FALSE(ed.Paint().Valid);
}

TEST_F(SkinEditorTest, ClicksSelectWithoutClearingAndAltClicksDeselect) {
    // Vertex 3 is selected beforehand, so a click on vertex 0 that cleared the selection would
    // leave {0} instead of {0, 3}.
    Sv(3).Selected = 1;
    Drag({{10, 10}});
    EXPECT_EQ(SelectedSkinVerts(doc.Main), (std::vector<int>{0, 3}));
    ASSERT_EQ(lists.Skin.Undos.Count(), 1);
    EXPECT_EQ(UndoCaption(), "Select");
    // Alt-click deselects.
    MouseInput alt = At(30, 20);
    alt.Alt = true;
    ed.FormMouseDown(alt);
    ed.FormMouseUp(alt);
    EXPECT_EQ(SelectedSkinVerts(doc.Main), (std::vector<int>{0}));
    // A click on nothing records nothing.
    Drag({{50, 5}});
    // The two records are the click and the Alt-click; the click on the empty place changed no
    // selection and added none.
    EXPECT_EQ(lists.Skin.Undos.Count(), 2);
    // Takes back the Alt-click, which brings vertex 3 back. A record from the empty click would be
    // the newest and this undo would leave {0}.
    ed.UndoClick();
    EXPECT_EQ(SelectedSkinVerts(doc.Main), (std::vector<int>{0, 3}));
    EXPECT_EQ(doc.Modified, 0); // selection is no edit
}

TEST_F(SkinEditorTest, FaceClicksTakeEveryTriangleUnderThePointer) {
    ed.SelectFaceButClick();
    Drag({{12, 12}}); // only inside triangle 0
    EXPECT_EQ(SkinSelectedTris(doc.Main), (std::vector<int>{0}));
    Drag({{28, 18}}); // only inside triangle 1
    // The second click adds to the first, as with vertices: face clicks do not clear either.
    EXPECT_EQ(SkinSelectedTris(doc.Main), (std::vector<int>{0, 1}));
}

TEST_F(SkinEditorTest, BoxesSelectAndSyncTheMainFaceSelection) {
    doc.SyncSkinSelectionChecked = true;
    view.mainFaces = true;
    ed.SelectFaceButClick();
    // The box holds vertex 3 at (30, 20) and no other vertex. Triangle 1 is taken although its
    // other corners lie outside the box, and triangle 0 is not.
    Drag({{29, 19}, {31, 21}});
    EXPECT_EQ(SkinSelectedTris(doc.Main), (std::vector<int>{1}));
    // Selected is the main views' flag and SkinSelected the skin editor's own; the sync option is
    // what copies the second to the first.
    EXPECT_EQ(doc.Main.Tris[1].Selected, 1);
    EXPECT_EQ(doc.Main.Tris[0].Selected, 0);
    EXPECT_EQ(view.mainRepaints, 1);
    EXPECT_EQ(view.countRefreshes, 1);
    EXPECT_EQ(UndoCaption(), "Select");

    // Without sync the main selection stays; the counters are refreshed all the same.
    doc.SyncSkinSelectionChecked = false;
    MouseInput press = At(0, 0);
    press.Alt = true;
    ed.FormMouseDown(press);
    // From (0, 0) to (64, 32) the box covers the whole skin, so the Alt-drag deselects whatever
    // was selected.
    ed.FormMouseMove(Moved(64, 32));
    EXPECT_EQ(ed.State(), SkinState::BoxDeselect);
    ed.FormMouseUp(At(64, 32));
    EXPECT_TRUE(SkinSelectedTris(doc.Main).empty());
    // Still set from the first box: the skin selection is empty now, but with sync off that does
    // not reach the main model.
    EXPECT_EQ(doc.Main.Tris[1].Selected, 1);
    EXPECT_EQ(view.countRefreshes, 2);

    // Toggling the sync item copies at once.
    ed.SyncThreeDSelectionClick();
    EXPECT_TRUE(doc.SyncSkinSelectionChecked);
    // The copy carries deselection too: the empty skin selection replaces the main one, and
    // triangle 1 loses its flag.
    EXPECT_EQ(doc.Main.Tris[1].Selected, 0);
}

TEST_F(SkinEditorTest, ATransformToolWithNothingSelectedOrWithCtrlSelectsInstead) {
    ed.ToolClick(SkinTool::Move);
    ed.FormMouseDown(At(5, 5));
    // Move is the current tool, but there is nothing to move, so the press starts a selection.
    EXPECT_EQ(ed.State(), SkinState::ClickSelect);
    // The move turns the click into a box from (5, 5) to (35, 25), which encloses all four
    // vertices.
    ed.FormMouseMove(Moved(35, 25));
    EXPECT_EQ(ed.State(), SkinState::BoxSelect);
    ed.FormMouseUp(At(35, 25));
    EXPECT_EQ(SelectedSkinVerts(doc.Main), (std::vector<int>{0, 1, 2, 3}));

    // There is a selection from here on, so a plain press would start a move. Ctrl makes it a
    // selecting click and Alt a deselecting one.
    MouseInput ctrl = At(10, 10);
    ctrl.Ctrl = true;
    ed.FormMouseDown(ctrl);
    EXPECT_EQ(ed.State(), SkinState::ClickSelect);
    ed.FormMouseUp(ctrl);
    MouseInput alt = At(10, 10);
    alt.Alt = true;
    ed.FormMouseDown(alt);
    EXPECT_EQ(ed.State(), SkinState::ClickDeselect);
    ed.FormMouseUp(alt);
    EXPECT_EQ(SelectedSkinVerts(doc.Main), (std::vector<int>{1, 2, 3}));
    // None of these gestures moved a vertex, although the Move tool was current throughout.
    EXPECT_EQ(Sv(0).S, 10.0f);
}

TEST_F(SkinEditorTest, AMoveDragMovesLiveAndRecordsOnceForUndoAndRedo) {
    Sv(0).Selected = 1;
    ed.ToolClick(SkinTool::Move);
    ed.FormMouseDown(At(10, 10));
    ed.FormMouseMove(Moved(15, 12));
    // Applied at once and not on release: the pointer went 5 to the right, and 10 + 5 = 15.
    EXPECT_EQ(Sv(0).S, 15.0f);
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(view.cameraRedraws.back(), CameraRedraw::WhenTextureMapped);
    EXPECT_EQ(view.painterRepaints, 1);
    // Each move adds the step since the last one: 5 and 1 more take the vertex from (15, 12) to
    // (20, 13).
    ed.FormMouseMove(Moved(20, 13));
    ed.FormMouseUp(At(20, 13));
    EXPECT_EQ(Sv(0).S, 20.0f);
    EXPECT_EQ(Sv(0).T, 13.0f);
    EXPECT_EQ(Sv(1).S, 30.0f);
    // The offset of the whole drag, from (10, 10) to (20, 13), and not of its last step.
    EXPECT_EQ(ed.DragX(), 10.0);
    EXPECT_EQ(ed.DragY(), 3.0);
    // Two moves and a release give one record, so a single undo takes the vertex back to (10, 10).
    ASSERT_EQ(lists.Skin.Undos.Count(), 1);
    EXPECT_EQ(UndoCaption(), "Move ");
    ed.UndoClick();
    EXPECT_EQ(Sv(0).S, 10.0f);
    EXPECT_EQ(Sv(0).T, 10.0f);
    ed.RedoClick();
    EXPECT_EQ(Sv(0).S, 20.0f);
    EXPECT_EQ(Sv(0).T, 13.0f);
}

TEST_F(SkinEditorTest, AMoveReachingTheSkinEdgeIsRefusedAsAWhole) {
    // At zoom 2 half a skin pixel is one window pixel, so the pointer can really be at 63.5.
    ed.SetZoom(2.0f);
    Sv(1).Selected = 1; // (30, 10)
    Sv(3).Selected = 1; // (30, 20)
    ed.ToolClick(SkinTool::Move);
    ed.FormMouseDown(At(30, 10));
    ed.FormMouseMove(Moved(63.5f, 10));
    EXPECT_EQ(Sv(1).S, 63.5f); // SkinWidth - 0.5 is inside
    ed.FormMouseMove(Moved(64, 10));
    EXPECT_EQ(Sv(1).S, 63.5f); // SkinWidth is not
    // Both selected vertices stay: a step is applied to all of them or to none, which keeps the
    // selection's shape.
    EXPECT_EQ(Sv(3).S, 63.5f);
    // The refused step still moved the place that steps are measured from. From 64 to 63.5 is
    // -0.5, so the vertices go to 63.0 and now trail the pointer by half a pixel.
    ed.FormMouseMove(Moved(63.5f, 10));
    EXPECT_EQ(Sv(1).S, 63.0f); // the drag goes on from where the pointer is
    ed.FormMouseUp(At(63.5f, 10));
    // The record holds the sum of the applied steps, 33.5 - 0.5 = 33, and 63 - 33 gives 30 again.
    // The pointer's own way, 33.5, would undo to 29.5.
    ed.UndoClick();
    EXPECT_EQ(Sv(1).S, 30.0f);
    EXPECT_EQ(Sv(3).S, 30.0f);
}

TEST_F(SkinEditorTest, AxisButtonsRestrictTheMove) {
    Sv(0).Selected = 1;
    ed.ToolClick(SkinTool::Move);
    // Both axes start enabled, so this click switches X off and leaves Y.
    ed.XButClick();
    EXPECT_FALSE(ed.XBut);
    // The pointer goes 10 right and 5 down; only the 5 reaches the vertex.
    Drag({{10, 10}, {20, 15}});
    EXPECT_EQ(Sv(0).S, 10.0f);
    EXPECT_EQ(Sv(0).T, 15.0f);
}

TEST_F(SkinEditorTest, ScaleFollowsTheVerticalPointerOnTheEnabledAxes) {
    Sv(0).Selected = 1; // (10, 10)
    Sv(3).Selected = 1; // (30, 20)
    ed.ToolClick(SkinTool::Scale);
    ed.YBut = false;
    ed.FormMouseDown(At(20, 15));
    // Ten pixels add 10 / 100 to a factor of 1. Scaling is about S = 20, where the 10 on either
    // side become 11: 20 - 11 = 9 and 20 + 11 = 31.
    ed.FormMouseMove(Moved(20, 5)); // ten pixels up: factor 1.1
    EXPECT_FLOAT_EQ(Sv(0).S, 9.0f);
    EXPECT_FLOAT_EQ(Sv(3).S, 31.0f);
    EXPECT_EQ(Sv(0).T, 10.0f);
    EXPECT_EQ(Sv(3).T, 20.0f);
    ed.FormMouseUp(At(20, 5));
    // The cast gives null for a record of another kind, so the assertion below also checks the
    // kind.
    const auto* r = dynamic_cast<const SkinScaleUndoNode*>(lists.Skin.Undos.Newest());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name(), "Scale ");
    // The record keeps the factor that undoes the drag, not the one applied. For the disabled axis
    // that is exactly 1.
    EXPECT_NEAR(r->FactorS(), 1 / 1.1, 1e-6);
    EXPECT_EQ(r->FactorT(), 1.0);
    ed.UndoClick();
    // Scaling by 1.1 and back in floats need not end on the same bits, hence the tolerance.
    EXPECT_NEAR(Sv(0).S, 10.0f, 1e-5);
    EXPECT_NEAR(Sv(3).S, 30.0f, 1e-5);
}

TEST_F(SkinEditorTest, AScaleStepCollapsingTheVerticesIsRefused) {
    Sv(0).Selected = 1;
    Sv(3).Selected = 1;
    ed.ToolClick(SkinTool::Scale);
    ed.FormMouseDown(At(20, 15));
    // 1 - 100 / 100 = 0 would put the selected vertices on one point, and no factor could bring
    // them apart again on undo.
    ed.FormMouseMove(Moved(20, 115)); // one 100-pixel step down: factor 0
    EXPECT_EQ(Sv(0).S, 10.0f);
    EXPECT_EQ(Sv(3).T, 20.0f);
    // Measured from the refused position at 115, one pixel up gives 1 + 1 / 100. Measured from the
    // press at 15 it would be 99 pixels down and a factor of 0.01.
    ed.FormMouseMove(Moved(20, 114)); // factor 1.01 from the pointer's new place
    EXPECT_NE(Sv(0).S, 10.0f);
    ed.FormMouseUp(At(20, 114));
    const auto* r = dynamic_cast<const SkinScaleUndoNode*>(lists.Skin.Undos.Newest());
    ASSERT_NE(r, nullptr);
    // The refused step is not part of the recorded product.
    EXPECT_NEAR(r->FactorS(), 1 / 1.01, 1e-6);
    ed.UndoClick();
    EXPECT_NEAR(Sv(0).S, 10.0f, 1e-5);
    EXPECT_NEAR(Sv(3).T, 20.0f, 1e-5);
    // A drag with no applied step records the identity.
    ed.FormMouseDown(At(20, 15));
    ed.FormMouseMove(Moved(20, 115));
    ed.FormMouseUp(At(20, 115));
    // The undo above emptied the list, so a record found here comes from this second drag.
    r = dynamic_cast<const SkinScaleUndoNode*>(lists.Skin.Undos.Newest());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FactorS(), 1.0);
}

TEST_F(SkinEditorTest, RotateTurnsAboutThePressPointByTheVerticalMovement) {
    Sv(0).Selected = 1; // (10, 10), pivot (20, 15)
    ed.ToolClick(SkinTool::Rotate);
    ed.FormMouseDown(At(20, 15));
    ed.FormMouseMove(Moved(20, 14)); // one pixel up at zoom 1: 0.02 radians
    const float a = 0.02f, c = std::cos(a), s = std::sin(a);
    // Vertex 0 lies at (-10, -5) from the pivot. Turned by 0.02 it comes to about 20 - 9.998 -
    // 0.100 = 9.902 in S and 15 - 4.999 + 0.200 = 10.201 in T.
    EXPECT_FLOAT_EQ(Sv(0).S, 20.0f + c * -10.0f + s * -5.0f);
    EXPECT_FLOAT_EQ(Sv(0).T, 15.0f + c * -5.0f - s * -10.0f);
    ed.FormMouseUp(At(20, 14));
    // The angle of the finished drag can still be read after the release.
    EXPECT_FLOAT_EQ(static_cast<float>(ed.DragAngle()), a);
    EXPECT_EQ(UndoCaption(), "Rotate ");
    ed.UndoClick();
    EXPECT_NEAR(Sv(0).S, 10.0f, 1e-5);
    EXPECT_NEAR(Sv(0).T, 10.0f, 1e-5);
}

TEST_F(SkinEditorTest, ASecondButtonDuringADragIsIgnoredAndOneRecordIsMade) {
    Sv(0).Selected = 1;
    ed.ToolClick(SkinTool::Move);
    ed.FormMouseDown(At(10, 10));
    ed.FormMouseMove(Moved(12, 10));
    ed.FormMouseDown(At(12, 10, MouseButton::Right));
    EXPECT_EQ(ed.State(), SkinState::Move);
    // The drag belongs to the button that started it; releasing another one neither ends it nor
    // adds a record.
    ed.FormMouseUp(At(12, 10, MouseButton::Right));
    EXPECT_EQ(ed.State(), SkinState::Move);
    ed.FormMouseMove(Moved(14, 10));
    ed.FormMouseUp(At(14, 10));
    EXPECT_EQ(ed.State(), SkinState::Idle);
    EXPECT_EQ(lists.Skin.Undos.Count(), 1);
    // The steps before and after the right click, 2 and 2, are both in the record: 14 - 4 = 10.
    ed.UndoClick();
    EXPECT_EQ(Sv(0).S, 10.0f); // the record holds the whole drag
}

TEST_F(SkinEditorTest, ThePointerWrapsAtTheScreenEdgeAndTheDragGoesOnWithoutAJump) {
    Sv(0).Selected = 1;
    ed.ToolClick(SkinTool::Move);
    ed.FormMouseDown(At(20, 15));
    ed.FormMouseMove(Moved(21, 15), ScreenPoint{1023, 300}); // the host's screen is 1024 wide
    ASSERT_EQ(host.warps.size(), 1u);
    // From the last column the pointer is put at column 2 and not 0, as column 0 is itself an edge
    // and would send it back.
    EXPECT_EQ(host.warps[0], std::make_pair(2, 300));
    // The step that reached the edge is applied as well: 10 + 1 = 11.
    EXPECT_EQ(Sv(0).S, 11.0f);
    // The next event comes from the left edge: 1020 pixels further left in the window.
    MouseInput next = Moved(21, 15);
    next.X -= 1020;
    ed.FormMouseMove(next, ScreenPoint{3, 300});
    // The warp shifted the pointer by 2 - 1023 = -1021, and the drag's reference with it. The
    // event shows -1020, so the real step is +1. Without the shift the vertex would be thrown far
    // to the left.
    EXPECT_EQ(Sv(0).S, 12.0f);
    EXPECT_EQ(host.warps.size(), 1u);
    // Bottom, left and top edges, in that order of precedence after the right one.
    ed.FormMouseMove(next, ScreenPoint{500, 767});
    ed.FormMouseMove(next, ScreenPoint{0, 0});
    ed.FormMouseMove(next, ScreenPoint{500, 0});
    EXPECT_EQ(host.warps[1], std::make_pair(500, 2));
    // In the corner (0, 0) the left edge wins over the top one: x wraps to 1022 and y stays 0.
    EXPECT_EQ(host.warps[2], std::make_pair(1022, 0));
    EXPECT_EQ(host.warps[3], std::make_pair(500, 766));
    ed.FormMouseUp(next);
    // No wrap without a drag.
    ed.FormMouseMove(next, ScreenPoint{1023, 10});
    EXPECT_EQ(host.warps.size(), 4u);
}

TEST_F(SkinEditorTest, SelectionCommandsAlwaysRecordAndSync) {
    ed.SelectClick(SkinSelectCommand::All);
    EXPECT_EQ(SelectedSkinVerts(doc.Main), (std::vector<int>{0, 1, 2, 3}));
    ed.SelectClick(SkinSelectCommand::All); // unchanged, still recorded
    EXPECT_EQ(lists.Skin.Undos.Count(), 2);
    // The counters are refreshed for the second, unchanged Select All too.
    EXPECT_EQ(view.countRefreshes, 2);
    ed.SelectClick(SkinSelectCommand::Inverse);
    EXPECT_TRUE(SelectedSkinVerts(doc.Main).empty());
    ed.UndoClick();
    EXPECT_EQ(SelectedSkinVerts(doc.Main), (std::vector<int>{0, 1, 2, 3}));
    ed.SelectFaceButClick();
    // In face mode the same command works on the triangles' skin selection.
    ed.SelectClick(SkinSelectCommand::All);
    EXPECT_EQ(SkinSelectedTris(doc.Main), (std::vector<int>{0, 1}));
    EXPECT_EQ(doc.Modified, 0);
}

TEST_F(SkinEditorTest, CommandsWaitWhileADragIsUnderWay) {
    Sv(0).Selected = 1;
    ed.ToolClick(SkinTool::Move);
    ed.FormMouseDown(At(10, 10));
    ed.FormMouseMove(Moved(12, 10));
    // A key reaching Select All or the mode buttons mid-drag must not change what the drag moves.
    ed.SelectClick(SkinSelectCommand::All);
    ed.SelectFaceButClick();
    ed.MirrorButClick();
    EXPECT_EQ(SelectedSkinVerts(doc.Main), (std::vector<int>{0}));
    EXPECT_EQ(ed.Mode(), SkinElementMode::SkinVertices);
    ed.FormMouseUp(At(12, 10));
    // The record covers vertex 0 alone: 12 - 2 = 10. Vertices 1 and 3, checked below, would have
    // been moved by the undo if Select All had got into the drag.
    ed.UndoClick();
    EXPECT_EQ(Sv(0).S, 10.0f);
    EXPECT_EQ(Sv(1).S, 30.0f);
    EXPECT_EQ(Sv(3).S, 30.0f);
}

TEST_F(SkinEditorTest, ARebuildFromTheModelEndsADragWithoutARecord) {
    Sv(0).Selected = 1;
    ed.ToolClick(SkinTool::Move);
    ed.FormMouseDown(At(10, 10));
    ed.FormMouseMove(Moved(12, 10));
    // After a rebuild the vertices the drag was moving may be others, so the drag is dropped
    // instead of finished.
    ed.Notify(Notification::SkinRebuild);
    EXPECT_EQ(ed.State(), SkinState::Idle);
    // The release still arrives, finds the editor idle and records nothing.
    ed.FormMouseUp(At(12, 10));
    EXPECT_EQ(lists.Skin.Undos.Count(), 0);
}

TEST_F(SkinEditorTest, TheCurrentSkinIsKeptWithinTheSkinsOfAReplacedModel) {
    ed.SetCurrentSkin(2);
    EXPECT_EQ(ed.CurrentSkin(), 2);
    // Already at the last of three skins; stepping on neither wraps round to 0 nor leaves the
    // range.
    ed.NextButClick();
    EXPECT_EQ(ed.CurrentSkin(), 2); // limited to the last
    MakeQuadModel(doc.Main, 1);
    // The model now has one skin and the editor has not been told. Index 2 would lie past the end
    // of its skins, so the limit has to hold on reading too.
    EXPECT_EQ(ed.CurrentSkin(), 0); // before any rebuild
    EXPECT_TRUE(ed.Paint().Valid);
    ed.Notify(Notification::SkinRebuild);
    ed.PrevButClick();
    EXPECT_EQ(ed.CurrentSkin(), 0);
    EXPECT_EQ(ed.SkinLabel(), "0");
}

TEST_F(SkinEditorTest, NextAndPreviousStepThroughTheSkins) {
    // Counted from here, since the view may have been repainted while the fixture was set up.
    const int repaints = view.repaints;
    ed.NextButClick();
    EXPECT_EQ(ed.CurrentSkin(), 1);
    EXPECT_EQ(ed.SkinLabel(), "1");
    EXPECT_EQ(view.repaints, repaints + 1);
    EXPECT_EQ(view.cameraRedraws.back(), CameraRedraw::WhenTextureMapped);
    ed.PrevButClick();
    // One more step back than there are skins before this one; it stops at 0.
    ed.PrevButClick();
    EXPECT_EQ(ed.CurrentSkin(), 0);
}

TEST_F(SkinEditorTest, NotificationsRebuildAndRepaint) {
    const int repaints = view.repaints;
    ed.Notify(Notification::Repaint);
    EXPECT_EQ(view.repaints, repaints + 1);
    MakeSkinModel(doc.Main, 16, 8, 1, {{0, 0, 0}}, {}, {{1, 1}});
    ed.Notify(Notification::SkinRebuild);
    // The surface takes the new skin's size through the notification; the test calls no Paint of
    // its own.
    EXPECT_EQ(ed.Surface().width, 16);
    EXPECT_EQ(ed.Surface().height, 8);
}

TEST_F(SkinEditorTest, SkinTransformRecordsDoNotOutliveAChangeOfSkinSize) {
    Sv(0).Selected = 1;
    ed.ToolClick(SkinTool::Move);
    Drag({{10, 10}, {20, 10}});
    ASSERT_EQ(lists.Skin.Undos.Count(), 1);
    // The skin size changes behind the skin editor's back (a loaded model of the same counts).
    doc.Main.Header.SkinWidth = 128;
    // The record was made for a skin 64 wide and the skin is now 128 wide. It is dropped without
    // being applied: S stays at 20 and the list ends up empty.
    ed.UndoClick();
    EXPECT_EQ(Sv(0).S, 20.0f);
    EXPECT_EQ(lists.Skin.Undos.Count(), 0);
}

} // namespace
} // namespace karst
