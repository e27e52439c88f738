#pragma once
// The earlier name of Outcome, kept for code written before the rename. New code includes
// platform/Outcome.h and says Outcome.
#include "platform/Outcome.h"

namespace karst {

using IoResult = Outcome;
using IoStatus = OutcomeStatus;

} // namespace karst
