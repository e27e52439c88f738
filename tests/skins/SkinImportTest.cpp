// "Skin Image...": a PCX file painted in another palette is remapped to the nearest program colours
// (or keeps its pixel values, as the user answers), and BMP files import like PNG and TGA.
#include "SkinEditorFixture.h"
#include "image/Palette.h"
#include "image/Pcx.h"

#include <gtest/gtest.h>

namespace karst::test {
namespace {

constexpr const char* kQuestion =
    "The image's own palette differs from the program palette. Remap its colours to the nearest "
    "colours of the program palette? (No keeps its pixel values as they are.)";

class SkinImportTest : public SkinEditorTest {
  protected:
    TempDir dir_;

    SkinImportTest() {
        // The program palette: a grey ramp, every index a colour of its own.
        for (std::size_t i = 0; i < 768; ++i)
            palette[i] = static_cast<std::uint8_t>(i / 3);
        ed.SetCurrentSkin(0);
    }

    // A 64 x 32 PCX file whose pixel (x, y) holds (x + 2 y) mod 256, carrying `carried`.
    std::string Pcx(const std::string& name, const PaletteBytes& carried) const {
        TDIBitmap8 image;
        image.SetSize(64, 32);
        image.SetPalette(carried.data(), false);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                image.At(x, y) = static_cast<std::uint8_t>((x + 2 * y) % 256);
        const std::string file = dir_.File(name);
        WriteBytesTo(file, EncodePcx(image));
        return file;
    }
    std::uint8_t Skin0(int x, int y) const { return doc.Main.Skins[0][static_cast<std::size_t>(y * 64 + x)]; }
};

// Index i of this palette shows the program's grey 255 - i.
PaletteBytes Inverted() {
    PaletteBytes p{};
    for (std::size_t i = 0; i < 768; ++i)
        p[i] = static_cast<std::uint8_t>(255 - i / 3);
    return p;
}

TEST_F(SkinImportTest, APcxInAnotherPaletteAsksAndRemapsOnYes) {
    host.openAnswers.push_back({Pcx("inverted.pcx", Inverted())});
    host.answers.push_back(MsgResult::Yes);
    ed.SelectImageClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, kQuestion);
    EXPECT_EQ(host.messages[0].title, "Palette difference");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
    // The picture shows the colours it showed in its own palette.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Skin0(x, y), 255 - (x + 2 * y) % 256) << x << "," << y;
    EXPECT_EQ(doc.Modified, 1);
}

TEST_F(SkinImportTest, NoKeepsThePixelValues) {
    host.openAnswers.push_back({Pcx("inverted.pcx", Inverted())});
    host.answers.push_back(MsgResult::No);
    ed.SelectImageClick();
    ASSERT_EQ(host.messages.size(), 1u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Skin0(x, y), (x + 2 * y) % 256) << x << "," << y;
}

TEST_F(SkinImportTest, ThePaletteQuestionComesBeforeTheSizeQuestion) {
    TDIBitmap8 image;
    image.SetSize(16, 8);
    image.Clear(10);
    const PaletteBytes inverted = Inverted();
    image.SetPalette(inverted.data(), false);
    const std::string file = dir_.File("small.pcx");
    WriteBytesTo(file, EncodePcx(image));
    host.openAnswers.push_back({file});
    host.answers = {MsgResult::Yes, MsgResult::Ok};
    ed.SelectImageClick();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].title, "Palette difference");
    EXPECT_EQ(host.messages[1].title, "Size difference");
    EXPECT_EQ(doc.Main.Header.SkinWidth, 16);
    EXPECT_EQ(doc.Main.Skins[0], std::vector<std::uint8_t>(16 * 8, 245));
}

TEST_F(SkinImportTest, NoQuestionForTheProgramsOwnPaletteOrForScripts) {
    struct Case {
        const char* what;
        bool ownPalette;
        SkinImportColours colours;
        int expectedAt3x1; // pixel (3, 1) holds 5 in the file
    };
    const Case cases[] = {
        {"the program palette", true, SkinImportColours::Ask, 5},
        {"another palette, remapped", false, SkinImportColours::Remap, 250},
        {"another palette, kept", false, SkinImportColours::KeepIndices, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        host.openAnswers.push_back({Pcx("image.pcx", c.ownPalette ? palette : Inverted())});
        ed.ImportSkinImage(c.colours);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(Skin0(3, 1), c.expectedAt3x1);
    }
}

TEST_F(SkinImportTest, ABmpImportsQuantisedToTheProgramPalette) {
    // An 8-bit BMP of 64 x 32, bottom row first, whose palette is the program's grey ramp and whose
    // pixel (x, y) holds x + 3 y.
    std::vector<std::uint8_t> bmp(54 + 1024, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put32(2, 54 + 1024 + 64 * 32);
    put32(10, 54 + 1024);
    put32(14, 40);
    put32(18, 64);
    put32(22, 32);
    bmp[26] = 1;
    bmp[28] = 8;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            bmp[54 + 4 * static_cast<std::size_t>(i) + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(i);
    for (int y = 31; y >= 0; --y)
        for (int x = 0; x < 64; ++x)
            bmp.push_back(static_cast<std::uint8_t>(x + 3 * y));
    const std::string file = dir_.File("skin.bmp");
    WriteBytesTo(file, bmp);
    host.openAnswers.push_back({file});
    ed.SelectImageClick();
    EXPECT_TRUE(host.messages.empty());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Skin0(x, y), x + 3 * y) << x << "," << y;
}

} // namespace
} // namespace karst::test
