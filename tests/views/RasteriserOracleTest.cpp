// The optimised fillers against the plain oracle, byte for byte, over random triangles that reach
// past the picture and past the texture, onto a depth buffer that already holds other faces.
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

// Everything a filler can write, held by value, so that copying a Target gives the two versions
// identical and separate starting states.
struct Target {
    TDIBitmap8 surface;
    std::vector<std::int16_t> columns, rows;
};

void Prepare(Target& t, int w, int h, int tw, int th, std::mt19937& rng) {
    t.surface.SetSize(w, h);
    for (auto& p : t.surface.pixels)
        p = static_cast<std::uint8_t>(rng());
    std::uniform_real_distribution<float> depth(0.0f, 0.02f);
    // About a third of the cells hold 0, which any positive inverse depth beats. The rest lie
    // below 0.02 while the triangles' corners reach about 0.03, so the depth test goes both ways
    // within one picture.
    for (auto& d : t.surface.depthBuffer)
        d = (rng() % 3 == 0) ? 0.0f : depth(rng);
    static const auto kLights = [] {
        std::array<std::uint8_t, 65536> l{};
        // Keeps bits 24 to 31 of the product, so entries 0, 1, 2 are 0, 158, 60. Neighbouring
        // entries always differ, which makes a light level that is off by one visible as a wrong
        // colour.
        for (std::size_t i = 0; i < l.size(); ++i)
            l[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
        return l;
    }();
    t.surface.lightTable = kLights;
    // The 1024 bytes make 256 entries of four, the layout in which the selected-texture fill reads
    // its colour table.
    for (int i = 0; i < 1024; ++i)
        t.surface.header[40 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 37);
    // The texture size given here must equal that of the RasterTexture used later: the plain
    // textured fills return without drawing when the surface's row table describes another size.
    t.surface.SetTextureRows(tw, th);
    // Captured columns and rows are clamped to 0 or more, so -1 marks a cell that was not
    // captured. The plain capture fill also refuses buffers smaller than stride times rows.
    t.columns.assign(static_cast<std::size_t>(t.surface.stride * t.surface.rows), -1);
    t.rows = t.columns;
}

TEST(RasteriserOracle, EveryFillerMatchesThePlainVersion) {
    // The fixed seed repeats the same sequence of cases on a given standard library, so the round
    // number in a failure message is enough to find the triangle again.
    std::mt19937 rng(1234);
    const int tw = 37, th = 23;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(tw * th));
    for (auto& t : texels)
        t = static_cast<std::uint8_t>(rng());
    const RasterTexture tex{texels.data(), tw, th};
    // The picture is 101 by 83, so corners fall outside it on all four sides. They are drawn as
    // integers because corners must lie on whole rows.
    std::uniform_int_distribution<int> px(-40, 140), py(-30, 110);
    std::uniform_real_distribution<float> st(-3.0f, 45.0f), w(0.001f, 0.03f);
    std::uniform_int_distribution<std::int32_t> light(0, kFullLight);
    for (int round = 0; round < 3000; ++round) {
        RasterVertex v[3];
        for (auto& c : v) {
            c.x = static_cast<float>(px(rng));
            c.y = static_cast<float>(py(rng));
            c.s = st(rng);
            // Halving gives -1.5 to 22.5, which suits the 23 texture rows; s keeps the full range
            // and passes the 37 columns at both ends.
            c.t = st(rng) * 0.5f;
            c.invDepth = w(rng);
            c.light = light(rng);
        }
        if (round % 4 == 0) // mostly inside the texture, to take the unclamped rows
            for (auto& c : v) {
                c.s = std::clamp(c.s, 0.0f, 30.0f);
                c.t = std::clamp(c.t, 0.0f, 18.0f);
            }
        // The six fillers take turns, 500 rounds each.
        const int kind = round % 6;
        Target a;
        Prepare(a, 101, 83, tw, th, rng);
        // Copied rather than prepared again: a second Prepare would draw new numbers from the
        // generator and the two pictures would differ before anything was filled.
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
            // The grey part is at most 255 / 16 = 15, so base 224 yields colours 224 to 239 and
            // does not wrap in a byte.
            FillSelectedTexture(a.surface, v[0], v[1], v[2], tex, 224);
            plain::PlainFillSelectedTexture(b.surface, v[0], v[1], v[2], tex, 224);
            break;
        default:
            FillCapture(a.surface, v[0], v[1], v[2], tex, a.columns, a.rows);
            plain::PlainFillCapture(b.surface, v[0], v[1], v[2], tex, b.columns, b.rows);
            break;
        }
        ASSERT_EQ(a.surface.pixels, b.surface.pixels) << "round " << round << " filler " << kind;
        // Float equality without a tolerance: both versions must do the same arithmetic in the
        // same order, not merely come close.
        ASSERT_EQ(a.surface.depthBuffer, b.surface.depthBuffer) << "round " << round << " filler " << kind;
        // Compared after each filler, so one that is not the capture fill must also leave the -1
        // marks alone.
        ASSERT_EQ(a.columns, b.columns) << "round " << round;
        ASSERT_EQ(a.rows, b.rows) << "round " << round;
    }
}

// Runs one filler on a copy of the target with both versions and compares everything written.
void ExpectSameAsPlain(const Target& start, int kind, const RasterVertex (&v)[3], const RasterTexture& tex,
                       const std::string& what) {
    // Both versions work on copies, so the caller can reuse one start for many triangles without
    // earlier faces building up in its depth buffer.
    Target a = start, b = start;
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
    // A failed ASSERT leaves this helper but not the test that called it, which therefore has to
    // ask for fatal failures itself.
    ASSERT_EQ(a.surface.pixels, b.surface.pixels) << what << " filler " << kind;
    ASSERT_EQ(a.surface.depthBuffer, b.surface.depthBuffer) << what << " filler " << kind;
    ASSERT_EQ(a.columns, b.columns) << what;
    ASSERT_EQ(a.rows, b.rows) << what;
}

// Surfaces from one pixel to wide and tall strips, textures from one texel up, and triangles from
// below a pixel to thousands of pixels across (reaching far past every edge, but within the
// distance up to which rows and pixels outside are stepped exactly), with texture coordinates and
// light far outside their ranges so that the fixed-point conversions overflow.
TEST(RasteriserOracle, SizesClippingAndExtremeTrianglesMatchThePlainVersion) {
    struct Size {
        int w, h, tw, th;
    };
    // With the 1 by 1 texture each coordinate clamps to the same texel, and the 64 by 1 and 1 by
    // 64 pictures leave a single row or column to clip to.
    const Size sizes[] = {{1, 1, 1, 1},  {2, 3, 1, 5},     {7, 5, 3, 2},       {64, 1, 16, 16},
                          {1, 64, 5, 9}, {333, 17, 64, 3}, {45, 210, 308, 193}};
    std::mt19937 rng(4321);
    std::uniform_int_distribution<int> scaleKind(0, 3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Includes negative light and values above kFullLight, for which the oracle's side stepping
    // relies on 32-bit wrapping.
    std::uniform_int_distribution<std::int32_t> anyLight(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<std::int32_t> light(0, kFullLight);
    int round = 0;
    for (const Size& z : sizes) {
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(z.tw * z.th));
        for (auto& t : texels)
            t = static_cast<std::uint8_t>(rng());
        const RasterTexture tex{texels.data(), z.tw, z.th};
        Target start;
        Prepare(start, z.w, z.h, z.tw, z.th, rng);
        // The round number runs on across sizes while i restarts. As 240 is a multiple of 6, each
        // size gives every filler 40 triangles.
        for (int i = 0; i < 240; ++i, ++round) {
            // Corner spread: under a pixel, a few pixels, the picture, far beyond it.
            const int kind = scaleKind(rng);
            // At 0.9 the truncated corners often coincide or share a row, which covers triangles
            // with no rows. For the 7 by 5 picture the third choice gives 2 * 12 = 24.
            const float spread = kind == 0   ? 0.9f
                                 : kind == 1 ? 4.0f
                                 : kind == 2 ? 2.0f * (z.w + z.h)
                                             : 30000.0f;
            // The centre lies between -0.5 and 1.5 times the picture size, so even small triangles
            // can straddle an edge or miss the picture.
            const float cx = static_cast<float>(z.w) * (0.5f + unit(rng)),
                        cy = static_cast<float>(z.h) * (0.5f + unit(rng));
            RasterVertex v[3];
            for (auto& c : v) {
                // Truncated because the fillers require corners on whole rows.
                c.x = std::trunc(cx + spread * unit(rng));
                c.y = std::trunc(cy + spread * unit(rng));
                c.invDepth = 0.001f + 0.03f * std::abs(unit(rng));
                switch (i % 4) {
                case 0: // inside the texture: the unclamped rows
                    c.s = static_cast<float>(z.tw) * 0.5f * (1.0f + unit(rng));
                    c.t = static_cast<float>(z.th) * 0.5f * (1.0f + unit(rng));
                    c.light = light(rng);
                    break;
                case 1: // past the edges
                    c.s = static_cast<float>(z.tw) * 3.0f * unit(rng);
                    c.t = static_cast<float>(z.th) * 3.0f * unit(rng);
                    c.light = light(rng);
                    break;
                // A signed 16.16 value ends just below 32768, and both 1e5 and 4e4 exceed that.
                case 2: // beyond 16.16 and the light range
                    c.s = 1e5f * unit(rng);
                    c.t = 4e4f * unit(rng);
                    c.light = anyLight(rng);
                    break;
                // Differences between corners reach about 2e36, still below the float limit of
                // roughly 3.4e38, so the steps stay finite and it is the conversion to integer
                // that overflows.
                default: // beyond any integer
                    c.s = 1e30f * unit(rng);
                    c.t = -1e36f * unit(rng);
                    c.light = anyLight(rng);
                    break;
                }
            }
            ExpectSameAsPlain(start, round % 6, v, tex, "round " + std::to_string(round));
            // Stops at the first mismatch; otherwise the loop would go on and report the remaining
            // triangles too.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(RasteriserOracle, DepthLineMatchesThePlainVersion) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> px(-60, 160);
    std::uniform_real_distribution<float> w(0.0f, 0.03f);
    for (int round = 0; round < 1000; ++round) {
        // Separate declarators are evaluated in order. Drawing the numbers inside the call's
        // argument list would leave their order to the compiler.
        const int x1 = px(rng), y1 = px(rng), x2 = px(rng), y2 = px(rng);
        const float w1 = w(rng), w2 = w(rng);
        Target a;
        // The line reads no texture; 4 by 4 merely fills Prepare's parameters.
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
        // Only one coordinate of the start is moved far out below; the end stays near and may
        // itself be outside. From x1 = -70000 to x2 = -5, for instance, both versions must draw
        // nothing.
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
        // The depth buffers are left out on purpose: the oracle adds the depth step up to hundreds
        // of thousands of times, and its accumulated rounding need not equal that of a single
        // jump.
        ASSERT_EQ(a.pixels, b.pixels) << x1 << "," << y1 << " -> " << x2 << "," << y2;
    }
}

} // namespace
} // namespace karst
