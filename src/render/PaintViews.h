#pragma once
// The main window's paint cycle over its four surfaces: the three flat views and the camera view,
// each redrawn only when its redraw flag is set. The window then copies the drawn surfaces to the
// screen (XY at (PanelWidth, 0), ZY at (PanelWidth, TopHeight), XZ at (PanelWidth + LeftWidth,
// TopHeight), camera at (PanelWidth + LeftWidth, 0)).
#include "model/Model.h"
#include "image/DIBitmap8.h"
#include "render/CameraView.h"
#include "render/FlatView.h"
#include "render/ViewParams.h"

#include <array>

namespace karst {

// Surface order of the main window (differs from the view numbers).
enum ViewSurfaceIndex : int { kSurfaceXY = 0, kSurfaceZY = 1, kSurfaceXZ = 2, kSurfaceCamera = 3 };

// One redraw flag per view number (0 XY, 1 XZ, 2 ZY, 3 camera), all set initially. Actions that
// change only the camera view clear the other three before asking for a repaint.
struct ViewRedrawFlags {
    std::array<bool, 4> redraw{true, true, true, true};
    void OnlyCamera() { redraw = {false, false, false, true}; }
};

struct PaintViewsInput {
    const TCompleteModel* model = nullptr;
    const ViewParams* params = nullptr;
    FlatViewOptions flat;
    CameraOptions camera;       // already refreshed from the menus and the view parameters
    CameraScene scene;          // reference model, feedback, colours (also used by the flat views)
    bool cameraPlaying = false; // "Play Cam." down: the flat views are left as they are
};

// Draws, in order, XY, ZY and XZ (unless the camera animation plays) and the camera view, each only
// when its flag is set; returns which surfaces (in surface order) were drawn and should be copied
// to the window, then sets all four flags again.
std::array<bool, 4> PaintViews(const std::array<TDIBitmap8*, 4>& surfaces, const PaintViewsInput& input,
                               ViewRedrawFlags& flags, CameraViewState& cameraState);

} // namespace karst
