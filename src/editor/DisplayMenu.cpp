/*
 * Links the display menu items and DisplayOptions in both directions: a click writes a setting,
 * and a check mark is worked out from the settings when asked for. All state lives in the caller's
 * DisplayOptions. Each radio group is one enum field, so two of its items can never be checked
 * together. A click first passes the active-window test, then changes one field, then picks the
 * redraw.
 */
#include "editor/DisplayMenu.h"

namespace karst {

namespace {

// Used both for the active-window test and for the choice of redraw. A rendering item missing from
// this list would act in an inactive window and redraw all panes.
bool IsRendering(DisplayItem item) {
    return item == DisplayItem::Wireframe3D || item == DisplayItem::FlatShaded3D ||
           item == DisplayItem::GouraudShaded3D || item == DisplayItem::TextureMapped3D ||
           item == DisplayItem::TextureGouraud3D;
}

bool NeedsActiveWindow(DisplayItem item) {
    return item == DisplayItem::VertTicks || item == DisplayItem::SelectedFacesNorm || IsRendering(item);
}

} // namespace

bool IsChecked(const DisplayOptions& o, DisplayItem item) {
    switch (item) {
    case DisplayItem::VertTicks:
        return o.VertTicks;
    case DisplayItem::ShowOrigin:
        return o.ShowOrigin;
    case DisplayItem::ShowGrid:
        return o.ShowGrid;
    case DisplayItem::Draw2DBackfaces:
        return o.Draw2DBackfaces;
    case DisplayItem::Draw3DBackfaces:
        return o.Draw3DBackfaces;
    case DisplayItem::Wireframe3D:
        return o.Rendering == Rendering3D::Wireframe;
    case DisplayItem::FlatShaded3D:
        return o.Rendering == Rendering3D::FlatShaded;
    case DisplayItem::GouraudShaded3D:
        return o.Rendering == Rendering3D::GouraudShaded;
    case DisplayItem::TextureMapped3D:
        return o.Rendering == Rendering3D::TextureMapped;
    case DisplayItem::TextureGouraud3D:
        return o.Rendering == Rendering3D::TextureGouraud;
    case DisplayItem::NoneNorm:
        // While Normals is NoneChecked, all three normals items read as unchecked; no click sets
        // that value again.
        return o.Normals == NormalsDisplay::None;
    case DisplayItem::SelectedFacesNorm:
        return o.Normals == NormalsDisplay::SelectedFaces;
    case DisplayItem::AllNorm:
        return o.Normals == NormalsDisplay::All;
    }
    // Reached only by a value outside the enumerators, which reads as unchecked.
    return false;
}

RedrawRequest ClickDisplayItem(DisplayOptions& o, DisplayItem item, bool mainWindowActive) {
    // Refused before anything is written, so the options stay as they were.
    if (NeedsActiveWindow(item) && !mainWindowActive) return RedrawRequest::None();
    switch (item) {
    case DisplayItem::VertTicks:
        o.VertTicks = !o.VertTicks;
        break;
    case DisplayItem::ShowOrigin:
        o.ShowOrigin = !o.ShowOrigin;
        break;
    case DisplayItem::ShowGrid:
        o.ShowGrid = !o.ShowGrid;
        break;
    case DisplayItem::Draw2DBackfaces:
        o.Draw2DBackfaces = !o.Draw2DBackfaces;
        break;
    case DisplayItem::Draw3DBackfaces:
        o.Draw3DBackfaces = !o.Draw3DBackfaces;
        break;
    case DisplayItem::Wireframe3D:
        // Going from FlatShaded to Wireframe needs no step to clear the old mark: IsChecked
        // compares against this one field.
        o.Rendering = Rendering3D::Wireframe;
        break;
    case DisplayItem::FlatShaded3D:
        o.Rendering = Rendering3D::FlatShaded;
        break;
    case DisplayItem::GouraudShaded3D:
        o.Rendering = Rendering3D::GouraudShaded;
        break;
    case DisplayItem::TextureMapped3D:
        o.Rendering = Rendering3D::TextureMapped;
        break;
    case DisplayItem::TextureGouraud3D:
        o.Rendering = Rendering3D::TextureGouraud;
        break;
    case DisplayItem::NoneNorm:
        o.Normals = NormalsDisplay::None;
        break;
    case DisplayItem::SelectedFacesNorm:
        o.Normals = NormalsDisplay::SelectedFaces;
        break;
    case DisplayItem::AllNorm:
        o.Normals = NormalsDisplay::All;
        break;
    }
    return IsRendering(item) ? RedrawRequest::CameraOnly() : RedrawRequest::AllPanes();
}

} // namespace karst
