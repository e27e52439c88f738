/*
 * Runs editor commands by id on the session alone, and tells callers which ids can be run that
 * way. Two switches carry this: WhatCommandNeeds sorts an id into a kind without touching a
 * session, and RunSessionCommand turns the id into a call on Editor, on its document, or into a
 * change of one of its flags. The two must list the same session commands, because neither
 * consults the other. The small helpers above them handle the commands whose effect depends on the
 * present state, such as stepping to the next mode or display item.
 */
#include "editor/SessionCommands.h"

#include "editor/Editor.h"

namespace karst {

namespace {

using C = CommandId;

// Turns a handler's yes or no into the 1 or 0 that RunSessionCommand returns. An empty optional is
// a different answer from 0, so a bool must not be used to mean "not a session command".
int Ran(bool acted) {
    return acted ? 1 : 0;
}

// The item after the checked one of `cycle` (after the last, the first) is clicked; 0 when none of
// them is checked.
template <std::size_t N> int CycleDisplay(Editor& e, const DisplayItem (&cycle)[N]) {
    // N is deduced from the array, so a cycle can grow without a change here. If more than one
    // item is checked, the one earliest in the array decides.
    for (std::size_t i = 0; i < N; ++i) {
        if (IsChecked(e.Display, cycle[i])) {
            // The remainder wraps the end round to the start: with the three normals items and the
            // last one checked, i is 2 and (2 + 1) % 3 gives 0, the first item. The return that
            // follows keeps a call to a single step, since going on would test later items against
            // a display the click may have changed.
            e.DisplayItemClick(cycle[(i + 1) % N]);
            return 1;
        }
    }
    return 0;
}

// Goes through the mode buttons' handlers instead of assigning e.Mode, so a mode command takes the
// same path as a click on the button.
void ClickMode(Editor& e, ElementMode mode) {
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
    // Bones leaves the switch for the return below it, which closes the cycle and also gives a
    // result for a value outside the enumeration.
    case ElementMode::Bones:
        break;
    }
    return ElementMode::Vertices;
}

} // namespace

// An id listed here as Session needs its own case in RunSessionCommand too; with only this entry
// it would be announced as runnable and still come back empty. The reverse slip would run a
// command that is reported as needing the window.
CommandNeeds WhatCommandNeeds(CommandId id) {
    switch (id) {
    case C::FileNew:
    case C::ClearReferenceModel:
    case C::Undo:
    case C::Redo:
    case C::SelectAll:
    case C::SelectNone:
    case C::SelectInverse:
    case C::SelectConnected:
    case C::SelectTouching:
    case C::ShowVerticesAsTicks:
    case C::ShowHideOrigin:
    case C::ShowHideGrid:
    case C::DrawNoNormals:
    case C::DrawSelectedFaceNormals:
    case C::DrawAllNormals:
    case C::CycleNormalDisplay:
    case C::DrawBackfaces2D:
    case C::DrawWireframe3D:
    case C::DrawFlat3D:
    case C::DrawGouraud3D:
    case C::DrawTextureMapped3D:
    case C::DrawTextureGouraud3D:
    case C::Draw3DModeCycle:
    case C::DrawBackfacesInCamera:
    case C::SyncSkinSelection:
    case C::IncreaseGridSize:
    case C::DecreaseGridSize:
    case C::ZoomIn:
    case C::ZoomOut:
    case C::SelectModeVertex:
    case C::SelectModeFace:
    case C::SelectModeBones:
    case C::SelectModeToggleObject:
    case C::CycleSelectMode:
    case C::RestrictX:
    case C::RestrictY:
    case C::RestrictZ:
    case C::Pan:
    case C::Select:
    case C::Move:
    case C::Rotate:
    case C::Scale:
    case C::CycleTools:
    case C::NextFrame:
    case C::PreviousFrame:
    case C::FitToAll:
    case C::FitToSelected:
    case C::HideSelected:
    case C::HideUnselected:
    case C::UnhideAll:
    case C::CreateVertex:
    case C::CreateFace:
    case C::CreateFan:
    case C::CreateStrip:
    case C::ToggleEffectFrameRange:
    case C::Mirror:
    case C::DeleteSelected:
    case C::FlipNormals:
    case C::Subdivide:
    case C::WeldVerts:
    case C::Copy:
    case C::DeleteCurrentFrame: // its question is a message box
    case C::PlayTopViewWithCamera:
    case C::PlayFrontViewWithCamera:
    case C::PlaySideViewWithCamera:
    case C::ToggleFrameInterpolation:
        return CommandNeeds::Session;
    case C::PlayCamera: // playback runs on the window's timer
        return CommandNeeds::Window;
    case C::Extrude: // asks for the distance
        return CommandNeeds::Window;
    case C::TurnEdge:
        return CommandNeeds::Unavailable;
    // An id that is not listed above counts as needing the window, so a newly added command stays
    // out of headless runs until it is entered here.
    default:
        return CommandNeeds::Window;
    }
}

std::string_view CommandNeedsText(CommandNeeds needs) {
    switch (needs) {
    case CommandNeeds::Session:
        return "runs without the window";
    case CommandNeeds::Window:
        return "needs the window";
    // Shares the final return, so a value outside the enumeration also gets a text.
    case CommandNeeds::Unavailable:
        break;
    }
    return "is not available";
}

// Does not check WhatCommandNeeds first; its own switch decides. A result of 1 means the handler
// was called, not that the model changed: most handlers here return nothing, so an undo reports 1
// whatever the undo list held.
std::optional<int> RunSessionCommand(Editor& e, CommandId id) {
    // The order of the items is the order in which the cycle command steps through them.
    static constexpr DisplayItem kNormals[] = {DisplayItem::NoneNorm, DisplayItem::SelectedFacesNorm,
                                               DisplayItem::AllNorm};
    // Five items, so from TextureGouraud3D at index 4 the next index is (4 + 1) % 5 = 0, back to
    // Wireframe3D.
    static constexpr DisplayItem kRendering[] = {DisplayItem::Wireframe3D, DisplayItem::FlatShaded3D,
                                                 DisplayItem::GouraudShaded3D, DisplayItem::TextureMapped3D,
                                                 DisplayItem::TextureGouraud3D};
    auto display = [&e](DisplayItem item) {
        e.DisplayItemClick(item);
        return 1;
    };
    auto tool = [&e](ToolButton b) {
        e.ToolButtonClick(b);
        return 1;
    };
    // Takes a pointer to an Editor method without arguments or result. Handlers that take an
    // argument, return a value or belong to e.Doc do not fit it and are called directly in their
    // cases.
    auto run = [&e](void (Editor::*handler)()) {
        (e.*handler)();
        return 1;
    };
    switch (id) {
    case C::FileNew:
        e.Doc.NewClick();
        return 1;
    case C::ClearReferenceModel:
        e.Doc.ClearReferenceModelClick();
        return 1;
    case C::Undo:
        return run(&Editor::UndoClick);
    case C::Redo:
        return run(&Editor::RedoClick);
    case C::SelectAll:
        return run(&Editor::SelectAllClick);
    case C::SelectNone:
        return run(&Editor::SelectNoneClick);
    case C::SelectInverse:
        return run(&Editor::SelectInverseClick);
    case C::SelectConnected:
        return run(&Editor::SelectConnectedClick);
    case C::SelectTouching:
        return run(&Editor::SelectTouchingClick);
    case C::ShowVerticesAsTicks:
        return display(DisplayItem::VertTicks);
    case C::ShowHideOrigin:
        return display(DisplayItem::ShowOrigin);
    case C::ShowHideGrid:
        return display(DisplayItem::ShowGrid);
    case C::DrawNoNormals:
        return display(DisplayItem::NoneNorm);
    case C::DrawSelectedFaceNormals:
        return display(DisplayItem::SelectedFacesNorm);
    case C::DrawAllNormals:
        return display(DisplayItem::AllNorm);
    case C::CycleNormalDisplay:
        // Passes on the 0 of a cycle in which no item is checked, where the plain display rows
        // always give 1.
        return CycleDisplay(e, kNormals);
    case C::DrawBackfaces2D:
        return display(DisplayItem::Draw2DBackfaces);
    case C::DrawWireframe3D:
        return display(DisplayItem::Wireframe3D);
    case C::DrawFlat3D:
        return display(DisplayItem::FlatShaded3D);
    case C::DrawGouraud3D:
        return display(DisplayItem::GouraudShaded3D);
    case C::DrawTextureMapped3D:
        return display(DisplayItem::TextureMapped3D);
    case C::DrawTextureGouraud3D:
        return display(DisplayItem::TextureGouraud3D);
    case C::Draw3DModeCycle:
        return CycleDisplay(e, kRendering);
    case C::DrawBackfacesInCamera:
        return display(DisplayItem::Draw3DBackfaces);
    case C::SyncSkinSelection:
        return run(&Editor::SyncSkinSelectionClick);
    case C::IncreaseGridSize:
        return run(&Editor::IncreaseGridSizeClick);
    case C::DecreaseGridSize:
        return run(&Editor::DecreaseGridSizeClick);
    case C::ZoomIn:
        return run(&Editor::ZoomInClick);
    case C::ZoomOut:
        return run(&Editor::ZoomOutClick);
    case C::SelectModeVertex:
        ClickMode(e, ElementMode::Vertices);
        return 1;
    case C::SelectModeFace:
        ClickMode(e, ElementMode::Faces);
        return 1;
    case C::SelectModeBones:
        ClickMode(e, ElementMode::Bones);
        return 1;
    case C::SelectModeToggleObject:
        // Inverts the flag in place, with no handler called, so running the command twice restores
        // the earlier state.
        e.ObjectBut = !e.ObjectBut;
        return 1;
    case C::CycleSelectMode:
        // The mode is read before the click changes it: in face mode NextMode gives Bones, and the
        // bones handler runs.
        ClickMode(e, NextMode(e.Mode));
        return 1;
    case C::RestrictX:
        // Each axis flag is toggled by itself, so the three rows can be combined freely and none
        // clears another.
        e.Axes.X = !e.Axes.X;
        return 1;
    case C::RestrictY:
        e.Axes.Y = !e.Axes.Y;
        return 1;
    case C::RestrictZ:
        e.Axes.Z = !e.Axes.Z;
        return 1;
    case C::Pan:
        return tool(ToolButton::PanViews);
    case C::Select:
        return tool(ToolButton::Select);
    case C::Move:
        return tool(ToolButton::Move);
    case C::Rotate:
        return tool(ToolButton::Rotate);
    case C::Scale:
        return tool(ToolButton::Scale);
    case C::CycleTools:
        // The handler itself says whether it moved to another tool, which makes this the one row
        // besides the two display cycles that can return 0.
        return Ran(e.CycleTools());
    case C::NextFrame:
        e.StepFrame(FrameButton::Next);
        return 1;
    case C::PreviousFrame:
        e.StepFrame(FrameButton::Prev);
        return 1;
    case C::FitToAll:
        return run(&Editor::FitButClick);
    case C::FitToSelected:
        return run(&Editor::FitSelectedButClick);
    case C::HideSelected:
        return run(&Editor::HideSelectedButClick);
    case C::HideUnselected:
        return run(&Editor::HideUnselectedButClick);
    case C::UnhideAll:
        return run(&Editor::UnhideAllButClick);
    case C::CreateVertex:
        return run(&Editor::CreateVertexButClick);
    case C::CreateFace:
        return run(&Editor::BuildFaceButClick);
    case C::CreateFan:
        return run(&Editor::CreateFanButClick);
    case C::CreateStrip:
        return run(&Editor::CreateStripButClick);
    case C::Mirror:
        return run(&Editor::MirrorButClick);
    case C::DeleteSelected:
        return run(&Editor::DeleteButClick);
    case C::FlipNormals:
        return run(&Editor::FlipNormalButClick);
    case C::Subdivide:
        return run(&Editor::SubDivTriClick);
    case C::WeldVerts:
        return run(&Editor::WeldButClick);
    case C::Copy:
        return run(&Editor::CopySelectedClick);
    case C::DeleteCurrentFrame:
        return run(&Editor::DeleteCurrentFrameClick);
    case C::PlayTopViewWithCamera:
        // The views map to the panes' axis pairs: top is XY, front is ZY and side is XZ. Front and
        // side are easily swapped when these rows are edited.
        e.PlayCameraClick(PlayCameraItem::XY);
        return 1;
    case C::PlayFrontViewWithCamera:
        e.PlayCameraClick(PlayCameraItem::ZY);
        return 1;
    case C::PlaySideViewWithCamera:
        e.PlayCameraClick(PlayCameraItem::XZ);
        return 1;
    case C::ToggleFrameInterpolation:
        return run(&Editor::InterpolationButClick);
    case C::ToggleEffectFrameRange:
        return run(&Editor::EffectFrameRangeClick);
    default:
        // Empty rather than 0, so the caller can tell a command that does not run here from a
        // cycle that found nothing to step from.
        return std::nullopt;
    }
}

} // namespace karst
