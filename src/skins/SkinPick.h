#pragma once
// Containment tests of the skin editor, in skin coordinates (skin pixels, S to the right, T downward),
// worked in single precision as the picking of the main views is.
namespace karst {

struct SkinPoint {
    float S = 0.0f;
    float T = 0.0f;
};

// True when p lies in the closed rectangle between the two corners, given in either order.
bool PointInRect(SkinPoint corner1, SkinPoint corner2, SkinPoint p);

// True when q lies in the triangle p1 p2 p3: q is inside the corners' bounding rectangle (inclusive)
// and no segment from q to the midpoint of one edge crosses either of the two other edges. A touch
// counts as a crossing, so a point on an edge away from its midpoint is outside.
bool PointInTriangle(SkinPoint p1, SkinPoint p2, SkinPoint p3, SkinPoint q);

} // namespace karst
