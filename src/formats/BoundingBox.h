#pragma once
// The bounding-box report of the current frame and of the play range, as lines for the memo window.
#include "model/Model.h"

#include <string>
#include <vector>

namespace karst {

// General format with at most 4 significant digits, trailing zeros and an unneeded point dropped
// (12.3456 -> "12.35", -3 -> "-3"); more than 4 digits before the point, or a magnitude below
// 0.00001, gives exponent form ("1.235E+05", "1E-06").
std::string FormatBoxCoordinate(float value);

// The six lines appended to the memo: an empty line, the current-frame title, a TAB and the box of
// the working vertices; an empty line, the play-range title with playMin and playMax, a TAB and the
// box of every vertex of the frames playMin .. playMax (clamped into the frames, either order).
// Empty when the model has no vertices.
std::vector<std::string> BoundingBoxLines(const TCompleteModel& m, int playMin, int playMax);

} // namespace karst
