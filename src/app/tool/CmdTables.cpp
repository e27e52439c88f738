#include "app/tool/ToolCommands.h"

namespace karst::tool {

// Not available yet: a command without a run function is left out of the command list.
ToolCommand TablesCommand() { return {"tables", "", "", nullptr}; }

} // namespace karst::tool
