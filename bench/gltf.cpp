// glTF export of the benchmark model (64 tori: 2048 vertices, 4096 triangles, 512 frames, one
// 256 x 128 skin) beside its floor: writing the file's bytes to memory once (a fresh buffer of the
// exported size filled from the model's frames). Goal: within 3x of the floor and under 150 ms.
// Where the time goes: the "glTF export" section of docs/performance.md.
#include "BenchMain.h"
#include "../tests/md2/Md2TestModels.h"
#include "formats/Gltf.h"
#include "image/Palette.h"

#include <benchmark/benchmark.h>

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

void BM_GlbExport(benchmark::State& state) {
    GltfExportOptions options;
    options.palette768 = Grey().data();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        if (!EncodeGltf(ExportModel(), options, out).Ok()) state.SkipWithError("export refused");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_GlbExport)->Unit(benchmark::kMillisecond);

// The floor: the same number of bytes written once into a fresh buffer, from the frame arrays.
void BM_GlbFloorWriteBytesOnce(benchmark::State& state) {
    const TCompleteModel& m = ExportModel();
    const std::size_t size = ExportedSize();
    for (auto _ : state) {
        std::vector<std::uint8_t> out(size);
        std::size_t at = 0;
        while (at < size)
            for (const auto& frame : m.Frames) {
                const std::size_t n = std::min(size - at, frame.size() * sizeof(TModelVertex));
                std::memcpy(out.data() + at, frame.data(), n);
                at += n;
                if (at == size) break;
            }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_GlbFloorWriteBytesOnce)->Unit(benchmark::kMillisecond);

} // namespace

KARST_BENCHMARK_MAIN();
