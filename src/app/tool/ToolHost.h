#pragma once
// The command-line tool's Host: message boxes become lines on stderr (confirmations answer Yes,
// so batch conversions do not stop), dialogs are cancelled, settings live in memory.
#include "formats/ModelFile.h"
#include "platform/Outcome.h"
#include "platform/ScriptedHost.h"

namespace karst::tool {

class ToolHost : public karst::ScriptedHost {
  public:
    ToolHost();
    karst::MsgResult MessageBox(const std::string& text, const std::string& title, karst::MsgButtons buttons,
                                karst::MsgIcon icon = karst::MsgIcon::None) override;
};

// Shows the messages of a reader's or writer's result through the host (on stderr); true when the
// result is a success.
bool Reported(karst::Host& host, const karst::Outcome& result);

// The writers' questions (the MDL writer's about a model without frames ...) go to the host, which
// prints them and answers Yes.
void AskThrough(karst::Host& host, karst::ModelIoOptions& io);

} // namespace karst::tool
