#pragma once
// Merging another model into the one being edited: its triangles, vertices, skin vertices and frames
// are added, and its frame names where it has more frames; its skins are not.
#include "formats/ModelFile.h"
#include "model/Model.h"

#include <string>

namespace karst {

// Merges o into m. Afterwards m has max(F, G) frames (F = m's, G = o's frame count); frame k holds
// m's frame min(k, F - 1) followed by o's frame min(k, G - 1), so the model with fewer frames repeats
// its last one (a model without frames contributes positions (0, 0, 0)). Names F .. G - 1 come from
// o when G > F. o's skin vertices are scaled into m's skin size and appended; o's triangles are
// appended with their indices shifted. The merged vertices (in the frames), skin vertices and
// triangles are selected, m's own ones unselected; SkinSelected and Visible are kept. The working
// vertices are rebuilt as new vertices (unselected, visible) at frame 0's positions. m's skins, skin
// size and other header fields are unchanged.
//
// The merge is refused, leaving m unchanged, when the result would exceed 32767 vertices or skin
// vertices or 2048 frames, or when o's triangles index outside its own arrays; the failure then
// says why.
Outcome MergeModels(TCompleteModel& m, const TCompleteModel& o);

// The Merge command's file side: reads a ".kst", ".md2" or ".mdl" file with LoadModelFile and
// merges it into m. On failure (another extension, a file that cannot be read, a refused merge) the
// result holds the reason (if any) and then "Error Loading file: " + path, title "Error", and m is
// unchanged. The caller shows the result, then runs the load's success path (frame 0, working
// vertices unselected, normals, the modified flag).
Outcome MergeModel(TCompleteModel& m, const std::string& path, const ModelIoOptions& options);

} // namespace karst
