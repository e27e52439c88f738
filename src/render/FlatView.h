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
//
// The zoom has no upper bound, and at a high zoom the single-precision terms (z x coordinate,
// z x pan) grow far beyond pixel accuracy before they cancel. A draw therefore uses the
// single-precision projection only while every term is exact to well under a pixel, and otherwise
// the same projection about the view centre in double precision: half size + z (coordinate -
// centre). A segment reaching far outside the surface is clipped to it in double precision, its
// line's distance from the view centre taken as an exact difference of products, so at any zoom
// the pixels drawn are those of the model's own edges.
#include "model/Model.h"
#include "image/DIBitmap8.h"
#include "render/ColourScheme.h"
#include "render/InteractionFeedback.h"
#include "render/ViewParams.h"

#include <cstdint>

namespace karst {

// With ticks off, a selected vertex (vertex mode) is a square of the "Vertex Selection" colour, so
// that it shows on any screen: kSelectedVertexSize device pixels on a side at a device pixel ratio of
// 1, and 3 x the ratio, rounded, above it (6 at a ratio of 2); never fewer than 3 nor more than
// kMaxSelectedVertexSize.
constexpr int kSelectedVertexSize = 3;
constexpr int kMaxSelectedVertexSize = 64;
int SelectedVertexSize(double devicePixelRatio);
// The square of `size` pixels on (x, y): centred for an odd size, reaching one pixel further up and
// left for an even one. Clipped to the surface.
void DrawVertexDot(TDIBitmap8& surface, int x, int y, int size, std::uint8_t colour);

// Menu state a flat view reads.
struct FlatViewOptions {
    bool ticks = false;             // "Vertices Ticks"
    bool origin = false;            // "Show Origin"
    bool backfaces = true;          // "Draw Backfaces" of the 2D views
    std::uint8_t normals = 0;       // 0 none, 1 selected faces, 2 all faces
    std::uint8_t selectionMode = 0; // 0 vertices, 1 faces, 2 bones
    bool bonesPage = false;         // the Bones tool page is the active page: bones are drawn
    // Side of a selected vertex's square, device pixels (SelectedVertexSize).
    int vertexSize = kSelectedVertexSize;
};

struct FlatPixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const FlatPixel&, const FlatPixel&) = default;
};

// A projected point in double precision: whole (truncated) pixel coordinates that may lie far
// outside the int range, or are not finite for a point that cannot be projected.
struct WidePixel {
    double x = 0.0;
    double y = 0.0;
};

// The per-view transform of one draw (rows of M and the offset O), and the same projection about
// the view centre: screen axis k shows model axis `axis[k]`, scaled by `sign[k]` x `zoom`, with the
// model coordinate `centre[k]` at pixel `half[k]`.
struct FlatViewTransform {
    float m[3][3]{};
    float ox = 0.0f;
    float oy = 0.0f;
    int axis[2] = {1, 0};
    double sign[2] = {1.0, 1.0};
    double centre[2] = {0.0, 0.0};
    double half[2] = {0.0, 0.0};
    double zoom = 1.0;

    // The projection in single precision, exactly as specified (far-off points saturate).
    FlatPixel Project(const Vec3& p) const;
    // The pixel a draw uses: Project's while its terms are exact to the pixel, else the projection
    // about the view centre in double precision.
    WidePixel ProjectWide(const Vec3& p) const;
    float Facing(const Vec3& normal) const; // facing row . normal
};

// view 0..2; width and height of the surface.
FlatViewTransform MakeFlatViewTransform(int view, const ViewParams& params, int width, int height);

// Redraws the whole picture of flat view `view` (0..2) from the model's working vertices.
void DrawFlatView(TDIBitmap8& surface, int view, const TCompleteModel& model, const ViewParams& params,
                  const FlatViewOptions& options, const InteractionFeedback& feedback,
                  const ColourScheme& colours);

} // namespace karst
