// The optimised fillers against the plain oracle, byte for byte, over random triangles that reach
// past the picture and past the texture, onto a depth buffer that already holds other faces.
#include "PlainRasteriser.h"
#include "render/Rasteriser.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace karst {
namespace {

struct Target {
    TDIBitmap8 surface;
    std::vector<std::int16_t> columns, rows;
};

void Prepare(Target& t, int w, int h, int tw, int th, std::mt19937& rng) {
    t.surface.SetSize(w, h);
    for (auto& p : t.surface.pixels)
        p = static_cast<std::uint8_t>(rng());
    std::uniform_real_distribution<float> depth(0.0f, 0.02f);
    for (auto& d : t.surface.depthBuffer)
        d = (rng() % 3 == 0) ? 0.0f : depth(rng);
    static const auto kLights = [] {
        std::array<std::uint8_t, 65536> l{};
        for (std::size_t i = 0; i < l.size(); ++i)
            l[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
        return l;
    }();
    t.surface.lightTable = kLights;
    for (int i = 0; i < 1024; ++i)
        t.surface.header[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 37);
    t.surface.SetTextureRows(tw, th);
    t.columns.assign(static_cast<std::size_t>(t.surface.stride * t.surface.rows), -1);
    t.rows = t.columns;
}

TEST(RasteriserOracle, EveryFillerMatchesThePlainVersion) {
    std::mt19937 rng(1234);
    const int tw = 37, th = 23;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(tw * th));
    for (auto& t : texels)
        t = static_cast<std::uint8_t>(rng());
    const RasterTexture tex{texels.data(), tw, th};
    std::uniform_int_distribution<int> px(-40, 140), py(-30, 110);
    std::uniform_real_distribution<float> st(-3.0f, 45.0f), w(0.001f, 0.03f);
    std::uniform_int_distribution<std::int32_t> light(0, kFullLight);
    for (int round = 0; round < 3000; ++round) {
        RasterVertex v[3];
        for (auto& c : v) {
            c.x = static_cast<float>(px(rng));
            c.y = static_cast<float>(py(rng));
            c.s = st(rng);
            c.t = st(rng) * 0.5f;
            c.invDepth = w(rng);
            c.light = light(rng);
        }
        if (round % 4 == 0) // mostly inside the texture, to take the unclamped rows
            for (auto& c : v) {
                c.s = std::clamp(c.s, 0.0f, 30.0f);
                c.t = std::clamp(c.t, 0.0f, 18.0f);
            }
        const int kind = round % 6;
        Target a;
        Prepare(a, 101, 83, tw, th, rng);
        Target b = a;
        switch (kind) {
        case 0:
            FillFlat(a.surface, v[0], v[1], v[2], 77);
            plain::PlainFillFlat(b.surface, v[0], v[1], v[2], 77);
            break;
        case 1:
            FillGouraud(a.surface, v[0], v[1], v[2], 19);
            plain::PlainFillGouraud(b.surface, v[0], v[1], v[2], 19);
            break;
        case 2:
            FillTextured(a.surface, v[0], v[1], v[2], tex);
            plain::PlainFillTextured(b.surface, v[0], v[1], v[2], tex);
            break;
        case 3:
            FillTexturedGouraud(a.surface, v[0], v[1], v[2], tex);
            plain::PlainFillTexturedGouraud(b.surface, v[0], v[1], v[2], tex);
            break;
        case 4:
            FillSelectedTexture(a.surface, v[0], v[1], v[2], tex, 224);
            plain::PlainFillSelectedTexture(b.surface, v[0], v[1], v[2], tex, 224);
            break;
        default:
            FillCapture(a.surface, v[0], v[1], v[2], tex, a.columns, a.rows);
            plain::PlainFillCapture(b.surface, v[0], v[1], v[2], tex, b.columns, b.rows);
            break;
        }
        ASSERT_EQ(a.surface.pixels, b.surface.pixels) << "round " << round << " filler " << kind;
        ASSERT_EQ(a.surface.depthBuffer, b.surface.depthBuffer) << "round " << round << " filler " << kind;
        ASSERT_EQ(a.columns, b.columns) << "round " << round;
        ASSERT_EQ(a.rows, b.rows) << "round " << round;
    }
}

TEST(RasteriserOracle, DepthLineMatchesThePlainVersion) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> px(-60, 160);
    std::uniform_real_distribution<float> w(0.0f, 0.03f);
    for (int round = 0; round < 1000; ++round) {
        const int x1 = px(rng), y1 = px(rng), x2 = px(rng), y2 = px(rng);
        const float w1 = w(rng), w2 = w(rng);
        Target a;
        Prepare(a, 97, 61, 4, 4, rng);
        Target b = a;
        DepthLine(a.surface, x1, y1, w1, x2, y2, w2, 5);
        plain::PlainDepthLine(b.surface, x1, y1, w1, x2, y2, w2, 5);
        ASSERT_EQ(a.surface.pixels, b.surface.pixels) << round;
        ASSERT_EQ(a.surface.depthBuffer, b.surface.depthBuffer) << round;
    }
}

TEST(RasteriserOracle, LinesFromFarAwayHitTheSamePixels) {
    // Far starts are jumped over in closed form; on an empty depth buffer every pixel inside is
    // written whatever the inverse depth, so the pixels must match the walk step by step.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> nearCoord(-20, 80), farCoord(70000, 400000);
    for (int round = 0; round < 200; ++round) {
        int x1 = nearCoord(rng), y1 = nearCoord(rng);
        const int x2 = nearCoord(rng), y2 = nearCoord(rng);
        switch (round % 4) {
        case 0:
            x1 = -farCoord(rng);
            break;
        case 1:
            x1 = farCoord(rng);
            break;
        case 2:
            y1 = -farCoord(rng);
            break;
        default:
            y1 = farCoord(rng);
            break;
        }
        TDIBitmap8 a, b;
        a.SetSize(64, 48);
        b.SetSize(64, 48);
        DepthLine(a, x1, y1, 0.5f, x2, y2, 0.6f, 5);
        plain::PlainDepthLine(b, x1, y1, 0.5f, x2, y2, 0.6f, 5);
        ASSERT_EQ(a.pixels, b.pixels) << x1 << "," << y1 << " -> " << x2 << "," << y2;
    }
}

} // namespace
} // namespace karst
