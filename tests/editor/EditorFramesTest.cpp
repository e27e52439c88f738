// The frame commands in the editor session: the dialogs as the user fills them, the current frame
// following, the records that make each command undoable, the modified flag, the refusals, the
// refreshed frame ranges and playback stopping before a command commits.
#include "EditorFixture.h"

#include "editor/Frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

// The old frame number each frame holds, read from vertex 0's Z (frame f is moved by f along Z).
std::vector<int> Order(const TCompleteModel& m) {
    // Order works because BuildModel adds f to each Z and StartFrames puts vertex 0 at the origin,
    // so its Z in frame f is exactly f. A test that moves vertex 0 along Z breaks this reading.
    std::vector<int> out;
    for (const auto& f : m.Frames)
        out.push_back(static_cast<int>(f[0].Z));
    return out;
}

std::vector<std::string> Names(const TCompleteModel& m) {
    std::vector<std::string> out;
    for (const auto& n : m.FrameNames)
        out.push_back(NameToString(n));
    return out;
}

// Everything a frame command may change, for exact comparisons around Undo and Redo.
struct Snapshot {
    std::vector<std::vector<float>> frames;
    std::vector<std::string> names;
    std::vector<float> work;
    // Vertex marks alone are kept here, so a change in which triangles are selected does not show
    // up in a comparison.
    std::vector<int> selection;
    int numVerts = 0, numTris = 0, numSkinVerts = 0, numFrames = 0, current = 0;
    // The defaulted comparison goes member by member with exact float equality, so an undo that
    // restores a coordinate only approximately counts as a difference.
    bool operator==(const Snapshot&) const = default;
};

// Stored frames and working vertices are recorded separately. A blended playback pose that lives
// only in the working vertices therefore differs in `work`, while one written into the model also
// differs in `frames`.
Snapshot Take(const Editor& e) {
    Snapshot s;
    const TCompleteModel& m = e.Doc.Main;
    for (const auto& f : m.Frames) {
        // One flat list per frame, three floats per vertex, so a frame of three vertices gives
        // nine numbers and a change in vertex count shows as a change in length.
        s.frames.emplace_back();
        for (const auto& v : f)
            s.frames.back().insert(s.frames.back().end(), {v.X, v.Y, v.Z});
    }
    s.names = Names(m);
    for (const auto& v : m.WorkVerts) {
        s.work.insert(s.work.end(), {v.X, v.Y, v.Z});
        s.selection.push_back(v.Selected);
    }
    s.numVerts = m.Header.NumVerts;
    s.numTris = m.Header.NumTris;
    s.numSkinVerts = m.Header.NumSkinVerts;
    s.numFrames = m.Header.NumFrames;
    s.current = e.Doc.CurrentFrame;
    return s;
}

// Tests script the user in advance: they queue answers on the host, then call the command, which
// takes them when it opens its form or chooser. A form with no queued answer counts as cancelled,
// whereas a message box with none is answered OK, so a test that wants a refusal there must queue
// Cancel.
class EditorFramesTest : public EditorTest {
  protected:
    // Five frames of one triangle, frame `current` shown.
    void StartFrames(int current = 0, int frames = 5) {
        Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, frames, current);
        // The play range goes in after Start, once the model has its frames, and covers them all:
        // five frames give 0 to 4.
        e.SetPlayRange(0, frames - 1);
    }
    // The callback stands in for the user while the form is open, and its result is the closing
    // button: true for OK, false for Cancel. F must be named at the call because it cannot be
    // deduced from a lambda.
    template <typename F> void Answer(std::function<bool(F&)> act) {
        host.formAnswers.push_back(FormAnswer<F>(std::move(act)));
    }
    // The frame chooser is a parameter request and not a form, so its answer goes into a separate
    // queue, as the text of its single field.
    void ChooseAnswer(int frame) {
        host.parameterAnswers.push_back(std::vector<std::string>{std::to_string(frame)});
    }
    // Compares positions exactly and ignores selection marks. It walks the working vertices, so
    // frame f must hold at least as many.
    bool ShowsFrame(int f) {
        for (std::size_t i = 0; i < M().WorkVerts.size(); ++i)
            if (W(static_cast<int>(i)).Pos() != F(f, static_cast<int>(i)).Pos()) return false;
        return true;
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& m : host.messages)
            out.push_back(m.title + ": " + m.text);
        return out;
    }
    // A move of every vertex of the current frame by (0, 0, dz) through the type-in, as the user
    // would, leaving one "Move " record.
    void MoveAll(float dz) {
        SelectVerts({0, 1, 2});
        e.MakeToolCurrent(ToolButton::Move);
        e.TypeIn.XEdit = "0";
        e.TypeIn.YEdit = "0";
        // std::to_string writes six decimals, so 8 is typed in as "8.000000".
        e.TypeIn.ZEdit = std::to_string(dz);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(e.ApplyButClick());
    }
};

} // namespace

TEST_F(EditorFramesTest, AddNewFrameFirstLastOrAfterAFrameWithTheCurrentFrameFollowing) {
    struct Case {
        const char* what;
        int current;
        std::function<void(AddFrameForm&)> choose;
        std::vector<int> order; // by old frame; the new frame is a copy of the current one
        // The index the new frame must take in the longer model.
        int at;
        // One more than `current` when the insertion lands at or before the current frame,
        // otherwise unchanged: inserting at 1 while 3 is current gives 4, inserting at 2 while 1
        // is current leaves 1.
        int currentAfter;
    };
    // The copy carries the current frame's Z, so a number appears twice in each expected order. In
    // the first row frame 3 is copied to the front, giving 3 and then the old 0 to 4. In the
    // fourth the dialog opens at position 2, one past current frame 1, and a single step up makes
    // it 3.
    const Case cases[] = {
        {"before first while frame 3 is current",
         3,
         [](AddFrameForm& f) { f.BeforeFirstRadioClick(); },
         {3, 0, 1, 2, 3, 4},
         0,
         4},
        {"after final", 1, [](AddFrameForm& f) { f.AfterFinalRadioClick(); }, {0, 1, 2, 3, 4, 1}, 5, 1},
        {"after the current frame (the dialog's choice)", 1, [](AddFrameForm&) {}, {0, 1, 1, 2, 3, 4}, 2, 1},
        {"after frame 2 with +", 1, [](AddFrameForm& f) { f.UpClick(); }, {0, 1, 2, 1, 3, 4}, 3, 1},
        {"after frame 0 while frame 3 is current",
         3,
         [](AddFrameForm& f) { f.AfterFrame(0); },
         {0, 3, 1, 2, 3, 4},
         1,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same editor serves each row. Rebuilding the model here also clears the undo stack
        // and the modified flag, which the checks below rely on.
        StartFrames(c.current);
        Answer<AddFrameForm>([&](AddFrameForm& f) {
            c.choose(f);
            f.SetNewName("inserted");
            return true;
        });
        e.AddNewFrameClick();
        EXPECT_EQ(Order(M()), c.order);
        EXPECT_EQ(Names(M())[static_cast<std::size_t>(c.at)], "inserted");
        EXPECT_EQ(e.Doc.CurrentFrame, c.currentAfter);
        EXPECT_TRUE(ShowsFrame(c.currentAfter));
        EXPECT_EQ(F(c.currentAfter, 0).Z, c.current); // the same frame as before
        EXPECT_EQ(e.FrameLabel.Caption, std::to_string(c.currentAfter));
        EXPECT_EQ(e.Doc.Modified, 1);
        EXPECT_EQ(UndoCaption(), "Undo Add New Frame");
        // The scroll bar holds frame numbers, so its maximum is the last index: six frames give 5.
        EXPECT_EQ(e.Play.TimeScroll.Max, 5);
        EXPECT_EQ(e.Play.Range.MaxAnimUpDown.Max, 5);
    }
}

TEST_F(EditorFramesTest, TheAddFrameDialogFollowsItsButtonsAndKeepsTheNewName) {
    StartFrames(1, 3);
    // N is the index the new frame will take, so "after frame 1" is N = 2, and the name shown
    // belongs to frame N - 1.
    Answer<AddFrameForm>([&](AddFrameForm& f) {
        EXPECT_EQ(f.N, 2);
        EXPECT_EQ(f.NewFrame, "2");
        EXPECT_EQ(f.AfterFrameNo, "1");
        EXPECT_EQ(f.FrameName, "f1");
        EXPECT_TRUE(f.PanelEnabled);
        f.UpClick();
        f.UpClick();
        EXPECT_EQ(f.N, 3); // at most NumFrames
        f.BeforeFirstRadioClick();
        EXPECT_EQ(f.NewFrame, "0");
        EXPECT_FALSE(f.PanelEnabled);
        f.AfterFinalRadioClick();
        EXPECT_EQ(f.NewFrame, "3");
        f.AfterFrameRadioClick();
        // N is at most 3 here and two steps reach 1, so at least two of the four presses run into
        // the lower limit.
        for (int i = 0; i < 4; ++i)
            f.DownClick();
        EXPECT_EQ(f.N, 1); // at least 1
        EXPECT_EQ(f.FrameName, "f0");
        // The chooser opens inside ChooseClick while this callback is still running, so its answer
        // has to be queued just before. Choosing frame 2 gives N = 3.
        host.parameterAnswers.push_back(std::vector<std::string>{"2"});
        f.ChooseClick(host);
        EXPECT_EQ(f.N, 3);                                             // the new frame follows the chosen one
        EXPECT_EQ(host.parameterRequests.back().fields[0].value, "0"); // frame N - 1 preselected
        f.SetNewName("a very long frame name");
        return false; // Cancel
    });
    e.AddNewFrameClick();
    EXPECT_EQ(M().Header.NumFrames, 3);
    EXPECT_EQ(e.Doc.Modified, 0);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    EXPECT_EQ(e.FrameForms.Add.NewName, "a very long fra"); // 15 characters, kept for the next use
    Answer<AddFrameForm>([&](AddFrameForm& f) {
        EXPECT_EQ(f.NewName, "a very long fra");
        EXPECT_EQ(f.N, 2); // prepared again from the current frame
        return true;
    });
    e.AddNewFrameClick();
    EXPECT_EQ(Names(M())[2], "a very long fra");
}

TEST_F(EditorFramesTest, AddNewFrameRefusesAFullModel) {
    StartFrames(0, kMaxFrames);
    e.AddNewFrameClick();
    EXPECT_EQ(M().Header.NumFrames, kMaxFrames);
    // The limit is checked before the dialog opens, so the user is not asked for values that
    // cannot be used.
    EXPECT_TRUE(host.formsShown.empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: " + FrameLimitMessage()}));
    EXPECT_EQ(e.Doc.Modified, 0);
}

TEST_F(EditorFramesTest, DeleteCurrentFrameAsksKeepsOneFrameAndFollowsTheLastFrame) {
    StartFrames(4);
    host.answers.push_back(MsgResult::Cancel);
    e.DeleteCurrentFrameClick();
    EXPECT_EQ(M().Header.NumFrames, 5);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Are you sure you wish to delete this frame?");
    EXPECT_EQ(host.messages[0].title, "Are you Sure");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(e.Doc.Modified, 0);

    e.DeleteCurrentFrameClick(); // OK: the last frame goes, the new last frame is shown
    EXPECT_EQ(Order(M()), (std::vector<int>{0, 1, 2, 3}));
    // Index 4 no longer exists among the four remaining frames, so the current frame falls back to
    // 3.
    EXPECT_EQ(e.Doc.CurrentFrame, 3);
    EXPECT_TRUE(ShowsFrame(3));
    EXPECT_EQ(e.NameLabel.Caption, "f3");
    EXPECT_EQ(UndoCaption(), "Undo Delete Current Frame");
    EXPECT_EQ(e.Doc.Modified, 1);

    StartFrames(0, 1);
    // StartFrames rebuilds the model but does not touch the host, so messages from the first half
    // would still be in the list.
    host.messages.clear();
    e.DeleteCurrentFrameClick();
    EXPECT_EQ(M().Header.NumFrames, 1);
    // The error is the sole message, which shows that the single-frame check comes before the
    // confirmation question.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: You must have at least one frame"}));
}

TEST_F(EditorFramesTest, DeleteFramesRemovesTheRangeAndRefreshesEveryFrameRange) {
    StartFrames(4);
    e.SetPlayRange(1, 4);
    // Both ends of this range lie inside the block about to be deleted, unlike the play range,
    // whose start survives.
    e.SetEffectRange(3, 4);
    Answer<DeleteFramesForm>([&](DeleteFramesForm& f) {
        EXPECT_EQ(f.From.UpDown.Max, 4);
        EXPECT_EQ(f.To.UpDown.Max, 4);
        // The two ends are set in different ways, one by typing and one by stepping, so both
        // routes into the frame fields are used.
        f.From.TextChanged(*f.Model, "2");
        f.To.Step(*f.Model, 4);
        EXPECT_EQ(f.To.Position(), 4);
        EXPECT_EQ(f.To.Name, "f4");
        return true;
    });
    e.DeleteFramesClick();
    // Deleting 2 to 4 leaves two frames. The current frame 4 is brought down to 1, and so are the
    // ends of the ranges: 1 to 4 becomes 1 to 1, and 3 to 4 also becomes 1 to 1.
    EXPECT_EQ(Order(M()), (std::vector<int>{0, 1}));
    EXPECT_EQ(e.Doc.CurrentFrame, 1);
    EXPECT_TRUE(ShowsFrame(1));
    EXPECT_EQ(UndoCaption(), "Undo Delete Frames");
    // No range keeps a frame number past the end.
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(e.Play.Range.MaxAnimText, "1");
    EXPECT_EQ(e.CurrentEffectRange(), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(e.Effect.MaxUpDown.Position, 1);
    EXPECT_EQ(e.Play.TimeScroll.Max, 1);
    EXPECT_LE(e.Play.TimeScroll.Position, 1);
}

TEST_F(EditorFramesTest, DeleteFramesRefusesABackwardsRangeAndEveryFrame) {
    struct Case {
        int from, to;
        std::string message;
    };
    // The first row has its start above its end; the second is a valid range that would leave no
    // frame. They give different messages, and the range message is built from the frame count, 5.
    const Case cases[] = {{3, 1, "Error: " + FrameRangeMessage(5)}, {0, 4, "Error: " + LastFrameMessage()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StartFrames(2);
        host.messages.clear();
        Answer<DeleteFramesForm>([&](DeleteFramesForm& f) {
            f.From.Set(*f.Model, c.from);
            f.To.Set(*f.Model, c.to);
            return true;
        });
        e.DeleteFramesClick();
        // A refusal must come before any frame is removed, and must leave neither an undo record
        // nor the modified flag.
        EXPECT_EQ(Order(M()), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
        EXPECT_EQ(e.Doc.Modified, 0);
    }
}

TEST_F(EditorFramesTest, MoveFramesBeforeOrAfterAFrame) {
    struct Case {
        int b, e, t;
        bool after;
        std::vector<int> order;
    };
    // The target is the index the block's first frame takes in the result, or one more for
    // "After". Moving 1..2 before 3 puts them at 3 and 4, giving 0 3 4 1 2. Moving 0..1 after 2
    // also starts at 3, giving 2 3 4 0 1.
    const Case cases[] = {
        {1, 2, 3, false, {0, 3, 4, 1, 2}}, {3, 4, 1, false, {0, 3, 4, 1, 2}},
        {3, 4, 0, true, {0, 3, 4, 1, 2}},  {0, 1, 2, true, {2, 3, 4, 0, 1}},
        {4, 4, 0, false, {4, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << ".." << c.e << (c.after ? " after " : " before ") << c.t);
        StartFrames(2);
        Answer<MoveFrameForm>([&](MoveFrameForm& f) {
            EXPECT_EQ(f.TargFrame.UpDown.Max, 4);
            f.SrcBegin.Set(*f.Model, c.b);
            f.SrcEnd.Set(*f.Model, c.e);
            f.TargFrame.Set(*f.Model, c.t);
            if (c.after)
                f.AfterFrameRadioClick();
            else
                f.BeforeFrameRadioClick();
            return true;
        });
        e.MoveFramesClick();
        EXPECT_EQ(Order(M()), c.order);
        // Names must travel with their vertices; Order alone would not notice names left behind.
        EXPECT_EQ(Names(M())[0], "f" + std::to_string(c.order[0]));
        // The current frame keeps its number and shows the frame now there.
        EXPECT_EQ(e.Doc.CurrentFrame, 2);
        EXPECT_TRUE(ShowsFrame(2));
        EXPECT_EQ(e.NameLabel.Caption, "f" + std::to_string(c.order[2]));
        EXPECT_EQ(UndoCaption(), "Undo Move Frames");
        EXPECT_EQ(e.Doc.Modified, 1);
    }
}

TEST_F(EditorFramesTest, MoveFramesRefusesABlockThatDoesNotFitAndRecordsNoEmptyMove) {
    StartFrames(0);
    Answer<MoveFrameForm>([&](MoveFrameForm& f) {
        f.SrcBegin.Set(*f.Model, 3);
        f.SrcEnd.Set(*f.Model, 1); // first above the last
        return true;
    });
    e.MoveFramesClick();
    Answer<MoveFrameForm>([&](MoveFrameForm& f) {
        f.SrcBegin.Set(*f.Model, 1);
        f.SrcEnd.Set(*f.Model, 3);
        f.TargFrame.Set(*f.Model, 2); // 2 + (3 - 1) = 4: fits; "After" makes it 5: past the end
        f.AfterFrameRadioClick();
        return true;
    });
    e.MoveFramesClick();
    // Both refusals give the same message, whether the block itself is backwards or its new place
    // runs past the end.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Error: " + MoveFramesMessage(5), "Error: " + MoveFramesMessage(5)}));
    // The form kept its values; "Before" 1..3 onto 1 leaves the order as it is.
    EXPECT_TRUE(e.FrameForms.Move.AfterFrameRadio);
    Answer<MoveFrameForm>([&](MoveFrameForm& f) {
        // The form keeps its fields between uses, even after a refused move, so the first frame is
        // still 1 and only the target and the radio button need changing.
        EXPECT_EQ(f.SrcEnd.Position(), 3);
        f.TargFrame.Set(*f.Model, 1);
        f.BeforeFrameRadioClick();
        return true;
    });
    e.MoveFramesClick();
    EXPECT_EQ(Order(M()), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    EXPECT_EQ(e.Doc.Modified, 0);
}

TEST_F(EditorFramesTest, ChangeFrameNameKeepsFifteenCharacters) {
    StartFrames(3);
    Answer<RenameFrameForm>([&](RenameFrameForm& f) {
        EXPECT_EQ(f.FrameLabel, "3");
        EXPECT_EQ(f.OldName, "f3");
        EXPECT_EQ(f.NewName, "f3");
        f.SetNewName("run_cycle_frame_03");
        return true;
    });
    e.ChangeFrameNameClick();
    EXPECT_EQ(Names(M())[3], "run_cycle_frame");
    EXPECT_EQ(e.NameLabel.Caption, "run_cycle_frame");
    EXPECT_EQ(UndoCaption(), "Undo Change Frame Name");
    EXPECT_EQ(e.Doc.Modified, 1);
    // Undo has to refresh the caption as well as the stored name, since the renamed frame is the
    // one on show.
    e.UndoClick();
    EXPECT_EQ(Names(M())[3], "f3");
    EXPECT_EQ(e.NameLabel.Caption, "f3");

    // The same name again changes nothing and records nothing.
    e.Doc.Modified = 0;
    e.Undo.Main.Undos.Clear();
    // Pressing OK with the preset name is accepted but is not treated as an edit.
    Answer<RenameFrameForm>([&](RenameFrameForm&) { return true; });
    e.ChangeFrameNameClick();
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    EXPECT_EQ(e.Doc.Modified, 0);
}

TEST_F(EditorFramesTest, ARightPressOnTheFrameLabelsRunsGotoFrame) {
    StartFrames(0);
    TCompleteModel reference;
    // A separate copy, with its own working vertices at frame 0, so the check below can tell
    // whether Goto moved it along with the main model.
    reference.Assign(M());
    e.Doc.ShownReference = &reference;
    e.FrameLabelMouseDown(MouseButton::Left);
    EXPECT_TRUE(host.parameterRequests.empty());
    ChooseAnswer(3);
    e.FrameLabelMouseDown(MouseButton::Right);
    ASSERT_EQ(host.parameterRequests.size(), 1u);
    EXPECT_EQ(host.parameterRequests[0].name, "ChooseFrameForm");
    // The chooser opens with the current frame filled in.
    EXPECT_EQ(host.parameterRequests[0].fields[0].value, "0");
    EXPECT_EQ(e.Doc.CurrentFrame, 3);
    EXPECT_TRUE(ShowsFrame(3));
    EXPECT_EQ(e.FrameLabel.Caption, "3");
    EXPECT_EQ(e.NameLabel.Caption, "f3");
    EXPECT_EQ(e.Play.TimeScroll.Position, 3);
    EXPECT_EQ(reference.WorkVerts[0].Z, 0.0f); // the reference model stays where it was
    // Goto changes nothing of the model.
    EXPECT_EQ(e.Doc.Modified, 0);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    // The reference is a local of this test while the editor belongs to the fixture and outlives
    // it, so the pointer must be cleared before the local is destroyed.
    e.Doc.ShownReference = nullptr;
}

TEST_F(EditorFramesTest, UndoAndRedoRestoreEveryFrameCommandExactly) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // Each row queues its own answers and then runs the command, so the loop can treat them alike.
    // The rows must change the model, or the check after the run stops the test.
    const Case cases[] = {
        {"Add New Frame",
         [this] {
             Answer<AddFrameForm>([](AddFrameForm& f) {
                 f.BeforeFirstRadioClick();
                 return true;
             });
             e.AddNewFrameClick();
         }},
        {"Delete Current Frame", [this] { e.DeleteCurrentFrameClick(); }},
        {"Delete Frames",
         [this] {
             Answer<DeleteFramesForm>([](DeleteFramesForm& f) {
                 f.From.Set(*f.Model, 0);
                 f.To.Set(*f.Model, 1);
                 return true;
             });
             e.DeleteFramesClick();
         }},
        {"Move Frames",
         [this] {
             Answer<MoveFrameForm>([](MoveFrameForm& f) {
                 f.SrcBegin.Set(*f.Model, 0);
                 f.SrcEnd.Set(*f.Model, 2);
                 // Block 0..2 lands at index 2, the last place where three of five frames fit,
                 // giving 3 4 0 1 2.
                 f.TargFrame.Set(*f.Model, 2);
                 return true;
             });
             e.MoveFramesClick();
         }},
        {"Change Frame Name",
         [this] {
             Answer<RenameFrameForm>([](RenameFrameForm& f) {
                 f.SetNewName("renamed");
                 return true;
             });
             e.ChangeFrameNameClick();
         }},
        {"Paste",
         [this] {
             e.CopySelectedClick();
             Answer<PasteTypeForm>([](PasteTypeForm& f) {
                 f.Choice = PasteTypeForm::Option::Append;
                 return true;
             });
             e.PasteSelectedClick();
         }},
        {"Paste to Range",
         [this] {
             e.CopySelectedClick();
             e.JumpToFrame(3);
             Answer<PasteRangeForm>([](PasteRangeForm& f) {
                 // A partial blend produces in-between coordinates, which redo must reproduce to
                 // the exact float.
                 f.Blend.SetBlend(30);
                 return true;
             });
             e.PasteSelectedtoRangeClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFrames(2);
        SelectVerts({0, 2});
        // Taken after the selection is made, so undo must also bring back marks that a paste
        // replaced.
        const Snapshot before = Take(e);
        c.run();
        const Snapshot after = Take(e);
        // Without this check a command that did nothing would pass the undo and redo comparisons
        // trivially.
        ASSERT_FALSE(after == before);
        EXPECT_EQ(e.Doc.Modified, 1);
        e.UndoClick();
        // Paste to Range went to frame 3 first: that frame change is no edit, the frame stays.
        Snapshot undone = Take(e);
        if (std::string(c.what) == "Paste to Range") {
            EXPECT_EQ(undone.current, 3);
            // The session now shows frame 3 instead of 2, so these two fields differ for a reason
            // unrelated to undo. Overwriting them lets the comparison still cover the stored
            // frames, names, counts and selection.
            undone.current = before.current;
            undone.work = before.work;
        }
        EXPECT_TRUE(undone == before);
        EXPECT_EQ(e.FrameLabel.Caption, std::to_string(e.Doc.CurrentFrame));
        EXPECT_EQ(e.Play.TimeScroll.Max, M().Header.NumFrames - 1);
        e.RedoClick();
        // No adjustment is needed here: `after` was taken once the command had finished, and so
        // already includes the jump to frame 3.
        EXPECT_TRUE(Take(e) == after);
    }
}

TEST_F(EditorFramesTest, AnOlderMoveIsUndoneOnTheFramesItMoved) {
    // Without a record of the frame command, undoing the move would move whatever frames now carry
    // its numbers.
    StartFrames(1);
    SelectVerts({0, 1, 2});
    const Snapshot start = Take(e);
    MoveAll(8.0f);
    Answer<AddFrameForm>([](AddFrameForm& f) {
        f.BeforeFirstRadioClick();
        return true;
    });
    e.AddNewFrameClick();
    EXPECT_EQ(F(2, 0).Z, 9.0f); // the moved frame 1 is frame 2 now
    // The order matters: the first undo removes the inserted frame, so the moved one is number 1
    // again, and the second then takes it from 9 back to 1.
    e.UndoClick();
    e.UndoClick();
    EXPECT_TRUE(Take(e) == start);
}

TEST_F(EditorFramesTest, CommandsThatRenumberFramesDropRedoRecordsMadeBefore) {
    StartFrames(0);
    MoveAll(4.0f);
    e.UndoClick();
    ASSERT_EQ(e.Undo.Main.Redos.Count(), 1);
    Answer<MoveFrameForm>([](MoveFrameForm& f) {
        f.SrcBegin.Set(*f.Model, 0);
        f.SrcEnd.Set(*f.Model, 0);
        // Frame 0 goes to the end, giving 1 2 3 4 0. The pending redo was recorded for frame 0, a
        // number that now belongs to the old frame 1.
        f.TargFrame.Set(*f.Model, 4);
        return true;
    });
    e.MoveFramesClick();
    const Snapshot moved = Take(e);
    e.RedoClick(); // the move was made for the old frame numbers: it is dropped unapplied
    EXPECT_TRUE(Take(e) == moved);
    EXPECT_EQ(e.Undo.Main.Redos.Count(), 0);
}

TEST_F(EditorFramesTest, CopyGotoAndCancelledDialogsLeaveTheModifiedFlag) {
    StartFrames(1);
    const Snapshot before = Take(e);
    e.CopySelectedClick();
    e.GotoFrameClick(); // cancelled
    e.ChangeFrameNameClick();
    e.AddNewFrameClick();
    e.DeleteFramesClick();
    e.MoveFramesClick();
    e.PasteSelectedClick();
    e.PasteSelectedtoRangeClick();
    // Deletion asks through a message box, which would be answered OK if nothing were queued.
    host.answers.push_back(MsgResult::Cancel);
    e.DeleteCurrentFrameClick();
    // Frame 1 is already current, so a completed Goto still leaves the snapshot equal.
    ChooseAnswer(1);
    e.GotoFrameClick();
    // The frame chooser is missing from this list because it is logged as a parameter request. The
    // paste forms appear because the copy at the start enabled them.
    EXPECT_EQ(host.formsShown,
              (std::vector<std::string>{"RenameFrameForm", "AddFrameForm", "DeleteFramesForm",
                                        "MoveFrameForm", "PasteTypeForm", "PasteRangeForm"}));
    EXPECT_EQ(e.Doc.Modified, 0);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    EXPECT_TRUE(Take(e) == before);
}

TEST_F(EditorFramesTest, PasteIsDisabledUntilTheFirstCopy) {
    StartFrames(0);
    EXPECT_FALSE(e.Clipboard.PasteEnabled);
    e.PasteSelectedClick();
    e.PasteSelectedtoRangeClick();
    EXPECT_TRUE(host.formsShown.empty());
    e.SelectFaceButClick();
    e.CopySelectedClick();
    EXPECT_TRUE(e.Clipboard.PasteEnabled);
    // The buffer remembers the element mode in force when the copy was made.
    EXPECT_EQ(e.Clipboard.PasteMode, ElementMode::Faces);
}

TEST_F(EditorFramesTest, PasteBlendsACopyOfOneFrameIntoAnotherAndKeepsItsDialogValues) {
    StartFrames(0);
    SelectVerts({0, 1});
    e.CopySelectedClick();
    e.JumpToFrame(4);
    // A selection different from the buffer's, so the later check can tell that the paste replaced
    // it.
    SelectVerts({2});
    Answer<PasteTypeForm>([](PasteTypeForm& f) {
        EXPECT_EQ(f.Blend.Blend(), 100);
        for (int i = 0; i < 50; ++i)
            f.Blend.StepBlend(-1);
        EXPECT_EQ(f.Blend.BlendEdit, "50");
        EXPECT_FALSE(f.Blend.AlignEnabled);
        return true;
    });
    e.PasteSelectedClick();
    // Halfway between frame 4 (z = 4) and frame 0 (z = 0); the frames hold it once committed.
    EXPECT_FLOAT_EQ(W(0).Z, 2.0f);
    EXPECT_FLOAT_EQ(W(1).Z, 2.0f);
    // Vertex 2 was not copied, so it keeps frame 4's height although it was the selected one when
    // the paste began.
    EXPECT_FLOAT_EQ(W(2).Z, 4.0f);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1}));
    EXPECT_EQ(UndoCaption(), "Undo Paste");
    EXPECT_EQ(e.Doc.Modified, 1);

    // Blend 0 moves nothing but still selects as the buffer does.
    SelectVerts({2});
    Answer<PasteTypeForm>([](PasteTypeForm& f) {
        EXPECT_EQ(f.Blend.Blend(), 50); // kept from the last use
        f.Blend.SetBlend(0);
        return true;
    });
    e.PasteSelectedClick();
    EXPECT_FLOAT_EQ(W(0).Z, 2.0f);
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1}));
}

TEST_F(EditorFramesTest, PasteAppendAddsGeometryAndRefusesWhatDoesNotFit) {
    StartFrames(0);
    SelectVerts({0, 1, 2});
    e.CopySelectedClick();
    Answer<PasteTypeForm>([](PasteTypeForm& f) {
        f.Choice = PasteTypeForm::Option::Append;
        return true;
    });
    e.PasteSelectedClick();
    EXPECT_EQ(M().Header.NumVerts, 6);
    EXPECT_EQ(M().Header.NumTris, 2);
    // The new vertices follow the three old ones and become the selection in place of them.
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(e.Counts.TotalLabel.Caption, "6");
    // Vertex counts are shared by all frames, so an append must lengthen the ones not on show too.
    for (const auto& f : M().Frames)
        EXPECT_EQ(f.size(), 6u);

    // A buffer of more vertices than the model can take.
    TCompleteModel big;
    BuildModel(big, {{0, 0, 0}}, {}, 1);
    // BuildModel supplies a consistent one-vertex model; the header count, working vertices and
    // stored frame are then enlarged together so that they still agree.
    big.Header.NumVerts = kMaxVerts;
    big.WorkVerts.assign(kMaxVerts, TModelVertex{});
    big.Frames[0].assign(kMaxVerts, TModelVertex{});
    for (auto& v : big.WorkVerts)
        v.Selected = 1;
    // Fills the session's buffer directly from a model the editor does not own. The six vertices
    // present plus kMaxVerts more exceed the limit.
    CopySelected(e.Clipboard, big, ElementMode::Vertices);
    host.messages.clear();
    Answer<PasteTypeForm>([](PasteTypeForm&) { return true; }); // Append is kept
    e.PasteSelectedClick();
    EXPECT_EQ(M().Header.NumVerts, 6);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: " + AppendLimitMessage()}));
}

TEST_F(EditorFramesTest, PasteToRangeChangesOnlyItsFramesAndRefusesARangeOutside) {
    StartFrames(0);
    SelectVerts({1});
    e.CopySelectedClick();
    Answer<PasteRangeForm>([](PasteRangeForm& f) {
        EXPECT_EQ(f.Start.Position(), 0);
        EXPECT_EQ(f.End.Position(), 4); // preset each time
        // A range of one frame, away from the current one. At full blend vertex 1 takes the copied
        // height 0, while vertex 0 of the same frame and the neighbouring frames keep theirs.
        f.Start.Set(*f.Model, 2);
        f.End.Set(*f.Model, 2);
        f.Blend.SetBlend(100);
        return true;
    });
    e.PasteSelectedtoRangeClick();
    EXPECT_EQ(F(2, 1).Z, 0.0f);
    EXPECT_EQ(F(2, 0).Z, 2.0f);
    EXPECT_EQ(F(3, 1).Z, 3.0f);
    EXPECT_EQ(F(1, 1).Z, 1.0f);
    EXPECT_EQ(W(1).Z, 0.0f); // frame 0 is current: nothing shows
    EXPECT_EQ(UndoCaption(), "Undo Paste to Range");

    Answer<PasteRangeForm>([](PasteRangeForm& f) {
        f.Start.Set(*f.Model, 3);
        f.End.Set(*f.Model, 1);
        return true;
    });
    host.messages.clear();
    e.PasteSelectedtoRangeClick();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error: " + FrameRangeMessage(5)}));
    EXPECT_EQ(F(3, 1).Z, 3.0f);
}

TEST_F(EditorFramesTest, EveryCommandThatCommitsStopsPlaybackFirst) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The rows are meant to end without an edit: forms go unanswered, the deletion is cancelled,
    // and the undo and redo stacks are empty. Any difference afterwards therefore comes from the
    // playback pose.
    const Case cases[] = {
        {"Goto Frame", [this] { e.GotoFrameClick(); }},
        {"Add New Frame", [this] { e.AddNewFrameClick(); }},
        {"Delete Current Frame",
         [this] {
             host.answers.push_back(MsgResult::Cancel);
             e.DeleteCurrentFrameClick();
         }},
        {"Delete Frames", [this] { e.DeleteFramesClick(); }},
        {"Move Frames", [this] { e.MoveFramesClick(); }},
        {"Change Frame Name", [this] { e.ChangeFrameNameClick(); }},
        {"Copy Selected", [this] { e.CopySelectedClick(); }},
        {"Paste", [this] { e.PasteSelectedClick(); }},
        {"Paste to Range", [this] { e.PasteSelectedtoRangeClick(); }},
        {"Undo", [this] { e.UndoClick(); }},
        {"Redo", [this] { e.RedoClick(); }},
        {"Apply",
         [this] {
             e.MakeToolCurrent(ToolButton::Move);
             e.ApplyButClick();
         }},
        {"Save Camera Animation", [this] { e.SaveCameraAnimationClick(); }},
        {"Mirror", [this] { e.MirrorButClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFrames(1);
        e.Clipboard.PasteEnabled = false;
        // Enables Paste, so the two paste rows get as far as their dialogs.
        e.CopySelectedClick();
        const Snapshot before = Take(e);
        host.clock = 1000;
        e.PlayButClick();
        ASSERT_TRUE(e.Play.Running());
        e.PlayTimerTimer();
        // Playback starts at frame 1 and loops over five frames: 1 + 12.5 = 13.5, less two rounds
        // of 5, is 3.5.
        host.clock += 1250; // 12.5 frames at 10 per second: frame 3, half way to frame 4
        e.PlayTimerTimer();
        ASSERT_EQ(e.Doc.CurrentFrame, 3);
        // Confirms that the working vertices hold a blended pose matching no stored frame, the
        // state that would do damage if a command committed it.
        ASSERT_NE(W(0).Z, F(3, 0).Z);
        c.run();
        EXPECT_FALSE(e.Play.Running());
        // No blended pose reached a frame; the frame where playback started is shown again.
        EXPECT_TRUE(Take(e) == before);
    }
}

TEST_F(EditorFramesTest, FrameCommandsWaitForATransformDragToEnd) {
    StartFrames(1);
    SelectVerts({0});
    e.MakeToolCurrent(ToolButton::Move);
    // Pixel (100, 100) in this view is the model origin, where the selected vertex 0 lies in X and
    // Y. The next move to 110 leaves the drag unfinished.
    Press(kPaneXY, 100, 100);
    MoveTo(110, 100);
    ASSERT_TRUE(IsTransformState(e.Drag.State));
    e.CopySelectedClick();
    e.AddNewFrameClick();
    e.DeleteCurrentFrameClick();
    EXPECT_TRUE(host.formsShown.empty());
    EXPECT_TRUE(host.messages.empty());
    // The copy was ignored as well, not just the commands that change frames, since a completed
    // copy would have enabled Paste.
    EXPECT_FALSE(e.Clipboard.PasteEnabled);
    EXPECT_EQ(M().Header.NumFrames, 5);
    Release(110, 100);
}
