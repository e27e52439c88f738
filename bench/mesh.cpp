// Mesh edits over a whole animation in the editor session: a model of 2048 vertices, 4096 triangles
// and 512 frames. Each command (its complete undo snapshot included) is timed against the floor of
// copying every frame's vertex array once, one right after the other in every iteration; the medians
// and their ratio are reported, so the ratio holds while the machine's speed changes. The model is
// put back between iterations, outside the timed part. Argument 0 empties the undo list there too,
// so the memory of the last snapshot is free for the next command; argument 1 keeps every record,
// as a session does, so every command's new arrays are memory new to the process.
//  - Delete Selected of every other vertex (half of them, with the triangles using them);
//  - Weld of 100 vertices;
//  - Extrude of 500 faces;
//  - Subdivide of 500 faces.
// BM_Mirror50 is about memory: Mirror 50 times (every vertex, the working copy) on a model of 27,648
// vertices and 64 frames (65 MB), every record kept; it reports the undo list's total, the model's
// size and how much the process's peak resident memory grew over the 50 mirrors.
#include "BenchMain.h"
#include "script/EditSession.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

using namespace karst;

namespace {

constexpr int kRing = 32, kRings = 64; // 2048 vertices, 4096 triangles
constexpr int kFrames = 512;

// A torus whose frames breathe: frame f scales the tube by a wave running round it.
void BuildModel(TCompleteModel& m, int ring = kRing, int rings = kRings, int frames = kFrames) {
    MakeStartupModel(m);
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.NumVerts = ring * rings;
    m.Header.NumTris = 2 * ring * rings;
    m.Header.NumFrames = frames;
    m.Header.NumSkinVerts = 3;
    m.Allocate(true);
    for (int f = 0; f < frames; ++f) {
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("frame" + std::to_string(f));
        auto& verts = m.Frames[static_cast<std::size_t>(f)];
        for (int r = 0; r < rings; ++r)
            for (int i = 0; i < ring; ++i) {
                const float u = 6.2831853f * static_cast<float>(r) / rings;
                const float v = 6.2831853f * static_cast<float>(i) / ring;
                const float tube = 8.0f * (1.0f + 0.2f * std::sin(u * 3.0f + 0.05f * static_cast<float>(f)));
                auto& p = verts[static_cast<std::size_t>(r) * static_cast<std::size_t>(ring) +
                                static_cast<std::size_t>(i)];
                p.X = (30.0f + tube * std::cos(v)) * std::cos(u);
                p.Y = (30.0f + tube * std::cos(v)) * std::sin(u);
                p.Z = tube * std::sin(v);
            }
    }
    std::size_t t = 0;
    for (int r = 0; r < rings; ++r)
        for (int i = 0; i < ring; ++i) {
            const int a = r * ring + i, b = r * ring + (i + 1) % ring;
            const int c = ((r + 1) % rings) * ring + i, d = ((r + 1) % rings) * ring + (i + 1) % ring;
            m.Tris[t].Verts = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(b),
                               static_cast<std::int16_t>(c)};
            m.Tris[t++].SkinVerts = {0, 1, 2};
            m.Tris[t++].Verts = {static_cast<std::int16_t>(b), static_cast<std::int16_t>(d),
                                 static_cast<std::int16_t>(c)};
        }
    m.SetWorkFrame(0, -1);
}

double PeakResidentMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double Median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Times `command` on a fresh copy of the model in every iteration; `prepare` selects what it acts on.
void RunAgainstFloor(benchmark::State& state, ElementMode mode, const std::function<void(Editor&)>& prepare,
                     const std::function<void(Editor&)>& command) {
    const bool keepRecords = state.range(0) != 0;
    std::ostringstream out;
    EditSession session(out);
    TCompleteModel pristine;
    BuildModel(pristine);
    session.Start(pristine);
    Editor& e = session.Ed();
    if (keepRecords) e.Undo.Main.Undos.MaxSize = -1; // every record, beyond the default size limit
    if (mode == ElementMode::Faces) e.SelectFaceButClick();
    ScriptedHost& host = session.DialogHost(); // answers the session's dialogs
    host.defaultAnswer = MsgResult::Yes;
    std::vector<std::vector<TModelVertex>> copy = pristine.Frames;
    std::vector<double> floor, edit;
    int counts = 0;
    double recordKB = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        state.PauseTiming();
        if (!keepRecords) e.Undo.Main.Clear();
        const int records = e.Undo.Main.Undos.Count();
        e.Doc.Main.Assign(pristine);
        e.Doc.Main.SetWorkFrame(0, -1);
        UpdateFaceNormals(e.Doc.Main, nullptr, 0);
        prepare(e);
        host.parameterAnswers = {std::vector<std::string>{"2"}};
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (std::size_t f = 0; f < pristine.Frames.size(); ++f)
            std::copy(pristine.Frames[f].begin(), pristine.Frames[f].end(), copy[f].begin());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        command(e);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        floor.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        edit.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        counts = e.Doc.Main.Header.NumVerts;
        if (e.Undo.Main.Undos.Count() != records + 1) state.SkipWithError("the command pushed no record");
        recordKB = static_cast<double>(e.Undo.Main.Undos.Newest()->SizeInBytes()) / 1024.0;
    }
    const double f = Median(floor), c = Median(edit);
    state.counters["floor_ms"] = f;
    state.counters["command_ms"] = c;
    state.counters["ratio"] = f > 0 ? c / f : 0.0;
    state.counters["verts_after"] = counts;
    state.counters["record_KB"] = recordKB;
}

void SelectVerts(Editor& e, const std::function<bool(int)>& pick) {
    auto& v = e.Doc.Main.WorkVerts;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i].Selected = pick(static_cast<int>(i)) ? 1 : 0;
}

void SelectFaces(Editor& e, int count) {
    auto& t = e.Doc.Main.Tris;
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i].Selected = static_cast<int>(i) < count ? 1 : 0;
}

void BM_DeleteHalfTheVertices(benchmark::State& state) {
    RunAgainstFloor(
        state, ElementMode::Vertices, [](Editor& e) { SelectVerts(e, [](int i) { return i % 2 == 0; }); },
        [](Editor& e) { e.DeleteButClick(); });
}
BENCHMARK(BM_DeleteHalfTheVertices)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteHalfTheVertices)->Arg(1)->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_Weld100Vertices(benchmark::State& state) {
    RunAgainstFloor(
        state, ElementMode::Vertices,
        [](Editor& e) { SelectVerts(e, [](int i) { return i % 20 == 3 && i < 2000; }); },
        [](Editor& e) { e.WeldButClick(); });
}
BENCHMARK(BM_Weld100Vertices)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Weld100Vertices)->Arg(1)->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_Extrude500Faces(benchmark::State& state) {
    RunAgainstFloor(
        state, ElementMode::Faces, [](Editor& e) { SelectFaces(e, 500); },
        [](Editor& e) { e.ExtrudeButClick(); });
}
BENCHMARK(BM_Extrude500Faces)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extrude500Faces)->Arg(1)->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_Subdivide500Faces(benchmark::State& state) {
    RunAgainstFloor(
        state, ElementMode::Faces, [](Editor& e) { SelectFaces(e, 500); },
        [](Editor& e) { e.SubDivTriClick(); });
}
BENCHMARK(BM_Subdivide500Faces)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Subdivide500Faces)->Arg(1)->Iterations(12)->Unit(benchmark::kMillisecond);

void BM_Mirror50(benchmark::State& state) {
    std::ostringstream out;
    EditSession session(out);
    TCompleteModel pristine;
    BuildModel(pristine, 96, 288, 64); // 27,648 vertices, 55,296 triangles, 64 frames
    session.Start(pristine);
    Editor& e = session.Ed();
    double grown = 0, undoMB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.Undo.Main.Clear();
        e.Doc.Main.Assign(pristine);
        e.Doc.Main.SetWorkFrame(0, -1);
        for (auto& v : e.Doc.Main.WorkVerts)
            v.Selected = 1;
        const double before = PeakResidentMB();
        state.ResumeTiming();
        for (int i = 0; i < 50; ++i)
            e.MirrorButClick();
        state.PauseTiming();
        grown = std::max(grown, PeakResidentMB() - before);
        undoMB = static_cast<double>(e.Undo.Main.Undos.TotalSize()) / (1024.0 * 1024.0);
        if (e.Undo.Main.Undos.Count() != 50) state.SkipWithError("a mirror pushed no record");
        state.ResumeTiming();
    }
    state.counters["model_MB"] = static_cast<double>(pristine.MemorySize()) / (1024.0 * 1024.0);
    state.counters["undo_MB"] = undoMB;
    state.counters["peak_growth_MB"] = grown;
}
BENCHMARK(BM_Mirror50)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

KARST_BENCHMARK_MAIN();
