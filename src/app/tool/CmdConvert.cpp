/*
 * Reads a model in one format and writes it in another, with the file extensions of both names
 * checked first. RunConvert gathers all settings in one ModelIoOptions, which MeshExportOptions
 * fills from the mesh options, and passes that same object to the load and then to the save. A
 * failed load returns before SaveModelFile is called, so OUT is not touched in that case.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "formats/ModelFile.h"

#include <charconv>
#include <iostream>

namespace karst::tool {

// --frame N, --all-frames and --names number|frame-name choose what a mesh file (.asc, .3ds) holds.
static bool MeshExportOptions(const ParsedArgs& parsed, ModelIoOptions& io) {
    // The number is parsed straight into io.meshFrame, which keeps its default when --frame is
    // absent. "12x" is refused because parsing stops before the end of the text, and "-1" because
    // it is negative.
    if (parsed.Has("--frame")) {
        const std::string text = parsed.values.at("--frame");
        const auto r = std::from_chars(text.data(), text.data() + text.size(), io.meshFrame);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || io.meshFrame < 0) {
            std::cerr << "karst-tool convert: --frame wants a frame number from 0\n";
            return false;
        }
    }
    io.meshAllFrames = parsed.Has("--all-frames");
    const std::string names = parsed.ValueOr("--names", "number");
    if (names != "number" && names != "frame-name") {
        std::cerr << "karst-tool convert: --names is 'number' or 'frame-name'\n";
        return false;
    }
    io.meshNamesFromFrames = names == "frame-name";
    // The tests ask whether --names was given, not what it holds, because names is "number" by
    // default. So "--names number" without --all-frames is refused, as is --frame together with
    // --all-frames.
    if ((parsed.Has("--names") && !io.meshAllFrames) || (io.meshAllFrames && parsed.Has("--frame"))) {
        std::cerr << "karst-tool convert: --names goes with --all-frames, --frame without it\n";
        return false;
    }
    return true;
}

static int RunConvert(const std::vector<std::string>& args, Host& host) {
    // The flag beside each option tells whether it takes a value, which --all-frames does not. The
    // two numbers are the least and greatest count of positional arguments: exactly IN and OUT.
    const ArgsRule rule{
        "convert",
        {{"--base-path", true}, {"--frame", true}, {"--all-frames", false}, {"--names", true}},
        2,
        2};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& in = parsed->positional[0];
    const std::string& out = parsed->positional[1];
    // Looping over pointers checks both names with one message and no string copies.
    for (const std::string* name : {&in, &out})
        if (ModelFileKindOf(*name) == ModelFileKind::Unknown) {
            std::cerr << "karst-tool convert: '" << *name
                      << "' has no model file extension (.kst, .md2, .mdl, .asc, .3ds, .lwo, .sqf)\n";
            return kExitUsage;
        }
    ModelIoOptions io;
    io.basePath = parsed->ValueOr("--base-path", "");
    if (!MeshExportOptions(*parsed, io)) return kExitUsage;
    // This must come before the load, since io is used by both the load and the save.
    AskThrough(host, io);
    TCompleteModel model;
    if (!Reported(host, LoadModelFile(in, model, io))) return kExitFailure;
    if (!Reported(host, SaveModelFile(out, model, io))) return kExitFailure;
    return kExitOk;
}

ToolCommand ConvertCommand() {
    return {"convert", "convert a model file to another format",
            "Usage: karst-tool convert IN OUT [--base-path DIR] [--frame N | --all-frames [--names KIND]]\n\n"
            "Loads IN and saves it as OUT; the formats are chosen by the file extensions. OUT is\n"
            "replaced only once it has been written completely. Mesh files (.asc, .3ds, .lwo, .sqf) are\n"
            "read as their geometry added to an empty model; .asc and .3ds files hold one frame.\n\n"
            "Options:\n"
            "  --base-path DIR  the game's base directory, where MD2 skin names are looked up and written\n"
            "  --frame N        the frame written to an .asc or .3ds file (default 0, the first)\n"
            "  --all-frames     write every frame to its own .asc or .3ds file, named by --names:\n"
            "  --names number   OUT without its extension plus the zero-padded frame number (default)\n"
            "  --names frame-name  OUT's directory plus the frame's name\n"
            "  --help           show this text\n",
            RunConvert};
}

} // namespace karst::tool
