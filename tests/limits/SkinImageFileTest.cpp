/*
 * Runs PNG and TGA files built in memory, and one damaged PNG from the fuzz corpus, through
 * DecodeRgbImage, which fills an RgbImage of three bytes per pixel with the top row first.
 * Refusals come back as an Outcome holding one message, and the tests check that text as well as
 * the failure. A separate test takes an RgbImage on to palette indices and uses the painting code
 * as the reference for them. The tests keep no state between them, but the corpus one needs the
 * source tree at KARST_SOURCE_DIR.
 */
#include "image/SkinImageFile.h"
#include "ImageTestUtil.h"
#include "image/Palette.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace karst {
namespace {

using imagetest::EncodePng;
using imagetest::EncodeTga;

// The one message of a refusal, or nothing.
std::string Said(const Outcome& result) {
    return result.Messages().empty() ? std::string() : result.Messages().front().text;
}

// A file that cannot be opened gives an empty vector and no error, because the stream iterator is
// then at its end from the start. Callers must therefore check for empty before they blame the
// decoder.
std::vector<std::uint8_t> ReadCorpus(const std::string& name) {
    std::ifstream in(std::string(KARST_SOURCE_DIR) + "/fuzz/corpus/skinimage/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A palette with a repeated colour (entries 3 and 200 are both pure red) and a ramp elsewhere.
PaletteBytes TestPalette() {
    PaletteBytes p{};
    for (int j = 0; j < 256; ++j) {
        // Entry j is (j, 7j mod 256, 255 - j), so entry 77 is (77, 27, 178). The first channel
        // alone tells the ramp entries apart, and entry 255 has 249 as its green, which leaves 3
        // and 200 as the only equal pair.
        p[3 * static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(j);
        p[3 * static_cast<std::size_t>(j) + 1] = static_cast<std::uint8_t>((j * 7) & 255);
        p[3 * static_cast<std::size_t>(j) + 2] = static_cast<std::uint8_t>(255 - j);
    }
    for (int j : {3, 200})
        p[3 * static_cast<std::size_t>(j)] = 255, p[3 * static_cast<std::size_t>(j) + 1] = 0,
              p[3 * static_cast<std::size_t>(j) + 2] = 0;
    return p;
}

// What painting makes of a colour: the oracle for the quantiser.
std::uint8_t PaintedIndex(const PaletteBytes& pal, const PaintTable& table, int r, int g, int b) {
    // The colour is first encoded against the palette and the code then looked up in the table, so
    // the table must have been computed from this same palette.
    return PaintIndex(table, EncodePaintColour(pal.data(), r, g, b));
}

TEST(SkinImageFile, QuantisesAsPaintingMapsColours) {
    const PaletteBytes pal = TestPalette();
    PaintTable table{};
    ComputePaintTable(pal.data(), table.data());
    RgbImage image;
    image.width = 64;
    image.height = 64;
    // The fixed seed gives the same noise on every run, since the standard specifies the output of
    // mt19937.
    std::mt19937 rng(5);
    for (int i = 0; i < 64 * 64; ++i)
        for (int c = 0; c < 3; ++c)
            image.rgb.push_back(static_cast<std::uint8_t>(rng()));
    // Exact palette colours, the repeated red among them.
    for (std::size_t j : {0u, 3u, 77u, 200u, 255u})
        std::copy_n(pal.begin() + static_cast<std::ptrdiff_t>(3 * j), 3,
                    image.rgb.begin() + static_cast<std::ptrdiff_t>(3 * j));
    const IndexedImage q = QuantiseToPalette(image, pal.data(), table.data());
    ASSERT_EQ(q.pixels.size(), 64u * 64u);
    for (std::size_t i = 0; i < q.pixels.size(); ++i)
        ASSERT_EQ(q.pixels[i],
                  PaintedIndex(pal, table, image.rgb[3 * i], image.rgb[3 * i + 1], image.rgb[3 * i + 2]))
            << i;
    EXPECT_EQ(q.pixels[3], 3);   // the lowest index of pure red
    EXPECT_EQ(q.pixels[200], 3); // ... also where entry 200 was copied
    EXPECT_EQ(q.pixels[77], 77);
}

TEST(SkinImageFile, PngAndTgaOfEveryLayoutDecodeToTheSamePixels) {
    // TGA packets hold at most 128 pixels. The 390 pixels in all also exceed the 256 entries of a
    // palette, which matters below.
    const int w = 130, h = 3; // wider than one run-length packet
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 80),
                                   static_cast<std::uint8_t>(x ^ y)});
    std::vector<std::vector<std::uint8_t>> rgbRows, rgbaRows, greyRows, paletteRows, deepRows;
    std::vector<png_color> plte;
    for (int y = 0; y < h; ++y) {
        const auto* row = rgb.data() + 3 * static_cast<std::size_t>(y * w);
        rgbRows.emplace_back(row, row + 3 * w);
        std::vector<std::uint8_t> rgba, deep, pal;
        for (int x = 0; x < w; ++x) {
            // Alpha runs from 0 to 129 along the row, yet the result must equal the plain RGB
            // picture, so a decoder that blended by alpha would fail.
            rgba.insert(rgba.end(),
                        {row[3 * x], row[3 * x + 1], row[3 * x + 2], static_cast<std::uint8_t>(x)});
            for (int c = 0; c < 3; ++c)
                deep.insert(deep.end(), {row[3 * x + c], 0x55}); // 16 bits: the high byte is the value
            // Pixels 0 to 255 each get their own index and the rest get 0. The last with its own
            // is x = 125 of row 1, as 130 + 125 = 255.
            pal.push_back(static_cast<std::uint8_t>(y * w + x < 256 ? y * w + x : 0));
        }
        rgbaRows.push_back(rgba);
        deepRows.push_back(deep);
        paletteRows.push_back(pal);
        greyRows.emplace_back(static_cast<std::size_t>(w), static_cast<std::uint8_t>(40 * y));
    }
    for (int i = 0; i < 256; ++i) {
        // Entry i takes the colour of pixel i: entry 131 comes from x = 1, y = 1 and is (1, 80,
        // 0).
        const std::size_t y = static_cast<std::size_t>(i / w), x = static_cast<std::size_t>(i % w);
        const auto* px = y < static_cast<std::size_t>(h) ? rgb.data() + 3 * (y * w + x) : rgb.data();
        plte.push_back({px[0], px[1], px[2]});
    }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        // False for the two files that cannot carry the whole picture, the grey one and the
        // 256-colour one; these get their own checks after the loop.
        bool sameAsRgb;
    };
    const std::vector<Case> cases = {
        {"png rgb", EncodePng(w, h, PNG_COLOR_TYPE_RGB, 8, rgbRows), true},
        {"png rgba", EncodePng(w, h, PNG_COLOR_TYPE_RGBA, 8, rgbaRows), true},
        {"png 16 bit", EncodePng(w, h, PNG_COLOR_TYPE_RGB, 16, deepRows), true},
        {"png palette", EncodePng(w, h, PNG_COLOR_TYPE_PALETTE, 8, paletteRows, plte), false},
        {"png grey", EncodePng(w, h, PNG_COLOR_TYPE_GRAY, 8, greyRows), false},
        {"tga bottom-up", EncodeTga(w, h, rgb, false, false), true},
        {"tga top-down", EncodeTga(w, h, rgb, false, true), true},
        {"tga run-length", EncodeTga(w, h, rgb, true, false), true},
    };
    for (const Case& c : cases) {
        RgbImage out;
        const Outcome decoded = DecodeRgbImage(c.file.data(), c.file.size(), out);
        ASSERT_TRUE(decoded.Ok()) << c.what << ": " << Said(decoded);
        EXPECT_EQ(out.width, w) << c.what;
        EXPECT_EQ(out.height, h) << c.what;
        if (c.sameAsRgb) {
            EXPECT_EQ(out.rgb, rgb) << c.what;
        }
    }
    RgbImage grey;
    // The cases are picked by position here, 4 for grey and 3 for palette, so reordering the table
    // breaks these checks.
    ASSERT_TRUE(DecodeRgbImage(cases[4].file.data(), cases[4].file.size(), grey).Ok());
    EXPECT_EQ(grey.rgb[3 * (2 * w + 5)], 80); // grey 80 in the third row, on every channel
    EXPECT_EQ(grey.rgb[3 * (2 * w + 5) + 2], 80);
    RgbImage indexed;
    ASSERT_TRUE(DecodeRgbImage(cases[3].file.data(), cases[3].file.size(), indexed).Ok());
    // Half of 256 pixels, 384 bytes, stays within the pixels that have a palette entry of their
    // own.
    EXPECT_TRUE(std::equal(indexed.rgb.begin(), indexed.rgb.begin() + 3 * 256 / 2, rgb.begin()));
}

TEST(SkinImageFile, DamagedAndOversizedFilesAreRefused) {
    const std::vector<std::uint8_t> good =
        EncodePng(4, 4, PNG_COLOR_TYPE_GRAY, 8,
                  std::vector<std::vector<std::uint8_t>>(4, std::vector<std::uint8_t>(4, 9)));
    ASSERT_FALSE(good.empty());
    // The IHDR width and height live at bytes 16 and 20; a claim of 20000 x 20000 is refused before
    // anything is allocated (its checksum is not even reached), 5000 x 5000 by the pixel count.
    auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> b = good;
        for (int i = 0; i < 4; ++i) {
            // PNG stores these numbers with the highest byte first: 20000 is 0x4E20 and becomes 00
            // 00 4E 20.
            b[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
            b[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
        }
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        // Left empty where any message will do; the message must still not be blank.
        std::string error;
    };
    // The cut at 40 bytes falls just after the signature and the IHDR chunk, which take 33, so the
    // truncated file has a whole header but no image data.
    const std::vector<Case> cases = {
        {"empty", {}, "The image file is empty or too large."},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), ""},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}, ""},
        {"huge", withSize(20000, 20000), ""},
        {"too many pixels", withSize(5000, 5000), ""},
        {"tga huge", EncodeTga(1, 1, {1, 2, 3}, false, false), ""},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = c.file;
        // Bytes 12 to 15 of a TGA header are width and height, so this claims 65535 x 65535. The
        // table is const, hence the patch on the copy.
        if (std::string(c.what) == "tga huge")
            file[12] = 0xFF, file[13] = 0xFF, file[14] = 0xFF, file[15] = 0xFF;
        RgbImage out;
        out.width = 7;
        const Outcome decoded = DecodeRgbImage(file.data(), file.size(), out);
        EXPECT_FALSE(decoded.Ok()) << c.what;
        ASSERT_EQ(decoded.Messages().size(), 1u) << c.what;
        const std::string error = Said(decoded);
        EXPECT_FALSE(error.empty()) << c.what;
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error) << c.what;
        }
        EXPECT_EQ(out.width, 7) << c.what; // unchanged
    }
    RgbImage out;
    const Outcome decoded = DecodeRgbImage(cases[4].file.data(), cases[4].file.size(), out);
    EXPECT_FALSE(decoded.Ok());
    EXPECT_EQ(Said(decoded), "The image is 5000 x 5000 pixels, larger than a skin can be (at most 4096 x 4096).");
}

TEST(SkinImageFile, ADeflateStreamThatNeverEndsIsRefused) {
    // A 4 x 2 palette image whose damaged compressed data would go on producing bytes as long as
    // memory lasts; the decoder may use no more than the image can need.
    const std::vector<std::uint8_t> file = ReadCorpus("endless-deflate.png");
    // Without this a missing corpus file would be refused as empty and look like a decoder
    // failure.
    ASSERT_FALSE(file.empty());
    RgbImage out;
    const Outcome decoded = DecodeRgbImage(file.data(), file.size(), out);
    EXPECT_FALSE(decoded.Ok());
    EXPECT_EQ(Said(decoded), "The image file is damaged (outofmem).");
}

TEST(SkinImageFile, NamesTellPngAndTga) {
    EXPECT_TRUE(IsPngOrTgaName("models/x/skin.PNG"));
    EXPECT_TRUE(IsPngOrTgaName("skin.tga"));
    EXPECT_FALSE(IsPngOrTgaName("skin.pcx"));
    EXPECT_FALSE(IsPngOrTgaName("png/skin"));
}

} // namespace
} // namespace karst
