#pragma once
// Stepping through the animation frames with the frame buttons (NextBut, PrevBut) and their
// auto-repeat timer (ButTimer).
//
// How the window uses it:
//  - It owns one FrameButtons. A mouse press on NextBut or PrevBut calls MouseDown with the host's
//    clock, any release calls MouseUp. While ButTimer.Enabled is set the window calls Tick with the
//    clock from a short periodic timer; alternatively it runs a single-shot timer of ButTimer.Interval
//    and calls ButTimerTimer when it fires. Time is explicit, so the repeat can be driven by tests.
//  - The "Next Frame" and "Previous Frame" commands call StepFrame directly.
//  - A press on FrameLabel or NameLabel asks FrameLabelMouseDown what to do; it never changes the frame.
//  - Every call returns a RedrawRequest; FrameLabelsNow asks for the two labels to repaint before the
//    views.
#include "document/InputEvent.h"
#include "document/NavigationRedraw.h"
#include "editor/Navigation.h"
#include "model/Model.h"

#include <cstdint>

namespace karst {

enum class FrameButton : std::uint8_t { Next, Prev };

// What a frame change acts on. ShownReference is the reference model while it is shown, else null.
struct FrameTarget {
    TCompleteModel& Main;
    TCompleteModel* ShownReference;
    int& CurrentFrame;
    LabelState& FrameLabel;
    LabelState& NameLabel;
    bool Playing = false; // while playback runs the working positions are not committed first
};

// One step: next after the last frame comes frame 0, previous before frame 0 comes the last. Unless
// playback runs, the working positions are committed into the current frame first; then the new frame
// is loaded into the main model and the shown reference model, the labels show its number and name,
// and the face normals are recomputed. A model without frames changes nothing.
RedrawRequest StepFrame(FrameTarget& target, FrameButton direction);
// The same for a jump to `frame` (clamped into the frames).
RedrawRequest JumpToFrame(FrameTarget& target, int frame);
// FrameLabel's caption for a frame and NameLabel's for the current frame of a model.
std::string FrameNumberCaption(int frame);
std::string FrameNameCaption(const TCompleteModel& model, int frame);

// The repeat timer's component state, mirrored by the window's timer.
struct ButTimerState {
    bool Enabled = false;
    int Interval = 500; // milliseconds
};

class FrameButtons {
  public:
    static constexpr int kFirstRepeatMs = 500;
    static constexpr int kRepeatMs = 200;

    ButTimerState ButTimer;

    // Left press: one step at once, then the timer repeats it after 500 ms and every 200 ms after
    // that. Right press: NextBut jumps to the last frame and PrevBut to frame 0, without repeating.
    // Other buttons do nothing.
    RedrawRequest MouseDown(FrameButton button, MouseButton mouse, std::int64_t nowMs, FrameTarget& target);
    // Any release stops the repeat.
    void MouseUp();
    // Fires the timer once when its interval has passed since it was started or last fired. A late
    // call fires once, as a timer does: missed periods are not caught up.
    RedrawRequest Tick(std::int64_t nowMs, FrameTarget& target);
    // One timer event: the step, and the interval becomes the repeat period.
    RedrawRequest ButTimerTimer(std::int64_t nowMs, FrameTarget& target);

  private:
    FrameButton repeating_ = FrameButton::Next;
    std::int64_t lastFiredMs_ = 0;
};

// A press on FrameLabel or NameLabel: the right button asks for the Goto Frame command, which the
// window runs; nothing else happens.
enum class FrameLabelAction : std::uint8_t { None, GotoFrame };
FrameLabelAction FrameLabelMouseDown(MouseButton mouse);

} // namespace karst
