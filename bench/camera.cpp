// The camera view at 1920 x 1080 in every display mode, beside the cost of only clearing the
// surface and the depth buffer (the floor every render pays).
#include "BenchMain.h"
#include "BenchModels.h"
#include "editor/Fit.h"
#include "image/Palette.h"
#include "render/CameraView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace karst;

namespace {

constexpr int kW = 1920, kH = 1080;

struct Scene {
    TCompleteModel model;
    TDIBitmap8 surface;
    CameraOptions options;
    CameraOptions editorOptions; // the view the editor opens the model with
    std::string what;

    Scene() {
        what = bench::LoadBenchModel(model);
        surface.SetSize(kW, kH);
        PaletteBytes palette{};
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                palette[static_cast<std::size_t>(3 * i + c)] = static_cast<std::uint8_t>((i * (c + 3)) & 255);
        if (ReadPaletteFile(std::string(KARST_SOURCE_DIR) + "/data/QUAKE2.PAL", palette) ==
            TableFileStatus::Missing)
            what += " (generated palette)";
        surface.SetPalette(palette.data(), true);
        // Frame the model as Fit All would, then choose the scale so it fills about 80 % of the height.
        ViewParams view;
        PaneLayout panes;
        panes.LeftWidth = panes.RightWidth = kW;
        panes.TopHeight = panes.BottomHeight = kH;
        FitAll(view, panes, model, 0);
        SetCameraView(editorOptions, view);
        float radius = 1.0f;
        for (const auto& v : model.WorkVerts)
            radius = std::max(radius, std::hypot(v.X - view.PanX, v.Y - view.PanY, v.Z + view.PanZ));
        view.CameraDistance = 3.0f * radius;
        view.CameraScale = 0.4f * kH * view.CameraDistance / radius;
        SetCameraView(options, view);
        options.cullBackFaces = 1;
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

void ClearAsTheViewDoes(TDIBitmap8& s) {
    ClearCameraSurface(s, 8);
}

void BM_ClearFloor(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        // Exactly as the render clears.
        ClearAsTheViewDoes(s.surface);
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearFloor)->Unit(benchmark::kMillisecond);

// "Texture + Gourad" against the floor, both timed in every iteration one right after the other,
// so that the ratio holds on a machine whose speed changes from second to second (the separate
// benchmarks above may run seconds apart). Counters: median times of the floor and of the
// render, and their ratio; argument 0 the zoomed view, 1 the editor's start view.
void BM_TexturedGouraudOverFloor(benchmark::State& state) {
    Scene& s = TheScene();
    CameraOptions options = state.range(0) == 0 ? s.options : s.editorOptions;
    SetDisplayMode(options, Rendering3D::TextureGouraud);
    CameraScene scene;
    CameraViewState view;
    std::vector<double> floor, render;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ClearAsTheViewDoes(s.surface);
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        RenderCameraView(s.surface, s.model, options, scene, view);
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        floor.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        render.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double f = median(floor), r = median(render);
    state.counters["floor_ms"] = f;
    state.counters["render_ms"] = r;
    state.counters["ratio"] = f > 0 ? r / f : 0.0;
    state.SetLabel(state.range(0) == 0 ? "zoomed" : "editor view");
}
BENCHMARK(BM_TexturedGouraudOverFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Render(benchmark::State& state) {
    Scene& s = TheScene();
    const auto mode = static_cast<Rendering3D>(state.range(0));
    SetDisplayMode(s.options, mode);
    CameraScene scene;
    CameraViewState view;
    for (auto _ : state) {
        RenderCameraView(s.surface, s.model, s.options, scene, view);
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
    }
    long covered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            covered += s.surface.At(x, y) != 8;
    state.counters["pixels"] = static_cast<double>(covered);
    static const char* names[] = {"Wireframe", "Flat Shaded", "Gourad Shaded", "Texture Mapped",
                                  "Texture + Gourad"};
    state.SetLabel(std::string(names[state.range(0)]) + "; " + s.what + ", " +
                   std::to_string(s.model.Header.NumTris) + " triangles");
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Render)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The same with the camera the editor starts with after loading (Fit All, camera start values).
void BM_RenderEditorView(benchmark::State& state) {
    Scene& s = TheScene();
    CameraOptions options = s.editorOptions;
    SetDisplayMode(options, static_cast<Rendering3D>(state.range(0)));
    CameraScene scene;
    CameraViewState view;
    for (auto _ : state) {
        RenderCameraView(s.surface, s.model, options, scene, view);
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderEditorView)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

KARST_BENCHMARK_MAIN();
