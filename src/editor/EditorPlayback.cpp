// The editor session's playback and camera output: "Play Cam.", the playback tick, the play range
// controls, the frame rate, interpolation, the "Play Camera" items, the frame scroll bar and "Save
// Camera Animation...". The clock and the range rules are editor/Playback.h; the image series
// editor/CameraAnimation.h.
#include "editor/Editor.h"
#include "editor/NavigationText.h"

#include "render/ColourScheme.h"
#include "render/PaintViews.h"

#include <algorithm>

namespace karst {

// ---- Start, stop, tick ---------------------------------------------------------------------------

void Editor::PlayButClick() {
    // A drag's record describes the working positions it moved; playback would replace them. (A
    // press that starts a drag stops playback, so playback never runs during one.)
    if (!Play.Running() && TransformDragUnderWay()) return;
    RefreshFrameRanges();
    Play.Clock.PlayFraction = kPlayNotStarted;
    Play.PlayTimerEnabled = !Play.PlayTimerEnabled;
    Play.TimeScroll.ScrollHandlerAttached = !Play.PlayTimerEnabled;
    TCompleteModel& m = Doc.Main;
    const int n = m.Header.NumFrames;
    if (Play.PlayTimerEnabled) {
        const bool wasBusy = busy_;
        busy_ = true;
        if (Doc.CurrentFrame >= 0 && Doc.CurrentFrame < n) m.CommitWorkVerts(Doc.CurrentFrame);
        UpdateFaceNormals(m, Doc.ShownReference, Doc.CurrentFrame);
        busy_ = wasBusy;
        Play.PlayMark = Doc.CurrentFrame;
        Play.LastGoodRange = PlayRange();
    } else {
        const bool wasBusy = busy_;
        busy_ = true;
        Doc.CurrentFrame = std::clamp(Play.PlayMark, 0, std::max(0, n - 1));
        m.SetWorkFrame(Doc.CurrentFrame, -1);
        if (Doc.ShownReference) Doc.ShownReference->SetWorkFrame(Doc.CurrentFrame, -1);
        UpdateFaceNormals(m, Doc.ShownReference, Doc.CurrentFrame);
        busy_ = wasBusy;
        ShowCurrentFrame();
        RedrawRequest r = RedrawRequest::AllPanes();
        r.FrameLabelsNow = true;
        RequestRedraw(r);
    }
    ControlsChanged();
}

void Editor::StopPlayback() {
    if (Play.Running()) PlayButClick();
}

void Editor::PlayTimerTimer() {
    if (!Play.Running()) return;
    TCompleteModel& m = Doc.Main;
    const int n = m.Header.NumFrames;
    if (n <= 0) return;
    // The range is read from the edits; one that leaves no frames of the model keeps the last good one.
    if (const auto typed = TypedPlayRange(Play.Range, n))
        Play.LastGoodRange = *typed;
    else
        Play.LastGoodRange = ClampFrameRange(Play.LastGoodRange.first, Play.LastGoodRange.second, n);
    const auto [first, last] = Play.LastGoodRange;
    Doc.CurrentFrame = std::clamp(Doc.CurrentFrame, 0, n - 1);
    const int fps = std::clamp(Play.FrameRateUpDown.Position, 1, 100);
    const PlayStep step =
        PlayTick(Play.Clock, Doc.CurrentFrame, Doc.Dialogs().Milliseconds(), fps, first, last);
    Play.TimeScroll.Position = std::clamp(Doc.CurrentFrame, Play.TimeScroll.Min, Play.TimeScroll.Max);
    if (busy_ || cameraState_.busy) return;

    const auto [t, other] = ShownPosition(step, Play.InterpolationBut);
    m.SetWorkFrame(t, other);
    if (Doc.ShownReference) Doc.ShownReference->SetWorkFrame(t, other);
    UpdateFaceNormals(m, Doc.ShownReference, Doc.CurrentFrame);

    const PaintViewsInput in = MakePaintInput();
    std::array<bool, 4> shown{};
    struct Flat {
        bool checked;
        int pane;
    };
    const Flat flats[3] = {
        {Play.PlayCameraXY, kPaneXY}, {Play.PlayCameraZY, kPaneZY}, {Play.PlayCameraXZ, kPaneXZ}};
    for (const Flat& f : flats) {
        if (!f.checked) continue;
        DrawFlatView(Surface(f.pane), f.pane, m, View, in.flat, in.scene.feedback, in.scene.colours);
        shown[static_cast<std::size_t>(f.pane)] = true;
    }
    RenderCameraView(Surface(kPaneCamera), m, in.camera, in.scene, cameraState_);
    cameraPicks_.Valid = true;
    cameraPicks_.Projected = cameraState_.projected;
    cameraPicks_.NumVerts = m.Header.NumVerts;
    cameraPicks_.NumTris = m.Header.NumTris;
    cameraPicks_.Options = in.camera;
    shown[kPaneCamera] = true;
    view_.ShowPanes(shown);
}

// ---- Controls ------------------------------------------------------------------------------------

void Editor::InterpolationButClick() {
    Play.InterpolationBut = !Play.InterpolationBut;
    ControlsChanged();
}

void Editor::PlayCameraClick(PlayCameraItem item) {
    switch (item) {
    case PlayCameraItem::XY:
        Play.PlayCameraXY = !Play.PlayCameraXY;
        break;
    case PlayCameraItem::ZY:
        Play.PlayCameraZY = !Play.PlayCameraZY;
        break;
    case PlayCameraItem::XZ:
        Play.PlayCameraXZ = !Play.PlayCameraXZ;
        break;
    }
    ControlsChanged();
}

void Editor::FrameRateEditChange(const std::string& text) {
    Play.FrameRateEdit = text;
    if (const auto v = ParseWholeNumber(text)) Play.FrameRateUpDown.SetPosition(*v);
    ControlsChanged();
}

void Editor::FrameRateUpDownClick(int step) {
    Play.FrameRateUpDown.SetPosition(Play.FrameRateUpDown.Position + step);
    Play.FrameRateEdit = std::to_string(Play.FrameRateUpDown.Position);
    ControlsChanged();
}

void Editor::MinAnimEditChange(const std::string& text) {
    Play.Range.MinAnimText = text.empty() ? "0" : text;
    if (const auto v = ParseWholeNumber(Play.Range.MinAnimText)) Play.Range.MinAnimUpDown.SetPosition(*v);
    ControlsChanged();
}

void Editor::MaxAnimEditChange(const std::string& text) {
    Play.Range.MaxAnimText = text.empty() ? "0" : text;
    if (const auto v = ParseWholeNumber(Play.Range.MaxAnimText)) Play.Range.MaxAnimUpDown.SetPosition(*v);
    ControlsChanged();
}

void Editor::MaxAnimEditExit() {
    PlayRangeControls& r = Play.Range;
    const auto mx = ParseWholeNumber(r.MaxAnimText);
    if (!mx) {
        ShowError(Doc.Dialogs(), InvalidIntegerMessage(r.MaxAnimText));
        return;
    }
    const int n = Doc.Main.Header.NumFrames;
    int last = std::min(*mx, n - 1);
    if (const auto mn = ParseWholeNumber(r.MinAnimText); mn && last < *mn) last = *mn;
    r.MaxAnimUpDown.SetLimits(0, std::max(0, n - 1));
    r.MaxAnimUpDown.SetPosition(last);
    RefreshPlayRange(r, n);
    ControlsChanged();
}

void Editor::MinAnimEditExit() {
    PlayRangeControls& r = Play.Range;
    const auto mn = ParseWholeNumber(r.MinAnimText);
    if (!mn) {
        ShowError(Doc.Dialogs(), InvalidIntegerMessage(r.MinAnimText));
        return;
    }
    // A first frame after the last is brought back to the last (the up-down's maximum).
    r.MinAnimUpDown.SetPosition(std::max(*mn, 0));
    RefreshPlayRange(r, Doc.Main.Header.NumFrames);
    ControlsChanged();
}

void Editor::MinAnimUpDownClick(int step) {
    Play.Range.MinAnimUpDown.SetPosition(Play.Range.MinAnimUpDown.Position + step);
    RefreshFrameRanges();
}

void Editor::MaxAnimUpDownClick(int step) {
    Play.Range.MaxAnimUpDown.SetPosition(Play.Range.MaxAnimUpDown.Position + step);
    RefreshFrameRanges();
}

void Editor::MinAnimUpDownMouseUp(MouseButton button) {
    if (button != MouseButton::Right) return;
    if (const auto f = ChooseFrame(Doc.Dialogs(), Doc.Main, Play.Range.MinAnimUpDown.Position)) {
        Play.Range.MinAnimUpDown.SetLimits(0, std::max(0, Doc.Main.Header.NumFrames - 1));
        Play.Range.MinAnimUpDown.SetPosition(*f);
        RefreshFrameRanges();
    }
}

void Editor::MaxAnimUpDownMouseUp(MouseButton button) {
    if (button != MouseButton::Right) return;
    if (const auto f = ChooseFrame(Doc.Dialogs(), Doc.Main, Play.Range.MaxAnimUpDown.Position)) {
        Play.Range.MaxAnimUpDown.SetLimits(0, std::max(0, Doc.Main.Header.NumFrames - 1));
        Play.Range.MaxAnimUpDown.SetPosition(*f);
        RefreshFrameRanges();
    }
}

void Editor::SetPlayRange(int first, int last) {
    const int n = Doc.Main.Header.NumFrames;
    const auto [a, b] = ClampFrameRange(first, last, n);
    PlayRangeControls& r = Play.Range;
    r.MaxAnimUpDown.SetLimits(0, std::max(0, n - 1));
    r.MaxAnimUpDown.SetPosition(b);
    r.MinAnimUpDown.SetLimits(0, b);
    r.MinAnimUpDown.SetPosition(a);
    RefreshFrameRanges();
}

std::pair<int, int> Editor::PlayRange() const {
    return {Play.Range.MinAnimUpDown.Position, Play.Range.MaxAnimUpDown.Position};
}

void Editor::TimeScrollScroll(int position) {
    if (Play.Running() || !Play.TimeScroll.ScrollHandlerAttached || TransformDragUnderWay()) return;
    FrameTarget t = MakeFrameTarget();
    const RedrawRequest r = karst::JumpToFrame(t, position);
    ShowCurrentFrame();
    RequestRedraw(r);
    ControlsChanged();
}

// ---- Camera animation ----------------------------------------------------------------------------

CameraOptions Editor::CurrentCameraOptions() const {
    return MakePaintInput().camera;
}

SeriesResult Editor::WriteCameraAnimation(const ImageEncoder& encode) {
    CameraSeriesRequest req;
    req.Model = &Doc.Main;
    req.Reference = Doc.ShownReference;
    req.RestoreFrame = Doc.CurrentFrame;
    req.Options = CurrentCameraOptions();
    req.Colours = Res().colours;
    req.SurfaceTemplate = &Surface(kPaneCamera);
    req.Width = SaveCamera.WidthUpDown.Position;
    req.Height = SaveCamera.HeightUpDown.Position;
    req.Name = SplitSeriesBase(SaveCamera.FileNameEdit);
    req.Encode = encode;
    const auto [first, last] = PlayRange();
    return WriteCameraSeries(req, SeriesPositions(first, last, SaveCamera.FRPUpDown.Position));
}

int Editor::SaveCameraAnimationClick() {
    if (FrameCommandBlocked()) return 0;
    // The images show the model as edited, never a pose blended by playback.
    StopPlayback();
    if (!Doc.Dialogs().ShowModalForm(SaveCamera)) return 0;
    SaveCamera.ShowPositions();
    CommitWork();
    RefreshFrameRanges();
    const SeriesResult result = WriteCameraAnimation(BmpEncoder());
    if (!result.Ok())
        ShowMessages(Doc.Dialogs(), result.Result);
    else
        Doc.Dialogs().MessageBox(SeriesReport(SplitSeriesBase(SaveCamera.FileNameEdit), result.Written),
                                 "Save Camera Animation", MsgButtons::Ok, MsgIcon::Information);
    if (Doc.ShownReference) {
        UpdateFaceNormals(Doc.Main, Doc.ShownReference, Doc.CurrentFrame);
        RequestRedraw(RedrawRequest::AllPanes());
    }
    ControlsChanged();
    return result.Written;
}

} // namespace karst
