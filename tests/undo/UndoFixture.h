#pragma once
// A small animated model and the model-level edits the undo tests need: the skin editor's weld,
// delete and detach, and structural changes that record nothing.
#include "model/Model.h"

#include <string>

namespace karst::test {

// 6 vertices (vertex 5 is used by no triangle), 4 triangles, 5 frames (frame f is the base shape
// moved by f along X and 0.5 f along Z), 6 skin vertices, 2 skins of 4 x 4, working frame 1.
// Vertices 0 and 2, triangle 1, skin vertices 1 and 3 and skin-selected triangle 2 are selected.
void MakeFixture(TCompleteModel& m);
constexpr int kFixtureFrame = 1;

// The first difference between two models ("" when none), positions and skin coordinates within
// `tolerance` (relative beyond magnitude 1), everything else exactly. Face normals and centres are derived
// and not compared.
std::string ModelDiff(const TCompleteModel& a, const TCompleteModel& b, float tolerance);

// The skin editor's skin-vertex commands.
void SkinWeld(TCompleteModel& m);           // selected skin vertices merge into the first selected one
void SkinDeleteSelected(TCompleteModel& m); // selected skin vertices go; their triangles use skin vertex 0
bool SkinDetach(TCompleteModel& m); // skin-selected faces get their own copies of shared skin vertices

// Unrecorded structural changes.
void DeleteVertex(TCompleteModel& m, int index); // with every triangle using it
void AppendFrame(TCompleteModel& m);
void AppendSkinVertex(TCompleteModel& m);
void DeleteTriangle(TCompleteModel& m, int index);
void DeleteSkin(TCompleteModel& m, int index);

} // namespace karst::test
