// Picking and selection in the editor session: tolerances, boxes, Alt removal, Object growth, the
// camera pane's picks from the last render, the Edit menu's commands, hiding, counters, mode buttons.
#include "EditorFixture.h"

#include "editor/Selection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace karst;
using namespace karst::test;

namespace {

using Verts = std::vector<int>;

} // namespace

TEST(SelectionPickTest, FlatPaneToleranceTruncatesTheDifferenceToWholeUnits) {
    TCompleteModel m;
    BuildModel(m, {{10.0f, 20.0f, 0.0f}}, {}, 1);
    const CameraPicks none;
    struct Case {
        float zoom;
        float x;
        float y;
        bool hit;
    };
    const Case cases[] = {
        {1.0f, 11.9f, 20.0f, true},  {1.0f, 12.0f, 20.0f, false},  {1.0f, 8.1f, 20.0f, true},
        {1.0f, 10.0f, 21.99f, true}, {1.0f, 10.0f, 22.0f, false},  {2.0f, 10.9f, 20.0f, true},
        {2.0f, 11.0f, 20.0f, false}, {1.6f, 10.99f, 20.99f, true}, {1.6f, 9.0f, 20.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.x << ", " << c.y);
        EXPECT_EQ(VertexHit(m, 0, 0, {c.x, c.y, 0.0f}, c.zoom, none), c.hit);
    }
    m.WorkVerts[0].Visible = 0;
    EXPECT_FALSE(VertexHit(m, 0, 0, {10.0f, 20.0f, 0.0f}, 1.0f, none));
}

TEST(SelectionPickTest, CameraPicksUseOnlyVerticesInFrontAtTheLastRender) {
    TCompleteModel m;
    BuildModel(m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}}, 1);
    CameraPicks picks;
    picks.Valid = true;
    picks.NumVerts = 3;
    picks.NumTris = 1;
    picks.Projected.resize(3);
    picks.Projected[0] = {10, 10, 5.0f, true};
    picks.Projected[1] = {kNotInFront, kNotInFront, 0.5f, false};
    picks.Projected[2] = {20, 20, 5.0f, true};
    EXPECT_TRUE(VertexHit(m, 0, 3, {12.0f, 8.0f, 0.0f}, 1.0f, picks));
    EXPECT_FALSE(VertexHit(m, 0, 3, {13.0f, 10.0f, 0.0f}, 1.0f, picks));
    // Behind the camera: never hit, whatever the pointer (the stored offsets mean nothing).
    EXPECT_FALSE(VertexHit(m, 1, 3, {static_cast<float>(kNotInFront), static_cast<float>(kNotInFront), 0.0f},
                           1.0f, picks));
    // A vertex appended after the render was not drawn by it.
    m.Header.NumVerts = 4;
    m.WorkVerts.emplace_back();
    EXPECT_FALSE(VertexHit(m, 0, 3, {10.0f, 10.0f, 0.0f}, 1.0f, picks));
    EXPECT_FALSE(VertexHit(m, 3, 3, {10.0f, 10.0f, 0.0f}, 1.0f, picks));
    // Box in the camera pane: both ends inclusive for vertices, the far end exclusive for faces.
    m.Header.NumVerts = 3;
    m.WorkVerts.pop_back();
    const auto inBox = PickVerticesInBox(m, 3, {0, 0, 0}, {20, 20, 0}, picks);
    EXPECT_EQ(inBox, (std::vector<std::uint8_t>{1, 0, 1}));
    const auto faces = PickFacesInBox(m, 3, {11, 11, 0}, {20, 20, 0}, picks);
    EXPECT_EQ(faces, (std::vector<std::uint8_t>{0})); // vertex 2 lies on the right edge
}

TEST(SelectionPickTest, PointInTriangleAndRect) {
    EXPECT_TRUE(PointInTriangle(0, 0, 10, 0, 0, 10, 2, 2));
    EXPECT_FALSE(PointInTriangle(0, 0, 10, 0, 0, 10, 8, 8));
    EXPECT_FALSE(PointInTriangle(0, 0, 10, 0, 0, 10, -1, 2));
    EXPECT_TRUE(PointInTriangle(0, 0, 0, 10, 10, 5, 3, 5)); // a vertical edge
    EXPECT_TRUE(PointInRect(5, 5, 0, 0, 5, 0));
    EXPECT_FALSE(PointInRect(5, 5, 0, 0, 5.5f, 0));
}

TEST_F(EditorTest, ClickSelectsEveryVertexUnderThePointerAndKeepsTheRest) {
    Start({{10, 20, 0}, {10, 20, 5}, {30, 30, 0}});
    SelectVerts({2});
    Click(0, 120, 110); // model X 10, Y 20 in the XY view
    EXPECT_EQ(SelectedVerts(), (Verts{0, 1, 2}));
    EXPECT_EQ(UndoCaption(), "Undo Select");
    EXPECT_EQ(e.Counts.SelectedLabel.Caption, "3");
    EXPECT_EQ(e.Counts.TotalLabel.Caption, "3");
    // Alt removes what lies under the click; nothing else changes.
    Click(0, 120, 110, {.alt = true});
    EXPECT_EQ(SelectedVerts(), (Verts{2}));
    e.UndoClick();
    EXPECT_EQ(SelectedVerts(), (Verts{0, 1, 2}));
    // A click on empty space still records a "Select".
    const int before = e.Undo.Main.Undos.Count();
    Click(0, 5, 5);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), before + 1);
    EXPECT_FALSE(e.Doc.Modified);
}

TEST_F(EditorTest, BoxIncludesTheMinimumEdgeAndExcludesTheMaximumInEitherDirection) {
    // XY view: X = py - 100, Y = px - 100. The box spans X 0..10, Y 0..10.
    Start({{0, 0, 0}, {10, 5, 0}, {5, 10, 0}, {5, 5, 0}, {-1, 5, 0}});
    Drag(0, 100, 100, 110, 110);
    EXPECT_EQ(SelectedVerts(), (Verts{0, 3}));
    e.SelectNoneClick();
    Drag(0, 110, 110, 100, 100); // dragged the other way: the same box
    EXPECT_EQ(SelectedVerts(), (Verts{0, 3}));
    // Alt box removes.
    Drag(0, 95, 95, 106, 106, {.alt = true});
    EXPECT_EQ(SelectedVerts(), (Verts{}));
}

TEST_F(EditorTest, ObjectButGrowsPicksToConnectedPieces) {
    Start({{0, 0, 0}, {1, 10, 0}, {10, 0, 0}, {50, 50, 0}, {51, 60, 0}, {60, 50, 0}}, {{0, 1, 2}, {3, 4, 5}});
    e.ObjectButClick();
    Click(0, 100, 100); // vertex 0
    EXPECT_EQ(SelectedVerts(), (Verts{0, 1, 2}));
    e.SelectFaceButClick();
    Click(0, 150, 150); // a corner of triangle 1
    EXPECT_EQ(SelectedFaces(), (std::vector<int>{1}));
}

TEST_F(EditorTest, FaceClicksTakeTrianglesWithACornerWithinOneUnit) {
    Start({{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {0, 0, 30}}, {{0, 1, 2}, {3, 1, 2}});
    e.SelectFaceButClick();
    Click(0, 100, 100); // vertices 0 and 3 are both at X 0, Y 0 in the XY view
    EXPECT_EQ(SelectedFaces(), (std::vector<int>{0, 1}));
    e.SelectNoneClick();
    Click(0, 101, 101); // one unit off on both axes: trunc(1) is not below 0.1
    EXPECT_EQ(SelectedFaces(), (std::vector<int>{}));
    M().Tris[1].Visible = 0;
    Click(0, 100, 100);
    EXPECT_EQ(SelectedFaces(), (std::vector<int>{0}));
    EXPECT_EQ(e.Counts.VisibleLabel.Caption, "1");
}

TEST_F(EditorTest, CameraPaneClicksPickFromTheLastRenderOnly) {
    Start({{0, 0, 0}, {0, 10, 0}, {10, 0, 0}});
    view.editor = nullptr; // the camera pane is drawn only here
    e.Paint();
    const CameraPicks& picks = e.CameraPicking();
    ASSERT_TRUE(picks.Valid);
    ASSERT_EQ(picks.Projected.size(), 3u);
    ASSERT_TRUE(picks.Projected[0].inFront);
    const int cx = 200 / 2 + picks.Projected[0].u;
    const int cy = 200 / 2 + picks.Projected[0].v;
    Click(3, cx, cy);
    EXPECT_EQ(SelectedVerts(), (Verts{0}));
    // After vertices are renumbered the old render's projections no longer hit anything.
    e.SelectNoneClick();
    M().Header.NumVerts = 4;
    M().WorkVerts.emplace_back();
    for (auto& f : M().Frames)
        f.emplace_back();
    Click(3, cx, cy);
    EXPECT_EQ(SelectedVerts(), (Verts{}));
}

TEST_F(EditorTest, SelectionCommandsActOnVisibleElementsAndUndo) {
    Start({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 1, 2}, {1, 2, 3}});
    M().WorkVerts[3].Visible = 0;
    e.SelectAllClick();
    EXPECT_EQ(SelectedVerts(), (Verts{0, 1, 2}));
    e.SelectInverseClick();
    EXPECT_EQ(SelectedVerts(), (Verts{}));
    SelectVerts({0, 3});
    e.SelectNoneClick();
    EXPECT_EQ(SelectedVerts(), (Verts{3})); // a hidden vertex keeps its flag
    SelectVerts({0});
    e.SelectTouchingClick();
    EXPECT_EQ(SelectedVerts(), (Verts{0, 1, 2}));
    SelectVerts({3});
    e.SelectConnectedClick();
    EXPECT_EQ(SelectedVerts(), (Verts{0, 1, 2, 3}));
    e.UndoClick();
    EXPECT_EQ(SelectedVerts(), (Verts{3}));
    // Not while another window is active.
    e.MainWindowActive = false;
    const int count = e.Undo.Main.Undos.Count();
    e.SelectAllClick();
    EXPECT_EQ(e.Undo.Main.Undos.Count(), count);
}

TEST_F(EditorTest, FaceTouchingSelectsTrianglesBetweenPartlyTouchedCorners) {
    // A strip of triangles 0-1-2, 1-2-3, 2-3-4; triangle 0 selected.
    Start({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}});
    e.SelectFaceButClick();
    SelectFaces({0});
    e.SelectTouchingClick();
    // Triangles 1 and 2 touch the marked corners partly: their corners 1..4 form the second set;
    // triangles 1 and 2 lie in it entirely.
    EXPECT_EQ(SelectedFaces(), (std::vector<int>{0, 1, 2}));
    e.SelectNoneClick();
    e.UndoClick();
    EXPECT_EQ(SelectedFaces(), (std::vector<int>{0, 1, 2}));
}

TEST_F(EditorTest, HidingAndCountersFollowTheMode) {
    Start({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    SelectVerts({0, 1});
    const int records = e.Undo.Main.Undos.Count();
    e.HideSelectedButClick();
    EXPECT_EQ(SelectedVerts(), (Verts{}));
    EXPECT_EQ(e.Counts.VisibleLabel.Caption, "1");
    e.UnhideAllButClick();
    EXPECT_EQ(e.Counts.VisibleLabel.Caption, "3");
    EXPECT_EQ(SelectedVerts(), (Verts{})); // visible again, but not selected
    SelectVerts({2});
    e.HideUnselectedButClick();
    EXPECT_EQ(e.Counts.VisibleLabel.Caption, "1");
    EXPECT_EQ(e.Counts.SelectedLabel.Caption, "1");
    EXPECT_EQ(e.Undo.Main.Undos.Count(), records); // hiding records nothing
    e.SelectFaceButClick();
    EXPECT_EQ(e.Counts.TotalLabel.Caption, "1");
    EXPECT_TRUE(e.Panels.FaceOnlyPanelVisible);
    EXPECT_FALSE(e.Panels.VertexOnlyPanelVisible);
    e.SelectBonesButClick();
    EXPECT_EQ(e.Counts.SelectedLabel.Caption, "-");
    EXPECT_EQ(e.Panels.EffectPanelTop, Editor::kEffectPanelBonesTop);
}

TEST_F(EditorTest, ModeButtonRightPressesConvertSelections) {
    Start({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 1, 2}, {1, 2, 3}});
    SelectVerts({0, 1, 2});
    e.SelectVertexButRightPress(); // vertex mode: nothing
    EXPECT_EQ(SelectedFaces(), (std::vector<int>{}));
    e.SelectFaceButClick();
    e.SelectVertexButRightPress();
    EXPECT_EQ(SelectedFaces(), (std::vector<int>{0}));
    e.SelectVertexButClick();
    SelectVerts({});
    e.SelectFaceButRightPress();
    EXPECT_EQ(SelectedVerts(), (Verts{0, 1, 2, 3}));
}

TEST_F(EditorTest, SyncSkinSelectionMirrorsTheFaceSelection) {
    Start({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    e.SelectFaceButClick();
    SelectFaces({0});
    e.SyncSkinSelectionClick(); // checking it copies the selection at once
    EXPECT_TRUE(e.Doc.SyncSkinSelectionChecked);
    EXPECT_EQ(M().Tris[0].SkinSelected, 1);
    e.SelectNoneClick();
    EXPECT_EQ(M().Tris[0].SkinSelected, 0);
}

TEST_F(EditorTest, CameraFacePicksNeedEveryCornerInFrontAtTheLastRender) {
    // The same triangle in both windings: one of them faces the camera.
    Start({{0, 0, 0}, {0, 20, 0}, {20, 0, 0}}, {{0, 1, 2}, {0, 2, 1}});
    e.Paint();
    CameraPicks picks = e.CameraPicking();
    ASSERT_TRUE(picks.Valid);
    float u = 0, v = 0;
    for (const ProjectedVertex& p : picks.Projected) {
        ASSERT_TRUE(p.inFront);
        u += static_cast<float>(p.u) / 3;
        v += static_cast<float>(p.v) / 3;
    }
    const Vec3 inside{std::trunc(u), std::trunc(v), 0.0f};
    const auto hit = PickFacesAt(M(), 3, inside, 1.0f, picks);
    ASSERT_EQ(hit[0] + hit[1], 1); // at most one triangle, the one facing the camera
    picks.Projected[1].inFront = false;
    const auto behind = PickFacesAt(M(), 3, inside, 1.0f, picks);
    EXPECT_EQ(behind[0] + behind[1], 0);
    // Through the session: a click in face mode picks the facing triangle.
    e.SelectFaceButClick();
    Click(3, 100 + static_cast<int>(inside.x), 100 + static_cast<int>(inside.y));
    EXPECT_EQ(SelectedFaces().size(), 1u);
}
