/*
 * Picks the command named by the first argument and runs it with the remaining ones, its return
 * value becoming the exit status. Requests for general help or the version are answered before the
 * host is built and the palette read. Commands supplies both the help list and the lookup, so the
 * two agree on what exists.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "config/SupportPaths.h"
#include "image/Palette.h"
#include "platform/Memory.h"

#include <cstdio>
#include <iostream>
#include <new>

using namespace karst::tool;

namespace karst::tool {
std::string ExitStatusHelp() {
    return "\nFiles:\n"
           "  Any file a command reads may lie inside a pak archive, named ARCHIVE.pak:NAME\n"
           "  (baseq2/pak0.pak:models/monsters/tank/tris.md2). Without --base-path, MD2 skin names are\n"
           "  looked up in the baseq2 or id1 directory the model lies in, else in the model's own\n"
           "  directory.\n"
           "\nExit status:\n"
           "  0  success\n"
           "  1  a file could not be read or written (messages on stderr)\n"
           "  2  usage error (unknown command or option, missing argument, unknown extension)\n";
}
} // namespace karst::tool

// A command whose run pointer is null is left out, so it is neither listed nor found, and main can
// call run without a test. The order here is the order of the help.
static std::vector<ToolCommand> Commands() {
    std::vector<ToolCommand> all = {InfoCommand(),  ConvertCommand(), PaletteCommand(), TablesCommand(),
                                    ImageCommand(), RenderCommand(),  ImportCommand(),  HeaderCommand(),
                                    BboxCommand(),  CheckCommand(),   PakCommand(),     EditCommand(),
                                    SkinCommand(),  AnimateCommand(), ThumbnailCommand()};
    std::vector<ToolCommand> available;
    for (auto& c : all)
        if (c.run) available.push_back(std::move(c));
    return available;
}

static void PrintHelp(std::ostream& out) {
    out << "Usage: karst-tool COMMAND [ARGS...]\n"
           "       karst-tool COMMAND --help\n"
           "       karst-tool --version\n\n"
           "Karst's model editor core without a display, for batch work on Quake and Quake 2 models.\n\n"
           "Commands:\n";
    for (const auto& c : Commands()) {
        std::string name = c.name;
        // Pads the name to ten columns so the summaries line up; a longer name would be cut to
        // ten.
        name.resize(10, ' ');
        out << "  " << name << c.summary << "\n";
    }
    out << ExitStatusHelp();
}

int main(int argc, char** argv) {
    karst::KeepFreedMemoryForReuse();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        // A call without arguments is a usage error, so the help goes to stderr; when asked for,
        // it goes to stdout with status 0.
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    if (args[0] == "--version") {
        std::cout << "karst-tool " << KARST_VERSION << "\n";
        return kExitOk;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp(std::cout);
        return kExitOk;
    }
    ToolHost host;
    // The program palette, as the editor reads it at start-up: PNG and TGA skins are quantised to it.
    // Found as the editor finds it: the user's configuration directory, beside the program, or the
    // installed share/karst/.
    karst::ReadPaletteFile(karst::SupportFileReadPath(karst::StandardSupportDirectories(host.ProgramDirectory()),
                                                      "QUAKE2.PAL"),
                           host.palette);
    for (const auto& c : Commands()) {
        if (c.name != args[0]) continue;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        // Help is looked for among all the arguments before the command parses them, so it wins
        // even beside wrong options or in the place of an option's value.
        for (const auto& a : rest)
            if (a == "--help" || a == "-h") {
                std::cout << c.usage << ExitStatusHelp();
                return kExitOk;
            }
        // Running out of memory refuses the command (nothing is written unfinished: writers replace
        // files only when complete).
        try {
            return c.run(rest, host);
        } catch (const std::bad_alloc&) {
            // Only bad_alloc is caught here, and it is reported as a failure (1), not as a usage
            // error.
            std::cerr << "karst-tool " << c.name << ": not enough memory for " << c.name << "\n";
            return kExitFailure;
        }
    }
    // Reached only when no name matched, since a match returns on every path.
    std::cerr << "karst-tool: unknown command '" << args[0] << "' (see karst-tool --help)\n";
    return kExitUsage;
}
