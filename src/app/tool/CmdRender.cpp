#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "config/SupportPaths.h"
#include "editor/Fit.h"
#include "formats/ModelFile.h"
#include "image/Bmp.h"
#include "image/Palette.h"
#include "image/Png.h"
#include "platform/Host.h"
#include "render/CameraView.h"
#include "render/ColourScheme.h"
#include "render/FlatView.h"
#include "render/ViewParams.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace karst::tool {
namespace {

constexpr int kMaxSide = 16384;

std::optional<float> ParseFloat(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long> ParseInt(const std::string& text, long lo, long hi) {
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || errno == ERANGE || v < lo || v > hi) return std::nullopt;
    return v;
}

struct RenderRequest {
    int view = kPaneCamera;
    Rendering3D mode = Rendering3D::Wireframe;
    int width = 400;
    int height = 300;
};

int Usage(const std::string& message) {
    std::cerr << "karst-tool render: " << message << " (see karst-tool render --help)\n";
    return kExitUsage;
}

int RunRender(const std::vector<std::string>& args, Host& host) {
    const ArgsRule rule{
        "render",
        {{"--view", true},       {"--mode", true},          {"--size", true},     {"--frame", true},
         {"--skin", true},       {"--ticks", false},        {"--origin", false},  {"--grid", false},
         {"--backfaces", false}, {"--no-backfaces", false}, {"--normals", true},  {"--lights", true},
         {"--palette", true},    {"--base-path", true},     {"--zoom", true},     {"--pan", true},
         {"--yaw", true},        {"--pitch", true},         {"--distance", true}, {"--scale", true},
         {"--ground", true},     {"--grid-size", true}},
        2,
        2};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& modelFile = parsed->positional[0];
    const std::string& outFile = parsed->positional[1];
    const std::string ext = LowerExtension(outFile);
    if (ext != ".bmp" && ext != ".png")
        return Usage("'" + outFile + "' has no picture extension (.bmp or .png)");

    RenderRequest req;
    if (parsed->Has("--view")) {
        const std::string v = parsed->ValueOr("--view", "");
        if (v == "camera")
            req.view = kPaneCamera;
        else if (v == "xy")
            req.view = kPaneXY;
        else if (v == "xz")
            req.view = kPaneXZ;
        else if (v == "zy")
            req.view = kPaneZY;
        else
            return Usage("unknown view '" + v + "' (camera, xy, xz or zy)");
    }
    if (parsed->Has("--mode")) {
        const std::string m = parsed->ValueOr("--mode", "");
        if (m == "wireframe")
            req.mode = Rendering3D::Wireframe;
        else if (m == "flat")
            req.mode = Rendering3D::FlatShaded;
        else if (m == "gouraud")
            req.mode = Rendering3D::GouradShaded;
        else if (m == "textured")
            req.mode = Rendering3D::TextureMapped;
        else if (m == "textured-gouraud")
            req.mode = Rendering3D::TextureGourad;
        else
            return Usage("unknown mode '" + m + "'");
    }
    if (parsed->Has("--size")) {
        const std::string s = parsed->ValueOr("--size", "");
        const auto x = s.find_first_of("xX");
        const auto w = x == std::string::npos ? std::nullopt : ParseInt(s.substr(0, x), 1, kMaxSide);
        const auto h = x == std::string::npos ? std::nullopt : ParseInt(s.substr(x + 1), 1, kMaxSide);
        if (!w || !h) return Usage("--size wants WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxSide));
        req.width = static_cast<int>(*w);
        req.height = static_cast<int>(*h);
    }

    FlatViewOptions flat;
    CameraOptions camera;
    flat.ticks = parsed->Has("--ticks");
    flat.origin = parsed->Has("--origin");
    camera.ticks = flat.ticks;
    camera.origin = flat.origin;
    camera.grid = parsed->Has("--grid");
    if (parsed->Has("--backfaces") && parsed->Has("--no-backfaces"))
        return Usage("--backfaces and --no-backfaces exclude each other");
    // Without either, each view draws back faces as the editor starts: the flat views do, the camera not.
    if (parsed->Has("--backfaces")) flat.backfaces = true, camera.cullBackFaces = 0;
    if (parsed->Has("--no-backfaces")) flat.backfaces = false, camera.cullBackFaces = 1;
    if (parsed->Has("--normals")) {
        const std::string n = parsed->ValueOr("--normals", "");
        if (n == "none")
            flat.normals = 0;
        else if (n == "selected")
            flat.normals = 1;
        else if (n == "all")
            flat.normals = 2;
        else
            return Usage("--normals wants none, selected or all");
        camera.normals = flat.normals;
    }
    if (parsed->Has("--lights")) {
        const auto l = ParseInt(parsed->ValueOr("--lights", ""), 1, 3);
        if (!l) return Usage("--lights wants 1, 2 or 3");
        camera.lightCount = static_cast<int>(*l);
    }
    SetDisplayMode(camera, req.mode);

    // Explicit view parameters, each checked before anything is loaded.
    struct FloatOption {
        const char* name;
        float ViewParams::*field;
    };
    static constexpr FloatOption kFloats[] = {
        {"--zoom", &ViewParams::Zoom},          {"--yaw", &ViewParams::CameraYaw},
        {"--pitch", &ViewParams::CameraPitch},  {"--distance", &ViewParams::CameraDistance},
        {"--scale", &ViewParams::CameraScale},  {"--ground", &ViewParams::GroundHeight},
        {"--grid-size", &ViewParams::GridSize},
    };
    std::vector<std::pair<float ViewParams::*, float>> overrides;
    for (const auto& o : kFloats) {
        if (!parsed->Has(o.name)) continue;
        const auto v = ParseFloat(parsed->ValueOr(o.name, ""));
        if (!v) return Usage(std::string(o.name) + " wants a number");
        overrides.emplace_back(o.field, *v);
    }
    if (parsed->Has("--grid-size")) {
        const auto g = ParseFloat(parsed->ValueOr("--grid-size", ""));
        if (*g < 1.0f) return Usage("--grid-size must be at least 1");
    }
    if (parsed->Has("--pan")) {
        const std::string p = parsed->ValueOr("--pan", "");
        const auto c1 = p.find(','), c2 = c1 == std::string::npos ? c1 : p.find(',', c1 + 1);
        std::optional<float> x, y, z;
        if (c2 != std::string::npos) {
            x = ParseFloat(p.substr(0, c1));
            y = ParseFloat(p.substr(c1 + 1, c2 - c1 - 1));
            z = ParseFloat(p.substr(c2 + 1));
        }
        if (!x || !y || !z) return Usage("--pan wants X,Y,Z");
        overrides.emplace_back(&ViewParams::PanX, *x);
        overrides.emplace_back(&ViewParams::PanY, *y);
        overrides.emplace_back(&ViewParams::PanZ, *z);
    }

    std::optional<long> frame, skin;
    if (parsed->Has("--frame")) {
        frame = ParseInt(parsed->ValueOr("--frame", ""), 0, kMaxFrames - 1);
        if (!frame) return Usage("--frame wants a frame number");
    }
    if (parsed->Has("--skin")) {
        skin = ParseInt(parsed->ValueOr("--skin", ""), 0, kMaxSkins - 1);
        if (!skin) return Usage("--skin wants a skin number");
    }

    const std::string paletteFile = parsed->ValueOr(
        "--palette", SupportFileReadPath(StandardSupportDirectories(host.ProgramDirectory()), "QUAKE2.PAL"));
    PaletteBytes palette{};
    if (ReadPaletteFile(paletteFile, palette) == TableFileStatus::Missing) {
        std::cerr << "karst-tool render: cannot open the palette '" << paletteFile << "'\n";
        return kExitFailure;
    }

    ProgramPalette() = palette; // PNG and TGA skins are quantised to the palette the picture uses
    auto model = std::make_unique<TCompleteModel>();
    MakeStartupModel(*model);
    ModelIoOptions io;
    io.basePath = parsed->ValueOr("--base-path", "");
    if (!Reported(host, LoadModelFile(modelFile, *model, io))) {
        std::cerr << "karst-tool render: cannot read '" << modelFile << "'\n";
        return kExitFailure;
    }
    if (frame) {
        if (*frame >= model->Header.NumFrames) {
            std::cerr << "karst-tool render: '" << modelFile << "' has " << model->Header.NumFrames
                      << " frames; there is no frame " << *frame << "\n";
            return kExitUsage;
        }
        model->SetWorkFrame(static_cast<double>(*frame), -1);
        UpdateFaceNormals(*model, nullptr, static_cast<int>(*frame));
    }
    if (skin) {
        if (*skin >= model->Header.NumSkins) {
            std::cerr << "karst-tool render: '" << modelFile << "' has " << model->Header.NumSkins
                      << " skins; there is no skin " << *skin << "\n";
            return kExitUsage;
        }
        camera.skin = static_cast<int>(*skin);
    }

    // The view after loading: Fit All for four panes of the picture's size, the camera as at start.
    ViewParams view;
    PaneLayout panes;
    panes.LeftWidth = panes.RightWidth = req.width;
    panes.TopHeight = panes.BottomHeight = req.height;
    FitAll(view, panes, *model, 0);
    for (const auto& [field, value] : overrides)
        view.*field = value;
    SetCameraView(camera, view);

    TDIBitmap8 surface;
    surface.SetSize(req.width, req.height);
    surface.SetPalette(palette.data(), req.view == kPaneCamera);
    const ColourScheme colours;
    if (req.view == kPaneCamera) {
        CameraScene scene;
        scene.colours = colours;
        CameraViewState state;
        RenderCameraView(surface, *model, camera, scene, state);
    } else {
        DrawFlatView(surface, req.view, *model, view, flat, InteractionFeedback{}, colours);
    }

    const IoResult written = ext == ".png" ? WritePng(surface, outFile) : WriteBmp(surface, outFile);
    if (!Reported(host, written)) {
        std::cerr << "karst-tool render: cannot write '" << outFile << "'\n";
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

ToolCommand RenderCommand() {
    return {"render", "draw one pane of a model as the editor shows it into a BMP or PNG",
            "Usage: karst-tool render MODEL OUT [options]\n\n"
            "Loads MODEL (.kst, .md2 or .mdl) and draws one pane exactly as the editor draws it, then\n"
            "writes OUT as BMP or PNG by its extension (8-bit, with the palette as colour table). Without\n"
            "view parameters the view is the one the editor shows after loading: Fit All in vertex mode\n"
            "for panes of the picture's size, the camera at its start values. Each view parameter given\n"
            "replaces only that value. The lighting table of the shaded modes is computed from the\n"
            "palette, as the editor does when \"QUAKE2.LIG\" is missing.\n\n"
            "Options:\n"
            "  --view V          camera (default), xy, xz or zy\n"
            "  --mode M          camera display mode: wireframe (default), flat, gouraud, textured,\n"
            "                    textured-gouraud\n"
            "  --size WxH        picture size in pixels (default 400x300, at most 16384 each)\n"
            "  --frame N         animation frame to draw (default 0)\n"
            "  --skin N          skin of the textured modes (default 0)\n"
            "  --ticks           vertex ticks\n"
            "  --origin          origin axes\n"
            "  --grid            ground grid of the camera view\n"
            "  --backfaces       draw faces turned away (the editor's default in the flat views)\n"
            "  --no-backfaces    leave them out (the editor's default in the camera view)\n"
            "  --normals N       face normals: none (default), selected or all\n"
            "  --lights N        number of lights of the shaded modes, 1 to 3 (default 3)\n"
            "  --palette FILE    768-byte palette (default QUAKE2.PAL as the editor finds it)\n"
            "  --base-path DIR   game base directory that MD2 skin names are relative to\n"
            "View parameters:\n"
            "  --zoom Z          pixels per unit of the flat views\n"
            "  --pan X,Y,Z       PanX, PanY, PanZ as stored (PanZ is minus the centre's Z)\n"
            "  --yaw A           camera yaw, radians (start 5.1)\n"
            "  --pitch A         camera pitch, radians (start 1.8)\n"
            "  --distance D      camera distance (start 80)\n"
            "  --scale S         camera projection scale (start 200)\n"
            "  --ground H        height of the ground grid (start 0)\n"
            "  --grid-size G     spacing of the ground grid, at least 1 (start 16)\n"
            "  --help            show this text\n",
            RunRender};
}

} // namespace karst::tool
