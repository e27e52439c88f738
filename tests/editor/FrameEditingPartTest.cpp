// The frame-editing part on a session stub: its dialogs and paste buffer, each command's record,
// modified flag and refresh, and what it asks of the session (playback stopped, ranges refreshed,
// the current frame shown, the selection synced), without an editor session.
#include "PartSessionStub.h"

#include "editor/FrameEditingPart.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

class FrameSession : public PartSessionStub<FrameEditContext> {
  public:
    ElementMode mode = ElementMode::Vertices;
    LabelState nameLabel;
    int playbackStops = 0;
    int selectionChanges = 0;
    int picksForgotten = 0;

    ElementMode SelectionMode() const override { return mode; }
    void StopPlayback() override { ++playbackStops; }
    void SelectionChanged() override { ++selectionChanges; }
    void ForgetCameraPicks() override { ++picksForgotten; }
    LabelState& FrameNameLabel() override { return nameLabel; }
};

class FrameEditingPartTest : public testing::Test {
  protected:
    FrameSession s;
    FrameEditing frames{s};

    TCompleteModel& M() { return s.doc.Main; }
    void SetUp() override { BuildFrames(M(), 3, 4); }
    template <typename F> void Answer(std::function<bool(F&)> act) {
        s.host.formAnswers.push_back(FormAnswer<F>(std::move(act)));
    }
    // A command that changed the frames: one record of that name, the modified flag, and the refresh
    // of a frame command (ranges, current frame, selection, a redraw with the frame labels).
    void ExpectFrameCommand(const std::string& name) {
        EXPECT_EQ(s.undo.Main.Undos.Count(), 1);
        EXPECT_EQ(s.undo.Main.Undos.Caption(), "Undo " + name);
        EXPECT_EQ(s.doc.Modified, 1);
        EXPECT_EQ(s.rangeRefreshes, 1);
        EXPECT_EQ(s.framesShown, 1);
        EXPECT_EQ(s.selectionChanges, 1);
        ASSERT_FALSE(s.redraws.empty());
        EXPECT_TRUE(s.redraws.back().FrameLabelsNow);
    }
};

TEST_F(FrameEditingPartTest, AddNewFrameBeforeTheCurrentKeepsShowingTheSameFrame) {
    s.doc.CurrentFrame = 2;
    EXPECT_TRUE(frames.RunAddNewFrame().WasCancelled()); // an empty queue answers Cancel
    EXPECT_EQ(M().Header.NumFrames, 4);
    EXPECT_EQ(s.undo.Main.Undos.Count(), 0);
    EXPECT_EQ(s.playbackStops, 1);

    Answer<AddFrameForm>([](AddFrameForm& f) {
        f.BeforeFirstRadioClick();
        f.NewName = "rest";
        return true;
    });
    EXPECT_TRUE(frames.RunAddNewFrame().Ok());
    EXPECT_EQ(M().Header.NumFrames, 5);
    EXPECT_EQ(s.doc.CurrentFrame, 3); // still the frame that was frame 2
    EXPECT_EQ(FrameNameCaption(M(), 0), "rest");
    ExpectFrameCommand("Add New Frame");
}

TEST_F(FrameEditingPartTest, DeleteCurrentFrameAsksAndKeepsOneFrame) {
    s.doc.CurrentFrame = 3;
    s.host.answers = {MsgResult::Cancel};
    EXPECT_TRUE(frames.RunDeleteCurrentFrame().WasCancelled());
    EXPECT_EQ(M().Header.NumFrames, 4);

    s.host.answers = {MsgResult::Ok};
    EXPECT_TRUE(frames.RunDeleteCurrentFrame().Ok());
    EXPECT_EQ(M().Header.NumFrames, 3);
    EXPECT_EQ(s.doc.CurrentFrame, 2); // the last frame was deleted: the new last is shown
    EXPECT_EQ(M().WorkVerts[0].Z, 2.0f);
    ExpectFrameCommand("Delete Current Frame");

    BuildFrames(M(), 3, 1);
    const Outcome o = frames.RunDeleteCurrentFrame();
    EXPECT_FALSE(o.Ok());
    EXPECT_FALSE(o.Messages().empty());
    EXPECT_EQ(M().Header.NumFrames, 1);
}

TEST_F(FrameEditingPartTest, CopyFillsThePartsBufferAndPasteToRangeBlendsTheFrames) {
    EXPECT_TRUE(frames.RunPasteSelectedtoRange().Ok()); // nothing copied yet: nothing happens
    EXPECT_TRUE(s.host.formsShown.empty());

    s.mode = ElementMode::Vertices;
    M().WorkVerts[1].Selected = 1;
    M().WorkVerts[1].Y = 8.0f; // not yet committed: Copy commits it
    frames.CopySelectedClick();
    EXPECT_TRUE(frames.Clipboard.PasteEnabled);
    EXPECT_EQ(frames.Clipboard.PasteMode, ElementMode::Vertices);
    EXPECT_EQ(M().Frames[0][1].Y, 8.0f);
    EXPECT_EQ(s.undo.Main.Undos.Count(), 0);

    Answer<PasteRangeForm>([](PasteRangeForm& f) {
        f.SetRange(2, 3);
        return true;
    });
    EXPECT_TRUE(frames.RunPasteSelectedtoRange().Ok());
    EXPECT_EQ(M().Frames[1][1].Y, 0.0f); // outside the range
    EXPECT_EQ(M().Frames[2][1].Y, 8.0f);
    EXPECT_EQ(M().Frames[3][1].Y, 8.0f);
    EXPECT_EQ(M().Frames[3][0].Y, 0.0f); // not selected in the buffer
    ExpectFrameCommand("Paste to Range");
}

TEST_F(FrameEditingPartTest, RenameShowsTheNameInTheSessionsLabel) {
    s.doc.CurrentFrame = 1;
    Answer<RenameFrameForm>([](RenameFrameForm& f) {
        f.SetNewName("walk1");
        return true;
    });
    frames.ChangeFrameNameClick();
    EXPECT_EQ(FrameNameCaption(M(), 1), "walk1");
    EXPECT_EQ(s.nameLabel.Caption, "walk1");
    EXPECT_EQ(s.undo.Main.Undos.Caption(), "Undo Change Frame Name");
    EXPECT_EQ(s.doc.Modified, 1);
}

TEST_F(FrameEditingPartTest, NothingActsDuringATransformDrag) {
    s.dragging = true;
    s.host.answers = {MsgResult::Ok};
    frames.Clipboard.PasteEnabled = true;
    frames.Clipboard.Model.Empty = false;
    const std::vector<std::function<void()>> commands = {
        [&] { frames.ChangeFrameNameClick(); },      [&] { frames.GotoFrameClick(); },
        [&] { frames.AddNewFrameClick(); },          [&] { frames.DeleteCurrentFrameClick(); },
        [&] { frames.DeleteFramesClick(); },         [&] { frames.MoveFramesClick(); },
        [&] { frames.CopySelectedClick(); },         [&] { frames.PasteSelectedClick(); },
        [&] { frames.PasteSelectedtoRangeClick(); }, [&] { frames.FrameLabelMouseDown(MouseButton::Right); },
    };
    for (const auto& run : commands)
        run();
    EXPECT_TRUE(frames.Blocked());
    EXPECT_EQ(M().Header.NumFrames, 4);
    EXPECT_EQ(s.undo.Main.Undos.Count(), 0);
    EXPECT_EQ(s.doc.Modified, 0);
    EXPECT_EQ(s.playbackStops, 0);
    EXPECT_TRUE(s.host.formsShown.empty());
    EXPECT_TRUE(s.host.messages.empty());
    EXPECT_TRUE(s.host.parameterRequests.empty());
}

} // namespace
