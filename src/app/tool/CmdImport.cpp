#include "app/tool/ToolCommands.h"

namespace karst::tool {

// Not available yet: a command without a run function is left out of the command list.
ToolCommand ImportCommand() { return {"import", "", "", nullptr}; }

} // namespace karst::tool
