// Playback, the editor session's part that plays the animation (editor/PlaybackPart.h).
#include "editor/PlaybackPart.h"

#include "editor/FrameDialogs.h"
#include "editor/Layout.h"
#include "editor/NavigationText.h"
#include "platform/Host.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace karst {

// ---- Start, stop, tick ---------------------------------------------------------------------------

void Playback::PlayButClick() {
    // A drag's record describes the working positions it moved; playback would replace them. (A
    // press that starts a drag stops playback, so playback never runs during one.)
    if (!State.Running() && s_.TransformDragUnderWay()) return;
    s_.RefreshFrameRanges();
    Document& doc = s_.SessionDocument();
    // Reset on stopping as well as starting, so the first tick of the next run only reads the
    // clock and the time spent stopped does not count.
    State.Clock.PlayFraction = kPlayNotStarted;
    // One handler both starts and stops. The lines below read the new value: true means playback
    // has just begun.
    State.PlayTimerEnabled = !State.PlayTimerEnabled;
    // While playback runs the ticks move the scroll bar, and TimeScrollScroll uses this flag to
    // ignore it.
    State.TimeScroll.ScrollHandlerAttached = !State.PlayTimerEnabled;
    TCompleteModel& m = doc.Main;
    const int n = m.Header.NumFrames;
    if (State.PlayTimerEnabled) {
        // Ticks overwrite the working vertices through SetWorkFrame, so edits are stored in their
        // frame first or they would be lost.
        if (doc.CurrentFrame >= 0 && doc.CurrentFrame < n) m.CommitWorkVerts(doc.CurrentFrame);
        UpdateFaceNormals(m, doc.ShownReference, doc.CurrentFrame);
        State.PlayMark = doc.CurrentFrame;
        // Gives the ticks a range to fall back on if the edits hold no usable one from the start.
        State.LastGoodRange = PlayRange();
    } else {
        // Stopping returns to the frame where playback began, not the one it reached. A mark of 30
        // in a model that now has 20 frames gives 19; the inner max keeps the clamp's upper bound
        // from falling below 0 in a model without frames.
        doc.CurrentFrame = std::clamp(State.PlayMark, 0, std::max(0, n - 1));
        m.SetWorkFrame(doc.CurrentFrame, -1);
        if (doc.ShownReference) doc.ShownReference->SetWorkFrame(doc.CurrentFrame, -1);
        UpdateFaceNormals(m, doc.ShownReference, doc.CurrentFrame);
        s_.ShowCurrentFrame();
        RedrawRequest r = RedrawRequest::AllPanes();
        r.FrameLabelsNow = true;
        s_.RequestRedraw(r);
    }
    s_.ControlsChanged();
}

void Playback::StopPlayback() {
    // PlayButClick toggles, so calling it while stopped would start playback.
    if (State.Running()) PlayButClick();
}

void Playback::PlayTimerTimer() {
    if (!State.Running()) return;
    Document& doc = s_.SessionDocument();
    TCompleteModel& m = doc.Main;
    const int n = m.Header.NumFrames;
    // Without frames the upper bound n - 1 in the clamp below would be less than its lower bound,
    // which std::clamp does not allow.
    if (n <= 0) return;
    // The range is read from the edits; one that leaves no frames of the model keeps the last good one.
    if (const auto typed = TypedPlayRange(State.Range, n))
        State.LastGoodRange = *typed;
    else
        State.LastGoodRange = ClampFrameRange(State.LastGoodRange.first, State.LastGoodRange.second, n);
    const auto [first, last] = State.LastGoodRange;
    // Kept inside the model only, not the play range; bringing the frame into the range is left to
    // PlayTick.
    doc.CurrentFrame = std::clamp(doc.CurrentFrame, 0, n - 1);
    // Read from the up-down, not from the text, so a half-typed rate leaves the last number in
    // force.
    const int fps = std::clamp(State.FrameRateUpDown.Position, 1, 100);
    // PlayTick advances doc.CurrentFrame through the reference, so the lines below already see the
    // new frame.
    const PlayStep step =
        PlayTick(State.Clock, doc.CurrentFrame, doc.Dialogs().Milliseconds(), fps, first, last);
    ScrollTo(doc.CurrentFrame);
    // Checked after the clock and the scroll bar have moved: while held, time and the current
    // frame go on, and only the working positions and the panes stay as they were.
    if (s_.PlaybackHeld()) return;

    const auto [t, other] = ShownPosition(step, State.InterpolationBut);
    m.SetWorkFrame(t, other);
    // The reference model is set to the same position, so both models show the same moment before
    // the normals are updated.
    if (doc.ShownReference) doc.ShownReference->SetWorkFrame(t, other);
    UpdateFaceNormals(m, doc.ShownReference, doc.CurrentFrame);

    std::array<bool, 4> panes{};
    panes[kPaneXY] = State.PlayCameraXY;
    panes[kPaneZY] = State.PlayCameraZY;
    panes[kPaneXZ] = State.PlayCameraXZ;
    // The camera pane is redrawn on every tick that gets this far; the flat views only when their
    // item is on.
    panes[kPaneCamera] = true;
    s_.ShowPlaybackPanes(panes);
}

// ---- Controls ------------------------------------------------------------------------------------

void Playback::InterpolationButClick() {
    // The next tick reads this flag afresh, so the change shows during playback without a restart.
    State.InterpolationBut = !State.InterpolationBut;
    s_.ControlsChanged();
}

void Playback::PlayCameraClick(PlayCameraItem item) {
    switch (item) {
    case PlayCameraItem::XY:
        State.PlayCameraXY = !State.PlayCameraXY;
        break;
    case PlayCameraItem::ZY:
        State.PlayCameraZY = !State.PlayCameraZY;
        break;
    case PlayCameraItem::XZ:
        State.PlayCameraXZ = !State.PlayCameraXZ;
        break;
    }
    s_.ControlsChanged();
}

void Playback::FrameRateEditChange(const std::string& text) {
    State.FrameRateEdit = text;
    // Text that is not a whole number is kept as typed but leaves the position alone, so typing is
    // not disturbed half way.
    if (const auto v = ParseWholeNumber(text)) State.FrameRateUpDown.SetPosition(*v);
    s_.ControlsChanged();
}

void Playback::FrameRateUpDownClick(int step) {
    State.FrameRateUpDown.SetPosition(State.FrameRateUpDown.Position + step);
    // Written from the position after it was set, not from the sum, so the edit shows what the
    // up-down accepted.
    State.FrameRateEdit = std::to_string(State.FrameRateUpDown.Position);
    s_.ControlsChanged();
}

void Playback::MinAnimEditChange(const std::string& text) {
    PlayRangeControls& r = State.Range;
    // An emptied edit counts as frame 0 instead of as text that is not a number.
    r.MinAnimText = text.empty() ? "0" : text;
    if (const auto v = ParseWholeNumber(r.MinAnimText)) r.MinAnimUpDown.SetPosition(*v);
    s_.ControlsChanged();
}

void Playback::MaxAnimEditChange(const std::string& text) {
    PlayRangeControls& r = State.Range;
    r.MaxAnimText = text.empty() ? "0" : text;
    if (const auto v = ParseWholeNumber(r.MaxAnimText)) r.MaxAnimUpDown.SetPosition(*v);
    s_.ControlsChanged();
}

void Playback::MaxAnimEditExit() {
    ShowMessages(s_.SessionDocument().Dialogs(), RunMaxAnimEditExit());
}

Outcome Playback::RunMaxAnimEditExit() {
    PlayRangeControls& r = State.Range;
    Document& doc = s_.SessionDocument();
    const auto mx = ParseWholeNumber(r.MaxAnimText);
    // Returns before any control is changed, so the wrong text stays in the edit for the user to
    // correct.
    if (!mx) return Outcome::Failure(InvalidIntegerMessage(r.MaxAnimText));
    const int n = doc.Main.Header.NumFrames;
    // With 20 frames a typed 50 becomes 19. The next line raises a last frame that lies before the
    // typed first one: first 8 and last 3 give 8.
    int last = std::min(*mx, n - 1);
    if (const auto mn = ParseWholeNumber(r.MinAnimText); mn && last < *mn) last = *mn;
    // RefreshPlayRange leaves the lower limit at the first frame of the range, so the limits are
    // opened to the whole model before the new position is set; the refresh below narrows them
    // again.
    r.MaxAnimUpDown.SetLimits(0, std::max(0, n - 1));
    r.MaxAnimUpDown.SetPosition(last);
    RefreshPlayRange(r, n);
    s_.ControlsChanged();
    return Outcome::Success();
}

void Playback::MinAnimEditExit() {
    ShowMessages(s_.SessionDocument().Dialogs(), RunMinAnimEditExit());
}

Outcome Playback::RunMinAnimEditExit() {
    PlayRangeControls& r = State.Range;
    Document& doc = s_.SessionDocument();
    const auto mn = ParseWholeNumber(r.MinAnimText);
    if (!mn) return Outcome::Failure(InvalidIntegerMessage(r.MinAnimText));
    // A first frame after the last is brought back to the last (the up-down's maximum).
    r.MinAnimUpDown.SetPosition(std::max(*mn, 0));
    RefreshPlayRange(r, doc.Main.Header.NumFrames);
    s_.ControlsChanged();
    return Outcome::Success();
}

void Playback::MinAnimUpDownClick(int step) {
    State.Range.MinAnimUpDown.SetPosition(State.Range.MinAnimUpDown.Position + step);
    s_.RefreshFrameRanges();
}

void Playback::MaxAnimUpDownClick(int step) {
    State.Range.MaxAnimUpDown.SetPosition(State.Range.MaxAnimUpDown.Position + step);
    s_.RefreshFrameRanges();
}

namespace {

// A right release on a play range up-down: "Choose a Frame" on its position; OK moves it there.
bool ChooseUpDownFrame(Document& doc, UpDownState& upDown, MouseButton button) {
    if (button != MouseButton::Right) return false;
    const auto f = ChooseFrame(doc.Dialogs(), doc.Main, upDown.Position);
    // A cancelled dialog reports false, and the callers then skip the refresh.
    if (!f) return false;
    // Opened to all frames because the choice is made among the model's frames, while the up-down
    // is normally limited by the other end of the range.
    upDown.SetLimits(0, std::max(0, doc.Main.Header.NumFrames - 1));
    upDown.SetPosition(*f);
    return true;
}

} // namespace

void Playback::MinAnimUpDownMouseUp(MouseButton button) {
    if (ChooseUpDownFrame(s_.SessionDocument(), State.Range.MinAnimUpDown, button)) s_.RefreshFrameRanges();
}

void Playback::MaxAnimUpDownMouseUp(MouseButton button) {
    if (ChooseUpDownFrame(s_.SessionDocument(), State.Range.MaxAnimUpDown, button)) s_.RefreshFrameRanges();
}

void Playback::SetPlayRange(int first, int last) {
    const int n = s_.SessionDocument().Main.Header.NumFrames;
    const auto [a, b] = ClampFrameRange(first, last, n);
    PlayRangeControls& r = State.Range;
    // The last frame is set before the first one, whose upper limit it is. With 20 frames, a
    // request for 15 to 40 gives 15 to 19.
    r.MaxAnimUpDown.SetLimits(0, std::max(0, n - 1));
    r.MaxAnimUpDown.SetPosition(b);
    r.MinAnimUpDown.SetLimits(0, b);
    r.MinAnimUpDown.SetPosition(a);
    s_.RefreshFrameRanges();
}

std::pair<int, int> Playback::PlayRange() const {
    // Taken from the positions, so a range is available even while an edit holds unfinished text.
    return {State.Range.MinAnimUpDown.Position, State.Range.MaxAnimUpDown.Position};
}

void Playback::TimeScrollScroll(int position) {
    // A jump during a drag would replace the working positions the drag is moving, so it is
    // refused like one during playback.
    if (State.Running() || !State.TimeScroll.ScrollHandlerAttached || s_.TransformDragUnderWay()) return;
    FrameTarget t = s_.CurrentFrameTarget();
    const RedrawRequest r = karst::JumpToFrame(t, position);
    s_.ShowCurrentFrame();
    s_.RequestRedraw(r);
    s_.ControlsChanged();
}

// ---- The session's shares ------------------------------------------------------------------------

void Playback::FollowFrames(int numFrames) {
    RefreshPlayRange(State.Range, numFrames);
    // Max must be updated before ScrollTo, which clamps to it: with 5 frames left, Max is 4 and a
    // position of 7 moves to 4.
    State.TimeScroll.Max = std::max(0, numFrames - 1);
    ScrollTo(State.TimeScroll.Position);
}

void Playback::ScrollTo(int frame) {
    // Moves the bar only and leaves the current frame alone, so a tick can call it without causing
    // a jump.
    State.TimeScroll.Position = std::clamp(frame, State.TimeScroll.Min, State.TimeScroll.Max);
}

} // namespace karst
