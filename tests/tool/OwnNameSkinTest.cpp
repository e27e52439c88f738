// A model that names no skin (the sample sydney.md2) takes the image of its own name beside it
// (sydney.bmp), quantised, and says so; without any skin the textured modes shade it instead of
// drawing nothing.
#include "ToolRunner.h"

#include "formats/Md2.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "image/SkinImageFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// Each test starts from a fresh directory holding a copy of the sample model alone; it may then
// put an image of the model's base name beside it before loading. The first three tests call
// LoadMD2 directly and check the returned messages along with the skins left in the model. The
// last two run karst-tool in that directory and check its printed text or its rendered pictures.
// The palette read in SetUp serves both the load and the expected pixels, so the two sides of that
// comparison quantise to the same colours.
const fs::path kSamples = "/usr/share/assimp/models/MD2";

// A file that cannot be opened gives an empty vector rather than an error, so callers notice it
// only when decoding or comparing.
std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OwnNameSkinTest : public test::ToolDirTest {
  protected:
    OwnNameSkinTest() : ToolDirTest("OwnSkin") {}
    void SetUp() override {
        // The base must run first: it creates dir_, which the copy below needs.
        ToolDirTest::SetUp();
        // The skip returns from SetUp and keeps the test body from running. The BMP is checked
        // here for all tests, though only some copy it.
        if (!fs::exists(kSamples / "sydney.md2") || !fs::exists(kSamples / "sydney.bmp"))
            GTEST_SKIP() << "assimp-testmodels is not installed";
        fs::copy_file(kSamples / "sydney.md2", dir_ / "sydney.md2");
        ASSERT_NE(ReadPaletteFile(std::string(KARST_BIN_DIR) + "/QUAKE2.PAL", palette_),
                  TableFileStatus::Missing);
    }
    Outcome Load(TCompleteModel& m) const { return LoadMD2(m, Path("sydney.md2"), "", palette_); }
    PaletteBytes palette_{};
};

TEST_F(OwnNameSkinTest, TheImageOfTheModelsNameBecomesItsSkin) {
    fs::copy_file(kSamples / "sydney.bmp", dir_ / "sydney.bmp");
    TCompleteModel m;
    const Outcome r = Load(m);
    ASSERT_TRUE(r.Ok());
    // Fatal, because the lines below index the first message.
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages()[0].text, "The model names no skin; " + Path("sydney.bmp") +
                                        " beside it was used, quantised to the program palette.");
    EXPECT_EQ(r.Messages()[0].title, "Message");
    EXPECT_EQ(r.Messages()[0].icon, MsgIcon::Information);
    ASSERT_EQ(m.Header.NumSkins, 1);
    ASSERT_EQ(m.Skins.size(), 1u);
    EXPECT_EQ(std::string(m.SkinNames[0].data()), "sydney.bmp");
    // The pixels are the BMP's colours quantised as every skin image is.
    const std::vector<std::uint8_t> bmp = ReadBytes(kSamples / "sydney.bmp");
    // The expected pixels come from the installed original, decoded with the same palette that
    // Load passes.
    IndexedImage expected;
    ASSERT_TRUE(DecodeSkinImage(bmp.data(), bmp.size(), palette_.data(), expected).Ok());
    EXPECT_EQ(m.Skins[0], expected.pixels);
}

TEST_F(OwnNameSkinTest, PcxComesFirstAndKeepsItsPixelValues) {
    // Both images lie beside the model, so the result shows which one is preferred.
    fs::copy_file(kSamples / "sydney.bmp", dir_ / "sydney.bmp");
    TDIBitmap8 image;
    image.SetSize(308, 193);
    // One index fills the whole picture, so a pixel remapped to another index would show in the
    // comparison below.
    image.Clear(77);
    ASSERT_TRUE(WritePcx(image, Path("sydney.pcx")).Ok());
    TCompleteModel m;
    const Outcome r = Load(m);
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages()[0].text,
              "The model names no skin; " + Path("sydney.pcx") + " beside it was used.");
    ASSERT_EQ(m.Skins.size(), 1u);
    EXPECT_EQ(m.Skins[0], std::vector<std::uint8_t>(308 * 193, 77));
}

TEST_F(OwnNameSkinTest, AnImageOfAnotherSizeIsNotTakenAndNothingBesideIsNothingSaid) {
    TCompleteModel m;
    Outcome r = Load(m);
    EXPECT_TRUE(r.Messages().empty());
    EXPECT_TRUE(m.Skins.empty());

    TDIBitmap8 image;
    // A readable image of the wrong size, so the size alone is the ground for refusing it.
    image.SetSize(64, 64);
    ASSERT_TRUE(WritePcx(image, Path("sydney.pcx")).Ok());
    r = Load(m);
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages()[0].text,
              "The model names no skin; " + Path("sydney.pcx") +
                  " beside it is 64 x 64 pixels, not the model's 308 x 193, and was not "
                  "used.");
    EXPECT_TRUE(m.Skins.empty());
    EXPECT_EQ(m.Header.NumSkins, 0);
}

TEST_F(OwnNameSkinTest, KarstToolSaysWhichImageItTook) {
    fs::copy_file(kSamples / "sydney.bmp", dir_ / "sydney.bmp");
    const test::ToolResult r = Tool("info sydney.md2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Number of Skins: 1"), std::string::npos) << r.out;
    // Both streams are searched together, so the test does not fix which one carries the message;
    // the path before the file name is left open too.
    EXPECT_NE((r.out + r.err).find("The model names no skin; "), std::string::npos);
    EXPECT_NE((r.out + r.err).find("sydney.bmp beside it was used, quantised to the program palette."),
              std::string::npos);
}

TEST_F(OwnNameSkinTest, WithoutASkinTheTexturedModesShadeTheModel) {
    // No image beside the model: textured draws as flat, textured-Gouraud as Gouraud.
    for (auto [textured, shaded] : {std::pair{"textured", "flat"}, {"textured-gouraud", "gouraud"}}) {
        SCOPED_TRACE(textured);
        ASSERT_EQ(Tool(std::string("render sydney.md2 t.png --size 160x120 --mode ") + textured).status, 0);
        ASSERT_EQ(Tool(std::string("render sydney.md2 s.png --size 160x120 --mode ") + shaded).status, 0);
        const std::vector<std::uint8_t> t = ReadBytes(dir_ / "t.png"), s = ReadBytes(dir_ / "s.png");
        RgbImage picture, reference;
        // Decoded pixels are compared, not file bytes, so differences in PNG encoding would not
        // matter.
        ASSERT_TRUE(DecodeRgbImage(t.data(), t.size(), picture).Ok());
        ASSERT_TRUE(DecodeRgbImage(s.data(), s.size(), reference).Ok());
        EXPECT_EQ(picture.rgb, reference.rgb);
        // More colours than the background and the frame.
        const std::uint8_t* background = picture.rgb.data() + 3 * (60 * 160 + 2);
        std::size_t other = 0;
        for (std::size_t i = 0; i < picture.rgb.size(); i += 3)
            other += !std::equal(background, background + 3, picture.rgb.data() + i);
        // Two empty pictures would also be equal, so something must be drawn. A one-pixel border
        // of a 160x120 picture has 2 * (160 + 120) - 4 = 556 pixels, too few to pass alone.
        EXPECT_GT(other, 1000u);
    }
}

} // namespace
