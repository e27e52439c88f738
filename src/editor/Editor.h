#pragma once
// Editor: the main editor session, without any toolkit. It holds everything the main window's
// behaviour depends on: the document (models, name, modified flag, current frame), the view
// parameters and pane layout, the display options, the undo lists, the selection mode, the tools and
// axis buttons, the axis mode, the effect range, the interaction state machine, the type-in values,
// the labels of the bottom strip and the four pane surfaces with the camera picking data.
//
// Parts: the session is composed of parts with their own state, each reaching the session only
// through a small context the editor answers (PartsBridge; editor/SessionContext.h): Playback
// (editor/PlaybackPart.h), MeshEditing (editor/MeshEditingPart.h), FrameEditing
// (editor/FrameEditingPart.h) and Transforms (editor/TransformsPart.h, also the move, rotate and scale
// drags, which the mouse handlers hand to it), beside the skin editor (SkinEdit) and the painter
// (Painter). The handlers below keep their names and forward to the part that runs them; a part's
// state that many callers read is kept under its old name too (Play, FrameForms, Clipboard, Axes,
// AxisCombo, Axis, TypeIn, ViewAxesMatrix).
//
// Who drives it:
//  - TMainForm holds one Editor. It turns Qt input into MouseInput / KeyInput (document/InputEvent.h)
//    and calls the handlers below, runs its timers into the timed handlers, and after each call copies
//    the public state (tool buttons, mode buttons, labels, check marks, panels, type-in texts) back
//    into its widgets. It paints by calling Paint() and drawing Surface(pane).
//  - `karst-tool edit` and the tests hold one with a scripted host and an EditorView that records or
//    ignores the requests; they address panes with PaneToClient. Each session has its resources
//    (host, palette, colour scheme): sessions in one process never share them.
//
// Coordinates: every MouseInput given to the pane handlers is in client coordinates of the main
// window's client area (device pixels, (0, 0) at its top left, the side panel PanelWidth wide on the
// left), exactly as PaneAt and PointerToModel (editor/Layout.h) take them.
//
// Contracts common to every handler:
//  - A handler that changes positions sets Doc.Modified and pushes one undo record onto
//    Undo.Main.Undos; selection edits push a "Select" record and, like hiding, leave the modified
//    flag alone. No record is ever applied to elements it was not made for (the records check the
//    model's counts and the numbering of its elements, model/ModelNumbering.h).
//  - A transform drag (move, rotate, scale) takes its affected vertices and its frame range once, at
//    its press. Until its release, further presses are ignored, and so are frame changes, effect
//    range changes, Undo, Redo and the type-in's Apply; a tool or tool-page switch ends it after
//    pushing its record. Drags begun in the camera pane move nothing and record nothing, and so do
//    drags that moved nothing (totals of no displacement, no angle, factors 1).
//  - A handler that changes what the panes show asks the view to redraw (EditorView::Redraw) with the
//    panes concerned; the surfaces are drawn by Paint(), which the window calls when it repaints.
//  - The user is reached through the host of the session's resources (Res(), editor/Resources.h:
//    message boxes, the choose-frame dialog, pointer warps); the document is given the same host.
//  - While the main window is closing (Doc.Closing) the tool buttons do nothing.
#include "config/CommandList.h"
#include "config/SupportPaths.h"
#include "document/Document.h"
#include "document/InputEvent.h"
#include "document/NavigationRedraw.h"
#include "editor/CameraAnimation.h"
#include "editor/DisplayMenu.h"
#include "editor/FrameButtons.h"
#include "editor/FrameDialogs.h"
#include "editor/FrameEditingPart.h"
#include "editor/Interaction.h"
#include "editor/Layout.h"
#include "editor/MeshEditingPart.h"
#include "editor/Navigation.h"
#include "editor/Paste.h"
#include "editor/Playback.h"
#include "editor/PlaybackPart.h"
#include "editor/Resources.h"
#include "editor/Selection.h"
#include "editor/TransformTools.h"
#include "editor/TransformsPart.h"
#include "model/Matrix3.h"
#include "render/DisplayOptions.h"
#include "render/ViewParams.h"
#include "skins/SkinEditor.h"
#include "skins/SkinPainter.h"
#include "skins/SkinPainterContext.h"
#include "undo/AffectedSet.h"
#include "undo/UndoPair.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karst {

class TDIBitmap8;
class WindowCommands;
class CompleteUndoNode;
struct PaintViewsInput;

// What the editor asks of the window around it, beyond the document's requests (DocumentView, which
// it extends). The document's requests reach the editor first: it answers FitAll, RefreshFrameRanges,
// ClearUndoLists, RecomputeLayout and the core part of the main window's notifications itself, then
// forwards each call here, so an override only mirrors the result into widgets (it must not fit, clear
// or lay out again). Send(Receiver::Main, m) arrives after Editor::HandleNotification(m) has run; a
// Post(Receiver::Main, m) is to be delivered later by calling Editor::HandleNotification(m). Every
// request has a harmless default so the editor runs without a window.
class EditorView : public DocumentView {
  public:
    // The panes in `request` should be drawn again (Editor::Paint) and shown. Called after the
    // editor has merged the panes into its own redraw flags; the view may call Paint at once
    // (headless sessions do, so camera picks always see the latest picture).
    virtual void Redraw(const RedrawRequest& /*request*/) {}
    // The pointer's cursor over the panes changed.
    virtual void CursorChanged(EditorCursor /*cursor*/) {}
    // The keyboard focus leaves the window's edit boxes (a press in the panes, the effect range box).
    virtual void ReleaseEditFocus() {}
    // Component state changed (tools, axis buttons, mode buttons, panels, effect range, type-in,
    // labels, undo captions): the window copies it into its widgets.
    virtual void ControlsChanged() {}
    // A playback tick has drawn these panes (by pane index) straight into their surfaces: the window
    // copies them to the screen now, without a paint cycle (Paint would not draw the flat views while
    // playback runs).
    virtual void ShowPanes(const std::array<bool, 4>& /*panes*/) {}
};

// The panels the mode buttons show and hide.
struct ModePanels {
    bool VertexOnlyPanelVisible = true; // "Vertex Mod."
    bool FaceOnlyPanelVisible = false;  // "Face Mod."
    // Set once bones mode has placed the "Effect Range" panel at this y of its page.
    std::optional<int> EffectPanelTop;
};

// The three selection counters of the bottom strip.
struct SelectionLabels {
    LabelState SelectedLabel{"0"};
    LabelState VisibleLabel{"0"};
    LabelState TotalLabel{"0"};
};

class Editor : public SkinPainterContext {
    // Answers the document's requests: the editor's part first, then the view. Declared before the
    // document, which holds it from its construction.
    class DocumentBridge : public DocumentView {
      public:
        explicit DocumentBridge(Editor& editor) : e_(editor) {}
        void Send(Receiver to, Notification message) override;
        void Post(Receiver to, Notification message) override;
        void SetBusy(bool busy) override;
        bool PlaybackRunning() override;
        void StopPlayback() override;
        void RefreshFrameRanges() override;
        void RecomputeLayout() override;
        void EnableFrameButtons() override;
        void FitAll() override;
        void RecentFilesChanged() override;
        void SetMd2ExportName(const std::string& name) override;
        void SkinSizeChanged(int width, int height) override;
        void ClearUndoLists() override;
        void WriteKeyBindings() override;
        void ShowSaveProgress(bool shown) override;
        void SaveProgressStep(int done, int total, const std::string& frameName) override;
        bool ImportProgress(std::size_t done, std::size_t total) override;
        void ImportEnded() override;
        void SaveConfiguration() override;

      private:
        Editor& e_;
    };
    // Answers the skin editor's requests: the main window's part (camera view, main panes, counters,
    // selection mode) here, the skin editor window's part (repaint, scroll bars, cursor) by the window
    // attached with SetSkinWindow.
    class SkinBridge : public SkinEditorView {
      public:
        explicit SkinBridge(Editor& editor) : e_(editor) {}
        void Repaint() override;
        void ScrollBarsChanged() override;
        void SetCursor(SkinCursor cursor) override;
        void RedrawCameraView(CameraRedraw when) override;
        void RepaintPainter() override;
        void RepaintMain() override;
        bool MainSelectionModeIsFaces() override;
        void RefreshSelectionCounts() override;
        void SkinSizeChanged(int width, int height) override;

        SkinEditorView* Window = nullptr;

      private:
        Editor& e_;
    };
    // What the session's parts (Playback, MeshEditing, FrameEditing, Transforms) reach of it: their
    // contexts, answered by the session.
    class PartsBridge : public PlaybackContext,
                        public MeshEditContext,
                        public FrameEditContext,
                        public TransformContext {
      public:
        explicit PartsBridge(Editor& editor) : e_(editor) {}
        Document& SessionDocument() override { return e_.Doc; }
        UndoLists& SessionUndo() override { return e_.Undo; }
        void RequestRedraw(const RedrawRequest& r) override { e_.RequestRedraw(r); }
        void ControlsChanged() override { e_.ControlsChanged(); }
        bool TransformDragUnderWay() const override { return e_.TransformDragUnderWay(); }
        void RefreshFrameRanges() override { e_.RefreshFrameRanges(); }
        void ShowCurrentFrame() override { e_.ShowCurrentFrame(); }
        bool PlaybackHeld() const override;
        void ShowPlaybackPanes(const std::array<bool, 4>& panes) override { e_.ShowPlaybackPanes(panes); }
        FrameTarget CurrentFrameTarget() override { return e_.MakeFrameTarget(); }
        ElementMode SelectionMode() const override { return e_.Mode; }
        AxisButtons RestrictionAxes() const override { return e_.Axes; }
        bool EffectRangeOn() const override { return e_.Effect.Checked; }
        std::pair<int, int> EffectFrames() const override { return e_.CurrentEffectRange(); }
        // (EffectRangeOn answers MeshEditContext and TransformContext alike.)
        void StopPlayback() override { e_.StopPlayback(); }
        void ElementsRenumbered() override;
        void SelectionChanged() override { e_.AfterSelectionChange(); }
        void RepaintSkinEditor() override;
        void ForgetCameraPicks() override { e_.InvalidateCameraPicks(); }
        LabelState& FrameNameLabel() override { return e_.NameLabel; }
        ToolButton CurrentTool() const override { return e_.Tools.Current; }

      private:
        Editor& e_;
    };
    EditorView& view_;
    std::unique_ptr<Resources> ownResources_; // when the session was given a host alone
    Resources& res_;
    DocumentBridge bridge_;
    SkinBridge skinBridge_;
    PartsBridge parts_;

  public:
    // The bottom strip's height and the side panel's width the window starts with (device pixels at
    // ratio 1); headless sessions use them too.
    static constexpr int kBottomPanelHeight = 42;
    static constexpr int kSidePanelWidth = 100;
    static constexpr int kEffectPanelBonesTop = 206;

    // The session runs with `resources` for its lifetime: it answers its dialogs and shows its
    // messages through their host, reads and writes skins in their palette and draws in their colour
    // scheme (the application's, which outlive the session).
    Editor(EditorView& view, Resources& resources, ModelFileIo io = DefaultModelFileIo());
    // A session with resources of its own: `host`, a blank palette and the default scheme (tests,
    // tools); Res() changes them.
    Editor(EditorView& view, Host& host, ModelFileIo io = DefaultModelFileIo());
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    // What the skin painter reaches of the session: this document, the camera view, the display
    // options, the paint undo lists and the main window's redraw.
    Document& PaintedDocument() override { return Doc; }
    ViewParams& PainterCamera() override { return View; }
    const DisplayOptions& PainterDisplay() override { return Display; }
    UndoPair& PaintUndo() override { return Undo.Paint; }
    RedrawRequest PanCamera(const MouseInput& buttons, int dx, int dy) override {
        return PanDragStep(View, kPaneCamera, buttons, dx, dy);
    }
    void RedrawMain(const RedrawRequest& r) override { RequestRedraw(r); }

    // The resources the session runs with.
    Resources& Res() { return res_; }
    const Resources& Res() const { return res_; }

    // ---- State (read freely; change through the handlers) -------------------------------------------
    Document Doc;
    ViewParams View;
    PaneLayout Layout;
    ClientArea Client;
    DisplayOptions Display;
    UndoLists Undo;
    // The skin editor ("Model Skins") on this document and these undo lists. Notifications for
    // Receiver::SkinEditor reach it before the view, and the camera view is textured with its
    // current skin.
    SkinEditor SkinEdit{Doc, Undo, res_.colours};
    // The skin painter ("Skin Painter") on the skin editor's current skin, seen through the camera
    // view. Notifications for Receiver::SkinPainter reach it, and so do those for the skin editor
    // (the painter shows the skin the skin editor rebuilds and repaints); it follows every redraw of
    // the camera pane and empties its undo lists with the main and skin lists. The painter window
    // attaches itself with Painter.SetView; headless sessions show it with Painter.FormShow.
    SkinPainter Painter{*this, SkinEdit};
    // Where LoadPaintTable reads the painting table (and writes it when it is missing): start-up sets
    // it from the support directories (editor/Startup.h); until then the painter's own default, the
    // program directory and the stored file name, is used.
    std::optional<SupportFilePlace> PaintTablePlace;
    ElementMode Mode = ElementMode::Vertices; // the "Select Mode:" button that is down
    ToolPage ActivePage = ToolPage::Modify;   // ToolPageControl
    // The page holding the Standard tool panel (Select, Move, Rotate, Scale); none while it floats.
    // The window sets it when the user moves the panel; ToolPageControlChange moves it to pages M/B/V.
    std::optional<ToolPage> StandardPanelPage = ToolPage::Modify;
    ToolState Tools;
    // The part that keeps the transform tools' settings and runs the numeric type-in and the
    // transform drags (editor/TransformsPart.h), and its state under the old names.
    karst::Transforms Transforms{parts_};
    AxisButtons& Axes = Transforms.Axes;
    AxisComboState& AxisCombo = Transforms.AxisCombo;
    AxisMode& Axis = Transforms.Axis;
    TypeInForm& TypeIn = Transforms.TypeIn;
    // The matrix the last move step applied.
    Matrix3& ViewAxesMatrix = Transforms.ViewAxesMatrix;
    bool ObjectBut = false; // "O": picks grow to whole connected pieces
    EffectRangeControls Effect;
    Interaction Drag;
    ModePanels Panels;
    CoordinateReadout Readout;
    SelectionLabels Counts;
    LabelState FrameLabel{"0"};
    LabelState NameLabel;
    LabelState GridSizeLabel{"16"};
    FrameButtons FrameButtonState;
    EditorCursor Cursor = EditorCursor::Norm;
    // Pointer wrap at the screen edges during drags: the window tells where the client area's origin
    // lies on the screen and whether the platform can warp the pointer (false where it cannot, for
    // example under Wayland). The wrap takes Host::ScreenSize and calls Host::WarpPointer in the units
    // of the input (the window converts when its screen units differ).
    bool PointerWarpSupported = true;
    int ClientScreenX = 0;
    int ClientScreenY = 0;
    // The main window is the active window (selection commands and some display items act only then).
    bool MainWindowActive = true;
    // Device pixels per logical pixel of the window's screen: the panes size their vertex marks by it.
    double DevicePixelRatio = 1.0;
    // The camera animation dialog (editor/CameraAnimation.h).
    SaveCameraForm SaveCamera;
    // The part that plays the animation (editor/PlaybackPart.h), and its state under its old name.
    karst::Playback Playback{parts_};
    PlaybackState& Play = Playback.State;
    // The part that runs the mesh-editing commands (editor/MeshEditingPart.h).
    karst::MeshEditing MeshEditing{parts_};
    // The part that runs the Edit menu's frame commands (editor/FrameEditingPart.h), and its frame
    // dialogs and paste buffer under their old names.
    karst::FrameEditing FrameEditing{parts_};
    FrameDialogs& FrameForms = FrameEditing.Forms;
    PasteBuffer& Clipboard = FrameEditing.Clipboard;
    // The live key bindings of the main window and the skin editor, over the program's command table.
    // Read from the key file at start-up, edited by the settings dialog on a working copy.
    CommandList Bindings{&TheCommandTable()};
    // What the commands of the registry (editor/Commands.h) that need a window reach it by; null in a
    // session without one (karst-tool edit, the tests), where those commands are refused.
    WindowCommands* Window = nullptr;
    // How many of the camera view's three lights shade it, 1 ... 3 ("Number of Lights:").
    int LightCount = 3;

    // ---- Start-up, layout, painting ----------------------------------------------------------------
    // The window's create handler: start-up model and fresh document, frame labels, the Modify page,
    // vertex mode (its panels), Fit All.
    void FormCreate();
    // The end of start-up: Select, Pan Views, Select are clicked (Select current, Pan Views previous),
    // the frame ranges are refreshed and the window repaints.
    void FinishStartup();
    // The client area changed (window resize): pane sizes, surfaces, redraw.
    void Resize(const ClientArea& client);
    // Every pane becomes w x h pixels (headless sessions): the client area is sized to hold them at
    // split 0.5 / 0.5. Nothing is refitted.
    void SetPaneSizes(int w, int h);
    // Client coordinates of pixel (x, y) of a pane ((0, 0) its top-left). PaneAt's bounds are
    // exclusive, so the first row and column of a flat pane belong to the camera pane, as in the window.
    std::pair<int, int> PaneToClient(int pane, int x, int y) const;
    // Draws the panes whose redraw flags are set (the camera pane also records the picking data) and
    // sets every flag again; answers which panes (by pane index) were drawn.
    std::array<bool, 4> Paint();
    // The four pane surfaces, by pane index (0 XY, 1 XZ, 2 ZY, 3 camera). The window sets their
    // palette and lighting table once loaded.
    TDIBitmap8& Surface(int pane);
    const TDIBitmap8& Surface(int pane) const;
    // The projections of the last camera render (picks in the camera pane).
    const CameraPicks& CameraPicking() const { return cameraPicks_; }
    // Forget the last camera render's projections (elements were renumbered).
    void InvalidateCameraPicks() { cameraPicks_.Valid = false; }
    // Elements were renumbered (a load, File > New, a mesh import): every undo list is emptied and
    // nothing made for the old numbers stays (camera picks, face corners), as a load does it.
    void ClearUndoLists() { bridge_.ClearUndoLists(); }

    // ---- Mouse and keys in the panes ----------------------------------------------------------------
    void FormMouseDown(const MouseInput& in);
    void FormMouseMove(const MouseInput& in);
    void FormMouseUp(const MouseInput& in);
    // Any key reaching the window: the cursor is chosen again (Alt shows the minus cursor).
    void FormKeyDown(const KeyInput& key);
    void FormKeyUp(const KeyInput& key);
    // The cursor the tools and keys ask for (without changing Cursor).
    EditorCursor ChooseCursor(bool alt) const;

    // ---- Tools ------------------------------------------------------------------------------------
    // Makes a tool current: clicking the current tool switches back to the previous one (nothing when
    // that is the same button); a drag under way pushes its record first; the type-in is prepared, the
    // tool's page becomes active, the state becomes idle (10 / 12 for Create Vertex / Build Face).
    void ToolButtonClick(ToolButton button);
    // Clicks `button` unless it is already the current tool (scripts: "that tool current").
    void MakeToolCurrent(ToolButton button);
    // The tool page changes (user click): a drag under way pushes its record first, the state becomes
    // idle, Create Vertex and Build Face go up, the Standard panel follows pages M, B and V.
    void ToolPageControlChange(ToolPage page);
    // The "Cycle Tools" command: the tool after the one that is down among Select, Move, Rotate,
    // Scale, Pan Views (then Select again) is clicked. False, doing nothing, when none of them is down.
    bool CycleTools();

    // ---- Selection mode, axis buttons, Object -----------------------------------------------------
    void SelectVertexButClick();
    void SelectFaceButClick();
    void SelectBonesButClick();
    // Right presses on the mode buttons convert selections (no record, no sync).
    void SelectVertexButRightPress();
    void SelectFaceButRightPress();
    void XButClick() { Transforms.XButClick(); }
    void YButClick() { Transforms.YButClick(); }
    void ZButClick() { Transforms.ZButClick(); }
    void AxisComboChange(int index) { Transforms.AxisComboChange(index); }
    void ObjectButClick();

    // ---- Selection commands and visibility (each pushes one "Select" record; hiding records nothing)
    void SelectAllClick();
    void SelectNoneClick();
    void SelectInverseClick();
    void SelectConnectedClick();
    void SelectTouchingClick();
    // The selection of `mode` becomes exactly `flags` (one byte per element), as one selection with
    // one "Select" record (scripts). Acts whether or not the window is active.
    void SetSelection(ElementMode mode, const std::vector<std::uint8_t>& flags);
    void HideSelectedButClick();
    void HideUnselectedButClick();
    void UnhideAllButClick();
    void SyncSkinSelectionClick();
    // Skin-selection sync (when checked) and the counters; every selection change ends with it.
    void AfterSelectionChange();
    void RefreshSelectionCounts();

    // ---- Effect range (ignored while a transform drag is under way) --------------------------------
    void EffectFrameRangeClick(); // the check box was clicked: its state flips
    void EffectMinEditChange(const std::string& text);
    void EffectMaxEditChange(const std::string& text);
    void EffectMinEditExit();
    void EffectMaxEditExit();
    // What leaving the edits shows (the Exit shows it): text that is no whole number comes back failed
    // with its message; failed without one during a transform drag.
    Outcome RunEffectMinEditExit();
    Outcome RunEffectMaxEditExit();
    // A click on the arrows of an up-down (+1 up, -1 down), then RefreshFrameRanges.
    void EffectMinUpDownClick(int step);
    void EffectMaxUpDownClick(int step);
    // A right release on an up-down opens "Choose a Frame" (Host::AskParameters with the dialog name
    // "ChooseFrameForm" and one field "No." holding a frame number, the up-down's position at first);
    // on OK with a frame number of the model its position becomes that frame, then RefreshFrameRanges.
    void EffectMinUpDownMouseUp(MouseButton button);
    void EffectMaxUpDownMouseUp(MouseButton button);
    // Script form: the range on from first to last (kept within the frames), or off.
    void SetEffectRange(int first, int last);
    void EffectRangeOff();
    // (first, last) the transforms act on now.
    std::pair<int, int> CurrentEffectRange() const;
    void RefreshFrameRanges();

    // ---- Numeric type-in ---------------------------------------------------------------------------
    // Tools > "Numeric Type In...": the window shows it.
    void NumericTypeInClick() { Transforms.NumericTypeInClick(); }
    void SelectionCentreCheckClick() { Transforms.SelectionCentreCheckClick(); }
    // Apply: commits, fills the origin from the selection centre when checked, transforms the
    // affected vertices over the effect range, pushes the inverse record and sets the modified flag.
    // Refuses (message box titled "Error", nothing changes, answers false) text that is not a number,
    // a scale of 0 %, and values whose result would not be finite.
    bool ApplyButClick() { return Transforms.ApplyButClick(); }
    // What ApplyButClick shows: failed without a message when nothing applies.
    Outcome RunApply() { return Transforms.RunApply(); }

    // ---- Undo, view, frames ------------------------------------------------------------------------
    // Edit > Undo and Redo. A record whose result would carry a position past the largest float is
    // discarded unapplied and reported in a message box titled "Error".
    void UndoClick();
    void RedoClick();
    void FitButClick();
    void FitSelectedButClick();
    void ZoomInClick();
    void ZoomOutClick();
    void IncreaseGridSizeClick(); // GridSizeLabel follows
    void DecreaseGridSizeClick();
    void GroundPlanePositionClick(); // the host's "Grid Position" dialog
    // A display item of the Options menu (acting only while MainWindowActive where the item says so).
    void DisplayItemClick(DisplayItem item);
    // Asks for the panes in `r` to be drawn at the next Paint and tells the view (nothing when
    // r.Repaint is false).
    void RequestRedraw(const RedrawRequest& r);
    // Frame buttons and jumps (ignored while a transform drag is under way); they commit first. Undo,
    // Redo and Apply are ignored during a transform drag too: its frames are fixed at the press.
    void StepFrame(FrameButton direction);
    void JumpToFrame(int frame);
    void FrameButtonMouseDown(FrameButton button, MouseButton mouse, std::int64_t nowMs);
    void FrameButtonMouseUp();
    void FrameButtonTick(std::int64_t nowMs);

    // ---- Frames, copy and paste (the Edit menu) -----------------------------------------------------
    // Every command that changes the model stops playback first (restoring the frame where it
    // started), commits the working vertices, pushes one record named after it (a snapshot of the
    // whole model, so Undo brings back the frames, their names and the current frame exactly), sets
    // the modified flag, refreshes the frame ranges and the frame labels and repaints. Copy, Goto and a
    // cancelled dialog change nothing of the model and record nothing. Input that does not fit the
    // model is refused with a message (title "Error") and changes nothing. All are ignored while a
    // transform drag is under way. They run in the part FrameEditing (editor/FrameEditingPart.h).
    //  - ChangeFrameNameClick: "Rename Frame"; the name keeps at most 15 characters.
    //  - GotoFrameClick: "Choose a Frame".
    //  - AddNewFrameClick: "Add New Frame"; at most kMaxFrames frames.
    //  - DeleteCurrentFrameClick: asks "Are you sure ..."; a model keeps at least one frame.
    //  - DeleteFramesClick: "Delete Frames"; MoveFramesClick: "Move Frames...".
    //  - CopySelectedClick: the paste buffer := the model, PasteMode := the selection mode.
    //  - PasteSelectedClick: "How to Paste?"; nothing while the buffer is empty.
    //  - PasteSelectedtoRangeClick: "Paste to a Range".
    void ChangeFrameNameClick() { FrameEditing.ChangeFrameNameClick(); }
    void GotoFrameClick() { FrameEditing.GotoFrameClick(); }
    void AddNewFrameClick() { FrameEditing.AddNewFrameClick(); }
    void DeleteCurrentFrameClick() { FrameEditing.DeleteCurrentFrameClick(); }
    void DeleteFramesClick() { FrameEditing.DeleteFramesClick(); }
    void MoveFramesClick() { FrameEditing.MoveFramesClick(); }
    void CopySelectedClick() { FrameEditing.CopySelectedClick(); }
    void PasteSelectedClick() { FrameEditing.PasteSelectedClick(); }
    void PasteSelectedtoRangeClick() { FrameEditing.PasteSelectedtoRangeClick(); }
    // The runs of those commands: a refusal comes back failed with its message, a cancelled dialog or
    // question cancelled; the Click shows what they return.
    Outcome RunAddNewFrame() { return FrameEditing.RunAddNewFrame(); }
    Outcome RunDeleteCurrentFrame() { return FrameEditing.RunDeleteCurrentFrame(); }
    Outcome RunDeleteFrames() { return FrameEditing.RunDeleteFrames(); }
    Outcome RunMoveFrames() { return FrameEditing.RunMoveFrames(); }
    Outcome RunPasteSelected() { return FrameEditing.RunPasteSelected(); }
    Outcome RunPasteSelectedtoRange() { return FrameEditing.RunPasteSelectedtoRange(); }
    // A press on FrameLabel or NameLabel: the right button runs Goto Frame.
    void FrameLabelMouseDown(MouseButton button) { FrameEditing.FrameLabelMouseDown(button); }

    // ---- Playback and camera animation --------------------------------------------------------------
    // Playback runs in the part Playback (editor/PlaybackPart.h); the camera animation here.
    // "Play Cam." and the "Play Camera" command: starts or stops playback. Starting refreshes the
    // frame ranges, commits the working vertices and remembers the current frame (PlayMark); stopping
    // shows that frame again (kept inside the frames), with the labels, the scroll bar and the shown
    // reference model following.
    void PlayButClick() { Playback.PlayButClick(); }
    // Stops playback when it runs (every command that commits calls this first).
    void StopPlayback() { Playback.StopPlayback(); }
    // One tick of the 10 ms playback timer, at the host's clock (editor/Playback.h has the rules):
    // the frame advances, the working vertices show it (blended towards the next frame of the range
    // with interpolation), and the camera and the checked "Play Camera" flat views are drawn and
    // shown through EditorView::ShowPanes. While the busy flag is up only the frame and the scroll
    // bar advance. The range is read from the play range edits; while they do not hold a range of the
    // model the last good one is used.
    void PlayTimerTimer() { Playback.PlayTimerTimer(); }
    // "I" and the "Toggle Frame Interpolation" command.
    void InterpolationButClick() { Playback.InterpolationButClick(); }
    // The item's check mark flips.
    void PlayCameraClick(PlayCameraItem item) { Playback.PlayCameraClick(item); }
    void FrameRateEditChange(const std::string& text) { Playback.FrameRateEditChange(text); }
    void FrameRateUpDownClick(int step) { Playback.FrameRateUpDownClick(step); }
    // The play range controls: an emptied edit becomes "0"; leaving an edit keeps the range inside
    // the frames (text that is no whole number is refused with a message); the arrows step and
    // refresh; a right release on an up-down opens "Choose a Frame".
    void MinAnimEditChange(const std::string& text) { Playback.MinAnimEditChange(text); }
    void MaxAnimEditChange(const std::string& text) { Playback.MaxAnimEditChange(text); }
    void MinAnimEditExit() { Playback.MinAnimEditExit(); }
    void MaxAnimEditExit() { Playback.MaxAnimEditExit(); }
    // What leaving the edits shows (the Exit shows it): text that is no whole number comes back
    // failed with its message.
    Outcome RunMinAnimEditExit() { return Playback.RunMinAnimEditExit(); }
    Outcome RunMaxAnimEditExit() { return Playback.RunMaxAnimEditExit(); }
    void MinAnimUpDownClick(int step) { Playback.MinAnimUpDownClick(step); }
    void MaxAnimUpDownClick(int step) { Playback.MaxAnimUpDownClick(step); }
    void MinAnimUpDownMouseUp(MouseButton button) { Playback.MinAnimUpDownMouseUp(button); }
    void MaxAnimUpDownMouseUp(MouseButton button) { Playback.MaxAnimUpDownMouseUp(button); }
    // Script form: the play range from first to last, kept inside the frames.
    void SetPlayRange(int first, int last) { Playback.SetPlayRange(first, last); }
    // (first, last) of the play range controls.
    std::pair<int, int> PlayRange() const { return Playback.PlayRange(); }
    // A scroll of TimeScroll to `position` (ignored while playback runs): the working vertices are
    // committed and that frame is shown.
    void TimeScrollScroll(int position) { Playback.TimeScrollScroll(position); }
    // "Save Camera Animation...": TSaveCameraForm, then the series of the play range (playback stopped
    // and the working vertices committed first). An image that cannot be written is reported as
    // "Could not write file: " + its name and ends the series. Answers the images written.
    int SaveCameraAnimationClick();
    // The series of the dialog's settings with the given encoder (BMP for the window).
    SeriesResult WriteCameraAnimation(const ImageEncoder& encode);
    // The camera options of the next camera render (display mode, overlays, camera).
    CameraOptions CurrentCameraOptions() const;

    // The main window's notifications (sent at once, or posted and delivered later by the window): the
    // core part runs here (SelectionSync, FrameRanges, CommitWork, FrameLabels, Repaint, StopPlayback,
    // PlayRangeReset), then the view receives the message.
    void HandleNotification(Notification message);
    // A notification posted earlier (EditorView::Post) is delivered now: to the main window as
    // HandleNotification, to the skin editor as Send would deliver it.
    void DeliverPosted(Receiver to, Notification message);
    // A notification for the skin editor or the skin painter, delivered now: the skin editor's go to
    // SkinEdit and the painter, the painter's to the painter (LoadPaintTable from PaintTablePlace), then
    // the view receives the message.
    void NotifySkinWindows(Receiver to, Notification message);
    // The skin editor window: its repaint, scroll-bar and cursor requests go to `window` (null: none).
    void SetSkinWindow(SkinEditorView* window) { skinBridge_.Window = window; }

    // ---- Mesh editing (the operations are in editor/MeshEditing.h) ---------------------------------
    // Every command here that changes the model commits the working positions, pushes one record
    // of what it changed (undo/MeshRecords.h), named after the command ("Create Vertex",
    // "Build Face", "Delete", "Mirror", "Flip Normals", "Extrude", "Subdivide", "Weld Vertices"), sets
    // the modified flag, recomputes the normals, refreshes the selection counters and redraws; a
    // command that would change nothing records nothing. All of them are ignored while a transform
    // drag is under way. Create Vertex, Extrude and Subdivide refuse (message box titled "Error",
    // nothing changes) an edit that would pass 32767 vertices or 32767 skin vertices. The commands
    // run in the part MeshEditing (editor/MeshEditingPart.h), all but the create tools, which live on
    // the session's tools and interaction state and take the part's common steps.
    //
    // The create tools: the button's ToolButtonClick, then the state 10 (place vertex) or 12 (first
    // face corner) while the button is down. Presses on the Create page place the pending vertex
    // (flat panes) or pick the face corners (FormMouseDown); corners picked for a face whose vertices
    // have since been renumbered (a delete, an undo, a load) are dropped, back to state 12.
    void CreateVertexButClick();
    void BuildFaceButClick();
    // The disabled "Create Fan" and "Create Strip": the normals are recomputed and the views redrawn.
    void CreateFanButClick() { MeshEditing.CreateFanButClick(); }
    void CreateStripButClick() { MeshEditing.CreateStripButClick(); }
    // Enter (without Shift, Ctrl, Alt) in the place-vertex state: one vertex at the pending point
    // (Drag.A), selected, in every frame. The state stays 10. A model that holds no more vertices
    // refuses it (the caller shows the outcome).
    Outcome AppendPendingVertex();
    // Script forms: Create Vertex current and the pending point at `at`, as after a press there; Build
    // Face current, any partial face dropped, then picks hitting a, b and c in that order (the winding).
    // BuildFaceFromPicks answers whether a triangle was appended.
    void PlacePendingVertex(const Vec3& at);
    bool BuildFaceFromPicks(int a, int b, int c);
    // Delete Selected: vertex mode asks "Comfirmation" and removes the selected vertices with their
    // triangles; face mode asks "Comfirmation" and "Delete Isolated" and removes the selected
    // triangles (and, on Yes, every vertex no triangle uses). Bones mode: nothing.
    void DeleteButClick() { MeshEditing.DeleteButClick(); }
    // Mirror: the selection reflected through its centre on the axes of the restriction buttons (ZBut
    // X, XBut Y, YBut Z), in the working copy or over the effect range. A result beyond the float
    // range is refused with a message box titled "Error".
    void MirrorButClick() { MeshEditing.MirrorButClick(); }
    Outcome RunMirror() { return MeshEditing.RunMirror(); } // what MirrorButClick shows
    // Flip Normals and Unify Normals (also Ctrl+F in face mode): the selected triangles turn round.
    void FlipNormalButClick() { MeshEditing.FlipNormalButClick(); }
    // Extrude: the modified flag is set; TExtrudeDistForm (Host::AskParameters, dialog name
    // "ExtrudeDistForm", one field "Extrude Distance:" holding MeshEditing.ExtrudeDistEdit) asks for the
    // distance; Cancel, or nothing selected, ends. A text that is not a finite decimal number shows the
    // conversion error and changes nothing. Not in face mode: "Must be on Triangle mode"; no selected
    // face: "No Faces are Selected."; a duplicate beyond the float range (a huge distance, or faces
    // whose normals overflow): a message that says so (all titled "Error"). The record is still
    // pushed then, after the hidden elements and every vertex have been deselected.
    void ExtrudeButClick() { MeshEditing.ExtrudeButClick(); }
    Outcome RunExtrude() { return MeshEditing.RunExtrude(); } // what ExtrudeButClick shows
    // Subdivide (face mode only; with no face selected the record is pushed and nothing changes).
    void SubDivTriClick() { MeshEditing.SubDivTriClick(); }
    Outcome RunSubDivTri() { return MeshEditing.RunSubDivTri(); } // what SubDivTriClick shows
    // Weld Selected (vertex mode only; nothing without a selected vertex).
    void WeldButClick() { MeshEditing.WeldButClick(); }

    EditorView& ViewHost() { return view_; }

  private:
    void Init(); // the constructors' common part
    void ControlsChanged() { view_.ControlsChanged(); }
    void SetCursor(EditorCursor c);
    void EndDragForSwitch();
    void PushSelectRecord(ElementMode mode, std::vector<std::uint8_t> before);
    void RunSelectionCommand(void (*rule)(TCompleteModel&, ElementMode));
    void MoveStep(const MouseInput& in);
    FrameTarget MakeFrameTarget();
    PaintViewsInput MakePaintInput() const;
    void RunUndoList(UndoList& list);
    // The frame labels and the scroll bar show the current frame.
    void ShowCurrentFrame();
    void WrapPointer(int& x, int& y);
    // A playback tick's picture: the panes marked (by pane index) drawn and shown at once.
    void ShowPlaybackPanes(const std::array<bool, 4>& panes);
    bool TransformDragUnderWay() const { return IsTransformState(Drag.State); }
    // The face being built (EditorMesh.cpp).
    void TakeFaceCorner(int vertex, int pane);
    void DropStaleFaceCorners();
    void AfterUndoCommand(const ModelNumbering& before);

    std::array<std::unique_ptr<TDIBitmap8>, 4> surfaces_;
    std::array<bool, 4> pending_{true, true, true, true}; // panes to draw at the next Paint, by pane index
    CameraViewState cameraState_;
    CameraPicks cameraPicks_;
    bool busy_ = false; // the document's busy flag: a playback tick leaves the models alone
};

} // namespace karst
