#pragma once
// Frame names from a plain text file. Every byte below 32 or above 127 separates names; separators
// in a row give no empty names, and a run at the very end of the data with no separator after it
// is not a name. Name i renames frame i (16 bytes, NUL-padded, longer names cut); extra names are
// ignored and frames without a name keep theirs.
#include "model/Model.h"
#include "platform/Host.h"
#include "platform/Outcome.h"

#include <string>
#include <string_view>
#include <vector>

namespace karst {

// The names in the text, in order (uncut).
std::vector<std::string> ParseFrameNames(std::string_view bytes);

// Renames the frames from the text; returns how many frames were renamed.
int ApplyFrameNames(TCompleteModel& m, std::string_view bytes);

// Reads the file and renames the frames. When the file cannot be opened, fails with "Could not open
// File. Aborting Import." (title "Error") and m unchanged. Nothing is redrawn and the modified flag
// is not the business of this command.
Outcome FrameNamesFromTextFile(TCompleteModel& m, const std::string& fileName);

// The open dialog of Frame Names from Text: text files, the file must exist; no title or initial
// directory of its own.
FileDialogRequest FrameNamesDialogRequest();

} // namespace karst
