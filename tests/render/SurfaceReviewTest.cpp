#include "image/DIBitmap8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

using namespace karst;

namespace {

// The filled-polygon rule taken step by step: every edge walked with the line stepping rule in its
// own direction (start and intermediate points recorded, end point left to the next edge), then
// rows ymin .. ymax - 1 filled from one past the leftmost recorded x to the rightmost.
std::vector<std::uint8_t> StepByStepFill(int w, int h, const std::vector<int>& p, std::uint8_t c) {
    TDIBitmap8 s;
    s.SetSize(w, h);
    s.Clear(0);
    const int n = static_cast<int>(p.size() / 2);
    int ymin = p[1], ymax = p[1];
    for (int i = 1; i < n; ++i) {
        ymin = std::min(ymin, p[2 * i + 1]);
        ymax = std::max(ymax, p[2 * i + 1]);
    }
    ymin = std::clamp(ymin, 0, h - 1);
    if (ymax < 0) return s.pixels;
    ymax = std::min(ymax, h - 1);
    std::vector<int> left(h, s.stride), right(h, 0);
    auto record = [&](int x, int r) {
        if (r < 0 || r >= h) return;
        left[r] = std::min(left[r], x);
        right[r] = std::max(right[r], x);
    };
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const int xa = p[2 * i], ya = p[2 * i + 1] - ymin, xb = p[2 * j], yb = p[2 * j + 1] - ymin;
        const int dx = std::abs(xb - xa), dy = std::abs(yb - ya);
        const int xs = xb > xa ? 1 : -1, ys = yb > ya ? 1 : -1;
        int x = xa, y = ya;
        if (dx > dy) {
            int e = dx >> 1;
            for (int k = 0; k < dx; ++k) {
                record(x, y);
                e += dy;
                x += xs;
                if (e > dx) {
                    e -= dx;
                    y += ys;
                }
            }
        } else {
            int e = dy >> 1;
            for (int k = 0; k < dy; ++k) {
                record(x, y);
                y += ys;
                if (e + dx > dy) {
                    e = e + dx - dy;
                    x += xs;
                } else {
                    e += dx;
                }
            }
        }
    }
    for (int y = ymin; y < ymax; ++y) {
        const int r = y - ymin;
        for (int x = std::max(left[r], 0) + 1; x <= std::min(right[r], w - 1); ++x)
            s.At(x, y) = c;
    }
    return s.pixels;
}

} // namespace

TEST(SurfaceReviewTest, FillPolygonMatchesTheStepByStepRule) {
    std::mt19937 rng(7);
    for (int it = 0; it < 20000; ++it) {
        const int w = 1 + static_cast<int>(rng() % 24), h = 1 + static_cast<int>(rng() % 24);
        const int n = 1 + static_cast<int>(rng() % 6);
        const int range = 3 * std::max(w, h);
        std::vector<int> p(static_cast<std::size_t>(2 * n));
        for (auto& v : p)
            v = static_cast<int>(rng() % static_cast<unsigned>(2 * range + 1)) - range;
        TDIBitmap8 s;
        s.SetSize(w, h);
        s.Clear(0);
        s.FillPolygon(p.data(), n, 5);
        ASSERT_EQ(s.pixels, StepByStepFill(w, h, p, 5)) << "case " << it;
    }
}

// Corners far outside the picture (skin coordinates from a damaged file end up here) fill only
// what lies inside, and the edges running along visible rows for billions of columns are not
// walked column by column.
TEST(SurfaceReviewTest, FillPolygonWithFarOffCornersFillsTheVisibleRows) {
    constexpr int kFar = 2000000000;
    const std::int32_t band[] = {-kFar, 0, kFar, 0, kFar, 9, -kFar, 9};
    const std::int32_t wedge[] = {-kFar, -kFar, kFar, 3, -kFar, kFar};
    TDIBitmap8 s;
    s.SetSize(20, 10);
    s.Clear(0);
    s.FillPolygon(band, 4, 3);
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(s.At(x, y), (y < 9 && x >= 1) ? 3 : 0) << x << "," << y;
    s.Clear(0);
    s.FillPolygon(wedge, 3, 4);
    // Both sloped edges pass the visible rows billions of columns to the right, the vertical one
    // as far to the left.
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(s.At(x, y), (y < 9 && x >= 1) ? 4 : 0) << x << "," << y;
}

// A tick reaches two pixels either way; one at the far ends of the coordinate range lies outside
// every picture and must not wrap around into it.
TEST(SurfaceReviewTest, TickAtTheEndsOfTheCoordinateRangeDrawsNothing) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const int cases[][2] = {{5, kMax}, {kMax, 5}, {5, kMin}, {kMin, 5}, {kMax - 1, kMin + 1}};
    for (const auto& c : cases) {
        TDIBitmap8 s;
        s.SetSize(20, 10);
        s.Clear(0);
        s.Tick(c[0], c[1], 7);
        EXPECT_TRUE(std::all_of(s.pixels.begin(), s.pixels.end(), [](std::uint8_t p) { return p == 0; }))
            << c[0] << "," << c[1];
    }
}
