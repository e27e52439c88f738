#pragma once
// The skin painter (the state and behaviour of TSkinPainterForm, "Skin Painter") without its window:
// the view of the textured model, the colours, the stroke controls, the camera drag, the strokes and
// the paint undo list, and Replace Color Range.
//
// The view shows the document's model from the main window's camera (the session's ViewParams)
// about the painter's own centre, unlit, textured with the skin editor's current skin; every face
// pixel remembers the texel it shows (PainterSurface), so a dab on the screen changes the texels
// under it. Colours are mixed in RGB and mapped back to the palette through the painting table
// (PaintMixer). Each stroke is one "Paint" step of the paint undo list (UndoLists::Paint), each
// Replace Color Range one "Colour Replace" step; both set the document's modified flag when they
// change the skin, and so do Undo and Redo of the paint list.
//
// Safety rules:
//  - Every use of the texel arrays (a dab, the Alt pick, the U/V read-out, re-texturing) takes a texel
//    only when it lies inside the current skin; with no skin nothing is painted, picked or shown.
//  - The view is rendered again on SkinRebuild and Repaint (Notify), on every skin change the skin editor
//    reports, and, before a pointer event uses the arrays, whenever the skin, the skin size, the
//    model's element counts, the camera, the view size or the display options differ from those of
//    the last render (a missed notification can never let a stale array address a changed skin).
//  - A stroke paints only the skin it started on (its record copied that skin at the press); a press
//    while a stroke or camera drag is under way is ignored, and only the release of the button that
//    started it ends it. Undo, Redo and Replace Color Range do nothing while one is under way.
//  - A stroke with no skin starts no record and paints nothing.
//  - The paint lists describe the document's skins: ClearUndoLists empties them, and the session
//    calls it wherever it empties the main and skin lists (New, loads, imports); the skin editor
//    empties them itself when it adds, deletes or resizes skins.
//
// How the session and the window use it:
//  - The session (the Editor, in the window and headless alike) owns the one SkinPainter beside its
//    SkinEditor. It delivers SkinRebuild, Repaint and LoadPaintTable addressed to the skin painter
//    (and SkinRebuild and Repaint addressed to the skin editor) to Notify (DeliverSkinNotification
//    does both), calls Repaint whenever the camera pane is redrawn and whenever the skin editor asks
//    for the painter or the camera view to be redrawn (SkinEditorView::RepaintPainter,
//    RedrawCameraView), and ClearUndoLists from its ClearUndoLists.
//    A Repaint that arrives while the painter's own request to redraw the main window is under way
//    is ignored (the painter has just drawn itself).
//  - The window implements SkinPainterView, reports its client size and panels with FormResize,
//    forwards mouse events (client coordinates), keys, controls and menu items to the handlers below,
//    and mirrors the public state into its widgets after each call (ControlsChanged). It shows
//    Surface() 1:1 at (SidePanelWidth, 0). The paint undo list's menu items are wired by the window
//    through UndoLists::Paint (SetMenuObserver).
#include "document/Document.h"
#include "document/InputEvent.h"
#include "document/NavigationRedraw.h"
#include "skins/PaintMixer.h"
#include "skins/PaintStroke.h"
#include "skins/PainterSurface.h"
#include "skins/ReplaceColours.h"
#include "skins/SkinPainterContext.h"
#include "undo/SkinPaintUndoNode.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace karst {

class SkinEditor;
class SkinPainter;

// PainterState, with the values the state byte takes.
enum class PainterState : std::uint8_t { Idle = 0, CameraDrag = 5, Painting = 19, Picking = 21 };
// The tool buttons, one group: DrawBut "Draw", SprayBut "Spray", FillBut "Fill", PanBut "Pan View".
enum class PainterTool : std::uint8_t { Draw, Spray, Fill, Pan };
// ARROWNORM, ARROWPAN, ARROWDRAW, ARROWDROPPER.
enum class PainterCursor : std::uint8_t { Norm, Pan, Draw, Dropper };

// The window's client area: the view is what the side panel (left) and the bottom panel leave.
struct PainterLayout {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int SidePanelWidth = 0;
    int BottomPanelHeight = 0;
};

// The texel under a view pixel and its palette index.
struct PainterTexel {
    int S = 0;
    int T = 0;
    std::uint8_t Index = 0;
};

// What the painter asks of the windows. Every request has a harmless default so the painter runs
// without windows (tests, tools).
class SkinPainterView {
  public:
    virtual ~SkinPainterView() = default;
    // This part of Surface() (view pixels) changed: copy it to the window.
    virtual void Show(const PixelRect& /*rect*/) {}
    virtual void SetCursor(PainterCursor /*cursor*/) {}
    // Component state changed (colours, list selection, labels, tool buttons, edits, checks).
    virtual void ControlsChanged() {}
    virtual void BringMainToFront() {}       // "3D Editor..."
    virtual void BringSkinEditorToFront() {} // "Skins..."
    virtual void ClosePainter() {}           // "Close Skin Painter"
    // Shows the "Replace Color Range" dialog modally; its Ok button runs
    // painter.ReplaceColourRange(form.ReplacementIndex(), form.Effect, form.Opacity). The default asks
    // the host: AskParameters with the dialog name "ReplaceColorsForm" and the fields
    // "Replacement Color" (a palette index, "255" at first), "Perform what operation:" ("Normal" or
    // "Color", "Color" at first) and "Opacity" ("100"); answers that do not read nothing.
    virtual void ShowReplaceColours(ReplaceColoursForm& form, SkinPainter& painter);
};

class SkinPainter {
  public:
    static constexpr int kDefaultViewWidth = 400;
    static constexpr int kDefaultViewHeight = 300;
    // The window's panels (device pixels at ratio 1); headless sessions use them too.
    static constexpr int kSidePanelWidth = 196;
    static constexpr int kBottomPanelHeight = 28;
    static constexpr int kMinTrackWidth = 415; // the window's minimum tracking size
    static constexpr int kMinTrackHeight = 385;
    static constexpr int kMaxBrushSize = 100;
    // ColorListBox: 256 cells, 17 columns, items 10 pixels high.
    static constexpr int kColourColumns = 17;
    static constexpr int kColourItemHeight = 10;
    // Virtual keys the window previews.
    static constexpr std::uint16_t kKeyPanView = 0x50;   // "P"
    static constexpr std::uint16_t kKeyDraw = 0x44;      // "D"
    static constexpr std::uint16_t kKeyPrevColour = 189; // "-"
    static constexpr std::uint16_t kKeyNextColour = 187; // "="

    // context and skins outlive the painter; view may be null (no window) and be set later.
    SkinPainter(SkinPainterContext& context, SkinEditor& skins, SkinPainterView* view = nullptr);
    SkinPainter(const SkinPainter&) = delete;
    SkinPainter& operator=(const SkinPainter&) = delete;
    void SetView(SkinPainterView* view);

    // ---- Component state (the window mirrors it; change it through the handlers) ------------------
    PainterTool Tool = PainterTool::Draw;
    int BrushSize = 1; // DrawBrushSizeUpDown, 1 ... kMaxBrushSize
    std::string BrushSizeText = "1";
    int Opacity = 100; // OpacityTrack
    std::string OpacityText = "100";
    int FadeLength = 0; // FadeTrack
    std::string FadeText = "0";
    FadeTo FadeToItem = FadeTo::Transparent;
    DrawEffect Effect = DrawEffect::Normal;
    bool Compound = false;      // CompoundCheck "Compund Effect"
    bool UpdateMainView = true; // View > "Update Main View"
    int ColourListIndex = 0;    // ColorListBox's selected item
    std::string ULabel = "-";
    std::string VLabel = "-";
    PainterCursor Cursor = PainterCursor::Norm;

    bool FadeToEnabled() const { return FadeLength != 0; }
    std::uint8_t ForeColour() const { return fore_; }
    std::uint8_t BackColour() const { return back_; }
    PainterState State() const { return state_; }
    const PainterLayout& Layout() const { return layout_; }
    const PainterSurface& View() const { return surface_; }
    const TDIBitmap8& Surface() const { return surface_.Bitmap(); }
    const PaintMixer& Mixer() const { return mixer_; }
    PaintMixer& Mixer() { return mixer_; }
    const PaintStroke& Stroke() const { return stroke_; }
    // The colours are swapped for the right-button stroke under way.
    bool Swapped() const { return swapped_; }
    PainterCursor CursorFor(bool alt) const;

    // ---- Window life --------------------------------------------------------------------------------
    // LoadPaintTable (the painting table, from the program directory and the support file names),
    // SkinRebuild and Repaint (render and show). Others are ignored.
    void Notify(Notification message);
    // The window's initialisation: the palette of the program to the view and the mixer, the painting
    // table (read, or computed and written with its messages), then the control defaults.
    void LoadPaintingTable(const std::string& directory, const std::string& fileName);
    // The palette alone (tests and tools that give the painting table themselves).
    void SetPalette(const std::uint8_t* palette768);
    void ResetControls();
    // The window is shown (and not minimised) or hidden: while hidden nothing is rendered.
    void FormShow();
    void FormHide();
    bool Visible() const { return visible_; }
    // The host the session answers its dialogs through.
    Host& Dialogs() const;
    // Size change: the view becomes what the panels leave of the client area (at least 1 x 1),
    // both model extents the whole view, render and show the whole view. Ignored once the main
    // window has begun to close.
    void FormResize(const PainterLayout& layout);
    // Headless: the view becomes w x h pixels, the panels keeping their sizes.
    void SetViewSize(int w, int h);
    // Client coordinates of view pixel (x, y).
    int ViewToClientX(int x) const { return x + layout_.SidePanelWidth; }
    int ViewToClientY(int y) const { return y; }

    // Render (when shown) and show the union of the previous and the new model extent.
    void Repaint();

    // ---- Mouse and keys (client coordinates) -----------------------------------------------------
    void FormMouseDown(const MouseInput& in);
    void FormMouseMove(const MouseInput& in);
    void FormMouseUp(const MouseInput& in);
    // "P", "D", "-" and "="; answers whether the key was one of them.
    bool FormKeyDown(const KeyInput& key);
    // Any key released: the cursor follows Alt.
    void FormKeyUp(const KeyInput& key) { SetCursor(CursorFor(key.Alt)); }
    // The texel under view pixel (x, y) at the last render, inside the current skin, or nothing.
    std::optional<PainterTexel> TexelAt(int x, int y) const;

    // ---- Controls ------------------------------------------------------------------------------------
    void ToolClick(PainterTool tool); // Spray and Fill are disabled: their clicks do nothing
    void PanButClick() { ToolClick(PainterTool::Pan); }
    void DrawButClick() { ToolClick(PainterTool::Draw); }
    void SetBrushSize(int size);                           // the up-down: kept within 1 ... kMaxBrushSize
    void DrawBrushSizeEditChange(const std::string& text); // 1 when not a number
    void OpacityTrackChange(int position);
    void OpacityEditChange(const std::string& text); // 100 when not a number
    void FadeTrackChange(int position);
    void FadeEditChange(const std::string& text); // 0 when not a number
    void FadeToComboChange(int index);
    void DrawEffectComboChange(int index);
    void CompoundCheckClick() { Compound = !Compound; }
    void UpdateMainViewClick() { UpdateMainView = !UpdateMainView; }
    // The colour list: a click makes the index ForeColour (and the selection), a right press makes it
    // BackColour; an index outside 0 ... 255 (an empty cell) does nothing.
    void ColourListClick(int index);
    void ColourListRightPress(int index);
    // The cell under (x, y) of the list's client area with `topIndex` the first item shown, or -1 on
    // an empty cell or outside the cells.
    static int ColourCellAt(int x, int y, int cellWidth, int topIndex = 0);
    // Sets the colours directly (scripts); indices outside 0 ... 255 are ignored.
    void SetForeColour(int index);
    void SetBackColour(int index);

    // ---- Menus ---------------------------------------------------------------------------------------
    void UndoClick();
    void RedoClick();
    // The dialog (modal), then the view is laid out and rendered again.
    void ReplaceColorRangeClick();
    void ThreeDEditorClick();
    void SkinsClick();
    void CloseClick();

    // Replace Color Range on the current skin (the dialog's Ok): texels from ForeColour to
    // BackColour move toward palette colour `replacement` with `effect` at `opacityPercent` (0 ...
    // 100). One "Colour Replace" record is pushed even when the range is empty; nothing happens
    // without a skin or while a stroke is under way. The skin editor reloads and repaints, the view
    // is rendered again. Answers whether a record was pushed.
    bool ReplaceColourRange(int replacement, DrawEffect effect, int opacityPercent);

    // The document's skins were replaced (New, loads, imports): the paint lists are emptied and the
    // view rendered again.
    void ClearUndoLists();

  private:
    struct RenderKey {
        int Skin = -1, Width = 0, Height = 0, Skins = 0;
        const std::uint8_t* Texels = nullptr;
        int Verts = 0, Tris = 0, ViewWidth = 0, ViewHeight = 0;
        float Camera[7] = {};
        bool Backfaces = false, Origin = false;
        friend bool operator==(const RenderKey&, const RenderKey&) = default;
    };
    RenderKey CurrentKey() const;
    CameraOptions Camera() const;
    PainterSkin CurrentSkin() const;
    std::vector<std::uint8_t>* SkinPixels();
    void Render();
    // Renders when what the last render showed has changed.
    void EnsureFresh();
    bool OverView(int x, int y) const;
    void SetCursor(PainterCursor c);
    void UpdateTexelLabels(int viewX, int viewY);
    bool PaintEvent(int viewX, int viewY);
    bool DabAt(int x, int y, Rgb paint);
    void RunUndo(bool redo);
    void ControlsChanged() { view_->ControlsChanged(); }
    void RequestMainRedraw(const RedrawRequest& r);

    SkinPainterContext& context_;
    SkinEditor& skins_;
    SkinPainterView defaultView_;
    SkinPainterView* view_;

    PainterLayout layout_;
    PainterSurface surface_;
    PaintMixer mixer_;
    ReplaceColoursForm replaceForm_;
    std::optional<RenderKey> rendered_;
    bool visible_ = false;
    std::uint8_t fore_ = 0;
    std::uint8_t back_ = 255;

    PainterState state_ = PainterState::Idle;
    MouseButton pressButton_ = MouseButton::None;
    int prevX_ = 0, prevY_ = 0;
    PaintStroke stroke_;
    std::unique_ptr<SkinPaintUndoNode> record_;
    int strokeSkin_ = -1;
    bool swapped_ = false;
    bool requesting_ = false; // a redraw of the main window asked for by the painter is under way
};

// Delivers a notification addressed to the skin editor or the skin painter (the main window's are the
// editor's): SkinRebuild and Repaint for the skin editor reach the painter too, since it shows the skin
// the skin editor shows.
void DeliverSkinNotification(Receiver to, Notification message, SkinEditor& skins, SkinPainter& painter);

} // namespace karst
