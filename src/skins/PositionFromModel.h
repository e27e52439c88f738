#pragma once
// Get Position from Model: fresh skin coordinates for the faces selected in the main editor, by
// projecting their vertices onto the skin as seen from one of six axis directions (a planar mapping).
//
// A selected triangle is chosen when Dot(view vector, its normal) >= cos(tolerance); the vertices of the
// chosen triangles, in index order, get new skin vertices (shared between chosen triangles, never with
// the others) whose S and T are the working positions projected on the direction's S and T axes and
// then laid out to span 10 ... 100 on both axes. Skin vertices no triangle uses any more are removed.
#include "model/Model.h"
#include "platform/Host.h"
#include "undo/AffectedSet.h"

namespace karst {

struct ProjectionAxes {
    Vec3 View;  // the direction the faces are seen along
    Vec3 SAxis; // the model axis that becomes S
    Vec3 TAxis; // the model axis that becomes T
};

// The direction table; "Mirror Reverse Side" changes the S axis of Back, Left and Bottom only.
ProjectionAxes AxesFor(ProjectionSide side, bool mirrorReverseSide);

enum class PositionResult : std::uint8_t {
    Done,    // carried out (also when no face was chosen: the selection reset and compaction happen)
    TooMany, // refused before any change: the skin vertices would exceed kMaxSkinVerts
};

// Recomputes the face normals (UpdateFaceNormals), resets the skin selection (SkinVertices: every skin
// vertex unselected; SkinFaces: SkinSelected := Selected), maps the chosen faces and, in SkinFaces
// mode, skin-selects exactly the chosen triangles. The new skin vertices are selected. An axis on which
// all new skin vertices project to one value maps them to 55, the middle of the range. The tolerance
// is taken within 0 ... 180 degrees.
PositionResult GetPositionFromModel(TCompleteModel& m, TCompleteModel* shownReference, int currentFrame,
                                    SkinElementMode mode, const GetPositionAnswer& choice);

} // namespace karst
