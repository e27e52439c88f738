#include "app/tool/ToolCommands.h"

namespace karst::tool {

// Not available yet: a command without a run function is left out of the command list.
ToolCommand ImageCommand() { return {"image", "", "", nullptr}; }

} // namespace karst::tool
