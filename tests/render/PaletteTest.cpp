/*
 * Checks the lookup tables derived from a 256-colour palette, the files they are loaded from and
 * saved to, and the default colour scheme. The fast table computations are compared byte for byte
 * with the plain scans in PlainTables.h, over palettes chosen to provoke ties and misses. The file
 * tests work in a temporary directory and pass each load's Outcome through ShowMessages into a
 * ScriptedHost, whose messages list is then checked. That list keeps growing within a test, so the
 * expected counts and indices depend on the order of the loads. The last tests tie the scheme's
 * default indices to the colours in the shipped palette file.
 */
#include "image/Palette.h"

#include "PlainTables.h"
#include "image/DIBitmap8.h"
#include "render/ColourScheme.h"

#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using namespace karst;
using namespace karst::test;

namespace {

// 16 ramps of 16 shades with duplicates and several blacks, the kind of palette games ship.
PaletteBytes RampPalette() {
    // Only the three low bits of the ramp number choose a colour, so ramps 8 to 15 repeat ramps 0
    // to 7. Shade 0 is black in each ramp, which puts blacks at 0, 16, 32 and so on. Entry 31 is
    // ramp 1, shade 15, and comes out as 255, 60, 90.
    PaletteBytes p{};
    for (int i = 0; i < 256; ++i) {
        const int ramp = i / 16, shade = i % 16;
        p[3 * i] = static_cast<std::uint8_t>((ramp & 1 ? 255 : 120) * shade / 15);
        p[3 * i + 1] = static_cast<std::uint8_t>((ramp & 2 ? 255 : 60) * shade / 15);
        p[3 * i + 2] = static_cast<std::uint8_t>((ramp & 4 ? 255 : 90) * shade / 15);
    }
    return p;
}

// Few distinct colours, all bright: many lighting entries find nothing within the limit.
PaletteBytes SparseBrightPalette() {
    // Two values per channel give eight colours, repeating every 30 entries. The darkest is 200,
    // 210, 254, whose squared distance from black is 148616. That is above the 100000 at which the
    // plain light scan starts, so a black target finds nothing and yields index 0.
    PaletteBytes p{};
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = static_cast<std::uint8_t>(i % 3 == 0 ? 250 : 200);
        p[3 * i + 1] = static_cast<std::uint8_t>(i % 5 == 0 ? 240 : 210);
        p[3 * i + 2] = static_cast<std::uint8_t>(255 - (i % 2));
    }
    return p;
}

// The name is streamed into the failure text, to tell which palette of the loop broke the
// comparison.
struct NamedPalette {
    const char* name;
    PaletteBytes palette;
};

// In the all black palette every candidate is equally far from a target, so it shows whether ties
// go to the lowest index. The shipped palette joins the list only if 768 bytes can be read;
// without it the comparisons still run on the other five.
std::vector<NamedPalette> TestPalettes() {
    std::vector<NamedPalette> all = {{"random 1", RandomPalette(1)},
                                     {"random 2", RandomPalette(20261220)},
                                     {"ramps", RampPalette()},
                                     {"sparse bright", SparseBrightPalette()},
                                     {"all black", PaletteBytes{}}};
    PaletteBytes shipped{};
    std::ifstream in(std::string(KARST_SOURCE_DIR) + "/data/QUAKE2.PAL", std::ios::binary);
    if (in.read(reinterpret_cast<char*>(shipped.data()), 768)) all.push_back({"shipped default", shipped});
    return all;
}

// A file that cannot be opened gives an empty result instead of an error, so callers notice it
// through the size or the comparison.
Bytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process id in the name keeps test programs running side by side apart. Within one process
// the name is the same each time, and the destructor empties the place for the next test.
class TempDir {
  public:
    TempDir()
        : path_(std::filesystem::temp_directory_path() / ("karst_palette_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // The trailing slash is needed because the loaders take directory and file name separately and
    // join them as they stand, as the expected text in MissingPaletteStopsTheStart shows.
    std::string dir() const { return path_.string() + "/"; }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

} // namespace

TEST(LightTableTest, FastComputationMatchesThePlainScan) {
    for (const auto& p : TestPalettes()) {
        // One byte for each of 256 colours at 256 levels, found at colour * 256 + level. The level
        // scales the colour by level / 128, so 128 is the colour itself and 255 nearly doubles it.
        Bytes fast(65536);
        ComputeLightTable(p.palette.data(), fast.data());
        EXPECT_TRUE(fast == PlainLightTable(p.palette)) << p.name;
    }
}

TEST(PaintTableTest, FastComputationMatchesThePlainScan) {
    for (const auto& p : TestPalettes()) {
        // 0x8000 entries for the 15-bit colour codes, followed by 256 that stand for the palette
        // indices themselves.
        Bytes fast(0x8100);
        ComputePaintTable(p.palette.data(), fast.data());
        EXPECT_TRUE(fast == PlainPaintTable(p.palette)) << p.name;
    }
}

TEST(LightTableTest, FullLevelIsTheColourAndLevelZeroTheFirstBlack) {
    // The expected index 3 for level 0 holds only while entries 0 to 2 are not black, which
    // depends on the seed.
    PaletteBytes pal = RandomPalette(7);
    // Black at 3 and 40, a duplicate of entry 10 at 50.
    for (int k = 0; k < 3; ++k) {
        pal[3 * 3 + k] = 0;
        pal[3 * 40 + k] = 0;
        pal[3 * 50 + k] = pal[3 * 10 + k];
    }
    TDIBitmap8 s;
    // lightTable is read right after this call, so with true as second argument it must already be
    // computed for pal.
    s.SetPalette(pal.data(), true);
    for (int c = 0; c < 256; ++c) {
        // At level 128 the target equals the colour, so the distance is 0 and the lowest index
        // with that colour wins. Entry 50 therefore gives 10, and entry 40, the second black,
        // gives 3.
        int first = c;
        for (int j = 0; j < c; ++j)
            if (pal[3 * j] == pal[3 * c] && pal[3 * j + 1] == pal[3 * c + 1] &&
                pal[3 * j + 2] == pal[3 * c + 2]) {
                first = j;
                break;
            }
        EXPECT_EQ(s.lightTable[c * 256 + 128], first) << c;
        EXPECT_EQ(s.lightTable[c * 256 + 0], 3) << c;
    }
    EXPECT_EQ(s.lightTable[50 * 256 + 128], 10);
}

TEST(PaintColourTest, EncodingPrefersExactPaletteEntries) {
    // Entry 9 becomes a copy of entry 5, so that encoding this colour has two exact matches and
    // must take the lower one, 0x8005. The high bit marks a palette index, and the low byte holds
    // it.
    PaletteBytes pal = RandomPalette(3);
    for (int k = 0; k < 3; ++k)
        pal[3 * 9 + k] = pal[3 * 5 + k];
    for (int i = 0; i < 768; ++i)
        if (pal[i] == 255) pal[i] = 254; // no exact white
    EXPECT_EQ(EncodePaintColour(pal.data(), pal[15], pal[16], pal[17]), 0x8005);
    // Without an exact match each channel keeps its top five bits: 255 >> 3 is 31, three times
    // over, which makes 0x7FFF. Decoding multiplies by 8 again and gives 248, not 255.
    EXPECT_EQ(EncodePaintColour(pal.data(), 255, 255, 255), 0x7FFF);
    EXPECT_EQ(DecodePaintColour(pal.data(), 0x7FFF), (Rgb{248, 248, 248}));
    EXPECT_EQ(DecodePaintColour(pal.data(), 0x8005), (Rgb{pal[15], pal[16], pal[17]}));
    EXPECT_EQ(EncodePaintColour(pal.data(), 255, 0, 0), 31 << 10);
    // The channels shrink to 8 >> 3 = 1, 16 >> 3 = 2 and 31 >> 3 = 3, so the remainder is cut off,
    // not rounded.
    EXPECT_EQ(EncodePaintColour(pal.data(), 8, 16, 31), (1 << 10) | (2 << 5) | 3);

    // Every palette colour comes back as itself (or its first duplicate) through the painting table.
    PaintTable table{};
    ComputePaintTable(pal.data(), table.data());
    for (int j = 0; j < 256; ++j) {
        const auto code = EncodePaintColour(pal.data(), pal[3 * j], pal[3 * j + 1], pal[3 * j + 2]);
        EXPECT_EQ(PaintIndex(table, code), j == 9 ? 5 : j);
    }
    EXPECT_EQ(PaintIndex(table, 0x8000 + 77), 77);
}

TEST(PaletteFileTest, ShortFilesAreReadAsFarAsTheyGo) {
    TempDir dir;
    { std::ofstream(dir / "short.pal", std::ios::binary) << "\x01\x02\x03\x04"; }
    PaletteBytes pal;
    // The filler tells bytes the reader set from bytes it left alone: a short file zeroes the rest
    // of the palette, while a missing one changes nothing.
    pal.fill(0xEE);
    EXPECT_EQ(ReadPaletteFile((dir / "short.pal").string(), pal), TableFileStatus::Short);
    EXPECT_EQ(pal[0], 1);
    EXPECT_EQ(pal[3], 4);
    EXPECT_EQ(pal[4], 0);
    EXPECT_EQ(pal[767], 0);
    pal.fill(0xEE);
    EXPECT_EQ(ReadPaletteFile((dir / "none.pal").string(), pal), TableFileStatus::Missing);
    EXPECT_EQ(pal[0], 0xEE);

    std::uint8_t table[16];
    std::fill(std::begin(table), std::end(table), 0xEE);
    const std::uint8_t data[] = {9, 8, 7};
    // Reading from memory follows the same rule: three bytes are copied and the other 13 become 0.
    ReadTableFromMemory(data, 3, table, 16);
    EXPECT_EQ(table[2], 7);
    EXPECT_EQ(table[3], 0);
}

TEST(PaletteFileTest, MissingPaletteStopsTheStart) {
    TempDir dir;
    ScriptedHost host;
    PaletteBytes palette{};
    const Outcome loaded = LoadProgramPalette(dir.dir(), "QUAKE2.PAL", palette);
    ShowMessages(host, loaded);
    EXPECT_FALSE(loaded.Ok());
    // ASSERT rather than EXPECT, because the lines below index into the list and must not run if
    // it is empty.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not load \"" + dir.dir() + "QUAKE2.PAL\" - Exiting");
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
}

TEST(PaletteFileTest, MissingTablesAreComputedWrittenAndReadBackIdentically) {
    TempDir dir;
    ScriptedHost host;
    const PaletteBytes palette = RandomPalette(11);

    TDIBitmap8 camera;
    // With no file present the table is computed and written, with one message to say so. The
    // second load finds the file and must stay silent, hence the unchanged count of 1 below.
    ShowMessages(host, LoadLightingTable(camera.lightTable, palette, dir.dir(), "QUAKE2.LIG"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not find \"QUAKE2.LIG\". file Will be created");
    const Bytes written = ReadAll(dir / "QUAKE2.LIG");
    EXPECT_TRUE(written == PlainLightTable(palette));
    TDIBitmap8 again;
    ShowMessages(host, LoadLightingTable(again.lightTable, palette, dir.dir(), "QUAKE2.LIG"));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(again.lightTable == camera.lightTable);

    PaintTable paint{};
    ShowMessages(host, LoadPaintingTable(paint, palette, dir.dir(), "QUAKE2.PAI"));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text, "Could not find \"QUAKE2.PAI\". file Will be created");
    EXPECT_TRUE(ReadAll(dir / "QUAKE2.PAI") == PlainPaintTable(palette));

    // The subdirectory does not exist, so each load reports two things: the file not found, then
    // the write that failed. That brings the count from 2 to 6, with the write failures at 3 and
    // 5.
    ShowMessages(host, LoadLightingTable(camera.lightTable, palette, dir.dir() + "missing/", "QUAKE2.LIG"));
    ShowMessages(host, LoadPaintingTable(paint, palette, dir.dir() + "missing/", "QUAKE2.PAI"));
    ASSERT_EQ(host.messages.size(), 6u);
    EXPECT_EQ(host.messages[3].text, "Could not write Brightness file");
    EXPECT_EQ(host.messages[5].text, "Could not write Painting file");
    EXPECT_TRUE(again.lightTable == camera.lightTable) << "the computed table is used anyway";
}

// A pipe would be read without end and replaced by a regular file when written: it is neither.
TEST(PaletteFileTest, APipeInPlaceOfATableFileIsNeitherReadNorReplaced) {
    TempDir dir;
    ScriptedHost host;
    // The owner may read and write the pipe, so it is turned down for being a pipe and not for
    // lack of permission.
    ASSERT_EQ(::mkfifo((dir / "QUAKE2.LIG").c_str(), 0600), 0);
    const PaletteBytes palette = RandomPalette(3);
    TDIBitmap8 camera;
    ShowMessages(host, LoadLightingTable(camera.lightTable, palette, dir.dir(), "QUAKE2.LIG"));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "Could not find \"QUAKE2.LIG\". file Will be created");
    EXPECT_EQ(host.messages[1].text, "Could not write Brightness file");
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "QUAKE2.LIG"));
    EXPECT_TRUE(Bytes(camera.lightTable.begin(), camera.lightTable.end()) == PlainLightTable(palette));
}

TEST(PaletteFileTest, ADirectoryInPlaceOfATableFileCountsAsMissing) {
    TempDir dir;
    ScriptedHost host;
    for (const char* name : {"QUAKE2.PAL", "QUAKE2.LIG", "QUAKE2.PAI"})
        std::filesystem::create_directory(dir / name);

    PaletteBytes kept{};
    // A failed palette load must leave the caller's colours as they were, and the filler makes a
    // change visible.
    kept.fill(0x33);
    const Outcome loaded = LoadProgramPalette(dir.dir(), "QUAKE2.PAL", kept);
    ShowMessages(host, loaded);
    EXPECT_FALSE(loaded.Ok());
    EXPECT_EQ(kept[0], 0x33);

    const PaletteBytes palette = RandomPalette(5);
    TDIBitmap8 camera;
    ShowMessages(host, LoadLightingTable(camera.lightTable, palette, dir.dir(), "QUAKE2.LIG"));
    PaintTable paint{};
    ShowMessages(host, LoadPaintingTable(paint, palette, dir.dir(), "QUAKE2.PAI"));
    // One message comes from the palette and two from each table. The palette has no fallback and
    // its load fails, whereas the tables can be computed from a palette and are still correct
    // without a file.
    ASSERT_EQ(host.messages.size(), 5u);
    EXPECT_EQ(host.messages[1].text, "Could not find \"QUAKE2.LIG\". file Will be created");
    EXPECT_EQ(host.messages[2].text, "Could not write Brightness file");
    EXPECT_EQ(host.messages[3].text, "Could not find \"QUAKE2.PAI\". file Will be created");
    EXPECT_EQ(host.messages[4].text, "Could not write Painting file");
    EXPECT_TRUE(Bytes(camera.lightTable.begin(), camera.lightTable.end()) == PlainLightTable(palette));
    EXPECT_TRUE(Bytes(paint.begin(), paint.end()) == PlainPaintTable(palette));
}

TEST(ColourSchemeTest, EntriesKeepTheirNamesOrderAndDefaults) {
    const auto& e = SchemeEntries();
    ASSERT_EQ(e.size(), 22u);
    EXPECT_EQ(e[0].name, "Tick");
    // The trailing blanks are part of the names. Only the blank tells entry 10 from entry 17.
    EXPECT_EQ(e[4].name, "3D Background ");
    EXPECT_EQ(e[5].name, "Wireframe ");
    EXPECT_EQ(e[10].name, "Face Selection ");
    EXPECT_EQ(e[17].name, "Face Selection");
    EXPECT_EQ(e[21].name, "Selected Skin Vertex");
    ColourScheme scheme;
    EXPECT_EQ(scheme[SchemeColour::Tick], 56);
    EXPECT_EQ(scheme[SchemeColour::TexturedSelection], 224);
    EXPECT_EQ(scheme[SchemeColour::NormalLolight], 234);
    EXPECT_EQ(scheme[SchemeColour::SelectBox], 112);
    EXPECT_EQ(scheme[SchemeColour::Face3D], 15);
    EXPECT_EQ(scheme[SchemeColour::SkinVertex], 254);
    EXPECT_EQ(scheme[SchemeColour::SelectedSkinVertex], 221);
    scheme[SchemeColour::Tick] = 3;
    scheme.ResetToDefaults();
    EXPECT_EQ(scheme[SchemeColour::Tick], 56);
}

TEST(DefaultPaletteTest, SchemeColoursStandOutFromWhatTheyAreDrawnOn) {
    const Bytes file = ReadAll(std::string(KARST_SOURCE_DIR) + "/data/QUAKE2.PAL");
    // Here the shipped file is required, unlike in TestPalettes, since the colours below index all
    // 768 bytes.
    ASSERT_EQ(file.size(), 768u);
    auto colour = [&](int i) { return std::array<int, 3>{file[3 * i], file[3 * i + 1], file[3 * i + 2]}; };
    // The distance is squared, so it is compared with 60 * 60. Two greys 35 apart in each channel
    // pass with 3675, two that are 34 apart fail with 3468.
    auto distance = [&](int a, int b) {
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d += (colour(a)[k] - colour(b)[k]) * (colour(a)[k] - colour(b)[k]);
        return d;
    };
    const ColourScheme scheme;
    EXPECT_EQ(colour(0), (std::array<int, 3>{0, 0, 0}));
    const int background = scheme[SchemeColour::Background];
    for (SchemeColour c : {SchemeColour::Tick, SchemeColour::SelectBox, SchemeColour::VertexSelection,
                           SchemeColour::Grid3D, SchemeColour::NormalLolight, SchemeColour::Face3D,
                           SchemeColour::Wireframe, SchemeColour::FaceSelection})
        EXPECT_GT(distance(scheme[c], background), 60 * 60) << static_cast<int>(c);
    EXPECT_GT(distance(scheme[SchemeColour::SkinVertex], scheme[SchemeColour::SkinWireframe]), 60 * 60);
    EXPECT_GT(distance(scheme[SchemeColour::SelectedSkinVertex], scheme[SchemeColour::SkinVertex]), 60 * 60);
    EXPECT_GT(distance(scheme[SchemeColour::NormalHilight], scheme[SchemeColour::NormalLolight]), 60 * 60);
    // The selected-face ramp is bright throughout and grows brighter along its 16 entries.
    for (int i = 224; i < 240; ++i) {
        // Entry 0 was checked to be black above, so the distance to it measures brightness. Entry
        // 224 has no predecessor in the ramp and is only checked for its strongest channel.
        const auto c = colour(i);
        EXPECT_GE(*std::max_element(c.begin(), c.end()), 200) << i;
        if (i > 224) {
            EXPECT_GT(distance(i, 0), distance(i - 1, 0)) << i;
        }
    }
}
