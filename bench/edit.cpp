// Transforms over a whole animation in the editor session: a model of 2048 vertices, 4096 triangles
// and 512 frames with every vertex selected and the effect range over every frame.
//  - The type-in's Rotate (record included) against the floor of copying every frame's vertex
//    array once; both are timed in every iteration one right after the other and the medians and
//    their ratio are reported, so the ratio holds while the machine's speed changes.
//  - One event of a move drag over the same range, with the four panes of a 1920 x 1080 window
//    drawn after it as the window does.
#include "BenchMain.h"
#include "script/EditSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <tuple>
#include <vector>

using namespace karst;

namespace {

constexpr int kRing = 32, kRings = 64; // 2048 vertices, 4096 triangles
constexpr int kFrames = 512;

// A torus whose frames breathe: frame f scales the tube by a wave running round it.
void BuildModel(TCompleteModel& m) {
    MakeStartupModel(m);
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.NumVerts = kRing * kRings;
    m.Header.NumTris = 2 * kRing * kRings;
    m.Header.NumFrames = kFrames;
    m.Allocate(true);
    for (int f = 0; f < kFrames; ++f) {
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("frame" + std::to_string(f));
        auto& verts = m.Frames[static_cast<std::size_t>(f)];
        for (int r = 0; r < kRings; ++r)
            for (int i = 0; i < kRing; ++i) {
                const float u = 6.2831853f * static_cast<float>(r) / kRings;
                const float v = 6.2831853f * static_cast<float>(i) / kRing;
                const float tube = 8.0f * (1.0f + 0.2f * std::sin(u * 3.0f + 0.05f * static_cast<float>(f)));
                auto& p = verts[static_cast<std::size_t>(r * kRing + i)];
                p.X = (30.0f + tube * std::cos(v)) * std::cos(u);
                p.Y = (30.0f + tube * std::cos(v)) * std::sin(u);
                p.Z = tube * std::sin(v);
            }
    }
    std::size_t t = 0;
    for (int r = 0; r < kRings; ++r)
        for (int i = 0; i < kRing; ++i) {
            const int a = r * kRing + i, b = r * kRing + (i + 1) % kRing;
            const int c = ((r + 1) % kRings) * kRing + i, d = ((r + 1) % kRings) * kRing + (i + 1) % kRing;
            m.Tris[t++].Verts = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                                 static_cast<std::int16_t>(c)};
            m.Tris[t++].Verts = {static_cast<std::int16_t>(b), static_cast<std::int16_t>(d),
                                 static_cast<std::int16_t>(c)};
        }
    m.SetWorkFrame(0, -1);
}

// A session on the model with every vertex selected and the effect range 0 ... 511.
struct Session {
    std::ostringstream out;
    EditSession s{out};

    Session() {
        TCompleteModel model;
        BuildModel(model);
        s.Start(model);
        Editor& e = s.Ed();
        e.SelectAllClick();
        e.SetEffectRange(0, kFrames - 1);
    }
};

double Median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_CopyFramesFloor(benchmark::State& state) {
    Session session;
    const auto& frames = session.s.Ed().Doc.Main.Frames;
    std::vector<std::vector<TModelVertex>> copy = frames;
    for (auto _ : state) {
        for (std::size_t f = 0; f < frames.size(); ++f)
            std::copy(frames[f].begin(), frames[f].end(), copy[f].begin());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFramesFloor)->Unit(benchmark::kMillisecond);

// Rotate 10, 20, 30 degrees about the origin over every frame, against the floor.
void BM_TypeInRotateOverFloor(benchmark::State& state) {
    Session session;
    Editor& e = session.s.Ed();
    e.ToolButtonClick(ToolButton::Rotate);
    e.NumericTypeInClick();
    e.TypeIn.XEdit = "10";
    e.TypeIn.YEdit = "20";
    e.TypeIn.ZEdit = "30";
    const auto& frames = e.Doc.Main.Frames;
    std::vector<std::vector<TModelVertex>> copy = frames;
    std::vector<double> floor, rotate;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (std::size_t f = 0; f < frames.size(); ++f)
            std::copy(frames[f].begin(), frames[f].end(), copy[f].begin());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        if (!e.ApplyButClick()) state.SkipWithError("the type-in refused the rotation");
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        floor.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        rotate.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double f = Median(floor), r = Median(rotate);
    state.counters["floor_ms"] = f;
    state.counters["rotate_ms"] = r;
    state.counters["ratio"] = f > 0 ? r / f : 0.0;
    state.counters["records"] = e.Undo.Main.Undos.Count();
}
BENCHMARK(BM_TypeInRotateOverFloor)->Unit(benchmark::kMillisecond);

// One pointer move of a move drag in the XY view over every frame, then the window's repaint of
// the four panes at 1920 x 1080 (argument 1), or the move alone (argument 0).
void BM_MoveDragEvent(benchmark::State& state) {
    Session session;
    EditSession& s = session.s;
    Editor& e = s.Ed();
    e.Resize(ClientArea{1920, 1080, Editor::kBottomPanelHeight});
    e.FitButClick();
    e.ToolButtonClick(ToolButton::Move);
    s.Repaint();
    const PaneRect xy = PaneRectOf(e.Layout, kPaneXY);
    const int x = xy.Width / 2, y = xy.Height / 2;
    s.Press(kPaneXY, x, y, MouseButton::Left, false, false, false);
    if (e.Drag.State != InteractionState::Move) state.SkipWithError("the press did not start a move drag");
    const bool paint = state.range(0) != 0;
    // The window's move event goes to the editor itself (the session's pointer adds its own guard).
    MouseInput move;
    move.Left = true;
    int step = 0;
    for (auto _ : state) {
        std::tie(move.X, move.Y) = e.PaneToClient(kPaneXY, x + (step++ % 2 == 0 ? 1 : 0), y);
        e.FormMouseMove(move);
        if (paint) e.Paint();
        benchmark::ClobberMemory();
    }
    s.Release();
    state.SetLabel(paint ? "move and repaint, panes " + std::to_string(xy.Width) + " x " +
                               std::to_string(xy.Height)
                         : "move only");
}
BENCHMARK(BM_MoveDragEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

KARST_BENCHMARK_MAIN();
