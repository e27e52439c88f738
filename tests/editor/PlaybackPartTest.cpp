// The playback part on a session stub: what it keeps (the clock, the mark, the ranges, the scroll
// bar) and what it asks of the session (ranges refreshed, the current frame shown, panes drawn and
// shown, redraws), without an editor session.
#include "PartSessionStub.h"

#include "editor/Layout.h"
#include "editor/PlaybackPart.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

class PlaybackSession : public PartSessionStub<PlaybackContext> {
  public:
    bool held = false;
    std::vector<std::array<bool, 4>> shown; // every ShowPlaybackPanes
    std::vector<float> shownZ;              // vertex 0's Z (the frame position) at each of them
    LabelState frameLabel{"0"};
    LabelState nameLabel;
    Playback* part = nullptr;

    bool PlaybackHeld() const override { return held; }
    void ShowPlaybackPanes(const std::array<bool, 4>& panes) override {
        shown.push_back(panes);
        shownZ.push_back(doc.Main.WorkVerts[0].Z);
    }
    FrameTarget CurrentFrameTarget() override {
        return FrameTarget{doc.Main,   doc.ShownReference, doc.CurrentFrame,
                           frameLabel, nameLabel,          part->Running()};
    }
};

class PlaybackPartTest : public testing::Test {
  protected:
    PlaybackSession s;
    Playback play{s};

    void SetUp() override {
        s.part = &play;
        // The session's RefreshFrameRanges and ShowCurrentFrame hand playback its share.
        s.onRefreshFrameRanges = [this] { play.FollowFrames(s.doc.Main.Header.NumFrames); };
        s.onShowCurrentFrame = [this] { play.ScrollTo(s.doc.CurrentFrame); };
        BuildFrames(s.doc.Main, 3, 8);
        play.SetPlayRange(0, 7);
        s.host.clock = 5000;
    }
    void Tick(int ms) {
        s.host.clock += ms;
        play.PlayTimerTimer();
    }
};

TEST_F(PlaybackPartTest, PlaysFromTheCurrentFrameAndStopsBackOnIt) {
    s.doc.CurrentFrame = 3;
    s.doc.Main.SetWorkFrame(3, -1);
    s.doc.Main.WorkVerts[1].X = 40.0f; // an edit not yet committed
    const int refreshes = s.rangeRefreshes;
    play.PlayButClick();
    ASSERT_TRUE(play.Running());
    EXPECT_EQ(s.rangeRefreshes, refreshes + 1);
    EXPECT_EQ(play.State.PlayMark, 3);
    EXPECT_FALSE(play.State.TimeScroll.ScrollHandlerAttached);
    EXPECT_EQ(s.doc.Main.Frames[3][1].X, 40.0f); // committed at the start

    play.PlayCameraClick(PlayCameraItem::ZY);
    Tick(0);   // the first tick only reads the clock
    Tick(250); // 2.5 frames at 10 per second
    EXPECT_EQ(s.doc.CurrentFrame, 5);
    EXPECT_EQ(play.State.TimeScroll.Position, 5);
    ASSERT_EQ(s.shown.size(), 2u);
    EXPECT_FLOAT_EQ(s.shownZ.back(), 5.5f); // blended towards frame 6
    std::array<bool, 4> panes{};
    panes[kPaneZY] = true;
    panes[kPaneCamera] = true;
    EXPECT_EQ(s.shown.back(), panes);

    play.InterpolationButClick();
    Tick(60);
    EXPECT_FLOAT_EQ(s.shownZ.back(), 6.0f); // frame 6 and a little: no blend without interpolation
    EXPECT_EQ(s.framesShown, 0);            // nothing asked of the labels while playing

    s.redraws.clear();
    play.StopPlayback();
    EXPECT_FALSE(play.Running());
    EXPECT_TRUE(play.State.TimeScroll.ScrollHandlerAttached);
    EXPECT_EQ(s.doc.CurrentFrame, 3);
    EXPECT_EQ(s.doc.Main.WorkVerts[0].Z, 3.0f);
    EXPECT_EQ(s.framesShown, 1);
    EXPECT_EQ(play.State.TimeScroll.Position, 3);
    ASSERT_EQ(s.redraws.size(), 1u);
    EXPECT_TRUE(s.redraws[0].FrameLabelsNow);
    play.StopPlayback(); // stopped already: nothing more
    EXPECT_EQ(s.framesShown, 1);
}

TEST_F(PlaybackPartTest, AHeldSessionAdvancesTheFrameButDrawsNothing) {
    play.PlayButClick();
    Tick(0);
    s.held = true;
    Tick(300);
    EXPECT_EQ(s.doc.CurrentFrame, 3);
    EXPECT_EQ(play.State.TimeScroll.Position, 3);
    EXPECT_EQ(s.doc.Main.WorkVerts[0].Z, 0.0f); // the models are left alone
    EXPECT_EQ(s.shown.size(), 1u);              // only the first tick drew
    s.held = false;
    Tick(0);
    EXPECT_EQ(s.shown.size(), 2u);
    EXPECT_FLOAT_EQ(s.shownZ.back(), 3.0f);
}

TEST_F(PlaybackPartTest, ATransformDragKeepsPlaybackAndTheScrollBarStill) {
    s.dragging = true;
    play.PlayButClick();
    EXPECT_FALSE(play.Running());
    play.TimeScrollScroll(4);
    EXPECT_EQ(s.doc.CurrentFrame, 0);
    EXPECT_TRUE(s.redraws.empty());

    s.dragging = false;
    play.TimeScrollScroll(4);
    EXPECT_EQ(s.doc.CurrentFrame, 4);
    EXPECT_EQ(s.frameLabel.Caption, "4");
    EXPECT_EQ(s.doc.Main.WorkVerts[0].Z, 4.0f);
    EXPECT_EQ(play.State.TimeScroll.Position, 4);
    EXPECT_EQ(s.redraws.size(), 1u);

    play.PlayButClick();
    play.TimeScrollScroll(1); // ignored while playing
    EXPECT_EQ(s.doc.CurrentFrame, 4);
}

TEST_F(PlaybackPartTest, TheRangeFollowsTheModelAndTheTickKeepsTheLastGoodOne) {
    play.SetPlayRange(2, 5);
    EXPECT_EQ(play.PlayRange(), (std::pair<int, int>{2, 5}));
    play.PlayButClick();
    s.doc.CurrentFrame = 5;
    play.MaxAnimEditChange("99"); // no range of the model: the tick keeps 2 .. 5
    Tick(0);
    Tick(110);
    EXPECT_EQ(s.doc.CurrentFrame, 2); // wrapped inside 2 .. 5
    play.StopPlayback();

    // Text that is no whole number is refused with a message and changes nothing.
    play.MinAnimEditChange("x");
    play.MinAnimEditExit();
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(play.State.Range.MinAnimUpDown.Position, 2);

    // A model of fewer frames: the range and the scroll bar come inside it.
    BuildFrames(s.doc.Main, 3, 3);
    s.RefreshFrameRanges();
    EXPECT_EQ(play.PlayRange(), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(play.State.TimeScroll.Max, 2);
    EXPECT_EQ(play.State.Range.MaxAnimText, "2");
}

} // namespace
