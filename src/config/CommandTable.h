#pragma once
// The command table: the stored identity of every user command of the main window and the skin
// editor: its number, its key-file name and category, and the components the windows show it on.
// The key file, the settings dialog's Keyboard page and the bindings (Keystroke) refer to a command
// through its row. What a command does is the core's command registry (editor/Commands.h), one
// entry per row; this table is the part of it the configuration layer can see.
//
// The table is built once, with its rows in a fixed order, and never changes afterwards: it is
// immutable data, and an Action's address is stable for the table's lifetime, so bindings refer to it
// by pointer. Rows are only ever added at the end (new numbers), and a name never changes: stored
// key files name them.
//
// Each row carries the component names the windows need to wire it: the menu item that shows the
// command's binding, or the button or check box the command clicks, and for the cycle commands the
// items or buttons cycled over. Names are those of the main window's components, or of the skin
// editor's for category "Skin".
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace karst {

inline constexpr std::string_view kCategoryMain = "Main";
inline constexpr std::string_view kCategorySkin = "Skin";

// One enumerator per row; the value is the row's number.
enum class CommandId : std::uint16_t {
    FileNew = 1,
    FileOpen,
    FileSave,
    FileSaveAs,
    FileMerge,
    ExportMD2,
    ExportMDL,
    ExportFrameToASC,
    ExportModelToASC,
    ExportFrameTo3DS,
    ExportModelTo3DS,
    ImportAppendVertices,
    ImportAppendFrames,
    ImportFrameNames,
    FileExit,
    ChooseReferenceModel,
    ClearReferenceModel, // rows 16 and 17: no category
    Undo,
    Redo,
    Copy,
    Paste,
    PasteRange,
    ChangeFrameName,
    GotoFrame,
    AddNewFrame,
    DeleteCurrentFrame,
    DeleteFrameRange,
    MoveFrames,
    SelectAll,
    SelectNone,
    SelectInverse,
    SelectConnected,
    SelectTouching,
    SkinEditor,
    SkinPainter,
    NumericTypeIn,
    ModelProperties,
    ShowVerticesAsTicks,
    ShowHideOrigin,
    ShowHideGrid,
    GridPosition,
    DrawNoNormals,
    DrawSelectedFaceNormals,
    DrawAllNormals,
    CycleNormalDisplay,
    DrawBackfaces2D,
    PlayTopViewWithCamera,
    PlayFrontViewWithCamera,
    PlaySideViewWithCamera,
    DrawWireframe3D,
    DrawFlat3D,
    DrawGouraud3D,
    DrawTextureMapped3D,
    DrawTextureGouraud3D,
    Draw3DModeCycle,
    DrawBackfacesInCamera,
    SyncSkinSelection,
    IncreaseGridSize,
    DecreaseGridSize,
    ZoomIn,
    ZoomOut,
    Configure,
    GenerateHeaderFile,
    ShowMemoWindow,
    OutputBoundingBox,
    HelpContents,
    HelpKeywordSearch,
    HelpAbout,
    SelectModeVertex,
    SelectModeFace,
    SelectModeBones,
    SelectModeToggleObject,
    CycleSelectMode,
    RestrictX,
    RestrictY,
    RestrictZ,
    Pan,
    Select,
    Move,
    Rotate,
    Scale,
    CycleTools,
    Mirror,
    DeleteSelected,
    FlipNormals,
    TurnEdge,
    Subdivide,
    Extrude,
    WeldVerts,
    NextFrame,
    PreviousFrame,
    FitToAll,
    FitToSelected,
    PlayCamera,
    HideSelected,
    HideUnselected,
    UnhideAll,
    CreateVertex,
    CreateFace,
    CreateFan,
    CreateStrip,
    ToggleFrameInterpolation,
    ToggleEffectFrameRange,
    SkinImportImage,
    SkinImportMesh,
    SkinExportBMP,
    SkinExportPCX,
    SkinExportMesh,
    SkinExit,
    SkinUndo,
    SkinRedo,
    SkinCopy,
    SkinPaste,
    SkinGetPositionFromModel,
    SkinAddNewSkin,
    SkinDeleteSkin,
    SkinClearSkin,
    SkinResizeSkins,
    SkinSelectAll,
    SkinSelectNone,
    SkinSelectInverse,
    SkinSelectConnected,
    SkinSelectTouching,
    SkinShowSkinInfo,
    SkinSkinPainter,
    SkinDrawNoLines,
    SkinDrawNormalLines,
    SkinCycleLineDrawing,
    SkinDrawNoVertices,
    SkinDrawVerticesAsDots,
    SkinDrawVerticesAsTicks,
    SkinCycleVertexDrawing,
    SkinSync3DSelection,
    SkinZoomIn,
    SkinZoomOut,
    SkinKeepWindowOnTop,
    SkinCycleTools,
    SkinSelect,
    SkinMove,
    SkinRotate,
    SkinScale,
    SkinMirror,
    SkinWeldVerts,
    SkinDetach,
    SkinDeleteSelected,
    SkinNextSkin,
    SkinPreviousSkin,
    SkinSelectVertexMode,
    SkinSelectFaceMode,
    SkinSelectActiveAreaMode,
    SkinCycleSelectionMode,
    SkinUpdateUsageDisplay,
    // Rows added after the first 152, in category "Main".
    ExportGltf,
    ExportObj,
    CheckModel,
};

constexpr int kCommandCount = 155;

// What running a row does, in terms of the components it names.
enum class CommandEffect : std::uint8_t {
    MenuItem,        // exactly the action of Component, the menu item (a disabled item does nothing)
    Click,           // Component's click action, as for a user click (runs even when disabled)
    SetDownAndClick, // Component, a speed button, is set down, then clicked
    ToggleDown,      // Component's down state is inverted, no click
    ToggleCheck,     // Component, a check box, is inverted and its click handler runs
    CycleMenu,       // the item after the checked one of Cycle is run (after the last, the first);
                     // nothing (result 0) when none is checked
    CycleClick,      // the button after the down one of Cycle is clicked; nothing when none is down
    CycleSetDown,    // as CycleClick, but set down and then clicked; a hidden button is skipped
    StepFrame,       // StepFrame forward (NextFrame) or back (PreviousFrame), wrapping around
};

struct Action {
    CommandId Id{};
    std::string Name;     // unique within its category; the identity the key file uses
    std::string Category; // "Main", "Skin" or empty
    CommandEffect Effect = CommandEffect::MenuItem;
    // The menu item (MenuItem effect: it also shows the binding) or the control the command acts on;
    // empty for the cycle and frame-step commands.
    std::string Component;
    std::vector<std::string> Cycle; // the cycle commands' items or buttons, in cycle order

    int Number() const { return static_cast<int>(Id); }
    // The menu item that shows the binding, or empty.
    std::string_view MenuItem() const {
        return Effect == CommandEffect::MenuItem ? std::string_view(Component) : std::string_view();
    }
};

class CommandTable {
  public:
    // Registers the rows in order.
    CommandTable();
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // The first command whose name and category both equal the given texts, compared without regard
    // to case; null when none.
    const Action* FindAction(std::string_view name, std::string_view category) const;
    const Action& Get(CommandId id) const { return actions_[static_cast<std::size_t>(id) - 1]; }
    // Calls `callback` with each command in registration order; stops early when it returns false.
    void ForEachAction(const std::function<bool(const Action&)>& callback) const;
    const std::vector<Action>& Actions() const { return actions_; }

  private:
    std::vector<Action> actions_;
};

// The program's one command table, built at its first use; constant.
const CommandTable& TheCommandTable();

} // namespace karst
