/*
 * Flattens the display options, view parameters and selection mode into a fresh settings value for
 * one camera render, leaving its inputs unchanged.
 */
#include "render/DisplayOptions.h"

namespace karst {

CameraViewSettings FillCameraViewSettings(const DisplayOptions& o, const ViewParams& v, int selectionMode) {
    CameraViewSettings s;
    // Lighting and Fill are chosen as a pair; there is no default branch, so a value outside the
    // enumeration keeps the initial 0 and 1, which is wireframe.
    switch (o.Rendering) {
    case Rendering3D::Wireframe:
        s.Lighting = 0;
        s.Fill = 1;
        break;
    case Rendering3D::FlatShaded:
        s.Lighting = 1;
        s.Fill = 0;
        break;
    case Rendering3D::GouraudShaded:
        s.Lighting = 2;
        s.Fill = 0;
        break;
    case Rendering3D::TextureMapped:
        s.Lighting = 0;
        s.Fill = 2;
        break;
    case Rendering3D::TextureGouraud:
        s.Lighting = 2;
        s.Fill = 2;
        break;
    }
    // NoneChecked and None both end as 0.
    s.Normals = o.Normals == NormalsDisplay::All ? 2 : o.Normals == NormalsDisplay::SelectedFaces ? 1 : 0;
    s.ShowGrid = o.ShowGrid;
    // The sense flips here: Draw3DBackfaces false gives CullBackFaces true.
    s.CullBackFaces = !o.Draw3DBackfaces;
    s.ShowOrigin = o.ShowOrigin;
    s.VertexTicks = o.VertTicks;
    s.SelectionMode = selectionMode;
    s.PanX = v.PanX;
    s.PanY = v.PanY;
    s.PanZ = v.PanZ;
    s.CameraYaw = v.CameraYaw;
    s.CameraPitch = v.CameraPitch;
    s.CameraDistance = v.CameraDistance;
    s.CameraScale = v.CameraScale;
    s.GridSize = v.GridSize;
    s.GroundHeight = v.GroundHeight;
    return s;
}

} // namespace karst
