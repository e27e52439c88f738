/*
 * Loads a model and prints bounding box lines for a span of its frames on standard output. RunBbox
 * checks the arguments and the file extension first, so a usage mistake is told before the model
 * is read. Only the upper end of the span has to wait for the load, since the frame count comes
 * from the model. BboxCommand hands the name, the help text and RunBbox to the caller as one
 * ToolCommand.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "formats/BoundingBox.h"
#include "formats/ModelFile.h"

#include <charconv>
#include <iostream>

namespace karst::tool {

// "A-B" with 0 <= A <= B; false for anything else.
static bool ParseRange(const std::string& text, int& a, int& b) {
    const std::size_t dash = text.find('-');
    // A dash in front is refused here, so "-5" is no range. "3-9" splits at index 1 into 3 and 9.
    if (dash == std::string::npos || dash == 0) return false;
    const char* end = text.data() + text.size();
    const auto r1 = std::from_chars(text.data(), text.data() + dash, a);
    const auto r2 = std::from_chars(text.data() + dash + 1, end, b);
    // Both numbers must use up their whole side: "3x-9" stops before the dash and "3-" has no
    // digits to read. "1--2" parses as 1 and -2 and fails a <= b.
    return r1.ec == std::errc() && r1.ptr == text.data() + dash && r2.ec == std::errc() && r2.ptr == end &&
           a >= 0 && a <= b;
}

static int RunBbox(const std::vector<std::string>& args, ToolHost& host) {
    const ArgsRule rule{"bbox", {{"--range", true}, {"--base-path", true}}, 1, 1};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& modelFile = parsed->positional[0];
    if (ModelFileKindOf(modelFile) == ModelFileKind::Unknown) {
        std::cerr << "karst-tool bbox: '" << modelFile
                  << "' has no model file extension (.kst, .md2, .mdl ...)\n";
        return kExitUsage;
    }
    int lo = 0, hi = 0;
    const bool ranged = parsed->Has("--range");
    if (ranged && !ParseRange(parsed->values.at("--range"), lo, hi)) {
        std::cerr << "karst-tool bbox: --range wants FIRST-LAST frame numbers, for example 0-9\n";
        return kExitUsage;
    }
    ModelIoOptions io;
    ReadWith(host, io);
    io.basePath = parsed->ValueOr("--base-path", "");
    TCompleteModel model;
    if (!Reported(host, LoadModelFile(modelFile, model, io))) return kExitFailure;
    const int frames = static_cast<int>(model.Frames.size());
    // Without --range the span is 0 to the last frame, so 10 frames give 0-9. A model without
    // frames gives hi = -1, an empty span that passes the next test.
    if (!ranged) hi = frames - 1;
    // Testing hi is enough, as ParseRange has already made sure that lo <= hi.
    if (hi >= frames) {
        std::cerr << "karst-tool bbox: the model has frames 0-" << frames - 1 << " only\n";
        return kExitUsage;
    }
    for (const auto& line : BoundingBoxLines(model, lo, hi))
        std::cout << line << "\n";
    return kExitOk;
}

ToolCommand BboxCommand() {
    return {"bbox", "print the bounding boxes of frame 0 and of a frame range",
            "Usage: karst-tool bbox MODEL [--range FIRST-LAST]\n\n"
            "Loads MODEL and prints the lines of Tools > Output Bounding Box: the box of frame 0 (the\n"
            "current frame after loading) and the box of every vertex of the frames FIRST to LAST (by\n"
            "default all frames). Nothing is printed for a model without vertices.\n\n"
            "Options:\n"
            "  --range A-B      the play range, frame numbers from 0\n"
            "  --base-path DIR  the game's base directory, where MD2 skin names are looked up\n"
            "  --help           show this text\n",
            RunBbox};
}

} // namespace karst::tool
