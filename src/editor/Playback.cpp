/*
 * Turns clock readings into a current animation frame and keeps the play range inside the frames
 * of the model. PlayTick changes the clock and the current frame in place and returns a step,
 * which ShownPosition turns into the position to draw. On the control side, ResetPlayRange opens
 * the range to the whole model and ends in RefreshPlayRange, which narrows the limits and rewrites
 * the edit texts; TypedPlayRange goes the other way and reads those texts.
 */
#include "editor/Playback.h"

#include "editor/FrameDialogs.h"

#include <algorithm>
#include <cmath>

namespace karst {

std::pair<int, int> ClampFrameRange(int first, int last, int numFrames) {
    const int lastFrame = std::max(0, numFrames - 1);
    // The end is clamped before the start because it is the upper bound for the start: (7, 3) with
    // 10 frames gives (3, 3).
    last = std::clamp(last, 0, lastFrame);
    first = std::clamp(first, 0, last);
    return {first, last};
}

PlayStep PlayTick(PlayClock& clock, int& currentFrame, std::int64_t nowMs, int fps, int first, int last) {
    if (clock.PlayFraction == kPlayNotStarted) {
        // Equal readings make the elapsed time of the first tick 0.
        clock.Previous = clock.Current = nowMs;
        clock.PlayFraction = 0.0f;
    } else {
        clock.Previous = clock.Current;
        clock.Current = nowMs;
    }
    const std::int64_t elapsed = std::clamp<std::int64_t>(clock.Current - clock.Previous, 0, kMaxTickMs);
    // At 10 fps, 250 ms give 2.5: the frame moves by 2 and 0.5 stays in PlayFraction.
    const float gain = static_cast<float>(static_cast<std::int64_t>(fps) * elapsed) * 0.001f;
    clock.PlayFraction = clock.PlayFraction + gain;

    // At least 1, since it is the divisor of both remainders below.
    const int length = std::max(1, last - first + 1);
    PlayStep step;
    if (clock.PlayFraction > 1.0f) {
        const float whole = std::trunc(clock.PlayFraction);
        step.Advanced = static_cast<int>(whole);
        clock.PlayFraction -= whole;
        // Worked in 64 bits: a frame far below the range climbs by whole frames and cannot overflow.
        const long long advanced = static_cast<long long>(currentFrame) + step.Advanced;
        // In the range 2 .. 5, frame 5 advanced by 2 gives (7 - 2) % 4 + 2 = 3.
        currentFrame = static_cast<int>((advanced - first) % length + first);
    }
    step.Frame = currentFrame;
    step.Fraction = clock.PlayFraction;
    step.Next = (currentFrame - first + 1) % length + first;
    return step;
}

std::pair<double, int> ShownPosition(const PlayStep& step, bool interpolate) {
    if (!interpolate) return {static_cast<double>(step.Frame), -1};
    // At exactly 1.0 the blend has arrived: the next frame of the range, not frame + 1.
    if (step.Fraction >= 1.0f) return {static_cast<double>(step.Next), -1};
    return {static_cast<double>(step.Frame) + static_cast<double>(step.Fraction), step.Next};
}

void RefreshPlayRange(PlayRangeControls& range, int numFrames) {
    const auto [first, last] =
        ClampFrameRange(range.MinAnimUpDown.Position, range.MaxAnimUpDown.Position, numFrames);
    const int lastFrame = std::max(0, numFrames - 1);
    // Both values were clamped into copies above, so changing the limits of one control cannot
    // alter what the other receives.
    range.MaxAnimUpDown.SetLimits(first, lastFrame);
    range.MaxAnimUpDown.SetPosition(last);
    range.MinAnimUpDown.SetLimits(0, last);
    range.MinAnimUpDown.SetPosition(first);
    range.MinAnimText = std::to_string(range.MinAnimUpDown.Position);
    range.MaxAnimText = std::to_string(range.MaxAnimUpDown.Position);
}

void ResetPlayRange(PlayRangeControls& range, int numFrames) {
    const int lastFrame = std::max(0, numFrames - 1);
    range.MaxAnimUpDown.SetLimits(0, lastFrame);
    range.MaxAnimUpDown.SetPosition(lastFrame);
    range.MinAnimUpDown.SetLimits(0, lastFrame);
    // The limits are already widened here, so positions 0 and lastFrame both lie inside them when
    // the refresh reads them back.
    range.MinAnimUpDown.SetPosition(0);
    RefreshPlayRange(range, numFrames);
}

std::optional<std::pair<int, int>> TypedPlayRange(const PlayRangeControls& range, int numFrames) {
    const auto first = ParseWholeNumber(range.MinAnimText);
    const auto last = ParseWholeNumber(range.MaxAnimText);
    // With no frames every input fails, because a last frame of 0 or more is not below numFrames.
    if (!first || !last || *first < 0 || *first > *last || *last >= numFrames) return std::nullopt;
    return std::pair<int, int>{*first, *last};
}

} // namespace karst
