// Colour mixing of the skin painter: the exact-match lookup against EncodePaintColour, the two draw
// effects, and the recolouring of Replace Color Range.
#include "skins/PaintMixer.h"
#include "PainterFixture.h"
#include "editor/FrameDialogs.h"
#include "skins/ReplaceColours.h"

#include <gtest/gtest.h>

#include <random>

namespace karst::test {
namespace {

// The fast lookup gives PaintIndex(EncodePaintColour(...)) for every colour on palettes with and
// without duplicates, colours exactly in the palette and colours beside them, and channels outside
// 0 ... 255.
TEST(PaintMixerTest, IndexOfMatchesEncodePaintColourOnEveryPalette) {
    // The fixed seed repeats the same palettes and colours on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // The second palette is entirely black, so all 256 entries are duplicates of index 0.
    std::vector<PaletteBytes> palettes = {TestPalette(), PaletteBytes{}};
    for (int k = 0; k < 3; ++k) {
        // Two palettes use the full byte range. The third keeps the high four bits, which leaves
        // 16 levels per channel.
        PaletteBytes p{};
        for (auto& b : p)
            b = static_cast<std::uint8_t>(byte(rng) & (k == 2 ? 0xF0 : 0xFF)); // the last: many duplicates
        palettes.push_back(p);
    }
    for (const PaletteBytes& p : palettes) {
        PaintMixer mixer;
        mixer.SetPalette(p.data());
        // SetPalette and the table must be given the same palette. The expected value below reads
        // this same table, so the comparison is about how the index is found, not about the
        // table's contents.
        ComputePaintTable(p.data(), mixer.Table().data());
        // A failed ASSERT_EQ leaves only this lambda, so the loops go on and report further
        // mismatches.
        auto expect = [&](int r, int g, int b) {
            ASSERT_EQ(mixer.IndexOf(r, g, b), PaintIndex(mixer.Table(), EncodePaintColour(p.data(), r, g, b)))
                << r << "," << g << "," << b;
        };
        for (int i = 0; i < 256; ++i) {
            const int r = p[3 * i], g = p[3 * i + 1], b = p[3 * i + 2];
            expect(r, g, b);
            // Flipping the lowest bit moves red by one and keeps it within 0 to 255: 170 becomes
            // 171 and 255 becomes 254.
            expect(r ^ 1, g, b);
        }
        for (int n = 0; n < 20000; ++n)
            expect(byte(rng), byte(rng), byte(rng));
        expect(-1, 0, 0);
        expect(300, 20, 20);
    }
}

TEST(PaintMixerTest, ExactPaletteColoursComeBackAsTheirLowestIndex) {
    PaintMixer mixer;
    UseTestColours(mixer);
    EXPECT_EQ(mixer.IndexOf(170, 0, 0), kRed170);
    EXPECT_EQ(mixer.IndexOf(0, 0, 0), 0); // not its later twin
    EXPECT_EQ(mixer.IndexOf(77, 77, 77), 77);
}

// `oldIndex` is the texel's present colour and `paintIndex` the colour laid over it, with opacity
// as a fraction from 0 to 1. `expected` is the mixed colour before it is matched to the palette,
// so it need not be a palette entry.
struct BlendCase {
    const char* name;
    DrawEffect effect;
    int oldIndex;
    int paintIndex;
    double opacity;
    Rgb expected;
};

TEST(PaintMixerTest, DrawEffects) {
    PaintMixer mixer;
    UseTestColours(mixer);
    // The Color effect scales the blend so that its channel sum equals that of the old colour, and
    // then truncates. For grey 40 the old sum is 3 * 40 = 120, so 20 * 120 / 187 = 12.8 gives 12
    // and 147 * 120 / 187 = 94.3 gives 94.
    const BlendCase cases[] = {
        {"normal at 100 % is the paint colour", DrawEffect::Normal, 120, kRed170, 1.0, {170, 0, 0}},
        {"normal at 0 % keeps the colour", DrawEffect::Normal, 120, kRed170, 0.0, {120, 120, 120}},
        {"normal halves and truncates", DrawEffect::Normal, 101, 0, 0.5, {50, 50, 50}},
        // k = 360 / 170; red would reach 360, so k = 255 / 170 = 1.5.
        {"color keeps the brightness within the channel limit",
         DrawEffect::Color,
         120,
         kRed170,
         1.0,
         {255, 0, 0}},
        // Blend (20, 20, 147), sum 187, scaled by k = 120 / 187.
        {"color at 50 % on grey", DrawEffect::Color, 40, kBlue255, 0.5, {12, 12, 94}},
        {"color on black stays black", DrawEffect::Color, 0, kRed170, 1.0, {0, 0, 0}},
        // Black paint: every blended sum is 0, so k is 0.
        {"color with black paint gives black", DrawEffect::Color, 180, 0, 1.0, {0, 0, 0}},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint8_t got =
            mixer.Blend(c.effect, static_cast<std::uint8_t>(c.oldIndex),
                        mixer.Colour(static_cast<std::uint8_t>(c.paintIndex)), c.opacity);
        // Blend returns a palette index, so the expected colour goes through the same lookup
        // before the two are compared.
        EXPECT_EQ(got, mixer.IndexOf(c.expected.r, c.expected.g, c.expected.b));
    }
}

TEST(PaintMixerTest, ColorEffectResultsAreExactPaletteColoursWhereTheyExist) {
    PaintMixer mixer;
    UseTestColours(mixer);
    // The limited result (255, 0, 0) is itself a palette entry, so its own index must come back
    // and not a near match.
    EXPECT_EQ(mixer.Blend(DrawEffect::Color, 120, mixer.Colour(kRed170), 1.0), kRed255);
    EXPECT_EQ(mixer.Blend(DrawEffect::Color, 180, mixer.Colour(0), 1.0), 0); // the lowest black
}

// ---- Replace Color Range --------------------------------------------------------------------------

class ReplaceRangeTest : public ::testing::Test {
  protected:
    PaintMixer mixer;
    std::vector<std::uint8_t> skin;
    ReplaceRangeTest() {
        UseTestColours(mixer);
        // Texel i holds index i, so a texel's position also tells its colour before the
        // replacement.
        for (int i = 0; i < 256; ++i)
            skin.push_back(static_cast<std::uint8_t>(i));
    }
};

TEST_F(ReplaceRangeTest, NormalAtFullOpacityTurnsTheInclusiveRangeIntoTheReplacement) {
    ASSERT_TRUE(ReplaceColourRange(skin, 10, 20, mixer.Colour(kGreen), DrawEffect::Normal, 1.0, mixer));
    // The black twin at 204 is outside the range and keeps its index, although a lookup would turn
    // it into 0.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(skin[static_cast<std::size_t>(i)], (i >= 10 && i <= 20) ? kGreen : i) << i;
}

TEST_F(ReplaceRangeTest, NormalAtZeroOpacityOnlyFoldsDuplicatesOntoTheLowestIndex) {
    // At zero opacity each colour stays the same but still passes through the lookup, which
    // returns the lowest index of equal colours. Only 204 has an earlier equal, so it alone
    // changes.
    ReplaceColourRange(skin, 0, 255, mixer.Colour(kGreen), DrawEffect::Normal, 0.0, mixer);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(skin[static_cast<std::size_t>(i)], i == kBlackTwin ? 0 : i) << i;
}

TEST_F(ReplaceRangeTest, ColorWithBlackReplacementTurnsTheRangeBlack) {
    ReplaceColourRange(skin, 100, 110, mixer.Colour(0), DrawEffect::Color, 1.0, mixer);
    for (int i = 100; i <= 110; ++i)
        EXPECT_EQ(skin[static_cast<std::size_t>(i)], 0);
    // The neighbours on both sides show that the range ends exactly at 100 and 110.
    EXPECT_EQ(skin[99], 99);
    EXPECT_EQ(skin[111], 111);
}

TEST_F(ReplaceRangeTest, AReversedRangeChangesNothing) {
    const auto before = skin;
    // A first index above the last is refused with false; the ends are not swapped.
    EXPECT_FALSE(ReplaceColourRange(skin, 20, 10, mixer.Colour(kGreen), DrawEffect::Normal, 1.0, mixer));
    EXPECT_EQ(skin, before);
}

TEST_F(ReplaceRangeTest, TheTableGivesWhatBlendingEachTexelGives) {
    const Rgb paint = mixer.Colour(kBlue255);
    // A texel has only 256 possible values, so one table can serve a whole skin. Entries outside
    // 30 to 220 map to themselves without any lookup.
    const auto table = ReplacementTable(30, 220, paint, DrawEffect::Color, 0.37, mixer);
    for (int i = 0; i < 256; ++i) {
        const auto p = static_cast<std::uint8_t>(i);
        EXPECT_EQ(table[p], (i >= 30 && i <= 220) ? mixer.Blend(DrawEffect::Color, p, paint, 0.37) : p);
    }
}

TEST(ReplaceColoursFormTest, DialogState) {
    ReplaceColoursForm f;
    EXPECT_EQ(f.ReplacementIndex(), 255); // nothing chosen yet
    EXPECT_FALSE(f.ColorListVisible);
    f.ColorPanelClick();
    EXPECT_TRUE(f.ColorListVisible);
    // Only a valid item closes the list, so a click that hits none leaves the choice open.
    f.ColorListBoxClick(300); // no such item: the list stays
    EXPECT_TRUE(f.ColorListVisible);
    f.ColorListBoxClick(17);
    EXPECT_FALSE(f.ColorListVisible);
    EXPECT_EQ(f.ReplacementIndex(), 17);
    f.DrawEffectComboChange(0);
    EXPECT_EQ(f.Effect, DrawEffect::Normal);
    f.FormShow(); // "Color" every time the dialog is shown
    EXPECT_EQ(f.Effect, DrawEffect::Color);
    f.OpacityEditChange("40");
    EXPECT_EQ(f.Opacity, 40);
    // Text that is no number keeps the last good value, while a number above the range is limited
    // to 100.
    f.OpacityEditChange("abc");
    EXPECT_EQ(f.Opacity, 40);
    f.OpacityEditChange("250");
    EXPECT_EQ(f.Opacity, 100);
    EXPECT_EQ(ReplaceColoursForm::ItemText(42), "42");
}

TEST(ParseWholeNumberTest, Texts) {
    // Surrounding spaces and a single sign are accepted. Empty text, trailing letters, a double
    // sign and a value too large for a 32-bit int are refused.
    EXPECT_EQ(ParseWholeNumber(" 12 "), 12);
    EXPECT_EQ(ParseWholeNumber("-3"), -3);
    EXPECT_EQ(ParseWholeNumber("+7"), 7);
    EXPECT_FALSE(ParseWholeNumber(""));
    EXPECT_FALSE(ParseWholeNumber("12a"));
    EXPECT_FALSE(ParseWholeNumber("+-1"));
    EXPECT_FALSE(ParseWholeNumber("99999999999"));
}

} // namespace
} // namespace karst::test
