#pragma once
// The display settings of the Options menu as the check marks of its items, and the camera-view
// settings filled from them before every camera render.
//
// How the window uses it:
//  - The window owns one DisplayOptions. A click on a display menu item calls ClickDisplayItem with
//    whether the main window is the active window, copies IsChecked of every item back into the menu
//    and applies the returned RedrawRequest. Shortcuts reach the same call.
//  - Before every camera-pane render the window calls FillCameraViewSettings and hands the numbers to
//    the camera view.
#include "editor/NavigationRedraw.h"
#include "editor/ViewParams.h"

#include <cstdint>

namespace karst {

// The camera view's rendering radio group.
enum class Rendering3D : std::uint8_t { Wireframe, FlatShaded, GouradShaded, TextureMapped, TextureGourad };
// The face-normal radio group; at start none of its three items is checked.
enum class NormalsDisplay : std::uint8_t { NoneChecked, None, SelectedFaces, All };

struct DisplayOptions {
    bool VertTicks = false;
    bool ShowOrigin = false;
    bool ShowGrid = false; // also stored in the preferences
    bool Draw2DBackfaces = true;
    bool Draw3DBackfaces = false;
    Rendering3D Rendering = Rendering3D::Wireframe;
    NormalsDisplay Normals = NormalsDisplay::NoneChecked;
};

// The display menu items, named after them.
enum class DisplayItem : std::uint8_t {
    VertTicks,
    ShowOrigin,
    ShowGrid,
    Draw2DBackfaces,
    Draw3DBackfaces,
    Wireframe3D,
    FlatShaded3D,
    GouradShaded3D,
    TextureMapped3D,
    TextureGourad3D,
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

// The numbers one camera render is driven by.
struct CameraViewSettings {
    int Lighting = 0; // 0 none, 1 flat, 2 Gouraud
    int Fill = 1;     // 0 solid, 1 wireframe, 2 textured
    int Normals = 0;  // 0 none, 1 selected faces, 2 all faces
    bool ShowGrid = false;
    bool CullBackFaces = true;
    bool ShowOrigin = false;
    bool VertexTicks = false;
    int SelectionMode = 0; // 0 vertices, 1 faces, 2 bones
    float PanX = 0.0f;
    float PanY = 0.0f;
    float PanZ = 0.0f;
    float CameraYaw = 0.0f;
    float CameraPitch = 0.0f;
    float CameraDistance = 0.0f;
    float CameraScale = 0.0f;
    // The ground grid's spacing and height travel with the settings.
    float GridSize = 0.0f;
    float GroundHeight = 0.0f;
};

CameraViewSettings FillCameraViewSettings(const DisplayOptions& options, const ViewParams& view,
                                          int selectionMode);

} // namespace karst
