/*
 * Checks the playback arithmetic without a window or a real clock: each reading is passed in as
 * milliseconds. PlayTick turns the time since the last reading into frames, adds the fraction the
 * PlayClock carried, and moves the frame by the whole part once the sum exceeds 1.0. The PlayStep
 * it returns goes to ShownPosition, which gives the position to draw and the frame to blend with.
 * Clock and frame live on between ticks, so the order of calls decides the results. The range
 * tests cover how first and last frames are clamped, parsed and written to the controls.
 */
#include "editor/Playback.h"

#include <gtest/gtest.h>

#include <vector>

using namespace karst;

namespace {

// The frames shown by ticks `gap` ms apart from a start at frame `start`, and the frames advanced.
struct TickRun {
    std::vector<int> frames;
    std::vector<int> advanced;
};

// The first tick only sets the time reference, so entry 0 is the start frame with nothing
// advanced, and `count` ticks cover count - 1 gaps.
TickRun Ticks(int fps, int gap, int start, int first, int last, int count) {
    PlayClock clock;
    int frame = start;
    TickRun r;
    std::int64_t now = 5000;
    for (int i = 0; i < count; ++i, now += gap) {
        const PlayStep s = PlayTick(clock, frame, now, fps, first, last);
        EXPECT_EQ(s.Frame, frame);
        r.frames.push_back(frame);
        r.advanced.push_back(s.Advanced);
    }
    return r;
}

} // namespace

TEST(PlaybackClockTest, TheFirstTickOnlyReadsTheClock) {
    PlayClock clock;
    int frame = 3;
    const PlayStep s = PlayTick(clock, frame, 123456, 100, 0, 9);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(s.Advanced, 0);
    EXPECT_EQ(clock.PlayFraction, 0.0f);
    EXPECT_EQ(clock.Previous, 123456);
    EXPECT_EQ(clock.Current, 123456);
    EXPECT_EQ(s.Next, 4);
}

TEST(PlaybackClockTest, FrameSequencesAtSeveralRatesAndRanges) {
    struct Case {
        const char* what;
        int fps, gap, start, first, last;
        std::vector<int> frames;
        std::vector<int> advanced;
    };
    // Each tick after the first adds fps * gap / 1000 frames. At 10 fps and 150 ms that is 1.5:
    // one frame with 0.5 carried, then 0.5 + 1.5 = 2.0, two frames with nothing carried. A sum of
    // exactly 1.0 waits, so the next tick moves by two. A step past the last frame lands on the
    // first: at 30 fps, 7 + 3 = 10 leaves 0..9 and gives 0.
    const Case cases[] = {
        {"10 fps, 150 ms: 1.5 per tick, the remainder carried",
         10,
         150,
         0,
         0,
         99,
         {0, 1, 3, 4, 6, 7},
         {0, 1, 2, 1, 2, 1}},
        {"10 fps, 100 ms: exactly 1.0 does not advance",
         10,
         100,
         0,
         0,
         99,
         {0, 0, 2, 2, 4, 4},
         {0, 0, 2, 0, 2, 0}},
        {"range 2..4 from frame 0 climbs into it",
         10,
         101,
         0,
         2,
         4,
         {0, 1, 2, 3, 4, 2, 3, 4},
         {0, 1, 1, 1, 1, 1, 1, 1}},
        {"range 2..4 from frame 7 wraps into it at once", 10, 101, 7, 2, 4, {7, 2, 3, 4, 2}, {0, 1, 1, 1, 1}},
        {"100 fps, 10 ms ticks of the window's timer",
         100,
         10,
         0,
         0,
         3,
         {0, 0, 2, 2, 0, 0},
         {0, 0, 2, 0, 2, 0}},
        {"1 fps, 10 ms: a frame every 101 ticks", 1, 10, 5, 0, 9, {5, 5, 5, 5}, {0, 0, 0, 0}},
        {"30 fps, 120 ms skips frames: 3.6 per tick",
         30,
         120,
         0,
         0,
         9,
         {0, 3, 7, 0, 4, 8},
         {0, 3, 4, 3, 4, 4}},
        {"one-frame range stays on its frame", 50, 70, 4, 4, 4, {4, 4, 4, 4}, {0, 3, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TickRun r = Ticks(c.fps, c.gap, c.start, c.first, c.last, static_cast<int>(c.frames.size()));
        EXPECT_EQ(r.frames, c.frames);
        EXPECT_EQ(r.advanced, c.advanced);
    }
}

TEST(PlaybackClockTest, ABackwardsClockCountsAsNoTime) {
    PlayClock clock;
    int frame = 0;
    PlayTick(clock, frame, 1000, 10, 0, 9);
    PlayTick(clock, frame, 1150, 10, 0, 9); // 1.5: one frame, 0.5 carried
    EXPECT_EQ(frame, 1);
    // 400 is earlier than 1150, so the elapsed time is taken as 0 and the carried 0.5 stays as it
    // was.
    const PlayStep back = PlayTick(clock, frame, 400, 10, 0, 9);
    EXPECT_EQ(frame, 1);
    EXPECT_FLOAT_EQ(back.Fraction, 0.5f);
    // Time counts again from the reading that went backwards.
    PlayTick(clock, frame, 500, 10, 0, 9);
    // 100 ms since the reading of 400 make 1.0; with the carried 0.5 that is 1.5, one frame on and
    // 0.5 left.
    EXPECT_EQ(frame, 2);
    EXPECT_FLOAT_EQ(clock.PlayFraction, 0.5f);
}

TEST(PlaybackClockTest, AHugeGapAdvancesAtMostTheLongestTick) {
    PlayClock clock;
    int frame = 0;
    PlayTick(clock, frame, 0, 100, 0, 2047);
    // At 100 fps a gap of 2^50 ms is far more frames than an int can hold, so the elapsed time has
    // to be limited before it becomes a frame count.
    const PlayStep s = PlayTick(clock, frame, std::int64_t{1} << 50, 100, 0, 2047);
    EXPECT_EQ(s.Advanced, static_cast<int>(100 * kMaxTickMs / 1000));
    EXPECT_GE(frame, 0);
    EXPECT_LE(frame, 2047);
}

TEST(PlaybackClockTest, TheShownPositionBlendsTowardsTheNextFrameOfTheRange) {
    // On the range's last frame the view blends towards its first.
    PlayStep last{4, 0.25f, 2, 0};
    EXPECT_EQ(ShownPosition(last, true), (std::pair<double, int>{4.25, 2}));
    EXPECT_EQ(ShownPosition(last, false), (std::pair<double, int>{4.0, -1}));
    // A fraction of exactly 1.0 shows the next frame of the range, never frame 5 past it.
    PlayStep arrived{4, 1.0f, 2, 0};
    EXPECT_EQ(ShownPosition(arrived, true), (std::pair<double, int>{2.0, -1}));
    EXPECT_EQ(ShownPosition(arrived, false), (std::pair<double, int>{4.0, -1}));

    // Through the clock: 10 fps, 100 ms ticks reach exactly 1.0 on the last frame of 0..1.
    PlayClock clock;
    int frame = 1;
    PlayTick(clock, frame, 0, 10, 0, 1);
    const PlayStep s = PlayTick(clock, frame, 100, 10, 0, 1);
    EXPECT_EQ(s.Frame, 1);
    EXPECT_EQ(s.Fraction, 1.0f);
    EXPECT_EQ(ShownPosition(s, true).first, 0.0);
}

TEST(PlaybackRangeTest, RangesAreKeptInsideTheFrames) {
    struct Case {
        int first, last, n;
        std::pair<int, int> kept;
    };
    // With 3 frames, 5..7 falls to 2..2, the last frame there is. In 2..1 the first frame is
    // lowered to the last, giving 1..1. A model without frames gets 0..0 and not -1.
    const Case cases[] = {
        {0, 4, 10, {0, 4}}, {5, 7, 3, {2, 2}}, {-1, -1, 3, {0, 0}},        {2, 1, 5, {1, 1}},
        {-3, 9, 4, {0, 3}}, {0, 0, 0, {0, 0}}, {3, 2047, 2048, {3, 2047}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " of " + std::to_string(c.n));
        EXPECT_EQ(ClampFrameRange(c.first, c.last, c.n), c.kept);
        PlayRangeControls r;
        r.MinAnimUpDown = {0, 5000, c.first};
        r.MaxAnimUpDown = {-5000, 5000, c.last};
        RefreshPlayRange(r, c.n);
        EXPECT_EQ(r.MinAnimUpDown.Position, c.kept.first);
        EXPECT_EQ(r.MaxAnimUpDown.Position, c.kept.second);
        EXPECT_EQ(r.MinAnimText, std::to_string(c.kept.first));
        EXPECT_EQ(r.MaxAnimText, std::to_string(c.kept.second));
        // Each control is limited by the other's position, so stepping either one cannot make
        // first pass last.
        EXPECT_EQ(r.MaxAnimUpDown.Min, c.kept.first);
        EXPECT_EQ(r.MaxAnimUpDown.Max, std::max(0, c.n - 1));
        EXPECT_EQ(r.MinAnimUpDown.Max, c.kept.second);
    }
}

TEST(PlaybackRangeTest, TheTypedRangeCountsOnlyWhenItHoldsFramesOfTheModel) {
    struct Case {
        const char* min;
        const char* max;
        bool good;
    };
    // The model has 5 frames, so 4 is the highest number accepted. Spaces around a number and a
    // plus sign are allowed; a reversed range, an empty text, trailing letters or a number too
    // large for an int yield no range.
    const Case cases[] = {
        {"0", "4", true},  {" 2", "2 ", true}, {"+1", "3", true},
        {"3", "2", false}, {"0", "5", false},  {"-1", "2", false},
        {"", "2", false},  {"1x", "2", false}, {"0", "99999999999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + ".." + c.max);
        PlayRangeControls r;
        r.MinAnimText = c.min;
        r.MaxAnimText = c.max;
        EXPECT_EQ(TypedPlayRange(r, 5).has_value(), c.good);
    }
}

TEST(PlaybackRangeTest, ResetMakesTheWholeModelTheRange) {
    PlayRangeControls r;
    r.MinAnimUpDown.Position = 3;
    ResetPlayRange(r, 12);
    EXPECT_EQ(r.MinAnimText, "0");
    EXPECT_EQ(r.MaxAnimText, "11");
}
