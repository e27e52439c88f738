// Frames and playback in the editor session, on a model of 2048 vertices, 4032 triangles and 512
// frames:
//  - one playback tick with interpolation that draws the camera view and the three flat views of a
//    1920 x 1080 window (the goal is under 8 ms), in the camera's display modes;
//  - Delete Frames and Move Frames of 256 frames, record included, against the floor of copying every
//    frame's vertex array once; both are timed in every iteration one right after the other and the
//    medians and their ratio are reported, so the ratio holds while the machine's speed changes (the
//    goal is within 3x).
#include "BenchMain.h"
#include "editor/EditSession.h"
#include "platform/ScriptedHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <vector>

using namespace karst;

namespace {

constexpr int kColumns = 64, kRows = 32; // 2048 vertices
constexpr int kFrames = 512;

// A sheet folded into a tube whose radius waves along it, the wave travelling with the frames.
void BuildModel(TCompleteModel& m) {
    MakeStartupModel(m);
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.NumVerts = kColumns * kRows;
    m.Header.NumTris = 2 * kColumns * (kRows - 1);
    m.Header.NumFrames = kFrames;
    m.Allocate(true);
    for (int f = 0; f < kFrames; ++f) {
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("frame" + std::to_string(f));
        auto& verts = m.Frames[static_cast<std::size_t>(f)];
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const float a = 6.2831853f * static_cast<float>(c) / kColumns;
                const float radius =
                    20.0f + 6.0f * std::sin(0.4f * static_cast<float>(r) + 0.1f * static_cast<float>(f));
                auto& p = verts[static_cast<std::size_t>(r * kColumns + c)];
                p.X = radius * std::cos(a);
                p.Y = radius * std::sin(a);
                p.Z = 3.0f * static_cast<float>(r) - 48.0f;
            }
    }
    std::size_t t = 0;
    for (int r = 0; r + 1 < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int a = r * kColumns + c, b = r * kColumns + (c + 1) % kColumns;
            const int d = (r + 1) * kColumns + c, e = (r + 1) * kColumns + (c + 1) % kColumns;
            m.Tris[t++].Verts = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                                 static_cast<std::int16_t>(d)};
            m.Tris[t++].Verts = {static_cast<std::int16_t>(b), static_cast<std::int16_t>(e),
                                 static_cast<std::int16_t>(d)};
        }
    m.SetWorkFrame(0, -1);
}

// A session of the model in a 1920 x 1080 window, the play range every frame, the undo list holding
// at most two records (as the preferences' limits keep it).
struct Session {
    std::ostringstream out;
    EditSession s{out};
    ScriptedHost& host = s.DialogHost(); // the clock and the answers of the session's dialogs

    Session() {
        TCompleteModel model;
        BuildModel(model);
        s.Start(model);
        // A grey ramp palette with its lighting table, for the shaded modes.
        std::vector<std::uint8_t> palette(768);
        for (std::size_t i = 0; i < 768; ++i)
            palette[i] = static_cast<std::uint8_t>(i / 3);
        s.SetPalette(palette.data());
        Editor& e = s.Ed();
        e.Resize(ClientArea{1920, 1080, Editor::kBottomPanelHeight});
        e.FitButClick();
        e.SetPlayRange(0, kFrames - 1);
        e.Undo.Main.Undos.MaxNodes = 2;
    }
    Editor& Ed() { return s.Ed(); }
};

double Median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void CopyFrames(const std::vector<std::vector<TModelVertex>>& frames,
                std::vector<std::vector<TModelVertex>>& copy) {
    for (std::size_t f = 0; f < frames.size(); ++f)
        std::copy(frames[f].begin(), frames[f].end(), copy[f].begin());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
}

// One tick 10 ms after the last at 25 frames per second, interpolating, with "Play Camera XY", "ZY"
// and "XZ" checked; the argument is the camera's display mode.
void BM_PlaybackTick(benchmark::State& state) {
    Session session;
    Editor& e = session.Ed();
    const auto mode = static_cast<DisplayItem>(state.range(0));
    e.DisplayItemClick(mode);
    e.FrameRateEditChange("25");
    e.PlayCameraClick(PlayCameraItem::XY);
    e.PlayCameraClick(PlayCameraItem::ZY);
    e.PlayCameraClick(PlayCameraItem::XZ);
    e.PlayButClick();
    e.PlayTimerTimer();
    for (auto _ : state) {
        session.host.clock += 10;
        e.PlayTimerTimer();
        benchmark::ClobberMemory();
    }
    const PaneRect camera = PaneRectOf(e.Layout, kPaneCamera);
    state.SetLabel("panes " + std::to_string(camera.Width) + " x " + std::to_string(camera.Height));
    e.PlayButClick();
}
BENCHMARK(BM_PlaybackTick)
    ->Arg(static_cast<int>(DisplayItem::Wireframe3D))
    ->Arg(static_cast<int>(DisplayItem::FlatShaded3D))
    ->Arg(static_cast<int>(DisplayItem::GouradShaded3D))
    ->Arg(static_cast<int>(DisplayItem::TextureGourad3D))
    ->Unit(benchmark::kMillisecond);

void BM_CopyFramesFloor(benchmark::State& state) {
    Session session;
    const auto& frames = session.Ed().Doc.Main.Frames;
    std::vector<std::vector<TModelVertex>> copy = frames;
    for (auto _ : state)
        CopyFrames(frames, copy);
}
BENCHMARK(BM_CopyFramesFloor)->Unit(benchmark::kMillisecond);

// Delete Frames 0 .. 255 through its dialog, record included; Undo (not timed) brings them back.
void BM_DeleteFramesOverFloor(benchmark::State& state) {
    Session session;
    Editor& e = session.Ed();
    std::vector<std::vector<TModelVertex>> copy = e.Doc.Main.Frames;
    std::vector<double> floor, command;
    for (auto _ : state) {
        session.host.formAnswers.push_back(FormAnswer<DeleteFramesForm>([](DeleteFramesForm& f) {
            f.From.Set(*f.Model, 0);
            f.To.Set(*f.Model, 255);
            return true;
        }));
        const auto t0 = Clock::now();
        CopyFrames(e.Doc.Main.Frames, copy);
        const auto t1 = Clock::now();
        e.DeleteFramesClick();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        if (e.Doc.Main.Header.NumFrames != kFrames - 256) state.SkipWithError("the frames were not deleted");
        floor.push_back(Ms(t0, t1));
        command.push_back(Ms(t1, t2));
        state.PauseTiming();
        e.UndoClick();
        e.Undo.Main.Redos.Clear();
        state.ResumeTiming();
    }
    const double f = Median(floor), c = Median(command);
    state.counters["floor_ms"] = f;
    state.counters["delete_ms"] = c;
    state.counters["ratio"] = f > 0 ? c / f : 0.0;
}
BENCHMARK(BM_DeleteFramesOverFloor)->Unit(benchmark::kMillisecond);

// Move Frames 0 .. 255 after frame 255 (to the end) through its dialog, record included.
void BM_MoveFramesOverFloor(benchmark::State& state) {
    Session session;
    Editor& e = session.Ed();
    std::vector<std::vector<TModelVertex>> copy = e.Doc.Main.Frames;
    std::vector<double> floor, command;
    for (auto _ : state) {
        session.host.formAnswers.push_back(FormAnswer<MoveFrameForm>([](MoveFrameForm& f) {
            f.SrcBegin.Set(*f.Model, 0);
            f.SrcEnd.Set(*f.Model, 255);
            f.TargFrame.Set(*f.Model, 255);
            f.AfterFrameRadioClick();
            return true;
        }));
        const auto t0 = Clock::now();
        CopyFrames(e.Doc.Main.Frames, copy);
        const auto t1 = Clock::now();
        const std::size_t records = static_cast<std::size_t>(e.Undo.Main.Undos.Count());
        e.MoveFramesClick();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        if (e.Undo.Main.Undos.Count() == 0 || (records == 2 && e.Undo.Main.Undos.Count() != 2))
            state.SkipWithError("the frames were not moved");
        floor.push_back(Ms(t0, t1));
        command.push_back(Ms(t1, t2));
    }
    const double f = Median(floor), c = Median(command);
    state.counters["floor_ms"] = f;
    state.counters["move_ms"] = c;
    state.counters["ratio"] = f > 0 ? c / f : 0.0;
}
BENCHMARK(BM_MoveFramesOverFloor)->Unit(benchmark::kMillisecond);

} // namespace

KARST_BENCHMARK_MAIN();
