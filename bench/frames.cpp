// Frames and playback in the editor session, on a model of 2048 vertices, 4032 triangles and 512
// frames:
//  - one playback tick with interpolation that draws the camera view and the three flat views of a
//    1920 x 1080 window (the goal is under 8 ms), in the camera's display modes;
//  - Delete Frames and Move Frames of 256 frames, record included, against the floor of copying every
//    frame's vertex array once; both are timed in every iteration one right after the other and the
//    medians and their ratio are reported, so the ratio holds while the machine's speed changes (the
//    goal is within 3x);
//  - the frame commands' undo records on a game-sized model (sydney.md2 of Debian's assimp test
//    models, 342 vertices and 198 frames, or a generated model of that size): Add New Frame 50 to
//    400 times in a fresh session, with the time per add and the peak memory the adds take beyond the
//    session as it started, against the final model's size (the goal is linear time and the model plus
//    its records under 2x the final model); the record of an add as the commands made it before (a
//    snapshot of the whole model) for comparison; Change Frame Name, with the size of its record and
//    the memory a rename takes (the goal is under 1 KB).
#include "editor/Frames.h"
#include "BenchMain.h"
#include "formats/ModelFile.h"
#include "platform/ScriptedHost.h"
#include "script/EditSession.h"
#include "undo/FrameRecords.h"
#include "undo/CompleteUndoNode.h"
#include "undo/UndoList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <malloc.h>
#include <sstream>
#include <string>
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
    ->Arg(static_cast<int>(DisplayItem::GouraudShaded3D))
    ->Arg(static_cast<int>(DisplayItem::TextureGouraud3D))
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

// ---- Frame command records on a game-sized model -------------------------------------------------

// sydney.md2, or a generated model of its size: a sheet of 18 x 19 vertices, 198 frames.
std::string LoadGameModel(TCompleteModel& m) {
    if (LoadModelFile("/usr/share/assimp/models/MD2/sydney.md2", m, ModelIoOptions{}).Ok() && !m.Tris.empty())
        return "sydney.md2";
    MakeStartupModel(m);
    constexpr int kW = 18, kH = 19, kGameFrames = 198;
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.NumVerts = kW * kH;
    m.Header.NumTris = 2 * (kW - 1) * (kH - 1);
    m.Header.NumFrames = kGameFrames;
    m.Allocate(true);
    for (int f = 0; f < kGameFrames; ++f) {
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("frame" + std::to_string(f));
        for (int i = 0; i < kW * kH; ++i)
            m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)].SetPos(
                {static_cast<float>(i % kW), static_cast<float>(i / kW),
                 std::sin(0.1f * static_cast<float>(f + i))});
    }
    std::size_t t = 0;
    for (int r = 0; r + 1 < kH; ++r)
        for (int c = 0; c + 1 < kW; ++c) {
            const auto a = static_cast<std::int16_t>(r * kW + c), b = static_cast<std::int16_t>(a + 1);
            const auto d = static_cast<std::int16_t>(a + kW), e = static_cast<std::int16_t>(d + 1);
            m.Tris[t++].Verts = {a, b, d};
            m.Tris[t++].Verts = {b, e, d};
        }
    m.SetWorkFrame(0, -1);
    return "generated 342 vertices, 198 frames";
}

// Bytes of the heap in use (allocated and not yet freed, mapped blocks included). Freed memory the
// process keeps for reuse (KeepFreedMemoryForReuse) does not count, so this is what the model and the
// records hold, whatever earlier benchmarks left behind.
double HeapInUse() {
#if defined(__GLIBC__)
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<double>(mi.uordblks + mi.hblkhd);
#else
    return 0.0;
#endif
}

struct GameSession {
    std::ostringstream out;
    EditSession s{out};
    explicit GameSession(const TCompleteModel& model) { s.Start(model); }
    Editor& Ed() { return s.Ed(); }
    void AddLast() {
        s.DialogHost().formAnswers.push_back(FormAnswer<AddFrameForm>([](AddFrameForm& f) {
            f.AfterFinalRadioClick();
            return true;
        }));
        s.Ed().AddNewFrameClick();
    }
};

// Add New Frame "After Final Frame" N times in a fresh session (made untimed), every record kept. The
// heap in use is read after every add of one more, untimed run; its peak beyond the session as it
// started, plus the model as it started, is compared with the final model.
void BM_AddNewFrame(benchmark::State& state) {
    const int adds = static_cast<int>(state.range(0));
    TCompleteModel model;
    const std::string what = LoadGameModel(model);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<GameSession>(model);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (int i = 0; i < adds; ++i)
            session->AddLast();
        benchmark::ClobberMemory();
        ms.push_back(Ms(t0, Clock::now()));
        state.PauseTiming();
        if (session->Ed().Doc.Main.Header.NumFrames != model.Header.NumFrames + adds ||
            session->Ed().Undo.Main.Undos.Count() != adds)
            state.SkipWithError("the frames were not added");
        session.reset();
        state.ResumeTiming();
    }
    auto session = std::make_unique<GameSession>(model);
    const double start = HeapInUse();
    double peak = start;
    for (int i = 0; i < adds; ++i) {
        session->AddLast();
        peak = std::max(peak, HeapInUse());
    }
    const double startModel = static_cast<double>(model.MemorySize());
    const double finalModel = static_cast<double>(session->Ed().Doc.Main.MemorySize());
    state.SetLabel(what);
    state.counters["us_per_add"] = Median(ms) * 1e3 / adds;
    state.counters["final_model_MB"] = finalModel / 1e6;
    state.counters["peak_growth_MB"] = (peak - start) / 1e6;
    state.counters["records_MB"] = static_cast<double>(session->Ed().Undo.Main.Undos.TotalSize()) / 1e6;
    state.counters["peak_over_final"] = finalModel > 0 ? (startModel + peak - start) / finalModel : 0.0;
}
BENCHMARK(BM_AddNewFrame)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The model edit and the record of Add New Frame, N times, pushed onto an unlimited undo list: the
// record of each command (range(1) = 0) against a snapshot of the whole model (range(1) = 1), as the
// command made it before.
void BM_AddFrameRecord(benchmark::State& state) {
    const int adds = static_cast<int>(state.range(0));
    const bool snapshot = state.range(1) != 0;
    TCompleteModel model;
    LoadGameModel(model);
    double growthMb = 0, recordBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = std::make_unique<TCompleteModel>();
        m->Assign(model);
        auto list = std::make_unique<UndoList>("Undo ");
        const double start = HeapInUse();
        state.ResumeTiming();
        for (int i = 0; i < adds; ++i) {
            const int at = m->Header.NumFrames;
            std::unique_ptr<BaseUndoNode> record;
            if (snapshot)
                record = std::make_unique<CompleteUndoNode>("Add New Frame", *m);
            else
                record = FrameListUndoNode::Inserted("Add New Frame", *m, 0, at, 1);
            InsertFrame(*m, at, 0, "new");
            list->Push(std::move(record), *m);
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        growthMb = (HeapInUse() - start) / 1e6;
        recordBytes = static_cast<double>(list->TotalSize()) / adds;
        list.reset();
        m.reset();
        state.ResumeTiming();
    }
    state.SetLabel(snapshot ? "snapshot records" : "frame list records");
    state.counters["held_MB"] = growthMb; // the added frames and the records
    state.counters["record_bytes"] = recordBytes;
}
BENCHMARK(BM_AddFrameRecord)
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({400, 0})
    ->Args({50, 1})
    ->Args({100, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Change Frame Name of the current frame, alternating two names, every record kept; range(0) = 1 runs
// on a model of 9169 vertices and 256 frames (84 MB) instead of the game-sized one.
void BM_ChangeFrameName(benchmark::State& state) {
    TCompleteModel model;
    if (state.range(0) == 0) {
        LoadGameModel(model);
    } else {
        MakeStartupModel(model);
        model.Header.NumVerts = 9169;
        model.Header.NumFrames = 256;
        model.Allocate(true);
        model.SetWorkFrame(0, -1);
    }
    GameSession session(model);
    Editor& e = session.Ed();
    e.Undo.Main.Undos.Clear();
    constexpr int kRenames = 1000;
    const double start = HeapInUse();
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRenames; ++i) {
            const std::string name = (n++ % 2) ? "run" : "walk";
            session.s.DialogHost().formAnswers.push_back(
                FormAnswer<RenameFrameForm>([name](RenameFrameForm& f) {
                    f.SetNewName(name);
                    return true;
                }));
            e.ChangeFrameNameClick();
        }
    }
    const UndoList& undos = e.Undo.Main.Undos;
    state.SetLabel(std::to_string(model.Header.NumVerts) + " vertices, " +
                   std::to_string(model.Header.NumFrames) + " frames");
    state.counters["record_bytes"] =
        undos.Count() > 0 ? static_cast<double>(undos.Newest()->SizeInBytes()) : 0.0;
    state.counters["bytes_per_rename"] = undos.Count() > 0 ? (HeapInUse() - start) / undos.Count() : 0.0;
    state.counters["records"] = undos.Count();
}
BENCHMARK(BM_ChangeFrameName)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

KARST_BENCHMARK_MAIN();
