#pragma once
// The display items of the Options menu over the display settings the views read.
//
// How the window uses it:
//  - A click on a display menu item calls ClickDisplayItem with whether the main window is the active
//    window, copies IsChecked of every item back into the menu and applies the returned RedrawRequest.
//    Shortcuts reach the same call.
//  - Before every camera-pane render the settings go to the camera view through
//    FillCameraViewSettings (render/DisplayOptions.h).
#include "document/NavigationRedraw.h"
#include "render/DisplayOptions.h"

#include <cstdint>

namespace karst {

// The display menu items, named after them.
enum class DisplayItem : std::uint8_t {
    VertTicks,
    ShowOrigin,
    ShowGrid,
    Draw2DBackfaces,
    Draw3DBackfaces,
    Wireframe3D,
    FlatShaded3D,
    GouraudShaded3D,
    TextureMapped3D,
    TextureGouraud3D,
    NoneNorm,
    SelectedFacesNorm,
    AllNorm,
};

bool IsChecked(const DisplayOptions& options, DisplayItem item);

// Vertex ticks, the five rendering items and "selected faces" normals act only while the main window
// is active; the others act at any time. A toggle flips its mark, a radio item checks itself and
// unchecks its group. A rendering item redraws only the camera pane; every other item redraws all.
// An item that does not act returns RedrawRequest::None().
RedrawRequest ClickDisplayItem(DisplayOptions& options, DisplayItem item, bool mainWindowActive);

} // namespace karst
