#pragma once
// "Save Camera Animation...": the camera view of the play range written as a numbered series of
// images, and its dialog TSaveCameraForm.
//
// Naming: the base name is split into its stem (drive, directory and file name) and its extension
// (from the last dot of the file name, dot included; ".BMP" when there is none). Image k (from 1) is
// stem + k in decimal padded with zeros to four digits + extension: "walk0001.bmp" ... "walk9999.bmp",
// then "walk10000.bmp".
//
// Timing: the model's animation counts as 10 frames per second. With first and last the play range and
// r the images per second, the image positions are t = first, first + 10 / r, ... (t held as a 32-bit
// float) while t <= last; image k shows frame trunc(t), without blending between frames.
//
// The images show the model as the game would: without the editor's selection marks (selected
// vertices and faces are drawn as unselected ones).
//
// Every image goes through AtomicFileWriter; the series stops at the first image that cannot be
// written, and the caller reports "Could not write file: " + its name. A series written in full is
// reported by SeriesReport.
#include "editor/TransformTools.h"
#include "image/DIBitmap8.h"
#include "model/Model.h"
#include "platform/Host.h"
#include "platform/Outcome.h"
#include "render/CameraView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace karst {

// The image size of the dialog's up-downs.
constexpr int kMaxCameraImageSide = 2000;

struct SeriesName {
    std::string Stem;      // drive + directory + file name
    std::string Extension; // ".bmp", or ".BMP" when the base has none
};
SeriesName SplitSeriesBase(const std::string& base);
// The name of image k (from 1).
std::string SeriesFileName(const SeriesName& name, int k);
// The frame positions of the images, in order (empty when first > last or fps < 1).
std::vector<float> SeriesPositions(int first, int last, int fps);

// Encodes a picture into the bytes of one image file.
using ImageEncoder = std::function<std::vector<std::uint8_t>(const TDIBitmap8&)>;
// The program's images: 8-bit BMP with the surface's colour table.
ImageEncoder BmpEncoder();

// Writes one image file through AtomicFileWriter; false when it could not be written.
bool WriteImageFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

// One series to write. `model` is the document's model (a copy is animated, the document stays as
// it is); `reference` is the shown reference model or null (it is drawn behind the model at the same
// frame and brought back to `restoreFrame` afterwards). `surfaceTemplate` gives the palette and the
// lighting table (the camera pane's surface).
struct CameraSeriesRequest {
    const TCompleteModel* Model = nullptr;
    TCompleteModel* Reference = nullptr;
    int RestoreFrame = 0;
    CameraOptions Options;
    ColourScheme Colours;
    const TDIBitmap8* SurfaceTemplate = nullptr;
    int Width = 400;
    int Height = 300;
    SeriesName Name;
    ImageEncoder Encode;
    // Blend between frames at fractional positions (towards the next frame, never past LastFrame)
    // instead of showing frame trunc(t); the dialog's series does not blend.
    bool Interpolate = false;
    int LastFrame = 0;
};

struct SeriesResult {
    int Written = 0;
    std::string FailedName; // the first image that could not be written, or empty
    Outcome Result;         // failed with "Could not write file: " + FailedName, for the caller to show
    bool Ok() const { return Result.Ok(); }
};

// What a series of `written` images named `name` (1 .. written) is reported as: "Wrote 36 images to
// /dir/walk0001.bmp ... walk0036.bmp" (the last name without its directory), "Wrote 1 image to
// /dir/walk0001.bmp", or "Wrote no images: the play range is empty." for none.
std::string SeriesReport(const SeriesName& name, int written);

// The images of positions `positions` (SeriesPositions), named 1, 2, ...
SeriesResult WriteCameraSeries(const CameraSeriesRequest& request, const std::vector<float>& positions);
// `count` images of frame `frame` with the camera's yaw stepping once round the model (image k at
// yaw + 2 pi (k - 1) / count).
SeriesResult WriteTurntableSeries(const CameraSeriesRequest& request, int frame, int count);

// TSaveCameraForm ("SaveCameraForm").
struct SaveCameraForm : ModalForm {
    enum class Method : std::uint8_t {
        Wireframe,
        Flat,
        Gouraud,
        Textured,
        TextureGouraud,
        Phong,
        PhongTexture
    };

    const char* FormName() const override { return "SaveCameraForm"; }
    std::string FileNameEdit; // empty when the dialog is created
    // "Rendering Method : ": kept as chosen, but the images use the camera view's display mode.
    Method RenderingMethod = Method::Textured;
    bool AntiAliasCheck = false; // disabled
    std::string FPSEdit = "10";
    UpDownState FRPUpDown{1, 100, 10}; // "Frames / Sec"
    std::string WidthEdit = "400";
    UpDownState WidthUpDown{1, kMaxCameraImageSide, 400};
    std::string HeightEdit = "300";
    UpDownState HeightUpDown{1, kMaxCameraImageSide, 300};

    // "...": the dialog FileDialog::CameraImages ("Choose Output Base Filename"); on OK the chosen
    // path goes into FileNameEdit.
    void PickFileButClick(Host& host);
    // Typed text: a whole number moves the up-down (clamped into its range); the images use the
    // up-downs' positions, never the text.
    void FPSEditChange(const std::string& text);
    void WidthEditChange(const std::string& text);
    void HeightEditChange(const std::string& text);
    // The edits show the up-downs' positions again (when the edit loses the focus, and on "Ok").
    void ShowPositions();
};

} // namespace karst
