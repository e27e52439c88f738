// Skin images: inserting, removing, resizing and fitting skins, and the unused-space figure.
#include "skins/SkinImages.h"
#include "SkinTestModel.h"

#include <gtest/gtest.h>

namespace karst {
namespace {

using test::MakeQuadModel;
using test::MakeSkinModel;

// The index goes straight into SkinNames and is not held against NumSkins, so a test can also look
// at a name slot just past the last skin, as the final check of the next test does.
std::string Name(const TCompleteModel& m, int i) {
    return NameToString(m.SkinNames[static_cast<std::size_t>(i)]);
}

TEST(SkinListTest, InsertedCopiesAndRemovedSkinsMoveTheOthersWithTheirNames) {
    TCompleteModel m;
    MakeQuadModel(m, 3);
    const auto skin2 = m.Skins[2];
    // The arguments are the position first and the source second. The source index counts in the
    // list as it was before the insertion: 2 means the old skin 2, which itself moves to index 3.
    InsertSkinCopy(m, 0, 2);
    ASSERT_EQ(m.Header.NumSkins, 4);
    ASSERT_EQ(m.Skins.size(), 4u);
    EXPECT_EQ(m.Skins[0], skin2);
    EXPECT_EQ(m.Skins[3], skin2);
    // Skins 0 and 1 of the quad model start with the bytes 0 and 16, so a single byte is enough to
    // tell which skin arrived where.
    EXPECT_EQ(m.Skins[1][0], 0); // the former skin 0
    // The copy takes the pixels of its source but not the name. Its slot is empty while the other
    // names shift along with their skins.
    EXPECT_EQ(Name(m, 0), "");
    EXPECT_EQ(Name(m, 1), "skin0.pcx");
    EXPECT_EQ(Name(m, 3), "skin2.pcx");

    InsertSkinCopy(m, 4, 1); // after the last
    EXPECT_EQ(m.Header.NumSkins, 5);
    EXPECT_EQ(m.Skins[4][0], 0);

    // Index 1 is the former skin 0, pushed there by the first insertion. The skins behind it move
    // down by one, and slot 4, now past the end, must hold an empty name.
    RemoveSkin(m, 1);
    EXPECT_EQ(m.Header.NumSkins, 4);
    EXPECT_EQ(m.Skins[1][0], 16); // the former skin 1
    EXPECT_EQ(Name(m, 1), "skin1.pcx");
    EXPECT_EQ(Name(m, 4), "");
}

TEST(SkinListTest, ABlankFirstSkinForAModelWithout) {
    TCompleteModel m;
    MakeQuadModel(m, 0);
    // With no skin to copy from, the size comes from the header, 64 x 32 for the quad model, and
    // each pixel is 0.
    AddBlankSkin(m);
    ASSERT_EQ(m.Header.NumSkins, 1);
    EXPECT_EQ(m.Skins[0], std::vector<std::uint8_t>(64 * 32, 0));
}

TEST(SkinResizeTest, SkinsAreBlankedAndSkinVerticesScaled) {
    TCompleteModel m;
    MakeSkinModel(m, 256, 256, 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {0, 1, 2}}},
                  {{100, 200}, {255, 4}, {0, 0}});
    // The ratios are 128 / 256 = 0.5 for S and 64 / 256 = 0.25 for T, so (100, 200) becomes (50,
    // 50).
    ResizeSkins(m, 128, 64);
    EXPECT_EQ(m.Header.SkinWidth, 128);
    EXPECT_EQ(m.Header.SkinHeight, 64);
    ASSERT_EQ(m.Skins.size(), 2u);
    for (const auto& skin : m.Skins)
        EXPECT_EQ(skin, std::vector<std::uint8_t>(128 * 64, 0));
    EXPECT_EQ(m.SkinVerts[0].S, 50.0f);
    EXPECT_EQ(m.SkinVerts[0].T, 50.0f);
    // 255 * 0.5 stays 127.5: scaled coordinates are not rounded to whole pixels.
    EXPECT_EQ(m.SkinVerts[1].S, 127.5f);
    EXPECT_EQ(m.SkinVerts[1].T, 1.0f);
}

TEST(SkinResizeTest, ASkinOfSizeZeroKeepsItsCoordinates) {
    TCompleteModel m;
    MakeSkinModel(m, 0, 32, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {0, 1, 2}}},
                  {{10, 8}, {20, 16}, {0, 0}});
    // The old width is 0, so there is no ratio to form and S stays 10. The height is handled
    // separately: 64 / 32 = 2 takes T from 8 to 16.
    ResizeSkins(m, 64, 64);
    EXPECT_EQ(m.SkinVerts[0].S, 10.0f);
    EXPECT_EQ(m.SkinVerts[0].T, 16.0f);
    EXPECT_EQ(m.Skins[0].size(), 64u * 64u);
    EXPECT_EQ(SkinScaleRatio(5, 0), 1.0);
    EXPECT_EQ(SkinScaleRatio(5, -3), 1.0);
}

TEST(SkinConformTest, SkinsKeepTheirTopLeftPartAndTheRestIsZero) {
    struct Case {
        const char* name;
        int width, height;
    };
    // The third case grows one axis while it shrinks the other, which a single larger-or-smaller
    // test for the whole skin would get wrong.
    const Case cases[] = {{"larger", 12, 6}, {"smaller", 4, 2}, {"wider and lower", 12, 3}};
    for (const auto& c : cases) {
        TCompleteModel m;
        MakeSkinModel(m, 8, 4, 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {0, 1, 2}}},
                      {{4, 2}, {0, 0}, {0, 0}});
        TCompleteModel before;
        // ConformSkins replaces the pixels in place, so the expected values have to be read from a
        // copy made beforehand.
        before.Assign(m);
        ConformSkins(m, c.width, c.height);
        ASSERT_EQ(m.Header.SkinWidth, c.width) << c.name;
        ASSERT_EQ(m.Header.SkinHeight, c.height) << c.name;
        // The pixels are cropped or padded, yet the coordinates are scaled. For 12 x 6 the vertex
        // (4, 2) moves to (6, 3).
        EXPECT_FLOAT_EQ(m.SkinVerts[0].S, 4.0f * c.width / 8) << c.name;
        EXPECT_FLOAT_EQ(m.SkinVerts[0].T, 2.0f * c.height / 4) << c.name;
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(m.Skins[k].size(), static_cast<std::size_t>(c.width * c.height)) << c.name;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    // The old rows are 8 bytes long and the new ones c.width. At width 12, texel
                    // (1, 1) is read at index 9 and expected at index 13.
                    const std::uint8_t expected = (x < 8 && y < 4) ? before.Skins[k][y * 8 + x] : 0;
                    ASSERT_EQ(m.Skins[k][y * c.width + x], expected) << c.name << " " << x << "," << y;
                }
        }
    }
}

TEST(SkinCoverageTest, UnusedSpaceIsTheUncoveredShareInPercent) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::array<float, 2>> quad; // two triangles (0,1,2) and (0,2,3)
        std::string text;
    };
    // Coverage is counted in whole texels and clipped to the skin: 8 columns by 15 rows are 120 of
    // 256, which leaves 53.125 percent. The edge at 9 covers columns 0 to 7 only, hence 50. A skin
    // without area gives 100 instead of a division by zero.
    const Case cases[] = {
        {"no triangles", 16, 16, {}, "100"},
        {"half of the skin", 16, 16, {{0, 0}, {9, 0}, {9, 18}, {0, 18}}, "50"},
        {"left of column 8, 15 rows", 16, 16, {{8, -100}, {8, 100}, {-300, 0}, {-300, 0}}, "53.125"},
        {"skin without width", 0, 16, {{0, 0}, {9, 0}, {9, 18}, {0, 18}}, "100"},
        {"skin without height", 16, 0, {{0, 0}, {9, 0}, {9, 18}, {0, 18}}, "100"},
    };
    for (const auto& c : cases) {
        TCompleteModel m;
        std::vector<test::SkinTri> tris;
        if (!c.quad.empty()) tris = {{{0, 1, 2}, {0, 1, 2}}, {{0, 1, 2}, {0, 2, 3}}};
        // An empty quad still gets one skin vertex, so that case lacks triangles but not skin
        // vertices.
        MakeSkinModel(m, c.width, c.height, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, tris,
                      c.quad.empty() ? std::vector<std::array<float, 2>>{{0, 0}} : c.quad);
        EXPECT_EQ(UnusedSpaceText(m), c.text) << c.name;
    }
}

} // namespace
} // namespace karst
