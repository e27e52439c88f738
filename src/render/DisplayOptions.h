#pragma once
// The display settings the views read (the check marks of the Options menu's display items), and the
// camera-view settings filled from them before every camera render. The menu items that change them
// are the editor's (editor/DisplayMenu.h).
#include "render/ViewParams.h"

#include <cstdint>

namespace karst {

// The camera view's rendering radio group.
enum class Rendering3D : std::uint8_t { Wireframe, FlatShaded, GouraudShaded, TextureMapped, TextureGouraud };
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
