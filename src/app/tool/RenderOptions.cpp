/*
 * Turns the shared picture options into settings, loads what a picture needs, works out its view
 * and writes the result. PictureOptions feeds ParseArgs, whose result ReadPictureSettings checks
 * before a model is read. LoadPictureInputs then fills the palette and the model, and both
 * ApplySkin and PictureView need that loaded model. PictureSettings is the shared state: ApplySkin
 * and PictureView write the skin and the camera part of the view back into its camera options, so
 * drawing has to come after them. Failures print one line on stderr that names the command.
 */
#include "app/tool/RenderOptions.h"
#include "app/tool/ToolHost.h"
#include "config/SupportPaths.h"

#include "editor/Fit.h"
#include "formats/ModelFile.h"
#include "image/Bmp.h"
#include "image/Png.h"
#include "platform/FileAccess.h"
#include "platform/Host.h"
#include "platform/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace karst::tool {
namespace {

// Accepts the text only if strtof uses it up to its last character, so "12x" is refused. strtof
// would skip leading white space, so that is tested first, together with the empty text. It also
// reads "inf" and "nan", which the isfinite test turns away.
std::optional<float> ParseFloat(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The bounds are inclusive and travel in the form; callers get nothing for bad text and for a
// number out of range alike, and word the message themselves.
std::optional<long> ParseLong(const std::string& text, long lo, long hi) {
    WholeNumberForm form;
    form.Plus = false;
    form.Min = lo;
    form.Max = hi;
    const auto v = ParseWholeNumberText(text, form);
    if (!v) return std::nullopt;
    return static_cast<long>(*v);
}

// Returning nullopt_t lets a caller print the message and leave with an empty optional in a single
// return statement.
std::nullopt_t Usage(const std::string& command, const std::string& message) {
    std::cerr << "karst-tool " << command << ": " << message << " (see karst-tool " << command
              << " --help)\n";
    return std::nullopt;
}

} // namespace

// The second value decides where ParseArgs stores an option: true puts it among the values and
// takes an argument for it, false puts it among the flags. An option missing here is refused as
// unknown before ReadPictureSettings sees it.
std::vector<OptionDecl> PictureOptions() {
    return {{"--mode", true},     {"--size", true},   {"--skin", true},       {"--ticks", false},
            {"--origin", false},  {"--grid", false},  {"--backfaces", false}, {"--no-backfaces", false},
            {"--normals", true},  {"--lights", true}, {"--palette", true},    {"--base-path", true},
            {"--zoom", true},     {"--pan", true},    {"--yaw", true},        {"--pitch", true},
            {"--distance", true}, {"--scale", true},  {"--ground", true},     {"--grid-size", true}};
}

// The defaults and limits are plain text, not derived from the code: 400x300 repeats
// PictureSettings and 16384 repeats kMaxPictureSide, so they have to be changed together.
std::string PictureOptionsHelp() {
    return "  --mode M          camera display mode: wireframe (default), flat, gouraud, textured,\n"
           "                    textured-gouraud\n"
           "  --size WxH        picture size in pixels (default 400x300, at most 16384 each)\n"
           "  --skin N          skin of the textured modes (default 0)\n"
           "  --ticks           vertex ticks\n"
           "  --origin          origin axes\n"
           "  --grid            ground grid of the camera view\n"
           "  --backfaces       draw faces turned away (the editor's default in the flat views)\n"
           "  --no-backfaces    leave them out (the editor's default in the camera view)\n"
           "  --normals N       face normals: none (default), selected or all\n"
           "  --lights N        number of lights of the shaded modes, 1 to 3 (default 3)\n"
           "  --palette FILE    768-byte palette (default QUAKE2.PAL as the editor finds it)\n"
           "  --base-path DIR   game base directory that MD2 skin names are relative to\n";
}

std::string ViewParameterHelp() {
    return "  --zoom Z          pixels per unit of the flat views\n"
           "  --pan X,Y,Z       PanX, PanY, PanZ as stored (PanZ is minus the centre's Z)\n"
           "  --yaw A           camera yaw, radians (start 5.1)\n"
           "  --pitch A         camera pitch, radians (start 1.8)\n"
           "  --distance D      camera distance (start 80)\n"
           "  --scale S         camera projection scale (start 200)\n"
           "  --ground H        height of the ground grid (start 0)\n"
           "  --grid-size G     spacing of the ground grid, at least 1 (start 16)\n";
}

// Starts from the defaults of PictureSettings and changes only what was given. The first bad value
// ends the reading, and the half-filled settings are dropped with it.
std::optional<PictureSettings> ReadPictureSettings(const ParsedArgs& parsed, const std::string& command,
                                                   Host& host) {
    PictureSettings s;
    if (parsed.Has("--mode")) {
        const std::string m = parsed.ValueOr("--mode", "");
        if (m == "wireframe")
            s.mode = Rendering3D::Wireframe;
        else if (m == "flat")
            s.mode = Rendering3D::FlatShaded;
        else if (m == "gouraud")
            s.mode = Rendering3D::GouraudShaded;
        else if (m == "textured")
            s.mode = Rendering3D::TextureMapped;
        else if (m == "textured-gouraud")
            s.mode = Rendering3D::TextureGouraud;
        else
            return Usage(command, "unknown mode '" + m + "'");
    }
    if (parsed.Has("--size")) {
        const std::string size = parsed.ValueOr("--size", "");
        // Splits at the first x of either case: "640x480" has it at index 3, giving "640" and
        // "480". Without an x both sides stay empty and share the message below.
        const auto x = size.find_first_of("xX");
        const auto w =
            x == std::string::npos ? std::nullopt : ParseLong(size.substr(0, x), 1, kMaxPictureSide);
        const auto h =
            x == std::string::npos ? std::nullopt : ParseLong(size.substr(x + 1), 1, kMaxPictureSide);
        if (!w || !h)
            return Usage(command, "--size wants WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxPictureSide));
        // The narrowing to int loses nothing, as both sides are at most kMaxPictureSide.
        s.width = static_cast<int>(*w);
        s.height = static_cast<int>(*h);
    }

    s.flat.ticks = parsed.Has("--ticks");
    s.flat.origin = parsed.Has("--origin");
    s.camera.ticks = s.flat.ticks;
    s.camera.origin = s.flat.origin;
    s.camera.grid = parsed.Has("--grid");
    if (parsed.Has("--backfaces") && parsed.Has("--no-backfaces"))
        return Usage(command, "--backfaces and --no-backfaces exclude each other");
    // Without either, each view draws back faces as the editor starts: the flat views do, the camera not.
    if (parsed.Has("--backfaces")) s.flat.backfaces = true, s.camera.cullBackFaces = 0;
    // The comma operator keeps both assignments under the one if. The two views store the choice
    // in opposite senses: backfaces true goes with cullBackFaces 0.
    if (parsed.Has("--no-backfaces")) s.flat.backfaces = false, s.camera.cullBackFaces = 1;
    if (parsed.Has("--normals")) {
        const std::string n = parsed.ValueOr("--normals", "");
        if (n == "none")
            s.flat.normals = 0;
        else if (n == "selected")
            s.flat.normals = 1;
        else if (n == "all")
            s.flat.normals = 2;
        else
            return Usage(command, "--normals wants none, selected or all");
        // Copied only when the option was given, so without it each view keeps its own default.
        s.camera.normals = s.flat.normals;
    }
    if (parsed.Has("--lights")) {
        const auto l = ParseLong(parsed.ValueOr("--lights", ""), 1, 3);
        if (!l) return Usage(command, "--lights wants 1, 2 or 3");
        s.camera.lightCount = static_cast<int>(*l);
    }
    // Runs without --mode too, which hands the Wireframe default to the camera options.
    SetDisplayMode(s.camera, s.mode);

    // Explicit view parameters, each checked before anything is loaded.
    struct FloatOption {
        const char* name;
        float ViewParams::*field;
    };
    // Pairs each single-number option with the view field it replaces, so one loop can parse them
    // all. A new entry also needs its declaration in PictureOptions. --pan stands apart because it
    // fills three fields.
    static constexpr FloatOption kFloats[] = {
        {"--zoom", &ViewParams::Zoom},          {"--yaw", &ViewParams::CameraYaw},
        {"--pitch", &ViewParams::CameraPitch},  {"--distance", &ViewParams::CameraDistance},
        {"--scale", &ViewParams::CameraScale},  {"--ground", &ViewParams::GroundHeight},
        {"--grid-size", &ViewParams::GridSize},
    };
    for (const auto& o : kFloats) {
        if (!parsed.Has(o.name)) continue;
        const auto v = ParseFloat(parsed.ValueOr(o.name, ""));
        if (!v) return Usage(command, std::string(o.name) + " wants a number");
        // The view does not exist yet, so the field and its value are kept as a pair until
        // PictureView applies them.
        s.overrides.emplace_back(o.field, *v);
    }
    // Reading the value through *g without a test relies on the loop above, which has already
    // returned for text that is not a number. The override is stored by then, but a refusal
    // discards it with the settings.
    if (parsed.Has("--grid-size")) {
        const auto g = ParseFloat(parsed.ValueOr("--grid-size", ""));
        if (*g < 1.0f) return Usage(command, "--grid-size must be at least 1");
    }
    if (parsed.Has("--pan")) {
        const std::string p = parsed.ValueOr("--pan", "");
        // For "1,2,3" the commas are at 1 and 3, so the pieces are "1", "2" and "3". With fewer
        // than two commas c2 is npos and nothing is parsed; a fourth number stays in the last
        // piece, "3,4", which ParseFloat refuses.
        const auto c1 = p.find(','), c2 = c1 == std::string::npos ? c1 : p.find(',', c1 + 1);
        std::optional<float> x, y, z;
        if (c2 != std::string::npos) {
            x = ParseFloat(p.substr(0, c1));
            y = ParseFloat(p.substr(c1 + 1, c2 - c1 - 1));
            z = ParseFloat(p.substr(c2 + 1));
        }
        if (!x || !y || !z) return Usage(command, "--pan wants X,Y,Z");
        s.overrides.emplace_back(&ViewParams::PanX, *x);
        s.overrides.emplace_back(&ViewParams::PanY, *y);
        s.overrides.emplace_back(&ViewParams::PanZ, *z);
    }
    if (parsed.Has("--skin")) {
        // Only the general limit can be checked here; whether the model has that many skins is
        // left to ApplySkin.
        s.skin = ParseLong(parsed.ValueOr("--skin", ""), 0, kMaxSkins - 1);
        if (!s.skin) return Usage(command, "--skin wants a skin number");
    }
    s.paletteFile = parsed.ValueOr(
        "--palette", SupportFileReadPath(StandardSupportDirectories(host.ProgramDirectory()), "QUAKE2.PAL"));
    s.basePath = parsed.ValueOr("--base-path", "");
    return s;
}

// The palette is read before the model because the model reader takes it through io.palette. Only
// a Missing palette stops the loading; a short one goes on with what it holds.
bool LoadPictureInputs(const std::string& command, const PictureSettings& settings,
                       const std::string& modelFile, PaletteBytes& palette, TCompleteModel& model,
                       Host& host) {
    palette = {};
    if (ReadPaletteInput(settings.paletteFile, palette) == TableFileStatus::Missing) {
        std::cerr << "karst-tool " << command << ": cannot open the palette '" << settings.paletteFile
                  << "'\n";
        return false;
    }
    MakeStartupModel(model);
    ModelIoOptions io;
    io.palette = &palette; // PNG and TGA skins are quantised to the palette the picture uses
    io.basePath = settings.basePath;
    if (!Reported(host, LoadModelFile(modelFile, model, io))) {
        std::cerr << "karst-tool " << command << ": cannot read '" << modelFile << "'\n";
        return false;
    }
    return true;
}

// A skin that was not asked for is not checked, so a model without skins passes. An explicit
// --skin 0 on such a model fails, since 0 >= 0.
bool ApplySkin(const std::string& command, const std::string& modelFile, const TCompleteModel& model,
               PictureSettings& settings) {
    if (!settings.skin) return true;
    if (*settings.skin >= model.Header.NumSkins) {
        std::cerr << "karst-tool " << command << ": '" << modelFile << "' has " << model.Header.NumSkins
                  << " skins; there is no skin " << *settings.skin << "\n";
        return false;
    }
    settings.camera.skin = static_cast<int>(*settings.skin);
    return true;
}

// The order matters: the fit comes first, the overrides replace single fields of it, and the
// camera options are set last so that they see the overrides. With --yaw 2 only CameraYaw departs
// from the fitted view.
ViewParams PictureView(const TCompleteModel& model, PictureSettings& settings) {
    ViewParams view;
    PaneLayout panes;
    // Both columns and both rows get the full picture size, so every pane is as large as the
    // picture and the fit holds for whichever one is drawn.
    panes.LeftWidth = panes.RightWidth = settings.width;
    panes.TopHeight = panes.BottomHeight = settings.height;
    FitAll(view, panes, model, 0);
    for (const auto& [field, value] : settings.overrides)
        view.*field = value;
    SetCameraView(settings.camera, view);
    return view;
}

std::string PictureExtension(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    return ext == ".png" || ext == ".bmp" ? ext : std::string();
}

// Every extension other than ".png" gives a BMP, so a caller that wants to refuse other names must
// ask PictureExtension first.
std::vector<std::uint8_t> EncodePicture(const TDIBitmap8& surface, const std::string& fileName) {
    return PictureExtension(fileName) == ".png" ? EncodePng(surface) : EncodeBmp(surface);
}

bool WritePicture(const TDIBitmap8& surface, const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = EncodePicture(surface, fileName);
    // An empty result counts as a failed encoding and returns before a writer is created for the
    // file.
    if (bytes.empty()) return false;
    AtomicFileWriter out(fileName);
    // The chain stops at the first failure, so Commit is reached only after a complete write.
    return out.IsOpen() && out.Write(bytes) && out.Commit();
}

} // namespace karst::tool
