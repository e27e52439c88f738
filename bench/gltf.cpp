// glTF export of the benchmark model (64 tori: 2048 vertices, 4096 triangles, 512 frames, one
// 256 x 128 skin) beside its floor: writing the file's bytes to memory once (a fresh buffer of the
// exported size filled from the model's frames). Goal: within 3x of the floor and under 150 ms.
// The export spreads its frames over threads, so every figure is wall-clock time.
// Where the time goes: the "glTF export" section of docs/performance.md.
#include "BenchMain.h"
#include "../tests/md2/Md2TestModels.h"
#include "formats/Gltf.h"
#include "image/Palette.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using namespace karst;

TCompleteModel& ExportModel() {
    static TCompleteModel m;
    if (m.Empty) testmodels::MakeTori(m, 64, 512, 1);
    return m;
}

const PaletteBytes& Grey() {
    static PaletteBytes p = [] {
        PaletteBytes q{};
        for (int i = 0; i < 768; ++i) q[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 3);
        return q;
    }();
    return p;
}

std::size_t ExportedSize() {
    static std::size_t size = [] {
        std::vector<std::uint8_t> out;
        GltfExportOptions options;
        options.palette768 = Grey().data();
        (void)EncodeGltf(ExportModel(), options, out);
        return out.size();
    }();
    return size;
}

// Argument: the threads the frames are spread over (0: as many as the processor runs at once).
// Wall-clock time, since the work is spread over threads.
void BM_GlbExport(benchmark::State& state) {
    GltfExportOptions options;
    options.palette768 = Grey().data();
    options.threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A fresh vector every time, as the floor's.
        std::vector<std::uint8_t> out;
        if (!EncodeGltf(ExportModel(), options, out).Ok()) state.SkipWithError("export refused");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(ExportedSize()));
}
BENCHMARK(BM_GlbExport)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same number of bytes written once into a fresh buffer, from the frame arrays.
std::vector<std::uint8_t> WriteBytesOnce(const TCompleteModel& m, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    std::size_t at = 0;
    while (at < size)
        for (const auto& frame : m.Frames) {
            const std::size_t n = std::min(size - at, frame.size() * sizeof(TModelVertex));
            std::memcpy(out.data() + at, frame.data(), n);
            at += n;
            if (at == size) break;
        }
    return out;
}

void BM_GlbFloorWriteBytesOnce(benchmark::State& state) {
    const TCompleteModel& m = ExportModel();
    const std::size_t size = ExportedSize();
    for (auto _ : state) {
        std::vector<std::uint8_t> out = WriteBytesOnce(m, size);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_GlbFloorWriteBytesOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// The export against the floor, both timed (wall clock) in every iteration one right after the
// other, so that the ratio holds on a machine whose speed changes from second to second.
// Counters: the medians of the floor and of the export, and their ratio. Argument: threads, as
// BM_GlbExport.
void BM_GlbExportOverFloor(benchmark::State& state) {
    const TCompleteModel& m = ExportModel();
    const std::size_t size = ExportedSize();
    GltfExportOptions options;
    options.palette768 = Grey().data();
    options.threads = static_cast<int>(state.range(0));
    std::vector<double> floor, glb;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            std::vector<std::uint8_t> bytes = WriteBytesOnce(m, size);
            benchmark::DoNotOptimize(bytes.data());
        }
        const auto t1 = Clock::now();
        {
            std::vector<std::uint8_t> out;
            if (!EncodeGltf(m, options, out).Ok()) state.SkipWithError("export refused");
            benchmark::DoNotOptimize(out.data());
        }
        const auto t2 = Clock::now();
        floor.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        glb.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double f = median(floor), e = median(glb);
    state.counters["floor_ms"] = f;
    state.counters["export_ms"] = e;
    state.counters["ratio"] = f > 0 ? e / f : 0.0;
}
BENCHMARK(BM_GlbExportOverFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

KARST_BENCHMARK_MAIN();
