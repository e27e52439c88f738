#include "app/tool/ToolCommands.h"
#include "app/tool/ToolOptions.h"
#include "formats/ModelFile.h"

#include <iostream>

namespace karst::tool {

static int RunConvert(const std::vector<std::string>& args) {
    const ArgsRule rule{"convert", {{"--base-path", true}}, 2, 2};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& in = parsed->positional[0];
    const std::string& out = parsed->positional[1];
    for (const std::string* name : {&in, &out})
        if (ModelFileKindOf(*name) == ModelFileKind::Unknown) {
            std::cerr << "karst-tool convert: '" << *name
                      << "' has no model file extension (.kst, .md2, .mdl, .asc, .3ds, .lwo, .sqf)\n";
            return kExitUsage;
        }
    ModelIoOptions io;
    io.basePath = parsed->ValueOr("--base-path", "");
    TCompleteModel model;
    if (!LoadModelFile(in, model, io)) return kExitFailure;
    if (!SaveModelFile(out, model, io)) return kExitFailure;
    return kExitOk;
}

ToolCommand ConvertCommand() {
    return {"convert", "convert a model file to another format",
            "Usage: karst-tool convert IN OUT [--base-path DIR]\n\n"
            "Loads IN and saves it as OUT; the formats are chosen by the file extensions. OUT is\n"
            "replaced only once it has been written completely.\n\n"
            "Options:\n"
            "  --base-path DIR  the game's base directory, where MD2 skin names are looked up and written\n"
            "  --help           show this text\n",
            RunConvert};
}

} // namespace karst::tool
