// karst-tool animate: the numbered image series of "Save Camera Animation..." from the command line,
// or a turntable of one frame.
#include "app/tool/RenderOptions.h"
#include "app/tool/ToolCommands.h"
#include "app/tool/ToolHost.h"
#include "app/tool/ToolOptions.h"
#include "editor/CameraAnimation.h"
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

// The largest count --turntable accepts. Over the single turn the help describes, that is a yaw
// step of 360 / 3600 = 0.1 degree.
constexpr long kMaxTurntable = 3600;

// Prints the message and returns the exit code, so a failed check in RunAnimate can report and
// leave in one statement.
int Usage(const std::string& message) {
    std::cerr << "karst-tool animate: " << message << " (see karst-tool animate --help)\n";
    return kExitUsage;
}

// Signs are switched off and the result must lie within lo to hi; text that breaks the form gives
// nullopt, and the caller words the error.
std::optional<long> ParseCount(const std::string& text, long lo, long hi) {
    WholeNumberForm form;
    form.Plus = false;
    form.Minus = false;
    form.Min = lo;
    form.Max = hi;
    const auto v = ParseWholeNumberText(text, form);
    if (!v) return std::nullopt;
    return static_cast<long>(*v);
}

// Options are checked first, from the arguments alone, so a mistyped one is reported before a
// model is loaded. Frame numbers are first held only to kMaxFrames and compared with the model's
// own count after loading. Bad arguments return kExitUsage; a failed load or write returns
// kExitFailure.
int RunAnimate(const std::vector<std::string>& args, ToolHost& host) {
    ArgsRule rule{"animate", PictureOptions(), 2, 2};
    for (const char* o : {"--range", "--fps", "--turntable", "--frame"})
        rule.options.push_back({o, true});
    // The flag says whether the option takes a value: --interpolate stands alone, the four above
    // are followed by one.
    rule.options.push_back({"--interpolate", false});
    const auto parsed = ParseArgs(args, rule, std::cerr);
    if (!parsed) return kExitUsage;
    const std::string& modelFile = parsed->positional[0];
    const std::string& outFile = parsed->positional[1];
    if (PictureExtension(outFile).empty())
        return Usage("'" + outFile + "' has no picture extension (.bmp or .png)");
    auto settings = ReadPictureSettings(*parsed, "animate", host);
    if (!settings) return kExitUsage;
    if (settings->width > kMaxCameraImageSide || settings->height > kMaxCameraImageSide)
        return Usage("--size wants WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxCameraImageSide));

    std::optional<std::pair<long, long>> range;
    if (parsed->Has("--range")) {
        const std::string r = parsed->ValueOr("--range", "");
        // The first dash splits the range. Both halves need the npos test: without it substr(0,
        // npos) and substr(npos + 1) would each give the whole text, and a plain "12" would pass
        // as 12-12.
        const auto dash = r.find('-');
        const auto a =
            dash == std::string::npos ? std::nullopt : ParseCount(r.substr(0, dash), 0, kMaxFrames - 1);
        const auto b =
            dash == std::string::npos ? std::nullopt : ParseCount(r.substr(dash + 1), 0, kMaxFrames - 1);
        if (!a || !b || *a > *b) return Usage("--range wants A-B, frame numbers with A no later than B");
        range = {*a, *b};
    }
    // At the default, image k shows the k-th frame of the range; at 20, successive images lie half
    // a frame apart.
    long fps = 10;
    if (parsed->Has("--fps")) {
        const auto f = ParseCount(parsed->ValueOr("--fps", ""), 1, 100);
        if (!f) return Usage("--fps wants images per second from 1 to 100");
        fps = *f;
    }
    std::optional<long> turntable, frame;
    if (parsed->Has("--turntable")) {
        turntable = ParseCount(parsed->ValueOr("--turntable", ""), 1, kMaxTurntable);
        if (!turntable)
            return Usage("--turntable wants a number of images from 1 to " + std::to_string(kMaxTurntable));
        // Has is asked about --fps because the variable already holds 10 when the option is
        // absent.
        if (range || parsed->Has("--fps") || parsed->Has("--interpolate"))
            return Usage("--turntable turns one frame: it takes no --range, --fps or --interpolate");
    }
    if (parsed->Has("--frame")) {
        // Relies on --turntable having been parsed above.
        if (!turntable) return Usage("--frame chooses the frame of --turntable");
        frame = ParseCount(parsed->ValueOr("--frame", ""), 0, kMaxFrames - 1);
        if (!frame) return Usage("--frame wants a frame number");
    }

    PaletteBytes palette{};
    auto model = std::make_unique<TCompleteModel>();
    if (!LoadPictureInputs("animate", *settings, modelFile, palette, *model, host)) return kExitFailure;
    const long frames = model->Header.NumFrames;
    // At most one of frame and range is set, since --frame needs --turntable and that refuses
    // --range. Testing the range's end is enough because A is no later than B: with 6 frames, 2-6
    // is refused as 6 >= 6. With neither given, 0 is tested, so a model without frames stops here
    // and never reaches frames - 1 below.
    const long lastAsked = frame ? *frame : range ? range->second : 0;
    if (lastAsked >= frames) {
        std::cerr << "karst-tool animate: '" << modelFile << "' has " << frames
                  << " frames; there is no frame " << lastAsked << "\n";
        return kExitUsage;
    }
    if (!ApplySkin("animate", modelFile, *model, *settings)) return kExitUsage;
    PictureView(*model, *settings);

    TDIBitmap8 palettes;
    palettes.SetPalette(palette.data(), true);
    CameraSeriesRequest request;
    // The request holds plain pointers to the model and to palettes, so both must outlive the
    // series calls below.
    request.Model = model.get();
    request.Options = settings->camera;
    request.Colours = ColourScheme{};
    request.SurfaceTemplate = &palettes;
    request.Width = settings->width;
    request.Height = settings->height;
    request.Name = SplitSeriesBase(outFile);
    // The format follows OUT's extension for every image; the name is captured by value.
    request.Encode = [outFile](const TDIBitmap8& s) { return EncodePicture(s, outFile); };

    SeriesResult result;
    if (turntable) {
        result =
            WriteTurntableSeries(request, static_cast<int>(frame.value_or(0)), static_cast<int>(*turntable));
    } else {
        const int first = range ? static_cast<int>(range->first) : 0;
        const int last = range ? static_cast<int>(range->second) : static_cast<int>(frames - 1);
        request.Interpolate = parsed->Has("--interpolate");
        request.LastFrame = last;
        result = WriteCameraSeries(request, SeriesPositions(first, last, static_cast<int>(fps)));
    }
    // Listed before the result is tested, so after a failure at image 4 the three files already
    // written are still named on stdout.
    for (int k = 1; k <= result.Written; ++k)
        std::cout << SeriesFileName(request.Name, k) << "\n";
    if (!result.Ok()) {
        std::cerr << "karst-tool animate: Could not write file: " << result.FailedName << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

// The limits and defaults in this help are typed out by hand; change them together with the checks
// in RunAnimate.
ToolCommand AnimateCommand() {
    return {"animate",
            "write the camera view of a model's animation as a numbered series of BMP or PNG images",
            "Usage: karst-tool animate MODEL OUT [options]\n\n"
            "Loads MODEL (.kst, .md2 or .mdl) and writes the camera view of its frames as the numbered\n"
            "image series \"Save Camera Animation...\" writes: OUT names the series (walk.bmp gives\n"
            "walk0001.bmp, walk0002.bmp, ...), in BMP or PNG by OUT's extension. The model's animation\n"
            "counts as 10 frames per second: image k shows frame trunc(first + (k - 1) x 10 / fps). The\n"
            "view is the one the editor shows after loading (Fit All, the camera at its start values);\n"
            "each view parameter given replaces only that value. The names written are listed on stdout;\n"
            "the series stops at the first image that cannot be written.\n\n"
            "Options:\n"
            "  --range A-B       the frames to animate (default every frame)\n"
            "  --fps N           images per second of animation, 1 to 100 (default 10)\n"
            "  --interpolate     blend between frames at positions between them\n"
            "  --turntable N     instead, N images of one frame with the camera's yaw stepping once\n"
            "                    round the model (a preview for a mod's page)\n"
            "  --frame N         the frame of --turntable (default 0)\n" +
                PictureOptionsHelp() + "View parameters:\n" + ViewParameterHelp() +
                "  --help            show this text\n",
            RunAnimate};
}

} // namespace karst::tool
