// The editor session: construction, the document's requests, layout, painting, frames, undo and the
// notifications. The mouse handlers live in EditorMouse.cpp, the commands in EditorCommands.cpp.
#include "editor/Editor.h"

#include "editor/Fit.h"
#include "editor/NavigationText.h"
#include "platform/Host.h"
#include "render/CameraView.h"
#include "render/ColourScheme.h"
#include "render/PaintViews.h"
#include "undo/MainUndoCommand.h"
#include "undo/UndoContext.h"

#include <algorithm>

namespace karst {

// ---- The document's requests ---------------------------------------------------------------------

void Editor::DocumentBridge::Send(Receiver to, Notification message) {
    // HandleNotification runs the editor's part and then passes the message to the view itself, so
    // this branch must return; messages for the skin windows go through NotifySkinWindows instead.
    if (to == Receiver::Main) {
        e_.HandleNotification(message);
        return;
    }
    e_.NotifySkinWindows(to, message);
}
void Editor::DocumentBridge::Post(Receiver to, Notification message) {
    // Nothing is handled at posting time. The view delivers the message later, and only then does
    // the session act on it.
    e_.view_.Post(to, message);
}
void Editor::DocumentBridge::SetBusy(bool busy) {
    // Kept in the session as well as shown by the view, because playback ticks must leave the
    // models alone while the document is busy.
    e_.busy_ = busy;
    e_.view_.SetBusy(busy);
}
bool Editor::DocumentBridge::PlaybackRunning() {
    return e_.Play.Running();
}
void Editor::DocumentBridge::StopPlayback() {
    e_.StopPlayback();
    e_.view_.StopPlayback();
}
void Editor::DocumentBridge::RefreshFrameRanges() {
    e_.RefreshFrameRanges();
}
void Editor::DocumentBridge::RecomputeLayout() {
    // Runs an ordinary resize with the client area already stored, so panes and surfaces are right
    // before the view lays out its widgets.
    e_.Resize(e_.Client);
    e_.view_.RecomputeLayout();
}
void Editor::DocumentBridge::EnableFrameButtons() {
    e_.view_.EnableFrameButtons();
}
void Editor::DocumentBridge::FitAll() {
    e_.FitButClick();
    e_.view_.FitAll();
}
void Editor::DocumentBridge::RecentFilesChanged() {
    e_.view_.RecentFilesChanged();
}
void Editor::DocumentBridge::SetMd2ExportName(const std::string& name) {
    e_.view_.SetMd2ExportName(name);
}
void Editor::DocumentBridge::SkinSizeChanged(int width, int height) {
    e_.view_.SkinSizeChanged(width, height);
}
void Editor::DocumentBridge::ClearUndoLists() {
    // A load or File > New renumbers every element: no record and no camera projection still fits.
    e_.Undo.Main.Clear();
    e_.Undo.Skin.Clear();
    e_.Painter.ClearUndoLists(); // paint records hold pixels of skins that are gone
    e_.InvalidateCameraPicks();
    e_.DropStaleFaceCorners();
    e_.view_.ClearUndoLists();
}
void Editor::DocumentBridge::WriteKeyBindings() {
    e_.view_.WriteKeyBindings();
}
void Editor::DocumentBridge::ShowSaveProgress(bool shown) {
    e_.view_.ShowSaveProgress(shown);
}
void Editor::DocumentBridge::SaveProgressStep(int done, int total, const std::string& frameName) {
    e_.view_.SaveProgressStep(done, total, frameName);
}
bool Editor::DocumentBridge::ImportProgress(std::size_t done, std::size_t total) {
    return e_.view_.ImportProgress(done, total);
}
void Editor::DocumentBridge::ImportEnded() {
    e_.view_.ImportEnded();
}
void Editor::DocumentBridge::SaveConfiguration() {
    e_.view_.SaveConfiguration();
}

// ---- Construction and start-up -----------------------------------------------------------------

Editor::Editor(EditorView& view, Host& host, ModelFileIo io)
    : view_(view), ownResources_(std::make_unique<Resources>(host)), res_(*ownResources_), bridge_(*this),
      skinBridge_(*this), parts_(*this), Doc(bridge_, res_.host, res_.palette, std::move(io)) {
    // Members are built in the order the header declares them: ownResources_ before res_, which
    // refers to it, and bridge_ before Doc, which is handed it. Reordering those declarations
    // would let one use another that does not exist yet.
    Init();
}

Editor::Editor(EditorView& view, Resources& resources, ModelFileIo io)
    : view_(view), res_(resources), bridge_(*this), skinBridge_(*this), parts_(*this),
      Doc(bridge_, res_.host, res_.palette, std::move(io)) {
    // ownResources_ stays null here; res_ refers to the caller's object.
    Init();
}

void Editor::Init() {
    SkinEdit.SetView(&skinBridge_);
    Layout.PanelWidth = kSidePanelWidth;
    // Each pane gets a real 1 x 1 surface at once, because Surface, Resize and Paint dereference
    // these pointers directly and may run before the client area is known.
    for (auto& s : surfaces_) {
        s = std::make_unique<TDIBitmap8>();
        s->SetSize(1, 1);
    }
}

// Defined here, where TDIBitmap8 is a complete type. The header only forward-declares it, and
// unique_ptr needs the full type to delete the surfaces.
Editor::~Editor() = default;

void Editor::FormCreate() {
    Layout.SplitX = 0.5f;
    Layout.SplitY = 0.5f;
    // Has to come before the captions and the fit below, which read the model it sets up.
    Doc.FormCreate();
    Doc.CurrentFrame = 0;
    FrameLabel.Caption = FrameNumberCaption(0);
    NameLabel.Caption = FrameNameCaption(Doc.Main, 0);
    GridSizeLabel.Caption = GridSizeCaption(View);
    ActivePage = ToolPage::Modify;
    ToolPageControlChange(ToolPage::Modify);
    FitButClick();
    SelectVertexButClick();
}

void Editor::FinishStartup() {
    // The order decides where a second click on Select leads: clicking the current tool returns to
    // the previous one, so Pan Views is clicked just before the last Select.
    ToolButtonClick(ToolButton::Select);
    ToolButtonClick(ToolButton::PanViews);
    ToolButtonClick(ToolButton::Select);
    RefreshFrameRanges();
    RequestRedraw(RedrawRequest::AllPanes());
}

// ---- Layout and painting -----------------------------------------------------------------------

void Editor::Resize(const ClientArea& client) {
    Client = client;
    ResizeViews(Layout, View, Client);
    for (int i = 0; i < 4; ++i) {
        const PaneRect r = PaneRectOf(Layout, i);
        TDIBitmap8& s = *surfaces_[static_cast<std::size_t>(i)];
        // A pane squeezed to nothing still gets a bitmap: a rectangle of 0 x 240 gives a surface
        // of 1 x 240.
        const int w = std::max(1, r.Width), h = std::max(1, r.Height);
        // A pane whose size did not change keeps its bitmap as it is.
        if (s.width != w || s.height != h) s.SetSize(w, h);
    }
    RequestRedraw(RedrawRequest::AllPanes());
}

void Editor::SetPaneSizes(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    Layout.SplitX = 0.5f;
    Layout.SplitY = 0.5f;
    // Works back from the pane size to the client area. With a panel 100 wide, panes of 200 x 150
    // need 100 + 2 * 200 = 500 by 2 * 150 + 42 = 342.
    Resize({Layout.PanelWidth + 2 * w, 2 * h + kBottomPanelHeight, kBottomPanelHeight});
}

std::pair<int, int> Editor::PaneToClient(int pane, int x, int y) const {
    // An index out of range is clamped rather than refused: -1 gives pane 0 and 7 gives pane 3.
    const PaneRect r = PaneRectOf(Layout, std::clamp(pane, 0, 3));
    return {r.Left + x, r.Top + y};
}

TDIBitmap8& Editor::Surface(int pane) {
    return *surfaces_[static_cast<std::size_t>(std::clamp(pane, 0, 3))];
}

const TDIBitmap8& Editor::Surface(int pane) const {
    return *surfaces_[static_cast<std::size_t>(std::clamp(pane, 0, 3))];
}

// Gathers what one paint needs. The model and the view parameters go in as pointers, not copies,
// so the result is for immediate use, before the session changes again.
PaintViewsInput Editor::MakePaintInput() const {
    PaintViewsInput in;
    in.model = &Doc.Main;
    in.params = &View;
    const auto mode = static_cast<int>(Mode);
    const CameraViewSettings cs = FillCameraViewSettings(Display, View, mode);
    in.flat.ticks = Display.VertTicks;
    in.flat.origin = Display.ShowOrigin;
    // The flat views are told whether to draw back faces, the camera view below whether to cull
    // them, so the two flags have opposite senses.
    in.flat.backfaces = Display.Draw2DBackfaces;
    in.flat.normals = static_cast<std::uint8_t>(cs.Normals);
    in.flat.selectionMode = static_cast<std::uint8_t>(mode);
    in.flat.bonesPage = ActivePage == ToolPage::Bones;
    in.flat.vertexSize = SelectedVertexSize(DevicePixelRatio);
    in.camera.shading = static_cast<std::uint8_t>(cs.Lighting);
    in.camera.fill = static_cast<std::uint8_t>(cs.Fill);
    in.camera.normals = static_cast<std::uint8_t>(cs.Normals);
    in.camera.grid = cs.ShowGrid ? 1 : 0;
    in.camera.cullBackFaces = cs.CullBackFaces ? 1 : 0;
    in.camera.origin = cs.ShowOrigin ? 1 : 0;
    in.camera.ticks = cs.VertexTicks ? 1 : 0;
    in.camera.selectionMode = static_cast<std::uint8_t>(cs.SelectionMode);
    in.camera.vertexSize = in.flat.vertexSize;
    in.camera.lightCount = LightCount;
    SetCameraView(in.camera, View);
    in.camera.skin = SkinEdit.CurrentSkin();
    in.scene.reference = Doc.ShownReference;
    in.scene.feedback = Drag.Feedback();
    in.scene.colours = res_.colours;

    in.cameraPlaying = Play.Running();
    return in;
}

std::array<bool, 4> Editor::Paint() {
    DropStaleFaceCorners(); // the views draw the corners of the face being built
    const PaintViewsInput in = MakePaintInput();
    ViewRedrawFlags flags;
    flags.redraw = pending_;
    pending_ = {false, false, false, false};
    // The surfaces are handed over as XY, ZY, XZ, camera, while pane indices run XY, XZ, ZY,
    // camera. The return statement puts the answers back into pane order, so a drawn ZY view is
    // reported in element 2.
    const std::array<TDIBitmap8*, 4> order = {surfaces_[kPaneXY].get(), surfaces_[kPaneZY].get(),
                                              surfaces_[kPaneXZ].get(), surfaces_[kPaneCamera].get()};
    const std::array<bool, 4> drawn = PaintViews(order, in, flags, cameraState_);
    if (drawn[kSurfaceCamera]) {
        // The projections are stored with the element counts and options of the render they came
        // from. When the camera pane was not drawn, the earlier picks stay as they were, valid or
        // not.
        cameraPicks_.Valid = true;
        cameraPicks_.Projected = cameraState_.projected;
        cameraPicks_.NumVerts = Doc.Main.Header.NumVerts;
        cameraPicks_.NumTris = Doc.Main.Header.NumTris;
        cameraPicks_.Options = in.camera;
    }
    return {drawn[kSurfaceXY], drawn[kSurfaceXZ], drawn[kSurfaceZY], drawn[kSurfaceCamera]};
}

void Editor::RequestRedraw(const RedrawRequest& r) {
    if (!r.Repaint) return;
    // The painter shows the camera's view of the model: it follows every camera redraw.
    if (r.SkinPainter || r.Panes[kPaneCamera]) Painter.Repaint();
    // Requests add up until the next Paint: with XY already pending, a camera-only request leaves
    // both XY and camera set.
    for (std::size_t i = 0; i < 4; ++i)
        pending_[i] = pending_[i] || r.Panes[i];
    // Must follow the merge above, because the view may call Paint at once and Paint reads and
    // clears pending_.
    view_.Redraw(r);
}

void Editor::SetCursor(EditorCursor c) {
    if (c == Cursor) return;
    Cursor = c;
    view_.CursorChanged(c);
}

// ---- Notifications -------------------------------------------------------------------------------

void Editor::HandleNotification(Notification message) {
    switch (message) {
    case Notification::SelectionSync:
        AfterSelectionChange();
        break;
    case Notification::FrameRanges:
        RefreshFrameRanges();
        AfterSelectionChange();
        break;
    case Notification::CommitWork:
        // A current frame outside the model commits nothing; with 5 frames only 0 to 4 pass.
        if (Doc.CurrentFrame >= 0 && Doc.CurrentFrame < Doc.Main.Header.NumFrames)
            Doc.Main.CommitWorkVerts(Doc.CurrentFrame);
        break;
    case Notification::FrameLabels:
        NameLabel.Caption = FrameNameCaption(Doc.Main, 0);
        FrameLabel.Caption = FrameNumberCaption(Doc.CurrentFrame);
        ControlsChanged();
        break;
    case Notification::Repaint:
        // Only marks the panes. There is no Redraw call here, as the view gets the Repaint message
        // itself at the end.
        pending_ = {true, true, true, true};
        break;
    case Notification::StopPlayback:
        StopPlayback();
        break;
    case Notification::PlayRangeReset:
        ResetPlayRange(Play.Range, Doc.Main.Header.NumFrames);
        ControlsChanged();
        break;
    default:
        break;
    }
    // Sent for every message, also those without a case above, and only after the session's state
    // has changed, so the view copies the new values.
    view_.Send(Receiver::Main, message);
}

// ---- Undo, view, frames ------------------------------------------------------------------------

void Editor::UndoClick() {
    // A drag under way has not pushed its record yet, so an undo now would take back the step
    // before it while the drag's own changes are still in the model.
    if (TransformDragUnderWay()) return;
    RunUndoList(Undo.Main.Undos);
}

void Editor::RedoClick() {
    if (TransformDragUnderWay()) return;
    RunUndoList(Undo.Main.Redos);
}

// Undo and Redo share this path and differ only in the list they pass.
void Editor::RunUndoList(UndoList& list) {
    // Undo commits the working positions first: never a pose blended by playback.
    StopPlayback();
    // Read after playback has stopped, because stopping goes back to the frame where playback
    // started. The command may change this local through ctx; otherwise the same frame is shown
    // again.
    int frame = Doc.CurrentFrame;
    const UndoContext ctx{Doc.Main, Doc.ShownReference, Doc.CurrentFrame, &frame};
    // A copy, not a reference: AfterUndoCommand compares it with the numbering the command leaves
    // behind.
    const ModelNumbering before = Doc.Main.Numbering;
    // A record refused because it would carry positions past the largest float is reported (the list
    // has discarded it).
    std::string refused;
    RunMainUndoCommand(list, ctx, &refused);
    if (!refused.empty())
        Doc.Dialogs().MessageBox("\"" + refused +
                                     "\" would move vertices beyond the coordinates a model can hold.",
                                 "Error", MsgButtons::Ok, MsgIcon::Error);
    AfterUndoCommand(before);
    // The drag read-outs ("165.3 %") described the step just undone or redone.
    ClearCoordinateReadout(Readout);
    // A frame command's record brings back its frames and its current frame.
    Doc.CurrentFrame = frame;
    // The command may have changed the number of frames, so the ranges are refreshed before the
    // labels and the scroll bar are set from the new current frame.
    RefreshFrameRanges();
    ShowCurrentFrame();
    AfterSelectionChange();
    RedrawRequest r = RedrawRequest::AllPanes();
    r.FrameLabelsNow = true;
    RequestRedraw(r);
}

void Editor::AfterUndoCommand(const ModelNumbering& before) {
    // A snapshot put back renumbers the elements: the last camera render and a face being built no
    // longer name them.
    if (!before.Matches(Doc.Main.Numbering, ModelPart::All)) InvalidateCameraPicks();
    DropStaleFaceCorners();
}

void Editor::FitButClick() {
    FitAll(View, Layout, Doc.Main, static_cast<std::uint8_t>(Mode));
    RequestRedraw(RedrawRequest::AllPanes());
}

void Editor::FitSelectedButClick() {
    FitSelected(View, Layout, Doc.Main, static_cast<std::uint8_t>(Mode));
    RequestRedraw(RedrawRequest::AllPanes());
}

void Editor::ZoomInClick() {
    RequestRedraw(ZoomIn(View));
}

void Editor::ZoomOutClick() {
    RequestRedraw(ZoomOut(View));
}

void Editor::IncreaseGridSizeClick() {
    RequestRedraw(IncreaseGridSize(View, GridSizeLabel));
    // The caption was changed in GridSizeLabel only; this call lets the window copy it into its
    // widget.
    ControlsChanged();
}

void Editor::DecreaseGridSizeClick() {
    RequestRedraw(DecreaseGridSize(View, GridSizeLabel));
    ControlsChanged();
}

void Editor::GroundPlanePositionClick() {
    const GroundPlaneChange change = GroundPlanePosition(View, Doc.Dialogs());
    ShowMessages(Doc.Dialogs(), change.Result);
    RequestRedraw(change.Redraw);
}

void Editor::DisplayItemClick(DisplayItem item) {
    RequestRedraw(ClickDisplayItem(Display, item, MainWindowActive));
    // Called even when the item was refused and no redraw follows, so that the window can set its
    // check marks back to what the options say.
    ControlsChanged();
}

// Made anew for each frame change, since it carries whether playback is running at that moment.
FrameTarget Editor::MakeFrameTarget() {
    return FrameTarget{Doc.Main, Doc.ShownReference, Doc.CurrentFrame, FrameLabel, NameLabel, Play.Running()};
}

// Reads Doc.CurrentFrame for both captions and the scroll bar, so callers run it after the frame
// has changed.
void Editor::ShowCurrentFrame() {
    FrameLabel.Caption = FrameNumberCaption(Doc.CurrentFrame);
    NameLabel.Caption = FrameNameCaption(Doc.Main, Doc.CurrentFrame);
    Playback.ScrollTo(Doc.CurrentFrame);
}

void Editor::StepFrame(FrameButton direction) {
    // The frames of a transform drag are fixed at its press; a frame change would make its record
    // undo the wrong frames.
    if (TransformDragUnderWay()) return;
    FrameTarget t = MakeFrameTarget();
    // The karst:: prefix is needed: inside the class the plain name means this member function and
    // hides the free one that does the step.
    RequestRedraw(karst::StepFrame(t, direction));
    ShowCurrentFrame();
    ControlsChanged();
}

void Editor::JumpToFrame(int frame) {
    if (TransformDragUnderWay()) return;
    FrameTarget t = MakeFrameTarget();
    RequestRedraw(karst::JumpToFrame(t, frame));
    ShowCurrentFrame();
    ControlsChanged();
}

void Editor::FrameButtonMouseDown(FrameButton button, MouseButton mouse, std::int64_t nowMs) {
    if (TransformDragUnderWay()) return;
    FrameTarget t = MakeFrameTarget();
    RequestRedraw(FrameButtonState.MouseDown(button, mouse, nowMs, t));
    ShowCurrentFrame();
    ControlsChanged();
}

void Editor::FrameButtonMouseUp() {
    FrameButtonState.MouseUp();
}

void Editor::FrameButtonTick(std::int64_t nowMs) {
    if (TransformDragUnderWay()) return;
    FrameTarget t = MakeFrameTarget();
    const RedrawRequest r = FrameButtonState.Tick(nowMs, t);
    RequestRedraw(r);
    // A tick that asks for no repaint ends here, which spares the labels, the scroll bar and the
    // widgets a refresh on every timer tick.
    if (!r.Repaint) return;
    ShowCurrentFrame();
    ControlsChanged();
}

} // namespace karst
