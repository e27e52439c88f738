// The records of the frame commands hold only what their command changed, and still undo and redo
// exactly: the model's native encoding, its working vertices and its numbering identities come back
// byte for byte, so the records made before a frame command fit again once it is undone, and those
// made for a numbering that has gone stay refused.
#include "undo/FrameRecords.h"
#include "UndoFixture.h"
#include "editor/EditorFixture.h"
#include "editor/Frames.h"
#include "editor/Paste.h"
#include "formats/Native.h"
#include "undo/MainUndoCommand.h"
#include "undo/MoveUndoNode.h"
#include "undo/UndoPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

// Everything undo must bring back: the native encoding (frames, names, triangles, skins, skin
// vertices and their flags), the working vertices with their flags, the numbering identities and
// the current frame.
struct State {
    std::vector<std::uint8_t> bytes;
    std::vector<float> work;
    std::vector<int> workFlags;
    std::uint64_t numbering[5] = {};
    int frame = 0;
    bool operator==(const State&) const = default;
};

// Which parts of two states differ, for the failure messages.
std::string Diff(const State& a, const State& b) {
    std::string d;
    if (a.bytes != b.bytes) d += " model";
    if (a.work != b.work) d += " working positions";
    if (a.workFlags != b.workFlags) d += " working flags";
    if (!std::equal(std::begin(a.numbering), std::end(a.numbering), std::begin(b.numbering)))
        d += " numbering";
    if (a.frame != b.frame) d += " frame " + std::to_string(a.frame) + " vs " + std::to_string(b.frame);
    return d;
}

State Take(const TCompleteModel& m, int frame) {
    State s;
    const auto bytes = NativeBytes(m);
    EXPECT_TRUE(bytes.has_value());
    if (bytes) s.bytes = *bytes;
    for (const TModelVertex& v : m.WorkVerts) {
        s.work.insert(s.work.end(), {v.X, v.Y, v.Z});
        s.workFlags.insert(s.workFlags.end(), {v.Selected, v.Visible});
    }
    const ModelNumbering& n = m.Numbering;
    s.numbering[0] = n.Verts;
    s.numbering[1] = n.Tris;
    s.numbering[2] = n.SkinVerts;
    s.numbering[3] = n.Frames;
    s.numbering[4] = n.Skins;
    s.frame = frame;
    return s;
}

// A fixture model, its undo pair and the current frame, with Undo and Redo as Edit > Undo and
// Edit > Redo run them (commit, revert, reload the frame the record brings back).
struct Doc {
    TCompleteModel m;
    UndoPair lists;
    int frame = kFixtureFrame;
    Doc() { MakeFixture(m); }
    bool Run(UndoList& list) {
        UndoContext ctx{m, nullptr, frame};
        ctx.RestoredFrame = &frame;
        return RunMainUndoCommand(list, ctx);
    }
    bool Undo() { return Run(lists.Undos); }
    bool Redo() { return Run(lists.Redos); }
    // The end of a command: the record is pushed and the face normals follow the frame shown (the
    // native encoding holds them).
    // The working positions are committed as Edit > Undo commits them.
    void Push(std::unique_ptr<BaseUndoNode> r) {
        lists.Undos.Push(std::move(r), m);
        m.CommitWorkVerts(frame);
        UpdateFaceNormals(m, nullptr, frame);
    }
};

std::unique_ptr<PasteBuffer> CopyOf(const TCompleteModel& m, ElementMode mode) {
    auto b = std::make_unique<PasteBuffer>();
    CopySelected(*b, m, mode);
    return b;
}

// Each frame command as the editor runs it: the record made before the edit, then pushed.
struct Command {
    const char* what;
    std::function<void(Doc&)> run;
    // The most the record may count for on the fixture (6 vertices, 5 frames).
    std::int64_t maxSize;
    // Run on the fixture before the state to come back is taken.
    std::function<void(Doc&)> prepare = [](Doc&) {};
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"Add New Frame before the first",
         [](Doc& d) {
             auto r = FrameListUndoNode::Inserted("Add New Frame", d.m, d.frame, 0, 1);
             ASSERT_TRUE(InsertFrame(d.m, 0, d.frame, "copy"));
             ++d.frame;
             d.Push(std::move(r));
         },
         1024},
        {"Add New Frame after the last",
         [](Doc& d) {
             auto r = FrameListUndoNode::Inserted("Add New Frame", d.m, d.frame, 5, 1);
             ASSERT_TRUE(InsertFrame(d.m, 5, d.frame, "copy"));
             d.Push(std::move(r));
         },
         1024},
        {"Delete Current Frame",
         [](Doc& d) {
             auto r = FrameListUndoNode::Removed("Delete Current Frame", d.m, d.frame, d.frame);
             FrameBlock removed;
             ASSERT_TRUE(DeleteFrames(d.m, d.frame, d.frame, &removed));
             r->HandOver(std::move(removed));
             d.m.SetWorkFrame(d.frame, -1); // the frame now at that number is shown
             d.Push(std::move(r));
         },
         1024 + 6 * 36},
        {"Delete Frames 1 to 4 (the current frame goes)",
         [](Doc& d) {
             auto r = FrameListUndoNode::Removed("Delete Frames", d.m, d.frame, 1);
             FrameBlock removed;
             ASSERT_TRUE(DeleteFrames(d.m, 1, 4, &removed));
             r->HandOver(std::move(removed));
             d.frame = 0;
             d.m.SetWorkFrame(0, -1);
             d.Push(std::move(r));
         },
         1024 + 4 * 6 * 36},
        {"Move Frames 1..2 before 3",
         [](Doc& d) {
             auto r = std::make_unique<FrameMoveUndoNode>("Move Frames", d.m, d.frame, 1, 2, 3);
             ASSERT_TRUE(MoveFrames(d.m, 1, 2, 3));
             d.m.SetWorkFrame(d.frame, -1);
             d.Push(std::move(r));
         },
         1024},
        {"Move Frames 3..4 before 0",
         [](Doc& d) {
             auto r = std::make_unique<FrameMoveUndoNode>("Move Frames", d.m, d.frame, 3, 4, 0);
             ASSERT_TRUE(MoveFrames(d.m, 3, 4, 0));
             d.m.SetWorkFrame(d.frame, -1);
             d.Push(std::move(r));
         },
         1024},
        {"Change Frame Name",
         [](Doc& d) {
             auto r = std::make_unique<FrameNameUndoNode>("Change Frame Name", d.m, d.frame, d.frame);
             ASSERT_TRUE(RenameFrame(d.m, d.frame, "a long new name!"));
             d.Push(std::move(r));
         },
         1024},
        {"Paste, vertices, blended halfway",
         [](Doc& d) {
             d.m.CommitWorkVerts(d.frame);
             const auto buffer = CopyOf(d.m, ElementMode::Vertices);
             PasteBuffer& b = *buffer;
             for (auto& v : b.Model.WorkVerts)
                 v.X += 100.0f;
             b.Model.WorkVerts[1].Selected = 1; // 0, 1, 2 selected in the buffer
             auto r = std::make_unique<FramePositionsUndoNode>("Paste", d.m, d.frame, d.frame, d.frame,
                                                               PasteReplaceVerts(d.m, b), true);
             EXPECT_EQ(r->VertexCount(), 3);
             PasteReplace(d.m, b, 0.5f);
             d.Push(std::move(r));
         },
         1024 + 3 * 20 + 6 + 4},
        {"Paste, faces",
         [](Doc& d) {
             d.m.CommitWorkVerts(d.frame);
             const auto buffer = CopyOf(d.m, ElementMode::Faces);
             PasteBuffer& b = *buffer;
             b.Model.Tris[1].Selected = 0;
             b.Model.Tris[3].Selected = 1; // corners 2, 4, 3
             for (auto& v : b.Model.WorkVerts)
                 v.Z -= 7.0f;
             auto r = std::make_unique<FramePositionsUndoNode>("Paste", d.m, d.frame, d.frame, d.frame,
                                                               PasteReplaceVerts(d.m, b), true);
             EXPECT_EQ(r->VertexCount(), 3);
             PasteReplace(d.m, b, 1.0f);
             d.Push(std::move(r));
         },
         1024 + 3 * 20 + 6 + 4},
        {"Paste to Range 1..3",
         [](Doc& d) {
             d.m.CommitWorkVerts(d.frame);
             const auto buffer = CopyOf(d.m, ElementMode::Vertices);
             PasteBuffer& b = *buffer;
             for (auto& v : b.Model.WorkVerts)
                 v.Y += 3.0f;
             auto r = std::make_unique<FramePositionsUndoNode>("Paste to Range", d.m, d.frame, 1, 3,
                                                               PasteRangeVerts(d.m, b), false);
             EXPECT_EQ(r->VertexCount(), 2);
             PasteToRange(d.m, b, 1, 3, 0.3f);
             d.m.SetWorkFrame(d.frame, -1); // the working positions show the pasted frame
             d.Push(std::move(r));
         },
         1024 + 3 * 2 * 20,
         [](Doc& d) {
             for (auto& f : d.m.Frames) // the reserved word the paste clears comes back
                 for (auto& v : f)
                     v.Reserved2[3] = 77;
         }},
        {"Paste, appended in faces mode",
         [](Doc& d) {
             d.m.CommitWorkVerts(d.frame);
             const auto buffer = CopyOf(d.m, ElementMode::Faces);
             PasteBuffer& b = *buffer;
             b.Model.Tris[2].Selected = 1;
             auto r = std::make_unique<AppendUndoNode>("Paste", d.m, d.frame);
             ASSERT_TRUE(PasteAppend(d.m, b));
             d.Push(std::move(r));
         },
         1024 + 6 + 4},
        {"Paste, appended in vertices mode",
         [](Doc& d) {
             d.m.CommitWorkVerts(d.frame);
             const auto buffer = CopyOf(d.m, ElementMode::Vertices);
             PasteBuffer& b = *buffer;
             for (int i : {1, 3})
                 b.Model.WorkVerts[static_cast<std::size_t>(i)].Selected = 1; // triangle 1: 0, 3, 1
             auto r = std::make_unique<AppendUndoNode>("Paste", d.m, d.frame);
             ASSERT_TRUE(PasteAppend(d.m, b));
             d.Push(std::move(r));
         },
         1024 + 6 + 4},
    };
    return commands;
}

TEST(FrameRecordsTest, UndoAndRedoBringBackTheModelByteForByte) {
    for (const Command& c : Commands()) {
        SCOPED_TRACE(c.what);
        Doc d;
        c.prepare(d);
        const State before = Take(d.m, d.frame);
        c.run(d);
        const State after = Take(d.m, d.frame);
        ASSERT_FALSE(after == before);
        ASSERT_EQ(d.lists.Undos.Count(), 1);
        const std::int64_t size = d.lists.Undos.Newest()->SizeInBytes();
        EXPECT_LE(size, c.maxSize);
        // Twice round, so the redo record's own redo is checked as well.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(d.Undo());
            EXPECT_EQ(Diff(Take(d.m, d.frame), before), "");
            ASSERT_EQ(d.lists.Redos.Count(), 1);
            EXPECT_LE(d.lists.Redos.Newest()->SizeInBytes(), c.maxSize + 4096);
            ASSERT_TRUE(d.Redo());
            EXPECT_EQ(Diff(Take(d.m, d.frame), after), "");
            ASSERT_EQ(d.lists.Undos.Count(), 1);
        }
    }
}

TEST(FrameRecordsTest, RecordsRefuseAModelWhoseCountsOrNumberingChangedWithoutARecord) {
    // Unrecorded changes of the counts (or of the numbering alone) after the command: every record
    // that depends on what changed is discarded unapplied, model and redo list untouched.
    struct Change {
        const char* what;
        std::function<void(TCompleteModel&)> run;
    };
    const Change changes[] = {
        {"a frame appended", [](TCompleteModel& m) { AppendFrame(m); }},
        {"the frames renumbered", [](TCompleteModel& m) { m.Renumbered(ModelPart::Frames); }},
    };
    for (const Command& c : Commands())
        for (const Change& ch : changes) {
            SCOPED_TRACE(std::string(c.what) + ", " + ch.what);
            Doc d;
            c.prepare(d);
            c.run(d);
            ch.run(d.m);
            const State changed = Take(d.m, d.frame);
            EXPECT_FALSE(d.Undo());
            EXPECT_EQ(d.lists.Undos.Count(), 0);
            EXPECT_EQ(d.lists.Redos.Count(), 0);
            EXPECT_TRUE(Take(d.m, d.frame) == changed);
        }
    // A redo record made before an unrecorded change is refused the same way.
    for (const Command& c : Commands()) {
        SCOPED_TRACE(std::string(c.what) + ", redo");
        Doc d;
        c.run(d);
        ASSERT_TRUE(d.Undo());
        d.m.Renumbered(ModelPart::Frames);
        const State changed = Take(d.m, d.frame);
        EXPECT_FALSE(d.Redo());
        EXPECT_EQ(d.lists.Redos.Count(), 0);
        EXPECT_TRUE(Take(d.m, d.frame) == changed);
    }
    // Records of the vertex numbering: a vertex deleted without a record.
    for (const Command& c : Commands()) {
        const std::string what = c.what;
        if (what.rfind("Paste", 0) != 0) continue;
        SCOPED_TRACE(what + ", a vertex deleted");
        Doc d;
        c.run(d);
        DeleteVertex(d.m, 5);
        const State changed = Take(d.m, d.frame);
        EXPECT_FALSE(d.Undo());
        EXPECT_TRUE(Take(d.m, d.frame) == changed);
    }
}

TEST(FrameRecordsTest, AnOlderRecordFitsAgainOnceTheFrameCommandIsUndone) {
    // A move of vertex 0 over frames 3 and 4, then a frame command that renumbers the frames. While
    // the command stands, the move is refused (its frame numbers mean other frames now); undoing the
    // command brings back the numbering the move was made for, and the move is undone on its frames.
    const struct {
        const char* what;
        std::function<std::unique_ptr<BaseUndoNode>(TCompleteModel&)> run;
    } renumbering[] = {
        {"Add New Frame",
         [](TCompleteModel& m) -> std::unique_ptr<BaseUndoNode> {
             auto r = FrameListUndoNode::Inserted("Add New Frame", m, 1, 0, 1);
             InsertFrame(m, 0, 1, "first");
             return r;
         }},
        {"Delete Frames",
         [](TCompleteModel& m) -> std::unique_ptr<BaseUndoNode> {
             auto r = FrameListUndoNode::Removed("Delete Frames", m, 1, 0);
             FrameBlock removed;
             DeleteFrames(m, 0, 1, &removed);
             r->HandOver(std::move(removed));
             return r;
         }},
        {"Move Frames",
         [](TCompleteModel& m) -> std::unique_ptr<BaseUndoNode> {
             auto r = std::make_unique<FrameMoveUndoNode>("Move Frames", m, 1, 3, 4, 0);
             MoveFrames(m, 3, 4, 0);
             return r;
         }},
    };
    for (const auto& c : renumbering) {
        SCOPED_TRACE(c.what);
        TCompleteModel m;
        MakeFixture(m);
        for (int i = 0; i < 6; ++i)
            m.WorkVerts[static_cast<std::size_t>(i)].Selected = i == 0 ? 1 : 0;
        const State start = Take(m, kFixtureFrame);
        UndoList moves("Undo ");
        for (int f = 3; f <= 4; ++f)
            m.Frames[static_cast<std::size_t>(f)][0].X += 2.0f;
        moves.Push(std::make_unique<MoveUndoNode>("Move ", m, 3, 4, -2.0, 0.0, 0.0, ElementMode::Vertices),
                   m);
        // The same record on a list of its own, to be undone while the command stands.
        UndoList stale("Undo ");
        stale.Push(moves.Newest()->Clone(), m);
        UndoList frames("Undo ");
        auto record = c.run(m);
        frames.Push(std::move(record), m);
        int frame = kFixtureFrame;
        UndoContext ctx{m, nullptr, frame};
        ctx.RestoredFrame = &frame;
        const State moved = Take(m, frame);
        EXPECT_FALSE(stale.Undo(ctx));
        EXPECT_TRUE(Take(m, frame) == moved);
        ASSERT_TRUE(frames.Undo(ctx));
        ASSERT_TRUE(moves.Undo(ctx));
        m.SetWorkFrame(frame, -1);
        EXPECT_TRUE(Take(m, frame) == start);
    }
}

TEST(FrameRecordsTest, RecordsCountWhatTheyHold) {
    // An add owns nothing but its place; a deletion owns the removed frames; a rename a name.
    TCompleteModel m;
    MakeFixture(m);
    m.Header.NumVerts = 342;
    m.Header.NumFrames = 198;
    m.Allocate(true);
    const auto add = FrameListUndoNode::Inserted("Add New Frame", m, 0, 198, 1);
    EXPECT_LT(add->SizeInBytes(), 512);
    const auto rename = std::make_unique<FrameNameUndoNode>("Change Frame Name", m, 0, 0);
    EXPECT_LT(rename->SizeInBytes(), 1024);
    const auto move = std::make_unique<FrameMoveUndoNode>("Move Frames", m, 0, 0, 99, 98);
    EXPECT_LT(move->SizeInBytes(), 512);

    auto del = FrameListUndoNode::Removed("Delete Frames", m, 0, 10);
    FrameBlock removed;
    ASSERT_TRUE(DeleteFrames(m, 10, 19, &removed));
    const std::int64_t arrays = 10 * 342 * static_cast<std::int64_t>(sizeof(TModelVertex));
    del->HandOver(std::move(removed));
    EXPECT_GE(del->SizeInBytes(), arrays + 10 * 16);
    EXPECT_LT(del->SizeInBytes(), arrays + 10 * 16 + 2048);

    // A redo of an add owns the added frame, a redo of a deletion nothing.
    UndoPair lists;
    lists.Undos.Push(std::move(del), m);
    int frame = 0;
    UndoContext ctx{m, nullptr, frame};
    ASSERT_TRUE(lists.Undos.Undo(ctx));
    EXPECT_LT(lists.Redos.Newest()->SizeInBytes(), 512);

    auto addRecord = FrameListUndoNode::Inserted("Add New Frame", m, 0, 198, 1);
    ASSERT_TRUE(InsertFrame(m, 198, 0, "new"));
    lists.Undos.Push(std::move(addRecord), m);
    ASSERT_TRUE(lists.Undos.Undo(ctx));
    EXPECT_GE(lists.Redos.Newest()->SizeInBytes(), 342 * static_cast<std::int64_t>(sizeof(TModelVertex)));

    // A paste to a range: the blended records of its frames only.
    const auto paste = std::make_unique<FramePositionsUndoNode>("Paste to Range", m, 0, 5, 14,
                                                                std::vector<std::int32_t>{1, 7, 300}, false);
    EXPECT_GE(paste->SizeInBytes(), 10 * 3 * 16);
    EXPECT_LT(paste->SizeInBytes(), 10 * 3 * 16 + 1024);
}

TEST(FrameRecordsTest, RotatingFramesMatchesTheMoveFramesOrder) {
    for (int n = 1; n <= 6; ++n)
        for (int b = 0; b < n; ++b)
            for (int e = b; e < n; ++e)
                for (int t = 0; t + (e - b) < n; ++t) {
                    SCOPED_TRACE(std::to_string(n) + " " + std::to_string(b) + " " + std::to_string(e) + " " +
                                 std::to_string(t));
                    TCompleteModel m;
                    m.Header.NumFrames = n;
                    m.Allocate(true);
                    for (int f = 0; f < n; ++f)
                        m.FrameNames[static_cast<std::size_t>(f)] =
                            MakeName<kFrameNameSize>(std::to_string(f));
                    ASSERT_TRUE(RotateFrames(m, b, e, t));
                    const std::vector<int> order = MoveFramesOrder(n, b, e, t);
                    for (int p = 0; p < n; ++p)
                        EXPECT_EQ(NameToString(m.FrameNames[static_cast<std::size_t>(p)]),
                                  std::to_string(order[static_cast<std::size_t>(p)]));
                }
    TCompleteModel m;
    m.Header.NumFrames = 3;
    m.Allocate(true);
    EXPECT_FALSE(RotateFrames(m, 1, 2, 2));
    EXPECT_FALSE(RotateFrames(m, 2, 1, 0));
    EXPECT_FALSE(RotateFrames(m, 0, 3, 0));
}

} // namespace

// ---- The editor's frame commands -----------------------------------------------------------------

namespace {

class EditorFrameRecordsTest : public EditorTest {
  protected:
    template <typename F> void Answer(std::function<bool(F&)> act) {
        host.formAnswers.push_back(FormAnswer<F>(std::move(act)));
    }
};

TEST_F(EditorFrameRecordsTest, EveryFrameCommandRecordsWhatItChangedNotTheModel) {
    // 4 vertices, 2 triangles and 64 frames: a snapshot of the model would count over 290 KB.
    struct Case {
        const char* what;
        std::function<void()> run;
        std::int64_t most;
    };
    const std::int64_t frame = 4 * static_cast<std::int64_t>(sizeof(TModelVertex));
    const Case cases[] = {
        {"Add New Frame",
         [this] {
             Answer<AddFrameForm>([](AddFrameForm& f) {
                 f.AfterFinalRadioClick();
                 return true;
             });
             e.AddNewFrameClick();
         },
         512},
        {"Delete Current Frame", [this] { e.DeleteCurrentFrameClick(); }, 1024 + frame},
        {"Delete Frames",
         [this] {
             Answer<DeleteFramesForm>([](DeleteFramesForm& f) {
                 f.From.Set(*f.Model, 10);
                 f.To.Set(*f.Model, 19);
                 return true;
             });
             e.DeleteFramesClick();
         },
         1024 + 10 * frame},
        {"Move Frames",
         [this] {
             Answer<MoveFrameForm>([](MoveFrameForm& f) {
                 f.SrcBegin.Set(*f.Model, 0);
                 f.SrcEnd.Set(*f.Model, 31);
                 f.TargFrame.Set(*f.Model, 32);
                 return true;
             });
             e.MoveFramesClick();
         },
         512},
        {"Change Frame Name",
         [this] {
             Answer<RenameFrameForm>([](RenameFrameForm& f) {
                 f.SetNewName("walk1");
                 return true;
             });
             e.ChangeFrameNameClick();
         },
         1024},
        {"Paste",
         [this] {
             e.CopySelectedClick();
             Answer<PasteTypeForm>([](PasteTypeForm& f) {
                 f.Choice = PasteTypeForm::Option::Replace;
                 f.Blend.SetBlend(50);
                 return true;
             });
             e.PasteSelectedClick();
         },
         1024},
        {"Paste appended",
         [this] {
             e.CopySelectedClick();
             Answer<PasteTypeForm>([](PasteTypeForm& f) {
                 f.Choice = PasteTypeForm::Option::Append;
                 return true;
             });
             e.PasteSelectedClick();
         },
         1024},
        {"Paste to Range",
         [this] {
             e.CopySelectedClick();
             e.JumpToFrame(9);
             Answer<PasteRangeForm>([](PasteRangeForm& f) {
                 f.Start.Set(*f.Model, 0);
                 f.End.Set(*f.Model, 63);
                 f.Blend.SetBlend(30);
                 return true;
             });
             e.PasteSelectedtoRangeClick();
         },
         1024 + 64 * 2 * 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}, {{0, 1, 2}, {1, 3, 2}}, 64, 5);
        SelectVerts({1, 2});
        ASSERT_GT(M().MemorySize(), 290000);
        c.run();
        ASSERT_EQ(e.Undo.Main.Undos.Count(), 1);
        EXPECT_LE(e.Undo.Main.Undos.TotalSize(), c.most);
        // And back: the redo record owns what the undo took out, no more.
        e.UndoClick();
        ASSERT_EQ(e.Undo.Main.Redos.Count(), 1);
        EXPECT_LE(e.Undo.Main.Redos.TotalSize(), c.most + 64 * 2 * frame);
    }
}

} // namespace
