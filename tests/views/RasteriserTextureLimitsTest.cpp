// The textured fillers against the plain oracle where the unclamped rows step the texture column
// and row together in one 64-bit value: skins up to 32768 texels wide take that path, wider ones
// the separate steps. Coordinates run right up to the far edges (the largest column a 16.16 value
// below 2^31 can hold), both ways along a row, on small triangles, one-pixel slivers and triangles
// crossing the edges of the surface.
#include "PlainRasteriser.h"
#include "render/Rasteriser.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace karst {
namespace {

struct Target {
    TDIBitmap8 surface;
    std::vector<std::int16_t> columns, rows;
};

Target Prepare(int w, int h, int tw, int th, std::mt19937& rng) {
    Target t;
    t.surface.SetSize(w, h);
    for (auto& p : t.surface.pixels)
        p = static_cast<std::uint8_t>(rng());
    std::uniform_real_distribution<float> depth(0.0f, 0.02f);
    for (auto& d : t.surface.depthBuffer)
        d = (rng() % 3 == 0) ? 0.0f : depth(rng);
    for (std::size_t i = 0; i < t.surface.lightTable.size(); ++i)
        t.surface.lightTable[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    t.surface.SetTextureRows(tw, th);
    t.columns.assign(static_cast<std::size_t>(t.surface.stride * t.surface.rows), -1);
    t.rows = t.columns;
    return t;
}

// Textured, textured Gouraud and capture, each on a copy of start with both versions.
void ExpectTexturedSameAsPlain(const Target& start, const RasterVertex (&v)[3], const RasterTexture& tex,
                               const std::string& what) {
    for (int kind = 0; kind < 3; ++kind) {
        Target a = start, b = start;
        if (kind == 0) {
            FillTextured(a.surface, v[0], v[1], v[2], tex);
            plain::PlainFillTextured(b.surface, v[0], v[1], v[2], tex);
        } else if (kind == 1) {
            FillTexturedGouraud(a.surface, v[0], v[1], v[2], tex);
            plain::PlainFillTexturedGouraud(b.surface, v[0], v[1], v[2], tex);
        } else {
            FillCapture(a.surface, v[0], v[1], v[2], tex, a.columns, a.rows);
            plain::PlainFillCapture(b.surface, v[0], v[1], v[2], tex, b.columns, b.rows);
        }
        ASSERT_EQ(a.surface.pixels, b.surface.pixels) << what << " filler " << kind;
        ASSERT_EQ(a.surface.depthBuffer, b.surface.depthBuffer) << what << " filler " << kind;
        ASSERT_EQ(a.columns, b.columns) << what;
        ASSERT_EQ(a.rows, b.rows) << what;
    }
}

TEST(RasteriserTextureLimits, WideSkinsAndFarEdgeCoordinatesMatchThePlainVersion) {
    // Widths around the one-value limit, and an ordinary skin for comparison.
    struct Skin {
        int tw, th;
    };
    const Skin skins[] = {{32768, 3}, {32769, 2}, {32767, 4}, {40000, 2}, {308, 193}, {1, 1}};
    std::mt19937 rng(2027);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<std::int32_t> light(0, kFullLight);
    int round = 0;
    for (const Skin& z : skins) {
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(z.tw) * static_cast<std::size_t>(z.th));
        for (auto& t : texels)
            t = static_cast<std::uint8_t>(rng());
        const RasterTexture tex{texels.data(), z.tw, z.th};
        const Target start = Prepare(96, 40, z.tw, z.th, rng);
        const float tw = static_cast<float>(z.tw), th = static_cast<float>(z.th);
        // The largest float below the far edge, and the edge itself (one past the last texel).
        const float lastS = std::nextafter(tw, 0.0f), lastT = std::nextafter(th, 0.0f);
        for (int i = 0; i < 400; ++i, ++round) {
            RasterVertex v[3];
            // Shape: small, a one-row or one-column sliver, across the surface's edges.
            const int shape = i % 4;
            for (int k = 0; k < 3; ++k) {
                RasterVertex& c = v[k];
                switch (shape) {
                case 0:
                    c.x = std::trunc(10.0f + 70.0f * unit(rng) + 4.0f * static_cast<float>(k));
                    c.y = std::trunc(5.0f + 28.0f * unit(rng) + 3.0f * static_cast<float>(k % 2));
                    break;
                case 1:
                    c.x = k == 2 ? 90.0f : std::trunc(5.0f + 5.0f * unit(rng));
                    c.y = k == 0 ? 20.0f : (k == 1 ? 22.0f : 21.0f);
                    break;
                case 2:
                    c.x = k == 1 ? 41.0f : 40.0f;
                    c.y = k == 2 ? 38.0f : 1.0f;
                    break;
                default:
                    c.x = std::trunc(-30.0f + 160.0f * unit(rng));
                    c.y = std::trunc(-15.0f + 70.0f * unit(rng));
                    break;
                }
                c.invDepth = 0.001f + 0.03f * unit(rng);
                c.light = light(rng);
                // Coordinates: one corner at the far edge or just below it, the others anywhere
                // inside, so that rows step towards and away from the edge.
                switch ((i / 4 + k) % 4) {
                case 0:
                    c.s = lastS;
                    c.t = lastT;
                    break;
                case 1:
                    c.s = tw;
                    c.t = th * unit(rng);
                    break;
                case 2:
                    c.s = 0.0f;
                    c.t = 0.0f;
                    break;
                default:
                    c.s = tw * unit(rng);
                    c.t = th * unit(rng);
                    break;
                }
            }
            ExpectTexturedSameAsPlain(start, v, tex, "round " + std::to_string(round));
            if (HasFatalFailure()) return;
        }
    }
}

} // namespace
} // namespace karst
