#pragma once
// The command-line tool's Host: message boxes become lines on stderr (confirmations answer Yes,
// so batch conversions do not stop), dialogs are cancelled, settings live in memory. It also holds
// the tool's palette, which the tool's reads and writes take (ReadWith).
#include "formats/ModelFile.h"
#include "image/Palette.h"
#include "platform/Outcome.h"
#include "platform/ScriptedHost.h"

namespace karst::tool {

class ToolHost : public karst::ScriptedHost {
  public:
    ToolHost();
    // The program palette, as the editor reads it at start-up (main reads it): MD2 skins in PNG and
    // TGA and imported textures are quantised to it, interchange exports colour the skin with it.
    karst::PaletteBytes palette{};
    karst::MsgResult MessageBox(const std::string& text, const std::string& title, karst::MsgButtons buttons,
                                karst::MsgIcon icon = karst::MsgIcon::None) override;
};

// Shows the messages of a reader's or writer's result through the host (on stderr); true when the
// result is a success.
bool Reported(karst::Host& host, const karst::Outcome& result);

// The writers' questions (the MDL writer's about a model without frames ...) go to the host, which
// prints them and answers Yes.
void AskThrough(karst::Host& host, karst::ModelIoOptions& io);
// The tool's palette for the reads (io.palette).
void ReadWith(ToolHost& host, karst::ModelIoOptions& io);

} // namespace karst::tool
