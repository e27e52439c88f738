#pragma once
// The skin editor (the state and behaviour of TSkinEditForm, "Model Skins") without its window: the
// current skin, the skin zoom, the drag totals, the tools and axis buttons, the skin selection mode and
// interaction state, the display options, the skin surface it draws, and every handler of its buttons
// and menus: selection, the three drags, Get Position from Model, the Modify panel, the skin commands
// and the image and skin-mesh files.
//
// It edits the document's main model in place (skin vertices, triangles' skin corners and
// SkinSelected, skins, skin size) and records on the skin undo list; commands that add, remove or
// reshape skins empty the skin and paint lists, since their records would address skins that moved
// or changed size. Of those, Resize Skin then records the skins and mapping it replaced, so that it
// can be undone itself. Every command that changes the model sets the document's modified flag.
// Commands that change the selection, the mode or the mapping do nothing while a drag is under way
// (state not Idle), so the drag's record always describes the vertices it moved.
//
// How the session and the window use it:
//  - The session (Editor) owns one SkinEditor beside the Document and the UndoLists it is given, and
//    forwards the notifications for the skin editor (SkinRebuild, Repaint) to Notify.
//  - The window implements SkinEditorView, reports its sizes with FormResize, forwards its mouse
//    events, scroll bars, buttons and menu items to the handlers below, and after each call mirrors the
//    public state (tool and axis buttons, mode buttons and their enabled states, check marks, labels,
//    scroll bars) into its widgets. Its paint handler calls Paint and stretches the returned source
//    rectangle of Surface() onto the window. The skin undo list's menu items are wired by the window
//    through UndoLists::Skin (SetMenuObserver).
//  - The user is asked through the document's host (Document::Dialogs): message boxes, file
//    dialogs, the "Get Position From Model...", "Add New Skin" and "Resize Skin" dialogs, the screen
//    size and pointer warping.
#include "document/Document.h"
#include "document/InputEvent.h"
#include "image/DIBitmap8.h"
#include "render/ColourScheme.h"
#include "skins/SkinMapping.h"
#include "skins/SkinViewLayout.h"
#include "undo/UndoPair.h"

#include <cstdint>
#include <optional>
#include <string>

namespace karst {

enum class SkinTool : std::uint8_t { Select, Move, Rotate, Scale }; // SelectBut, MoveBut, RotateBut, ScaleBut

// The interaction state, with the values the state byte takes.
enum class SkinState : std::uint8_t {
    Idle = 0,
    ClickSelect = 1,
    BoxSelect = 2,
    BoxDeselect = 3,
    ClickDeselect = 4,
    Rotate = 7,
    Move = 8,
    Scale = 9,
};

enum class SkinLines : std::uint8_t { DontDraw, Normal };                    // Options > Lines
enum class SkinVertexMarks : std::uint8_t { None, Dots, Ticks };             // Options > Vertices
enum class SkinCursor : std::uint8_t { Normal, Move, Rotate, Scale, Minus }; // ARROWNORM, ARROWMOVE ...
enum class CameraRedraw : std::uint8_t { Always, WhenTextureMapped };
enum class SkinImageFormat : std::uint8_t { Bmp, Pcx, Png };
// What "Skin Image..." does with a PCX file whose own palette differs from the program palette: ask
// (Yes remaps), remap every pixel to the nearest program colour, or keep the pixel values.
enum class SkinImportColours : std::uint8_t { Ask, Remap, KeepIndices };

// The pointer's position on the screen, for the pointer wrap of the drags.
struct ScreenPoint {
    int X = 0;
    int Y = 0;
};

// What the skin editor asks of the windows around it. Every request has a harmless default so the
// skin editor runs without windows (tests, tools).
class SkinEditorView {
  public:
    virtual ~SkinEditorView() = default;
    virtual void Repaint() {}           // the skin editor window (its paint handler calls Paint)
    virtual void ScrollBarsChanged() {} // ScrollBars() changed
    virtual void SetCursor(SkinCursor /*cursor*/) {}
    // Re-render the main window's camera view: always, or only while "Texture Mapped" is checked.
    virtual void RedrawCameraView(CameraRedraw /*when*/) {}
    virtual void RepaintPainter() {}
    virtual void RepaintMain() {}
    // The main editor's selection mode is Face.
    virtual bool MainSelectionModeIsFaces() { return false; }
    virtual void RefreshSelectionCounts() {} // the main window's selection counters
    // The skin size changed: the camera view's and the skin painter's texture row tables follow it.
    virtual void SkinSizeChanged(int /*width*/, int /*height*/) {}
};

class SkinEditor {
  public:
    static constexpr float kMinZoom = 1.0f / 32.0f;
    static constexpr float kMaxZoom = 64.0f;
    static constexpr int kMaxSkinSide = 16384; // the largest side the resize dialog accepts

    // doc, lists and colours outlive the skin editor; view may be null (no window) and be set later.
    // The skins are read, imported and exported in the document's palette and drawn in `colours`
    // (the session's scheme; without one, DefaultColourScheme).
    SkinEditor(Document& doc, UndoLists& lists, SkinEditorView* view = nullptr);
    SkinEditor(Document& doc, UndoLists& lists, const ColourScheme& colours, SkinEditorView* view = nullptr);
    SkinEditor(const SkinEditor&) = delete;
    SkinEditor& operator=(const SkinEditor&) = delete;
    void SetView(SkinEditorView* view);

    // Component state the window mirrors; it may also set these before a call (a button's down state).
    SkinTool CurrentTool = SkinTool::Select;
    SkinTool PreviousTool = SkinTool::Move;
    bool XBut = true; // S may change in the drags and in Mirror
    bool YBut = true; // T likewise
    SkinLines Lines = SkinLines::Normal;
    SkinVertexMarks Vertices = SkinVertexMarks::Ticks;
    bool KeepOnTop = false;
    std::string SpaceLabel; // the unused-space read-out, refreshed only by SkinCoverageClick

    // The current skin, kept within the skins that exist (0 without skins).
    int CurrentSkin() const;
    float Zoom() const { return zoom_; }
    SkinState State() const { return state_; }
    SkinElementMode Mode() const { return mode_; }
    const TDIBitmap8& Surface() const { return surface_; }
    const ColourScheme& Colours() const { return colours_; }
    const SkinScrollBars& ScrollBars() const { return bars_; }
    const SkinViewMetrics& Metrics() const { return metrics_; }
    // The drag totals: rotation angle (radians), X and Y move sums or scale products.
    double DragAngle() const { return angle_; }
    double DragX() const { return totalX_; }
    double DragY() const { return totalY_; }
    SkinPoint PressPoint() const { return press_; }
    SkinPoint CurrentPoint() const { return current_; }

    // Labels and enabled states.
    std::string SkinLabel() const; // the current skin's number, "-" without skins
    bool AddNewSkinEnabled() const;
    bool DeleteCurrentSkinEnabled() const;
    bool WeldEnabled() const { return mode_ == SkinElementMode::SkinVertices; }
    bool DeleteSelectedEnabled() const { return mode_ == SkinElementMode::SkinVertices; }
    bool DetachEnabled() const { return mode_ == SkinElementMode::SkinFaces; }
    // "&Get Position from Model...": the main editor is in Face mode and has a selected triangle.
    bool GetPositionEnabled() const;
    bool SyncChecked() const { return doc_.SyncSkinSelectionChecked; }
    SkinCursor CursorFor(bool alt) const;

    // Window life. The surface takes the game palette when the window is created and shown.
    void SetPalette(const std::uint8_t* palette768);
    void FormShow(const std::uint8_t* palette768);
    // SkinRebuild: ReloadSkinImage; Repaint: repaint. Others are ignored.
    void Notify(Notification message);
    // Rebuilds the view from the model: ends a drag under way without a record (the model may have
    // been replaced), keeps the current skin within the skins, sizes the surface to the skin and
    // copies the current skin into it, and updates the scroll bars. Nothing for an Empty model.
    void ReloadSkinImage();
    void UpdateSkinScrollBars();
    void FormResize(const SkinViewMetrics& metrics);
    void HorizScrollChange(int position);
    void VertScrollChange(int position);

    // Zoom In multiplies the zoom by 1.1, Zoom Out by 1 / 1.1, both kept within kMinZoom ... kMaxZoom.
    void ZoomInClick();
    void ZoomOutClick();
    void SetZoom(float zoom);

    // Draws the current skin with the mesh over it into the surface and answers the part to show;
    // invalid (nothing drawn) without skins.
    SkinBlit Paint();
    // The skin coordinates of a client point.
    SkinPoint SkinPointAtClient(int x, int y) const;

    // The mouse in the skin view (client coordinates). A press while a drag is under way is ignored,
    // and only the release of the button that started the drag ends it. `screen` is the pointer's
    // screen position; without it the pointer is not wrapped at the screen edges.
    void FormMouseDown(const MouseInput& in);
    void FormMouseMove(const MouseInput& in, std::optional<ScreenPoint> screen = std::nullopt);
    void FormMouseUp(const MouseInput& in);
    // The cursor for the current tool (also after every key press).
    void UpdateCursor(bool alt);

    // Buttons and display options.
    void ToolClick(SkinTool tool); // the current tool again clicks the previous one
    void SelectVertexButClick();
    void SelectFaceButClick();
    void XButClick() { XBut = !XBut; }
    void YButClick() { YBut = !YBut; }
    void LinesClick(SkinLines lines);
    void VerticesClick(SkinVertexMarks marks);
    void KeepOnTopClick() { KeepOnTop = !KeepOnTop; }
    // "S&ync 3D Selection": shares its check mark with the main window's "Sync S&kin Selection".
    void SyncThreeDSelectionClick();

    // Edit menu.
    void UndoClick();
    void RedoClick();
    // Select All, None, Inverse, Connected, Touching: always record "Select", then sync and repaint.
    void SelectClick(SkinSelectCommand command);
    // The skin selection of `mode` (skin-vertex Selected, or triangle SkinSelected) becomes exactly
    // `flags`, one byte per element (elements beyond it are cleared), as one selection: one "Select"
    // record, then the sync and a repaint (scripts). The mode buttons are left as they are.
    void SetSelection(SkinElementMode mode, const std::vector<std::uint8_t>& flags);
    // With sync checked the main face selection becomes the skin face selection; then the counters.
    void SyncSkinToModelSelection();
    void GetPositionFromModelClick();
    void AddNewSkinClick();
    void DeleteCurrentSkinClick();
    void ClearCurrentSkinClick();
    // Asks "Resizing clears every skin picture. Resize the skins?" (Yes/No) when the model has skins;
    // on Yes every skin is blanked at the new size and the mapping scaled, as one "Resize Skin" record.
    void ResizeSkinClick();
    // The runs of the commands above and below that can be refused: a refusal comes back failed with
    // its message, a cancelled dialog or question cancelled; the Click shows what they return.
    Outcome RunGetPositionFromModel();
    Outcome RunAddNewSkin();
    Outcome RunResizeSkin();
    Outcome RunDetach();
    Outcome RunDeleteSelected();
    Outcome RunImportSkinImage(SkinImportColours colours);
    Outcome RunExportImage(SkinImageFormat format);
    Outcome RunSkinMeshFromAsc();
    Outcome RunSkinMeshToAsc();

    // Modify panel and the unused-space read-out.
    void MirrorButClick();
    void WeldVerticesButClick();
    void DetachButClick();
    void DeleteSelectedButClick();
    void SkinCoverageClick();

    // Skins and files.
    void NextButClick();
    void PrevButClick();
    void SetCurrentSkin(int skin); // clamped into the skins; as Next / Previous otherwise
    void SelectImageClick();       // File > Import > "Skin Image...": ImportSkinImage(Ask)
    // The import with the answer to the palette question given (scripts). A PCX file's pixel values
    // index its own trailing palette; when that differs from the program palette they are remapped to
    // the nearest program colours or kept. PNG, TGA, BMP and JPEG files are quantised.
    void ImportSkinImage(SkinImportColours colours);
    // File > Export > "Current Image to BMP..." / PCX / PNG: the picture as Paint draws it. True when
    // written; a failed write shows "Could not write file: " + name.
    bool ExportImageClick(SkinImageFormat format);
    void SkinMeshFromAscClick();
    bool SkinMeshToAscClick();

    // The dialogs of the file commands.
    static FileDialogRequest ImageImportRequest(const std::string& basePath);
    static FileDialogRequest ImageExportRequest(const std::string& basePath, SkinImageFormat format);
    static FileDialogRequest SkinMeshRequest(const std::string& basePath, bool save);

  private:
    bool Dragging() const { return state_ != SkinState::Idle; }
    void SetModified() { doc_.Modified = 1; }
    UndoContext Context() const;
    void PushSkinRecord(std::unique_ptr<BaseUndoNode> record);
    // Add, delete, resize and image import: the skin and paint records address the old skins.
    void ClearSkinAndPaintLists();
    // Sizes the surface; a size that cannot be allocated leaves it without pixels (false).
    bool SizeSurface(int width, int height);
    bool DrawSkinSurface();
    void RunUndo(UndoList& list);
    // Pushes a skin-vertex snapshot taken before a change when the mapping changed; the redo list is
    // emptied when the change renumbered skin vertices.
    void FinishMappingEdit(std::unique_ptr<BaseUndoNode> record, const SkinMappingSnapshot& before,
                           bool renumbers);
    void AfterSkinChange(int newCurrent);
    void PushSelectRecord(const std::vector<std::uint8_t>& before, bool always);
    void EndClickOrBox();
    void EndTransform();
    void Wrap(ScreenPoint screen);

    Document& doc_;
    UndoLists& lists_;
    const ColourScheme& colours_;
    SkinEditorView defaultView_;
    SkinEditorView* view_;

    TDIBitmap8 surface_;
    SkinScrollBars bars_;
    SkinViewMetrics metrics_;
    int currentSkin_ = 0;
    float zoom_ = 1.0f;
    double angle_ = 0.0, totalX_ = 0.0, totalY_ = 0.0;
    SkinElementMode mode_ = SkinElementMode::SkinVertices;
    SkinState state_ = SkinState::Idle;
    MouseButton dragButton_ = MouseButton::None;
    SkinPoint press_, current_, previous_, release_;
    SkinPoint wrapShift_; // added to the previous point after a pointer wrap
};

} // namespace karst
