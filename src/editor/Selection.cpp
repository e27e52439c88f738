/*
 * Finds the vertices or triangles under the pointer or inside a box, and rewrites the Selected and
 * Visible flags of the model. A pick brings the pointer and the vertices to the same two axes with
 * PaneCoordinates, or for pane 3 takes pixel positions from CameraPicks::At, and returns one byte
 * per element; ApplyPick must then get those bytes with the matching mode. Menu commands either
 * visit the flags in place through ForEachElement or, where the result depends on neighbouring
 * elements, work from a copy of the flags. Bones have no flags here, so bones mode goes to
 * model.Bones or has no effect.
 */
#include "editor/Selection.h"

#include <algorithm>
#include <cmath>

namespace karst {

namespace {

std::size_t VertCount(const TCompleteModel& m) {
    return m.WorkVerts.size();
}

// Triangle corners are indices into WorkVerts. Code that indexes with a corner tests it here
// first, so a bad index is passed over and not read out of bounds.
bool ValidCorner(const TCompleteModel& m, int v) {
    return v >= 0 && static_cast<std::size_t>(v) < VertCount(m);
}

// |trunc(d)| < limit: the difference is cut to whole model units before it is compared.
bool WithinTruncated(float d, float limit) {
    // Truncation makes the reach a whole number of units: with a limit of 1.5 a difference of 1.9
    // is cut to 1 and passes, while 2.0 fails. Under any positive limit up to 1, every difference
    // below one unit passes, however small the limit is.
    return std::fabs(std::trunc(d)) < limit;
}

// Inclusive at both ends, with a and b in either order.
bool InRange(float v, float a, float b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

struct Segment {
    float x1, y1, x2, y2;
};

// Writes each segment as y = k * x + c, solves for the common point and then requires that point
// to lie within the extents of both segments. Touching at an end point counts as crossing.
// Parallel segments give false even when they overlap.
bool Intersect(const Segment& u, const Segment& v) {
    const bool uVertical = u.x1 == u.x2;
    const bool vVertical = v.x1 == v.x2;
    if (uVertical && vVertical) return false;
    // A vertical segment has no finite slope, so its x is put into the line of the other segment
    // instead.
    if (uVertical || vVertical) {
        const Segment& vert = uVertical ? u : v;
        const Segment& other = uVertical ? v : u;
        const float x = vert.x1;
        if (!InRange(x, other.x1, other.x2)) return false;
        // The other segment is not vertical here, because two vertical ones have already returned,
        // so the divisor is not zero.
        const float k = (other.y1 - other.y2) / (other.x1 - other.x2);
        const float c = other.y1 - k * other.x1;
        const float y = k * x + c;
        return InRange(y, other.y1, other.y2) && InRange(y, vert.y1, vert.y2);
    }
    const float ku = (u.y1 - u.y2) / (u.x1 - u.x2);
    const float cu = u.y1 - ku * u.x1;
    const float kv = (v.y1 - v.y2) / (v.x1 - v.x2);
    const float cv = v.y1 - kv * v.x1;
    // Equal slopes would divide by zero in the next step.
    if (ku == kv) return false;
    // For (0, 0)-(2, 2) and (0, 2)-(2, 0) the slopes are 1 and -1 and the offsets 0 and 2, so x =
    // (2 - 0) / (1 + 1) = 1 and y = 1, inside both.
    const float x = (cv - cu) / (ku - kv);
    if (!InRange(x, u.x1, u.x2) || !InRange(x, v.x1, v.x2)) return false;
    const float y = cu + ku * x;
    return InRange(y, u.y1, u.y2) && InRange(y, v.y1, v.y2);
}

// Half-open box test on both axes, with min and max per axis from the two corners.
bool InBoxHalfOpen(float p, float q, float a1, float a2, float b1, float b2) {
    // The upper edge is left out, so a box with no width or no height contains nothing, and of two
    // boxes that share an edge just one takes a point on it.
    return p >= std::min(a1, b1) && p < std::max(a1, b1) && q >= std::min(a2, b2) && q < std::max(a2, b2);
}

// Both edges belong to the box, so even a box of a single point contains that point.
bool InBoxClosed(float p, float q, float a1, float a2, float b1, float b2) {
    return p >= std::min(a1, b1) && p <= std::max(a1, b1) && q >= std::min(a2, b2) && q <= std::max(a2, b2);
}

void VertexPaneCoordinates(const TCompleteModel& m, int pane, int i, float& p, float& q) {
    PaneCoordinates(pane, m.WorkVerts[static_cast<std::size_t>(i)].Pos(), p, q);
}

} // namespace

bool CameraPicks::At(const TCompleteModel& model, int i, int& u, int& v) const {
    // Different counts mean that the stored projections belong to another state of the model,
    // where index i may be a different vertex.
    if (!Valid || NumVerts != model.Header.NumVerts || NumTris != model.Header.NumTris) return false;
    if (i < 0 || static_cast<std::size_t>(i) >= Projected.size()) return false;
    const ProjectedVertex& p = Projected[static_cast<std::size_t>(i)];
    if (!p.inFront) return false;
    // The outputs are written only on success; after a false result the caller must not use them
    // as a position.
    u = p.u;
    v = p.v;
    return true;
}

void PaneCoordinates(int pane, const Vec3& point, float& p, float& q) {
    switch (pane) {
    case 1:
        p = point.x;
        q = point.z;
        break;
    case 2:
        p = point.y;
        q = point.z;
        break;
    default: // XY view; the camera pane's pixel offsets are its x and y too
        p = point.x;
        q = point.y;
        break;
    }
}

bool VertexHit(const TCompleteModel& model, int vertex, int pane, const Vec3& point, float zoom,
               const CameraPicks& camera) {
    if (vertex < 0 || static_cast<std::size_t>(vertex) >= VertCount(model)) return false;
    // Hidden vertices cannot be hit in any pane, which also keeps them out of the click pick and
    // out of FirstVertexAt.
    if (!model.WorkVerts[static_cast<std::size_t>(vertex)].Visible) return false;
    if (pane == 3) {
        // Camera hits are measured in pixels, so zoom plays no part in this branch.
        int u = 0, v = 0;
        if (!camera.At(model, vertex, u, v)) return false;
        return std::fabs(static_cast<float>(u) - point.x) < 3.0f &&
               std::fabs(static_cast<float>(v) - point.y) < 3.0f;
    }
    float p, q, vp, vq;
    PaneCoordinates(pane, point, p, q);
    VertexPaneCoordinates(model, pane, vertex, vp, vq);
    // The limit shrinks as zoom grows, but the truncation keeps a floor of one model unit. At zoom
    // 1 differences below 2 hit; at zoom 3 the limit is 0.5 and differences below 1 still hit.
    const float limit = 1.5f / zoom;
    return WithinTruncated(p - vp, limit) && WithinTruncated(q - vq, limit);
}

std::vector<std::uint8_t> PickVerticesAt(const TCompleteModel& model, int pane, const Vec3& point, float zoom,
                                         const CameraPicks& camera) {
    std::vector<std::uint8_t> marks(VertCount(model), 0);
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = VertexHit(model, static_cast<int>(i), pane, point, zoom, camera) ? 1 : 0;
    return marks;
}

int FirstVertexAt(const TCompleteModel& model, int pane, const Vec3& point, float zoom,
                  const CameraPicks& camera, int exclude1, int exclude2) {
    for (std::size_t i = 0; i < VertCount(model); ++i) {
        const int v = static_cast<int>(i);
        // The default of -1 excludes nothing, because v starts at 0.
        if (v == exclude1 || v == exclude2) continue;
        if (VertexHit(model, v, pane, point, zoom, camera)) return v;
    }
    return -1;
}

std::vector<std::uint8_t> PickVerticesInBox(const TCompleteModel& model, int pane, const Vec3& a,
                                            const Vec3& b, const CameraPicks& camera) {
    std::vector<std::uint8_t> marks(VertCount(model), 0);
    float a1, a2, b1, b2;
    // The box corners go through the same axis choice as the vertices, so both are compared in the
    // same coordinates.
    PaneCoordinates(pane, a, a1, a2);
    PaneCoordinates(pane, b, b1, b2);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (!model.WorkVerts[i].Visible) continue;
        const int v = static_cast<int>(i);
        if (pane == 3) {
            int u = 0, w = 0;
            if (camera.At(model, v, u, w) &&
                InBoxClosed(static_cast<float>(u), static_cast<float>(w), a1, a2, b1, b2))
                marks[i] = 1;
        } else {
            float p, q;
            VertexPaneCoordinates(model, pane, v, p, q);
            if (InBoxHalfOpen(p, q, a1, a2, b1, b2)) marks[i] = 1;
        }
    }
    return marks;
}

std::vector<std::uint8_t> PickFacesAt(const TCompleteModel& model, int pane, const Vec3& point, float zoom,
                                      const CameraPicks& camera) {
    std::vector<std::uint8_t> marks(model.Tris.size(), 0);
    if (pane == 3) {
        // Starting value for the search of the smallest depth sum; a triangle whose sum is not
        // below it is not chosen.
        float best = 8.0e8f;
        int chosen = -1;
        for (std::size_t t = 0; t < model.Tris.size(); ++t) {
            const TModelTriangle& tri = model.Tris[t];
            if (!tri.Visible) continue;
            int u[3], v[3];
            bool projected = true;
            // Stops at the first corner without a position, so u and v are complete only when
            // projected is still true.
            for (int k = 0; k < 3 && projected; ++k)
                projected = camera.At(model, tri.Verts[static_cast<std::size_t>(k)], u[k], v[k]);
            if (!projected) continue; // a corner behind the camera or unknown to the last render
            // The negated comparison also skips a facing value that is not a number.
            if (!(FaceFacesCamera(tri, camera.Options) > 1.0f)) continue;
            if (!PointInTriangle(static_cast<float>(u[0]), static_cast<float>(v[0]), static_cast<float>(u[1]),
                                 static_cast<float>(v[1]), static_cast<float>(u[2]), static_cast<float>(v[2]),
                                 point.x, point.y))
                continue;
            // All three corners passed CameraPicks::At, so they are valid indices into Projected.
            // The sum ranks triangles just as the mean depth would, without a division.
            float depth = 0.0f;
            for (int k = 0; k < 3; ++k)
                depth +=
                    camera.Projected[static_cast<std::size_t>(tri.Verts[static_cast<std::size_t>(k)])].depth;
            // The strict comparison lets the triangle found first keep its place when a later one
            // has the same sum.
            if (depth < best) {
                best = depth;
                chosen = static_cast<int>(t);
            }
        }
        if (chosen >= 0) marks[static_cast<std::size_t>(chosen)] = 1;
        return marks;
    }
    float p, q;
    PaneCoordinates(pane, point, p, q);
    // With zoom above 0.1 the limit is below 1, so a corner hits when it is less than one unit
    // away on both axes. At zoom 0.05 the limit is 2 and so is the reach.
    const float limit = 0.1f / zoom;
    for (std::size_t t = 0; t < model.Tris.size(); ++t) {
        const TModelTriangle& tri = model.Tris[t];
        if (!tri.Visible) continue;
        for (auto c : tri.Verts) {
            if (!ValidCorner(model, c)) continue;
            float vp, vq;
            VertexPaneCoordinates(model, pane, c, vp, vq);
            if (WithinTruncated(p - vp, limit) && WithinTruncated(q - vq, limit)) {
                marks[t] = 1;
                // One corner is enough, so the remaining ones need no test.
                break;
            }
        }
    }
    return marks;
}

std::vector<std::uint8_t> PickFacesInBox(const TCompleteModel& model, int pane, const Vec3& a, const Vec3& b,
                                         const CameraPicks& camera) {
    std::vector<std::uint8_t> marks(model.Tris.size(), 0);
    float a1, a2, b1, b2;
    PaneCoordinates(pane, a, a1, a2);
    PaneCoordinates(pane, b, b1, b2);
    for (std::size_t t = 0; t < model.Tris.size(); ++t) {
        const TModelTriangle& tri = model.Tris[t];
        // Only the visibility of the triangle counts; its corners are tested even when they are
        // hidden as vertices.
        if (!tri.Visible) continue;
        for (auto c : tri.Verts) {
            float p = 0.0f, q = 0.0f;
            if (pane == 3) {
                int u = 0, v = 0;
                if (!camera.At(model, c, u, v)) continue;
                p = static_cast<float>(u);
                q = static_cast<float>(v);
            } else {
                if (!ValidCorner(model, c)) continue;
                VertexPaneCoordinates(model, pane, c, p, q);
            }
            if (InBoxHalfOpen(p, q, a1, a2, b1, b2)) {
                marks[t] = 1;
                break;
            }
        }
    }
    return marks;
}

// Draws a segment from q to the midpoint of each edge. From inside, such a segment reaches its
// midpoint without crossing another edge; from outside, at least one of them crosses. In the
// triangle (0, 0), (4, 0), (0, 4) the point (3, 3) passes the bounds test, but its segment to (2,
// 0) crosses the long edge at (2.5, 1.5), so it is outside.
bool PointInTriangle(float p1x, float p1y, float p2x, float p2y, float p3x, float p3y, float qx, float qy) {
    // Points outside the bounding box are settled here, before any segment is built.
    if (qx < std::min({p1x, p2x, p3x}) || qx > std::max({p1x, p2x, p3x}) || qy < std::min({p1y, p2y, p3y}) ||
        qy > std::max({p1y, p2y, p3y}))
        return false;
    const float m12x = (p1x + p2x) / 2, m12y = (p1y + p2y) / 2;
    const float m23x = (p2x + p3x) / 2, m23y = (p2y + p3y) / 2;
    const float m13x = (p1x + p3x) / 2, m13y = (p1y + p3y) / 2;
    const Segment e12{p1x, p1y, p2x, p2y}, e23{p2x, p2y, p3x, p3y}, e31{p3x, p3y, p1x, p1y};
    const Segment s1{qx, qy, m12x, m12y}, s2{qx, qy, m23x, m23y}, s3{qx, qy, m13x, m13y};
    // Each segment is tested against the two edges it does not lead to. It ends on its own edge,
    // so testing that one would report a crossing for inside points too.
    return !(Intersect(e12, s2) || Intersect(e12, s3) || Intersect(e23, s1) || Intersect(e23, s3) ||
             Intersect(e31, s1) || Intersect(e31, s2));
}

bool PointInRect(float c1x, float c1y, float c2x, float c2y, float px, float py) {
    return InBoxClosed(px, py, c1x, c1y, c2x, c2y);
}

std::vector<std::uint8_t> SelectionFlags(const TCompleteModel& model, ElementMode mode) {
    // Stays empty in bones mode, which SelectConnectedElements relies on to stop early.
    std::vector<std::uint8_t> flags;
    if (mode == ElementMode::Vertices) {
        flags.reserve(model.WorkVerts.size());
        for (const auto& v : model.WorkVerts)
            flags.push_back(v.Selected);
    } else if (mode == ElementMode::Faces) {
        flags.reserve(model.Tris.size());
        for (const auto& t : model.Tris)
            flags.push_back(t.Selected);
    }
    return flags;
}

// Takes the marks by value because they are resized and may be grown here, which leaves the
// caller's array as it was.
void ApplyPick(TCompleteModel& model, ElementMode mode, std::vector<std::uint8_t> marks, bool add,
               bool object) {
    const std::size_t n = mode == ElementMode::Vertices ? model.WorkVerts.size()
                          : mode == ElementMode::Faces  ? model.Tris.size()
                                                        : 0;
    // GrowConnected receives a bare pointer without a length, so the array must first have exactly
    // one byte per element of the mode. Missing marks become 0 and surplus ones are dropped.
    marks.resize(n, 0);
    // Covers bones mode as well as a model without elements of the mode.
    if (n == 0) return;
    if (object) model.GrowConnected(marks.data(), mode == ElementMode::Faces ? 1 : 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (!marks[i]) continue;
        std::uint8_t& sel =
            mode == ElementMode::Vertices ? model.WorkVerts[i].Selected : model.Tris[i].Selected;
        // With add false the marked elements are cleared, so the same marks serve both to extend
        // and to reduce the selection.
        sel = add ? 1 : 0;
    }
}

void SetSelectionFlags(TCompleteModel& model, ElementMode mode, const std::vector<std::uint8_t>& flags) {
    // Reads past the end of a short array as 0 and turns any nonzero byte into 1, so the stored
    // flags are 0 or 1.
    auto flag = [&](std::size_t i) -> std::uint8_t { return i < flags.size() && flags[i] ? 1 : 0; };
    if (mode == ElementMode::Vertices)
        for (std::size_t i = 0; i < model.WorkVerts.size(); ++i)
            model.WorkVerts[i].Selected = flag(i);
    else if (mode == ElementMode::Faces)
        for (std::size_t i = 0; i < model.Tris.size(); ++i)
            model.Tris[i].Selected = flag(i);
}

namespace {

// Calls f with the Selected and Visible bytes of every element of the mode, passed by reference so
// that f can change them. Bones mode calls nothing, which is what makes the inverse and hiding
// commands do nothing there.
template <class F> void ForEachElement(TCompleteModel& model, ElementMode mode, F&& f) {
    if (mode == ElementMode::Vertices)
        for (auto& v : model.WorkVerts)
            f(v.Selected, v.Visible);
    else if (mode == ElementMode::Faces)
        for (auto& t : model.Tris)
            f(t.Selected, t.Visible);
}

} // namespace

void SelectAllElements(TCompleteModel& model, ElementMode mode) {
    if (mode == ElementMode::Bones) {
        model.Bones.SelectAllBones(1);
        return;
    }
    ForEachElement(model, mode, [](std::uint8_t& sel, std::uint8_t vis) {
        if (vis) sel = 1;
    });
}

// A hidden element that is selected keeps its flag, since only visible ones are visited for
// change; DeselectHidden is the function that clears those.
void SelectNoElements(TCompleteModel& model, ElementMode mode) {
    if (mode == ElementMode::Bones) {
        model.Bones.SelectAllBones(0);
        return;
    }
    ForEachElement(model, mode, [](std::uint8_t& sel, std::uint8_t vis) {
        if (vis) sel = 0;
    });
}

void SelectInverseElements(TCompleteModel& model, ElementMode mode) {
    ForEachElement(model, mode, [](std::uint8_t& sel, std::uint8_t vis) {
        if (vis) sel = sel ? 0 : 1;
    });
}

// Grows a copy of the flags and writes the whole copy back, so the current selection acts as the
// seed of each connected piece.
void SelectConnectedElements(TCompleteModel& model, ElementMode mode) {
    if (mode == ElementMode::Bones) return;
    std::vector<std::uint8_t> flags = SelectionFlags(model, mode);
    if (flags.empty()) return;
    model.GrowConnected(flags.data(), mode == ElementMode::Faces ? 1 : 0);
    SetSelectionFlags(model, mode, flags);
}

// Extends the selection by one step to the neighbouring elements and clears nothing. Vertices
// spread across the triangles they belong to; faces spread through shared corners.
void SelectTouchingElements(TCompleteModel& model, ElementMode mode) {
    const std::size_t n = model.WorkVerts.size();
    if (mode == ElementMode::Vertices) {
        // The test reads this copy and not the live flags. With triangles (0, 1, 2) and (2, 3, 4)
        // and vertex 0 selected, vertices 1 and 2 are added; reading live flags would let vertex 2
        // pull in 3 and 4 in the same pass.
        const std::vector<std::uint8_t> before = SelectionFlags(model, mode);
        for (const auto& t : model.Tris) {
            bool any = false;
            for (auto c : t.Verts)
                any = any || (ValidCorner(model, c) && before[static_cast<std::size_t>(c)]);
            if (!any) continue;
            for (auto c : t.Verts)
                if (ValidCorner(model, c)) model.WorkVerts[static_cast<std::size_t>(c)].Selected = 1;
        }
    } else if (mode == ElementMode::Faces) {
        // Works in three passes: marked holds the corners of selected triangles, second the
        // corners of triangles that have one or two marked corners, and a triangle is selected
        // when all its corners are in second. For the strip (0, 1, 2), (1, 2, 3), (2, 3, 4), (3,
        // 4, 5) with the first selected, second becomes 1 to 4, so the middle two are added and
        // the last is not.
        std::vector<std::uint8_t> marked(n, 0), second(n, 0);
        for (const auto& t : model.Tris)
            if (t.Selected)
                for (auto c : t.Verts)
                    if (ValidCorner(model, c)) marked[static_cast<std::size_t>(c)] = 1;
        for (const auto& t : model.Tris) {
            int count = 0;
            for (auto c : t.Verts)
                if (ValidCorner(model, c) && marked[static_cast<std::size_t>(c)]) ++count;
            // A triangle with three marked corners, such as a selected one, adds nothing to
            // second; only those at the border of the selection do.
            if (count > 0 && count < 3)
                for (auto c : t.Verts)
                    if (ValidCorner(model, c)) second[static_cast<std::size_t>(c)] = 1;
        }
        for (auto& t : model.Tris) {
            bool all = true;
            for (auto c : t.Verts)
                all = all && ValidCorner(model, c) && second[static_cast<std::size_t>(c)];
            if (all) t.Selected = 1;
        }
    }
}

// Both flags change together, so an element hidden here does not stay selected out of sight.
void HideSelectedElements(TCompleteModel& model, ElementMode mode) {
    ForEachElement(model, mode, [](std::uint8_t& sel, std::uint8_t& vis) {
        if (sel) {
            vis = 0;
            sel = 0;
        }
    });
}

void HideUnselectedElements(TCompleteModel& model, ElementMode mode) {
    ForEachElement(model, mode, [](std::uint8_t& sel, std::uint8_t& vis) {
        if (!sel) vis = 0;
    });
}

// Selected is left alone, so elements come back with the flag they had while hidden.
void UnhideAllElements(TCompleteModel& model, ElementMode mode) {
    ForEachElement(model, mode, [](std::uint8_t&, std::uint8_t& vis) { vis = 1; });
}

// Handles vertices and triangles alike, whatever the current mode, so both kinds of flags agree
// with visibility afterwards.
void DeselectHidden(TCompleteModel& model) {
    for (auto& v : model.WorkVerts)
        if (!v.Visible) v.Selected = 0;
    for (auto& t : model.Tris)
        if (!t.Visible) t.Selected = 0;
}

Vec3 SelectionCentroid(const TCompleteModel& model, ElementMode mode) {
    // Marking vertices before summing counts a shared corner once: two selected triangles with a
    // common edge average 4 points, not 6, so the centre is not pulled towards that edge.
    std::vector<std::uint8_t> use(model.WorkVerts.size(), 0);
    if (mode == ElementMode::Vertices) {
        for (std::size_t i = 0; i < use.size(); ++i)
            use[i] = model.WorkVerts[i].Selected && model.WorkVerts[i].Visible;
    } else if (mode == ElementMode::Faces) {
        for (const auto& t : model.Tris)
            if (t.Selected && t.Visible)
                for (auto c : t.Verts)
                    if (ValidCorner(model, c) && model.WorkVerts[static_cast<std::size_t>(c)].Visible)
                        use[static_cast<std::size_t>(c)] = 1;
    }
    // Summed in double precision, so rounding errors stay small over many vertices, and cut to
    // float only at the end.
    double sx = 0, sy = 0, sz = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < use.size(); ++i) {
        if (!use[i]) continue;
        sx += model.WorkVerts[i].X;
        sy += model.WorkVerts[i].Y;
        sz += model.WorkVerts[i].Z;
        ++count;
    }
    // Avoids dividing by zero when nothing qualifies.
    if (count == 0) return {};
    const auto c = static_cast<double>(count);
    return {static_cast<float>(sx / c), static_cast<float>(sy / c), static_cast<float>(sz / c)};
}

bool AnySelected(const TCompleteModel& model, ElementMode mode) {
    switch (mode) {
    case ElementMode::Vertices:
        return std::any_of(model.WorkVerts.begin(), model.WorkVerts.end(),
                           [](const auto& v) { return v.Selected; });
    case ElementMode::Faces:
        return std::any_of(model.Tris.begin(), model.Tris.end(), [](const auto& t) { return t.Selected; });
    case ElementMode::Bones:
        return model.Bones.AnyBoneSelected();
    }
    return false;
}

// Only adds faces. A triangle with an invalid corner cannot qualify, because that corner makes the
// whole test false.
void SelectFacesOfSelectedVertices(TCompleteModel& model) {
    for (auto& t : model.Tris) {
        bool all = true;
        for (auto c : t.Verts)
            all = all && ValidCorner(model, c) && model.WorkVerts[static_cast<std::size_t>(c)].Selected;
        if (all) t.Selected = 1;
    }
}

// Vertices that no triangle uses keep their flag, and invalid corners are skipped.
void SelectEveryTriangleCorner(TCompleteModel& model) {
    for (const auto& t : model.Tris)
        for (auto c : t.Verts)
            if (ValidCorner(model, c)) model.WorkVerts[static_cast<std::size_t>(c)].Selected = 1;
}

// Hidden elements are left out of the first two counters even when selected, so the selected count
// cannot exceed the visible one. The total comes from the model header and not from counting the
// elements.
SelectionCounts CountSelection(const TCompleteModel& model, ElementMode mode) {
    if (mode == ElementMode::Bones) return {"-", "-", "-"};
    int selected = 0, visible = 0;
    int total = 0;
    if (mode == ElementMode::Vertices) {
        for (const auto& v : model.WorkVerts) {
            visible += v.Visible ? 1 : 0;
            // The conditional applies to the whole of Visible && Selected, since && binds more
            // tightly than the question mark.
            selected += v.Visible && v.Selected ? 1 : 0;
        }
        total = model.Header.NumVerts;
    } else {
        for (const auto& t : model.Tris) {
            visible += t.Visible ? 1 : 0;
            selected += t.Visible && t.Selected ? 1 : 0;
        }
        total = model.Header.NumTris;
    }
    return {std::to_string(selected), std::to_string(visible), std::to_string(total)};
}

} // namespace karst
