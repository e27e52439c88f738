#pragma once
// The skin editor's operations on the skin mapping of a model: the skin selection (click, box and the
// Edit menu's selection commands) and the Modify panel's Mirror, Weld, Detach and Delete Selected.
// They change the model only; records, the modified flag and redraws are the skin editor's.
//
// The skin selection is skin-vertex Selected in SkinVertices mode and triangle SkinSelected in
// SkinFaces mode. A triangle corner naming no existing skin vertex (which a sound model never holds)
// is passed over by every operation here.
#include "model/Model.h"
#include "skins/SkinPick.h"
#include "undo/AffectedSet.h"

#include <array>
#include <cstdint>
#include <vector>

namespace karst {

// The selection flags of a mode: one byte per skin vertex or per triangle.
std::vector<std::uint8_t> SkinSelectionFlags(const TCompleteModel& m, SkinElementMode mode);

// The skin coordinates of triangle corner k; false when the corner names no skin vertex.
bool SkinCorner(const TCompleteModel& m, const TModelTriangle& t, int k, SkinPoint& out);

// Clicks give every hit element `value` (1 selects, 0 deselects) and leave the rest alone.
// SkinVertices: every skin vertex closer than one skin pixel to p on both axes (trunc(S - p.S) = 0 and
// trunc(T - p.T) = 0). SkinFaces: every triangle whose skin triangle contains p (PointInTriangle).
void SkinClickSelect(TCompleteModel& m, SkinElementMode mode, SkinPoint p, std::uint8_t value);
// Boxes: the closed rectangle between a and b. SkinVertices: the skin vertices inside it. SkinFaces:
// the triangles with at least one skin corner inside it.
void SkinBoxSelect(TCompleteModel& m, SkinElementMode mode, SkinPoint a, SkinPoint b, std::uint8_t value);

enum class SkinSelectCommand : std::uint8_t { All, None, Inverse, Connected, Touching };
// Select All, None, Inverse, Connected and Touching of the Edit menu.
// Connected, SkinVertices: passes over the triangles (at most 5000, until one changes nothing) give a
// triangle whose three skin vertices are partly selected all three. SkinFaces: the skin vertices of
// the skin-selected triangles are marked; the same passes mark all three of a partly marked triangle
// and skin-select it; then every triangle with three marked skin vertices is skin-selected.
// Touching, SkinVertices: every triangle with a skin vertex selected before the command gets all
// three selected. SkinFaces: a second mark set starts as the marks of the skin-selected triangles'
// skin vertices and receives the three skin vertices of every partly marked triangle; a triangle is
// then skin-selected exactly when its three skin vertices are in the second set.
void ApplySkinSelectCommand(TCompleteModel& m, SkinElementMode mode, SkinSelectCommand command);

// The skin vertices and every triangle's skin corners, to tell whether an operation changed the
// mapping.
struct SkinMappingSnapshot {
    std::vector<TSkinVertex> SkinVerts;
    std::vector<std::array<std::int16_t, 3>> Corners;

    static SkinMappingSnapshot Of(const TCompleteModel& m);
    bool SameAs(const TCompleteModel& m) const;
};

// Mirrors the affected set about its mean (32-bit float sums over the count): with mirrorS every S
// becomes 2 mean S - S, but only when all of them then lie in [0, SkinWidth); the same for T with
// mirrorT and SkinHeight. An empty set changes nothing.
void MirrorSkinSelection(TCompleteModel& m, SkinElementMode mode, bool mirrorS, bool mirrorT);

// Every corner using a selected skin vertex is set to the first selected one, then skin vertices no
// triangle uses are removed (CompactSkinVerts), also when none is selected.
void WeldSkinVerts(TCompleteModel& m);

enum class SkinEditResult : std::uint8_t {
    Unchanged,   // nothing to do; the model is as it was
    Changed,     // the operation was carried out
    TooMany,     // refused: the skin vertices would exceed kMaxSkinVerts; the model is as it was
    AllSelected, // refused: every skin vertex is selected; the model is as it was
};

// Gives the skin-selected triangles their own copies of every skin vertex they share with a triangle
// that is not skin-selected. Copies are appended in the order the corners are met (triangles in
// index order, corners 0, 1, 2), unselected, and the skin-selected triangles' corners are redirected
// to them.
SkinEditResult DetachSkinFaces(TCompleteModel& m);

// Removes the selected skin vertices, renumbering the rest in their old order; a triangle that used a
// removed one gets skin vertex 0 at all three corners. With at most one skin vertex nothing happens;
// with every skin vertex selected the deletion is refused, since the triangles would be left pointing
// at a skin vertex that no longer exists.
SkinEditResult DeleteSelectedSkinVerts(TCompleteModel& m);

} // namespace karst
