// The thumbnailer's work for one file, as `karst-tool thumbnail sydney.md2 OUT 256` does it in
// process: read the palette and the model, fit the camera, draw the textured, lit view (Gouraud for
// a model without a skin), encode the PNG. The program's start-up and the file write are not in it.
#include "BenchMain.h"
#include "formats/ModelFile.h"
#include "image/Palette.h"
#include "image/Png.h"
#include "render/CameraFit.h"
#include "render/CameraView.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace karst;

namespace {

const std::string kModels = "/usr/share/assimp/models/MD2/";

void Thumbnail(benchmark::State& state, const std::string& file) {
    const std::string path = kModels + file;
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("assimp-testmodels is not installed");
        return;
    }
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PaletteBytes palette{};
        ReadPaletteFile(std::string(KARST_SOURCE_DIR) + "/data/QUAKE2.PAL", palette);
        TCompleteModel model;
        MakeStartupModel(model);
        if (!LoadModelFile(path, model, ModelIoOptions{}).Ok()) {
            state.SkipWithError("the model did not load");
            return;
        }
        CameraOptions options;
        SetDisplayMode(options, model.Skins.empty() ? Rendering3D::GouraudShaded : Rendering3D::TextureGouraud);
        FitCameraToVertices(options, model.WorkVerts, side, side);
        TDIBitmap8 surface;
        surface.SetSize(side, side);
        surface.SetPalette(palette.data(), true);
        CameraScene scene;
        CameraViewState view;
        RenderCameraView(surface, model, options, scene, view);
        auto png = EncodePng(surface);
        benchmark::DoNotOptimize(png.data());
    }
}

} // namespace

BENCHMARK_CAPTURE(Thumbnail, sydney, std::string("sydney.md2"))->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Thumbnail, faerie, std::string("faerie.md2"))->Arg(256)->Unit(benchmark::kMillisecond);

KARST_BENCHMARK_MAIN();
