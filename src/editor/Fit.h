#pragma once
// Fit All and Fit Selected: centre the orthographic views on a set of working vertices and choose
// the zoom that shows it in the smallest pane, s = min(LeftWidth, RightWidth, TopHeight,
// BottomHeight):
//   PanX, PanY = centre of the box; PanZ = minus its centre Z;
//   Zoom = min over the axes of 0.8 s / extent, an extent of exactly 0 counting as 20;
//   with nothing to fit: pans 0 and Zoom = s / 260 in integer division; a Zoom of exactly 0 becomes 5
//   (in both commands).
// Included vertices: vertex mode (0) the visible working vertices, face mode (1) every corner of a
// visible triangle, bones mode (2) none. Fit Selected takes only the selected ones (selected and
// visible vertices, corners of selected and visible triangles) and falls back to Fit All when there
// are none. The camera parameters are not touched. The caller repaints.
#include "model/Model.h"
#include "render/ViewParams.h"

#include <cstdint>

namespace karst {

void FitAll(ViewParams& params, const PaneLayout& panes, const TCompleteModel& model,
            std::uint8_t selectionMode);
void FitSelected(ViewParams& params, const PaneLayout& panes, const TCompleteModel& model,
                 std::uint8_t selectionMode);

} // namespace karst
