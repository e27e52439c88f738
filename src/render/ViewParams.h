#pragma once
// The view parameters every pane reads and the layout of the four panes. The three orthographic
// views share one centre and one zoom. PanZ holds minus the Z of the views' centre.

namespace karst {

struct ViewParams {
    float Zoom = 1.0f;
    float PanX = 128.0f;
    float PanY = 128.0f;
    float PanZ = 128.0f;
    float GridSize = 16.0f;
    float GroundHeight = 0.0f;
    float CameraYaw = 5.1f;
    float CameraPitch = 1.8f;
    float CameraDistance = 80.0f;
    float CameraScale = 200.0f;
};

// Pane indices: the view index of the flat views and the camera.
enum PaneIndex : int { kPaneXY = 0, kPaneXZ = 1, kPaneZY = 2, kPaneCamera = 3 };

// Pane geometry of the main window's client area (the side panel is PanelWidth wide).
struct PaneLayout {
    int PanelWidth = 100;
    float SplitX = 0.5f;
    float SplitY = 0.5f;
    int LeftWidth = 0;
    int RightWidth = 0;
    int TopHeight = 0;
    int BottomHeight = 0;
};

} // namespace karst
