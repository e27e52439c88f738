// karst-tool thumbnail: the preview file managers show, from a model file or a model in a pak, and
// nothing at all for a file that is not a model.
#include "ToolRunner.h"
#include "image/SkinImageFile.h"
#include "limits/PakTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace karst::test {
namespace {

const std::string kSydney = "/usr/share/assimp/models/MD2/sydney.md2";

class ThumbnailToolTest : public ToolDirTest {
  protected:
    ThumbnailToolTest() : ToolDirTest("thumbnail") {}

    RgbImage ReadPicture(const std::string& name) const {
        const std::string bytes = ReadText(Path(name));
        RgbImage image;
        EXPECT_TRUE(DecodeRgbImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image).Ok())
            << name << " is not a PNG";
        return image;
    }
    // The number of pixels that differ from the corner's colour (the background), and the bounds
    // of those pixels.
    static int ModelPixels(const RgbImage& image, int& minX, int& maxX, int& minY, int& maxY) {
        auto at = [&](int x, int y) {
            const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
            return std::array<std::uint8_t, 3>{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
        };
        const auto background = at(image.width / 2, 2);
        int count = 0;
        minX = minY = 1 << 30;
        maxX = maxY = -1;
        // The one-pixel frame of the camera view is not the model.
        for (int y = 1; y + 1 < image.height; ++y)
            for (int x = 1; x + 1 < image.width; ++x)
                if (at(x, y) != background) {
                    ++count;
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        return count;
    }
};

TEST_F(ThumbnailToolTest, FitsTheModelIntoAPictureOfTheAskedSize) {
    if (!std::filesystem::exists(kSydney)) GTEST_SKIP() << "assimp-testmodels is not installed";
    for (int size : {64, 256}) {
        const std::string out = "thumb" + std::to_string(size); // no extension, as thumbnailers pass
        const auto r = Tool("thumbnail " + kSydney + " " + out + " " + std::to_string(size));
        ASSERT_EQ(r.status, 0) << r.err;
        const RgbImage image = ReadPicture(out);
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        int minX, maxX, minY, maxY;
        ASSERT_GT(ModelPixels(image, minX, maxX, minY, maxY), size * size / 20) << "the model is hardly visible";
        // Fitted: the model reaches far out in its longer direction and stays inside the picture.
        EXPECT_GE(std::max(maxX - minX, maxY - minY), size * 7 / 10);
        EXPECT_GT(minX, 0);
        EXPECT_GT(minY, 0);
        EXPECT_LT(maxX, size - 1);
        EXPECT_LT(maxY, size - 1);
    }
}

TEST_F(ThumbnailToolTest, ReadsAModelInsideAPak) {
    if (!std::filesystem::exists(kSydney)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const std::string bytes = ReadText(kSydney);
    paktest::WriteFile(Path("pak0.pak"),
                       paktest::MakePak({{"models/sydney/tris.md2", std::vector<std::uint8_t>(bytes.begin(), bytes.end())}}));
    const auto r = Tool("thumbnail pak0.pak:models/sydney/tris.md2 out.png 128");
    ASSERT_EQ(r.status, 0) << r.err;
    const RgbImage image = ReadPicture("out.png");
    EXPECT_EQ(image.width, 128);
    int minX, maxX, minY, maxY;
    EXPECT_GT(ModelPixels(image, minX, maxX, minY, maxY), 128 * 128 / 20);
}

TEST_F(ThumbnailToolTest, DamagedOrMissingFilesGiveExitOneAndNoPicture) {
    Write("noise.md2", std::string(600, '\x5a'));
    Write("header.md2", std::string("IDP2\x08\0\0\0", 8) + std::string(60, '\xff'));
    Write("empty.mdl", "");
    Write("text.kst", "not a model at all");
    for (const char* in : {"noise.md2", "header.md2", "empty.mdl", "text.kst", "missing.md2", "nopak.pak:a.md2"}) {
        const auto r = Tool(std::string("thumbnail ") + in + " out.png 128");
        EXPECT_EQ(r.status, 1) << in << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(Path("out.png"))) << in;
    }
}

TEST_F(ThumbnailToolTest, RefusesBadSizes) {
    for (const char* size : {"0", "-5", "abc", "99999", "12x12", ""}) {
        const auto r = Tool(std::string("thumbnail ") + kSydney + " out.png '" + size + "'");
        EXPECT_EQ(r.status, 2) << size;
        EXPECT_FALSE(std::filesystem::exists(Path("out.png"))) << size;
    }
}

} // namespace
} // namespace karst::test
