// Image files against ImageMagick, an independent PCX/BMP implementation, and the karst-tool
// commands that read and write palettes, tables and images.
#include "image/Palette.h"
#include "image/Pcx.h"

#include "PlainTables.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace karst;
using namespace karst::test;

namespace {

// Both roots come from macros defined by the build, so the tests run from any working directory;
// the trailing slash lets a file name be appended directly.
const std::string kData = std::string(KARST_TEST_DATA_DIR) + "/render/";
const std::string kTool = std::string(KARST_BIN_DIR) + "/karst-tool";

// A file that cannot be opened comes back as empty Bytes, not as an error, so the callers that
// index into the result check its size first.
Bytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Answers the command's exit status, or -1 when the shell did not exit normally. A crash of the
// tool therefore cannot pass for the statuses 0, 1 and 2 the tests expect.
int Shell(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveImageMagick() {
    return Shell("command -v convert && command -v identify") == 0;
}

// The process id in the name keeps test processes running side by side apart. Two objects alive in
// one process would share the directory, and the first one destroyed would empty it for the other,
// so each test holds just one.
class TempDir {
  public:
    TempDir()
        : path_(std::filesystem::temp_directory_path() / ("karst_interop_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string operator/(const char* name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// The name is the stem shared by a .pcx and a .rgb file under kData; the sizes must match those
// files, since the expected byte counts are computed from them.
struct Fixture {
    const char* name;
    int width, height;
};
// Neither width is a multiple of 4, so rows padded to 4 bytes differ from the image width: 37
// becomes 40 and 70 becomes 72.
const Fixture kFixtures[] = {{"gradient37x21", 37, 21}, {"rose70x46", 70, 46}};

} // namespace

// The .rgb file holds the expected colours as bare triplets, row after row without a header: 37 x
// 21 x 3 = 2331 bytes for the first fixture. Indices and palette are read by separate functions
// and only their combination is compared.
TEST(PcxInteropTest, ImageMagickFilesReadPixelExact) {
    for (const auto& f : kFixtures) {
        const Bytes file = ReadAll(kData + f.name + ".pcx");
        const Bytes rgb = ReadAll(kData + f.name + ".rgb");
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(f.width * f.height * 3)) << f.name;
        TDIBitmap8 s;
        const Outcome read = ReadPcxFromMemory(s, file.data(), file.size());
        ASSERT_TRUE(read.Ok()) << f.name;
        EXPECT_TRUE(read.Messages().empty());
        ASSERT_EQ(s.width, f.width);
        ASSERT_EQ(s.height, f.height);
        std::array<std::uint8_t, 768> pal{};
        ASSERT_TRUE(ReadPcxPaletteFromMemory(file.data(), file.size(), pal).Ok());
        // The reader keeps file order: image row r at memory row r.
        for (int r = 0; r < f.height; ++r)
            for (int x = 0; x < f.width; ++x) {
                // Rows of the surface lie stride bytes apart, while those of the .rgb data are
                // packed at the image width, so the two offsets are computed separately.
                const int index = s.pixels[static_cast<std::size_t>(r) * s.stride + x];
                const std::size_t at = 3 * (static_cast<std::size_t>(r) * f.width + x);
                ASSERT_EQ(pal[3 * index], rgb[at]) << f.name << " " << x << "," << r;
                ASSERT_EQ(pal[3 * index + 1], rgb[at + 1]);
                ASSERT_EQ(pal[3 * index + 2], rgb[at + 2]);
            }
    }
}

// The expected colours are the source's indices looked up in a random palette. A tool that ignored
// --palette and kept the file's own colours would fail here.
TEST(PcxInteropTest, ToolImagesOpenInImageMagickWithTheSameColours) {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    TempDir dir;
    const PaletteBytes pal = RandomPalette(99);
    WriteAll(dir / "random.pal", Bytes(pal.begin(), pal.end()));
    for (const auto& f : kFixtures) {
        const std::string in = kData + f.name + ".pcx";
        const Bytes file = ReadAll(in);
        TDIBitmap8 indices;
        ASSERT_TRUE(ReadPcxFromMemory(indices, file.data(), file.size()).Ok());
        for (const char* ext : {"pcx", "bmp"}) {
            const std::string out = dir / (std::string("out.") + ext).c_str();
            ASSERT_EQ(Shell(kTool + " image " + in + " " + out + " --palette " + (dir / "random.pal")), 0);
            ASSERT_EQ(Shell("convert " + out + " -depth 8 rgb:" + (dir / "out.rgb")), 0) << ext;
            // A BMP keeps the surface's padding columns, which hold index 0.
            const int shownWidth = std::string(ext) == "bmp" ? (f.width + 3) / 4 * 4 : f.width;
            const Bytes rgb = ReadAll(dir / "out.rgb");
            // For the 37 pixel wide fixture the BMP shows (37 + 3) / 4 * 4 = 40 columns, so 40 x
            // 21 x 3 = 2520 bytes are expected, against 2331 for the PCX.
            ASSERT_EQ(rgb.size(), static_cast<std::size_t>(shownWidth * f.height * 3))
                << f.name << " " << ext;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < shownWidth; ++x) {
                    const int index =
                        x < f.width ? indices.pixels[static_cast<std::size_t>(y) * indices.stride + x] : 0;
                    const std::size_t at = 3 * (static_cast<std::size_t>(y) * shownWidth + x);
                    ASSERT_EQ((Bytes{rgb[at], rgb[at + 1], rgb[at + 2]}),
                              (Bytes{pal[3 * index], pal[3 * index + 1], pal[3 * index + 2]}))
                        << f.name << " " << ext << " " << x << "," << y;
                }
        }
    }
}

TEST(ToolPaletteTest, TakesThePaletteAfterTheMarkerAndRefusesFilesWithout) {
    TempDir dir;
    const std::string in = kData + "gradient37x21.pcx";
    ASSERT_EQ(Shell(kTool + " palette " + in + " " + (dir / "out.pal")), 0);
    const Bytes file = ReadAll(in);
    EXPECT_EQ(ReadAll(dir / "out.pal"), Bytes(file.end() - 768, file.end()));

    // Drops the 768 palette bytes and the marker byte before them, so what is left ends in image
    // data.
    Bytes cut(file.begin(), file.end() - 769);
    WriteAll(dir / "cut.pcx", cut);
    EXPECT_EQ(Shell(kTool + " palette " + (dir / "cut.pcx") + " " + (dir / "cut.pal")), 1);
    // A refused file must not leave an output behind either.
    EXPECT_FALSE(std::filesystem::exists(dir / "cut.pal"));
    EXPECT_EQ(Shell(kTool + " palette " + (dir / "missing.pcx") + " " + (dir / "x.pal")), 1);
    EXPECT_EQ(Shell(kTool + " palette " + in), 2);
}

// The test never creates "out", so the tool has to make that directory itself. The tables are
// compared inside EXPECT_TRUE, which keeps a mismatch from printing them whole.
TEST(ToolTablesTest, OutsidePaletteGivesTheTablesOfAPlainComputation) {
    TempDir dir;
    const PaletteBytes pal = RandomPalette(4242);
    WriteAll(dir / "random.pal", Bytes(pal.begin(), pal.end()));
    ASSERT_EQ(Shell(kTool + " tables " + (dir / "random.pal") + " " + (dir / "out")), 0);
    EXPECT_TRUE(ReadAll(dir / "out/QUAKE2.LIG") == PlainLightTable(pal));
    EXPECT_TRUE(ReadAll(dir / "out/QUAKE2.PAI") == PlainPaintTable(pal));
    EXPECT_EQ(Shell(kTool + " tables " + (dir / "missing.pal") + " " + (dir / "out")), 1);
    EXPECT_EQ(Shell(kTool + " tables " + (dir / "random.pal")), 2);
}

// Status 2 stands for a command line the tool cannot accept: an unsupported output extension, a
// missing operand or an unknown option. Status 1 stands for a well-formed command whose input
// cannot be read.
TEST(ToolImageTest, ExitStatuses) {
    TempDir dir;
    const std::string in = kData + "rose70x46.pcx";
    EXPECT_EQ(Shell(kTool + " image " + in + " " + (dir / "out.gif")), 2);
    EXPECT_EQ(Shell(kTool + " image " + in), 2);
    EXPECT_EQ(Shell(kTool + " image " + in + " " + (dir / "o.pcx") + " --bogus"), 2);
    EXPECT_EQ(Shell(kTool + " image " + (dir / "missing.pcx") + " " + (dir / "o.pcx")), 1);
    // A palette that was asked for but is missing is an error; the tool does not fall back to the
    // program palette.
    EXPECT_EQ(Shell(kTool + " image " + in + " " + (dir / "o.pcx") + " --palette " + (dir / "none.pal")), 1);
    // Without --palette the program palette beside karst-tool is used.
    ASSERT_EQ(Shell(kTool + " image " + in + " " + (dir / "o.pcx")), 0);
    const Bytes written = ReadAll(dir / "o.pcx");
    const Bytes shipped = ReadAll(std::string(KARST_BIN_DIR) + "/QUAKE2.PAL");
    // A missing palette file would read as empty, so the size is settled before the comparison
    // with the last 768 bytes written.
    ASSERT_EQ(shipped.size(), 768u);
    EXPECT_EQ(Bytes(written.end() - 768, written.end()), shipped);
}
