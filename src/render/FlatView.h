#pragma once
// The three orthographic views (0 XY, 1 XZ, 2 ZY): unlit wireframes of the working vertices with
// selection highlights, ticks, normals, origin, interaction feedback and bones.
//
// Projection (single precision, truncated toward zero), with hw = width >> 1, hh = height >> 1 and
// z = Zoom: a point P maps to (trunc(row1 . P + O.x), trunc(row2 . P + O.y)) where
//   XY: rows (0, z, 0), (z, 0, 0), facing (0, 0, z);   O = (hw - z PanY, hh - z PanX)
//   XZ: rows (-z, 0, 0), (0, 0, -z), facing (0, z, 0); O = (hw + z PanX, hh - z PanZ)
//   ZY: rows (0, z, 0), (0, 0, -z), facing (z, 0, 0);  O = (hw - z PanY, hh - z PanZ)
// Stored face normals point into the model, so a face is seen from the front when the facing row
// dotted with its normal is negative; back faces are left out unless `backfaces` is set.
#include "model/Model.h"
#include "render/ColourScheme.h"
#include "render/DIBitmap8.h"
#include "render/InteractionFeedback.h"
#include "render/ViewParams.h"

#include <cstdint>

namespace karst {

// Menu state a flat view reads.
struct FlatViewOptions {
    bool ticks = false;             // "Vertices Ticks"
    bool origin = false;            // "Show Origin"
    bool backfaces = true;          // "Draw Backfaces" of the 2D views
    std::uint8_t normals = 0;       // 0 none, 1 selected faces, 2 all faces
    std::uint8_t selectionMode = 0; // 0 vertices, 1 faces, 2 bones
    bool bonesPage = false;         // the Bones tool page is the active page: bones are drawn
};

struct FlatPixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const FlatPixel&, const FlatPixel&) = default;
};

// The per-view transform of one draw (rows of M and the offset O).
struct FlatViewTransform {
    float m[3][3]{};
    float ox = 0.0f;
    float oy = 0.0f;

    FlatPixel Project(const Vec3& p) const;
    float Facing(const Vec3& normal) const; // facing row . normal
};

// view 0..2; width and height of the surface.
FlatViewTransform MakeFlatViewTransform(int view, const ViewParams& params, int width, int height);

// Redraws the whole picture of flat view `view` (0..2) from the model's working vertices.
void DrawFlatView(TDIBitmap8& surface, int view, const TCompleteModel& model, const ViewParams& params,
                  const FlatViewOptions& options, const InteractionFeedback& feedback,
                  const ColourScheme& colours);

} // namespace karst
