// Throughput of each triangle filler on a 1920 x 1080 surface covered by two triangles, with the
// Sydney skin as texture, beside a plain memset of the pixels.
#include "BenchMain.h"
#include "BenchModels.h"
#include "render/Rasteriser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

using namespace karst;

namespace {

// A single Setup, built on first use, holds the surface, texture, capture buffers and four corners
// that both benchmarks work on. BM_Fill picks one filler by its range argument, clears the depth
// buffer with the timer paused, then draws the quad as corners 0-1-2 and 0-2-3. Both benchmarks
// count kW * kH items per iteration, so their items per second compare directly.
constexpr int kW = 1920, kH = 1080;

struct Setup {
    TDIBitmap8 surface;
    bench::Skin skin;
    std::vector<std::int16_t> columns, rows;
    RasterVertex corner[4];

    Setup() {
        skin = bench::LoadSkin();
        surface.SetSize(kW, kH);
        // The table is synthetic: colour 7 at light 5 is entry 7 * 256 + 5 = 1797 and holds 7 ^ 5
        // = 2.
        for (int c = 0; c < 256; ++c)
            for (int l = 0; l < 256; ++l)
                surface.lightTable[static_cast<std::size_t>(c * 256 + l)] = static_cast<std::uint8_t>(c ^ l);
        surface.SetTextureRows(skin.width, skin.height);
        // Sized by the stride, not kW, so row padding has entries too; SetSize must come first
        // because the stride is read here.
        columns.resize(static_cast<std::size_t>(surface.stride) * kH);
        rows.resize(columns.size());
        const float sw = static_cast<float>(skin.width), sh = static_cast<float>(skin.height);
        // The lower corners lie at y = 1081, one past the surface height, so the triangles reach
        // beyond the last row, 1079.
        const float xs[4] = {0, kW, kW, 0}, ys[4] = {0, 0, kH + 1, kH + 1};
        const float ss[4] = {0, sw, sw, 0}, ts[4] = {0, 0, sh, sh};
        const std::int32_t light[4] = {0, kFullLight / 2, kFullLight, kFullLight / 4};
        for (int i = 0; i < 4; ++i) {
            corner[i].x = xs[i];
            corner[i].y = ys[i];
            corner[i].s = ss[i];
            corner[i].t = ts[i];
            // Gives 0.50 to 0.53 over the corners: all above the 0 the depth buffer is cleared to,
            // and unequal, so depth varies across the quad.
            corner[i].invDepth = 0.5f + 0.01f * static_cast<float>(i);
            corner[i].light = light[i];
        }
    }
};

Setup& TheSetup() {
    static Setup s;
    return s;
}

// The values are the benchmark's arguments and also index the label array in BM_Fill; a new
// variant needs a case, a label and a wider DenseRange.
enum Variant { kFlat, kGouraud, kTextured, kTexturedGouraud, kSelected, kCapture };

void BM_Fill(benchmark::State& state) {
    Setup& s = TheSetup();
    const RasterTexture tex{s.skin.texels.data(), s.skin.width, s.skin.height};
    const auto& c = s.corner;
    auto fill = [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& d) {
        switch (state.range(0)) {
        case kFlat:
            FillFlat(s.surface, a, b, d, 7);
            break;
        case kGouraud:
            FillGouraud(s.surface, a, b, d, 7);
            break;
        case kTextured:
            FillTextured(s.surface, a, b, d, tex);
            break;
        case kTexturedGouraud:
            FillTexturedGouraud(s.surface, a, b, d, tex);
            break;
        case kSelected:
            FillSelectedTexture(s.surface, a, b, d, tex, 224);
            break;
        default:
            FillCapture(s.surface, a, b, d, tex, s.columns, s.rows);
            break;
        }
    };
    for (auto _ : state) {
        // Every pixel passes the depth test again.
        state.PauseTiming();
        std::fill(s.surface.depthBuffer.begin(), s.surface.depthBuffer.end(), 0.0f);
        state.ResumeTiming();
        fill(c[0], c[1], c[2]);
        fill(c[0], c[2], c[3]);
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
    }
    static const char* names[] = {
        "Flat", "Gouraud", "Texture", "Texture plus Gouraud", "Selected texture", "Texel capture"};
    state.SetLabel(std::string(names[state.range(0)]) + ", skin " + s.skin.source);
    // iterations() is a 64-bit count and comes first, so the product is not computed in int; one
    // iteration adds 2,073,600 pixels.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Fill)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_Memset(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        // Writes the whole pixel buffer, including any row padding, while the item count below
        // covers visible pixels only.
        std::memset(s.surface.pixels.data(), 8, s.surface.pixels.size());
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

} // namespace

KARST_BENCHMARK_MAIN();
