/*
 * StepFrame picks the neighbouring frame with wrap-around and passes it to JumpToFrame, which does
 * the actual change: commit the old frame, load the new one, then refresh labels and normals.
 * FrameButtons adds the timing, remembering which button is held and when it last fired, so that
 * MouseDown, Tick and ButTimerTimer can repeat the same step until MouseUp.
 */
#include "editor/FrameButtons.h"

#include <algorithm>
#include <string>

namespace karst {

namespace {

int FrameCount(const TCompleteModel& m) {
    return static_cast<int>(m.Frames.size());
}

RedrawRequest FrameChanged() {
    RedrawRequest r = RedrawRequest::AllPanes();
    r.FrameLabelsNow = true;
    return r;
}

} // namespace

std::string FrameNumberCaption(int frame) {
    return std::to_string(frame);
}

std::string FrameNameCaption(const TCompleteModel& model, int frame) {
    if (frame < 0 || frame >= static_cast<int>(model.FrameNames.size())) return {};
    return NameToString(model.FrameNames[static_cast<std::size_t>(frame)]);
}

RedrawRequest JumpToFrame(FrameTarget& t, int frame) {
    const int n = FrameCount(t.Main);
    if (n <= 0) return RedrawRequest::None();
    // This must come before CurrentFrame changes: the working positions still belong to the old
    // frame, and loading the new one replaces them.
    if (!t.Playing) t.Main.CommitWorkVerts(t.CurrentFrame);
    t.CurrentFrame = std::clamp(frame, 0, n - 1);
    t.Main.SetWorkFrame(t.CurrentFrame, -1);
    if (t.ShownReference) t.ShownReference->SetWorkFrame(t.CurrentFrame, -1);
    t.FrameLabel.Caption = FrameNumberCaption(t.CurrentFrame);
    t.NameLabel.Caption = FrameNameCaption(t.Main, t.CurrentFrame);
    UpdateFaceNormals(t.Main, t.ShownReference, t.CurrentFrame);
    return FrameChanged();
}

RedrawRequest StepFrame(FrameTarget& t, FrameButton direction) {
    // With 5 frames, Next from 4 gives 0 and Prev from 0 gives 4. A current frame outside the
    // range is treated as an end, so Next goes to 0 and Prev to the last.
    const int last = FrameCount(t.Main) - 1;
    if (last < 0) return RedrawRequest::None();
    const int cur = t.CurrentFrame;
    int next = 0;
    if (direction == FrameButton::Next)
        next = (cur >= last || cur < 0) ? 0 : cur + 1;
    else
        next = (cur <= 0 || cur > last) ? last : cur - 1;
    return JumpToFrame(t, next);
}

RedrawRequest FrameButtons::MouseDown(FrameButton button, MouseButton mouse, std::int64_t nowMs,
                                      FrameTarget& target) {
    switch (mouse) {
    case MouseButton::Left: {
        RedrawRequest r = StepFrame(target, button);
        repeating_ = button;
        lastFiredMs_ = nowMs;
        ButTimer.Interval = kFirstRepeatMs;
        ButTimer.Enabled = true;
        return r;
    }
    case MouseButton::Right:
        // Without frames this passes -1, which is harmless because JumpToFrame returns before it
        // clamps.
        return JumpToFrame(target, button == FrameButton::Next ? FrameCount(target.Main) - 1 : 0);
    default:
        return RedrawRequest::None();
    }
}

void FrameButtons::MouseUp() {
    ButTimer.Enabled = false;
}

RedrawRequest FrameButtons::Tick(std::int64_t nowMs, FrameTarget& target) {
    // After a press at 1000 ms, a call at 1499 does nothing and one at 1500 steps. The interval is
    // then 200, so the next step is due at 1700.
    if (!ButTimer.Enabled || nowMs - lastFiredMs_ < ButTimer.Interval) return RedrawRequest::None();
    return ButTimerTimer(nowMs, target);
}

RedrawRequest FrameButtons::ButTimerTimer(std::int64_t nowMs, FrameTarget& target) {
    // A single-shot timer event can still arrive after the release, and must not step then.
    if (!ButTimer.Enabled) return RedrawRequest::None();
    lastFiredMs_ = nowMs;
    ButTimer.Interval = kRepeatMs;
    return StepFrame(target, repeating_);
}

FrameLabelAction FrameLabelMouseDown(MouseButton mouse) {
    return mouse == MouseButton::Right ? FrameLabelAction::GotoFrame : FrameLabelAction::None;
}

} // namespace karst
