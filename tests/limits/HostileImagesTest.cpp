// Images whose headers announce far more than their files hold, or that are large only because they
// are sparse: karst-tool's image, palette and skin-import refuse or read them with memory near the
// image's own size, under an address-space limit of 2 GB, and never end with an uncaught exception.
// The big files are made sparse (ftruncate), so they take no room on the disk.
#include "limits/ChildProcess.h"
#include "skins/SkinTestModel.h"

#include "formats/Native.h"
#include "image/Pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KARST_MEMORY_MEASURED 0
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KARST_MEMORY_MEASURED 0
#endif
#ifndef KARST_MEMORY_MEASURED
#define KARST_MEMORY_MEASURED 1
#endif

namespace karst {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

[[maybe_unused]] constexpr long kMemoryGoalKb = 300 * 1024;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

void Put16(Bytes& b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// A 128-byte header of an 8-bit run-length PCX of width x height (bytes per line = width).
Bytes PcxHeader(int width, int height) {
    Bytes h(128, 0);
    h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;
    Put16(h, 8, width - 1);
    Put16(h, 10, height - 1);
    h[65] = 1;
    Put16(h, 66, width);
    return h;
}

// Every row a run of one colour, coded in the longest runs (63 pixels for 2 bytes): a legal file of
// 2 / 63 of a byte a pixel, then the trailing palette.
Bytes FlatPcx(int width, int height) {
    Bytes file = PcxHeader(width, height);
    Bytes row;
    for (int left = width; left > 0; left -= 63) {
        row.push_back(static_cast<std::uint8_t>(0xC0 | std::min(63, left)));
        row.push_back(7);
    }
    file.reserve(file.size() + row.size() * static_cast<std::size_t>(height) + 769);
    for (int y = 0; y < height; ++y)
        file.insert(file.end(), row.begin(), row.end());
    file.push_back(0x0C);
    for (int i = 0; i < 768; ++i)
        file.push_back(static_cast<std::uint8_t>(i % 251));
    return file;
}

class HostileImagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = fs::temp_directory_path() / ("karst-hostile-images-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A sparse file of `size` bytes holding `pieces` (offset, bytes) and zeros elsewhere.
    void WriteSparse(const std::string& name, std::uint64_t size,
                     const std::vector<std::pair<std::uint64_t, Bytes>>& pieces) const {
        const int fd = ::open(Path(name).c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        for (const auto& [at, bytes] : pieces)
            ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)),
                      static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    // karst-tool in the test's directory under an address-space limit of limitKb (not in a
    // sanitizer's build, whose shadow memory needs far more address space). The arguments are
    // separated by spaces.
    test::ChildRun Tool(const std::string& args, long limitKb = 2000000) const {
        std::vector<std::string> words;
        for (std::size_t at = 0; at < args.size();) {
            const std::size_t space = std::min(args.find(' ', at), args.size());
            words.push_back(args.substr(at, space - at));
            at = space + 1;
        }
        return test::RunToolChild(dir_, words, KARST_MEMORY_MEASURED ? limitKb : 0);
    }

    void ExpectSmall(const test::ChildRun& r, const std::string& what) const {
#if KARST_MEMORY_MEASURED
        EXPECT_LT(r.peakKb, kMemoryGoalKb) << what << ": peak " << r.peakKb << " KB";
#else
        (void)r;
        (void)what;
#endif
    }

    fs::path dir_;
};

TEST_F(HostileImagesTest, LargestImagesAreReadWithTheirOwnMemoryOnly) {
    // A legal 16384 x 16384 picture in 8.5 MB of runs, and a 1 GiB sparse file announcing the same
    // size over zeros (one pixel a byte): each is read and written with about the 256 MB of its
    // pixels, once.
    Write("flat.pcx", FlatPcx(16384, 16384));
    Bytes header = PcxHeader(16384, 16384);
    WriteSparse("sparse.pcx", kGiB, {{0, header}});
    struct Case {
        std::string args;
        std::string out;
        std::uint64_t size; // of the file written
    };
    const std::uint64_t bmpSize = 14 + 1064 + std::uint64_t{16384} * 16384;
    const Case cases[] = {
        {"image flat.pcx out.pcx", "out.pcx", 0},
        {"image sparse.pcx out.bmp", "out.bmp", bmpSize},
    };
    for (const Case& c : cases) {
        fs::remove(Path(c.out));
        const test::ChildRun r = Tool(c.args);
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
        ExpectSmall(r, c.args);
        ASSERT_TRUE(fs::exists(Path(c.out))) << c.args;
        if (c.size != 0) {
            EXPECT_EQ(fs::file_size(Path(c.out)), c.size) << c.args;
        }
    }
    // The PCX written is the picture: read back, every pixel is the run's colour.
    TDIBitmap8 back;
    ASSERT_TRUE(ReadPcx(back, Path("out.pcx")).Ok());
    ASSERT_EQ(back.width, 16384);
    ASSERT_EQ(back.height, 16384);
    EXPECT_TRUE(back.depthBuffer.empty());
    for (std::size_t at : {std::size_t{0}, back.pixels.size() / 2 + 5, back.pixels.size() - 1})
        EXPECT_EQ(back.pixels[at], 7) << at;
}

TEST_F(HostileImagesTest, ImagesBeyondTheirLimitsAreRefusedBeforeTheyAreAllocated) {
    Write("flat.pcx", FlatPcx(16384, 16384));
    Write("wide.pcx", FlatPcx(16384, 1024));
    // 1000 bytes cannot code 16384 x 16384 pixels, whatever the runs.
    Bytes liar = PcxHeader(16384, 16384);
    liar.resize(1000, 0xFF);
    Write("liar.pcx", liar);
    // A 4096 x 4096 skin over 200 MB of sparse zeros: a skin may be that large; the file is read
    // only as far as the image goes.
    WriteSparse("skin.pcx", 200u << 20, {{0, PcxHeader(4096, 4096)}});
    {
        TCompleteModel m;
        test::MakeQuadModel(m, 2);
        ASSERT_TRUE(SaveNative(m, Path("quad.kst")).Ok());
    }
    struct Case {
        std::string args;
        int status;
        std::string message; // in what it printed
    };
    const Case cases[] = {
        {"image liar.pcx out.bmp", 1, "The PCX file is too short for its image size (16384 x 16384 pixels)"},
        {"skin quad.kst out.kst skin-import flat.pcx", 1,
         "The image is 16384 x 16384 pixels, larger than a skin can be (at most 4096 x 4096)."},
        {"skin quad.kst out.kst skin-import wide.pcx", 1,
         "The image is 16384 x 1024 pixels, larger than a skin can be (at most 4096 x 4096)."},
        {"skin quad.kst out.kst skin-import liar.pcx", 1,
         "The image is 16384 x 16384 pixels, larger than a skin can be (at most 4096 x 4096)."},
        {"skin quad.kst out.kst skin-import skin.pcx", 0, ""},
    };
    for (const Case& c : cases) {
        const test::ChildRun r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        ExpectSmall(r, c.args);
    }
    TCompleteModel imported;
    ASSERT_TRUE(LoadNative(imported, Path("out.kst")).Ok());
    EXPECT_EQ(imported.Header.SkinWidth, 4096);
    EXPECT_EQ(imported.Header.SkinHeight, 4096);
}

TEST_F(HostileImagesTest, PaletteReadsTheHeaderAndTheTailOnly) {
    // A 1 GiB sparse PCX with its palette at the end, loose and as the entry of a pak archive.
    Bytes tail{0x0C};
    for (int i = 0; i < 768; ++i)
        tail.push_back(static_cast<std::uint8_t>(255 - i % 256));
    const Bytes header = PcxHeader(16384, 16384);
    WriteSparse("big.pcx", kGiB, {{0, header}, {kGiB - tail.size(), tail}});
    // "PACK", the directory after the entry's bytes, which start at 12.
    Bytes pak(12, 0);
    pak[0] = 'P', pak[1] = 'A', pak[2] = 'C', pak[3] = 'K';
    const std::uint64_t dirAt = 12 + kGiB;
    for (int i = 0; i < 4; ++i) {
        pak[4 + i] = static_cast<std::uint8_t>((dirAt >> (8 * i)) & 0xFF);
        pak[8 + i] = static_cast<std::uint8_t>((64u >> (8 * i)) & 0xFF);
    }
    Bytes entry(64, 0);
    const std::string name = "pics/colormap.pcx";
    std::copy(name.begin(), name.end(), entry.begin());
    entry[56] = 12;
    for (int i = 0; i < 4; ++i)
        entry[60 + i] = static_cast<std::uint8_t>((kGiB >> (8 * i)) & 0xFF);
    WriteSparse("game.pak", dirAt + 64, {{0, pak}, {12, header}, {12 + kGiB - tail.size(), tail}, {dirAt, entry}});

    const Bytes expected(tail.begin() + 1, tail.end());
    for (const std::string in : {"big.pcx", "game.pak:pics/colormap.pcx"}) {
        fs::remove(Path("out.pal"));
        const test::ChildRun r = Tool("palette " + in + " out.pal");
        EXPECT_EQ(r.status, 0) << in << "\n" << r.err;
#if KARST_MEMORY_MEASURED
        EXPECT_LT(r.peakKb, 64 * 1024) << in << ": peak " << r.peakKb << " KB";
#endif
        std::ifstream file(Path("out.pal"), std::ios::binary);
        const Bytes written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, expected) << in;
    }
    // Without a palette at its end it is refused, as before, by what it lacks.
    WriteSparse("bare.pcx", kGiB, {{0, header}});
    const test::ChildRun bare = Tool("palette bare.pcx out.pal");
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.err.find("The PCX file has no 256-colour palette"), std::string::npos) << bare.err;
}

TEST_F(HostileImagesTest, ALackOfMemoryIsARefusedCommand) {
    // Under an address-space limit too small for the picture, reading it is refused with exit 1,
    // not ended by an exception.
    if (!KARST_MEMORY_MEASURED) GTEST_SKIP() << "no address-space limit in a sanitizer's build";
    Write("flat.pcx", FlatPcx(16384, 16384));
    const test::ChildRun r = Tool("image flat.pcx out.bmp", 150000);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Not enough memory for the PCX image (16384 x 16384 pixels)."), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(Path("out.bmp")));
}

} // namespace
} // namespace karst
