// Throughput of each triangle filler on a 1920 x 1080 surface covered by two triangles, with the
// Sydney skin as texture, beside a plain memset of the pixels; and of the textured Gouraud filler
// on the same surface covered by small triangles, whose rows are as short as those of a model
// filling the camera view, so that the cost of a row beside its pixels shows.
#include "BenchMain.h"
#include "BenchModels.h"
#include "render/Rasteriser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace karst;

namespace {

constexpr int kW = 1920, kH = 1080;

// One instance serves the three benchmarks, so its depth buffer arrives holding whatever the last
// fill left; a benchmark that fills triangles has to clear it before each pass.
struct Setup {
    TDIBitmap8 surface;
    bench::Skin skin;
    std::vector<std::int16_t> columns, rows;
    RasterVertex corner[4];

    Setup() {
        skin = bench::LoadSkin();
        surface.SetSize(kW, kH);
        // Entry c * 256 + l holds c ^ l, so entry 1795 (c = 7, l = 3) holds 4 and the result
        // varies with both indices.
        for (int c = 0; c < 256; ++c)
            for (int l = 0; l < 256; ++l)
                surface.lightTable[static_cast<std::size_t>(c * 256 + l)] = static_cast<std::uint8_t>(c ^ l);
        surface.SetTextureRows(skin.width, skin.height);
        // Sized by stride rather than kW, one entry for each byte of a surface row, padding
        // included.
        columns.resize(static_cast<std::size_t>(surface.stride) * kH);
        rows.resize(columns.size());
        const float sw = static_cast<float>(skin.width), sh = static_cast<float>(skin.height);
        // The right edge is one past the last column, 1919, and the lower corners lie at y = 1081,
        // so the bottom edge falls outside the surface and the last row, 1079, is covered.
        const float xs[4] = {0, kW, kW, 0}, ys[4] = {0, 0, kH + 1, kH + 1};
        const float ss[4] = {0, sw, sw, 0}, ts[4] = {0, 0, sh, sh};
        const std::int32_t light[4] = {0, kFullLight / 2, kFullLight, kFullLight / 4};
        for (int i = 0; i < 4; ++i) {
            corner[i].x = xs[i];
            corner[i].y = ys[i];
            corner[i].s = ss[i];
            corner[i].t = ts[i];
            corner[i].invDepth = 0.5f + 0.01f * static_cast<float>(i);
            corner[i].light = light[i];
        }
    }
};

Setup& TheSetup() {
    // Built on the first call and kept until exit, which keeps loading the skin and building the
    // table out of the timed loops.
    static Setup s;
    return s;
}

// The values are the benchmark's arguments and also index the names in BM_Fill, so the order here,
// that array and the DenseRange bounds must change together.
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
        // Takes kCapture, and would also take a new variant that was given no case of its own.
        default:
            FillCapture(s.surface, a, b, d, tex, s.columns, s.rows);
            break;
        }
    };
    for (auto _ : state) {
        // Every pixel passes the depth test again.
        state.PauseTiming();
        // The corners' invDepth runs from 0.5 to 0.53, above the cleared 0. The clear runs with
        // the timer paused because it walks a whole buffer itself.
        std::fill(s.surface.depthBuffer.begin(), s.surface.depthBuffer.end(), 0.0f);
        state.ResumeTiming();
        // The two triangles share the diagonal from corner 0 to corner 2.
        fill(c[0], c[1], c[2]);
        fill(c[0], c[2], c[3]);
        // Together with the clobber this makes the pixels count as read, so the compiler cannot
        // drop the writes.
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
    }
    static const char* names[] = {
        "Flat", "Gouraud", "Texture", "Texture plus Gouraud", "Selected texture", "Texel capture"};
    state.SetLabel(std::string(names[state.range(0)]) + ", skin " + s.skin.source);
    // 2,073,600 pixels per iteration, so items per second means pixels per second.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Fill)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Textured Gouraud on pairs of triangles `width` pixels wide and 40 rows high tiling the surface:
// rows of about width / 2 pixels on average. Counters: pixels and rows per second.
void BM_SmallTriangles(benchmark::State& state) {
    Setup& s = TheSetup();
    const RasterTexture tex{s.skin.texels.data(), s.skin.width, s.skin.height};
    const int w = static_cast<int>(state.range(0)), h = 40;
    std::vector<RasterVertex> corners;
    const float sw = static_cast<float>(s.skin.width - 1), sh = static_cast<float>(s.skin.height - 1);
    // Only whole tiles are laid: at width 18, 106 of them cover 1908 columns and the last 12 stay
    // untouched.
    for (int y = 0; y + h <= kH; y += h)
        for (int x = 0; x + w <= kW; x += w) {
            RasterVertex v[4];
            const float xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1};
            for (int i = 0; i < 4; ++i) {
                v[i].x = static_cast<float>(x + static_cast<int>(xs[i]) * w);
                v[i].y = static_cast<float>(y + static_cast<int>(ys[i]) * h);
                // Texture coordinates follow the position on the surface, so the skin is stretched
                // once over all the tiles instead of repeating in each.
                v[i].s = sw * (v[i].x / kW);
                v[i].t = sh * (v[i].y / kH);
                v[i].invDepth = 0.5f;
                v[i].light = kFullLight / 4 + static_cast<std::int32_t>(i) * (kFullLight / 8);
            }
            // Six vertices per tile, which the timed loop reads in threes; building them
            // beforehand keeps this work out of the measurement.
            for (int i : {0, 1, 2, 0, 2, 3})
                corners.push_back(v[i]);
        }
    long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(s.surface.depthBuffer.begin(), s.surface.depthBuffer.end(), 0.0f);
        state.ResumeTiming();
        for (std::size_t i = 0; i < corners.size(); i += 3)
            FillTexturedGouraud(s.surface, corners[i], corners[i + 1], corners[i + 2], tex);
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
        // Each triangle counts as h rows: at width 64, 1620 triangles give 64,800 rows per pass.
        rows += static_cast<long>(corners.size() / 3) * h;
    }
    state.SetLabel(std::to_string(w) + " pixels wide, " + std::to_string(corners.size() / 3) + " triangles");
    // The integer divisions leave out the uncovered margin, so width 18 counts 1908 x 1080 pixels.
    state.SetItemsProcessed(state.iterations() * (kW / w) * w * (kH / h) * h);
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SmallTriangles)->Arg(4)->Arg(18)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_Memset(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        // Touches only the pixels, so no depth clear is needed between passes.
        std::memset(s.surface.pixels.data(), 8, s.surface.pixels.size());
        benchmark::DoNotOptimize(s.surface.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

} // namespace

KARST_BENCHMARK_MAIN();
