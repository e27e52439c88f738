#pragma once
// The perspective camera view: five display modes over the software rasteriser, up to three fixed
// directional lights, a ground grid, origin axes, face normals, vertex ticks, interaction feedback,
// and the reference model drawn first into the shared depth buffer.
//
// Projection of a model point (x, y, z); sines and cosines are taken in double precision and kept
// as 32-bit floats, everything after in 32-bit floats:
//   X = panX - x, Y = panY - y, Z = z + panZ
//   u = X cos(yaw) + Y sin(yaw),          l = Y cos(yaw) - X sin(yaw)
//   depth = Z cos(pitch) + l sin(pitch) + distance,   v = l cos(pitch) - Z sin(pitch)
// A point is in front only when depth > 1 (the near plane); its pixel offsets from the view centre
// are (trunc(scale u / depth), trunc(scale v / depth)). Lines, ticks and overlays are drawn at
// centre + offsets with centre (width >> 1, height >> 1); filled faces one pixel further right.
#include "model/Model.h"
#include "render/ColourScheme.h"
#include "image/DIBitmap8.h"
#include "render/DisplayOptions.h"
#include "render/InteractionFeedback.h"
#include "render/ViewParams.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace karst {

// Everything one camera render is driven by, refreshed from the menus before each paint.
struct CameraOptions {
    std::uint8_t shading = 0;       // 0 none, 1 flat, 2 Gouraud
    std::uint8_t fill = 1;          // 0 plain colour, 1 wireframe, 2 textured
    std::uint8_t normals = 0;       // 0 none, 1 selected faces, 2 all faces
    std::uint8_t grid = 0;          // "Show Grid"
    std::uint8_t cullBackFaces = 1; // "Draw Backfaces" of the 3D view unchecked
    std::uint8_t origin = 0;        // "Show Origin"
    std::uint8_t ticks = 0;         // "Vertices Ticks"
    std::uint8_t selectionMode = 0; // 0 vertices, 1 faces, 2 bones
    int vertexSize = 3;             // side of a selected vertex's square, device pixels (FlatView.h)
    double panX = 128.0, panY = 128.0, panZ = 128.0;
    double yaw = 5.1f, pitch = 1.8f, scale = 200.0, distance = 80.0;
    float groundHeight = 0.0f;
    float gridSize = 16.0f; // the grid is drawn only for a spacing of at least 1
    int lightCount = 3;     // lights used, from the first; clamped into 1..3
    int skin = 0;           // skin shown in the textured modes (the skin editor's current skin)
};

// (shading, fill) of a display mode.
void SetDisplayMode(CameraOptions& options, Rendering3D mode);
// The camera part of the view parameters (pans, yaw, pitch, scale, distance, ground, grid spacing).
void SetCameraView(CameraOptions& options, const ViewParams& params);

// The fixed light directions, in model space.
constexpr float kCameraLights[3][3] = {
    {0.57735f, 0.57735f, 0.57735f}, {-0.6666f, 0.6666f, 0.3333f}, {0.08909f, -0.89087f, -0.445435f}};

struct CameraPoint {
    bool visible = false; // depth > 1
    int u = 0;            // pixel offsets from the view centre (valid only when visible)
    int v = 0;
    float depth = 0.0f;
};

CameraPoint ProjectCameraPoint(const Vec3& point, const CameraOptions& options);
// Camera-space dot product of the turned face normal and the face centre; > 0: the face faces the
// camera (picking uses > 1).
float FaceFacesCamera(const TModelTriangle& face, const CameraOptions& options);

// Where a vertex of the edited model was drawn by the last render, for picking in the camera pane.
constexpr int kNotInFront = INT_MIN;
struct ProjectedVertex {
    int u = kNotInFront; // pixel offsets from the view centre; kNotInFront behind the near plane
    int v = kNotInFront;
    float depth = 0.0f;
    bool inFront = false;
};

// What survives a render: the projected vertices of the edited model (one per vertex) and the busy
// flag, which is up only while a render runs so that a playback tick leaves the models alone.
struct CameraViewState {
    std::vector<ProjectedVertex> projected;
    bool busy = false;
};

// Additional inputs: the shown reference model (null when none), the interaction feedback and the
// colours.
struct CameraScene {
    const TCompleteModel* reference = nullptr;
    InteractionFeedback feedback;
    ColourScheme colours;
};

// The first step of every render: every depth-buffer entry 0 (empty) and every pixel the
// background.
void ClearCameraSurface(TDIBitmap8& surface, std::uint8_t background);
// Renders the whole camera picture: depth reset, background, reference model, grid, origin, model
// faces (with normals), ticks, feedback and the one-pixel black frame. The textured modes show the
// skin; the surface's texture rows are set to the skin size when they differ. Texture reads never
// leave the skin. A model without a skin is shaded instead: textured as flat, textured-Gouraud as
// Gouraud.
void RenderCameraView(TDIBitmap8& surface, const TCompleteModel& model, const CameraOptions& options,
                      const CameraScene& scene, CameraViewState& state);
// Resets the depth buffer and draws the reference model's faces, normals and ticks and the frame,
// textured with its own skin of number options.skin (its first skin when it has fewer).
void RenderReferenceModel(TDIBitmap8& surface, const TCompleteModel& reference, const CameraOptions& options,
                          const ColourScheme& colours);

} // namespace karst
