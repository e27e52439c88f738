// Lighting and painting table computation: the fast search against a plain 256-entry scan, on a
// random palette and on the shipped default palette.
#include "BenchMain.h"
#include "image/Palette.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <vector>

using namespace karst;

namespace {

// Each benchmark takes its palette from the range argument and allocates its tables before the
// loop, so only the computation is timed. PlainLightTable is the baseline for ComputeLightTable
// alone; the paint table has no plain counterpart here. BM_BothTables runs the two fast
// computations in turn for their combined cost.
PaletteBytes BenchPalette(int which) {
    PaletteBytes p{};
    if (which == 1) {
        std::ifstream in(std::string(KARST_SOURCE_DIR) + "/data/QUAKE2.PAL", std::ios::binary);
        // A missing file, or one shorter than 768 bytes, fails this read; the random bytes below
        // then overwrite whatever was read, and argument 1 measures that palette instead.
        if (in.read(reinterpret_cast<char*>(p.data()), 768)) return p;
    }
    // The fixed seed gives the same palette in every run, so timings stay comparable.
    std::mt19937 gen(1);
    for (auto& v : p)
        v = static_cast<std::uint8_t>(gen() & 0xFF);
    return p;
}

void PlainLightTable(const PaletteBytes& pal, std::uint8_t* table) {
    for (int c = 0; c < 256; ++c)
        for (int l = 0; l < 256; ++l) {
            // The factor is 1/128: level 128 keeps the colour as it is, and level 255 scales it by
            // about 1.99 without clamping, so a channel of 200 becomes about 398.
            const float f = static_cast<float>(l) * 0.0078125f;
            const float r = f * pal[3 * c], g = f * pal[3 * c + 1], b = f * pal[3 * c + 2];
            // Entries at a squared distance of 100000 or more cannot win, and index 0 then stays.
            // White at level 255 is about 508 per channel, some 192,000 away even from white
            // itself.
            double best = 100000.0;
            int chosen = 0;
            for (int j = 0; j < 256; ++j) {
                const float dr = r - pal[3 * j], dg = g - pal[3 * j + 1], db = b - pal[3 * j + 2];
                const double d = static_cast<double>(dr) * dr + static_cast<double>(dg) * dg +
                                 static_cast<double>(db) * db;
                // The strict comparison gives ties, such as duplicate palette colours, to the
                // lowest index.
                if (d < best) {
                    best = d;
                    chosen = j;
                }
            }
            // One row of 256 levels per colour, so the caller's table must hold 65,536 bytes.
            table[c * 256 + l] = static_cast<std::uint8_t>(chosen);
        }
}

void BM_LightTable(benchmark::State& state) {
    const PaletteBytes pal = BenchPalette(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> table(kLightTableBytes);
    for (auto _ : state) {
        ComputeLightTable(pal.data(), table.data());
        benchmark::DoNotOptimize(table.data());
    }
}

void BM_PaintTable(benchmark::State& state) {
    const PaletteBytes pal = BenchPalette(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> table(kPaintTableBytes);
    for (auto _ : state) {
        ComputePaintTable(pal.data(), table.data());
        benchmark::DoNotOptimize(table.data());
    }
}

void BM_BothTables(benchmark::State& state) {
    const PaletteBytes pal = BenchPalette(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> light(kLightTableBytes), paint(kPaintTableBytes);
    for (auto _ : state) {
        ComputeLightTable(pal.data(), light.data());
        ComputePaintTable(pal.data(), paint.data());
        benchmark::DoNotOptimize(light.data());
        benchmark::DoNotOptimize(paint.data());
    }
}

void BM_PlainLightTable(benchmark::State& state) {
    const PaletteBytes pal = BenchPalette(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> table(kLightTableBytes);
    for (auto _ : state) {
        PlainLightTable(pal, table.data());
        benchmark::DoNotOptimize(table.data());
    }
}

} // namespace

// Argument 0: a random palette; 1: the shipped default palette.
BENCHMARK(BM_LightTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BothTables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The scan has no early exit: it makes 65,536 * 256 = 16,777,216 comparisons whatever the palette
// holds.
BENCHMARK(BM_PlainLightTable)->Arg(0)->Unit(benchmark::kMillisecond);

KARST_BENCHMARK_MAIN();
