// The stroke engine alone: brush shapes, fades and the coverage rule.
#include "skins/PaintStroke.h"
#include "PainterFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace karst::test {
namespace {

std::set<std::pair<int, int>> Offsets(int size) {
    std::set<std::pair<int, int>> s;
    // The set drops order and repeats, so the tests below check the number of dabs and their order
    // separately.
    for (const BrushOffset& o : BrushShape(size))
        s.insert({o.Dx, o.Dy});
    return s;
}

// The block from `lo` to `hi` on both axes without the listed corners.
std::set<std::pair<int, int>> Block(int lo, int hi, std::initializer_list<std::pair<int, int>> without = {}) {
    // Starts from the full square of (hi - lo + 1) squared offsets and then removes the listed
    // ones; size 4 keeps 16 - 1 = 15.
    std::set<std::pair<int, int>> s;
    for (int i = lo; i <= hi; ++i)
        for (int j = lo; j <= hi; ++j)
            s.insert({i, j});
    for (const auto& w : without)
        s.erase(w);
    return s;
}

TEST(BrushShapeTest, SizesOneToEight) {
    struct Case {
        int size;
        std::set<std::pair<int, int>> pixels;
    };
    // An even size has no centre pixel, so the extra column and row go right and down: size 6 runs
    // from -2 to 3. The cut corners are uneven for the same reason.
    const Case cases[] = {
        {1, Block(0, 0)},
        {2, Block(0, 1)},  // right of and below the pointer
        {3, Block(-1, 1)}, // centred
        {4, Block(-1, 2, {{2, 2}})},
        {5, Block(-2, 2)},
        {6, Block(-2, 3, {{3, 3}, {3, 2}, {2, 3}, {3, -2}, {-2, 3}})},
        {7, Block(-3, 3, {{3, 3}, {3, -3}, {-3, 3}, {-3, -3}})},
        {8, Block(-3, 4, {{4, 4}, {4, 3}, {3, 4}, {4, -3}, {-3, 4}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Offsets(c.size), c.pixels) << "size " << c.size;
        EXPECT_EQ(BrushShape(c.size).size(), c.pixels.size()) << "no pixel twice, size " << c.size;
    }
    EXPECT_EQ(Offsets(0), Block(0, 0)); // below the minimum: one pixel
}

TEST(BrushShapeTest, DabOrderIsColumnsThenRows) {
    const std::vector<BrushOffset> two = BrushShape(2);
    // Compared as a vector because the order counts here: Dx is the outer loop, so column 0 is
    // finished before column 1 starts.
    const std::vector<BrushOffset> expected = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    EXPECT_EQ(two, expected);
}

class StrokeTest : public ::testing::Test {
  protected:
    PaintMixer mixer;
    PaintStroke stroke;
    // The mixer needs its palette before Begin, since strokes receive colours as palette indices
    // and blend through this mixer.
    StrokeTest() { UseTestColours(mixer); }
};

TEST_F(StrokeTest, TransparentFadeLowersTheOpacityPerEventDownToZero) {
    StrokeSettings s;
    s.FadeLength = 4;
    s.Fade = FadeTo::Transparent;
    stroke.Begin(s, 10, 200, 16, mixer);
    std::vector<double> seen;
    // Each event reads its values first and then calls FinishEvent, which takes the fade one step
    // on, so the first event has full strength. The step is 1 / 4, and the sixth event shows that
    // the opacity stays at 0 and does not go negative.
    for (int i = 0; i < 6; ++i) {
        seen.push_back(stroke.Opacity());
        EXPECT_EQ(stroke.EventColour(10, mixer), 10); // the colour does not fade
        stroke.FinishEvent();
    }
    EXPECT_EQ(seen, (std::vector<double>{1.0, 0.75, 0.5, 0.25, 0.0, 0.0}));
}

TEST_F(StrokeTest, BackgroundFadeMovesTheColourToTheBackgroundAndStopsThere) {
    StrokeSettings s;
    s.FadeLength = 3;
    s.Fade = FadeTo::Background;
    stroke.Begin(s, 30, 90, 16, mixer); // grey 30 toward grey 90 in steps of 20
    std::vector<int> colours;
    // Five events for a fade of three: the fourth reaches grey 90, and the fifth must not
    // overshoot to 110.
    for (int i = 0; i < 5; ++i) {
        colours.push_back(stroke.EventColour(30, mixer));
        EXPECT_EQ(stroke.Opacity(), 1.0); // "Background" keeps the opacity
        stroke.FinishEvent();
    }
    EXPECT_EQ(colours, (std::vector<int>{30, 50, 70, 90, 90}));
}

TEST_F(StrokeTest, DownwardColourFadeStopsAtTheBackgroundToo) {
    StrokeSettings s;
    s.FadeLength = 2;
    s.Fade = FadeTo::Both;
    // The step is (40 - 100) / 2 = -30, so here the background is a lower limit. Colour and
    // opacity fade together and both arrive at the third event.
    stroke.Begin(s, 100, 40, 16, mixer);
    std::vector<int> colours;
    std::vector<double> opacities;
    for (int i = 0; i < 4; ++i) {
        opacities.push_back(stroke.Opacity());
        colours.push_back(stroke.EventColour(100, mixer));
        stroke.FinishEvent();
    }
    EXPECT_EQ(colours, (std::vector<int>{100, 70, 40, 40}));
    EXPECT_EQ(opacities, (std::vector<double>{1.0, 0.5, 0.0, 0.0}));
}

TEST_F(StrokeTest, NoFadeWithLengthZero) {
    StrokeSettings s;
    // Length zero switches the fade off even though a fade target is set; it does not mean an
    // instant fade.
    s.FadeLength = 0;
    s.Fade = FadeTo::Both;
    s.OpacityPercent = 60;
    stroke.Begin(s, 5, 250, 16, mixer);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stroke.EventColour(5, mixer), 5);
        EXPECT_DOUBLE_EQ(stroke.Opacity(), 0.6);
        stroke.FinishEvent();
    }
}

TEST_F(StrokeTest, CoverageLetsEachTexelChangeOnceAndKeepsTheStrokesOpacity) {
    StrokeSettings s;
    s.OpacityPercent = 30;
    // The stroke covers four texels, 0 to 3, and its coverage mask remembers which of them it has
    // already changed.
    stroke.Begin(s, 0, 255, 4, mixer);
    const Rgb black = mixer.Colour(0);
    // 100 * 0.7 = 70. Blending the same texel again would give 49, so the mask is what keeps
    // overlapping dabs at the stroke's own opacity.
    const auto first = stroke.Dab(2, 100, black, mixer); // grey 100 at 30 % toward black
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 70);
    EXPECT_FALSE(stroke.Dab(2, *first, black, mixer)); // covered: left alone
    EXPECT_DOUBLE_EQ(stroke.Opacity(), 0.3);           // the overlap did not end the stroke
    const auto other = stroke.Dab(3, 100, black, mixer);
    ASSERT_TRUE(other);
    EXPECT_EQ(*other, 70);
    EXPECT_FALSE(stroke.Dab(4, 100, black, mixer)); // outside the skin's texels
}

TEST_F(StrokeTest, CompoundBlendsAgainOnEveryDab) {
    StrokeSettings s;
    s.OpacityPercent = 30;
    s.Compound = true;
    stroke.Begin(s, 0, 255, 4, mixer);
    EXPECT_TRUE(stroke.Coverage().empty()); // no mask for a compound stroke
    const Rgb black = mixer.Colour(0);
    const auto a = stroke.Dab(2, 100, black, mixer);
    // The first result is passed in as the old colour, so the opacity builds up: 100 becomes 70,
    // and 70 * 0.7 = 49.
    const auto b = stroke.Dab(2, *a, black, mixer);
    EXPECT_EQ(*a, 70);
    EXPECT_EQ(*b, 49);
}

} // namespace
} // namespace karst::test
