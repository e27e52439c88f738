// PCX rows as other programs code them: every row padded to the bytes-per-line field, which the
// format wants even (a 301-pixel row is coded as 302 pixels). Files of older versions of this program
// code rows of exactly `width` pixels under a larger field; both kinds read the same picture.
#include "image/Pcx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace karst {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The picture of the tests: pixel (x, y) holds (x * 7 + y * 13) mod 251, with runs of equal pixels
// here and there so that the coder's runs cross the row end wherever a pad byte follows.
std::uint8_t PixelAt(int x, int y) {
    if ((x / 40 + y) % 3 == 0) return static_cast<std::uint8_t>(200 + y % 50); // runs, some >= 0xC0
    return static_cast<std::uint8_t>((x * 7 + y * 13) % 251);
}

void Put16(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// An encoder written from the format's description, independent of the program's own: a 128-byte
// header, then every row of `bytesPerLine` pixels (the picture's `width`, then `pad` bytes) coded in
// runs of at most 63 that never cross a row, then 0x0C and a 768-byte palette.
Bytes EncodeStandardPcx(int width, int height, int bytesPerLine, std::uint8_t pad, bool palette = true) {
    Bytes out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    Put16(out, 8, width - 1);
    Put16(out, 10, height - 1);
    Put16(out, 12, 72);
    Put16(out, 14, 72);
    out[65] = 1;
    Put16(out, 66, bytesPerLine);
    Put16(out, 68, 1);
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < bytesPerLine; ++x)
            row.push_back(x < width ? PixelAt(x, y) : pad);
        for (std::size_t i = 0; i < row.size();) {
            std::size_t n = 1;
            while (i + n < row.size() && row[i + n] == row[i] && n < 63)
                ++n;
            if (n > 1 || row[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | n));
            out.push_back(row[i]);
            i += n;
        }
    }
    if (palette) {
        out.push_back(0x0C);
        for (int i = 0; i < 768; ++i)
            out.push_back(static_cast<std::uint8_t>(i / 3));
    }
    return out;
}

// Image row r of the surface as read (texture order: memory row r).
std::uint8_t ReadAt(const TDIBitmap8& s, int x, int r) {
    return s.pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(s.stride) +
                    static_cast<std::size_t>(x)];
}

::testing::AssertionResult HoldsThePicture(const TDIBitmap8& s, int width, int height) {
    if (s.width != width || s.height != height)
        return ::testing::AssertionFailure() << "size " << s.width << " x " << s.height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ReadAt(s, x, y) != PixelAt(x, y))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << int(ReadAt(s, x, y)) << ", not "
                       << int(PixelAt(x, y));
    return ::testing::AssertionSuccess();
}

TEST(PcxRows, RowsPaddedToTheFieldReadAsThePicture) {
    struct Case {
        const char* what;
        int width, height, bytesPerLine;
        std::uint8_t pad;
        bool palette;
    };
    const Case cases[] = {
        {"odd width, padded to even", 301, 40, 302, 0, true},
        {"a pad byte of 0xFF, coded as a run of one", 301, 40, 302, 0xFF, true},
        {"odd width without a trailing palette", 301, 40, 302, 0, false},
        {"one pixel wide", 1, 9, 2, 7, true},
        {"padded to a multiple of 4", 5, 6, 8, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = EncodeStandardPcx(c.width, c.height, c.bytesPerLine, c.pad, c.palette);
        TDIBitmap8 s;
        ASSERT_TRUE(ReadPcxFromMemory(s, file.data(), file.size()).Ok());
        EXPECT_TRUE(HoldsThePicture(s, c.width, c.height));
    }
}

TEST(PcxRows, RowsOfExactlyTheWidthStillRead) {
    // The program's writer today (field = width), an older version of it (field = width rounded up
    // to even, rows of width pixels) and an even width, where both readings agree.
    for (int width : {301, 64, 7}) {
        SCOPED_TRACE(width);
        TDIBitmap8 picture;
        picture.SetSize(width, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < width; ++x)
                picture.At(x, y) = PixelAt(x, y);
        Bytes file = EncodePcx(picture);
        ASSERT_FALSE(file.empty());
        TDIBitmap8 s;
        ASSERT_TRUE(ReadPcxFromMemory(s, file.data(), file.size()).Ok());
        EXPECT_TRUE(HoldsThePicture(s, width, 12));
        Put16(file, 66, (width + 1) & ~1); // as older versions wrote the field
        TDIBitmap8 old;
        ASSERT_TRUE(ReadPcxFromMemory(old, file.data(), file.size()).Ok());
        EXPECT_TRUE(HoldsThePicture(old, width, 12));
    }
}

TEST(PcxRows, ALyingFieldFallsBackToRowsOfTheWidth) {
    // A field far beyond the data: the rows are read as `width` pixels, nothing is allocated for it.
    Bytes file = EncodeStandardPcx(301, 40, 302, 0);
    TDIBitmap8 reference;
    ASSERT_TRUE(ReadPcxFromMemory(reference, file.data(), file.size()).Ok());
    Put16(file, 66, 65535);
    TDIBitmap8 s;
    ASSERT_TRUE(ReadPcxFromMemory(s, file.data(), file.size()).Ok());
    EXPECT_EQ(s.width, 301);
    EXPECT_EQ(s.height, 40);
    // Read as rows of 301 the pad bytes shift the rows: not the picture, but read without fault.
    EXPECT_FALSE(HoldsThePicture(s, 301, 40));
}

} // namespace
} // namespace karst
