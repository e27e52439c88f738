#pragma once
// How a picture is drawn, shared by `karst-tool render` and `karst-tool animate`: the display mode,
// the picture size, the overlays, the palette, the skin and the view parameters, read from the
// options both commands take; the view the editor shows after loading; and the picture files (BMP or
// PNG by the name's extension, written through AtomicFileWriter).
#include "app/tool/ToolOptions.h"
#include "image/DIBitmap8.h"
#include "image/Palette.h"
#include "model/Model.h"
#include "render/CameraView.h"
#include "render/DisplayOptions.h"
#include "render/FlatView.h"
#include "render/ViewParams.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karst::tool {

constexpr int kMaxPictureSide = 16384;

struct PictureSettings {
    Rendering3D mode = Rendering3D::Wireframe;
    int width = 400;
    int height = 300;
    FlatViewOptions flat;
    CameraOptions camera;
    std::optional<long> skin;
    std::string paletteFile;
    std::string basePath;
    // View parameters given on the command line; each replaces only its value.
    std::vector<std::pair<float ViewParams::*, float>> overrides;
};

// The options, for a command's ArgsRule.
std::vector<OptionDecl> PictureOptions();
// Their help text (the lines after "Options:" of `render`).
std::string PictureOptionsHelp();
std::string ViewParameterHelp();

// Reads the options; a wrong value prints "karst-tool COMMAND: ..." with the reason and gives nothing
// (the command exits with kExitUsage).
std::optional<PictureSettings> ReadPictureSettings(const ParsedArgs& parsed, const std::string& command,
                                                   Host& host);

// Loads the palette and the model as `render` does; false after a message on stderr (kExitFailure).
bool LoadPictureInputs(const std::string& command, const PictureSettings& settings,
                       const std::string& modelFile, PaletteBytes& palette, TCompleteModel& model,
                       Host& host);
// Checks the skin option against the model and sets it into the camera options; false after a message
// (kExitUsage).
bool ApplySkin(const std::string& command, const std::string& modelFile, const TCompleteModel& model,
               PictureSettings& settings);

// The view after loading: Fit All in vertex mode for four panes of the picture's size, the camera at
// its start values, then the overrides; the camera options take its camera part.
ViewParams PictureView(const TCompleteModel& model, PictureSettings& settings);

// ".png" or ".bmp" (lower case), or empty for any other extension.
std::string PictureExtension(const std::string& fileName);
// The picture's bytes in the format of the name's extension (PNG for ".png", BMP otherwise).
std::vector<std::uint8_t> EncodePicture(const TDIBitmap8& surface, const std::string& fileName);
// Writes the picture through AtomicFileWriter; false when it could not be written.
bool WritePicture(const TDIBitmap8& surface, const std::string& fileName);

} // namespace karst::tool
