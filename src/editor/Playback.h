#pragma once
// Animation playback: the play range controls ("From", "To"), the frame rate, the interpolation
// button, the "Play Camera" items, the frame scroll bar and the playback clock.
//
// The clock is plain arithmetic on millisecond readings, so playback is tested without a timer: the
// window runs a 10 ms timer while playback runs and calls Editor::PlayTimerTimer, which reads the
// host's monotonic clock (Host::Milliseconds) and calls PlayTick.
//
// Clock rules (one tick):
//  1. The first tick after a start only reads the clock (PlayFraction becomes 0).
//  2. PlayFraction grows by fps x elapsed x 0.001 in single precision. A clock that went backwards
//     counts as no time; a tick more than kMaxTickMs after the previous one counts as kMaxTickMs (a
//     machine woken from sleep does not race through the frames).
//  3. Only above 1.0 (strictly) does the frame advance, by the whole part, which is taken off. The
//     frame then wraps into the range: ((frame - Min) rem (Max - Min + 1)) + Min with the remainder
//     truncated toward zero, so a frame below the range climbs towards it and one above wraps at once.
//  4. The frame shown blends from the current frame towards the next of the range (after Max comes
//     Min); at a fraction of exactly 1.0 it is the next frame itself, never one outside the range.
#include "editor/TransformTools.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace karst {

constexpr float kPlayNotStarted = -8192.0f; // PlayFraction before the first tick
constexpr int kPlayTimerIntervalMs = 10;
constexpr std::int64_t kMaxTickMs = 60000;

// A frame range kept inside frames 0 .. numFrames - 1: last := clamp(last, 0, N - 1), then
// first := clamp(first, 0, last). A model without frames gives (0, 0).
std::pair<int, int> ClampFrameRange(int first, int last, int numFrames);

struct PlayClock {
    float PlayFraction = kPlayNotStarted;
    std::int64_t Previous = 0; // the clock readings of the last two ticks
    std::int64_t Current = 0;
};

// What one tick came to: the current frame after it, the fraction towards the next frame of the
// range, and that next frame.
struct PlayStep {
    int Frame = 0;
    float Fraction = 0.0f;
    int Next = 0;
    int Advanced = 0; // frames added before the wrap (0 when PlayFraction stayed at or below 1.0)
};

// One tick of the clock at nowMs with fps frames per second over the range first .. last (a valid
// range: 0 <= first <= last). currentFrame advances as the rules above say.
PlayStep PlayTick(PlayClock& clock, int& currentFrame, std::int64_t nowMs, int fps, int first, int last);

// The working position the tick shows: (t, other) for SetWorkFrame. With interpolation the blend
// of the step's frame towards its next frame; without, the step's frame.
std::pair<double, int> ShownPosition(const PlayStep& step, bool interpolate);

// The play range controls on the "Camera" panel: MinAnimEdit with MinAnimUpDown ("From"),
// MaxAnimEdit with MaxAnimUpDown ("To").
struct PlayRangeControls {
    std::string MinAnimText = "0";
    std::string MaxAnimText = "0";
    UpDownState MinAnimUpDown{0, 10, 0};
    UpDownState MaxAnimUpDown{0, 0, 0};
};

// RefreshFrameRanges for the play range: the positions kept inside the frames as ClampFrameRange,
// MaxAnimUpDown's limits first .. N - 1, MinAnimUpDown's 0 .. last, the edits showing the positions.
void RefreshPlayRange(PlayRangeControls& range, int numFrames);
// The whole model becomes the play range.
void ResetPlayRange(PlayRangeControls& range, int numFrames);
// The range the edits hold, when both hold whole numbers with 0 <= Min <= Max < numFrames.
std::optional<std::pair<int, int>> TypedPlayRange(const PlayRangeControls& range, int numFrames);

// The frame scroll bar of the bottom strip (TimeScroll): range 0 .. NumFrames - 1, large step 5.
struct TimeScrollState {
    int Min = 0;
    int Max = 0;
    int Position = 0;
    int LargeChange = 5;
    bool ScrollHandlerAttached = true; // detached while playback runs
};

// The "Play Camera" items of the "2D View" menu: the flat views a playback tick redraws.
enum class PlayCameraItem : std::uint8_t { XY, ZY, XZ };

// Everything playback keeps between ticks, and the controls it reads.
struct PlaybackState {
    bool PlayTimerEnabled = false; // PlayBut "Play Cam." is down exactly while it is
    bool InterpolationBut = true;  // "I"
    std::string FrameRateEdit = "10";
    UpDownState FrameRateUpDown{1, 100, 10}; // "FPS"
    PlayRangeControls Range;
    bool PlayCameraXY = false;
    bool PlayCameraZY = false;
    bool PlayCameraXZ = false;
    TimeScrollState TimeScroll;
    int PlayMark = 0; // the current frame when playback started
    PlayClock Clock;
    // The range of the last tick whose edits held a range of the model; used while they do not.
    std::pair<int, int> LastGoodRange{0, 0};

    bool Running() const { return PlayTimerEnabled; }
    bool PlayBut() const { return PlayTimerEnabled; }
};

} // namespace karst
