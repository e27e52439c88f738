/*
 * Renders a run of camera views of a model and writes each as a numbered image file. SeriesRun
 * holds what the images of one series share: a private, deselected copy of the model, the drawing
 * surface, the view state and the running result. The two Write functions choose the position and
 * camera for each image and stop at the first failure. When the run ends, its destructor puts the
 * reference model back on its frame. The form methods at the end keep the dialog's texts and
 * up-down positions in step.
 */
#include "editor/CameraAnimation.h"

#include "editor/FrameDialogs.h"
#include "image/Bmp.h"
#include "image/Pcx.h"
#include "platform/FileAccess.h"
#include "platform/FileDialogs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace karst {

SeriesName SplitSeriesBase(const std::string& base) {
    // The file name starts after the last separator (and after a drive's colon).
    std::size_t fileStart = 0;
    if (base.size() >= 2 && base[1] == ':') fileStart = 2;
    const std::size_t sep = base.find_last_of("\\/");
    if (sep != std::string::npos && sep + 1 > fileStart) fileStart = sep + 1;
    const std::size_t dot = base.find_last_of('.');
    SeriesName n;
    // A dot before the file name belongs to a directory: "shots.v2/walk" keeps its whole text as
    // the stem and gets ".BMP". A trailing dot, as in "walk.", counts as an extension and is kept.
    if (dot != std::string::npos && dot >= fileStart) {
        n.Stem = base.substr(0, dot);
        n.Extension = base.substr(dot);
    } else {
        n.Stem = base;
    }
    if (n.Extension.empty()) n.Extension = ".BMP";
    return n;
}

std::string SeriesFileName(const SeriesName& name, int k) {
    // The padding fills up to four digits: 7 gives "0007", 123 gives "0123", and 10000 is written
    // as it is.
    const char* padding = k < 10 ? "000" : k < 100 ? "00" : k < 1000 ? "0" : "";
    return name.Stem + padding + std::to_string(k) + name.Extension;
}

std::string SeriesReport(const SeriesName& name, int written) {
    if (written <= 0) return "Wrote no images: the play range is empty.";
    const std::string first = SeriesFileName(name, 1);
    if (written == 1) return "Wrote 1 image to " + first;
    std::string last = SeriesFileName(name, written);
    // The last name without the directory (and drive) the first one shows.
    const std::size_t sep = last.find_last_of("\\/");
    if (sep != std::string::npos)
        last.erase(0, sep + 1);
    else if (last.size() >= 2 && last[1] == ':')
        last.erase(0, 2);
    return "Wrote " + std::to_string(written) + " images to " + first + " ... " + last;
}

std::vector<float> SeriesPositions(int first, int last, int fps) {
    std::vector<float> positions;
    if (fps < 1) return positions;
    // At 20 images per second the step is 0.5, so a range of 0 to 1 gives the positions 0, 0.5 and
    // 1; the last frame is included when a step lands on it.
    const double step = 10.0 / fps;
    // t stays a 32-bit float, as the frame position of the images is kept.
    for (float t = static_cast<float>(first); static_cast<float>(last) >= t; t = static_cast<float>(t + step))
        positions.push_back(t);
    return positions;
}

ImageEncoder BmpEncoder() {
    return [](const TDIBitmap8& s) { return EncodeBmp(s); };
}

bool WriteImageFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // An encoder that returns no bytes counts as a failed write, so no empty image file is made.
    if (bytes.empty()) return false;
    AtomicFileWriter out(name);
    return out.IsOpen() && out.Write(bytes) && out.Commit();
}

namespace {

void PrepareSurface(TDIBitmap8& surface, const CameraSeriesRequest& r, const TCompleteModel& model) {
    surface.SetSize(std::clamp(r.Width, 1, kMaxCameraImageSide),
                    std::clamp(r.Height, 1, kMaxCameraImageSide));
    surface.SetTextureRows(model.Header.SkinWidth, model.Header.SkinHeight);
    if (r.SurfaceTemplate) {
        std::copy_n(r.SurfaceTemplate->colourTable(), 1024, surface.colourTable());
        surface.lightTable = r.SurfaceTemplate->lightTable;
    }
}

void UpdateTriangles(TCompleteModel& m) {
    for (TModelTriangle& tri : m.Tris)
        m.UpdateTriangle(tri, m.WorkVerts);
}

// Positions of frame trunc(t) (clamped into the frames) and the face normals from them.
void ShowFrame(TCompleteModel& m, double t) {
    m.SetWorkFrame(std::trunc(t), -1);
    UpdateTriangles(m);
}

// Positions blended from frame trunc(t) towards the next one, never past `last`.
void ShowBlend(TCompleteModel& m, double t, int last) {
    const int b = static_cast<int>(t);
    // The target frame is capped at `last` but never lies before the frame itself. With last = 5,
    // t = 2.5 blends towards 3; with last = 3, t = 3.5 gives min(4, 3) = 3, so the frame blends
    // with itself.
    m.SetWorkFrame(t, std::min(b + 1, std::max(b, last)));
    UpdateTriangles(m);
}

struct SeriesRun {
    // The request is held by reference and must outlive the run, its destructor included.
    const CameraSeriesRequest& r;
    TCompleteModel copy;
    TDIBitmap8 surface;
    CameraViewState state;
    SeriesResult result;

    explicit SeriesRun(const CameraSeriesRequest& request) : r(request) {
        if (r.Model) copy.Assign(*r.Model);
        // The pictures carry no selection marks: the copy has nothing selected.
        for (TModelVertex& v : copy.WorkVerts)
            v.Selected = 0;
        // The stored frames are cleared along with the working vertices, since the images are
        // built from those frames.
        for (auto& frame : copy.Frames)
            for (TModelVertex& v : frame)
                v.Selected = 0;
        for (TModelTriangle& t : copy.Tris)
            t.Selected = 0;
        PrepareSurface(surface, r, copy);
    }
    ~SeriesRun() {
        // The reference model shows the document's frame again.
        if (r.Reference) ShowFrame(*r.Reference, r.RestoreFrame);
    }
    // A copied run would move the reference model back a second time from its own destructor.
    SeriesRun(const SeriesRun&) = delete;
    SeriesRun& operator=(const SeriesRun&) = delete;

    // Renders the copy at position t with `options` and writes image k; false when it failed.
    bool Image(int k, double t, const CameraOptions& options) {
        if (r.Interpolate) {
            ShowBlend(copy, t, r.LastFrame);
            if (r.Reference) ShowBlend(*r.Reference, t, r.LastFrame);
        } else {
            ShowFrame(copy, t);
            if (r.Reference) ShowFrame(*r.Reference, t);
        }
        CameraScene scene;
        scene.reference = r.Reference;
        scene.colours = r.Colours;
        RenderCameraView(surface, copy, options, scene, state);
        const std::string name = SeriesFileName(r.Name, k);
        const ImageEncoder& encode = r.Encode ? r.Encode : BmpEncoder();
        if (!WriteImageFile(name, encode(surface))) {
            result.FailedName = name;
            result.Result = Outcome::Failure("Could not write file: " + name);
            return false;
        }
        ++result.Written;
        return true;
    }
};

} // namespace

SeriesResult WriteCameraSeries(const CameraSeriesRequest& request, const std::vector<float>& positions) {
    if (!request.Model || request.Model->Empty) return {};
    SeriesRun run(request);
    int k = 0;
    // Images are numbered by their place in `positions`, from 1. With no positions nothing is
    // written and the result stays at its defaults.
    for (float t : positions)
        if (!run.Image(++k, t, request.Options)) break;
    return run.result;
}

SeriesResult WriteTurntableSeries(const CameraSeriesRequest& request, int frame, int count) {
    if (!request.Model || request.Model->Empty || count < 1) return {};
    SeriesRun run(request);
    for (int k = 1; k <= count; ++k) {
        CameraOptions options = request.Options;
        // With count = 4 the yaw is raised by 0, 90, 180 and 270 degrees. The full turn is left
        // out because it would repeat the first image, so the series loops evenly.
        options.yaw = request.Options.yaw + 2.0 * std::numbers::pi * (k - 1) / count;
        if (!run.Image(k, frame, options)) break;
    }
    return run.result;
}

// ---- TSaveCameraForm -----------------------------------------------------------------------------

void SaveCameraForm::PickFileButClick(Host& host) {
    if (const auto chosen = host.SaveFileDialog(FileDialogFor(FileDialog::CameraImages))) FileNameEdit = *chosen;
}

namespace {

void Typed(std::string& edit, UpDownState& upDown, const std::string& text) {
    edit = text;
    // Text that is not a whole number stays in the edit but leaves the up-down where it was.
    // Typing 5000 as a width moves the up-down to its limit of 2000, which the edit shows after
    // ShowPositions.
    if (const auto v = ParseWholeNumber(text)) upDown.SetPosition(*v);
}

} // namespace

void SaveCameraForm::FPSEditChange(const std::string& text) {
    Typed(FPSEdit, FRPUpDown, text);
}

void SaveCameraForm::WidthEditChange(const std::string& text) {
    Typed(WidthEdit, WidthUpDown, text);
}

void SaveCameraForm::HeightEditChange(const std::string& text) {
    Typed(HeightEdit, HeightUpDown, text);
}

void SaveCameraForm::ShowPositions() {
    FPSEdit = std::to_string(FRPUpDown.Position);
    WidthEdit = std::to_string(WidthUpDown.Position);
    HeightEdit = std::to_string(HeightUpDown.Position);
}

} // namespace karst
