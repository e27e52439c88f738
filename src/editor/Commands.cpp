/*
 * Turns a command id into an action on the editor session. A constant table pairs each id with a
 * caption, what it needs, a plain function to run and optional tests for checked and enabled;
 * small templates make most of those functions from editor handlers. RunCommand looks the entry
 * up, turns it down when it is unavailable, lacks its window or is disabled, then runs it and maps
 * its number to a CommandResult. For entries marked as edits an EditGuard first keeps aside what
 * is needed to go back, so running out of memory leaves the model as it was unless the edit
 * already reached the undo list.
 */
#include "editor/Commands.h"

#include "document/MeshCommandFlow.h"
#include "document/ModelCheck.h"
#include "editor/Editor.h"

#include <new>
#include <tuple>

namespace karst {

namespace {

using C = CommandId;
using N = CommandNeeds;

// ---- Runs ------------------------------------------------------------------------------------------

template <void (Editor::*Handler)()> int Call(Editor& e) {
    (e.*Handler)();
    // The handler is a template argument, so each use is a plain function that fits the table's
    // function pointer and needs no captured state. The handler returns nothing, so 1 means that
    // it was called, not that it changed something; RunCommand reports that as Acted.
    return 1;
}

template <DisplayItem Item> int Display(Editor& e) {
    e.DisplayItemClick(Item);
    return 1;
}
// The check mark is read from the same Display state that the cycles search, so the menu and the
// cycling commands agree on which item is current.
template <DisplayItem Item> bool DisplayChecked(const Editor& e) {
    return IsChecked(e.Display, Item);
}

template <ToolButton Button> int Tool(Editor& e) {
    e.ToolButtonClick(Button);
    return 1;
}
template <ToolButton Button> bool ToolDown(const Editor& e) {
    return e.Tools.IsDown(Button);
}

template <ElementMode Mode> bool InMode(const Editor& e) {
    return e.Mode == Mode;
}

template <PlayCameraItem Item> int PlayCamera(Editor& e) {
    e.PlayCameraClick(Item);
    return 1;
}

// The item after the checked one of `cycle` (after the last, the first) is clicked; 0 when none of
// them is checked.
// The entry after the current one of `order` (after the last, the first) is clicked: 1; 0 when
// none of them is current.
template <typename T, std::size_t Count, typename IsCurrent, typename Click>
int ClickAfterCurrent(const T (&order)[Count], IsCurrent isCurrent, Click click) {
    // With three entries and the last one current, i is 2 and (2 + 1) % 3 = 0, so the first is
    // clicked. The return right after the click matters: the click makes the next entry current,
    // and a loop that went on would find that one and click again.
    for (std::size_t i = 0; i < Count; ++i)
        if (isCurrent(order[i])) {
            click(order[(i + 1) % Count]);
            return 1;
        }
    return 0;
}

template <std::size_t Count> int CycleDisplay(Editor& e, const DisplayItem (&cycle)[Count]) {
    // `cycle` should list items of which one is checked at a time. If several were checked, the
    // first in the array would decide; if none is, nothing is clicked and the command reports
    // NothingToDo.
    return ClickAfterCurrent(
        cycle, [&e](DisplayItem item) { return IsChecked(e.Display, item); },
        [&e](DisplayItem item) { e.DisplayItemClick(item); });
}

void ClickMode(Editor& e, ElementMode mode) {
    // The mode is changed through the button handlers and not by setting e.Mode, so a command does
    // the same as a click on the button.
    switch (mode) {
    case ElementMode::Vertices:
        e.SelectVertexButClick();
        break;
    case ElementMode::Faces:
        e.SelectFaceButClick();
        break;
    case ElementMode::Bones:
        e.SelectBonesButClick();
        break;
    }
}

// Vertex, Face, Bones, then Vertex again ("Bones" is never hidden in this program).
ElementMode NextMode(ElementMode m) {
    switch (m) {
    case ElementMode::Vertices:
        return ElementMode::Faces;
    case ElementMode::Faces:
        return ElementMode::Bones;
    case ElementMode::Bones:
        break;
    }
    // Bones leaves the switch by its break and wraps round to Vertices here.
    return ElementMode::Vertices;
}

template <ElementMode Mode> int SetMode(Editor& e) {
    ClickMode(e, Mode);
    return 1;
}

int CycleNormals(Editor& e) {
    // The array order is the cycling order: none, selected faces, all, then none again.
    static constexpr DisplayItem kNormals[] = {DisplayItem::NoneNorm, DisplayItem::SelectedFacesNorm,
                                               DisplayItem::AllNorm};
    return CycleDisplay(e, kNormals);
}

int CycleRendering(Editor& e) {
    // Five entries, so from TextureGouraud3D at index 4 the next index is 5 % 5 = 0, which is
    // Wireframe3D. A rendering mode missing from this array could not be reached by cycling, and
    // cycling from it would do nothing.
    static constexpr DisplayItem kRendering[] = {DisplayItem::Wireframe3D, DisplayItem::FlatShaded3D,
                                                 DisplayItem::GouraudShaded3D, DisplayItem::TextureMapped3D,
                                                 DisplayItem::TextureGouraud3D};
    return CycleDisplay(e, kRendering);
}

// The parts only a window does; a session without one never gets here (RunCommand refuses first).
template <void (WindowCommands::*Part)()> int Window(Editor& e) {
    (e.Window->*Part)();
    return 1;
}

int SkinRow(Editor& e, CommandId id) {
    // The window is handed the command's row from the command table, and its answer is passed on
    // unchanged as the run result. Zero therefore reaches the caller of RunCommand as NothingToDo.
    // The window pointer is not tested here, so entries using this must be marked as needing the
    // window.
    return e.Window->RunSkinCommand(TheCommandTable().Get(id));
}
// The skin editor's window parts (closing it, its painter item) are its window's.
template <CommandId Id> int Skin(Editor& e) {
    return SkinRow(e, Id);
}

int Nothing(Editor&) {
    // For entries that have a row in the command table but no action here. Paired with Never the
    // command is reported as Disabled before it runs; without Never, as for the active area mode,
    // it runs and is reported as NothingToDo.
    return 0;
}
bool Never(const Editor&) {
    return false;
}

template <void (SkinEditor::*Handler)()> int SkinCall(Editor& e) {
    (e.SkinEdit.*Handler)();
    // Calls a handler on the session's SkinEdit member, in the same way as Call does for the
    // Editor itself. The result is 1 whatever the handler did.
    return 1;
}
template <SkinImageFormat Format> int SkinExportImage(Editor& e) {
    // Here the handler does report back, so an export it answers with false becomes NothingToDo
    // and not Acted.
    return e.SkinEdit.ExportImageClick(Format) ? 1 : 0;
}
template <SkinSelectCommand Which> int SkinSelect(Editor& e) {
    e.SkinEdit.SelectClick(Which);
    return 1;
}
template <SkinLines Lines> int SkinLinesRun(Editor& e) {
    e.SkinEdit.LinesClick(Lines);
    return 1;
}
template <SkinLines Lines> bool SkinLinesChecked(const Editor& e) {
    return e.SkinEdit.Lines == Lines;
}
template <SkinVertexMarks Marks> int SkinMarksRun(Editor& e) {
    e.SkinEdit.VerticesClick(Marks);
    return 1;
}
template <SkinVertexMarks Marks> bool SkinMarksChecked(const Editor& e) {
    return e.SkinEdit.Vertices == Marks;
}
template <SkinTool Tool> int SkinToolRun(Editor& e) {
    e.SkinEdit.ToolClick(Tool);
    return 1;
}
template <SkinTool Tool> bool SkinToolDown(const Editor& e) {
    return e.SkinEdit.CurrentTool == Tool;
}
template <SkinElementMode Mode> bool InSkinMode(const Editor& e) {
    return e.SkinEdit.Mode() == Mode;
}

// The cycles: the item or button after the checked or down one (after the last, the first).
int CycleSkinLines(Editor& e) {
    // Two states need no order array: from DontDraw it goes to Normal, and from anything else to
    // DontDraw. Unlike the cycles built on ClickAfterCurrent, it therefore always acts.
    e.SkinEdit.LinesClick(e.SkinEdit.Lines == SkinLines::DontDraw ? SkinLines::Normal : SkinLines::DontDraw);
    return 1;
}
int CycleSkinMarks(Editor& e) {
    static constexpr SkinVertexMarks kOrder[] = {SkinVertexMarks::None, SkinVertexMarks::Dots,
                                                 SkinVertexMarks::Ticks};
    // Both lambdas go through the skin editor: the first reads its current marks, the second uses
    // the same handler as the menu items. From Ticks at index 2 the cycle returns to None at index
    // 0.
    return ClickAfterCurrent(
        kOrder, [&e](SkinVertexMarks m) { return e.SkinEdit.Vertices == m; },
        [&e](SkinVertexMarks m) { e.SkinEdit.VerticesClick(m); });
}
int CycleSkinTools(Editor& e) {
    static constexpr SkinTool kOrder[] = {SkinTool::Select, SkinTool::Move, SkinTool::Rotate,
                                          SkinTool::Scale};
    return ClickAfterCurrent(
        kOrder, [&e](SkinTool t) { return e.SkinEdit.CurrentTool == t; },
        [&e](SkinTool t) { e.SkinEdit.ToolClick(t); });
}
// Vertex, Face, then Vertex again: the active area mode, hidden, is passed over.
int CycleSkinMode(Editor& e) {
    // Each case names its successor directly. Any mode other than vertices or faces is left
    // unchanged and answers 0, so the command cannot move the user out of a mode it does not know.
    switch (e.SkinEdit.Mode()) {
    case SkinElementMode::SkinVertices:
        e.SkinEdit.SelectFaceButClick();
        return 1;
    case SkinElementMode::SkinFaces:
        e.SkinEdit.SelectVertexButClick();
        return 1;
    default:
        return 0;
    }
}

// The mesh interchange commands commit the working vertices: playback, whose pose is no edit, stops
// first.
template <void (*Flow)(Document&, MeshCommandView&, Host&)> int MeshFlow(Editor& e) {
    // Stopping playback must come before the flow. While it runs, the working vertices hold the
    // played pose, and a flow that commits them would store that pose as if it were an edit of the
    // current frame.
    e.StopPlayback();
    Flow(e.Doc, e.Window->MeshView(), e.Doc.Dialogs());
    // The flows return nothing, so the result is 1 even when the user cancels the file dialog.
    return 1;
}
template <void (*Flow)(Document&, Host&)> int DocFlow(Editor& e) {
    // The same rule as in MeshFlow, for flows that need the document and the dialogs but nothing
    // of the main window. The table uses it for an import that edits the model and for the header
    // file, which does not; the difference lies in the entry's flags and not here.
    e.StopPlayback();
    Flow(e.Doc, e.Doc.Dialogs());
    return 1;
}
template <FrameFileFormat Format> int ExportFrame(Editor& e) {
    // The format is a template argument, so the ASC and 3DS entries share this body and differ
    // only in the value they pass on.
    e.StopPlayback();
    ExportFrameClick(e.Doc, e.Doc.Dialogs(), Format);
    return 1;
}
template <FrameFileFormat Format> int ExportModel(Editor& e) {
    e.StopPlayback();
    ExportModelClick(e.Doc, e.Window->MeshView(), e.Doc.Dialogs(), Format);
    return 1;
}
int OutputBoundingBox(Editor& e) {
    // Playback stops here as well, so that the box of the current frame is measured from the
    // document's frame and not from the pose being played.
    e.StopPlayback();
    OutputBoundingBoxClick(e.Doc, e.Window->MeshView());
    return 1;
}

// The MD2 export asks the engine check's question first (the MDL export asks it itself).
int ExportMd2(Editor& e) {
    // When the question is answered with No, or the model cannot be written at all, the command
    // ends before the export and the views are not redrawn.
    if (!ConfirmExportWithinLimits(e.Doc.Main, EngineGame::Quake2, e.Doc.CurrentFrame, e.Doc.Dialogs()))
        return 0;
    const bool written = e.Doc.ExporttoMD2Click();
    // The redraw is requested whether or not a file was written, so the panes are refreshed after
    // a failed or abandoned export too.
    e.RequestRedraw(RedrawRequest::AllPanes());
    return written ? 1 : 0;
}
int ExportMdl(Editor& e) {
    return e.Doc.ExporttoMDLClick() ? 1 : 0;
}
template <Document::Interchange Format> int ExportInterchange(Editor& e) {
    // The skin editor's current skin is passed along because the document is not asked for one
    // here; which skin goes with the export depends on what the skin editor shows.
    return e.Doc.ExportInterchangeClick(Format, e.SkinEdit.CurrentSkin()) ? 1 : 0;
}

int CheckModel(Editor& e) {
    e.Window->AppendMemo(CheckModelLines(e.Doc.Main, e.Doc.CurrentFrame));
    return 1;
}

// ---- Entries -----------------------------------------------------------------------------------------

constexpr Command Entry(CommandId id, const char* caption, CommandNeeds needs, int (*run)(Editor&),
                        bool (*checked)(const Editor&) = nullptr, bool (*enabled)(const Editor&) = nullptr) {
    // Built field by field so that the edit flags keep their defaults. An entry made here directly
    // runs without an EditGuard, so a command that changes the model through its handler belongs
    // in one of the Edit variants below unless it can do without a rollback.
    Command c;
    c.Id = id;
    c.Caption = caption;
    c.Needs = needs;
    c.Run = run;
    c.Checked = checked;
    c.Enabled = enabled;
    return c;
}
// A command that edits the model, the frames or the undo lists.
constexpr Command Edit(CommandId id, const char* caption, CommandNeeds needs, int (*run)(Editor&)) {
    Command c = Entry(id, caption, needs, run);
    // This flag makes RunCommand create an EditGuard before the run. With neither of the other two
    // flags set, the guard copies the whole model, frames and skins included, which is the
    // costliest choice and the one that asks least of the handler.
    c.EditsModel = true;
    return c;
}
// An edit of flags and names only: the frames and skins are not kept aside for it.
constexpr Command EditFlags(CommandId id, const char* caption, CommandNeeds needs, int (*run)(Editor&)) {
    Command c = Edit(id, caption, needs, run);
    // A handler registered this way must not touch Frames or Skins: the guard does not copy them,
    // so a change to them would survive a rollback of everything else.
    c.KeepsFrames = true;
    return c;
}

// A strongly exception-safe edit: nothing of the model is kept aside for it.
constexpr Command EditInPlace(CommandId id, const char* caption, CommandNeeds needs, int (*run)(Editor&)) {
    Command c = Edit(id, caption, needs, run);
    // The handler must leave the model unchanged when it throws, because the guard then puts back
    // just the current frame number and the modified flag. A handler that can fail halfway through
    // a change needs plain Edit.
    c.InPlace = true;
    return c;
}

// clang-format off
const Command kEntries[] = {
    Entry(C::FileNew, "&New", N::Session, [](Editor& e) { e.Doc.NewClick(); return 1; }),
    Entry(C::FileOpen, "&Open...", N::Window, [](Editor& e) { e.Doc.OpenClick(); return 1; }),
    Entry(C::FileSave, "&Save", N::Window, [](Editor& e) { return e.Doc.SaveClick() ? 1 : 0; }),
    Entry(C::FileSaveAs, "Save &As...", N::Window, [](Editor& e) { return e.Doc.SaveAsClick() ? 1 : 0; }),
    Entry(C::FileMerge, "&Merge...", N::Window, [](Editor& e) { e.Doc.MergeClick(); return 1; }, nullptr,
          [](const Editor& e) { return static_cast<bool>(e.Doc.Io().merge); }),
    Entry(C::ExportMD2, "&Export to MD2...", N::Session, ExportMd2),
    Entry(C::ExportMDL, "Export to MDL...", N::Session, ExportMdl),
    Entry(C::ExportFrameToASC, "Export Frame to ASC...", N::Window, ExportFrame<FrameFileFormat::Asc>),
    Entry(C::ExportModelToASC, "Export Model to ASC...", N::Window, ExportModel<FrameFileFormat::Asc>),
    Entry(C::ExportFrameTo3DS, "Export Frame to 3DS...", N::Window, ExportFrame<FrameFileFormat::ThreeDs>),
    Entry(C::ExportModelTo3DS, "Export Model to 3DS...", N::Window, ExportModel<FrameFileFormat::ThreeDs>),
    Edit(C::ImportAppendVertices, "Import Append &Verts...", N::Window, MeshFlow<ImportAppendVertsClick>),
    Edit(C::ImportAppendFrames, "Import Append &Frames...", N::Window, MeshFlow<ImportAppendFramesClick>),
    Edit(C::ImportFrameNames, "Frame Names from &Text...", N::Window, DocFlow<FrameNamesfromTextClick>),
    Entry(C::FileExit, "E&xit", N::Window, Window<&WindowCommands::CloseMainWindow>),
    Entry(C::ChooseReferenceModel, "Choose Reference Model...", N::Window,
          [](Editor& e) { e.Doc.ChooseReferenceModelClick(); return 1; }),
    Entry(C::ClearReferenceModel, "Clear Reference Model", N::Session,
          [](Editor& e) { e.Doc.ClearReferenceModelClick(); return 1; }),
    Entry(C::Undo, "&Undo", N::Session, Call<&Editor::UndoClick>),
    Entry(C::Redo, "&Redo", N::Session, Call<&Editor::RedoClick>),
    Entry(C::Copy, "&Copy Selected", N::Session, Call<&Editor::CopySelectedClick>),
    EditInPlace(C::Paste, "&Paste", N::Window, Call<&Editor::PasteSelectedClick>),
    EditInPlace(C::PasteRange, "Paste to Rang&e", N::Window, Call<&Editor::PasteSelectedtoRangeClick>),
    EditInPlace(C::ChangeFrameName, "C&hange Frame Name...", N::Window, Call<&Editor::ChangeFrameNameClick>),
    Entry(C::GotoFrame, "&Goto Frame...", N::Window, Call<&Editor::GotoFrameClick>),
    EditInPlace(C::AddNewFrame, "A&dd New Frame...", N::Window, Call<&Editor::AddNewFrameClick>),
    EditInPlace(C::DeleteCurrentFrame, "Delete Current &Frame...", N::Session, // its question is a message box
                Call<&Editor::DeleteCurrentFrameClick>),
    EditInPlace(C::DeleteFrameRange, "Delete Frames...", N::Window, Call<&Editor::DeleteFramesClick>),
    EditInPlace(C::MoveFrames, "&Move Frames...", N::Window, Call<&Editor::MoveFramesClick>),
    EditFlags(C::SelectAll, "Select &All", N::Session, Call<&Editor::SelectAllClick>),
    EditFlags(C::SelectNone, "Select &None", N::Session, Call<&Editor::SelectNoneClick>),
    EditFlags(C::SelectInverse, "Select &Inverse", N::Session, Call<&Editor::SelectInverseClick>),
    EditFlags(C::SelectConnected, "Select C&onnected", N::Session, Call<&Editor::SelectConnectedClick>),
    EditFlags(C::SelectTouching, "Select &Touching", N::Session, Call<&Editor::SelectTouchingClick>),
    Entry(C::SkinEditor, "S&kins...", N::Window, Window<&WindowCommands::ShowSkinEditor>),
    Entry(C::SkinPainter, "Skin &Painter...", N::Window, Window<&WindowCommands::ShowSkinPainter>),
    Entry(C::NumericTypeIn, "&Numeric Type In...", N::Window, Call<&Editor::NumericTypeInClick>),
    Entry(C::ModelProperties, "&Model Properties...", N::Window, Window<&WindowCommands::ShowModelProperties>),
    Entry(C::ShowVerticesAsTicks, "&Vertices Ticks", N::Session, Display<DisplayItem::VertTicks>,
          DisplayChecked<DisplayItem::VertTicks>),
    Entry(C::ShowHideOrigin, "Show &Origin", N::Session, Display<DisplayItem::ShowOrigin>,
          DisplayChecked<DisplayItem::ShowOrigin>),
    Entry(C::ShowHideGrid, "Show &Grid", N::Session, Display<DisplayItem::ShowGrid>,
          DisplayChecked<DisplayItem::ShowGrid>),
    Entry(C::GridPosition, "Ground &Plane Position...", N::Window, Call<&Editor::GroundPlanePositionClick>),
    Entry(C::DrawNoNormals, "&None", N::Session, Display<DisplayItem::NoneNorm>,
          DisplayChecked<DisplayItem::NoneNorm>),
    Entry(C::DrawSelectedFaceNormals, "&Selected Faces", N::Session, Display<DisplayItem::SelectedFacesNorm>,
          DisplayChecked<DisplayItem::SelectedFacesNorm>),
    Entry(C::DrawAllNormals, "&All", N::Session, Display<DisplayItem::AllNorm>,
          DisplayChecked<DisplayItem::AllNorm>),
    Entry(C::CycleNormalDisplay, "", N::Session, CycleNormals),
    Entry(C::DrawBackfaces2D, "&Draw Backfaces", N::Session, Display<DisplayItem::Draw2DBackfaces>,
          DisplayChecked<DisplayItem::Draw2DBackfaces>),
    Entry(C::PlayTopViewWithCamera, "Play Camera &XY", N::Session, PlayCamera<PlayCameraItem::XY>,
          [](const Editor& e) { return e.Play.PlayCameraXY; }),
    Entry(C::PlayFrontViewWithCamera, "Play Camera &ZY", N::Session, PlayCamera<PlayCameraItem::ZY>,
          [](const Editor& e) { return e.Play.PlayCameraZY; }),
    Entry(C::PlaySideViewWithCamera, "Play Camera X&Z", N::Session, PlayCamera<PlayCameraItem::XZ>,
          [](const Editor& e) { return e.Play.PlayCameraXZ; }),
    Entry(C::DrawWireframe3D, "&Wireframe", N::Session, Display<DisplayItem::Wireframe3D>,
          DisplayChecked<DisplayItem::Wireframe3D>),
    Entry(C::DrawFlat3D, "&Flat Shaded", N::Session, Display<DisplayItem::FlatShaded3D>,
          DisplayChecked<DisplayItem::FlatShaded3D>),
    Entry(C::DrawGouraud3D, "Gourad Shaded", N::Session, Display<DisplayItem::GouraudShaded3D>,
          DisplayChecked<DisplayItem::GouraudShaded3D>),
    Entry(C::DrawTextureMapped3D, "&Texture Mapped", N::Session, Display<DisplayItem::TextureMapped3D>,
          DisplayChecked<DisplayItem::TextureMapped3D>),
    Entry(C::DrawTextureGouraud3D, "Texture + Gourad", N::Session, Display<DisplayItem::TextureGouraud3D>,
          DisplayChecked<DisplayItem::TextureGouraud3D>),
    Entry(C::Draw3DModeCycle, "", N::Session, CycleRendering),
    Entry(C::DrawBackfacesInCamera, "&Draw Backfaces", N::Session, Display<DisplayItem::Draw3DBackfaces>,
          DisplayChecked<DisplayItem::Draw3DBackfaces>),
    Entry(C::SyncSkinSelection, "Sync S&kin Selection", N::Session, Call<&Editor::SyncSkinSelectionClick>,
          [](const Editor& e) { return e.Doc.SyncSkinSelectionChecked; }),
    Entry(C::IncreaseGridSize, "&Increase Grid Size", N::Session, Call<&Editor::IncreaseGridSizeClick>),
    Entry(C::DecreaseGridSize, "&Decrease Grid Size", N::Session, Call<&Editor::DecreaseGridSizeClick>),
    Entry(C::ZoomIn, "Zoom I&n", N::Session, Call<&Editor::ZoomInClick>),
    Entry(C::ZoomOut, "Zoom Ou&t", N::Session, Call<&Editor::ZoomOutClick>),
    Entry(C::Configure, "&Configure...", N::Window, Window<&WindowCommands::ShowSettings>),
    Entry(C::GenerateHeaderFile, "Generate &Header File...", N::Window, DocFlow<GenerateHeaderFileClick>),
    Entry(C::ShowMemoWindow, "&Memo Window", N::Window, Window<&WindowCommands::ShowMemo>),
    Entry(C::OutputBoundingBox, "&Output Bounding Box", N::Window, OutputBoundingBox),
    Entry(C::HelpContents, "&Contents", N::Window, Window<&WindowCommands::ShowHelpContents>),
    Entry(C::HelpKeywordSearch, "&Keyword Search", N::Window, Window<&WindowCommands::ShowHelpKeywordSearch>),
    Entry(C::HelpAbout, "&About...    ", N::Window, Window<&WindowCommands::ShowAbout>),
    Entry(C::SelectModeVertex, "Vertex", N::Session, SetMode<ElementMode::Vertices>,
          InMode<ElementMode::Vertices>),
    Entry(C::SelectModeFace, "Face", N::Session, SetMode<ElementMode::Faces>, InMode<ElementMode::Faces>),
    Entry(C::SelectModeBones, "Bones", N::Session, SetMode<ElementMode::Bones>, InMode<ElementMode::Bones>),
    Entry(C::SelectModeToggleObject, "Object", N::Session, Call<&Editor::ObjectButClick>,
          [](const Editor& e) { return e.ObjectBut; }),
    Entry(C::CycleSelectMode, "", N::Session, [](Editor& e) { ClickMode(e, NextMode(e.Mode)); return 1; }),
    Entry(C::RestrictX, "X", N::Session, Call<&Editor::XButClick>, [](const Editor& e) { return e.Axes.X; }),
    Entry(C::RestrictY, "Y", N::Session, Call<&Editor::YButClick>, [](const Editor& e) { return e.Axes.Y; }),
    Entry(C::RestrictZ, "Z", N::Session, Call<&Editor::ZButClick>, [](const Editor& e) { return e.Axes.Z; }),
    Entry(C::Pan, "Pan", N::Session, Tool<ToolButton::PanViews>, ToolDown<ToolButton::PanViews>),
    Entry(C::Select, "Select", N::Session, Tool<ToolButton::Select>, ToolDown<ToolButton::Select>),
    Entry(C::Move, "Move", N::Session, Tool<ToolButton::Move>, ToolDown<ToolButton::Move>),
    Entry(C::Rotate, "Rotate", N::Session, Tool<ToolButton::Rotate>, ToolDown<ToolButton::Rotate>),
    Entry(C::Scale, "Scale", N::Session, Tool<ToolButton::Scale>, ToolDown<ToolButton::Scale>),
    Entry(C::CycleTools, "", N::Session, [](Editor& e) { return e.CycleTools() ? 1 : 0; }),
    EditInPlace(C::Mirror, "Mirror", N::Session, Call<&Editor::MirrorButClick>),
    EditInPlace(C::DeleteSelected, "Del. Selected", N::Session, Call<&Editor::DeleteButClick>),
    EditInPlace(C::FlipNormals, "Flip Normals", N::Session, Call<&Editor::FlipNormalButClick>),
    Entry(C::TurnEdge, "Turn Edge", N::Unavailable, [](Editor&) { return 0; }),
    EditInPlace(C::Subdivide, "Subdivide", N::Session, Call<&Editor::SubDivTriClick>),
    EditInPlace(C::Extrude, "Extrude", N::Window, Call<&Editor::ExtrudeButClick>), // asks for the distance
    EditInPlace(C::WeldVerts, " Weld Selected", N::Session, Call<&Editor::WeldButClick>),
    Entry(C::NextFrame, "", N::Session, [](Editor& e) { e.StepFrame(FrameButton::Next); return 1; }),
    Entry(C::PreviousFrame, "", N::Session, [](Editor& e) { e.StepFrame(FrameButton::Prev); return 1; }),
    Entry(C::FitToAll, "Fit All", N::Session, Call<&Editor::FitButClick>),
    Entry(C::FitToSelected, "Fit Sel.", N::Session, Call<&Editor::FitSelectedButClick>),
    Entry(C::PlayCamera, "Play Cam.", N::Window, Call<&Editor::PlayButClick>, // runs on the window's timer
          [](const Editor& e) { return e.Play.PlayBut(); }),
    EditFlags(C::HideSelected, "Hide Selected", N::Session, Call<&Editor::HideSelectedButClick>),
    EditFlags(C::HideUnselected, "Hide UnSel", N::Session, Call<&Editor::HideUnselectedButClick>),
    EditFlags(C::UnhideAll, "UnHide All", N::Session, Call<&Editor::UnhideAllButClick>),
    Entry(C::CreateVertex, "Create Vertex", N::Session, Call<&Editor::CreateVertexButClick>,
          ToolDown<ToolButton::CreateVertex>),
    Entry(C::CreateFace, "Build Face", N::Session, Call<&Editor::BuildFaceButClick>,
          ToolDown<ToolButton::BuildFace>),
    Entry(C::CreateFan, "Create Fan", N::Session, Call<&Editor::CreateFanButClick>,
          ToolDown<ToolButton::CreateFan>),
    Entry(C::CreateStrip, "Create Strip", N::Session, Call<&Editor::CreateStripButClick>,
          ToolDown<ToolButton::CreateStrip>),
    Entry(C::ToggleFrameInterpolation, "I", N::Session, Call<&Editor::InterpolationButClick>,
          [](const Editor& e) { return e.Play.InterpolationBut; }),
    Entry(C::ToggleEffectFrameRange, "", N::Session, Call<&Editor::EffectFrameRangeClick>,
          [](const Editor& e) { return e.Effect.Checked; }),
    Entry(C::SkinImportImage, "Skin Image...", N::Window, SkinCall<&SkinEditor::SelectImageClick>),
    Entry(C::SkinImportMesh, "Skin Mesh from ASC", N::Window, SkinCall<&SkinEditor::SkinMeshFromAscClick>),
    Entry(C::SkinExportBMP, "Current Image to BMP...", N::Window, SkinExportImage<SkinImageFormat::Bmp>),
    Entry(C::SkinExportPCX, "Current Image to PCX...", N::Window, SkinExportImage<SkinImageFormat::Pcx>),
    Entry(C::SkinExportMesh, "Skin Mesh to ASC...", N::Window,
          [](Editor& e) { return e.SkinEdit.SkinMeshToAscClick() ? 1 : 0; }),
    Entry(C::SkinExit, "E&xit Skin Edit", N::Window, Skin<C::SkinExit>),
    Entry(C::SkinUndo, "&Undo", N::Window, SkinCall<&SkinEditor::UndoClick>, nullptr,
          [](const Editor& e) { return e.Undo.Skin.Undos.MenuEnabled(); }),
    Entry(C::SkinRedo, "&Redo", N::Window, SkinCall<&SkinEditor::RedoClick>, nullptr,
          [](const Editor& e) { return e.Undo.Skin.Redos.MenuEnabled(); }),
    Entry(C::SkinCopy, "&Copy", N::Window, Nothing, nullptr, Never), // hidden: the skin editor has none
    Entry(C::SkinPaste, "&Paste", N::Window, Nothing, nullptr, Never),
    Entry(C::SkinGetPositionFromModel, "&Get Position from Model...", N::Window,
          SkinCall<&SkinEditor::GetPositionFromModelClick>, nullptr,
          [](const Editor& e) { return e.SkinEdit.GetPositionEnabled(); }),
    Entry(C::SkinAddNewSkin, "Add New S&kin...", N::Window, SkinCall<&SkinEditor::AddNewSkinClick>, nullptr,
          [](const Editor& e) { return e.SkinEdit.AddNewSkinEnabled(); }),
    Entry(C::SkinDeleteSkin, "&Delete Current Skin...", N::Window, SkinCall<&SkinEditor::DeleteCurrentSkinClick>,
          nullptr, [](const Editor& e) { return e.SkinEdit.DeleteCurrentSkinEnabled(); }),
    Entry(C::SkinClearSkin, "&Clear Current Skin", N::Window, SkinCall<&SkinEditor::ClearCurrentSkinClick>),
    Entry(C::SkinResizeSkins, "Resize Skin...", N::Window, SkinCall<&SkinEditor::ResizeSkinClick>),
    Entry(C::SkinSelectAll, "Select &All", N::Window, SkinSelect<SkinSelectCommand::All>),
    Entry(C::SkinSelectNone, "Select &None", N::Window, SkinSelect<SkinSelectCommand::None>),
    Entry(C::SkinSelectInverse, "Select &Inverse", N::Window, SkinSelect<SkinSelectCommand::Inverse>),
    Entry(C::SkinSelectConnected, "Select &Connected", N::Window, SkinSelect<SkinSelectCommand::Connected>),
    Entry(C::SkinSelectTouching, "Select &Touching", N::Window, SkinSelect<SkinSelectCommand::Touching>),
    Entry(C::SkinShowSkinInfo, "&Show Skin Information...", N::Window, Nothing, nullptr, Never),
    Entry(C::SkinSkinPainter, "Skin &Painter...", N::Window, Skin<C::SkinSkinPainter>),
    Entry(C::SkinDrawNoLines, "&Don't Draw", N::Window, SkinLinesRun<SkinLines::DontDraw>,
          SkinLinesChecked<SkinLines::DontDraw>),
    Entry(C::SkinDrawNormalLines, "&Normal Lines", N::Window, SkinLinesRun<SkinLines::Normal>,
          SkinLinesChecked<SkinLines::Normal>),
    Entry(C::SkinCycleLineDrawing, "", N::Window, CycleSkinLines),
    Entry(C::SkinDrawNoVertices, "&None", N::Window, SkinMarksRun<SkinVertexMarks::None>,
          SkinMarksChecked<SkinVertexMarks::None>),
    Entry(C::SkinDrawVerticesAsDots, "&Dots", N::Window, SkinMarksRun<SkinVertexMarks::Dots>,
          SkinMarksChecked<SkinVertexMarks::Dots>),
    Entry(C::SkinDrawVerticesAsTicks, "Vertices &Ticks", N::Window, SkinMarksRun<SkinVertexMarks::Ticks>,
          SkinMarksChecked<SkinVertexMarks::Ticks>),
    Entry(C::SkinCycleVertexDrawing, "", N::Window, CycleSkinMarks),
    Entry(C::SkinSync3DSelection, "S&ync 3D Selection", N::Window, SkinCall<&SkinEditor::SyncThreeDSelectionClick>,
          [](const Editor& e) { return e.SkinEdit.SyncChecked(); }),
    Entry(C::SkinZoomIn, "Zoom &In", N::Window, SkinCall<&SkinEditor::ZoomInClick>),
    Entry(C::SkinZoomOut, "Zoom &Out", N::Window, SkinCall<&SkinEditor::ZoomOutClick>),
    Entry(C::SkinKeepWindowOnTop, "&Keep Window On Top", N::Window, SkinCall<&SkinEditor::KeepOnTopClick>,
          [](const Editor& e) { return e.SkinEdit.KeepOnTop; }),
    Entry(C::SkinCycleTools, "", N::Window, CycleSkinTools),
    Entry(C::SkinSelect, "Select", N::Window, SkinToolRun<SkinTool::Select>, SkinToolDown<SkinTool::Select>),
    Entry(C::SkinMove, "Move", N::Window, SkinToolRun<SkinTool::Move>, SkinToolDown<SkinTool::Move>),
    Entry(C::SkinRotate, "Rotate", N::Window, SkinToolRun<SkinTool::Rotate>, SkinToolDown<SkinTool::Rotate>),
    Entry(C::SkinScale, "Scale", N::Window, SkinToolRun<SkinTool::Scale>, SkinToolDown<SkinTool::Scale>),
    Entry(C::SkinMirror, "Mirror", N::Window, SkinCall<&SkinEditor::MirrorButClick>),
    Entry(C::SkinWeldVerts, " Weld Verts", N::Window, SkinCall<&SkinEditor::WeldVerticesButClick>),
    Entry(C::SkinDetach, "Detach", N::Window, SkinCall<&SkinEditor::DetachButClick>),
    Entry(C::SkinDeleteSelected, "Delete Sel.", N::Window, SkinCall<&SkinEditor::DeleteSelectedButClick>),
    Entry(C::SkinNextSkin, ">", N::Window, SkinCall<&SkinEditor::NextButClick>),
    Entry(C::SkinPreviousSkin, "<", N::Window, SkinCall<&SkinEditor::PrevButClick>),
    Entry(C::SkinSelectVertexMode, "Vertex", N::Window, SkinCall<&SkinEditor::SelectVertexButClick>,
          InSkinMode<SkinElementMode::SkinVertices>),
    Entry(C::SkinSelectFaceMode, "Face", N::Window, SkinCall<&SkinEditor::SelectFaceButClick>,
          InSkinMode<SkinElementMode::SkinFaces>),
    // The active area mode's button is hidden and has no handler: the mode is not available.
    Entry(C::SkinSelectActiveAreaMode, "Active Area", N::Window, Nothing),
    Entry(C::SkinCycleSelectionMode, "", N::Window, CycleSkinMode),
    Entry(C::SkinUpdateUsageDisplay, "", N::Window, SkinCall<&SkinEditor::SkinCoverageClick>),
    Entry(C::ExportGltf, "glTF 2.0...", N::Window, ExportInterchange<Document::Interchange::Gltf>),
    Entry(C::ExportObj, "OBJ...", N::Window, ExportInterchange<Document::Interchange::Obj>),
    Entry(C::CheckModel, "Check Model...", N::Window, CheckModel),
};
// clang-format on

static_assert(std::size(kEntries) == kCommandCount, "one registry entry per command-table row");

// The model's arrays and counts trade places; nothing is allocated (the bones, which no command
// of the registry edits and no copy carries, stay).
void SwapContents(TCompleteModel& a, TCompleteModel& b) noexcept {
    // The function is noexcept because it runs while a std::bad_alloc is being handled, when a
    // copy might fail again. A field added to the model that commands can change has to be swapped
    // here too, or a rollback would leave it out of step with the rest.
    std::swap(a.Header, b.Header);
    a.Skins.swap(b.Skins);
    std::swap(a.SkinNames, b.SkinNames);
    a.SkinVerts.swap(b.SkinVerts);
    a.Tris.swap(b.Tris);
    a.WorkVerts.swap(b.WorkVerts);
    a.Frames.swap(b.Frames);
    a.FrameNames.swap(b.FrameNames);
    std::swap(a.Empty, b.Empty);
    std::swap(a.Numbering, b.Numbering);
}

// What a command that runs out of memory gives back: the model, the frame and the modified flag as
// they were before it. The copy is taken before the command runs; when memory is too short for the
// copy itself, the command never starts. When the command got as far as recording its edit in the
// undo list, the edit is complete and undoable, and it stands.
class EditGuard {
  public:
    // `keepsFrames`: the command leaves the frame arrays and the skins alone, so only the rest of the
    // model is kept aside.
    // `inPlace`: the command is strongly exception-safe itself, nothing of the model is kept aside.
    EditGuard(Editor& e, bool keepsFrames, bool inPlace)
        : e_(e), keepsFrames_(keepsFrames), inPlace_(inPlace), frame_(e.Doc.CurrentFrame),
          modified_(e.Doc.Modified), undos_(UndoState(e)) {
        const TCompleteModel& m = e.Doc.Main;
        // model_ stays empty in this case and must not be swapped into the document later; Restore
        // tests inPlace_ first for that reason.
        if (inPlace) return;
        if (!keepsFrames) {
            // If this copy runs out of memory the constructor throws, the optional in RunCommand
            // stays empty and the command has not started, so there is nothing to put back.
            model_.Assign(m);
            return;
        }
        // This list has to match the swaps in the keepsFrames_ branch of Restore, field by field.
        // A field swapped there but not copied here would replace the document's value with an
        // empty one; a field copied here but not swapped there would not be rolled back.
        model_.Header = m.Header;
        model_.SkinNames = m.SkinNames;
        model_.SkinVerts = m.SkinVerts;
        model_.Tris = m.Tris;
        model_.WorkVerts = m.WorkVerts;
        model_.FrameNames = m.FrameNames;
        model_.Empty = m.Empty;
        model_.Numbering = m.Numbering;
    }

    // True when the model is back as it was; false when the edit was recorded and stands.
    bool Restore() noexcept {
        // The lists are compared with how they stood before the command. Any difference means that
        // the edit was recorded, and putting the old model back then would leave an undo record
        // describing a change the model no longer has.
        if (UndoState(e_) != undos_) return false;
        TCompleteModel& m = e_.Doc.Main;
        if (inPlace_) {
            // The command left the model as it was.
        } else if (keepsFrames_) {
            // Frames and Skins are left out on purpose: model_ holds none of them here, so
            // SwapContents would empty the document's. After the swaps model_ owns what the failed
            // command left behind, and it is freed together with the guard.
            std::swap(m.Header, model_.Header);
            std::swap(m.SkinNames, model_.SkinNames);
            m.SkinVerts.swap(model_.SkinVerts);
            m.Tris.swap(model_.Tris);
            m.WorkVerts.swap(model_.WorkVerts);
            m.FrameNames.swap(model_.FrameNames);
            std::swap(m.Empty, model_.Empty);
            std::swap(m.Numbering, model_.Numbering);
        } else {
            SwapContents(m, model_);
        }
        // These two are put back in all three cases, in-place commands included, since a handler
        // may have changed them before memory ran out.
        e_.Doc.CurrentFrame = frame_;
        e_.Doc.Modified = modified_;
        return true;
    }

  private:
    using UndoMark = std::tuple<int, const BaseUndoNode*, int, const BaseUndoNode*>;
    static UndoMark UndoState(const Editor& e) {
        // Only the main editor's lists are watched. The skin editor has its own pair in
        // e.Undo.Skin, and its entries in the table are not marked as edits, so they run without a
        // guard.
        const UndoPair& u = e.Undo.Main;
        return {u.Undos.Count(), u.Undos.Newest(), u.Redos.Count(), u.Redos.Newest()};
    }

    Editor& e_;
    bool keepsFrames_;
    bool inPlace_;
    // Holds the state from before the command until Restore, and the failed command's state after
    // it. Destroying the guard never restores anything by itself; it just frees whatever is in
    // here.
    TCompleteModel model_;
    int frame_;
    int modified_;
    UndoMark undos_;
};

} // namespace

const std::vector<Command>& Commands() {
    // Built once, on the first call. If memory runs out during that, the exception leaves the
    // static uninitialised and the next call tries again, which is why RunCommand can treat this
    // as an ordinary out-of-memory answer.
    static const std::vector<Command> registry = [] {
        std::vector<Command> r(std::begin(kEntries), std::end(kEntries));
        // Ids count from 1 and positions from 0, so the entry at index 0 must have id 1. A table
        // out of order would make CommandFor run the wrong command without a sign, so the program
        // stops at the first use instead.
        for (std::size_t i = 0; i < r.size(); ++i)
            if (static_cast<std::size_t>(r[i].Id) != i + 1) std::abort(); // entries follow the table's rows
        return r;
    }();
    return registry;
}

const Command& CommandFor(CommandId id) {
    // The id is used as an index without a search or a range check, so it must be a real command
    // id; 0 would wrap round to a huge index. The reference stays valid until the program ends, as
    // the registry is static and const.
    return Commands()[static_cast<std::size_t>(id) - 1];
}

CommandNeeds WhatCommandNeeds(CommandId id) {
    return CommandFor(id).Needs;
}

std::string_view CommandNeedsText(CommandNeeds needs) {
    // The texts are predicates, meant to follow a command's name in a sentence. Unavailable shares
    // the last return with values outside the enumeration.
    switch (needs) {
    case CommandNeeds::Session:
        return "runs without the window";
    case CommandNeeds::Window:
        return "needs the window";
    case CommandNeeds::Unavailable:
        break;
    }
    return "is not available";
}

std::string CommandOutOfMemoryText(std::string_view name) {
    return "Not enough memory for " + std::string(name) + ".";
}

CommandResult RunCommand(Editor& e, CommandId id) {
    const Command* entry = nullptr;
    try {
        // `entry` is a pointer because it has to be set inside the try block and used after it.
        entry = &CommandFor(id); // the registry is built at its first use
    } catch (const std::bad_alloc&) {
        return CommandResult::OutOfMemory; // nothing ran, and there is no memory to say so
    }
    const Command& c = *entry;
    if (c.Needs == CommandNeeds::Unavailable) return CommandResult::Unavailable;
    // This test is what lets the functions behind window entries use e.Window without checking it.
    // A function that uses the window must therefore be registered as N::Window, or it would
    // follow a null pointer in a session without one.
    if (c.Needs == CommandNeeds::Window && !e.Window) return CommandResult::NeedsWindow;
    if (!c.IsEnabled(e)) return CommandResult::Disabled;
    // Declared outside the try block so that the handler below can still reach it; a guard inside
    // the block would be destroyed before the catch ran.
    std::optional<EditGuard> guard;
    bool refused = true;
    try {
        // The guard has to exist before the handler runs, since its copy and its undo mark
        // describe the state to go back to. Entries not marked as edits skip this and pay for no
        // copy.
        if (c.EditsModel) guard.emplace(e, c.KeepsFrames, c.InPlace);
        // A run that does not throw leaves the function here, so the refresh further down belongs
        // to the out-of-memory path alone. Other kinds of exception are not caught and go on to
        // the caller.
        return c.Run(e) ? CommandResult::Acted : CommandResult::NothingToDo;
    } catch (const std::bad_alloc&) {
        // Memory ran out before the edit was recorded: the model goes back as it was. After it was
        // recorded, only the showing of it was left: the edit stands, complete and undoable.
        refused = !guard || guard->Restore();
        // Freed before the refresh and the message, because both may need memory. After a rollback
        // this releases the arrays of the failed command; after a recorded edit, the copy that is
        // no longer needed.
        guard.reset();
    }
    // A second try block is needed because these calls can run out of memory too, and an exception
    // thrown inside the handler above would not be caught by that handler's own try.
    try {
        // The session's read-outs and panes follow the model as it now is.
        e.Undo.Main.Undos.UpdateMenu();
        e.Undo.Main.Redos.UpdateMenu();
        e.RefreshFrameRanges();
        e.RefreshSelectionCounts();
        e.RequestRedraw(RedrawRequest::AllPanes());
        // No message appears when the edit stands, since the user got what the command was meant
        // to do.
        if (refused) ShowError(e.Doc.Dialogs(), CommandOutOfMemoryText(c.Name()));
    } catch (const std::bad_alloc&) {
        // Not even the message fits: the refusal stands without it.
    }
    // The caller sees a recorded edit as Acted although memory ran out while it was being shown.
    // OutOfMemory is returned for the refused cases, where a guarded command has had its model,
    // frame and modified flag put back.
    return refused ? CommandResult::OutOfMemory : CommandResult::Acted;
}

} // namespace karst
