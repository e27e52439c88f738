#include "app/tool/ToolCommands.h"

namespace karst::tool {

// Not available yet: a command without a run function is left out of the command list.
ToolCommand ConvertCommand() { return {"convert", "", "", nullptr}; }

} // namespace karst::tool
