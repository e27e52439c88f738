#pragma once
// The command-line tool's Host: message boxes become lines on stderr (confirmations answer Yes,
// so batch conversions do not stop), dialogs are cancelled, settings live in memory.
#include "platform/ScriptedHost.h"

namespace karst::tool {

class ToolHost : public karst::ScriptedHost {
  public:
    ToolHost();
    karst::MsgResult MessageBox(const std::string& text, const std::string& title, karst::MsgButtons buttons,
                                karst::MsgIcon icon = karst::MsgIcon::None) override;
};

} // namespace karst::tool
