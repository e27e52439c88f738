// The transforms part on a session stub: the axis buttons and the axis combo box, the numeric
// type-in's Apply (its record, the frames it reads from the session, its refusals) and the move,
// rotate and scale drags (press, steps, release, the record and its undo), without an editor session.
#include "PartSessionStub.h"

#include "editor/TransformsPart.h"
#include "undo/MainUndoCommand.h"
#include "undo/UndoContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace karst;
using namespace karst::test;

namespace {

// Drives the transforms part through the typed-in Apply and through mouse drags, with a stub
// session that supplies the tool, the selection mode and the frames to change. Results are read
// from the document, where WorkVerts is the working copy of the current frame and Frames holds the
// stored ones. A drag runs as StartDrag, any number of DragStep calls and EndDrag, which leaves at
// most one undo record. Tests change the stub's fields between calls to show when the part reads
// them.
class TransformSession : public PartSessionStub<TransformContext> {
  public:
    ToolButton tool = ToolButton::Move;
    ElementMode mode = ElementMode::Vertices;
    // First and last frame, both included: {1, 2} covers frames 1 and 2.
    std::pair<int, int> effect{0, 0};
    bool effectOn = false;
    int playbackStops = 0;

    ToolButton CurrentTool() const override { return tool; }
    ElementMode SelectionMode() const override { return mode; }
    std::pair<int, int> EffectFrames() const override { return effect; }
    bool EffectRangeOn() const override { return effectOn; }
    void StopPlayback() override { ++playbackStops; }
};

class TransformsPartTest : public testing::Test {
  protected:
    // Must stay above transforms, which is constructed from it.
    TransformSession s;
    Transforms transforms{s};

    TCompleteModel& M() { return s.doc.Main; }
    void SetUp() override {
        // Three vertices in three frames. Vertex v starts at X = v and Y = 0, with Z equal to the
        // frame's index; the expected values below are worked out from this.
        BuildFrames(M(), 3, 3);
        M().WorkVerts[2].Selected = 1;
    }
    // The values are text, as in the edit boxes, so a test can also pass something that is no
    // number.
    void TypeValues(const char* x, const char* y, const char* z) {
        transforms.TypeIn.XEdit = x;
        transforms.TypeIn.YEdit = y;
        transforms.TypeIn.ZEdit = z;
    }
    // The newest record of the main list undone, as the session's Undo runs it.
    void Undo() {
        int frame = s.doc.CurrentFrame;
        const UndoContext ctx{M(), s.doc.ShownReference, s.doc.CurrentFrame, &frame};
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(RunMainUndoCommand(s.undo.Main.Undos, ctx));
    }
};

TEST_F(TransformsPartTest, ApplyMovesTheSelectionOverTheSessionsFrames) {
    // The effectOn flag stays false, yet Apply changes both frames: it uses the pair the session
    // gives, whereas a drag also depends on the flag.
    s.effect = {1, 2};
    M().WorkVerts[0].Y = 5.0f; // a working edit of frame 0: Apply commits it first
    TypeValues("1", "2", "3");
    const Outcome o = transforms.RunApply();
    ASSERT_TRUE(o.Ok());
    EXPECT_EQ(s.playbackStops, 1);
    EXPECT_EQ(M().Frames[0][0].Y, 5.0f);
    EXPECT_EQ(M().Frames[0][2].X, 2.0f); // frame 0 lies outside the frames the session gave
    // Vertex 2 starts at X = 2 and moves by 1. Its Z in frame 2 starts at 2 and moves by 3, which
    // gives 5.
    EXPECT_EQ(M().Frames[1][2].X, 3.0f);
    EXPECT_EQ(M().Frames[2][2].Z, 5.0f);
    EXPECT_EQ(M().Frames[2][1].X, 1.0f); // not selected
    // One record covers both frames.
    EXPECT_EQ(s.undo.Main.Undos.Count(), 1);
    EXPECT_EQ(s.doc.Modified, 1);
    ASSERT_EQ(s.redraws.size(), 1u);
}

TEST_F(TransformsPartTest, ApplyRefusesAndChangesNothing) {
    struct Case {
        const char* what;
        ToolButton tool;
        bool dragging;
        const char* x;
        bool message; // the refusal has a message to show
    };
    const Case cases[] = {
        {"a tool without a type-in", ToolButton::Select, false, "1", false},
        {"a drag under way", ToolButton::Move, true, "1", false},
        {"text that is no number", ToolButton::Move, false, "one", true},
        {"a scale of 0 %", ToolButton::Scale, false, "0", true},
    };
    // Nothing is reset between cases, so each one relies on the refusals before it having left the
    // model and the undo list alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.tool = c.tool;
        s.dragging = c.dragging;
        // Y and Z hold values valid for every tool here, 100 % for a scale, so X alone can be the
        // text at fault.
        TypeValues(c.x, "100", "100");
        const Outcome o = transforms.RunApply();
        EXPECT_FALSE(o.Ok());
        EXPECT_EQ(o.Messages().empty(), !c.message);
        EXPECT_EQ(M().Frames[0][2].X, 2.0f);
        EXPECT_EQ(s.undo.Main.Undos.Count(), 0);
        EXPECT_EQ(s.doc.Modified, 0);
    }
    // ApplyButClick shows the refusal through the document's host.
    s.tool = ToolButton::Move;
    // The loop left the Scale tool set and typed values behind, so the state is set up again for a
    // plain refusal.
    s.dragging = false;
    TypeValues("one", "0", "0");
    EXPECT_FALSE(transforms.ApplyButClick());
    // Exactly one message also shows that the RunApply calls in the loop put nothing on the host;
    // they only returned their messages.
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].title, "Error");
}

TEST_F(TransformsPartTest, RotateAboutTheSelectionCentreFillsTheOriginEdits) {
    s.tool = ToolButton::Rotate;
    M().WorkVerts[1].Selected = 1; // centre (1.5, 0, 0)
    transforms.SelectionCentreCheckClick();
    EXPECT_TRUE(transforms.TypeIn.SelectionCentreCheck);
    EXPECT_FALSE(transforms.TypeIn.OriginEditsEnabled);
    // Half a turn about Y through X = 1.5 maps X to 3 - X, so vertices 1 and 2 change places.
    TypeValues("0", "180", "0");
    ASSERT_TRUE(transforms.RunApply().Ok());
    // The origin edits are disabled while the box is checked, and Apply itself writes the centre
    // it used into them.
    EXPECT_EQ(transforms.TypeIn.OXEdit, "1.5");
    // Allows for rounding, as the sine of 180 degrees does not come out as exactly 0.
    EXPECT_NEAR(M().Frames[0][1].X, 2.0f, 1e-5);
    EXPECT_NEAR(M().Frames[0][2].X, 1.0f, 1e-5);
    EXPECT_EQ(M().Frames[0][0].X, 0.0f);
}

TEST_F(TransformsPartTest, AxisButtonsFlipAndRedrawAndTheComboKeepsItsHiddenEntryOut) {
    transforms.ZButClick();
    EXPECT_FALSE(transforms.Axes.Z);
    EXPECT_TRUE(transforms.Axes.X);
    ASSERT_EQ(s.redraws.size(), 1u);
    transforms.XButClick();
    // The second click on Z turns it on again, and each of the three clicks asks for one redraw.
    transforms.ZButClick();
    EXPECT_FALSE(transforms.Axes.X);
    EXPECT_TRUE(transforms.Axes.Z);
    EXPECT_EQ(s.redraws.size(), 3u);

    transforms.AxisComboChange(1);
    EXPECT_EQ(transforms.Axis, AxisMode::Local);
    transforms.AxisComboChange(2); // "!World!" selects the first entry
    EXPECT_EQ(transforms.Axis, AxisMode::View);
    EXPECT_EQ(transforms.AxisCombo.ItemIndex, 0);
}

// ---- The drags ---------------------------------------------------------------------------------

TEST_F(TransformsPartTest, MoveDragMovesTheWorkingCopyAndItsRecordUndoesTheWholeDrag) {
    transforms.AxisComboChange(1); // Local: pixels right move along model X, up along model Y
    ASSERT_EQ(transforms.StartDrag(InteractionState::Move, kPaneXY, {}, false, false),
              InteractionState::Move);
    EXPECT_EQ(s.playbackStops, 1);
    // Ten pixels right and five up at zoom 2 give 10 / 2 = 5 and 5 / 2 = 2.5.
    const auto first = transforms.DragStep({10, 5, 100, 2.0f});
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((*first)[0], "5");
    EXPECT_EQ((*first)[1], "2.5");
    // The selection changing during the drag changes nothing of what it moves.
    M().WorkVerts[1].Selected = 1;
    // Each step adds the motion since the last one: 5 + 2 / 2 = 6 along X and 2.5 - 1 / 2 = 2
    // along Y. Vertex 2 therefore ends at X = 2 + 6 = 8.
    ASSERT_TRUE(transforms.DragStep({2, -1, 100, 2.0f}).has_value());
    EXPECT_EQ(M().WorkVerts[2].X, 8.0f);
    EXPECT_EQ(M().WorkVerts[2].Y, 2.0f);
    EXPECT_EQ(M().WorkVerts[1].X, 1.0f);
    EXPECT_EQ(M().Frames[1][2].X, 2.0f); // the effect range is off: the other frames stay
    EXPECT_EQ(transforms.Drag.Totals, (std::array<float, 3>{6.0f, 2.0f, 0.0f}));
    EXPECT_EQ(s.doc.Modified, 1);

    transforms.EndDrag();
    // Ending the drag also returns the part to idle and empties the list of affected vertices,
    // which was filled at the press.
    EXPECT_EQ(transforms.Drag.Kind, InteractionState::Idle);
    EXPECT_TRUE(transforms.Drag.Affected.empty());
    // Two steps make a single record, so one Undo takes vertex 2 from X = 8 straight back to 2, in
    // the working copy and in the stored frame.
    ASSERT_EQ(s.undo.Main.Undos.Count(), 1);
    EXPECT_EQ(s.undo.Main.Undos.Caption(), "Undo Move ");
    Undo();
    EXPECT_EQ(M().WorkVerts[2].X, 2.0f);
    EXPECT_EQ(M().WorkVerts[2].Y, 0.0f);
    EXPECT_EQ(M().Frames[0][2].X, 2.0f);
    EXPECT_EQ(M().WorkVerts[1].X, 1.0f);
}

TEST_F(TransformsPartTest, RotateDragOverTheEffectRangeTurnsItsFramesAboutThePressPoint) {
    s.effect = {1, 2};
    s.effectOn = true; // the current frame, 0, lies outside: the working copy stays
    const Vec3 centre(1.0f, 0.0f, 0.0f);
    ASSERT_EQ(transforms.StartDrag(InteractionState::Rotate, kPaneXY, centre, false, false),
              InteractionState::Rotate);
    // Altering the session after the press must have no effect; a part that read the range again
    // at each step would turn frame 0 here.
    s.effect = {0, 0}; // the frames were taken at the press
    s.effectOn = false;
    const auto text = transforms.DragStep({0, 50, 100, 1.0f}); // 2 * 50 / 100 = 1 radian
    ASSERT_TRUE(text.has_value());
    // The text is in degrees while Totals holds radians: 1 radian is about 57.3 degrees.
    EXPECT_EQ((*text)[0], "57.3");
    EXPECT_EQ(transforms.Drag.Totals[0], 1.0f);
    for (std::size_t f : {1u, 2u}) {
        SCOPED_TRACE(f);
        // Vertex 2 starts one unit to the right of the centre. One radian takes it to about
        // (1.5403, -0.8415), so an upward drag turns it towards negative Y.
        EXPECT_NEAR(M().Frames[f][2].X, 1.0 + std::cos(1.0), 1e-6);
        EXPECT_NEAR(M().Frames[f][2].Y, -std::sin(1.0), 1e-6);
        EXPECT_EQ(M().Frames[f][2].Z, static_cast<float>(f));
        EXPECT_EQ(M().Frames[f][1].X, 1.0f); // not selected
    }
    EXPECT_EQ(M().Frames[0][2].X, 2.0f);
    EXPECT_EQ(M().WorkVerts[2].X, 2.0f);

    transforms.EndDrag();
    ASSERT_EQ(s.undo.Main.Undos.Count(), 1);
    EXPECT_EQ(s.undo.Main.Undos.Caption(), "Undo Rotate ");
    Undo();
    for (std::size_t f : {1u, 2u}) {
        EXPECT_NEAR(M().Frames[f][2].X, 2.0f, 1e-6);
        EXPECT_NEAR(M().Frames[f][2].Y, 0.0f, 1e-6);
    }
    // Undo has to keep to the frames the drag changed, although the session's range now names
    // frame 0.
    EXPECT_EQ(M().Frames[0][2].X, 2.0f);
}

TEST_F(TransformsPartTest, DragsThatStartAsClicksOrMoveNothingRecordNothing) {
    struct Case {
        const char* what;
        InteractionState kind;
        int pane;
        bool alt, ctrl, selected;
        InteractionState answered;
        // In the last case dy is 0 while dx is 10: the factor stays 1, as the sideways motion does
        // not scale.
        int dx, dy; // the motion in a pane 100 high at zoom 1
    };
    const Case cases[] = {
        {"Alt: a click that removes", InteractionState::Move, kPaneXY, true, false, true,
         InteractionState::ClickRemove, 10, 10},
        {"Ctrl: a click that adds", InteractionState::Rotate, kPaneXY, false, true, true,
         InteractionState::ClickAdd, 10, 10},
        {"nothing selected: a click that adds", InteractionState::Scale, kPaneXZ, false, false, false,
         InteractionState::ClickAdd, 10, 10},
        {"the camera pane", InteractionState::Move, kPaneCamera, false, false, true, InteractionState::Move,
         10, 10},
        {"no motion", InteractionState::Move, kPaneXY, false, false, true, InteractionState::Move, 0, 0},
        {"a scale of factor 1", InteractionState::Scale, kPaneZY, false, false, true, InteractionState::Scale,
         10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set afresh for each case, because the case with nothing selected clears it.
        M().WorkVerts[2].Selected = c.selected ? 1 : 0;
        const int stops = s.playbackStops;
        EXPECT_EQ(transforms.StartDrag(c.kind, c.pane, {}, c.alt, c.ctrl), c.answered);
        const bool drags = IsTransformState(c.answered);
        // Playback stops when a drag begins, the camera pane included, and keeps going when the
        // press turns out to be a click.
        EXPECT_EQ(s.playbackStops, stops + (drags ? 1 : 0));
        const auto text = transforms.DragStep({c.dx, c.dy, 100, 1.0f});
        // Clicks and the camera pane give no text. A drag without motion and a scale of factor 1
        // still do, so having text does not mean that anything moved.
        EXPECT_EQ(text.has_value(), drags && c.pane != kPaneCamera);
        // Called after clicks too, where no drag is under way, and must then record nothing.
        transforms.EndDrag();
        EXPECT_EQ(M().WorkVerts[2].X, 2.0f);
        EXPECT_EQ(M().WorkVerts[2].Y, 0.0f);
        EXPECT_EQ(s.undo.Main.Undos.Count(), 0);
    }
}

} // namespace
