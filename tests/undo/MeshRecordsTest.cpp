// The records of the mesh edits (undo/MeshRecords.h) through the editor's own commands: each brings
// the model back bit for bit and its reverting record brings the edit back; each holds what its edit
// changed (the removed vertices of every frame, the reflection, the turned triangles), not a copy of
// the model, and reports that size; a record that no longer fits the model is refused.
#include "undo/MeshRecords.h"
#include "UndoFixture.h"
#include "editor/EditorFixture.h"
#include "editor/MeshFixture.h"
#include "undo/CompleteUndoNode.h"
#include "undo/SelectUndoNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <random>

using namespace karst;
using namespace karst::test;

namespace {

// Runs mesh edits through the headless editor on a random grid and compares the whole model, byte
// for byte, before the edit, after undo and after redo. StartGrid builds the document, a table of
// commands makes the edits, and the tests then read the newest record of the undo or redo list to
// check its type, contents and size. Now() commits the working positions into a copy first, so the
// working frame, 2 where the grid has that many frames, is compared with its latest edits. Further
// tests change the model behind the editor's back, or mix edits, undos and redos at random against
// a kept history.
constexpr int kCurrent = 2;

// The model as the frames hold it once the working positions are committed: what undo and redo
// compare (an edit of the working copy reaches its frame at the next commit).
ModelBytes Committed(const TCompleteModel& m, int frame) {
    // The commit is made in a copy, so taking a comparison value never changes the model under
    // test or when its own commit happens.
    TCompleteModel c;
    c.Assign(m);
    c.CommitWorkVerts(frame);
    return ModelBytes(c);
}

class MeshRecordsTest : public EditorTest {
  public:
    // The fixed seed makes each run draw the same grids. googletest builds a new fixture for each
    // test, so a test's numbers do not depend on which tests ran before it.
    std::mt19937 rng{20270104};

    // A random grid (side x side vertices, `frames` frames) whose positions are arbitrary floats of
    // mixed magnitudes, so reflections and means round; working frame kCurrent.
    void StartGrid(int side, int frames, int skinVerts = 8) {
        // The one-vertex start only gives the editor a document; the grid then replaces its
        // contents. The frames are filled directly, so the working frame must be set after the
        // positions, or a commit would write stale ones back.
        Start({{0, 0, 0}});
        MakeRandomGrid(M(), side, frames, skinVerts, rng);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_int_distribution<int> scale(-6, 9);
        // X gets an offset of up to 2^-6 to 2^9 in size, so small and large values meet in one sum
        // and lose low bits; Y and Z get thirds and a factor of 0.7, which have no exact binary
        // form.
        for (auto& f : M().Frames)
            for (auto& v : f)
                v.SetPos({v.X + unit(rng) * std::ldexp(1.0f, scale(rng)), v.Y + unit(rng) / 3.0f,
                          v.Z * 0.7f + unit(rng) * 100.0f});
        M().Frames.back()[3].Reserved1 = 5.0f; // a field only the native format reads
        M().Frames[0][1].Visible = 0;
        // With one frame the working frame is 0; with three or more it is 2, which leaves frames
        // before it that an edit of the current frame alone must not touch.
        e.Doc.CurrentFrame = std::min(kCurrent, frames - 1);
        M().SetWorkFrame(e.Doc.CurrentFrame, -1);
        UpdateFaceNormals(M(), nullptr, e.Doc.CurrentFrame);
        e.RefreshFrameRanges();
        // Empties the main undo history, so a test can expect exactly one record after its first
        // command.
        e.Undo.Main.Clear();
    }
    ModelBytes Now() { return Committed(M(), e.Doc.CurrentFrame); }
    // The first answer confirms the deletion, the second decides about vertices left isolated.
    // Assigning the list, rather than adding to it, drops answers an earlier command did not use.
    void Answer(bool isolated) { host.answers = {MsgResult::Yes, isolated ? MsgResult::Yes : MsgResult::No}; }
    void ExtrudeBy(const std::string& d) {
        host.parameterAnswers = {std::vector<std::string>{d}};
        e.ExtrudeButClick();
    }
    void Axes(bool x, bool y, bool z) {
        // The buttons toggle, so each is clicked only when its state differs from the wanted one;
        // an unconditional click would turn off an axis that is already on.
        if (e.Axes.X != x) e.XButClick();
        if (e.Axes.Y != y) e.YButClick();
        if (e.Axes.Z != z) e.ZButClick();
    }
    void OverRange(bool on) {
        if (e.Effect.Checked != on) e.EffectFrameRangeClick();
    }
    void SetMode(ElementMode mode) {
        if (mode == ElementMode::Faces)
            e.SelectFaceButClick();
        else
            e.SelectVertexButClick();
    }
    // The model as it is now, for comparisons within a tolerance.
    void Keep(TCompleteModel& into) {
        // Yields a model rather than bytes, because ModelDiff needs the values themselves to allow
        // a tolerance.
        into.Assign(M());
        into.CommitWorkVerts(e.Doc.CurrentFrame);
    }
};

// One row of the command table: the name must equal the text after "Undo " in the menu caption,
// the mode is set before run is called, and kind says which record type the edit must leave.
struct Command {
    const char* name;
    ElementMode mode;
    std::function<void(MeshRecordsTest&, Editor&)> run;
    enum Kind { Change, Mirror, Flip } kind;
};

// The rows make no selection of their own, so they work on what the random grid has selected. The
// fixed vertex numbers and frame range must fit the smallest grid used with the table, 6 x 6
// vertices and 4 frames.
const Command kCommands[] = {
    {"Create Vertex", ElementMode::Vertices,
     [](MeshRecordsTest&, Editor& e) {
         e.PlacePendingVertex({1.5f, -2.25f, 0.1f});
         KeyInput enter;
         enter.Key = 13;
         e.FormKeyDown(enter);
     },
     Command::Change},
    {"Build Face", ElementMode::Vertices, [](MeshRecordsTest&, Editor& e) { e.BuildFaceFromPicks(3, 17, 9); },
     Command::Change},
    {"Delete", ElementMode::Vertices,
     [](MeshRecordsTest& t, Editor& e) {
         t.Answer(false);
         e.DeleteButClick();
     },
     Command::Change},
    {"Delete", ElementMode::Faces,
     [](MeshRecordsTest& t, Editor& e) {
         t.Answer(false);
         e.DeleteButClick();
     },
     Command::Change},
    {"Delete", ElementMode::Faces,
     [](MeshRecordsTest& t, Editor& e) {
         t.Answer(true);
         e.DeleteButClick();
     },
     Command::Change},
    {"Mirror", ElementMode::Vertices,
     [](MeshRecordsTest& t, Editor& e) {
         t.Axes(true, false, true);
         t.OverRange(false);
         e.MirrorButClick();
     },
     Command::Mirror},
    {"Mirror", ElementMode::Faces,
     [](MeshRecordsTest& t, Editor& e) {
         t.Axes(true, true, true);
         t.OverRange(true);
         // Frames 1 to 3, both ends included, exist in the grids of 4 and of 5 frames and leave
         // frame 0 out, so a mirror that reached every frame would differ from one over the range.
         e.SetEffectRange(1, 3);
         e.MirrorButClick();
     },
     Command::Mirror},
    {"Flip Normals", ElementMode::Faces, [](MeshRecordsTest&, Editor& e) { e.FlipNormalButClick(); },
     Command::Flip},
    {"Extrude", ElementMode::Faces, [](MeshRecordsTest& t, Editor&) { t.ExtrudeBy("2.7"); }, Command::Change},
    {"Extrude", ElementMode::Vertices, [](MeshRecordsTest& t, Editor&) { t.ExtrudeBy("1"); },
     Command::Change},
    {"Subdivide", ElementMode::Faces, [](MeshRecordsTest&, Editor& e) { e.SubDivTriClick(); },
     Command::Change},
    {"Weld Vertices", ElementMode::Vertices, [](MeshRecordsTest&, Editor& e) { e.WeldButClick(); },
     Command::Change},
};

// A null record gives false, since dynamic_cast of a null pointer is null. A full snapshot is none
// of the three types, so it fails here even when it would restore the model correctly.
bool IsKind(const BaseUndoNode* r, Command::Kind kind) {
    switch (kind) {
    case Command::Change:
        return dynamic_cast<const MeshChangeUndoNode*>(r) != nullptr;
    case Command::Mirror:
        return dynamic_cast<const MirrorUndoNode*>(r) != nullptr;
    case Command::Flip:
        return dynamic_cast<const FlipUndoNode*>(r) != nullptr;
    }
    return false;
}

} // namespace

TEST_F(MeshRecordsTest, EveryMeshCommandIsUndoneAndRedoneBitForBitByARecordOfItsChange) {
    for (const Command& c : kCommands) {
        SCOPED_TRACE(testing::Message() << c.name << " mode " << static_cast<int>(c.mode));
        StartGrid(7, 5);
        SetMode(c.mode);
        const ModelBytes before = Now();
        c.run(*this, e);
        ASSERT_EQ(UndoCaption(), std::string("Undo ") + c.name);
        const ModelBytes after = Now();
        // An edit that changed nothing would let every later comparison pass without testing
        // anything.
        ASSERT_FALSE(after == before);
        const BaseUndoNode* record = e.Undo.Main.Undos.Newest();
        EXPECT_TRUE(IsKind(record, c.kind));
        EXPECT_LT(record->SizeInBytes(), M().MemorySize() / 4);
        // The second round matters: the first undo uses the record the command made, while the
        // second uses the one that redo produced. Each step must move exactly one record across.
        for (int round = 0; round < 2; ++round) {
            e.UndoClick();
            EXPECT_TRUE(Now() == before) << "undo " << round;
            ASSERT_EQ(e.Undo.Main.Redos.Count(), 1);
            EXPECT_TRUE(IsKind(e.Undo.Main.Redos.Newest(), c.kind));
            e.RedoClick();
            EXPECT_TRUE(Now() == after) << "redo " << round;
            ASSERT_EQ(e.Undo.Main.Undos.Count(), 1);
        }
    }
}

TEST_F(MeshRecordsTest, MirrorKeepsOnlyTheCoordinatesWhoseReflectionBackIsNotExact) {
    StartGrid(9, 6);
    Axes(true, true, true);
    OverRange(true);
    e.SetEffectRange(0, 5);
    e.SelectAllClick();
    const ModelBytes before = Now();
    e.MirrorButClick();
    const ModelBytes after = Now();
    const auto* r = dynamic_cast<const MirrorUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(r, nullptr);
    // 81 vertices in 6 frames with 3 axes make 1458 coordinates. Restore must hold some of them
    // but not all.
    const std::size_t coordinates = std::size_t{81} * 6 * 3;
    // Mixed magnitudes make some reflections round and others not.
    EXPECT_GT(r->Held().Restore.size(), 0u);
    EXPECT_LT(r->Held().Restore.size(), coordinates);
    EXPECT_EQ(r->Held().Frames, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    // The expected size is 8 bytes for each restored coordinate plus 81 x 4 = 324 for the vertex
    // numbers, with less than 1024 bytes on top. These reads come before the undo, which takes the
    // record off the list.
    const auto size = r->SizeInBytes();
    EXPECT_EQ(r->Clone()->SizeInBytes(), size);
    const auto held =
        static_cast<std::int64_t>(r->Held().Restore.size()) * 8 + 324; // 4 bytes per affected vertex
    EXPECT_GE(size, held);
    EXPECT_LT(size, held + 1024);
    e.UndoClick();
    EXPECT_TRUE(Now() == before);
    e.RedoClick();
    EXPECT_TRUE(Now() == after);
    e.UndoClick();
    EXPECT_TRUE(Now() == before);
}

TEST_F(MeshRecordsTest, RecordsHoldTheRemovedOrAddedElementsOfEveryFrameAndNoMore) {
    const int frames = 40, side = 12, verts = side * side;
    const auto vertex = static_cast<std::int64_t>(sizeof(TModelVertex));
    const std::int64_t frames64 = frames;
    // Delete: the removed vertices of every frame, only their positions where their other fields are
    // those of a new vertex (vertex 3 has a Reserved1 of its own in the last frame); its redo holds
    // nothing of the frames.
    for (const bool whole : {false, true}) {
        // Both selections avoid vertex 1, hidden in frame 0 by StartGrid. Only the second contains
        // vertex 3, whose Reserved1 was set in the last frame, and that single field makes the
        // record keep whole vertices instead of positions.
        SCOPED_TRACE(whole);
        StartGrid(side, frames);
        if (whole)
            SelectVerts({0, 3, 6, 77, 143});
        else
            SelectVerts({0, 5, 6, 77, 143});
        Answer(false);
        e.DeleteButClick();
        const auto* del = dynamic_cast<const MeshChangeUndoNode*>(e.Undo.Main.Undos.Newest());
        ASSERT_NE(del, nullptr);
        EXPECT_EQ(del->Held().Verts.Own.size(), 5u);
        EXPECT_EQ(del->Held().FrameRecords.size(), 5u * frames);
        EXPECT_EQ(del->Held().FrameRecords.PositionsOnly(), !whole);
        // A position is three 4-byte floats, 12 bytes, so 5 vertices over 40 frames need at least
        // 2400 bytes. The 16384 allowed above that covers everything that does not grow with the
        // frames.
        const std::int64_t each = whole ? vertex : 12;
        EXPECT_GE(del->SizeInBytes(), 5 * frames64 * each);
        EXPECT_LT(del->SizeInBytes(), 5 * frames64 * each + std::int64_t{16384});
        EXPECT_EQ(e.Undo.Main.Undos.TotalSize(), del->SizeInBytes());
        EXPECT_EQ(del->Clone()->SizeInBytes(), del->SizeInBytes());
    }
    // Undoes the delete of the loop's last pass. Deleting again needs only the numbers of the five
    // vertices, as their data is back in the model.
    e.UndoClick();
    const auto* redoDel = dynamic_cast<const MeshChangeUndoNode*>(e.Undo.Main.Redos.Newest());
    ASSERT_NE(redoDel, nullptr);
    EXPECT_EQ(redoDel->Held().FrameRecords.size(), 0u);
    EXPECT_EQ(redoDel->Held().Verts.Drop.size(), 5u);

    // Extrude: its undo drops the duplicates and holds no frame record; its redo holds the duplicates.
    StartGrid(side, frames);
    e.SelectFaceButClick();
    SelectFaces({0, 1, 2, 3});
    // Makes the four triangles visible, so the extrusion does not hang on the flags the random
    // grid gave them.
    for (int t : {0, 1, 2, 3})
        M().Tris[static_cast<std::size_t>(t)].Visible = 1;
    ExtrudeBy("3");
    const int added = M().Header.NumVerts - verts;
    ASSERT_GT(added, 0);
    const auto* ext = dynamic_cast<const MeshChangeUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->Held().FrameRecords.size(), 0u);
    EXPECT_EQ(ext->Held().Verts.Drop.size(), static_cast<std::size_t>(added));
    // The bound allows one frame's worth of vertices. A record that copied all 40 frames would
    // exceed it.
    EXPECT_LT(ext->SizeInBytes(), std::int64_t{16384} + verts * vertex);
    e.UndoClick();
    const auto* redoExt = dynamic_cast<const MeshChangeUndoNode*>(e.Undo.Main.Redos.Newest());
    ASSERT_NE(redoExt, nullptr);
    // The roles swap after the undo: the duplicates are gone from the model, so the redo record
    // must carry each of them for all 40 frames.
    EXPECT_EQ(redoExt->Held().FrameRecords.size(), static_cast<std::size_t>(added) * frames);
    EXPECT_GE(redoExt->SizeInBytes(), added * frames64 * 12);
    EXPECT_EQ(e.Undo.Main.Redos.TotalSize(), redoExt->SizeInBytes());

    // Weld: the welded vertices of every frame (the kept one changed), no other vertex.
    StartGrid(side, frames);
    SelectVerts({10, 11, 30});
    e.WeldButClick();
    const auto* weld = dynamic_cast<const MeshChangeUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(weld, nullptr);
    EXPECT_EQ(weld->Held().Verts.Own, (std::vector<std::int32_t>{10, 11, 30}));
    // Own uses the numbers from before the weld, Drop those from after it. The merged vertex sits
    // at 10, so undo removes that one and puts back 10, 11 and 30, which takes 3 x 40 = 120 frame
    // records.
    EXPECT_EQ(weld->Held().Verts.Drop, (std::vector<std::int32_t>{10}));
    EXPECT_EQ(weld->Held().FrameRecords.size(), 3u * frames);

    // Flip: the triangles it turned.
    StartGrid(side, frames);
    e.SelectFaceButClick();
    SelectFaces({4, 9, 200});
    for (int t : {4, 9, 200})
        M().Tris[static_cast<std::size_t>(t)].Visible = 1;
    e.FlipNormalButClick();
    const auto* flip = dynamic_cast<const FlipUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->Triangles(), (std::vector<std::int32_t>{4, 9, 200}));
    EXPECT_LT(flip->SizeInBytes(), 256);
}

TEST_F(MeshRecordsTest, FiftyMirrorsCostTheirReflectionsNotFiftyModels) {
    StartGrid(40, 30);
    e.SelectAllClick();
    // Selecting everything may leave a record of its own, which would upset the count of 50 below.
    e.Undo.Main.Clear();
    Axes(true, false, false);
    OverRange(false);
    const ModelBytes before = Now();
    for (int i = 0; i < 50; ++i)
        e.MirrorButClick();
    ASSERT_EQ(e.Undo.Main.Undos.Count(), 50);
    // Each record: the 1600 affected vertices and at most every X of the working copy's frame.
    EXPECT_LT(e.Undo.Main.Undos.TotalSize(), std::int64_t{50} * (4 * 1600 + 8 * 1600 + 1024));
    EXPECT_LT(e.Undo.Main.Undos.TotalSize(), M().MemorySize());
    // Fifty undos in a row let no error hide: a coordinate that came back one bit off would be
    // carried through the remaining undos into the final comparison.
    for (int i = 0; i < 50; ++i)
        e.UndoClick();
    EXPECT_TRUE(Now() == before);
}

TEST_F(MeshRecordsTest, AChangeLargerThanASnapshotIsRecordedByTheSnapshot) {
    // One frame, every vertex welded: the change holds every vertex and triangle twice over.
    StartGrid(180, 1, 3);
    e.SelectAllClick();
    e.Undo.Main.Clear();
    const ModelBytes before = Now();
    // Measured before the weld, because the snapshot holds the model as it was then; afterwards
    // the model is smaller.
    const std::int64_t snapshot = M().MemorySize() + 20;
    e.WeldButClick();
    const ModelBytes after = Now();
    const BaseUndoNode* r = e.Undo.Main.Undos.Newest();
    ASSERT_NE(dynamic_cast<const CompleteUndoNode*>(r), nullptr);
    EXPECT_EQ(r->SizeInBytes(), snapshot);
    e.UndoClick();
    EXPECT_TRUE(Now() == before);
    e.RedoClick();
    EXPECT_TRUE(Now() == after);
}

TEST_F(MeshRecordsTest, UndoingARenumberingEditLetsTheRecordsBeforeItApplyAgain) {
    // A move's record is exact up to rounding; the extrusion's record and its renumbering exactly.
    StartGrid(6, 4);
    for (auto& t : M().Tris)
        t.Visible = 1;
    SelectVerts({1, 2, 8});
    SelectFaces({0, 3});
    TCompleteModel start, moved, extruded, now;
    Keep(start);
    e.ToolButtonClick(ToolButton::Move);
    e.TypeIn.XEdit = "5";
    ASSERT_TRUE(e.ApplyButClick());
    Keep(moved);
    e.SelectFaceButClick();
    ExtrudeBy("2");
    Keep(extruded);
    // Makes sure the extrusion really added vertices, otherwise the undo below would have no
    // numbering to restore.
    ASSERT_GT(extruded.Header.NumVerts, start.Header.NumVerts);
    // The first undo takes back the extrusion, the second the move. The move's record was made for
    // the numbering before the extrusion, so it applies only if the first undo brought that
    // numbering back.
    e.UndoClick();
    e.UndoClick();
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    EXPECT_EQ(e.Undo.Main.Redos.Count(), 2);
    Keep(now);
    EXPECT_EQ(ModelDiff(now, start, 1e-4f), "");
    e.RedoClick();
    e.RedoClick();
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 2);
    Keep(now);
    EXPECT_EQ(ModelDiff(now, extruded, 1e-4f), "");
}

TEST_F(MeshRecordsTest, RecordsThatNoLongerFitTheModelAreRefused) {
    struct Change {
        const char* what;
        std::function<void(TCompleteModel&)> change;
    };
    // Both changes bypass the editor's commands and leave no record. The second alters no count,
    // so comparing the numbers of vertices and triangles alone would wrongly accept the record.
    const Change changes[] = {
        {"a vertex removed with its triangles", [](TCompleteModel& m) { DeleteVertex(m, 4); }},
        {"the same counts under new numbers",
         [](TCompleteModel& m) { m.Renumbered(ModelPart::Verts | ModelPart::Tris); }},
    };
    for (const Change& ch : changes)
        for (const Command& c : kCommands)
            for (bool redo : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << " mode " << static_cast<int>(c.mode) << " after "
                                                << ch.what << (redo ? ", redo" : ", undo"));
                StartGrid(7, 5);
                SetMode(c.mode);
                c.run(*this, e);
                ASSERT_EQ(e.Undo.Main.Undos.Count(), 1);
                if (redo) {
                    // A redo record exists only after an undo, so the model is back in its first
                    // state when the change is made.
                    e.UndoClick();
                    ASSERT_EQ(e.Undo.Main.Redos.Count(), 1);
                }
                ch.change(M());
                const ModelBytes changed = Now();
                if (redo)
                    e.RedoClick();
                else
                    e.UndoClick();
                // Refusal must leave the model exactly as the change left it. The record is also
                // discarded, with no reverting record made, so both lists end up empty.
                EXPECT_TRUE(Now() == changed);
                EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
                EXPECT_EQ(e.Undo.Main.Redos.Count(), 0);
            }
    // A frame added: the records of the frames' vertices no longer fit; Flip's triangles still do.
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        StartGrid(7, 5);
        SetMode(c.mode);
        c.run(*this, e);
        AppendFrame(M());
        M().Renumbered(ModelPart::Frames);
        const ModelBytes changed = Now();
        e.UndoClick();
        // Reads both ways: for Flip the undo must alter the model, for every other kind it must
        // not.
        EXPECT_EQ(Now() == changed, c.kind != Command::Flip);
    }
}

TEST_F(MeshRecordsTest, RandomMeshEditsUndosAndRedosFollowTheHistory) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded before StartGrid, since the grid and the choice of steps draw from the same
        // generator. A failing seed can then be repeated on its own.
        rng.seed(seed);
        StartGrid(6, 4, 5);
        std::vector<ModelBytes> history{Now()};
        std::size_t at = 0;
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        for (int step = 0; step < 60; ++step) {
            // Out of ten, 0 and 1 undo, 2 and 3 redo, 4 and 5 change the selection, and the rest
            // run a command. A choice that is not possible falls through: at the very start, with
            // nothing to undo or redo, 0 to 5 all change the selection.
            const int what = pick(10);
            if (what < 2 && at > 0) {
                e.UndoClick();
                --at;
                ASSERT_TRUE(Now() == history[at]) << "undo at step " << step;
                continue;
            }
            if (what < 4 && at + 1 < history.size()) {
                e.RedoClick();
                ++at;
                ASSERT_TRUE(Now() == history[at]) << "redo at step " << step;
                continue;
            }
            const int records = e.Undo.Main.Undos.Count();
            const ModelBytes before = Now();
            if (what < 6) {
                // A recorded selection change in the current mode.
                const ElementMode mode = pick(2) ? ElementMode::Faces : ElementMode::Vertices;
                SetMode(mode);
                const int kind = mode == ElementMode::Faces ? 1 : 0;
                // The old flags are copied before the loop overwrites them, because the record is
                // given the state to return to while the model already holds the new one.
                std::vector<std::uint8_t> flags(M().SelectionFlagCount(kind));
                M().CopySelectionFlags(flags.data(), kind);
                if (kind == 1)
                    for (auto& t : M().Tris)
                        t.Selected = pick(4) == 0;
                else
                    for (auto& v : M().WorkVerts)
                        v.Selected = pick(5) == 0;
                e.Undo.Main.Undos.Push(std::make_unique<SelectUndoNode>("Select", M(), mode, flags), M());
            } else {
                const Command& c =
                    kCommands[static_cast<std::size_t>(pick(static_cast<int>(std::size(kCommands))))];
                SetMode(c.mode);
                c.run(*this, e);
            }
            // A command may find nothing to do on the current selection. It must then leave the
            // model as it was, and the history and the redo entries stay valid.
            if (e.Undo.Main.Undos.Count() == records) {
                ASSERT_TRUE(Now() == before) << "a change without a record at step " << step;
                continue;
            }
            // A new edit empties the redo list, so the states after the current one go too. With
            // five states and at = 2, states 0 to 2 stay, the new one becomes 3, and at moves to
            // 3.
            history.erase(history.begin() + static_cast<std::ptrdiff_t>(at) + 1, history.end());
            history.push_back(Now());
            ++at;
        }
        // Unwinds whatever is left, so each seed ends by checking every remaining undo down to the
        // untouched grid.
        while (at > 0) {
            e.UndoClick();
            --at;
            ASSERT_TRUE(Now() == history[at]);
        }
    }
}
