// karst-tool render against pictures worked out by hand for small models written by the test.
#include "ViewTestModels.h"
#include "formats/Native.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace karst {
namespace {

namespace fs = std::filesystem;
using viewtest::BuildModel;

// A picture read back from a file: palette indices, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> index;
    std::vector<std::uint8_t> rgb; // 256 x (r, g, b)
    // There is no range check: an x past the width reads from the next row.
    std::uint8_t At(int x, int y) const { return index[static_cast<std::size_t>(y * width + x)]; }
};

// A file that cannot be opened gives an empty vector, which ReadBmp rejects by its size and Err
// returns as an empty string.
std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian, as BMP headers are. The caller must make sure that at + 3 is inside b. The top
// byte is widened to unsigned before the shift because a set high bit would not fit in an int.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::optional<Picture> ReadBmp(const fs::path& p) {
    const auto b = ReadBytes(p);
    // The 54 header bytes and 256 palette entries of 4 bytes must be present before any field is
    // read.
    if (b.size() < 54 + 1024 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    Picture pic;
    pic.width = static_cast<int>(U32(b, 18));
    pic.height = static_cast<int>(U32(b, 22));
    const std::size_t offset = U32(b, 10);
    // BMP rows are padded to a multiple of 4 bytes, so a width of 51 takes 52.
    const std::size_t stride = (static_cast<std::size_t>(pic.width) + 3) / 4 * 4;
    if (b.size() < offset + stride * static_cast<std::size_t>(pic.height)) return std::nullopt;
    // Rows are stored bottom up, so they are read from the last to the first to put the top row
    // first, as ReadPng delivers it.
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            pic.index.push_back(b[offset + static_cast<std::size_t>(pic.height - 1 - y) * stride + x]);
    // Palette entries are stored as blue, green, red and a spare byte; the order 2, 1, 0 turns
    // them into rgb.
    for (int i = 0; i < 256; ++i)
        for (int c : {2, 1, 0})
            pic.rgb.push_back(b[54 + static_cast<std::size_t>(4 * i + c)]);
    return pic;
}

std::optional<Picture> ReadPng(const fs::path& p) {
    std::FILE* f = std::fopen(p.string().c_str(), "rb");
    if (!f) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Picture pic;
    bool ok = false;
    // A libpng error jumps back here with a nonzero value. The block is then skipped, ok stays
    // false, and the clean-up below still runs.
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_read_info(png, info);
        // Anything but an 8-bit palette image counts as a failure, since the tests compare palette
        // indices and one byte per pixel is read.
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
            pic.width = static_cast<int>(png_get_image_width(png, info));
            pic.height = static_cast<int>(png_get_image_height(png, info));
            png_colorp colours = nullptr;
            int n = 0;
            png_get_PLTE(png, info, &colours, &n);
            for (int i = 0; i < n; ++i)
                pic.rgb.insert(pic.rgb.end(), {colours[i].red, colours[i].green, colours[i].blue});
            pic.index.resize(static_cast<std::size_t>(pic.width * pic.height));
            for (int y = 0; y < pic.height; ++y)
                png_read_row(png, &pic.index[static_cast<std::size_t>(y * pic.width)], nullptr);
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return pic;
}

// The picture every view starts from: background everywhere, the one-pixel frame in index 0 (each
// side leaves out its end pixel, so the bottom-right corner keeps the background).
Picture Framed(int w, int h, std::uint8_t background) {
    // rgb stays empty, because Differences looks at the indices alone.
    Picture p;
    p.width = w;
    p.height = h;
    p.index.assign(static_cast<std::size_t>(w * h), background);
    for (int x = 0; x < w - 1; ++x)
        p.index[static_cast<std::size_t>(x)] = p.index[static_cast<std::size_t>((h - 1) * w + x)] = 0;
    for (int y = 0; y < h - 1; ++y)
        p.index[static_cast<std::size_t>(y * w)] = p.index[static_cast<std::size_t>(y * w + w - 1)] = 0;
    return p;
}

// Unchecked, so expected shapes must lie inside the picture; a column past the edge would land in
// the next row.
void Set(Picture& p, int x, int y, std::uint8_t c) {
    p.index[static_cast<std::size_t>(y * p.width + x)] = c;
}

// A vertex tick: columns x-2..x+1 of row y and rows y-2..y+1 of column x.
void Tick(Picture& p, int x, int y, std::uint8_t c) {
    for (int i = -2; i < 2; ++i) {
        Set(p, x, y + i, c);
        Set(p, x + i, y, c);
    }
}

int Differences(const Picture& a, const Picture& b) {
    // A size mismatch gives -1, so a test expecting 0 differences fails without reading past the
    // smaller picture.
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.index.size(); ++i)
        n += a.index[i] != b.index[i];
    return n;
}

// Gives each test its own directory holding test.pal. A test saves a model there, runs the tool on
// it by relative name, and reads back the picture or the error text.
class RenderTool : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test name and process id keep tests that run at the same time apart. Anything left
        // under the same name is removed first, so an old picture cannot pass for a new one.
        dir_ = fs::temp_directory_path() / ("karst-render-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A palette whose entries all differ: i -> (i, 255 - i, i / 2).
        std::ofstream pal(dir_ / "test.pal", std::ios::binary);
        // char makes the stream write raw bytes, 768 in all. The stream closes when SetUp returns,
        // so the palette is complete before the tool runs.
        for (int i = 0; i < 256; ++i)
            pal << char(i) << char(255 - i) << char(i / 2);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw, so a failed removal does not fail the test.
        fs::remove_all(dir_, ec);
    }
    void Save(TCompleteModel& m, const std::string& name) {
        // A failed assertion returns from Save only; the test itself goes on and then fails at its
        // Run.
        ASSERT_TRUE(SaveNative(m, (dir_ / name).string()).Ok());
    }
    // Returns the exit status, or -1 if the shell did not exit normally. args goes to the shell
    // unquoted so that it splits into separate options. Each run overwrites err.txt, so Err speaks
    // of the latest run.
    int Run(const std::string& args) {
        const std::string cmd = "cd '" + dir_.string() + "' && '" + KARST_BIN_DIR + "/karst-tool' render " +
                                args + " --palette test.pal >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string Err() const {
        const auto b = ReadBytes(dir_ / "err.txt");
        return std::string(b.begin(), b.end());
    }
    fs::path dir_;
};

TEST_F(RenderTool, FlatViewWithExplicitParameters) {
    TCompleteModel m;
    // XY: screen right is +Y, down is +X. With zoom 1 and pans 0 on 40 x 30, (x, y) -> (20 + y, 15 + x).
    BuildModel(m, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}});
    Save(m, "tri.kst");
    ASSERT_EQ(Run("tri.kst out.bmp --view xy --size 40x30 --zoom 1 --pan 0,0,0"), 0) << Err();
    const auto pic = ReadBmp(dir_ / "out.bmp");
    ASSERT_TRUE(pic);
    Picture want = Framed(40, 30, 8); // "Background"
    // Edges corner 3 to 2, 2 to 1, 1 to 3 in "Wireframe " (0), each without its end pixel.
    for (int i = 0; i < 10; ++i) {
        // The corner (30, 15) is the left-out end of two edges and starts none, so it keeps the
        // background.
        Set(want, 20 + i, 25 - i, 0); // (30,15)-(20,25), drawn from its left end
        Set(want, 20, 25 - i, 0);     // (20,25)-(20,15)
        Set(want, 20 + i, 15, 0);     // (20,15)-(30,15)
    }
    EXPECT_EQ(Differences(*pic, want), 0);
    // The colour table is the palette given.
    EXPECT_EQ(pic->rgb[3 * 200 + 0], 200);
    EXPECT_EQ(pic->rgb[3 * 200 + 1], 55);
}

TEST_F(RenderTool, CameraTickAtThePanCentre) {
    TCompleteModel m;
    BuildModel(m, {{0, 0, 0}}, {});
    Save(m, "dot.kst");
    // Default camera with the pans at the vertex: offsets (0, 0), pixel (hw, hh) = (25, 20).
    ASSERT_EQ(Run("dot.kst out.png --size 51x41 --pan 0,0,0 --ticks"), 0) << Err();
    const auto pic = ReadPng(dir_ / "out.png");
    ASSERT_TRUE(pic);
    Picture want = Framed(51, 41, 8); // "3D Background "
    Tick(want, 25, 20, 56);           // "Tick"
    EXPECT_EQ(Differences(*pic, want), 0);
    // The palette must have all 256 entries before entry 56 is indexed; ReadPng copies only as
    // many as the file holds.
    ASSERT_EQ(pic->rgb.size(), 768u);
    EXPECT_EQ(pic->rgb[3 * 56 + 1], 255 - 56);
}

TEST_F(RenderTool, DefaultViewIsFitAll) {
    TCompleteModel m;
    // Fit All for 40 x 30 panes: s = 30, extents 10, 20, 4: Zoom = 0.8 * 30 / 20 = 1.2, pans (5, 10, -2).
    BuildModel(m, {{0, 0, 0}, {10, 20, 4}}, {});
    Save(m, "two.kst");
    for (const char* view : {"xy", "camera"}) {
        // Both runs share every option but zoom and pan, so any difference comes from the fit.
        ASSERT_EQ(Run(std::string("two.kst fit.bmp --ticks --size 40x30 --view ") + view), 0) << Err();
        ASSERT_EQ(
            Run(std::string("two.kst explicit.bmp --ticks --size 40x30 --zoom 1.2 --pan 5,10,-2 --view ") +
                view),
            0);
        const auto a = ReadBmp(dir_ / "fit.bmp"), b = ReadBmp(dir_ / "explicit.bmp");
        ASSERT_TRUE(a && b);
        EXPECT_EQ(Differences(*a, *b), 0) << view;
    }
    // XY after the fit: (0, 0, 0) at (trunc(0 + 20 - 1.2 * 10), trunc(0 + 15 - 1.2 * 5)) = (8, 9).
    ASSERT_EQ(Run("two.kst xy.bmp --ticks --size 40x30 --view xy"), 0);
    const auto xy = ReadBmp(dir_ / "xy.bmp");
    ASSERT_TRUE(xy);
    EXPECT_EQ(xy->At(8, 9), 56);
    // The tick reaches two pixels left and up from (8, 9), so (6, 9) and (8, 7) are its far ends.
    EXPECT_EQ(xy->At(6, 9), 56);
    EXPECT_EQ(xy->At(8, 7), 56);
}

TEST_F(RenderTool, TexturedFaceShowsItsSkin) {
    TCompleteModel m;
    BuildModel(m, {{-20, -20, 0}, {20, -20, 0}, {0, 20, 0}}, {{0, 1, 2}}, 2, 8, 8, 77);
    // Only the second skin changes, so 77 or 99 in the picture tells which one was used.
    std::fill(m.Skins[1].begin(), m.Skins[1].end(), std::uint8_t{99});
    Save(m, "tex.kst");
    const std::string camera =
        " --size 60x40 --pan 0,0,0 --yaw 0 --pitch 0 --distance 10 --scale 10 --backfaces";
    ASSERT_EQ(Run("tex.kst a.bmp --mode textured" + camera), 0) << Err();
    ASSERT_EQ(Run("tex.kst b.bmp --mode textured --skin 1" + camera), 0) << Err();
    ASSERT_EQ(Run("tex.kst c.bmp" + camera), 0) << Err();
    const auto a = ReadBmp(dir_ / "a.bmp"), b = ReadBmp(dir_ / "b.bmp"), c = ReadBmp(dir_ / "c.bmp");
    ASSERT_TRUE(a && b && c);
    // With this camera one model unit at z = 0 is one pixel, so the triangle's interior covers the
    // centre (30, 20).
    EXPECT_EQ(a->At(30, 20), 77);
    EXPECT_EQ(b->At(30, 20), 99);
    EXPECT_EQ(c->At(30, 20), 8); // wireframe: only the outline
}

TEST_F(RenderTool, RefusesBadArguments) {
    TCompleteModel m;
    BuildModel(m, {{0, 0, 0}}, {});
    Save(m, "dot.kst");
    // Status 2 stands for arguments the tool refuses, 1 for files it cannot read or write. The
    // model has one frame and no skins, so frame 1 and even skin 0 are out of range.
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"dot.kst out.bmp --view side", 2},
        {"dot.kst out.bmp --mode shiny", 2},
        {"dot.kst out.bmp --size 0x10", 2},
        {"dot.kst out.bmp --size 100000x10", 2},
        {"dot.kst out.tga", 2},
        {"dot.kst out.bmp --lights 4", 2},
        {"dot.kst out.bmp --zoom fast", 2},
        {"dot.kst out.bmp --pan 1,2", 2},
        {"dot.kst out.bmp --frame 1", 2},
        {"dot.kst out.bmp --skin 0", 2},
        {"dot.kst out.bmp --grid-size 0", 2},
        {"missing.kst out.bmp", 1},
        {"dot.kst no/such/dir/out.bmp", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), c.status) << c.args;
        // A status alone is not enough: each refusal must also print something to the error
        // stream.
        EXPECT_FALSE(Err().empty()) << c.args;
    }
    // Checked once after all cases, so no refused run may leave out.bmp behind, even when the
    // model itself was readable.
    EXPECT_FALSE(fs::exists(dir_ / "out.bmp"));
}

} // namespace
} // namespace karst
