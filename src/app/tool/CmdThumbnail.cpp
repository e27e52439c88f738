// `karst-tool thumbnail IN OUT SIZE`: the picture a file manager shows for a model, run by the
// desktop's thumbnailer entry. Frame 0 in the textured, lit camera view, the model fitted into a
// SIZE x SIZE picture, written as PNG. A file that cannot be read gives exit 1 and no picture.
#include "app/tool/RenderOptions.h"
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "image/Png.h"
#include "platform/NumberText.h"
#include "render/CameraFit.h"
#include "render/ColourScheme.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace karst::tool {
namespace {

// Thumbnail sizes of the desktop specifications are 128 to 1024; allow a little more.
constexpr long kMaxThumbnailSide = 2048;

int Usage(const std::string& message) {
    std::cerr << "karst-tool thumbnail: " << message << " (see karst-tool thumbnail --help)\n";
    return kExitUsage;
}

int RunThumbnail(const std::vector<std::string>& args, ToolHost& host) {
    ArgsRule rule{"thumbnail", {{"--palette", true}, {"--base-path", true}}, 3, 3};
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& modelFile = parsed->positional[0];
    const std::string& outFile = parsed->positional[1];
    const std::string& sizeText = parsed->positional[2];
    // Blanks before the size and a plus sign are taken, as they always were.
    WholeNumberForm sizeForm;
    sizeForm.Blanks = true;
    sizeForm.Min = 1;
    sizeForm.Max = kMaxThumbnailSide;
    const auto size = ParseWholeNumberText(sizeText, sizeForm);
    if (!size) return Usage("SIZE wants a number of pixels from 1 to " + std::to_string(kMaxThumbnailSide));

    auto settings = ReadPictureSettings(*parsed, "thumbnail", host);
    if (!settings) return kExitUsage;
    settings->mode = Rendering3D::TextureGouraud;
    SetDisplayMode(settings->camera, settings->mode);
    settings->width = settings->height = static_cast<int>(*size);

    PaletteBytes palette{};
    auto model = std::make_unique<TCompleteModel>();
    if (!LoadPictureInputs("thumbnail", *settings, modelFile, palette, *model, host)) return kExitFailure;
    if (model->Skins.empty()) {
        settings->mode = Rendering3D::GouraudShaded;
        SetDisplayMode(settings->camera, settings->mode);
    }
    // The camera keeps the editor's start angles (the model upright, seen from the front left).
    PictureView(*model, *settings);
    FitCameraToVertices(settings->camera, model->WorkVerts, settings->width, settings->height);

    TDIBitmap8 surface;
    surface.SetSize(settings->width, settings->height);
    surface.SetPalette(palette.data(), true);
    CameraScene scene;
    scene.colours = ColourScheme{};
    CameraViewState state;
    RenderCameraView(surface, *model, settings->camera, scene, state);
    // Always PNG, whatever OUT is called: thumbnailers are handed a temporary name.
    if (!WritePng(surface, outFile).Ok()) {
        std::cerr << "karst-tool thumbnail: cannot write '" << outFile << "'\n";
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

ToolCommand ThumbnailCommand() {
    return {"thumbnail", "draw a model's preview picture for file managers (PNG)",
            "Usage: karst-tool thumbnail MODEL OUT SIZE [--palette FILE] [--base-path DIR]\n\n"
            "Loads MODEL (.kst, .md2, .mdl, or ARCHIVE.pak:ENTRY) and writes OUT, a SIZE x SIZE PNG of\n"
            "frame 0 in the textured, Gouraud-lit camera view (Gouraud only when the model has no\n"
            "skin), the model fitted into the picture on the camera's background. OUT is written as\n"
            "PNG whatever its name. The desktop's thumbnailer entry runs this command, so file\n"
            "managers show model previews. A model that cannot be read gives exit 1 and no picture.\n\n"
            "Options:\n"
            "  --palette FILE    768-byte palette (default QUAKE2.PAL as the editor finds it)\n"
            "  --base-path DIR   game base directory that MD2 skin names are relative to\n"
            "  --help            show this text\n",
            RunThumbnail};
}

} // namespace karst::tool
