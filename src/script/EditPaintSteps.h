#pragma once
// The skin painter's steps of an edit script (painter, fore, back, brush, opacity, fade, effect,
// compound, paint-press ..., replace-colours, paint-undo, paint-redo, print texel), run on the
// session's skin painter as its window would run them. The edit step table takes them in last.
#include "script/EditSteps.h"

#include <string_view>
#include <vector>

namespace karst {

// Whether a step of the table is one of the skin painter's.
bool IsPaintStep(std::string_view name);

} // namespace karst
