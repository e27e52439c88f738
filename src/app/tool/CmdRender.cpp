/*
 * Draws one pane of a model into a picture file. RunRender gathers the arguments and picture
 * settings, loads palette and model, picks the frame and skin, draws into an 8-bit surface by one
 * of two routes, camera or flat, and writes that surface. The order matters because later steps
 * read what earlier ones left in the model and the settings. The frame count and the skin are
 * judged against the loaded model, so they can still give a usage error after the load.
 */
#include "app/tool/RenderOptions.h"
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "platform/NumberText.h"
#include "render/ColourScheme.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace karst::tool {
namespace {

// Yields a whole number from lo to hi, both included, or nothing for other text; a leading plus
// sign is refused. The cast cannot lose digits, since both bounds are long values.
std::optional<long> ParseInt(const std::string& text, long lo, long hi) {
    WholeNumberForm form;
    form.Plus = false;
    form.Min = lo;
    form.Max = hi;
    const auto v = ParseWholeNumberText(text, form);
    if (!v) return std::nullopt;
    return static_cast<long>(*v);
}

int Usage(const std::string& message) {
    std::cerr << "karst-tool render: " << message << " (see karst-tool render --help)\n";
    return kExitUsage;
}

int RunRender(const std::vector<std::string>& args, ToolHost& host) {
    ArgsRule rule{"render", PictureOptions(), 2, 2};
    // The shared picture options are read later by ReadPictureSettings from the same parsed
    // arguments; these two belong to this command and are read here.
    rule.options.push_back({"--view", true});
    rule.options.push_back({"--frame", true});
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& modelFile = parsed->positional[0];
    const std::string& outFile = parsed->positional[1];
    if (PictureExtension(outFile).empty())
        return Usage("'" + outFile + "' has no picture extension (.bmp or .png)");

    int view = kPaneCamera;
    if (parsed->Has("--view")) {
        const std::string v = parsed->ValueOr("--view", "");
        if (v == "camera")
            view = kPaneCamera;
        else if (v == "xy")
            view = kPaneXY;
        else if (v == "xz")
            view = kPaneXZ;
        else if (v == "zy")
            view = kPaneZY;
        else
            return Usage("unknown view '" + v + "' (camera, xy, xz or zy)");
    }
    auto settings = ReadPictureSettings(*parsed, "render", host);
    if (!settings) return kExitUsage;
    std::optional<long> frame;
    if (parsed->Has("--frame")) {
        frame = ParseInt(parsed->ValueOr("--frame", ""), 0, kMaxFrames - 1);
        if (!frame) return Usage("--frame wants a frame number");
    }

    PaletteBytes palette{};
    auto model = std::make_unique<TCompleteModel>();
    if (!LoadPictureInputs("render", *settings, modelFile, palette, *model, host)) return kExitFailure;
    if (frame) {
        // Parsing checked only the general limit on frames, as the model's own count was not known
        // yet. Frames count from 0, so a model with 40 frames takes 0 to 39 and 40 is turned away.
        if (*frame >= model->Header.NumFrames) {
            std::cerr << "karst-tool render: '" << modelFile << "' has " << model->Header.NumFrames
                      << " frames; there is no frame " << *frame << "\n";
            return kExitUsage;
        }
        model->SetWorkFrame(static_cast<double>(*frame), -1);
        // The normals have to follow the frame, or the shading would belong to another pose than
        // the one drawn.
        UpdateFaceNormals(*model, nullptr, static_cast<int>(*frame));
    }
    if (!ApplySkin("render", modelFile, *model, *settings)) return kExitUsage;
    const ViewParams viewParams = PictureView(*model, *settings);

    TDIBitmap8 surface;
    surface.SetSize(settings->width, settings->height);
    surface.SetPalette(palette.data(), view == kPaneCamera);
    const ColourScheme colours;
    // The camera pane takes its viewpoint from settings->camera and the flat panes take theirs
    // from viewParams. The view state and the feedback start at their defaults, as a single
    // picture has no earlier drawing to carry over.
    if (view == kPaneCamera) {
        CameraScene scene;
        scene.colours = colours;
        CameraViewState state;
        RenderCameraView(surface, *model, settings->camera, scene, state);
    } else {
        DrawFlatView(surface, view, *model, viewParams, settings->flat, InteractionFeedback{}, colours);
    }

    if (!WritePicture(surface, outFile)) {
        std::cerr << "karst-tool render: cannot write '" << outFile << "'\n";
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

// The help is joined from shared pieces, so an option added to PictureOptions needs its text in
// PictureOptionsHelp, while --view and --frame are described here.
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
            "  --frame N         animation frame to draw (default 0)\n" +
                PictureOptionsHelp() + "View parameters:\n" + ViewParameterHelp() +
                "  --help            show this text\n",
            RunRender};
}

} // namespace karst::tool
