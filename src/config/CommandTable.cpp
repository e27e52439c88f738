/*
 * Turns a compile-time array of rows into the Action objects that bindings point to. Compile-time
 * checks first prove that the array has the expected number of rows and that each row's id matches
 * its position, which direct indexing by id relies on. The constructor then copies the rows in
 * order, splitting the component text of cycle rows into a list. Lookups by name scan the
 * resulting vector, which nothing changes after construction. TheCommandTable hands out one shared
 * instance, so pointers taken from it by different callers can be compared.
 */
#include "config/CommandTable.h"

#include "config/NoCase.h"

namespace karst {

namespace {

using E = CommandEffect;
using C = CommandId;

// The compile-time form of an Action. It holds plain pointers to string literals so that the whole
// array can be constexpr and be checked by static_assert; the constructor later copies the texts
// into strings owned by the Action.
struct Row {
    // Must equal the row's position counted from 1, since CommandTable::Get finds a command by
    // subtracting 1 from its id and does not search.
    CommandId id;
    const char* category;
    // FindAction compares this text in full, apart from case, so a changed spelling would stop
    // stored texts from finding the row. The same name may appear once per category, as "Undo"
    // does under "Main" and "Skin".
    const char* name;
    E effect;
    // How this text is read depends on effect: IsCycle decides whether it is split into several
    // names or kept as one. The two StepFrame rows leave it empty and are told apart by their id.
    const char* component; // or the cycle's members separated by '|'
};

// Short names that keep each row on one line. The texts must agree, apart from case, with
// kCategoryMain and kCategorySkin, because key dispatch and lookups compare categories as text.
constexpr const char* M = "Main";
constexpr const char* S = "Skin";
// FindAction does not treat this empty category as "Main": looking up "Choose Reference Model"
// under "Main" finds nothing, while an empty category finds row 16. Only SameKeyWindow puts the
// two together.
constexpr const char* N = ""; // rows 16 and 17

// clang-format off
constexpr Row kRows[] = {
    {C::FileNew, M, "File New", E::MenuItem, "New"},
    {C::FileOpen, M, "File Open", E::MenuItem, "Open"},
    {C::FileSave, M, "File Save", E::MenuItem, "Save"},
    {C::FileSaveAs, M, "File Save As", E::MenuItem, "SaveAs"},
    {C::FileMerge, M, "File Merge", E::MenuItem, "Merge"},
    {C::ExportMD2, M, "Export MD2", E::MenuItem, "ExporttoMD2"},
    {C::ExportMDL, M, "Export MDL", E::MenuItem, "ExporttoMDL"},
    {C::ExportFrameToASC, M, "Export Frame to ASC", E::MenuItem, "ExportFrametoASC"},
    {C::ExportModelToASC, M, "Export Model to ASC", E::MenuItem, "ExportModeltoASC"},
    {C::ExportFrameTo3DS, M, "Export Frame to 3DS", E::MenuItem, "ExportFrameto3DS"},
    {C::ExportModelTo3DS, M, "Export Model to 3DS", E::MenuItem, "ExportModelto3DS"},
    {C::ImportAppendVertices, M, "Import Append Vertices", E::MenuItem, "ImportAppendVerts"},
    {C::ImportAppendFrames, M, "Import Append Frames", E::MenuItem, "ImportAppendFrames"},
    {C::ImportFrameNames, M, "Import Frame Names", E::MenuItem, "FrameNamesfromText"},
    {C::FileExit, M, "File Exit", E::MenuItem, "Exit"},
    {C::ChooseReferenceModel, N, "Choose Reference Model", E::MenuItem, "ChooseReferenceModel"},
    {C::ClearReferenceModel, N, "Clear Reference Model", E::MenuItem, "ClearReferenceModel"},
    {C::Undo, M, "Undo", E::MenuItem, "UndoMenuItem"},
    {C::Redo, M, "Redo", E::MenuItem, "RedoMenuItem"},
    {C::Copy, M, "Copy", E::MenuItem, "CopySelected"},
    {C::Paste, M, "Paste", E::MenuItem, "PasteSelected"},
    {C::PasteRange, M, "Paste Range", E::MenuItem, "PasteSelectedtoRange"},
    {C::ChangeFrameName, M, "Change Frame Name", E::MenuItem, "ChangeFrameName"},
    {C::GotoFrame, M, "Goto Frame", E::MenuItem, "GotoFrame"},
    {C::AddNewFrame, M, "Add New Frame", E::MenuItem, "AddNewFrame"},
    {C::DeleteCurrentFrame, M, "Delete Current Frame", E::MenuItem, "DeleteCurrentFrame"},
    {C::DeleteFrameRange, M, "Delete Frame Range", E::MenuItem, "DeleteFrames"},
    {C::MoveFrames, M, "Move Frames", E::MenuItem, "MoveFrames"},
    {C::SelectAll, M, "Select All", E::MenuItem, "SelectAll"},
    {C::SelectNone, M, "Select None", E::MenuItem, "SelectNone"},
    {C::SelectInverse, M, "Select Inverse", E::MenuItem, "SelectInverse"},
    {C::SelectConnected, M, "Select Connected", E::MenuItem, "SelectConnected"},
    {C::SelectTouching, M, "Select Touching", E::MenuItem, "SelectTouching"},
    {C::SkinEditor, M, "Skin Editor", E::MenuItem, "EditSkins"},
    {C::SkinPainter, M, "Skin Painter", E::MenuItem, "SkinPainter"},
    {C::NumericTypeIn, M, "Numeric Type-In", E::MenuItem, "NumericTypeIn"},
    {C::ModelProperties, M, "Model Properties", E::MenuItem, "ModelProperties"},
    {C::ShowVerticesAsTicks, M, "Show Vertices as Ticks", E::MenuItem, "VertTicks"},
    {C::ShowHideOrigin, M, "Show/Hide Origin", E::MenuItem, "ShowOrigin"},
    {C::ShowHideGrid, M, "Show/Hide Grid", E::MenuItem, "ShowGrid"},
    {C::GridPosition, M, "Change Position of the 3D Grid", E::MenuItem, "GroundPlanePosition"},
    {C::DrawNoNormals, M, "Draw No Normals", E::MenuItem, "NoneNorm"},
    {C::DrawSelectedFaceNormals, M, "Draw Normals on Selected Faces", E::MenuItem, "SelectedFacesNorm"},
    {C::DrawAllNormals, M, "Draw All Normals", E::MenuItem, "AllNorm"},
    {C::CycleNormalDisplay, M, "Cycle Normal Display", E::CycleMenu, "NoneNorm|SelectedFacesNorm|AllNorm"},
    {C::DrawBackfaces2D, M, "Draw Backfaces in 2D", E::MenuItem, "Draw2DBackfaces"},
    {C::PlayTopViewWithCamera, M, "Play Top View with Camera", E::MenuItem, "PlayCameraXY"},
    {C::PlayFrontViewWithCamera, M, "Play Front View with Camera", E::MenuItem, "PlayCameraZY"},
    {C::PlaySideViewWithCamera, M, "Play Side View with Camera", E::MenuItem, "PlayCameraXZ"},
    {C::DrawWireframe3D, M, "Draw Wireframe in 3D", E::MenuItem, "Wireframe3D"},
    {C::DrawFlat3D, M, "Draw Flat in 3D", E::MenuItem, "FlatShaded3D"},
    {C::DrawGouraud3D, M, "Draw Gourad in 3D", E::MenuItem, "GouradShaded3D"},
    {C::DrawTextureMapped3D, M, "Draw Texture Mapped in 3D", E::MenuItem, "TextureMapped3D"},
    {C::DrawTextureGouraud3D, M, "Draw Texture Gourad in 3D", E::MenuItem, "TextureGourad3D"},
    {C::Draw3DModeCycle, M, "Draw 3D Mode Cycle", E::CycleMenu,
     "Wireframe3D|FlatShaded3D|GouradShaded3D|TextureMapped3D|TextureGourad3D"},
    {C::DrawBackfacesInCamera, M, "Draw Backfaces in Camera", E::MenuItem, "Draw3DBackfaces"},
    {C::SyncSkinSelection, M, "Sync Skin Selection", E::MenuItem, "SyncSkinSelection"},
    {C::IncreaseGridSize, M, "Increase Grid Size", E::MenuItem, "IncreaseGridSize"},
    {C::DecreaseGridSize, M, "Decrease Grid Size", E::MenuItem, "DecreaseGridSize"},
    {C::ZoomIn, M, "Zoom In", E::MenuItem, "ZoomIn"},
    {C::ZoomOut, M, "Zoom Out", E::MenuItem, "ZoomOut"},
    {C::Configure, M, "Configure", E::MenuItem, "Configure"},
    {C::GenerateHeaderFile, M, "Generate Header File", E::MenuItem, "GenerateHeaderFile"},
    {C::ShowMemoWindow, M, "Show Memo Window", E::MenuItem, "MemoWindow"},
    {C::OutputBoundingBox, M, "Output Bounding Box", E::MenuItem, "OutputBoundingBox"},
    {C::HelpContents, M, "Help Contents", E::MenuItem, "Contents"},
    {C::HelpKeywordSearch, M, "Help Keyword Search", E::MenuItem, "KeywordSearch"},
    {C::HelpAbout, M, "Help About", E::MenuItem, "About"},
    {C::SelectModeVertex, M, "Select Mode Vertex", E::SetDownAndClick, "SelectVertexBut"},
    {C::SelectModeFace, M, "Select Mode Face", E::SetDownAndClick, "SelectFaceBut"},
    {C::SelectModeBones, M, "Select Mode Bones", E::SetDownAndClick, "SelectBonesBut"},
    {C::SelectModeToggleObject, M, "Select Mode Toggle Object", E::ToggleDown, "ObjectBut"},
    {C::CycleSelectMode, M, "Cycle Select Mode", E::CycleSetDown, "SelectVertexBut|SelectFaceBut|SelectBonesBut"},
    {C::RestrictX, M, "Restrict X", E::ToggleDown, "XBut"},
    {C::RestrictY, M, "Restrict Y", E::ToggleDown, "YBut"},
    {C::RestrictZ, M, "Restrict Z", E::ToggleDown, "ZBut"},
    {C::Pan, M, "Pan", E::Click, "PanViewsBut"},
    {C::Select, M, "Select", E::Click, "SelectBut"},
    {C::Move, M, "Move", E::Click, "MoveBut"},
    {C::Rotate, M, "Rotate", E::Click, "RotateBut"},
    {C::Scale, M, "Scale", E::Click, "ScaleBut"},
    {C::CycleTools, M, "Cycle Tools", E::CycleClick, "SelectBut|MoveBut|RotateBut|ScaleBut|PanViewsBut"},
    {C::Mirror, M, "Mirror", E::Click, "MirrorBut"},
    {C::DeleteSelected, M, "Delete Selected", E::Click, "DeleteBut"},
    {C::FlipNormals, M, "Flip Normals", E::Click, "FlipNormalBut"},
    {C::TurnEdge, M, "Turn Edge", E::Click, "TurnEdgeBut"},
    {C::Subdivide, M, "Subdivide", E::Click, "SubDivTri"},
    {C::Extrude, M, "Extrude", E::Click, "ExtrudeBut"},
    {C::WeldVerts, M, "Weld Verts", E::Click, "WeldBut"},
    {C::NextFrame, M, "Next Frame", E::StepFrame, ""},
    {C::PreviousFrame, M, "Previous Frame", E::StepFrame, ""},
    {C::FitToAll, M, "Fit to All", E::Click, "FitBut"},
    {C::FitToSelected, M, "Fit to Selected", E::Click, "FitSelectedBut"},
    {C::PlayCamera, M, "Play Camera", E::Click, "PlayBut"},
    {C::HideSelected, M, "Hide Selected", E::Click, "HideSelectedBut"},
    {C::HideUnselected, M, "Hide Unselected", E::Click, "HideUnselectedBut"},
    {C::UnhideAll, M, "Unide All", E::Click, "UnhideAllBut"},
    {C::CreateVertex, M, "Create Vertex", E::Click, "CreateVertexBut"},
    {C::CreateFace, M, "Create Face", E::Click, "BuildFaceBut"},
    {C::CreateFan, M, "Create Fan", E::Click, "CreateFanBut"},
    {C::CreateStrip, M, "Create Strip", E::Click, "CreateStripBut"},
    {C::ToggleFrameInterpolation, M, "Toggle Frame Interpolation", E::ToggleDown, "InterpolationBut"},
    {C::ToggleEffectFrameRange, M, "Toggle Effect Frame Range", E::ToggleCheck, "EffectFrameRange"},
    {C::SkinImportImage, S, "Import Skin Image", E::MenuItem, "SelectImage"},
    {C::SkinImportMesh, S, "Import Skin Mesh", E::MenuItem, "SkinMeshfromASC"},
    {C::SkinExportBMP, S, "Export Skin to BMP", E::MenuItem, "ExportBMP"},
    {C::SkinExportPCX, S, "Export Skin to PCX", E::MenuItem, "ExportPCX"},
    {C::SkinExportMesh, S, "Export Skin Mesh", E::MenuItem, "SkinMeshtoASC"},
    {C::SkinExit, S, "Exit Skin Editor", E::MenuItem, "CloseSkinEdit"},
    {C::SkinUndo, S, "Undo", E::MenuItem, "SkinUndoMenu"},
    {C::SkinRedo, S, "Redo", E::MenuItem, "SkinRedoMenu"},
    {C::SkinCopy, S, "Copy", E::MenuItem, "Copy"},
    {C::SkinPaste, S, "Paste", E::MenuItem, "Paste"},
    {C::SkinGetPositionFromModel, S, "Get Position From Model", E::MenuItem, "GetPositionfromModel"},
    {C::SkinAddNewSkin, S, "Add New Skin", E::MenuItem, "AddNewSkin"},
    {C::SkinDeleteSkin, S, "Delete Skin", E::MenuItem, "DeleteCurrentSkin"},
    {C::SkinClearSkin, S, "Clear Skin", E::MenuItem, "ClearCurrentSkin"},
    {C::SkinResizeSkins, S, "Resize Skins", E::MenuItem, "ResizeSkin"},
    {C::SkinSelectAll, S, "Select All", E::MenuItem, "SelectAll"},
    {C::SkinSelectNone, S, "Select None", E::MenuItem, "SelectNone"},
    {C::SkinSelectInverse, S, "Select Inverse", E::MenuItem, "SelectInverse"},
    {C::SkinSelectConnected, S, "Select Connected", E::MenuItem, "SelectConnected"},
    {C::SkinSelectTouching, S, "Select Touching", E::MenuItem, "SelectTouching"},
    {C::SkinShowSkinInfo, S, "Show Skin Info", E::MenuItem, "ShowSkinInformation"},
    {C::SkinSkinPainter, S, "Skin Painter", E::MenuItem, "SkinPainter"},
    {C::SkinDrawNoLines, S, "Draw No Lines", E::MenuItem, "DontDraw"},
    {C::SkinDrawNormalLines, S, "Draw Normal Lines", E::MenuItem, "NormalLines"},
    {C::SkinCycleLineDrawing, S, "Cycle Line Drawing", E::CycleMenu, "DontDraw|NormalLines"},
    {C::SkinDrawNoVertices, S, "Draw No Vertices", E::MenuItem, "VerticesNone"},
    {C::SkinDrawVerticesAsDots, S, "Draw Vertices as Dots", E::MenuItem, "VerticesDots"},
    {C::SkinDrawVerticesAsTicks, S, "Draw Vertices as Ticks", E::MenuItem, "VerticesTicks"},
    {C::SkinCycleVertexDrawing, S, "Cycle Vertex Drawing", E::CycleMenu, "VerticesNone|VerticesDots|VerticesTicks"},
    {C::SkinSync3DSelection, S, "Sync 3D Selection", E::MenuItem, "Sync3DSelection"},
    {C::SkinZoomIn, S, "Zoom In", E::MenuItem, "ZoomIn"},
    {C::SkinZoomOut, S, "Zoom Out", E::MenuItem, "ZoomOut"},
    {C::SkinKeepWindowOnTop, S, "Keep Window On Top", E::MenuItem, "KeepWindowOnTop"},
    {C::SkinCycleTools, S, "Cycle Tools", E::CycleClick, "SelectBut|MoveBut|RotateBut|ScaleBut"},
    {C::SkinSelect, S, "Select", E::Click, "SelectBut"},
    {C::SkinMove, S, "Move", E::Click, "MoveBut"},
    {C::SkinRotate, S, "Rotate", E::Click, "RotateBut"},
    {C::SkinScale, S, "Scale", E::Click, "ScaleBut"},
    {C::SkinMirror, S, "Mirror", E::Click, "MirrorBut"},
    {C::SkinWeldVerts, S, "Weld Verts", E::Click, "WeldVerticesBut"},
    {C::SkinDetach, S, "Detach", E::Click, "DetachBut"},
    {C::SkinDeleteSelected, S, "Delete", E::Click, "DeleteSelectedBut"},
    {C::SkinNextSkin, S, "Next Skin", E::Click, "NextBut"},
    {C::SkinPreviousSkin, S, "Previous Skin", E::Click, "PrevBut"},
    {C::SkinSelectVertexMode, S, "Select Vertex Mode", E::SetDownAndClick, "SelectVertexBut"},
    {C::SkinSelectFaceMode, S, "Select Face Mode", E::SetDownAndClick, "SelectFaceBut"},
    {C::SkinSelectActiveAreaMode, S, "Select Active Area Mode", E::SetDownAndClick, "ActiveAreaBut"},
    {C::SkinCycleSelectionMode, S, "Cylce Selection Mode", E::CycleSetDown, "SelectVertexBut|SelectFaceBut|ActiveAreaBut"},
    {C::SkinUpdateUsageDisplay, S, "Update Skin Usage Dislay", E::Click, "SpaceLabel"},
    {C::ExportGltf, M, "Export to glTF", E::MenuItem, "ExporttoglTF"},
    {C::ExportObj, M, "Export to OBJ", E::MenuItem, "ExporttoOBJ"},
    {C::CheckModel, M, "Check Model", E::MenuItem, "CheckModel"},
};
// clang-format on

static_assert(std::size(kRows) == kCommandCount);

// Checks that ids run 1, 2, 3 and so on without a gap or a swap. For example, Undo is the 18th
// row, at index 17, and its id 18 equals 17 + 1. A new row placed in the middle shifts the rows
// after it, so their ids no longer match and the result is false.
constexpr bool RowsAreNumbered() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].id) != i + 1) return false;
    return true;
}
// Stops the build when the order of the rows and the enumerators differ. Without it, Get would
// return a neighbouring command with no sign of an error at run time.
static_assert(RowsAreNumbered(), "every row's CommandId is its row number");

// Names the effects whose component text is a list. A new cycle effect has to be added here too;
// otherwise the constructor would store its whole text, bars included, as a single component name.
bool IsCycle(E e) {
    return e == E::CycleMenu || e == E::CycleClick || e == E::CycleSetDown;
}

// Cuts the text at each bar and keeps the order, which is the order of the cycle.
// "DontDraw|NormalLines" has its bar at index 8, so the first pass stores "DontDraw" and removes 9
// characters, and the second stores "NormalLines". Empty text gives an empty list, two adjacent
// bars give an empty part between them, and a bar at the very end adds no part.
std::vector<std::string> SplitBars(std::string_view text) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        const std::size_t bar = text.find('|');
        // When no bar is left, bar is npos and substr takes everything that remains, so the last
        // name needs no separate case. The part is copied into its own string and does not refer
        // back to the row.
        parts.emplace_back(text.substr(0, bar));
        // Leaves before the removal below: npos + 1 wraps around to 0, so nothing would be removed
        // and the loop would store the last part forever.
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return parts;
}

} // namespace

// Copies the rows in array order, so row number n ends up at index n - 1. This is the only place
// that adds to actions_; since the vector does not grow afterwards, the address of each Action
// stays valid as long as the table lives.
CommandTable::CommandTable() {
    // The final size is known, so one allocation is enough and no Action is moved to new storage
    // while the table is filled.
    actions_.reserve(std::size(kRows));
    for (const Row& r : kRows) {
        Action a;
        a.Id = r.id;
        a.Name = r.name;
        a.Category = r.category;
        a.Effect = r.effect;
        // At most one of Cycle and Component is filled. "Cycle Tools" under "Main" gets five names
        // in Cycle and an empty Component, "File New" gets only the Component "New", and the
        // frame-step rows end up with both empty.
        if (IsCycle(r.effect))
            a.Cycle = SplitBars(r.component);
        else
            a.Component = r.component;
        actions_.push_back(std::move(a));
    }
}

// Both texts have to match because a name alone can be ambiguous: "Zoom In" exists under "Main"
// and under "Skin". The scan is linear, and the pointer returned refers to the table's own
// element, so callers may keep it while the table exists and compare it by address.
const Action* CommandTable::FindAction(std::string_view name, std::string_view category) const {
    for (const Action& a : actions_)
        if (EqualsNoCase(a.Name, name) && EqualsNoCase(a.Category, category)) return &a;
    return nullptr;
}

// The command for which the callback returns false has already been visited; only those after it
// are left out. If the third call returns false, there are exactly three calls. The callback must
// not be an empty std::function, since calling one throws std::bad_function_call.
void CommandTable::ForEachAction(const std::function<bool(const Action&)>& callback) const {
    for (const Action& a : actions_)
        if (!callback(a)) return;
}

const CommandTable& TheCommandTable() {
    // A function-local static is constructed on the first call, and the language makes that safe
    // when several threads arrive at once. It also avoids depending on the initialisation order of
    // globals in other source files. Each call returns the same object, which matters because
    // CommandList's equality compares table addresses as well as keystrokes.
    static const CommandTable table;
    return table;
}

} // namespace karst
