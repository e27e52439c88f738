/*
 * Loads one model file and prints its property lines to standard output. RunInfo checks the
 * extension before it loads, so a name of unknown kind is a usage error while a file that fails to
 * load is a plain failure. The error text it writes itself goes to standard error, which keeps it
 * out of a pipe that takes the properties.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "editor/ModelProperties.h"
#include "formats/ModelFile.h"

#include <iostream>

namespace karst::tool {

static int RunInfo(const std::vector<std::string>& args, ToolHost& host) {
    const ArgsRule rule{"info", {{"--base-path", true}}, 1, 1};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& file = parsed->positional[0];
    if (ModelFileKindOf(file) == ModelFileKind::Unknown) {
        std::cerr << "karst-tool info: '" << file << "' has no model file extension (.kst, .md2, .mdl ...)\n";
        return kExitUsage;
    }
    ModelIoOptions io;
    ReadWith(host, io);
    io.basePath = parsed->ValueOr("--base-path", "");
    TCompleteModel model;
    if (!Reported(host, LoadModelFile(file, model, io))) return kExitFailure;
    // The name is passed on exactly as typed, since the property lines show it.
    for (const auto& line : ModelPropertyLines(model, file))
        std::cout << line << "\n";
    return kExitOk;
}

ToolCommand InfoCommand() {
    return {"info", "print the model properties of a model file",
            "Usage: karst-tool info FILE [--base-path DIR]\n\n"
            "Loads FILE (chosen by its extension) and prints the twelve lines of the model properties\n"
            "window, with FILE as given as the file name.\n\n"
            "Options:\n"
            "  --base-path DIR  the game's base directory, where MD2 skin names are looked up\n"
            "  --help           show this text\n",
            RunInfo};
}

} // namespace karst::tool
