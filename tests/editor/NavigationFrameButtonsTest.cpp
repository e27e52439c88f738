/*
 * Drives the previous and next frame buttons with made-up clock times and checks the current
 * frame, the labels and the vertex data after each step. A press steps or jumps at once; while the
 * left button is held, Tick repeats the step whenever the timer is due. StepFrame does the move
 * itself through a FrameTarget, which refers to the fixture's model, frame number and labels, so
 * the tests see the changes in their own variables. Times are passed in as milliseconds, and
 * nothing here waits for a real clock.
 */
#include "editor/FrameButtons.h"

#include <gtest/gtest.h>

#include <string>

using namespace karst;

namespace {

// `frames` frames of one triangle; in frame f vertex 2 sits at z = f, so the normal turns per frame.
void MakeModel(TCompleteModel& m, int frames) {
    // The edges from vertex 0 are (1, 0, 0) and (0, 1, f), so the normal lies along z in frame 0
    // and gains a y part from frame 1 on. Names count from 1: frame 0 is "run1".
    m.Header = TModelHeader{};
    m.Header.NumVerts = 3;
    m.Header.NumTris = 1;
    m.Header.NumFrames = frames;
    m.Allocate(true);
    for (int f = 0; f < frames; ++f) {
        m.Frames[f][0].SetPos({0, 0, 0});
        m.Frames[f][1].SetPos({1, 0, 0});
        m.Frames[f][2].SetPos({0, 1, static_cast<float>(f)});
        m.FrameNames[f] = MakeName<kFrameNameSize>("run" + std::to_string(f + 1));
    }
    m.Tris[0].Verts = {0, 1, 2};
    m.SetWorkFrame(0, -1);
}

struct NavigationFrameButtonsTest : testing::Test {
    TCompleteModel main;
    int current = 0;
    LabelState frameLabel, nameLabel;
    // Bound to the members above it, so those must be declared first.
    FrameTarget target{main, nullptr, current, frameLabel, nameLabel};
    FrameButtons buttons;

    void SetUp() override { MakeModel(main, 3); }
    // Sets the frame number and the work vertices together; changing current alone would leave
    // another frame's positions loaded.
    void Start(int frame) {
        current = frame;
        main.SetWorkFrame(frame, -1);
    }
};

} // namespace

TEST_F(NavigationFrameButtonsTest, HeldNextRepeatsAfter500ThenEvery200Milliseconds) {
    Start(2);
    const RedrawRequest r = buttons.MouseDown(FrameButton::Next, MouseButton::Left, 1000, target);
    EXPECT_TRUE(r.Repaint);
    EXPECT_TRUE(r.FrameLabelsNow);
    EXPECT_EQ(current, 0); // wraps from the last frame at once
    EXPECT_TRUE(buttons.ButTimer.Enabled);
    EXPECT_EQ(buttons.ButTimer.Interval, 500);

    struct Tick {
        std::int64_t ms;
        int frame;
    };
    // Pressed at 1000, the first repeat is due at 1500 and later ones 200 apart: 1700, 1900, 2100.
    // The times just before each, such as 1499 and 1699, must not step, and 1900 wraps from frame
    // 2 to 0.
    const Tick ticks[] = {{1100, 0}, {1499, 0}, {1500, 1}, {1600, 1}, {1699, 1},
                          {1700, 2}, {1899, 2}, {1900, 0}, {2100, 1}};
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.ms);
        buttons.Tick(t.ms, target);
        EXPECT_EQ(current, t.frame);
    }
    EXPECT_EQ(buttons.ButTimer.Interval, 200);

    buttons.MouseUp();
    EXPECT_FALSE(buttons.ButTimer.Enabled);
    EXPECT_FALSE(buttons.Tick(5000, target).Repaint);
    // Even a timer call that arrives directly after the release has no effect.
    EXPECT_FALSE(buttons.ButTimerTimer(5000, target).Repaint);
    EXPECT_EQ(current, 1);

    // A new press starts over with the long first delay.
    buttons.MouseDown(FrameButton::Prev, MouseButton::Left, 6000, target);
    EXPECT_EQ(current, 0);
    // 200 ms would be enough for a running repeat, but this press has to wait the full 500 again.
    buttons.Tick(6200, target);
    EXPECT_EQ(current, 0);
    buttons.Tick(6500, target);
    EXPECT_EQ(current, 2); // previous before frame 0 is the last frame
}

TEST_F(NavigationFrameButtonsTest, LateTimerFiresOnce) {
    buttons.MouseDown(FrameButton::Next, MouseButton::Left, 0, target);
    EXPECT_EQ(current, 1);
    // Missed repeats are not made up: 10 seconds late still gives one step. The next is counted
    // from this tick, so 10100 is too early and 10200 steps, wrapping from 2 to 0.
    buttons.Tick(10000, target);
    EXPECT_EQ(current, 2);
    buttons.Tick(10100, target);
    EXPECT_EQ(current, 2);
    buttons.Tick(10200, target);
    EXPECT_EQ(current, 0);
}

TEST_F(NavigationFrameButtonsTest, RightPressJumpsWithoutRepeating) {
    struct Case {
        FrameButton button;
        int from, to;
    };
    // Next jumps to the last frame and Prev to the first. The second case is already there and
    // still repaints.
    const Case cases[] = {{FrameButton::Next, 0, 2},
                          {FrameButton::Next, 2, 2},
                          {FrameButton::Prev, 2, 0},
                          {FrameButton::Prev, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.button) << " from " << c.from);
        Start(c.from);
        // New buttons for each case, so the timer check cannot be affected by an earlier press.
        FrameButtons b;
        EXPECT_TRUE(b.MouseDown(c.button, MouseButton::Right, 0, target).Repaint);
        EXPECT_EQ(current, c.to);
        EXPECT_FALSE(b.ButTimer.Enabled);
        EXPECT_EQ(frameLabel.Caption, std::to_string(c.to));
        EXPECT_EQ(nameLabel.Caption, "run" + std::to_string(c.to + 1));
        // Vertex 2 has z equal to its frame number, which shows that the work vertices were really
        // loaded.
        EXPECT_FLOAT_EQ(main.WorkVerts[2].Z, static_cast<float>(c.to));
    }
    Start(1);
    EXPECT_FALSE(buttons.MouseDown(FrameButton::Next, MouseButton::Middle, 0, target).Repaint);
    EXPECT_EQ(current, 1);
}

TEST_F(NavigationFrameButtonsTest, StepCommitsLoadsAndUpdatesNormals) {
    Start(0);
    main.WorkVerts[0].X = 5.0f; // an edit of frame 0 not yet committed
    StepFrame(target, FrameButton::Next);
    EXPECT_EQ(current, 1);
    // The edit is stored in the frame being left before the new frame replaces the work vertices;
    // in the other order it would be lost.
    EXPECT_FLOAT_EQ(main.Frames[0][0].X, 5.0f);
    EXPECT_FLOAT_EQ(main.WorkVerts[0].X, 0.0f);
    EXPECT_FLOAT_EQ(main.WorkVerts[2].Z, 1.0f);
    EXPECT_EQ(frameLabel.Caption, "1");
    EXPECT_EQ(nameLabel.Caption, "run2");
    // The normal is computed from frame 1's tilted triangle, not the flat frame 0.
    TCompleteModel check;
    MakeModel(check, 3);
    check.SetWorkFrame(1, -1);
    UpdateFaceNormals(check, nullptr, 1);
    EXPECT_EQ(main.Tris[0].Normal, check.Tris[0].Normal);
    // Makes sure the expected normal is tilted, otherwise the comparison above would also pass
    // with the normal of frame 0.
    EXPECT_NE(check.Tris[0].Normal.y, 0.0f);
}

TEST_F(NavigationFrameButtonsTest, PlaybackStepDoesNotCommit) {
    Start(0);
    target.Playing = true;
    // Same edit as in the test before, but during playback it must not reach frame 0.
    main.WorkVerts[0].X = 5.0f;
    StepFrame(target, FrameButton::Prev);
    EXPECT_EQ(current, 2);
    EXPECT_FLOAT_EQ(main.Frames[0][0].X, 0.0f);
}

TEST_F(NavigationFrameButtonsTest, ShownReferenceFollowsTheFrame) {
    TCompleteModel reference;
    MakeModel(reference, 2); // fewer frames than the main model
    target.ShownReference = &reference;
    StepFrame(target, FrameButton::Next);
    EXPECT_FLOAT_EQ(reference.WorkVerts[2].Z, 1.0f);
    StepFrame(target, FrameButton::Next); // frame 2 does not exist in the reference: its last is shown
    EXPECT_EQ(current, 2);
    EXPECT_FLOAT_EQ(reference.WorkVerts[2].Z, 1.0f);
    // Stepping changes what the reference shows, not its stored frames.
    EXPECT_FLOAT_EQ(reference.Frames[0][0].X, 0.0f);
}

TEST_F(NavigationFrameButtonsTest, OutOfRangeCurrentFrameAndEmptyModel) {
    // A number past the end wraps to 0 going forward, while going back lands on the last frame 2
    // and not on 6. JumpToFrame likewise limits 99 to 2.
    current = 7; // beyond the frames
    StepFrame(target, FrameButton::Next);
    EXPECT_EQ(current, 0);
    current = 7;
    StepFrame(target, FrameButton::Prev);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(JumpToFrame(target, 99).Repaint, true);
    EXPECT_EQ(current, 2);

    // Without frames there is nowhere to go: no repaint, and the frame number stays as it was.
    TCompleteModel empty;
    int frame = 0;
    FrameTarget none{empty, nullptr, frame, frameLabel, nameLabel};
    EXPECT_FALSE(StepFrame(none, FrameButton::Next).Repaint);
    EXPECT_FALSE(buttons.MouseDown(FrameButton::Prev, MouseButton::Right, 0, none).Repaint);
    EXPECT_EQ(frame, 0);
}

TEST(NavigationFrameLabelTest, RightPressAsksForGotoFrameOnly) {
    EXPECT_EQ(FrameLabelMouseDown(MouseButton::Right), FrameLabelAction::GotoFrame);
    EXPECT_EQ(FrameLabelMouseDown(MouseButton::Left), FrameLabelAction::None);
    EXPECT_EQ(FrameLabelMouseDown(MouseButton::Middle), FrameLabelAction::None);
}
