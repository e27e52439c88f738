/*
 * Puts the editor's messages on stderr and connects model reading and writing to the host, which
 * supplies the answers and the palette.
 */
#include "app/tool/ToolHost.h"

#include <filesystem>
#include <iostream>

namespace karst::tool {

ToolHost::ToolHost() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The closing slash lets file names be appended directly; if the link cannot be read,
    // programDirectory is left as it was.
    if (!ec) programDirectory = exe.parent_path().string() + "/";
}

karst::MsgResult ToolHost::MessageBox(const std::string& text, const std::string& title,
                                      karst::MsgButtons buttons, karst::MsgIcon icon) {
    // A text that already begins with its title ("Error Loading file: ...") is not prefixed again.
    const bool titled = !title.empty() && text.rfind(title, 0) != 0;
    std::cerr << (titled ? title + ": " : std::string()) << text << "\n";
    return ScriptedHost::MessageBox(text, title, buttons, icon);
}

bool Reported(karst::Host& host, const karst::Outcome& result) {
    karst::ShowMessages(host, result);
    return result.Ok();
}

// The callback keeps a reference to the host, so io must not ask questions after the host is gone.
void AskThrough(karst::Host& host, karst::ModelIoOptions& io) {
    io.confirm = [&host](const karst::UserMessage& question) {
        return host.MessageBox(question.text, question.title, karst::MsgButtons::YesNo, question.icon) ==
               karst::MsgResult::Yes;
    };
}

void ReadWith(ToolHost& host, karst::ModelIoOptions& io) {
    io.palette = &host.palette;
}

} // namespace karst::tool
