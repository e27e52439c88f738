// The mesh-editing part on a session stub: each command's record, modified flag and refresh, the
// questions and refusals it shows through the document's host, and what it reads of the session (the
// selection mode, the axis buttons, the effect range), without an editor session.
#include "PartSessionStub.h"

#include "editor/MeshEditingPart.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

// Plays the session for the mesh part. A test sets mode, axes, effectOn and effect before a
// command, and the part reads them through the const overrides; what the part asks for in return
// is only counted, so one refresh can be told from none or two.
class MeshSession : public PartSessionStub<MeshEditContext> {
  public:
    ElementMode mode = ElementMode::Vertices;
    AxisButtons axes;
    bool effectOn = false;
    std::pair<int, int> effect{0, 0};
    int playbackStops = 0;
    int renumbered = 0;
    int selectionChanges = 0;
    int skinRepaints = 0;

    ElementMode SelectionMode() const override { return mode; }
    AxisButtons RestrictionAxes() const override { return axes; }
    bool EffectRangeOn() const override { return effectOn; }
    std::pair<int, int> EffectFrames() const override { return effect; }
    void StopPlayback() override { ++playbackStops; }
    void ElementsRenumbered() override { ++renumbered; }
    void SelectionChanged() override { ++selectionChanges; }
    void RepaintSkinEditor() override { ++skinRepaints; }
};

class MeshEditingPartTest : public testing::Test {
  protected:
    MeshSession s;
    // Declared after s, since members are built in declaration order and the part is handed the
    // session.
    MeshEditing mesh{s};

    TCompleteModel& M() { return s.doc.Main; }
    // Vertex i sits at (i, 0, f) in frame f and the one triangle joins vertices 0, 1 and 2; the
    // coordinates expected below follow from this.
    void SetUp() override { BuildFrames(M(), 3, 3); }
    void SelectVertex(int v) { M().WorkVerts[static_cast<std::size_t>(v)].Selected = 1; }
    // One edit went through: one record of that name, the modified flag, the whole refresh.
    void ExpectRecorded(const std::string& name) {
        // The counts are totals since the fixture was built, so this fits a test with one
        // successful edit, and it also shows that refused or cancelled tries before it added no
        // record or refresh.
        EXPECT_EQ(s.undo.Main.Undos.Count(), 1);
        EXPECT_EQ(s.undo.Main.Undos.Caption(), "Undo " + name);
        EXPECT_EQ(s.doc.Modified, 1);
        EXPECT_EQ(s.renumbered, 1);
        EXPECT_EQ(s.selectionChanges, 1);
        EXPECT_EQ(s.skinRepaints, 1);
        ASSERT_FALSE(s.redraws.empty());
        EXPECT_TRUE(s.redraws.back().Repaint);
    }
};

TEST_F(MeshEditingPartTest, DeleteAsksThenRemovesTheSelectedVerticesWithTheirFaces) {
    SelectVertex(1);
    s.host.answers = {MsgResult::No};
    mesh.DeleteButClick();
    EXPECT_EQ(M().Header.NumVerts, 3);
    EXPECT_EQ(s.undo.Main.Undos.Count(), 0);

    s.host.answers = {MsgResult::Yes};
    mesh.DeleteButClick();
    EXPECT_EQ(M().Header.NumVerts, 2);
    // Vertex 1 is a corner of the only triangle, so that triangle has to go too.
    EXPECT_EQ(M().Header.NumTris, 0);
    EXPECT_EQ(M().Frames[2][1].X, 2.0f); // vertex 2 became vertex 1 in every frame
    // Two clicks but one stop: the declined question leaves playback alone.
    EXPECT_EQ(s.playbackStops, 1);
    ExpectRecorded("Delete");
    ASSERT_EQ(s.host.messages.size(), 2u);
    EXPECT_EQ(s.host.messages[1].title, "Comfirmation");
}

TEST_F(MeshEditingPartTest, MirrorReadsTheAxisButtonsAndTheEffectRangeOfTheSession) {
    SelectVertex(0);
    SelectVertex(2);               // centre x = 1
    s.axes = {false, false, true}; // Z reflects X
    s.effectOn = true;
    s.effect = {1, 2};
    const Outcome o = mesh.RunMirror();
    EXPECT_TRUE(o.Ok());
    EXPECT_EQ(M().Frames[0][0].X, 0.0f); // frame 0 lies outside the effect range
    // The centre of x = 0 and x = 2 is 1, and x becomes 2 * 1 - x, so vertex 0 goes to 2 and
    // vertex 2 goes to 0.
    EXPECT_EQ(M().Frames[1][0].X, 2.0f);
    EXPECT_EQ(M().Frames[2][2].X, 0.0f);
    EXPECT_EQ(M().Frames[2][2].Z, 2.0f); // Z stays: its button is not X
    ExpectRecorded("Mirror");
}

TEST_F(MeshEditingPartTest, ExtrudeKeepsItsDistanceTextAndRefusesWhatItCannotDo) {
    // Cancel: nothing but the modified flag.
    Outcome o = mesh.RunExtrude();
    EXPECT_TRUE(o.WasCancelled());
    EXPECT_EQ(s.doc.Modified, 1);
    ASSERT_EQ(s.host.parameterRequests.size(), 1u);
    EXPECT_EQ(s.host.parameterRequests[0].fields[0].value, "10");

    M().Tris[0].Selected = 1;
    s.mode = ElementMode::Faces;
    s.host.parameterAnswers = {std::vector<std::string>{"far"}};
    o = mesh.RunExtrude();
    EXPECT_FALSE(o.Ok());
    // The text is kept though it is no number, and no undo record is made.
    EXPECT_EQ(mesh.ExtrudeDistEdit, "far");
    EXPECT_EQ(s.undo.Main.Undos.Count(), 0);

    s.host.parameterAnswers = {std::vector<std::string>{"4"}};
    o = mesh.RunExtrude();
    EXPECT_TRUE(o.Ok());
    // The three corners are doubled, and each of the triangle's three edges gains a wall of two
    // triangles: 1 + 3 * 2 = 7.
    EXPECT_EQ(M().Header.NumVerts, 6);
    EXPECT_EQ(M().Header.NumTris, 7);
    ExpectRecorded("Extrude");
}

TEST_F(MeshEditingPartTest, NoCommandActsDuringATransformDrag) {
    SelectVertex(0);
    SelectVertex(1);
    M().Tris[0].Selected = 1;
    s.dragging = true;
    // Two vertices, a face and a Yes for each Delete are ready, so an empty selection or a
    // declined question cannot be what stops those commands.
    s.host.answers = {MsgResult::Yes, MsgResult::Yes};
    const std::vector<std::pair<ElementMode, std::function<void()>>> commands = {
        {ElementMode::Vertices, [&] { mesh.DeleteButClick(); }},
        {ElementMode::Faces, [&] { mesh.DeleteButClick(); }},
        {ElementMode::Vertices, [&] { mesh.MirrorButClick(); }},
        {ElementMode::Faces, [&] { mesh.FlipNormalButClick(); }},
        {ElementMode::Faces, [&] { mesh.ExtrudeButClick(); }},
        {ElementMode::Faces, [&] { mesh.SubDivTriClick(); }},
        {ElementMode::Vertices, [&] { mesh.WeldButClick(); }},
    };
    for (const auto& [mode, run] : commands) {
        s.mode = mode;
        run();
    }
    EXPECT_EQ(s.undo.Main.Undos.Count(), 0);
    EXPECT_EQ(s.doc.Modified, 0);
    EXPECT_EQ(M().Header.NumVerts, 3);
    EXPECT_EQ(M().Header.NumTris, 1);
    // The refusal is silent: no question, message or parameter dialog appears.
    EXPECT_TRUE(s.host.messages.empty());
    EXPECT_TRUE(s.host.parameterRequests.empty());
}

TEST_F(MeshEditingPartTest, AVertexPastTheLimitIsRefused) {
    BuildFrames(M(), kMaxVerts, 1);
    const Outcome o = mesh.AppendVertexAt({1, 2, 3});
    ASSERT_FALSE(o.Ok());
    EXPECT_EQ(o.Messages().at(0).text, "The model cannot hold more than 32767 vertices.");
    EXPECT_EQ(M().Header.NumVerts, kMaxVerts);
    EXPECT_EQ(s.undo.Main.Undos.Count(), 0);

    // Only the model is rebuilt; the undo list and the counters carry on, so ExpectRecorded below
    // also shows that the refused vertex left them at zero.
    BuildFrames(M(), 3, 2);
    EXPECT_TRUE(mesh.AppendVertexAt({1, 2, 3}).Ok());
    EXPECT_EQ(M().Frames[1][3].Y, 2.0f);
    ExpectRecorded("Create Vertex");
}

} // namespace
