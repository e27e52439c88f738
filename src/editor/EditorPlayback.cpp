// The editor session's share of playback and its camera output: the picture of a playback tick and
// "Save Camera Animation...". Playback itself is the part Playback (editor/PlaybackPart.h); the image
// series editor/CameraAnimation.h.
#include "editor/Editor.h"
#include "editor/NavigationText.h"

#include "render/ColourScheme.h"
#include "render/PaintViews.h"

#include <algorithm>

namespace karst {

// ---- The playback part's context ------------------------------------------------------------------

bool Editor::PartsBridge::PlaybackHeld() const {
    // Either flag alone is enough to hold playback: the session's own or the one in the camera
    // view's state.
    return e_.busy_ || e_.cameraState_.busy;
}

// Draws one playback tick. The flat panes are drawn only where `panes` asks for them, while the
// camera view is drawn on every call whatever its own entry says. With only the XY entry set, the
// XY pane and the camera pane are drawn and shown.
void Editor::ShowPlaybackPanes(const std::array<bool, 4>& panes) {
    TCompleteModel& m = Doc.Main;
    const PaintViewsInput in = MakePaintInput();
    std::array<bool, 4> shown{};
    for (const int pane : {kPaneXY, kPaneZY, kPaneXZ}) {
        if (!panes[static_cast<std::size_t>(pane)]) continue;
        DrawFlatView(Surface(pane), pane, m, View, in.flat, in.scene.feedback, in.scene.colours);
        shown[static_cast<std::size_t>(pane)] = true;
    }
    RenderCameraView(Surface(kPaneCamera), m, in.camera, in.scene, cameraState_);
    // Recorded after the render, together with the vertex and triangle counts and the options of
    // this picture, so that the picks belong to what the pane now shows.
    cameraPicks_.Valid = true;
    cameraPicks_.Projected = cameraState_.projected;
    cameraPicks_.NumVerts = m.Header.NumVerts;
    cameraPicks_.NumTris = m.Header.NumTris;
    cameraPicks_.Options = in.camera;
    shown[kPaneCamera] = true;
    view_.ShowPanes(shown);
}

// ---- Camera animation ----------------------------------------------------------------------------

CameraOptions Editor::CurrentCameraOptions() const {
    // Taken from the same paint input as the on-screen camera view, so a saved series uses the
    // options the user sees.
    return MakePaintInput().camera;
}

// Reads the fields of SaveCamera as they stand and shows no dialog. The request holds pointers to
// the model, the reference model and the camera surface, so these must stay in place until the
// series is written.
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

// Returns the number of images written, which is 0 when frame editing is blocked or the dialog is
// cancelled.
int Editor::SaveCameraAnimationClick() {
    if (FrameEditing.Blocked()) return 0;
    // The images show the model as edited, never a pose blended by playback.
    StopPlayback();
    if (!Doc.Dialogs().ShowModalForm(SaveCamera)) return 0;
    SaveCamera.ShowPositions();
    // Committed only once the dialog is accepted, and before the series reads the model.
    FrameEditing.CommitWork();
    RefreshFrameRanges();
    const SeriesResult result = WriteCameraAnimation(BmpEncoder());
    if (!result.Ok())
        ShowMessages(Doc.Dialogs(), result.Result);
    else
        Doc.Dialogs().MessageBox(SeriesReport(SplitSeriesBase(SaveCamera.FileNameEdit), result.Written),
                                 "Save Camera Animation", MsgButtons::Ok, MsgIcon::Information);
    // Runs after a failed series as well: with a reference shown, the face normals are computed
    // again for the current frame before the panes are redrawn.
    if (Doc.ShownReference) {
        UpdateFaceNormals(Doc.Main, Doc.ShownReference, Doc.CurrentFrame);
        RequestRedraw(RedrawRequest::AllPanes());
    }
    ControlsChanged();
    return result.Written;
}

} // namespace karst
