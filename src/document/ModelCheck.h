#pragma once
// The engine-limit check as the main window runs it: Tools > "Check Model..." and the question
// before the MD2 and MDL exports. The model is checked with the working frame's uncommitted edits.
#include "formats/EngineLimits.h"
#include "model/Model.h"
#include "platform/Host.h"

#include <string>
#include <vector>

namespace karst {

// The lines of "Check Model...": for Quake 2 and then for Quake, a heading ("Quake 2 (MD2
// export):", "Quake (MDL export):") followed by the report karst-tool check prints for that game.
std::vector<std::string> CheckModelLines(const TCompleteModel& model, int currentFrame);

// Asked before an export writes: true when the check finds no errors for the game, or when the
// user answers Yes to the question listing them (title "Check Model", Yes and No). Warnings
// alone ask nothing. A model the game's writer cannot write at all is not offered: false after
// "This model cannot be written as MD2:" (or MDL) and the writer's limits it breaks (title "Check
// Model", OK).
bool ConfirmExportWithinLimits(const TCompleteModel& model, EngineGame game, int currentFrame, Host& host);

} // namespace karst
