// BMP and JPEG skins, decoded like PNG and TGA, and the bounds every skin image format keeps: a header
// that announces more pixels than its file can hold, or a skin larger than the skin limits, is
// refused before anything is allocated for it.
#include "ImageTestUtil.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "image/SkinImageFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace karst {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string Said(const Outcome& result) {
    return result.Messages().empty() ? std::string() : result.Messages().front().text;
}

void Put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An uncompressed 8-bit BMP, bottom row first, rows padded to 4 bytes, written from the format's
// description: pixel (x, y) is index (x + 3 y) mod 256 of a palette whose entry i is (i, 255 - i, i / 2).
Bytes EncodeBmp8(int width, int height) {
    const std::uint32_t row = static_cast<std::uint32_t>((width + 3) & ~3);
    Bytes out(54 + 1024, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()) + row * static_cast<std::uint32_t>(height));
    Put32(out, 10, 54 + 1024);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(width));
    Put32(out, 22, static_cast<std::uint32_t>(height));
    Put16(out, 26, 1);
    Put16(out, 28, 8);
    Put32(out, 34, row * static_cast<std::uint32_t>(height));
    Put32(out, 46, 256);
    for (int i = 0; i < 256; ++i) {
        const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
        out[at] = static_cast<std::uint8_t>(i / 2);       // blue
        out[at + 1] = static_cast<std::uint8_t>(255 - i); // green
        out[at + 2] = static_cast<std::uint8_t>(i);       // red
    }
    for (int y = height - 1; y >= 0; --y)
        for (std::uint32_t x = 0; x < row; ++x)
            out.push_back(
                static_cast<std::uint8_t>(x < static_cast<std::uint32_t>(width) ? (x + 3 * y) % 256 : 0));
    return out;
}

PaletteBytes BmpPalette() {
    PaletteBytes p{};
    for (int i = 0; i < 256; ++i) {
        p[3 * static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        p[3 * static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(255 - i);
        p[3 * static_cast<std::size_t>(i) + 2] = static_cast<std::uint8_t>(i / 2);
    }
    return p;
}

bool HaveImageMagick() {
    return std::system("command -v convert > /dev/null 2>&1") == 0;
}

Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SkinImageFormats, BmpSkinsAreQuantisedLikePng) {
    // In the BMP's own palette every index has a colour of its own, so quantising gives it back.
    const PaletteBytes palette = BmpPalette();
    const Bytes file = EncodeBmp8(7, 5);
    SkinImageData data;
    ASSERT_TRUE(DecodeSkinImageFile("skin.BMP", file.data(), file.size(), palette.data(), data).Ok());
    EXPECT_TRUE(data.quantised);
    ASSERT_EQ(data.image.width, 7);
    ASSERT_EQ(data.image.height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(data.image.pixels[static_cast<std::size_t>(y * 7 + x)], (x + 3 * y) % 256)
                << x << "," << y;
}

TEST(SkinImageFormats, TheSampleModelsBmpSkinDecodes) {
    const fs::path bmp = "/usr/share/assimp/models/MD2/sydney.bmp";
    if (!fs::exists(bmp)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const Bytes file = ReadFile(bmp);
    const PaletteBytes palette = BmpPalette();
    SkinImageData data;
    ASSERT_TRUE(DecodeSkinImageFile(bmp.string(), file.data(), file.size(), palette.data(), data).Ok());
    EXPECT_EQ(data.image.width, 308);
    EXPECT_EQ(data.image.height, 193);
}

TEST(SkinImageFormats, JpegSkinsDecode) {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const fs::path dir = fs::temp_directory_path() / "karst-jpeg-skin";
    fs::create_directories(dir);
    const fs::path jpg = dir / "grey.jpg";
    // A flat mid grey survives JPEG coding exactly enough to find the palette's grey.
    ASSERT_EQ(
        std::system(("convert -size 24x16 xc:'rgb(128,128,128)' -quality 95 '" + jpg.string() + "'").c_str()),
        0);
    const Bytes file = ReadFile(jpg);
    fs::remove_all(dir);
    PaletteBytes palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(i / 3); // a grey ramp
    SkinImageData data;
    const Outcome r = DecodeSkinImageFile("grey.jpg", file.data(), file.size(), palette.data(), data);
    ASSERT_TRUE(r.Ok()) << Said(r);
    EXPECT_TRUE(data.quantised);
    ASSERT_EQ(data.image.width, 24);
    ASSERT_EQ(data.image.height, 16);
    for (std::uint8_t p : data.image.pixels)
        ASSERT_NEAR(p, 128, 2);
}

TEST(SkinImageFormats, DamagedJpegFilesAreRefusedWithTheReason) {
    // Files that made an earlier JPEG decoder write past its Huffman tables or its bit buffer.
    for (const char* name :
         {"huffman-table-too-long.jpg", "fill-bytes-before-start.jpg", "bits-run-out.jpg"}) {
        SCOPED_TRACE(name);
        const Bytes file = ReadFile(fs::path(KARST_SOURCE_DIR) / "fuzz" / "corpus" / "skinimage" / name);
        ASSERT_FALSE(file.empty());
        RgbImage rgb;
        const Outcome r = DecodeRgbImage(file.data(), file.size(), rgb);
        EXPECT_FALSE(r.Ok());
        ASSERT_EQ(r.Messages().size(), 1u);
        EXPECT_EQ(Said(r).rfind("The image file is ", 0), 0u) << Said(r);
        EXPECT_EQ(rgb.width, 0);
    }
}

TEST(SkinImageFormats, HeadersAnnouncingMorePixelsThanTheFileHoldsAreRefused) {
    // Each file claims 4000 x 4000 pixels (within the skin limits) but holds a few bytes of data.
    Bytes bmp = EncodeBmp8(4, 4);
    Put32(bmp, 18, 4000);
    Put32(bmp, 22, 4000);
    Bytes png =
        imagetest::EncodePng(4, 4, PNG_COLOR_TYPE_GRAY, 8,
                             std::vector<std::vector<std::uint8_t>>(4, std::vector<std::uint8_t>(4, 9)));
    for (int i = 0; i < 4; ++i) {
        png[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(4000u >> (24 - 8 * i));
        png[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(4000u >> (24 - 8 * i));
    }
    Bytes tga = imagetest::EncodeTga(2, 2, Bytes(12, 5), false, false);
    Put16(tga, 12, 4000);
    Put16(tga, 14, 4000);
    Bytes rleTga = imagetest::EncodeTga(2, 2, Bytes(12, 5), true, false);
    Put16(rleTga, 12, 4000);
    Put16(rleTga, 14, 4000);
    // A baseline grey JPEG of 4000 x 4000: start of image, a quantisation table, the frame header,
    // a DC and an AC Huffman table of one code each, the scan header, two bytes of data, the end.
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    jpeg.insert(jpeg.end(), 64, 1);
    jpeg.insert(jpeg.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x0F, 0xA0, 0x0F, 0xA0, 0x01, 0x01, 0x11, 0x00});
    for (std::uint8_t table : {0x00, 0x10}) {
        jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0x00, 0x14, table, 0x01});
        jpeg.insert(jpeg.end(), 15, 0);
        jpeg.push_back(0x00);
    }
    jpeg.insert(jpeg.end(),
                {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0xFF, 0xD9});
    struct Case {
        const char* name;
        const Bytes& file;
    };
    const Case cases[] = {
        {"lie.bmp", bmp}, {"lie.png", png}, {"lie.tga", tga}, {"lie-rle.tga", rleTga}, {"lie.jpg", jpeg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbImage rgb;
        const Outcome r = DecodeRgbImage(c.file.data(), c.file.size(), rgb);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(Said(r), "The image file is too short for its image size (4000 x 4000 pixels).");
        EXPECT_EQ(rgb.width, 0); // unchanged
    }
}

TEST(SkinImageFormats, PcxSkinsAreHeldToTheSkinLimits) {
    // A run-length PCX of 8192 x 4096 pixels is a valid file of a few hundred kilobytes; as a skin it
    // is more than a skin may be, and refused before it is decoded.
    TDIBitmap8 big;
    big.SetSize(8192, 4096);
    big.Clear(1);
    const Bytes file = EncodePcx(big);
    ASSERT_FALSE(file.empty());
    const PaletteBytes palette = BmpPalette();
    SkinImageData data;
    data.image.width = 3;
    const Outcome r = DecodeSkinImageFile("big.pcx", file.data(), file.size(), palette.data(), data);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(Said(r), "The image is 8192 x 4096 pixels, larger than a skin can be (at most 4096 x 4096).");
    EXPECT_EQ(data.image.width, 3);
    // Within the limits it reads, with its trailing palette.
    TDIBitmap8 small;
    small.SetSize(30, 20);
    small.Clear(4);
    small.SetPalette(palette.data(), false);
    const Bytes ok = EncodePcx(small);
    ASSERT_TRUE(DecodeSkinImageFile("small.pcx", ok.data(), ok.size(), palette.data(), data).Ok());
    EXPECT_EQ(data.image.width, 30);
    EXPECT_FALSE(data.quantised);
    EXPECT_TRUE(data.hasPcxPalette);
    EXPECT_EQ(data.pcxPalette, palette);
    EXPECT_EQ(data.image.pixels, Bytes(600, 4));
}

TEST(SkinImageFormats, NamesTellTheQuantisedFormats) {
    for (const char* name : {"a.png", "b.TGA", "c.bmp", "d.Jpg", "e.jpeg"})
        EXPECT_TRUE(IsQuantisedImageName(name)) << name;
    for (const char* name : {"a.pcx", "bmp/skin", "skin", "x.gif"})
        EXPECT_FALSE(IsQuantisedImageName(name)) << name;
}

TEST(SkinImageFormats, RemappingFindsTheNearestColour) {
    PaletteBytes from{}, to{};
    // `to` holds black, white and pure red at 0, 1 and 2, and white again at 3; the rest is white.
    for (std::size_t i = 3; i < to.size(); ++i)
        to[i] = 255;
    to[6] = 255, to[7] = 0, to[8] = 0;
    // `from` 0: dark grey, 1: light grey, 2: dark red, 3: white.
    const std::uint8_t colours[4][3] = {{40, 40, 40}, {200, 210, 220}, {150, 10, 20}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            from[static_cast<std::size_t>(3 * i + c)] = colours[i][c];
    IndexedImage image;
    image.width = 4;
    image.height = 1;
    image.pixels = {0, 1, 2, 3};
    RemapToPalette(image, from.data(), to.data());
    EXPECT_EQ(image.pixels, (Bytes{0, 1, 2, 1})); // white's lowest index
}

} // namespace
} // namespace karst
