// The skin painter: one painting event (brush 8, the dabs and the re-texturing of the view) in a
// 1920 x 1080 painter on the Sydney model with its skin, a render of that view, and Replace Color
// Range on a 512 x 512 skin.
#include "BenchMain.h"
#include "BenchModels.h"
#include "editor/Editor.h"
#include "platform/ScriptedHost.h"
#include "skins/SkinEditor.h"
#include "skins/SkinPainter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

using namespace karst;

namespace {

constexpr int kW = 1920, kH = 1080;

PaletteBytes BenchPalette() {
    PaletteBytes palette{};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            palette[static_cast<std::size_t>(3 * i + c)] = static_cast<std::uint8_t>((i * (c + 3)) & 255);
    ReadPaletteFile(std::string(KARST_SOURCE_DIR) + "/data/QUAKE2.PAL", palette);
    return palette;
}

struct Session {
    ScriptedHost host;
    EditorView editorView;
    Editor editor{editorView, host};
    SkinEditor skins{editor.Doc, editor.Undo};
    SkinPainter painter{editor, skins};
    std::string what;
    int centreX = kW / 2, centreY = kH / 2;

    Session() {
        editor.FormCreate();
        what = bench::LoadBenchModel(editor.Doc.Main);
        const PaletteBytes palette = BenchPalette();
        painter.SetPalette(palette.data());
        ComputePaintTable(palette.data(), painter.Mixer().Table().data());
        // The camera centred on the model, the scale chosen so it fills about 80 % of the height.
        const TCompleteModel& m = editor.Doc.Main;
        Vec3 lo = m.WorkVerts.front().Pos(), hi = lo;
        for (const auto& v : m.WorkVerts) {
            lo = {std::min(lo.x, v.X), std::min(lo.y, v.Y), std::min(lo.z, v.Z)};
            hi = {std::max(hi.x, v.X), std::max(hi.y, v.Y), std::max(hi.z, v.Z)};
        }
        ViewParams& view = editor.View;
        view.PanX = (lo.x + hi.x) * 0.5f;
        view.PanY = (lo.y + hi.y) * 0.5f;
        view.PanZ = -(lo.z + hi.z) * 0.5f;
        float radius = 1.0f;
        for (const auto& v : m.WorkVerts)
            radius = std::max(radius, std::hypot(v.X - view.PanX, v.Y - view.PanY, v.Z + view.PanZ));
        view.CameraDistance = 3.0f * radius;
        view.CameraScale = 0.4f * kH * view.CameraDistance / radius;
        painter.SetViewSize(kW, kH);
        painter.FormShow();
        painter.SetBrushSize(8);
        painter.CompoundCheckClick(); // every event changes the texels under the brush
        // A pixel over the model near the centre of the view.
        for (int r = 0; r < kH / 2; ++r)
            if (painter.TexelAt(kW / 2, kH / 2 + r)) {
                centreY = kH / 2 + r;
                break;
            }
    }
    MouseInput At(int x, int y, MouseButton changed) const {
        MouseInput in;
        in.Button = changed;
        in.Left = true;
        in.X = painter.ViewToClientX(x);
        in.Y = painter.ViewToClientY(y);
        return in;
    }
};

Session& TheSession() {
    static Session s;
    return s;
}

// One pointer move of a stroke: the dabs of brush 8 (alternating two colours so that every texel
// under the brush changes) and the re-texturing of the model extent. The main camera view is not
// redrawn ("Update Main View" off), as its cost is the camera view's own (bench_camera).
void BM_PaintEvent(benchmark::State& state) {
    Session& s = TheSession();
    if (s.painter.UpdateMainView) s.painter.UpdateMainViewClick();
    s.painter.FormMouseDown(s.At(s.centreX, s.centreY, MouseButton::Left));
    int n = 0;
    for (auto _ : state) {
        s.painter.SetForeColour((n++ & 1) ? 15 : 200);
        s.painter.FormMouseMove(s.At(s.centreX + (n & 3), s.centreY, MouseButton::None));
        benchmark::DoNotOptimize(s.painter.Surface().pixels.data());
    }
    s.painter.FormMouseUp(s.At(s.centreX, s.centreY, MouseButton::Left));
    s.editor.Undo.Paint.Clear();
    const PixelRect e = s.painter.View().Extent();
    state.SetLabel(s.what + "; extent " + std::to_string(e.Right - e.Left) + " x " +
                   std::to_string(e.Bottom - e.Top));
}
BENCHMARK(BM_PaintEvent)->Unit(benchmark::kMillisecond);

// A full render of the painter's view (camera drags, notifications).
void BM_PainterRender(benchmark::State& state) {
    Session& s = TheSession();
    for (auto _ : state) {
        s.painter.Repaint();
        benchmark::DoNotOptimize(s.painter.Surface().pixels.data());
    }
}
BENCHMARK(BM_PainterRender)->Unit(benchmark::kMillisecond);

// Replace Color Range over the whole palette range of a 512 x 512 skin.
void BM_ReplaceColourRange(benchmark::State& state) {
    PaintMixer mixer;
    const PaletteBytes palette = BenchPalette();
    mixer.SetPalette(palette.data());
    ComputePaintTable(palette.data(), mixer.Table().data());
    std::vector<std::uint8_t> skin(512 * 512);
    for (std::size_t i = 0; i < skin.size(); ++i)
        skin[i] = static_cast<std::uint8_t>((i * 7919) >> 5);
    const auto effect = static_cast<DrawEffect>(state.range(0));
    for (auto _ : state) {
        ReplaceColourRange(skin, 0, 255, mixer.Colour(100), effect, 0.4, mixer);
        benchmark::DoNotOptimize(skin.data());
    }
    state.SetLabel(effect == DrawEffect::Normal ? "Normal" : "Color");
}
BENCHMARK(BM_ReplaceColourRange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

KARST_BENCHMARK_MAIN();
