#pragma once
// karst-tool runs the core without a display. Each command lives in its own file and describes
// itself with a ToolCommand; main.cpp lists them.
//
// Exit statuses shared by every command:
//   0  success
//   1  a file could not be read or written (the messages the editor would show go to stderr)
//   2  usage error: unknown command or option, missing argument, unknown file extension
#include <string>
#include <vector>

namespace karst {
class Host;
}

namespace karst::tool {

class ToolHost;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct ToolCommand {
    std::string name;
    std::string summary; // one line for the command list
    std::string usage;   // the text of `karst-tool NAME --help`
    // args exclude the command name; the host shows the editor's messages (on stderr), answers its
    // questions and holds the tool's palette.
    int (*run)(const std::vector<std::string>& args, ToolHost& host);
};

// The common text appended to every command's help.
std::string ExitStatusHelp();

ToolCommand InfoCommand();
ToolCommand ConvertCommand();
ToolCommand PaletteCommand();
ToolCommand TablesCommand();
ToolCommand ImageCommand();
ToolCommand RenderCommand();
ToolCommand ImportCommand();
ToolCommand HeaderCommand();
ToolCommand BboxCommand();
ToolCommand EditCommand();
ToolCommand CheckCommand();
ToolCommand PakCommand();
ToolCommand AnimateCommand();
ToolCommand SkinCommand();
ToolCommand ThumbnailCommand();

} // namespace karst::tool
