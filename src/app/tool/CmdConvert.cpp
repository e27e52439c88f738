/*
 * Converts a model by loading IN into a TCompleteModel and saving that as OUT, with one
 * ModelIoOptions carrying the settings of both sides. RunConvert sorts the two names by extension
 * and then calls the option helpers that fit, each of which prints its own message and returns
 * false on a bad value. Options that the chosen pair of formats would ignore are refused before
 * the load. After it, an MD2 or MDL target is checked against its game's limits, the file is
 * saved, and for MD2 the skin files follow.
 */
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "document/MeshCommandFlow.h"
#include "formats/EngineLimits.h"
#include "formats/GamePaths.h"
#include "formats/ModelFile.h"
#include "image/Palette.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace karst::tool {

// --frame N, --all-frames and --names number|frame-name choose what a mesh file (.asc, .3ds) holds.
static bool MeshExportOptions(const ParsedArgs& parsed, ModelIoOptions& io) {
    if (parsed.Has("--frame")) {
        const std::string text = parsed.values.at("--frame");
        // Parses straight into io.meshFrame, so the field may already be changed when the text is
        // refused, as with "5x". The caller gives up on false and never uses io then.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), io.meshFrame);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || io.meshFrame < 0) {
            std::cerr << "karst-tool convert: --frame wants a frame number from 0\n";
            return false;
        }
    }
    io.meshAllFrames = parsed.Has("--all-frames");
    // The default passes the test below like a value that was typed; whether --names was really
    // given is asked separately with Has.
    const std::string names = parsed.ValueOr("--names", "number");
    if (names != "number" && names != "frame-name") {
        std::cerr << "karst-tool convert: --names is 'number' or 'frame-name'\n";
        return false;
    }
    io.meshNamesFromFrames = names == "frame-name";
    // Has is asked rather than the value, so "--names number" without --all-frames is refused
    // although it equals the default.
    if ((parsed.Has("--names") && !io.meshAllFrames) || (io.meshAllFrames && parsed.Has("--frame"))) {
        std::cerr << "karst-tool convert: --names goes with --all-frames, --frame without it\n";
        return false;
    }
    return true;
}

// The value of option `name` when given: a finite number above 0 and at most `max`; false after a
// message otherwise. `value` keeps its default when the option is not given.
static bool PositiveNumber(const ParsedArgs& parsed, const char* name, double max, double& value) {
    if (!parsed.Has(name)) return true;
    const std::string text = parsed.values.at(name);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The empty text needs its own test, because strtod then stops at the start, which is also the
    // end. A trailing letter as in "10fps" leaves end short of the end, and "inf", "nan" or an
    // overflowing number fails isfinite.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0.0 || v > max) {
        std::cerr << "karst-tool convert: " << name << " wants a number above 0\n";
        return false;
    }
    // Written only after every test has passed, so a refused number leaves the default in place.
    value = v;
    return true;
}

// --fps F, --scale S, --skin N and (OBJ) --frame N or --range A-B of the glTF and OBJ exports.
static bool InterchangeOptions(const ParsedArgs& parsed, const std::string& ext, const PaletteBytes& palette,
                               InterchangeExportOptions& x) {
    // Accepts a whole number from 0 that fills the text: "12" passes, while "", "+5", "12a" and
    // "-3" do not. The value may be overwritten even when the result is false, so callers must
    // stop at once on false.
    auto integer = [&](const std::string& text, int& value) {
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        return r.ec == std::errc() && r.ptr == text.data() + text.size() && value >= 0;
    };
    // Both numbers may go up to 1000000 here. An option that was not given counts as success and
    // leaves the default.
    if (!PositiveNumber(parsed, "--fps", 1e6, x.fps) || !PositiveNumber(parsed, "--scale", 1e6, x.scale))
        return false;
    if (parsed.Has("--skin") && !integer(parsed.values.at("--skin"), x.skin)) {
        std::cerr << "karst-tool convert: --skin wants a skin number from 0\n";
        return false;
    }
    // These two belong to the mesh writers; without this test they would be dropped silently, as
    // nothing below reads them.
    if (parsed.Has("--all-frames") || parsed.Has("--names")) {
        std::cerr << "karst-tool convert: --all-frames and --names go with an .asc or .3ds OUT (--range for .obj)\n";
        return false;
    }
    const bool obj = ext == ".obj";
    // --frame and --range are sorted out by format first, so the code further down that fills
    // firstFrame and lastFrame runs for .obj only.
    if (!obj && (parsed.Has("--frame") || parsed.Has("--range"))) {
        std::cerr << "karst-tool convert: a glTF file holds every frame; --frame and --range go with .obj\n";
        return false;
    }
    if (parsed.Has("--separate") && ext != ".gltf") {
        std::cerr << "karst-tool convert: --separate goes with a .gltf OUT\n";
        return false;
    }
    x.separate = parsed.Has("--separate");
    if (obj && parsed.Has("--fps")) {
        std::cerr << "karst-tool convert: --fps goes with a .glb or .gltf OUT\n";
        return false;
    }
    // Both options write firstFrame and lastFrame, so the later one would win if they were allowed
    // together.
    if (parsed.Has("--frame") && parsed.Has("--range")) {
        std::cerr << "karst-tool convert: --frame and --range exclude each other\n";
        return false;
    }
    if (parsed.Has("--frame")) {
        if (!integer(parsed.values.at("--frame"), x.firstFrame)) {
            std::cerr << "karst-tool convert: --frame wants a frame number from 0\n";
            return false;
        }
        // A single frame is a range of length one: --frame 7 gives 7 to 7.
        x.lastFrame = x.firstFrame;
    }
    if (parsed.Has("--range")) {
        const std::string text = parsed.values.at("--range");
        const auto dash = text.find('-');
        // Splits at the first dash: "2-5" gives 2 and 5. "-5" leaves an empty first part, and
        // "1-2-3" leaves "2-3" as the second part; integer refuses both. Equal ends as in "4-4"
        // are accepted.
        if (dash == std::string::npos || !integer(text.substr(0, dash), x.firstFrame) ||
            !integer(text.substr(dash + 1), x.lastFrame) || x.lastFrame < x.firstFrame) {
            std::cerr << "karst-tool convert: --range wants A-B, frame numbers from 0 with A <= B\n";
            return false;
        }
    }
    // The skin's colours: the palette the tool read at start-up.
    x.palette768 = palette.data();
    return true;
}

// --animation, --fps, --scale, --up and --skin-size: how a file read through assimp becomes a model.
static bool AssimpImportArgs(const ParsedArgs& parsed, ModelIoOptions& io, bool rateAndScale) {
    // A reference into io, so everything set through it reaches the loader without a copy back.
    AssimpImportOptions& im = io.import;
    im.animation = parsed.ValueOr("--animation", "all");
    // With rateAndScale false the two options are left alone here, because InterchangeOptions has
    // already taken them for the written side. HUGE_VAL as the upper bound means that any finite
    // number above 0 passes.
    if (rateAndScale && (!PositiveNumber(parsed, "--fps", HUGE_VAL, im.fps) ||
                         !PositiveNumber(parsed, "--scale", HUGE_VAL, im.scale)))
        return false;
    // The line is printed when the tenth changes between done and done + 1. With 25 frames, done =
    // 2 goes from 20 / 25 = 0 to 30 / 25 = 1 and prints "baked 3 of 25". With 10 frames or fewer
    // each call prints a line. The test of total comes first to keep the divisions from dividing
    // by zero.
    if (parsed.Has("--progress"))
        im.progress = [](std::size_t done, std::size_t total) {
            // A line each tenth of the way, and the last.
            if (total > 0 && (done * 10 / total != (done + 1) * 10 / total || done + 1 == total))
                std::cerr << "karst-tool convert: baked " << done + 1 << " of " << total << " frames\n";
            return true;
        };
    // An empty value counts as not given and leaves im.up at its default, so the up axis is then
    // not forced from here.
    const std::string up = parsed.ValueOr("--up", "");
    if (up == "y" || up == "Y")
        im.up = ImportUpAxis::Y;
    else if (up == "z" || up == "Z")
        im.up = ImportUpAxis::Z;
    else if (!up.empty()) {
        std::cerr << "karst-tool convert: --up is 'y' or 'z'\n";
        return false;
    }
    if (parsed.Has("--skin-size")) {
        const std::string text = parsed.values.at("--skin-size");
        // Either case of the letter separates the sides: "64x32" and "64X32" both give 64 by 32.
        const std::size_t x = text.find_first_of("xX");
        int w = 0, h = 0;
        // No error code is looked at, because a failed from_chars leaves w or h at 0 and the tests
        // for >= 1 catch that. In "x32" the first parse covers no characters and its ptr matches,
        // but w is still 0; a number too large for int ends the same way.
        const bool ok = x != std::string::npos &&
                        std::from_chars(text.data(), text.data() + x, w).ptr == text.data() + x &&
                        std::from_chars(text.data() + x + 1, text.data() + text.size(), h).ptr ==
                            text.data() + text.size() &&
                        w >= 1 && h >= 1 && w <= kMaxSkinDimension && h <= kMaxSkinDimension;
        if (!ok) {
            std::cerr << "karst-tool convert: --skin-size wants WIDTHxHEIGHT, each from 1 to "
                      << kMaxSkinDimension << "\n";
            return false;
        }
        // Width and height are set together after both have passed, so a half-valid size never
        // reaches the import options.
        im.skinWidth = w;
        im.skinHeight = h;
    }
    return true;
}

// Goes from cheap checks to costly work: names, then options, then the load, then the limits, then
// the writing. Bad arguments return kExitUsage before IN is read; whatever goes wrong from the
// load on returns kExitFailure.
static int RunConvert(const std::vector<std::string>& args, ToolHost& host) {
    // The true or false beside each name says whether the option takes a value, and the two
    // numbers at the end ask for exactly two positional arguments. That is why positional[0] and
    // positional[1] are read below without a test.
    const ArgsRule rule{"convert",
                        {{"--base-path", true},
                         {"--frame", true},
                         {"--all-frames", false},
                         {"--names", true},
                         {"--strict", false},
                         {"--no-skins", false},
                         {"--fps", true},
                         {"--scale", true},
                         {"--range", true},
                         {"--skin", true},
                         {"--animation", true},
                         {"--up", true},
                         {"--skin-size", true},
                         {"--progress", false},
                         {"--separate", false}},
                        2,
                        2};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& in = parsed->positional[0];
    const std::string& out = parsed->positional[1];
    if (ModelFileKindOf(in) == ModelFileKind::Unknown) {
        std::cerr << "karst-tool convert: '" << in
                  << "' has no model file extension (.kst, .md2, .mdl, .asc, .3ds, .lwo, .sqf, .md3, or one"
                     " assimp reads: .glb, .gltf, .fbx, .dae, .obj ...)\n";
        return kExitUsage;
    }
    // Asked ahead of the format kind, because .glb, .gltf and .obj are also among the formats
    // assimp reads and would fall to the test for imported kinds below.
    const bool interchange = IsInterchangeExportName(out);
    // Refuses an unknown extension and also a format that can be read but not written, such as
    // .fbx.
    if (!interchange &&
        (ModelFileKindOf(out) == ModelFileKind::Unknown || IsImportedModelKind(ModelFileKindOf(out)))) {
        std::cerr << "karst-tool convert: '" << out
                  << "' has no model file extension written here (.kst, .md2, .mdl, .asc, .3ds, .glb, .gltf, .obj)\n";
        return kExitUsage;
    }
    ModelIoOptions io;
    ReadWith(host, io);
    io.basePath = parsed->ValueOr("--base-path", "");
    if (interchange) {
        if (!InterchangeOptions(*parsed, LowerExtension(out), host.palette, io.interchange))
            return kExitUsage;
    } else {
        // --frame is taken by both branches but lands in different fields: io.meshFrame here,
        // firstFrame and lastFrame in InterchangeOptions.
        if (!MeshExportOptions(*parsed, io)) return kExitUsage;
        // --frame is missing from this list because MeshExportOptions has already dealt with it.
        for (const char* option : {"--range", "--skin", "--separate"})
            if (parsed->Has(option)) {
                std::cerr << "karst-tool convert: " << option << " goes with a .glb, .gltf or .obj OUT\n";
                return kExitUsage;
            }
    }
    // --fps and --scale serve the written side when it is glTF or OBJ, else the side read through
    // assimp: a glTF converted to glTF is scaled once. Options that neither side takes are refused.
    if (!IsImportedModelKind(ModelFileKindOf(in))) {
        // For an IN that assimp does not read. From .md2 to .glb, --fps is fine since the export
        // uses it; from .md2 to .mdl it joins the list and is refused.
        std::vector<const char*> unused = {"--animation", "--up", "--skin-size", "--progress"};
        if (!interchange) unused.insert(unused.end(), {"--fps", "--scale"});
        for (const char* option : unused)
            if (parsed->Has(option)) {
                std::cerr << "karst-tool convert: " << option
                          << (interchange ? " goes with an IN read through assimp (.glb, .fbx, .dae ...)\n"
                                          : " goes with a .glb, .gltf or .obj OUT or an IN read through assimp\n");
                return kExitUsage;
            }
    }
    // Called for every IN. When IN is not read through assimp, the loop above has already refused
    // the options it looks at, except --fps and --scale of an export, which rateAndScale = false
    // keeps out.
    if (!AssimpImportArgs(*parsed, io, /*rateAndScale=*/!interchange)) return kExitUsage;
    AskThrough(host, io);
    TCompleteModel model;
    if (!Reported(host, LoadModelFile(in, model, io))) return kExitFailure;
    const ModelFileKind kind = ModelFileKindOf(out);
    // MD2 and MDL targets are left out because the next block checks them against their own game.
    // The notes here do not change the exit status, and the save goes on.
    if (IsImportedModelKind(ModelFileKindOf(in)) && kind != ModelFileKind::Md2 && kind != ModelFileKind::Mdl)
        // A model made from another tool's file: what Quake 2 would refuse is said now, not at its export.
        for (const LimitProblem& p : CheckEngineLimits(model, EngineGame::Quake2))
            if (p.error) std::cerr << "karst-tool convert: note: " << p.text << "\n";
    if (kind == ModelFileKind::Md2 || kind == ModelFileKind::Mdl) {
        // What the game refuses is said before anything is written; --strict writes nothing then.
        // What the writer itself refuses is an error either way (the writer then says so too).
        const EngineGame game = EngineGameForFile(out);
        // Checked after the load and before the save, so the messages appear while an existing OUT
        // is still untouched.
        const std::vector<LimitProblem> problems = CheckEngineLimits(model, game);
        const bool strict = parsed->Has("--strict");
        // Only problems marked as errors are printed; plain warnings are left to the check
        // command. The label depends on the outcome: an error that the writer could still save is
        // "warning: " without --strict and "error: " with it, while an unwritable one is "error: "
        // in both cases.
        for (const LimitProblem& p : problems)
            if (p.error)
                std::cerr << "karst-tool convert: " << (strict || p.unwritable ? "error: " : "warning: ")
                          << p.text << "\n";
        // Stands after the loop so that the whole list is printed before the run stops. Problems
        // that are mere warnings do not stop a strict run.
        if (strict && HasLimitErrors(problems)) {
            std::cerr << "karst-tool convert: " << EngineGameName(game) << " would not load " << out
                      << "; nothing written (--strict)\n";
            return kExitFailure;
        }
        // The MDL writer's questions (no frames, skins ...) are among the errors just told.
        if (kind == ModelFileKind::Mdl) io.confirm = nullptr;
    }
    // The model goes out before its skins, so a refused save leaves no skin files behind.
    if (!Reported(host, SaveModelFile(out, model, io))) return kExitFailure;
    // For MD2 only. A failure here still returns kExitFailure, although OUT itself has been saved
    // by then.
    if (kind == ModelFileKind::Md2 && !parsed->Has("--no-skins") &&
        !Reported(host,
                  WriteExportedSkinFiles(model, EffectiveBasePath(io.basePath, out), host, host.palette)))
        return kExitFailure;
    return kExitOk;
}

// The help text repeats option names, defaults and the MD2 face limit by hand. A change to the
// ArgsRule or to a default has to be carried over here as well.
ToolCommand ConvertCommand() {
    return {"convert", "convert a model file to another format",
            "Usage: karst-tool convert IN OUT [--base-path DIR] [--strict] [--no-skins]\n"
            "                          [--frame N | --all-frames [--names KIND]]\n"
            "       karst-tool convert IN OUT.glb|OUT.gltf [--fps F] [--scale S] [--skin N] [--separate]\n"
            "       karst-tool convert IN OUT.obj [--frame N | --range A-B] [--scale S] [--skin N]\n\n"
            "                          [--animation NAME|all] [--fps F] [--scale S] [--up y|z]\n"
            "                          [--skin-size WxH]\n\n"
            "Loads IN and saves it as OUT; the formats are chosen by the file extensions. OUT is\n"
            "replaced only once it has been written completely. Mesh files (.asc, .3ds, .lwo, .sqf) are\n"
            "read as their geometry added to an empty model; .asc and .3ds files hold one frame.\n\n"
            "An .md2 or .mdl OUT is checked first as karst-tool check checks it (Quake 2 for .md2, Quake\n"
            "for .mdl): what the game would refuse is printed on stderr as \"warning: \" lines and OUT is\n"
            "written all the same, unless --strict is given; what the writer itself cannot write (an MD2\n"
            "of more than 4096 faces ...) is an \"error: \" line and nothing is written.\n\n"
            "An MD2 file holds only the names of its skins: each named skin whose file is missing under\n"
            "the base path is written there as a PCX image in the program palette; a file with other\n"
            "pixels is replaced (the question is printed and answered yes), an identical one is left\n"
            "alone.\n\n"
            "A .glb or .gltf OUT (glTF 2.0, for Blender, Godot, three.js ...) holds the whole model: one\n"
            "mesh whose morph targets are the frames (named by the frame names), one animation per\n"
            "group of frames named alike (run1 .. run6 is \"run\") at --fps keys a second, blended, and\n"
            "skin N (default 0) as an embedded PNG, unlit, with nearest-pixel sampling. A .gltf holds\n"
            "its data inline, or beside it with --separate. An .obj OUT holds one frame (--frame,\n"
            "default 0) or, with --range, one file per frame (OUT_0001.obj ...), each with its .mtl,\n"
            "and the skin as OUT.png beside them.\n"
            "The games are Z-up in model units, glTF and OBJ Y-up: +Z becomes +Y and +Y becomes -Z;\n"
            "positions keep the model's units unless --scale S multiplies them.\n\n"
            "Options:\n"
            "  --base-path DIR  the game's base directory, where MD2 skin names are looked up and written\n"
            "  --strict         refuse a model the game would not load: exit status 1, nothing written\n"
            "  --no-skins       write no skin files for an MD2 OUT\n"
            "  --frame N        the frame written to an .asc or .3ds file (default 0, the first)\n"
            "  --all-frames     write every frame to its own .asc or .3ds file, named by --names:\n"
            "  --names number   OUT without its extension plus the zero-padded frame number (default)\n"
            "  --names frame-name  OUT's directory plus the frame's name\n"
            "  --fps F          glTF animation keys per second (default 10, the games' rate)\n"
            "  --scale S        glTF and OBJ units per model unit (default 1)\n"
            "  --skin N         the skin written to a glTF or OBJ file (default 0)\n"
            "  --range A-B      the frames written to .obj files, one file each\n"
            "  --separate       a .gltf OUT refers to its buffer and skin as OUT.bin and OUT.png beside it\n"
            "\nA file no reader of the program's own takes (.glb, .gltf, .fbx, .dae, .obj, .iqm ...) is\n"
            "read through assimp: its meshes joined into one, its animations baked into frames (run01,\n"
            "run02 ...), its diffuse texture quantised to the palette as the skin. Y-up files (glTF, and\n"
            "every file that states no other up axis) turn Z-up: (x, y, z) becomes (x, -z, y).\n"
            "  --animation NAME the one animation baked (default all, in the file's order)\n"
            "  --fps F          samples a second (default 10), the first and last key included\n"
            "  --scale S        multiply every position by S (default 1: the file's units)\n"
            "  --up y|z         the file's up axis, whatever it states\n"
            "  --skin-size WxH  the skin's size (default the texture's own, 256x256 without one)\n"
            "  --progress       tell on stderr how far the baking of the frames has come\n"
            "  --help           show this text\n",
            RunConvert};
}

} // namespace karst::tool
