// The mesh-editing commands in the editor session: Create Vertex and Build Face through the panes
// and keys, Delete Selected with its prompts, Mirror, Flip Normals, Extrude, Subdivide and Weld, with
// their records, the modified flag, the counters, the index limits and the renumbering guards.
#include "EditorFixture.h"
#include "MeshFixture.h"

#include "undo/MoveUndoNode.h"

#include <gtest/gtest.h>

#include <functional>

using namespace karst;
using namespace karst::test;

namespace {

using Corners = std::array<std::int16_t, 3>;

// Pixel of model point (x, y) in the XY view of the fixture (X = py - 100, Y = px - 100).
struct Pixel {
    int x, y;
};
// The axes swap on the way to the screen: model y picks the pixel column and model x the row, so
// (10, 20) lands on pixel (120, 110). The casts cut fractions off, so callers pass whole
// coordinates to hit a point exactly.
Pixel XY(float x, float y) {
    return {static_cast<int>(y) + 100, static_cast<int>(x) + 100};
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so computed means such as 14/3 can be
// compared without a tolerance of their own.
void ExpectAt(const TModelVertex& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.X, x);
    EXPECT_FLOAT_EQ(v.Y, y);
    EXPECT_FLOAT_EQ(v.Z, z);
}

constexpr std::uint16_t kEnter = 13;

// Helpers shared by the tests below. Several of them write straight into the model behind the
// session's back, so they must keep the header counts equal to the array sizes themselves.
class EditorMeshTest : public EditorTest {
  protected:
    // Press and release fall on the same pixel with no move between them, so this is a pick or a
    // placement and not a drag.
    void ClickXY(float x, float y, MouseButton b = MouseButton::Left) {
        const Pixel p = XY(x, y);
        Press(kPaneXY, p.x, p.y, {}, b);
        Release(p.x, p.y);
    }
    void Enter(bool shift = false) {
        KeyInput k;
        k.Key = kEnter;
        k.Shift = shift;
        e.FormKeyDown(k);
    }
    // The answer has to be queued before the click, because the dialog is answered while
    // ExtrudeButClick runs. With nothing queued the dialog counts as cancelled.
    void ExtrudeBy(const std::string& text) {
        host.parameterAnswers.push_back(std::vector<std::string>{text});
        e.ExtrudeButClick();
    }
    // Title and text are joined so that one string comparison covers both. Messages pile up in the
    // host, so tests that loop over cases clear them to see just those of the current case.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& m : host.messages)
            out.push_back(m.title + ": " + m.text);
        return out;
    }
    // Skin vertex i gets S = 3i and T = i. The two coordinates differ, so a swap of S and T shows,
    // and the centre of skin vertices 0, 1 and 2 comes out as the whole numbers (3, 1).
    void SetSkinVerts(int count) {
        M().SkinVerts.assign(static_cast<std::size_t>(count), TSkinVertex{});
        for (int i = 0; i < count; ++i)
            M().SkinVerts[static_cast<std::size_t>(i)] = {static_cast<float>(3 * i), static_cast<float>(i),
                                                          0};
        M().Header.NumSkinVerts = count;
    }
    // The vertex count grows to `count` (vertices at the origin, in every frame).
    void GrowTo(int count) {
        // The working copy, the frames and the header count have to change together, since the
        // commands index all of them with the same vertex number. Existing vertices keep their
        // places, so triangles built earlier stay valid.
        M().WorkVerts.resize(static_cast<std::size_t>(count));
        for (auto& f : M().Frames)
            f.resize(static_cast<std::size_t>(count));
        M().Header.NumVerts = count;
    }
};

} // namespace

// ---- Create Vertex and Build Face --------------------------------------------------------------

TEST_F(EditorMeshTest, CreateVertexPlacesThePendingPointAndEnterAppendsItInEveryFrame) {
    // One vertex and three frames: enough to tell an append to the shown frame from an append to
    // all of them.
    Start({{0, 0, 0}}, {}, 3);
    e.CreateVertexButClick();
    EXPECT_EQ(e.ActivePage, ToolPage::Create);
    ASSERT_EQ(e.Drag.State, InteractionState::PlaceVertex);
    ClickXY(10, 20);
    Press(kPaneCamera, 20, 20); // the camera pane shows no model coordinates: the point stays
    Release(20, 20);
    // In this pane the column gives Y as px - 100 and the row gives Z as 100 - py, so pixel (105,
    // 93) means Y = 5, Z = 7. The X of 10 comes from the earlier click in the XY pane.
    Press(kPaneZY, 105, 93); // ZY: Y = 5, Z = 7; X is kept
    MoveTo(106, 90);         // a left drag moves the point along: Y = 6, Z = 10
    Release(106, 90);
    EXPECT_EQ(e.Drag.A, Vec3(10, 6, 10));
    Enter(true); // not with Shift
    EXPECT_EQ(M().Header.NumVerts, 1);
    // The point stays pending after the first Enter, so the second one appends another vertex at
    // the same place. Coinciding vertices are not merged.
    Enter();
    Enter();
    ASSERT_EQ(M().Header.NumVerts, 3);
    EXPECT_EQ(e.Drag.State, InteractionState::PlaceVertex);
    for (int i : {1, 2}) {
        ExpectAt(W(i), 10, 6, 10);
        // A new vertex arrives selected and the one created before it keeps its selection, which
        // is why the selected counter below reads 2.
        EXPECT_EQ(W(i).Selected, 1);
        for (int f = 0; f < 3; ++f)
            ExpectAt(F(f, i), 10, 6, 10);
    }
    EXPECT_EQ(e.Counts.TotalLabel.Caption, "3");
    EXPECT_EQ(e.Counts.SelectedLabel.Caption, "2");
    EXPECT_EQ(UndoCaption(), "Undo Create Vertex");
    // One record for each Enter that appended a vertex; the one with Shift left none.
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 2);
    EXPECT_EQ(e.Doc.Modified, 1);
}

TEST_F(EditorMeshTest, BuildFaceTakesThreeCornersInPickOrderAndTheRightButtonDropsThem) {
    // Four corners of a square, so vertex 2 lies at (0, 10) and vertex 3 at (10, 10). No triangle
    // exists yet, and the final count shows that abandoned picks built nothing.
    Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}});
    e.BuildFaceButClick();
    ASSERT_EQ(e.Drag.State, InteractionState::FaceCorner1);
    ClickXY(50, 50); // nothing there
    EXPECT_EQ(e.Drag.State, InteractionState::FaceCorner1);
    ClickXY(0, 10);
    EXPECT_EQ(e.Drag.State, InteractionState::FaceCorner2);
    EXPECT_EQ(e.Drag.V1, 2);
    // The right click is made over vertex 0 on purpose: it must drop the corner taken so far and
    // not pick the vertex under the cursor.
    ClickXY(0, 0, MouseButton::Right);
    EXPECT_EQ(e.Drag.State, InteractionState::FaceCorner1);
    ClickXY(0, 10);
    ClickXY(0, 10); // a corner already taken is no new corner
    EXPECT_EQ(e.Drag.State, InteractionState::FaceCorner2);
    ClickXY(0, 0);
    // Now two corners are held and the click is over a vertex that would complete the face. Both
    // corners go and NumTris stays 0.
    ClickXY(10, 10, MouseButton::Right);
    EXPECT_EQ(e.Drag.State, InteractionState::FaceCorner1);
    EXPECT_EQ(M().Header.NumTris, 0);
    ClickXY(0, 10);
    ClickXY(0, 0);
    ClickXY(10, 10);
    ASSERT_EQ(M().Header.NumTris, 1);
    EXPECT_EQ(M().Tris[0].Verts, (Corners{2, 0, 3}));
    // A built face has no skin mapping of its own, so its three skin corners refer to skin vertex
    // 0.
    EXPECT_EQ(M().Tris[0].SkinVerts, (Corners{0, 0, 0}));
    EXPECT_EQ(M().Tris[0].Selected, 1);
    // From vertex 2 the edges run (0, -10) to vertex 0 and (10, 0) to vertex 3. Their cross
    // product has z = 0 * 0 - (-10) * 10 = 100, so the normal points up.
    EXPECT_GT(M().Tris[0].Normal.z, 0.99f); // the winding is the pick order
    EXPECT_EQ(e.Drag.State, InteractionState::FaceCorner1);
    EXPECT_EQ(UndoCaption(), "Undo Build Face");
    EXPECT_EQ(e.Doc.Modified, 1);
}

// Picked corners are held as vertex numbers. Once the numbering changes, the same number may mean
// another vertex or none, so the half-built face has to be abandoned.
TEST_F(EditorMeshTest, CornersOfARenumberedModelAreDroppedBackToTheFirstCorner) {
    struct Case {
        const char* name;
        std::function<void()> event;
    };
    // Deleting vertex 3 shifts the picked vertex 4 down to 3, and the undo removes vertex 4
    // altogether. The loaded model has five vertices like the current one, so a comparison of the
    // counts alone would not notice the change.
    const Case cases[] = {
        {"delete",
         [this] {
             SelectVerts({3});
             e.DeleteButClick();
         }},
        {"undo",
         [this] {
             e.UndoClick(); // of the vertex created before the corners were picked
         }},
        {"load",
         [this] {
             TCompleteModel other;
             BuildModel(other, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {20, 20, 0}}, {}, 1);
             M().Assign(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}});
        // This makes the fifth vertex at index 4, used as the second corner, and leaves the record
        // that the undo case takes back.
        e.PlacePendingVertex({20, 20, 0});
        Enter();
        e.BuildFaceButClick();
        ClickXY(0, 0);
        ClickXY(20, 20);
        ASSERT_EQ(e.Drag.State, InteractionState::FaceCorner3);
        c.event();
        // The load case changes the model without going through a session command, so painting is
        // the session's first chance to notice it.
        e.Paint();
        EXPECT_EQ(e.Drag.State, InteractionState::FaceCorner1);
        EXPECT_EQ(e.Drag.V1, -1);
        // The next pick starts a new face instead of closing the old one.
        ClickXY(10, 0);
        EXPECT_EQ(e.Drag.State, InteractionState::FaceCorner2);
        // Vertex 1 keeps its number and its place in all three cases, so one expectation serves
        // them all.
        EXPECT_EQ(e.Drag.V1, 1);
        EXPECT_EQ(M().Header.NumTris, 0);
    }
}

TEST_F(EditorMeshTest, ScriptedPicksBuildTheFaceOnlyOfThreeDifferentVertices) {
    Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    // Refused because vertex 0 is named twice. The next call fails because three vertices allow
    // just the indices 0 to 2. Neither refusal may leave a record.
    EXPECT_FALSE(e.BuildFaceFromPicks(0, 0, 1));
    EXPECT_FALSE(e.BuildFaceFromPicks(0, 1, 3));
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    ASSERT_TRUE(e.BuildFaceFromPicks(1, 2, 0));
    EXPECT_EQ(M().Tris[0].Verts, (Corners{1, 2, 0}));
}

TEST_F(EditorMeshTest, BuildFaceGivesAModelWithoutSkinVerticesSkinVertexZero) {
    Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    // The corners of a new face refer to skin vertex 0, which does not exist here. Build Face has
    // to add it, and the undo must remove it together with the face for the bytes to match again.
    SetSkinVerts(0);
    const ModelBytes before(M());
    ASSERT_TRUE(e.BuildFaceFromPicks(0, 1, 2));
    ASSERT_EQ(M().Header.NumSkinVerts, 1);
    EXPECT_EQ(M().SkinVerts[0].S, 0.0f);
    EXPECT_EQ(M().SkinVerts[0].T, 0.0f);
    e.UndoClick();
    EXPECT_TRUE(ModelBytes(M()) == before);
}

// ---- Delete Selected ---------------------------------------------------------------------------

TEST_F(EditorMeshTest, DeletingAVertexRemovesItsTrianglesInEveryFrameAndKeepsTheOrder) {
    // The fixture sets z to the frame number, so the checks below can tell the frames apart.
    // Vertex 1 is used by the first two triangles but not by the third.
    Start({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}, 2);
    SelectVerts({1});
    // This single answer is spent on the first click. The second click finds the queue empty and
    // the prompt lets it go ahead.
    host.answers = {MsgResult::No};
    e.DeleteButClick();
    EXPECT_EQ(M().Header.NumVerts, 5);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    EXPECT_EQ(e.Doc.Modified, 0);
    e.DeleteButClick();
    EXPECT_EQ(Messages(), (std::vector<std::string>(2, "Comfirmation: This will delete all the selected "
                                                       "vertices and and faces using these. Are you Sure?")));
    ASSERT_EQ(M().Header.NumVerts, 4);
    ASSERT_EQ(M().Header.NumTris, 1);
    // The surviving triangle was {2, 3, 4}. Each of its corners lay above the deleted vertex 1 and
    // moves down by one.
    EXPECT_EQ(M().Tris[0].Verts, (Corners{1, 2, 3}));
    for (int f = 0; f < 2; ++f) {
        const float xs[] = {0, 2, 3, 4};
        for (int i = 0; i < 4; ++i)
            ExpectAt(F(f, i), xs[i], 0, static_cast<float>(f));
    }
    EXPECT_EQ(UndoCaption(), "Undo Delete");
    EXPECT_EQ(e.Counts.TotalLabel.Caption, "4");
    EXPECT_EQ(e.Doc.Modified, 1);
}

TEST_F(EditorMeshTest, DeleteIsolatedAlsoRemovesVerticesThatNoTriangleUsedBefore) {
    for (const bool isolated : {false, true}) {
        SCOPED_TRACE(isolated);
        host.messages.clear();
        // Vertex 5 belongs to no triangle from the start, while vertices 3 and 4 lose theirs when
        // triangle 1 goes. Vertex 2 is still used by triangle 0.
        Start({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, {{0, 1, 2}, {2, 3, 4}});
        e.SelectFaceButClick();
        SelectFaces({1});
        // Deleting faces asks twice: first about the faces, then about the isolated vertices.
        host.answers = {MsgResult::Yes, isolated ? MsgResult::Yes : MsgResult::No};
        e.DeleteButClick();
        EXPECT_EQ(Messages(), (std::vector<std::string>{
                                  "Comfirmation: This will delete all the selected faces. Are you Sure?",
                                  "Delete Isolated: Do you want do delete any Isolated Vertcies?"}));
        EXPECT_EQ(M().Header.NumTris, 1);
        // With Yes the vertices 3, 4 and 5 go and three remain. With No all six stay, including
        // those the deletion has just isolated.
        EXPECT_EQ(M().Header.NumVerts, isolated ? 3 : 6);
        // In face mode the counters count triangles, so this reads 1 whatever happened to the
        // vertices.
        EXPECT_EQ(e.Counts.TotalLabel.Caption, "1");
        EXPECT_EQ(UndoCaption(), "Undo Delete");
    }
}

// ---- Mirror and Flip ---------------------------------------------------------------------------

TEST_F(EditorMeshTest, MirrorWithOnlyZButReflectsXThroughTheSelectionCentre) {
    Start({{0, 1, 2}, {4, 3, 4}, {9, 9, 9}});
    // The axis buttons are toggles that start pressed, so releasing X and Y leaves Z alone.
    e.XButClick();
    e.YButClick();
    SelectVerts({0, 1});
    e.MirrorButClick();
    // The selected x values 0 and 4 have their centre at 2, and x becomes 4 - x. Y and z stay as
    // they are, and the unselected vertex 2 does not move.
    ExpectAt(W(0), 4, 1, 2);
    ExpectAt(W(1), 0, 3, 4);
    ExpectAt(W(2), 9, 9, 9);
    EXPECT_EQ(UndoCaption(), "Undo Mirror");
    // Face mode: the corners of the selected triangles; XBut reflects Y.
    e.ZButClick();
    e.XButClick();
    e.SelectFaceButClick();
    M().Tris.push_back({});
    // Vertex 2 is named twice on purpose. It must count once in the centre and be reflected once:
    // y values 3 and 9 give 6, so 3 goes to 9 and 9 to 3. Counted twice it would pull the mean to
    // 7, and reflected twice it would end where it began.
    M().Tris.back().Verts = {1, 2, 2};
    M().Tris.back().Selected = 1;
    M().Header.NumTris = 1;
    e.MirrorButClick();
    ExpectAt(W(1), 0, 9, 4);
    ExpectAt(W(2), 9, 3, 9);
}

TEST_F(EditorMeshTest, MirrorOverTheEffectRangeLeavesTheWorkingCopyOfAFrameOutsideIt) {
    // Eight frames with frame 7 shown, which lies outside the range 2 to 4 set below. Both ends of
    // that range take part.
    Start({{0, 0, 0}, {4, 0, 0}}, {}, 8, 7);
    e.XButClick();
    e.YButClick();
    e.SetEffectRange(2, 4);
    SelectVerts({0, 1});
    e.MirrorButClick();
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(f);
        const bool inside = f >= 2 && f <= 4;
        ExpectAt(F(f, 0), inside ? 4.0f : 0.0f, 0, static_cast<float>(f));
        ExpectAt(F(f, 1), inside ? 0.0f : 4.0f, 0, static_cast<float>(f));
    }
    // The working copy holds the shown frame. Mirroring it here would carry the edit into a frame
    // the range excludes.
    ExpectAt(W(0), 0, 0, 7);
    ExpectAt(W(1), 4, 0, 7);
}

TEST_F(EditorMeshTest, MirrorRefusesResultsBeyondTheFloatRange) {
    // The mean x is 1e38, so the first vertex would go to 2e38 + 3e38 = 5e38, past the largest
    // float of about 3.4e38. With just one vertex on the right the centre would be 0 and nothing
    // would overflow.
    Start({{-3e38f, 0, 0}, {3e38f, 0, 0}, {3e38f, 0, 0}});
    e.XButClick();
    e.YButClick();
    SelectVerts({0, 1, 2});
    const ModelBytes before(M());
    e.MirrorButClick();
    EXPECT_TRUE(ModelBytes(M()) == before);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Error: The mirror would move vertices beyond the coordinates a model can hold."}));
}

TEST_F(EditorMeshTest, FlipTwiceRestoresEverySelectedTriangleAndCtrlFFlipsInFaceMode) {
    Start({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
    SetSkinVerts(3);
    M().Tris[0].SkinVerts = {0, 1, 2};
    SelectFaces({0});
    const ModelBytes before(M());
    // The button works in vertex mode too, unlike the key tried further down.
    e.FlipNormalButClick();
    // A flip swaps the first and third corner, in the skin corners as well, so each vertex keeps
    // its skin point. The same swap done again restores the original order, which the byte
    // comparison confirms.
    EXPECT_EQ(M().Tris[0].Verts, (Corners{2, 1, 0}));
    EXPECT_EQ(M().Tris[0].SkinVerts, (Corners{2, 1, 0}));
    EXPECT_EQ(M().Tris[1].Verts, (Corners{1, 3, 2}));
    EXPECT_EQ(M().Tris[0].Normal, Vec3(0, 0, -1));
    EXPECT_EQ(UndoCaption(), "Undo Flip Normals");
    e.FlipNormalButClick();
    EXPECT_TRUE(ModelBytes(M()) == before);
    KeyInput ctrlF;
    // 70 is the key code of F.
    ctrlF.Key = 70;
    ctrlF.Ctrl = true;
    e.FormKeyDown(ctrlF); // vertex mode: nothing
    EXPECT_EQ(M().Tris[0].Verts, (Corners{0, 1, 2}));
    e.SelectFaceButClick();
    e.FormKeyDown(ctrlF);
    EXPECT_EQ(M().Tris[0].Verts, (Corners{2, 1, 0}));
}

// ---- Extrude -----------------------------------------------------------------------------------

TEST_F(EditorMeshTest, ExtrudeOfOneTriangleMovesItAgainstItsNormalAndAddsSixSides) {
    // The triangle is counterclockwise in the XY plane, so its normal is (0, 0, 1), and a distance
    // of 10 puts the copies at z = -10.
    Start({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    e.SelectFaceButClick();
    SelectFaces({0});
    // Selecting a vertex in face mode lets the test see that Extrude clears the vertex selection.
    SelectVerts({1});
    ExtrudeBy("10");
    ASSERT_EQ(host.parameterRequests.size(), 1u);
    const ParameterDialogRequest& r = host.parameterRequests[0];
    EXPECT_EQ(r.name, "ExtrudeDistForm");
    EXPECT_EQ(r.caption, "ExtrudeDistForm");
    ASSERT_EQ(r.fields.size(), 1u);
    EXPECT_EQ(r.fields[0].label, "Extrude Distance:");
    EXPECT_EQ(r.fields[0].value, "10");
    ASSERT_EQ(M().Header.NumVerts, 6);
    ASSERT_EQ(M().Header.NumTris, 7);
    ExpectAt(W(3), 0, 0, -10);
    ExpectAt(W(4), 1, 0, -10);
    ExpectAt(W(5), 0, 1, -10);
    ExpectAt(F(0, 5), 0, 1, -10);
    // The original triangle moves onto the copies, each numbered three above its source, while the
    // old vertices stay behind as the rim of the sides.
    EXPECT_EQ(M().Tris[0].Verts, (Corners{3, 4, 5}));
    EXPECT_EQ(M().Tris[0].Selected, 1);
    // Two triangles close each edge, in the order 0-1, 1-2, 2-0. For edge 0-1 with copies 3 and 4
    // these are {0, 1, 4} and {4, 3, 0}.
    const Corners sides[6] = {{0, 1, 4}, {4, 3, 0}, {5, 1, 2}, {1, 5, 4}, {0, 3, 2}, {5, 2, 3}};
    for (int i = 0; i < 6; ++i) {
        const TModelTriangle& t = M().Tris[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(t.Verts, sides[i]) << i;
        EXPECT_EQ(t.SkinVerts, (Corners{0, 0, 0}));
        EXPECT_EQ(t.Selected, 0);
    }
    EXPECT_TRUE(SelectedVerts().empty());
    EXPECT_EQ(UndoCaption(), "Undo Extrude");
    EXPECT_EQ(e.Counts.SelectedLabel.Caption, "1");
    EXPECT_EQ(e.Counts.TotalLabel.Caption, "7");
    // The dialog keeps the last distance confirmed.
    e.ExtrudeButClick();
    EXPECT_EQ(host.parameterRequests.back().fields[0].value, "10");
}

TEST_F(EditorMeshTest, ExtrudeOfTwoTrianglesSharingAnEdgeLeavesThatEdgeInside) {
    Start({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
    e.SelectFaceButClick();
    SelectFaces({0, 1});
    ExtrudeBy("2");
    EXPECT_EQ(M().Header.NumVerts, 8);
    // The outline has four edges, giving eight side triangles. The shared edge 1-2 gets none, as
    // walls there would lie inside the solid.
    EXPECT_EQ(M().Header.NumTris, 2 + 8);
    EXPECT_EQ(M().Tris[1].Verts, (Corners{5, 7, 6}));
}

TEST_F(EditorMeshTest, ExtrudeMovesEveryFrameAlongItsOwnNormal) {
    Start({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, 2);
    // Frame 1 stands upright: its face normal is (0, -1, 0).
    M().Frames[1][2].SetPos({0, 0, 2});
    e.SelectFaceButClick();
    SelectFaces({0});
    ExtrudeBy("10");
    ExpectAt(F(0, 3), 0, 0, -10);
    ExpectAt(F(1, 3), 0, 10, 1);
    ExpectAt(F(1, 5), 0, 10, 2);
}

TEST_F(EditorMeshTest, ExtrudeOutsideFaceModeOrWithoutVisibleFacesRecordsTheDeselection) {
    Start({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    SelectVerts({0, 2});
    // The error comes after the vertices have been deselected, so the command has changed
    // something that needs a record. The undo below brings back vertices 0 and 2.
    ExtrudeBy("10");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: Must be on Triangle mode"}));
    EXPECT_TRUE(SelectedVerts().empty());
    EXPECT_EQ(M().Header.NumVerts, 3);
    EXPECT_EQ(UndoCaption(), "Undo Extrude");
    e.UndoClick();
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 2}));

    host.messages.clear();
    e.SelectFaceButClick();
    SelectFaces({0});
    // A hidden face does not count as selected for the extrusion, though its selection mark is
    // cleared.
    M().Tris[0].Visible = 0;
    ExtrudeBy("10");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: No Faces are Selected."}));
    EXPECT_TRUE(SelectedFaces().empty());
    EXPECT_EQ(M().Header.NumTris, 1);
    EXPECT_EQ(UndoCaption(), "Undo Extrude");
}

TEST_F(EditorMeshTest, ExtrudeTakesOnlyFiniteDecimalDistances) {
    // The list covers values that are not finite, 1e39, which fits a double but not a float, and
    // texts with a valid number at the front, such as 1,5 and 2.5.1, which must not be read as far
    // as they go.
    for (const char* text : {"nan", "inf", "-inf", "1e39", "abc", "", "0x10", "1,5", "2.5.1"}) {
        SCOPED_TRACE(text);
        Start({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
        e.SelectFaceButClick();
        SelectFaces({0});
        host.messages.clear();
        const ModelBytes before(M());
        ExtrudeBy(text);
        EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: '" + std::string(text) +
                                                        "' is not a valid floating point value"}));
        EXPECT_TRUE(ModelBytes(M()) == before);
        EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
        EXPECT_EQ(e.Doc.Modified, 1); // set before the dialog, as on Cancel
    }
    host.messages.clear();
    // Spaces around the number are accepted. The negative distance moves the copies along the
    // normal, to z = 2.5. This runs on the model of the last loop pass, which the refused text
    // left unchanged with its face selected.
    ExtrudeBy(" -2.5 ");
    EXPECT_TRUE(host.messages.empty());
    ExpectAt(W(3), 0, 0, 2.5f);
}

TEST_F(EditorMeshTest, ExtrudeRefusesDuplicatesBeyondTheFloatRange) {
    struct Case {
        const char* name;
        float scale, z;
        const char* distance;
    };
    // In the first case 3e38 + 1e38 exceeds the largest float. In the second the distance is
    // harmless, but edges of 1e20 give a cross product of 1e40, so the normal itself cannot be
    // computed in floats.
    const Case cases[] = {{"a huge distance", 1, 3e38f, "-1e38"}, {"normals that overflow", 1e20f, 0, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        Start({{0, 0, c.z}, {c.scale, 0, c.z}, {0, c.scale, c.z}}, {{0, 1, 2}});
        e.SelectFaceButClick();
        SelectFaces({0});
        ExtrudeBy(c.distance);
        EXPECT_EQ(Messages(),
                  (std::vector<std::string>{
                      "Error: The extrusion would move vertices beyond the coordinates a model can hold."}));
        EXPECT_EQ(M().Header.NumVerts, 3);
        EXPECT_EQ(M().Header.NumTris, 1);
        // By this point the deselection has its record, so a refused extrusion still leaves one,
        // though no geometry was added.
        EXPECT_EQ(UndoCaption(), "Undo Extrude");
    }
}

TEST_F(EditorMeshTest, CancelledExtrudeChangesNothingButTheModifiedFlag) {
    Start({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    e.SelectFaceButClick();
    SelectFaces({0});
    e.ExtrudeButClick(); // no answer queued: Cancel
    EXPECT_EQ(M().Header.NumVerts, 3);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    EXPECT_EQ(e.Doc.Modified, 1);
}

// ---- Subdivide and Weld ------------------------------------------------------------------------

TEST_F(EditorMeshTest, SubdivideSplitsATriangleAtItsCentreWithASkinCentre) {
    // The selected triangle has its centre at (1, 1). The second triangle is not selected and must
    // come through untouched at its own index.
    Start({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {5, 5, 5}}, {{0, 1, 2}, {1, 3, 2}}, 2);
    SetSkinVerts(3);
    M().Tris[0].SkinVerts = {0, 1, 2};
    e.SelectFaceButClick();
    SelectFaces({0});
    const ModelBytes before(M());
    e.SubDivTriClick();
    ASSERT_EQ(M().Header.NumVerts, 5);
    ASSERT_EQ(M().Header.NumSkinVerts, 4);
    ASSERT_EQ(M().Header.NumTris, 4);
    ExpectAt(F(0, 4), 1, 1, 0);
    ExpectAt(F(1, 4), 1, 1, 1);
    ExpectAt(W(4), 1, 1, 0);
    // The skin corners are (0, 0), (3, 1) and (6, 2), which average to (3, 1).
    EXPECT_FLOAT_EQ(M().SkinVerts[3].S, 3.0f);
    EXPECT_FLOAT_EQ(M().SkinVerts[3].T, 1.0f);
    // The first piece takes the place of the old triangle and the other two go to the end, so
    // triangle 1 keeps its index. Each piece swaps one corner for the new vertex 4 and the new
    // skin vertex 3.
    const std::pair<Corners, Corners> pieces[] = {
        {{0, 4, 2}, {0, 3, 2}}, {{1, 3, 2}, {0, 0, 0}}, {{0, 1, 4}, {0, 1, 3}}, {{4, 1, 2}, {3, 1, 2}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(M().Tris[i].Verts, pieces[i].first) << i;
        EXPECT_EQ(M().Tris[i].SkinVerts, pieces[i].second) << i;
        EXPECT_EQ(M().Tris[i].Selected, 0);
    }
    EXPECT_EQ(UndoCaption(), "Undo Subdivide");
    e.UndoClick();
    EXPECT_TRUE(ModelBytes(M()) == before);
}

TEST_F(EditorMeshTest, SubdivideOfSharedSkinVerticesAddsNoSkinVertex) {
    Start({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {{0, 1, 2}});
    SetSkinVerts(8);
    // Two corners share skin vertex 4, so there is no skin triangle to split. The first piece
    // keeps the old skin corners and the two added ones fall back to skin vertex 0. Eight skin
    // vertices are set up so that index 7 exists.
    M().Tris[0].SkinVerts = {4, 4, 7};
    e.SelectFaceButClick();
    SelectFaces({0});
    e.SubDivTriClick();
    EXPECT_EQ(M().Header.NumSkinVerts, 8);
    EXPECT_EQ(M().Tris[0].SkinVerts, (Corners{4, 4, 7}));
    EXPECT_EQ(M().Tris[1].SkinVerts, (Corners{0, 0, 0}));
    EXPECT_EQ(M().Tris[2].SkinVerts, (Corners{0, 0, 0}));
}

TEST_F(EditorMeshTest, SubdivideActsOnlyInFaceModeAndRecordsEvenWithNothingSelected) {
    Start({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {{0, 1, 2}});
    SelectFaces({0});
    // Still in vertex mode, so the selected face is ignored and no record is made.
    e.SubDivTriClick();
    EXPECT_EQ(M().Header.NumTris, 1);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    e.SelectFaceButClick();
    SelectFaces({});
    const ModelBytes before(M());
    e.SubDivTriClick();
    EXPECT_TRUE(ModelBytes(M()) == before);
    EXPECT_EQ(UndoCaption(), "Undo Subdivide");
    // The record made with nothing selected does not mark the document as modified.
    EXPECT_EQ(e.Doc.Modified, 0);
}

TEST_F(EditorMeshTest, WeldMergesIntoTheLowestAndRenumbersTheRest) {
    Start({{0, 0, 0},
           {1, 0, 0},
           {2, 0, 0},
           {3, 0, 0},
           {4, 0, 0},
           {5, 0, 0},
           {6, 0, 0},
           {7, 0, 0},
           {8, 0, 0},
           {9, 0, 0}},
          {{0, 1, 5}, {6, 7, 8}, {2, 9, 3}, {5, 7, 4}}, 2);
    // Vertex 2 survives at the mean x of (2 + 5 + 7) / 3 = 14/3. Old 5 and 7 map to 2, and the
    // later ones close the gaps: 6 becomes 5, 8 becomes 6, 9 becomes 7.
    SelectVerts({2, 5, 7});
    // The hidden vertex ends up as number 7, and the loop at the end expects it to be visible
    // again.
    M().WorkVerts[9].Visible = 0;
    e.WeldButClick();
    ASSERT_EQ(M().Header.NumVerts, 8);
    EXPECT_EQ(M().Tris[0].Verts, (Corners{0, 1, 2}));
    EXPECT_EQ(M().Tris[1].Verts, (Corners{5, 2, 6}));
    EXPECT_EQ(M().Tris[2].Verts, (Corners{2, 7, 3}));
    // The old triangle {5, 7, 4} collapses to a line with vertex 2 twice. Weld keeps it, so the
    // triangle count and indices do not change.
    EXPECT_EQ(M().Tris[3].Verts, (Corners{2, 2, 4}));
    for (int f = 0; f < 2; ++f) {
        const float xs[] = {0, 1, 14.0f / 3.0f, 3, 4, 6, 8, 9};
        for (int i = 0; i < 8; ++i)
            ExpectAt(F(f, i), xs[i], 0, static_cast<float>(f));
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(W(i).Selected, 0);
        EXPECT_EQ(W(i).Visible, 1);
    }
    EXPECT_EQ(UndoCaption(), "Undo Weld Vertices");
    EXPECT_EQ(e.Counts.TotalLabel.Caption, "8");
    EXPECT_EQ(e.Counts.SelectedLabel.Caption, "0");
}

// ---- Records, the modified flag and Undo / Redo --------------------------------------------------

TEST_F(EditorMeshTest, EveryCommandIsUndoneAndRedoneByteForByteAndMarksTheDocument) {
    struct Case {
        const char* record;
        ElementMode mode;
        std::function<void()> run;
    };
    // Every case starts from the same model with both vertices and faces selected, so the mode
    // alone decides what a command such as Delete acts on.
    const Case cases[] = {
        {"Create Vertex", ElementMode::Vertices,
         [this] {
             e.PlacePendingVertex({1, 2, 3});
             Enter();
         }},
        {"Build Face", ElementMode::Vertices, [this] { e.BuildFaceFromPicks(4, 0, 3); }},
        {"Delete", ElementMode::Vertices, [this] { e.DeleteButClick(); }},
        {"Delete", ElementMode::Faces, [this] { e.DeleteButClick(); }},
        {"Mirror", ElementMode::Faces, [this] { e.MirrorButClick(); }},
        {"Flip Normals", ElementMode::Faces, [this] { e.FlipNormalButClick(); }},
        {"Extrude", ElementMode::Faces, [this] { ExtrudeBy("3"); }},
        {"Subdivide", ElementMode::Faces, [this] { e.SubDivTriClick(); }},
        {"Weld Vertices", ElementMode::Vertices, [this] { e.WeldButClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << " " << static_cast<int>(c.mode));
        Start({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 1}, {8, 8, 2}}, {{0, 1, 2}, {1, 3, 2}, {3, 4, 2}}, 3,
              1);
        SetSkinVerts(3);
        M().Tris[1].SkinVerts = {0, 1, 2};
        if (c.mode == ElementMode::Faces) e.SelectFaceButClick();
        SelectVerts({1, 3});
        SelectFaces({1, 2});
        // An edit not yet committed to its frame belongs to the state the record brings back.
        M().WorkVerts[0].X = 0.5f;
        // Moving vertex 0 changes the shape of triangle 0, so the normals of frame 1 are refreshed
        // before the snapshot is taken.
        UpdateFaceNormals(M(), nullptr, 1);
        e.Doc.Modified = 0;
        // Deleting faces needs both answers, deleting vertices just the first.
        host.answers = {MsgResult::Yes, MsgResult::Yes};
        TCompleteModel expected;
        // The commit is done on a copy. Committing the live model here would hide a command that
        // forgets to do so before it takes its record.
        expected.Assign(M());
        expected.CommitWorkVerts(1);
        const ModelBytes before(expected);
        c.run();
        EXPECT_EQ(e.Doc.Modified, 1);
        EXPECT_EQ(UndoCaption(), std::string("Undo ") + c.record);
        TCompleteModel edited;
        edited.Assign(M());
        edited.CommitWorkVerts(1);
        const ModelBytes after(edited);
        // Without this check a command that did nothing would pass the undo and redo comparisons.
        EXPECT_FALSE(after == before);
        e.UndoClick();
        EXPECT_TRUE(ModelBytes(M()) == before);
        e.RedoClick();
        EXPECT_TRUE(ModelBytes(M()) == after);
    }
}

TEST_F(EditorMeshTest, ARecordIsNotAppliedToVerticesRenumberedWithTheSameCount) {
    Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    // Move vertex 0, undo the move: its redo record names vertex 0.
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Move);
    e.TypeIn.XEdit = "5";
    ASSERT_TRUE(e.ApplyButClick());
    e.UndoClick();
    ASSERT_EQ(e.Undo.Main.Redos.Count(), 1);
    // Delete vertex 0 and create another: the count is three again, vertex 0 is the old vertex 1.
    e.DeleteButClick();
    e.PlacePendingVertex({7, 7, 7});
    Enter();
    ASSERT_EQ(M().Header.NumVerts, 3);
    const ModelBytes before(M());
    e.RedoClick();
    EXPECT_TRUE(ModelBytes(M()) == before);
    EXPECT_EQ(e.Undo.Main.Redos.Count(), 0);
    // The same without any record of the renumbering: the list refuses the move record.
    UndoList list;
    // This list stands apart from the session, so no command clears it. The two calls below change
    // the model directly and bring the count back to three, leaving the list to detect the
    // renumbering by itself.
    list.Push(
        std::make_unique<MoveUndoNode>("Move ", M(), 0, 0, 1.0, 0.0, 0.0, std::vector<std::uint8_t>{1, 0, 0}),
        M());
    SelectVerts({0});
    DeleteSelectedVertices(M());
    AppendVertex(M(), {1, 1, 1});
    const ModelBytes renumbered(M());
    EXPECT_FALSE(list.Undo({M(), nullptr, 0}));
    EXPECT_TRUE(ModelBytes(M()) == renumbered);
}

// ---- Index limits ------------------------------------------------------------------------------

TEST_F(EditorMeshTest, EditsBeyondTheSixteenBitIndicesAreRefused) {
    struct Case {
        const char* name;
        int verts;
        int skinVerts;
        std::function<void()> run;
        const char* message;
    };
    const char* const tooManyVerts = "Error: The model cannot hold more than 32767 vertices.";
    // Extrude starts two below the limit because its three copies would pass it by one. Subdivide
    // needs one new vertex, and the skin case has room for that but not for the skin centre.
    const Case cases[] = {
        {"create vertex", kMaxVerts, 3,
         [this] {
             e.PlacePendingVertex({1, 1, 1});
             Enter();
         },
         tooManyVerts},
        {"extrude", kMaxVerts - 2, 3, [this] { ExtrudeBy("1"); }, tooManyVerts},
        {"subdivide", kMaxVerts, 3, [this] { e.SubDivTriClick(); }, tooManyVerts},
        {"subdivide skin", 3, kMaxSkinVerts, [this] { e.SubDivTriClick(); },
         "Error: The model cannot hold more than 32767 skin vertices."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        Start({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
        GrowTo(c.verts);
        SetSkinVerts(c.skinVerts);
        // Three different skin corners, so that Subdivide really asks for a new skin vertex.
        M().Tris[0].SkinVerts = {0, 1, 2};
        e.SelectFaceButClick();
        SelectFaces({0});
        e.Doc.Modified = 0;
        // The snapshot is taken after the mode switch and the selection, so a refused command must
        // keep the selection as well as the geometry.
        const ModelBytes before(M());
        c.run();
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
        EXPECT_TRUE(ModelBytes(M()) == before);
        EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    }
    // One vertex below the limit, Create Vertex still works.
    Start({{0, 0, 0}});
    // The append reaches the limit exactly, which shows that the limit itself is still allowed.
    GrowTo(kMaxVerts - 1);
    e.PlacePendingVertex({1, 1, 1});
    Enter();
    EXPECT_EQ(M().Header.NumVerts, kMaxVerts);
}
