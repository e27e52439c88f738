// The skin images an MD2 model names, read as the other skin images are: BMP files quantised, and
// every picture held to the skin limits before it is decoded.
#include "formats/Md2.h"
#include "image/DIBitmap8.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "md2/LiteralMd2.h"
#include "md2/Md2TestModels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace karst {
namespace {

namespace fs = std::filesystem;

// The stream closes when the function returns, so the file is complete before a loader opens it.
void WriteFile(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Two triangles on an 8 x 4 skin with one skin name.
std::vector<std::uint8_t> Md2Naming(const std::string& skinName) {
    TCompleteModel m;
    testmodels::SetCounts(m, 1, 8, 4, 4, 4, 2, 1);
    // A flat square of side 20, cut along the diagonal from corner 0 to corner 2 into the two
    // faces below.
    const float p[4][3] = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    for (std::size_t v = 0; v < 4; ++v)
        m.Frames[0][v].X = p[v][0], m.Frames[0][v].Y = p[v][1], m.Frames[0][v].Z = p[v][2];
    m.Tris[0].Verts = m.Tris[0].SkinVerts = {0, 1, 2};
    m.Tris[1].Verts = m.Tris[1].SkinVerts = {0, 2, 3};
    m.SkinNames[0] = MakeName<kSkinNameSize>(skinName);
    m.WorkVerts = m.Frames[0];
    return literal::EncodeMd2(m);
}

// Writes a model that names a given skin, loads it from a temporary directory and hands back the
// outcome. The directory name holds only the process id, so the tests of one process use it in
// turn and TearDown has to clear it between them.
class Md2SkinImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("karst-md2skin-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Three bytes make one colour, so colour n is grey n: bytes 63 to 65 are all 21. A grey
        // pixel's palette index therefore equals its brightness, and the tests compare the two
        // directly.
        for (std::size_t i = 0; i < 768; ++i)
            palette_[i] = static_cast<std::uint8_t>(i / 3); // a grey ramp
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The skin file must be in place before this call, since the load looks for it under dir_. The
    // slash ends the directory prefix that the skin name is joined to.
    Outcome Load(TCompleteModel& m, const std::string& skinName) const {
        WriteFile(dir_ / "x.md2", Md2Naming(skinName));
        return LoadMD2(m, (dir_ / "x.md2").string(), dir_.string() + "/", palette_);
    }
    // Keeps only the texts, so a test can compare the whole list and with it the number and order
    // of messages.
    static std::vector<std::string> Texts(const Outcome& r) {
        std::vector<std::string> texts;
        for (const auto& m : r.Messages())
            texts.push_back(m.text);
        return texts;
    }
    fs::path dir_;
    PaletteBytes palette_{};
};

// An 8 x 4 grey BMP (24 bits, bottom row first) whose pixel (x, y) is grey 10 x + y.
std::vector<std::uint8_t> GreyBmp() {
    // 14 bytes of file header and 40 of picture header; the pixels are appended behind them.
    std::vector<std::uint8_t> bmp(54, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    // A row is 8 pixels of 3 bytes, 24 in all. That is already a multiple of four, as BMP rows
    // must be, so no padding is added and the file is 150 bytes long.
    put32(2, 54 + 8 * 3 * 4);
    put32(10, 54);
    put32(14, 40);
    put32(18, 8);
    put32(22, 4);
    bmp[26] = 1;
    bmp[28] = 24;
    // A positive height means the bottom row comes first, hence y runs down from 3. The three
    // colour bytes are equal, so their order does not matter.
    for (int y = 3; y >= 0; --y)
        for (int x = 0; x < 8; ++x)
            bmp.insert(bmp.end(), 3, static_cast<std::uint8_t>(10 * x + y));
    return bmp;
}

TEST_F(Md2SkinImageTest, AStoredBmpNameLoadsQuantised) {
    WriteFile(dir_ / "skin.bmp", GreyBmp());
    TCompleteModel m;
    const Outcome r = Load(m, "skin.bmp");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(Texts(r), std::vector<std::string>{"The skin " + dir_.string() +
                                                 "/skin.bmp was quantised to the "
                                                 "program palette."});
    ASSERT_EQ(m.Skins.size(), 1u);
    // Greys run from 0 to 73 without repeating, so a flipped or shifted picture fails here: pixel
    // (7, 3) must be 73.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(m.Skins[0][static_cast<std::size_t>(y * 8 + x)], 10 * x + y) << x << "," << y;
}

// A missing PCX skin is replaced by a BMP of the same name, as by a PNG or TGA.
TEST_F(Md2SkinImageTest, AMissingPcxSkinIsReplacedByABmpOfItsName) {
    // Only the BMP is written; the PCX that the model names does not exist.
    fs::create_directories(dir_ / "models" / "x");
    WriteFile(dir_ / "models" / "x" / "skin.bmp", GreyBmp());
    TCompleteModel m;
    const Outcome r = Load(m, "models/x/skin.pcx");
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(m.Skins.size(), 1u);
    EXPECT_EQ(m.Skins[0][static_cast<std::size_t>(1 * 8 + 2)], 21) << "pixel (2, 1) is grey 21";
    ASSERT_FALSE(r.Messages().empty());
    EXPECT_NE(r.Messages().front().text.find("skin.bmp was used instead"), std::string::npos)
        << r.Messages().front().text;
}

// The width is over the limit while the height is exactly at it. The picture is refused but the
// model still loads, with the reason told first and its consequence second.
TEST_F(Md2SkinImageTest, APcxLargerThanASkinCanBeIsRefusedBeforeItIsDecoded) {
    TDIBitmap8 big;
    big.SetSize(8192, 4096);
    big.Clear(3);
    WriteFile(dir_ / "big.pcx", EncodePcx(big));
    TCompleteModel m;
    const Outcome r = Load(m, "big.pcx");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(Texts(r),
              (std::vector<std::string>{"The image is 8192 x 4096 pixels, larger than a skin can be (at most 4096 x 4096).",
                                        "Could not load the PCX file: " + dir_.string() +
                                            "/big.pcx.  Using blank skin."}));
    ASSERT_EQ(m.Skins.size(), 1u);
    // The blank skin has the model's own size, 8 x 4 or 32 pixels, and nothing of the refused
    // picture's size.
    EXPECT_EQ(m.Skins[0], std::vector<std::uint8_t>(32, 0));
}

} // namespace
} // namespace karst
