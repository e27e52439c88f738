/*
 * Checks the PCX encoder and reader and the BMP encoder at the level of single bytes. Small
 * surfaces built by Picture are encoded and their bytes compared, while Header builds PCX files by
 * hand to feed the reader both valid and refused input. The two sides meet in round trips through
 * memory and through a file. Row order matters throughout: pictures are drawn with At, but the
 * reader's result is compared through pixels and stride, because rows are padded to a multiple of
 * four bytes.
 */
#include "image/Pcx.h"
#include "image/Bmp.h"

#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace karst;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture in drawing order from rows of pixel values.
TDIBitmap8 Picture(const std::vector<Bytes>& rows) {
    // The first row sets the width, so there must be at least one row and none may be shorter than
    // the first.
    TDIBitmap8 s;
    s.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    s.Clear(0);
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.width; ++x)
            s.At(x, y) = rows[y][x];
    return s;
}

// The 769 bytes cut from the end are the marker and 256 colours of three bytes, so the file must
// hold at least 897 bytes.
Bytes Body(const Bytes& file) {
    // Between the header and the 0x0C palette marker.
    return Bytes(file.begin() + 128, file.end() - 769);
}

// The defaults form a header the reader accepts, so a refusal test can spoil one field at a time.
// Bounds are inclusive: an xmax of 3 with an xmin of 0 means four columns.
Bytes Header(int xmin, int ymin, int xmax, int ymax, std::uint8_t version = 5, std::uint8_t encoding = 1,
             std::uint8_t bits = 8, std::uint8_t maker = 10) {
    Bytes h(128, 0);
    h[0] = maker;
    h[1] = version;
    h[2] = encoding;
    h[3] = bits;
    // Stores 16 bits, low byte first. Negative bounds work too: -32768 becomes 0x00, 0x80.
    auto put = [&](int at, int v) {
        h[at] = static_cast<std::uint8_t>(v & 0xFF);
        h[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    put(4, xmin);
    put(6, ymin);
    put(8, xmax);
    put(10, ymax);
    return h;
}

// The top byte is widened before its shift, since a value of 0x80 or more would otherwise reach
// the sign bit of an int.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

} // namespace

TEST(PcxWriteTest, RowsAreRunLengthCodedWithoutCrossingTheLastPixel) {
    struct Case {
        const char* what;
        Bytes row;
        Bytes body;
    };
    // A count byte is 0xC0 plus the run length, and the last pixel of a row is coded on its own.
    // Three pixels of 0xC0 thus become a run of two and a run of one. A lone value from 0xC0 up
    // needs the count 0xC1, or it would itself be read as a count; 191 is the highest that can
    // stand bare.
    const Case cases[] = {
        {"two equal pixels at the end", {5, 9, 9}, {5, 0xC1, 9, 9}},
        {"a high value alone", {200}, {0xC1, 200}},
        {"a value below the run marker", {191}, {191}},
        {"a run then a different pixel", {4, 4, 4, 7}, {0xC3, 4, 7}},
        {"a high run", {0xC0, 0xC0, 0xC0}, {0xC2, 0xC0, 0xC1, 0xC0}},
    };
    for (const auto& c : cases) {
        const Bytes file = EncodePcx(Picture({c.row}));
        EXPECT_EQ(Body(file), c.body) << c.what;
    }
    // A run holds at most 63 pixels: three full runs make 189, 0xCA adds 10, and the last pixel
    // makes 200.
    const Bytes file = EncodePcx(Picture({Bytes(200, 7)}));
    EXPECT_EQ(Body(file), (Bytes{0xFF, 7, 0xFF, 7, 0xFF, 7, 0xCA, 7, 7}));
}

TEST(PcxWriteTest, HeaderAndPaletteFollowTheSurface) {
    TDIBitmap8 s = Picture({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
    std::uint8_t pal[768];
    for (int i = 0; i < 768; ++i)
        pal[i] = static_cast<std::uint8_t>(255 - i % 256);
    s.SetPalette(pal, false);
    const Bytes file = EncodePcx(s);
    EXPECT_EQ((Bytes(file.begin(), file.begin() + 4)), (Bytes{10, 5, 1, 8}));
    // The upper bounds are the last column and row, one less than the width and height stored at
    // bytes 12 to 15.
    EXPECT_EQ(file[8] | file[9] << 8, 4);   // xmax
    EXPECT_EQ(file[10] | file[11] << 8, 1); // ymax
    EXPECT_EQ(file[12] | file[13] << 8, 5);
    EXPECT_EQ(file[14] | file[15] << 8, 2);
    EXPECT_EQ(file[65], 1);
    // Bytes per line says what each row holds, odd or not, so that readers following it agree.
    EXPECT_EQ(file[66] | file[67] << 8, 5);
    EXPECT_EQ(Body(file), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(file[file.size() - 769], 0x0C);
    EXPECT_TRUE(std::equal(pal, pal + 768, file.end() - 768));

    TDIBitmap8 back;
    ASSERT_TRUE(ReadPcxFromMemory(back, file.data(), file.size()).Ok());
    ASSERT_EQ(back.width, 5);
    ASSERT_EQ(back.rows, 2);
    // The reader keeps image order: image row r at memory row r.
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.pixels[r * back.stride + x], s.At(x, r));
}

TEST(PcxReadTest, HeaderChecksShowTheirMessages) {
    struct Case {
        Bytes file;
        const char* message;
    };
    // Enough for the 4 x 4 images, so those are refused for their header alone. For 100 x 100 it
    // is not: 64 bytes hold at most 32 runs of 63, or 2016 of the 10000 pixels.
    const Bytes body(64, 1);
    auto with = [&](Bytes h) {
        h.insert(h.end(), body.begin(), body.end());
        return h;
    };
    // The four-byte file starts correctly but ends before the 128-byte header does. Bounds from 5
    // to 3 give a width of -1. The full range from -32768 to 32767 gives 65536, which would wrap
    // to 0 if the size were kept in 16 bits.
    const Case cases[] = {
        {with(Header(0, 0, 3, 3, 5, 1, 8, 11)), "Not a PCX file"},
        {Bytes{10, 5, 1, 8}, "Not a PCX file"},
        {with(Header(0, 0, 3, 3, 3)), "Must be PCX version 3.0"},
        {with(Header(0, 0, 3, 3, 5, 0)), "Must be PCX run length encoding."},
        {with(Header(0, 0, 3, 3, 5, 1, 4)), "Must be an 8-bit PCX file"},
        {with(Header(5, 0, 3, 3)), "The PCX image size is not valid"},
        {with(Header(0, 0, 20000, 3)), "The PCX image is too large (20001 x 4 pixels; at most 16384 x 16384)"},
        {with(Header(-32768, -32768, 32767, 32767)),
         "The PCX image is too large (65536 x 65536 pixels; at most 16384 x 16384)"},
        {with(Header(0, 0, 99, 99)), "The PCX file is too short for its image size (100 x 100 pixels)"},
    };
    for (const auto& c : cases) {
        TDIBitmap8 s;
        s.SetSize(3, 2);
        s.Clear(42);
        const Outcome r = ReadPcxFromMemory(s, c.file.data(), c.file.size());
        EXPECT_FALSE(r.Ok()) << c.message;
        ASSERT_EQ(r.Messages().size(), 1u) << c.message;
        EXPECT_EQ(r.Messages()[0].text, c.message);
        EXPECT_EQ(r.Messages()[0].title, "Error");
        EXPECT_EQ(s.width, 3);
        // Three columns are padded to a stride of 4, so two rows make the eight bytes.
        EXPECT_EQ(s.pixels, Bytes(8, 42)) << "a refused file leaves the surface as it was";
    }
}

TEST(PcxReadTest, WidthComesFromTheHeaderBoundsAndRunsStopAtTheRowEnd) {
    // The width is 73 - 10 + 1 = 64, so the left bound has to be subtracted. The run of 63 leaves
    // one place in row 0, which takes a single 2. The other four are dropped, and pixel 0 of row 1
    // is a 3.
    Bytes file = Header(10, 0, 73, 1);
    // Row 0: a run of 63 and a run of 5 that overflows the row by 4; row 1 begins afresh.
    for (Bytes part : {Bytes{0xFF, 1}, Bytes{0xC5, 2}, Bytes{0xC0 + 63, 3}, Bytes{4}})
        file.insert(file.end(), part.begin(), part.end());
    TDIBitmap8 s;
    const Outcome r = ReadPcxFromMemory(s, file.data(), file.size());
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(s.width, 64);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.pixels[62], 1);
    EXPECT_EQ(s.pixels[63], 2);
    EXPECT_EQ(s.pixels[s.stride + 0], 3);
    EXPECT_EQ(s.pixels[s.stride + 62], 3);
    EXPECT_EQ(s.pixels[s.stride + 63], 4);
    EXPECT_TRUE(r.Messages().empty());
}

TEST(PcxReadTest, BytesPerLineIsNotUsedWhenReading) {
    // An odd-width file whose header rounds bytes per line up to even but whose rows hold only the
    // width: rows follow one another without a pad byte.
    Bytes file = Header(0, 0, 4, 1);
    // If the reader followed this value it would skip the 6 as a pad byte and start the second row
    // at 7.
    file[66] = 6;
    for (std::uint8_t b : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
        file.push_back(b);
    TDIBitmap8 s;
    ASSERT_TRUE(ReadPcxFromMemory(s, file.data(), file.size()).Ok());
    EXPECT_EQ((Bytes(s.pixels.begin(), s.pixels.begin() + 5)), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ((Bytes(s.pixels.begin() + s.stride, s.pixels.begin() + s.stride + 5)), (Bytes{6, 7, 8, 9, 10}));
}

TEST(PcxReadTest, DataEndingEarlyLeavesTheRemainingPixelsZero) {
    // The 4 x 3 image needs 12 pixels, but the data yields only seven: four single values and a
    // run of three. Four columns need no padding, so the first 12 bytes of pixels are the whole
    // image.
    Bytes file = Header(0, 0, 3, 2);
    for (std::uint8_t b : {5, 6, 7, 8, 0xC3, 9})
        file.push_back(b);
    // A run marker as the very last byte has no value and is ignored.
    file.push_back(0xC4);
    TDIBitmap8 s;
    ASSERT_TRUE(ReadPcxFromMemory(s, file.data(), file.size()).Ok());
    EXPECT_EQ((Bytes(s.pixels.begin(), s.pixels.begin() + 12)), (Bytes{5, 6, 7, 8, 9, 9, 9, 0, 0, 0, 0, 0}));
}

TEST(PcxFileTest, MissingFileFailsSilentlyAndWrittenFilesReadBack) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("karst_pcx_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TDIBitmap8 s;
    // A path that cannot be read as a file gives a failure without a message, whereas refused
    // contents carry one. Callers can tell the two apart by this.
    for (const std::string& path : {(dir / "missing.pcx").string(), dir.string(), std::string("/dev/zero")}) {
        const Outcome r = ReadPcx(s, path); // a device is not read without end
        EXPECT_FALSE(r.Ok()) << path;
        EXPECT_TRUE(r.Messages().empty()) << path;
    }

    // The rows mix runs that reach the last pixel with values above the run marker, the cases
    // where writer and reader could disagree.
    TDIBitmap8 p = Picture({{1, 1, 1, 200, 200}, {0, 255, 3, 3, 3}, {9, 9, 9, 9, 9}});
    ASSERT_TRUE(WritePcx(p, (dir / "p.pcx").string()).Ok());
    ASSERT_TRUE(ReadPcx(s, (dir / "p.pcx").string()).Ok());
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(s.pixels[r * s.stride + x], p.At(x, r));
    // Bytes past what the image can use (here a long tail after the palette) are not needed.
    {
        std::ofstream tail(dir / "p.pcx", std::ios::binary | std::ios::app);
        tail << std::string(100000, '\xC5');
    }
    TDIBitmap8 t;
    ASSERT_TRUE(ReadPcx(t, (dir / "p.pcx").string()).Ok());
    EXPECT_EQ(t.pixels, s.pixels);
    // Neither writer creates missing directories, and a surface without a size is not written at
    // all.
    EXPECT_FALSE(WritePcx(p, (dir / "no" / "such" / "dir.pcx").string()).Ok());
    EXPECT_FALSE(WriteBmp(p, (dir / "no" / "such" / "dir.bmp").string()).Ok());
    EXPECT_FALSE(WritePcx(TDIBitmap8{}, (dir / "empty.pcx").string()).Ok());
    std::filesystem::remove_all(dir);
}

TEST(BmpWriteTest, LayoutKeepsTheStrideAndMemoryOrder) {
    TDIBitmap8 s;
    // The odd width of 401 gives a stride of 404, so each row ends in three padding columns that
    // can be told apart in the file.
    s.SetSize(401, 3);
    s.Clear(17);
    s.PutPixel(0, 0, 99); // top-left: the last memory row
    std::uint8_t pal[768] = {};
    pal[3 * 99 + 0] = 10;
    pal[3 * 99 + 1] = 20;
    pal[3 * 99 + 2] = 30;
    s.SetPalette(pal, false);
    const Bytes file = EncodeBmp(s);
    // The 1078 bytes ahead of the pixels are 14 for the file header, 40 for the info header and
    // 256 colours of four bytes.
    ASSERT_EQ(file.size(), 404u * 3u + 1078u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), 404u * 3u + 1078u);
    EXPECT_EQ(Le32(file, 6), 0u);
    EXPECT_EQ(Le32(file, 10), 1078u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), 404u); // width is the stride
    EXPECT_EQ(Le32(file, 22), 3u);
    EXPECT_EQ(Le32(file, 34), 404u * 3u);
    EXPECT_EQ(Le32(file, 50), 100u);
    // Colours are stored blue, green, red and a zero, the reverse of the palette's own order.
    EXPECT_EQ((Bytes(file.begin() + 54 + 4 * 99, file.begin() + 54 + 4 * 100)), (Bytes{30, 20, 10, 0}));
    // BMP rows run from the bottom up, as they do in memory, so the top-left pixel opens the third
    // and last row of the file.
    EXPECT_EQ(file[1078 + 2 * 404], 99);
    EXPECT_EQ(file[1078 + 403], 17); // padding columns keep the cleared colour
}
