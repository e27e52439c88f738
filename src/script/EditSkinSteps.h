#pragma once
// The skin editor's steps of an edit script (skin, skin-mode, skin-press ..., get-position, the skin
// commands, the image and skin-mesh files, print skin-verts, print usage), run on the session's skin
// editor as the skin editor window would run them. The edit step table takes them in after its own.
#include "script/EditSteps.h"

#include <string_view>
#include <vector>

namespace karst {

// Whether a step of the table is one of the skin editor's.
bool IsSkinStep(std::string_view name);

// The words that choose how skin-import treats a PCX file in another palette; they stand after the
// step's name ("skin-import --keep-indices FILE"), so a command line keeps them among the steps.
constexpr const char* kRemapFlag = "--remap";
constexpr const char* kKeepIndicesFlag = "--keep-indices";
bool IsSkinStepFlag(std::string_view word);

} // namespace karst
