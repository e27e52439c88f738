/*
 * Prints the editor's messages and questions to stderr and leaves the answers to ScriptedHost.
 * Reported and AskThrough connect the results and questions of file readers and writers to
 * whichever host the command was given.
 */
#include "app/tool/ToolHost.h"

#include <filesystem>
#include <iostream>

namespace karst::tool {

ToolHost::ToolHost() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, programDirectory keeps the value it already had.
    if (!ec) programDirectory = exe.parent_path().string() + "/";
}

karst::MsgResult ToolHost::MessageBox(const std::string& text, const std::string& title,
                                      karst::MsgButtons buttons, karst::MsgIcon icon) {
    std::cerr << (title.empty() ? std::string() : title + ": ") << text << "\n";
    return ScriptedHost::MessageBox(text, title, buttons, icon);
}

// Messages are shown on success too, so that warnings are not lost.
bool Reported(karst::Host& host, const karst::IoResult& result) {
    karst::ShowMessages(host, result);
    return result.Ok();
}

void AskThrough(karst::Host& host, karst::ModelIoOptions& io) {
    // The lambda holds a reference, so the host must outlive every use of io.confirm.
    io.confirm = [&host](const karst::UserMessage& question) {
        return host.MessageBox(question.text, question.title, karst::MsgButtons::YesNo, question.icon) ==
               karst::MsgResult::Yes;
    };
}

} // namespace karst::tool
