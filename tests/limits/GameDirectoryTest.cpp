// Models, skins and palettes found the way the games find them: MD2 sections at the header's
// offsets, game directories with pak archives, models inside archives, PNG and TGA skins.
#include "ImageTestUtil.h"
#include "PakTestUtil.h"
#include "document/Document.h"
#include "formats/Md2.h"
#include "formats/ModelFile.h"
#include "formats/Native.h"
#include "image/DIBitmap8.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "image/SkinImageFile.h"
#include "md2/LiteralMd2.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace karst {
namespace {

namespace fs = std::filesystem;
using paktest::MakePak;
using paktest::WriteFile;

// Checks model loading from bytes rearranged in memory and from a throwaway game directory on
// disk. The section tests take a packed MD2 file, lay it out afresh with Reordered, then compare
// or damage the result. The directory tests share a fixture that makes a baseq2 directory and a
// palette: Load keeps its outcome for Messages to read, and Run starts karst-tool in that
// directory and leaves its error text for Err. These tests add and remove files step by step, so
// what a load finds depends on what the earlier steps left behind.
std::int32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
        (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24));
}
void Set32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    paktest::Put32(b, at, static_cast<std::uint32_t>(v));
}

// Sizes are asserted before the elements are indexed, so a shorter model ends the comparison
// instead of being read past its end. An ASSERT here returns from this helper only; the calling
// test is marked failed but runs on.
void ExpectSameModel(const TCompleteModel& a, const TCompleteModel& b) {
    ASSERT_EQ(a.Frames.size(), b.Frames.size());
    for (std::size_t f = 0; f < a.Frames.size(); ++f) {
        ASSERT_EQ(a.Frames[f].size(), b.Frames[f].size());
        for (std::size_t v = 0; v < a.Frames[f].size(); ++v) {
            // Coordinates are compared exactly, without a tolerance, because both models are
            // decoded from the same frame bytes. ASSERT stops at the first differing vertex rather
            // than printing one failure for each.
            ASSERT_EQ(a.Frames[f][v].X, b.Frames[f][v].X);
            ASSERT_EQ(a.Frames[f][v].Y, b.Frames[f][v].Y);
            ASSERT_EQ(a.Frames[f][v].Z, b.Frames[f][v].Z);
        }
    }
    EXPECT_EQ(a.FrameNames, b.FrameNames);
    EXPECT_EQ(a.SkinNames, b.SkinNames);
    EXPECT_EQ(a.Skins, b.Skins);
    ASSERT_EQ(a.Tris.size(), b.Tris.size());
    for (std::size_t t = 0; t < a.Tris.size(); ++t) {
        EXPECT_EQ(a.Tris[t].Verts, b.Tris[t].Verts);
        EXPECT_EQ(a.Tris[t].SkinVerts, b.Tris[t].SkinVerts);
    }
    ASSERT_EQ(a.SkinVerts.size(), b.SkinVerts.size());
    for (std::size_t s = 0; s < a.SkinVerts.size(); ++s) {
        EXPECT_EQ(a.SkinVerts[s].S, b.SkinVerts[s].S);
        EXPECT_EQ(a.SkinVerts[s].T, b.SkinVerts[s].T);
    }
}

// The sections of a packed file laid out again: frames first, then a gap, faces, skin vertices,
// the command list and the skin names last; each frame padded to `frameSize`.
std::vector<std::uint8_t> Reordered(const std::vector<std::uint8_t>& packed, int frameSize) {
    // Counts and frame size come from the packed header: skins at 20, skin vertices at 28, faces
    // at 32, commands at 36, frames at 40, bytes per frame at 16. frameSize must not be below the
    // packed frame size, since their difference is cast to an unsigned size further down.
    const std::int32_t nSkins = Get32(packed, 20), nSv = Get32(packed, 28), nTris = Get32(packed, 32),
                       nCmds = Get32(packed, 36), nFrames = Get32(packed, 40), oldFrame = Get32(packed, 16);
    // Copies a section out of the packed file, starting at the offset stored in header field
    // ofsField. The caller works out the length from a count, as the header holds none in bytes.
    auto section = [&](int ofsField, std::size_t bytes) {
        const auto at = static_cast<std::size_t>(Get32(packed, static_cast<std::size_t>(ofsField)));
        return std::vector<std::uint8_t>(packed.begin() + static_cast<std::ptrdiff_t>(at),
                                         packed.begin() + static_cast<std::ptrdiff_t>(at + bytes));
    };
    // The 68 header bytes are copied whole, so counts and skin size carry over; the offsets, the
    // frame size and the end are overwritten as the sections are placed.
    std::vector<std::uint8_t> out(packed.begin(), packed.begin() + 68);
    // The offset is recorded before the bytes are appended, so the order of the place calls is the
    // order in the file. The first call therefore puts its section at 68, right behind the header.
    auto place = [&](int ofsField, const std::vector<std::uint8_t>& bytes) {
        Set32(out, static_cast<std::size_t>(ofsField), static_cast<std::int32_t>(out.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    std::vector<std::uint8_t> frames;
    const std::vector<std::uint8_t> oldFrames = section(56, static_cast<std::size_t>(oldFrame * nFrames));
    for (std::int32_t f = 0; f < nFrames; ++f) {
        frames.insert(frames.end(), oldFrames.begin() + f * oldFrame, oldFrames.begin() + (f + 1) * oldFrame);
        // The filler sits at the end of each frame. With 12 bytes of padding the second frame
        // starts at 68 + oldFrame + 12, so a reader that stepped by the computed frame length
        // instead of the header's would take 0xEE bytes for frame data.
        frames.resize(frames.size() + static_cast<std::size_t>(frameSize - oldFrame), 0xEE);
    }
    place(56, frames);
    out.resize(out.size() + 20, 0xAB); // a gap nobody describes
    place(52, section(52, static_cast<std::size_t>(12 * nTris)));
    place(48, section(48, static_cast<std::size_t>(4 * nSv)));
    place(60, section(60, static_cast<std::size_t>(4 * nCmds)));
    place(44, section(44, static_cast<std::size_t>(64 * nSkins)));
    // The frame size has to match the padded frames, and the end offset at 64 can be set only now
    // that every section is in place.
    Set32(out, 16, frameSize);
    Set32(out, 64, static_cast<std::int32_t>(out.size()));
    return out;
}

TEST(Md2Sections, AFileWithItsSectionsElsewhereReadsAsThePackedFile) {
    for (const char* real : testmodels::kRealMd2Files) {
        const std::vector<std::uint8_t> packed = testmodels::ReadBytes(real);
        TCompleteModel a, b, c;
        ASSERT_TRUE(LoadMD2FromMemory(a, packed.data(), packed.size(), "").Ok()) << real;
        const int frameSize = Get32(packed, 16);
        // The first pass moves the sections only; the second also makes every frame 12 bytes
        // longer than its contents need.
        for (int padded : {frameSize, frameSize + 12}) {
            const std::vector<std::uint8_t> moved = Reordered(packed, padded);
            // If the new layout came out equal to the packed one, the comparison below would prove
            // nothing.
            ASSERT_NE(moved, packed);
            // b still holds the model of the previous pass on the second round, so this load must
            // also replace old contents completely.
            const Outcome read = LoadMD2FromMemory(b, moved.data(), moved.size(), "");
            ASSERT_TRUE(read.Ok()) << real << " " << read.Text();
            ExpectSameModel(a, b);
        }
    }
}

// Each case changes one header field of a file that is otherwise valid, so the expected message
// can be traced to that field. The base file is the rearranged one, where the frames start at 68;
// the overlap case relies on this.
TEST(Md2Sections, SectionsOutsideTheFileOrOverlappingAreRefused) {
    const std::vector<std::uint8_t> packed = testmodels::ReadBytes(testmodels::kRealMd2Files[1]);
    const std::vector<std::uint8_t> moved = Reordered(packed, Get32(packed, 16));
    const std::string damaged = "The MD2 File is damaged: ";
    struct Case {
        const char* what;
        std::size_t field;
        std::int32_t value; // relative to the file's size when `fromEnd`
        bool fromEnd;
        std::string message;
    };
    const std::int32_t size = static_cast<std::int32_t>(moved.size());
    // With fromEnd the value is added to the file size: 1 gives a start past the end, while -10
    // gives a start inside the file with too little room for even one 12-byte face. The overlap
    // case puts the faces at 168, a hundred bytes into the frames.
    const std::vector<Case> cases = {
        {"skin vertices past the end", 48, 1, true, damaged + "its skin vertices start outside the file."},
        {"faces ending past the end", 52, -10, true, damaged + "it ends before its last section."},
        {"negative offset", 52, -4, false, damaged + "its faces start outside the file."},
        {"inside the header", 56, 40, false, damaged + "its frames start outside the file."},
        {"faces over the frames", 52, 68 + 100, false, damaged + "its faces and its frames overlap."},
        {"frame size too small", 16, 40, false,
         damaged + "the frame size in its header is smaller than a frame."},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> b = moved;
        Set32(b, c.field, c.fromEnd ? size + c.value : c.value);
        TCompleteModel m;
        // The start-up model gives the refused load something known to leave alone; its vertex
        // count of 0 is checked after the attempt.
        MakeStartupModel(m);
        const Outcome read = LoadMD2FromMemory(m, b.data(), b.size(), "");
        EXPECT_FALSE(read.Ok()) << c.what;
        EXPECT_EQ(read.Messages(), std::vector<UserMessage>{{c.message}}) << c.what;
        EXPECT_EQ(m.Header.NumVerts, 0) << c.what; // the start-up model is untouched
    }
    // An empty section may be said to lie anywhere: a model without skins loads.
    std::vector<std::uint8_t> b = moved;
    Set32(b, 20, 0);
    // This offset is close to the largest signed 32-bit value and far outside the file. It is
    // accepted only because the skin count is 0, so there are no bytes to find there.
    Set32(b, 44, 0x7FFFFFF0);
    TCompleteModel m;
    EXPECT_TRUE(LoadMD2FromMemory(m, b.data(), b.size(), "").Ok());
}

// A small model (the tetrahedron of the limit tests, an 8 x 4 skin) with one skin name.
void MakeSkinnedModel(TCompleteModel& m, const std::string& skinName) {
    // The counts are set first because the lines below index the frame, faces, skin vertices and
    // skin name they make room for.
    testmodels::SetCounts(m, 1, 8, 4, 4, 4, 2, 1);
    // The four points are the corners of a flat square at z = 0, which the two faces split along
    // the diagonal from vertex 0 to vertex 2.
    const float p[4][3] = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    for (std::size_t v = 0; v < 4; ++v)
        m.Frames[0][v].X = p[v][0], m.Frames[0][v].Y = p[v][1], m.Frames[0][v].Z = p[v][2];
    // Faces use the same indices for vertices and skin vertices, so corner n of the square always
    // takes entry n of the skin coordinates.
    m.Tris[0].Verts = m.Tris[0].SkinVerts = {0, 1, 2};
    m.Tris[1].Verts = m.Tris[1].SkinVerts = {0, 2, 3};
    // The square covers the whole skin: corner (-10, -10) gets (0, 4) and corner (10, 10) gets (8,
    // 0). The values 8 and 4 are the skin's outer edges, one past its last column 7 and last row
    // 3.
    const float st[4][2] = {{0, 4}, {8, 4}, {8, 0}, {0, 0}};
    for (std::size_t s = 0; s < 4; ++s)
        m.SkinVerts[s].S = st[s][0], m.SkinVerts[s].T = st[s][1];
    m.SkinNames[0] = MakeName<kSkinNameSize>(skinName);
    // The working vertices are a copy of frame 0, so this has to follow the loop that fills the
    // frame.
    m.WorkVerts = m.Frames[0];
}

// The skin every pixel of which is `fill` + its column, as a PCX file.
std::vector<std::uint8_t> SkinPcx(std::uint8_t fill, int w = 8, int h = 4) {
    // Different fills tell the candidate files apart: fill 10 gives rows of 10 to 17 and fill 20
    // rows of 20 to 27, so the loaded pixels show which file was used.
    TDIBitmap8 surface;
    surface.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            surface.At(x, y) = static_cast<std::uint8_t>(fill + x);
    return EncodePcx(surface);
}

// The pixels a model should hold after loading SkinPcx(fill) at its default 8 x 4 size, row by
// row. The formula and size must stay in step with SkinPcx.
std::vector<std::uint8_t> SkinOf(std::uint8_t fill) {
    std::vector<std::uint8_t> skin;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            skin.push_back(static_cast<std::uint8_t>(fill + x));
    return skin;
}

class GameDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directories. Tests within one process reuse the name, which works because TearDown
        // removes the tree after each.
        dir_ = fs::temp_directory_path() / ("karst-gamedir-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "baseq2");
        for (std::size_t i = 0; i < 256; ++i) // entry i is (i, 255 - i, i / 2)
            palette_[3 * i] = static_cast<std::uint8_t>(i),
                         palette_[3 * i + 1] = static_cast<std::uint8_t>(255 - i),
                         palette_[3 * i + 2] = static_cast<std::uint8_t>(i / 2);
        WriteFile((dir_ / "test.pal").string(), std::vector<std::uint8_t>(palette_.begin(), palette_.end()));
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form reports a failed removal through ec instead of throwing out of
        // TearDown.
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Ends in a slash, so callers append file names directly; Path's results have none.
    std::string Base() const { return Path("baseq2") + "/"; }
    // Runs the tool through the shell from inside the test directory, so plain names such as
    // out.kst refer to files there. The arguments are pasted in as they are, and callers must
    // quote any path themselves. Both output files are overwritten on each run. The result is the
    // exit status, or -1 if the shell did not exit normally.
    int Run(const std::string& args) const {
        const std::string cmd = "cd '" + dir_.string() + "' && '" + KARST_BIN_DIR + "/karst-tool' " + args +
                                " >tool.out 2>tool.err";
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Gives the error text of the latest Run only, so it has to be read before the next one.
    std::string Err() const {
        std::ifstream in(Path("tool.err"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::uint8_t> Md2(const std::string& skinName) const {
        TCompleteModel m;
        MakeSkinnedModel(m, skinName);
        return literal::EncodeMd2(m);
    }
    // Loads with baseq2 as the base path and the fixture's palette. The outcome is stored in
    // loaded_, replacing that of the previous load; the return value is 1 for success even when
    // the load left messages.
    int Load(TCompleteModel& m, const std::string& file) {
        ModelIoOptions io;
        io.basePath = Base();
        io.palette = &palette_;
        loaded_ = LoadModelFile(file, m, io);
        return loaded_.Ok() ? 1 : 0;
    }
    // The texts the last load had to say.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& msg : loaded_.Messages())
            texts.push_back(msg.text);
        return texts;
    }

    fs::path dir_;
    PaletteBytes palette_{}; // the session's palette, also the tool's as test.pal
    Outcome loaded_;
    // Stands in for the window's dialogs: a test queues the answers beforehand and afterwards
    // inspects the requests that were made.
    ScriptedHost host_;
};

TEST_F(GameDirectoryTest, LooseFilesComeFirstThenTheHigherPak) {
    const std::string name = "models/x/skin.pcx";
    WriteFile(Path("x.md2"), Md2(name));
    WriteFile(Base() + "pak0.pak", MakePak({{name, SkinPcx(10)}}));
    TCompleteModel m;
    ASSERT_EQ(Load(m, Path("x.md2")), 1);
    EXPECT_EQ(m.Skins[0], SkinOf(10));
    // A skin found under its own name, whether loose or in an archive, is no substitute, so
    // nothing is reported.
    EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
    // The entry is in capitals while the model asks for lower case, so this step also shows that
    // archive names match without regard to case.
    WriteFile(Base() + "pak1.pak", MakePak({{"MODELS/X/SKIN.PCX", SkinPcx(20)}})); // a later archive wins
    // pak5 has the highest number but not the skin, so the search must go on past the missing
    // numbers to pak1 and give 20.
    WriteFile(Base() + "pak5.pak", MakePak({{"other.pcx", SkinPcx(30)}}));         // numbers may have gaps
    ASSERT_EQ(Load(m, Path("x.md2")), 1);
    EXPECT_EQ(m.Skins[0], SkinOf(20));
    fs::create_directories(Base() + "models/x");
    WriteFile(Base() + name, SkinPcx(40)); // the loose file wins over every archive
    ASSERT_EQ(Load(m, Path("x.md2")), 1);
    EXPECT_EQ(m.Skins[0], SkinOf(40));
    // A damaged archive is reported and skipped; the others still serve.
    fs::remove(Base() + name);
    // The text begins with the right PACK mark, so the file gets as far as its directory offset.
    // Those four bytes are the characters " but", which read as a number near 1.95 billion in a
    // file of 16 bytes.
    WriteFile(Base() + "pak3.pak", paktest::Bytes("PACK but damaged"));
    ASSERT_EQ(Load(m, Path("x.md2")), 1);
    EXPECT_EQ(m.Skins[0], SkinOf(20));
    // The load succeeds and still carries a message, so callers cannot take success to mean that
    // there is nothing to report.
    EXPECT_EQ(loaded_.Messages(),
              std::vector<UserMessage>{
                  {"The pak file " + Base() + "pak3.pak is damaged: its directory lies outside the file."}});
}

TEST_F(GameDirectoryTest, ATestPakServesAModelItsSkinAndThePalette) {
    PaletteBytes gamePalette{};
    // The values wrap at 256, for example entry 37 is 259 - 256 = 3. This palette differs from the
    // fixture's, so the extracted one cannot be mistaken for it.
    for (std::size_t i = 0; i < gamePalette.size(); ++i)
        gamePalette[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> colormap = SkinPcx(0, 4, 4);
    // A 256-colour PCX ends with the mark 0x0C and 768 palette bytes, so this tail is what the
    // palette command must give back.
    colormap.push_back(0x0C);
    colormap.insert(colormap.end(), gamePalette.begin(), gamePalette.end());
    // The archive lies in id1 while Load searches baseq2, so the skin cannot be found through the
    // base path.
    const std::string pak = Path("id1/pak0.pak");
    fs::create_directories(Path("id1"));
    WriteFile(pak, MakePak({{"pics/colormap.pcx", colormap},
                            {"models/x/tris.md2", Md2("models/x/skin.pcx")},
                            {"models/x/skin.pcx", SkinPcx(50)}}));
    // The archive's path, a colon and the entry's name together stand for a file inside the
    // archive.
    const std::string model = pak + ":models/x/tris.md2";
    // The core dispatch: the skin comes from the model's own archive, the base path being elsewhere.
    TCompleteModel m;
    ASSERT_EQ(Load(m, model), 1) << testing::PrintToString(Messages());
    EXPECT_EQ(m.Skins[0], SkinOf(50));
    EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
    // The tool: info, convert (never back into the archive) and the palette.
    EXPECT_EQ(Run("info '" + model + "'"), 0) << Err();
    ASSERT_EQ(Run("convert '" + model + "' out.kst"), 0) << Err();
    TCompleteModel converted;
    ASSERT_TRUE(LoadNative(converted, Path("out.kst")).Ok());
    EXPECT_EQ(converted.Skins[0], SkinOf(50));
    EXPECT_EQ(Run("convert out.kst '" + pak + ":models/x/new.md2'"), 1);
    // The message names the target twice: once in the tool's own line and once in the reason below
    // it.
    EXPECT_EQ(Err(), "Error Saving file: " + pak +
                         ":models/x/new.md2\nModels are not written into pak archives: " + pak +
                         ":models/x/new.md2\n");
    ASSERT_EQ(Run("palette '" + pak + ":pics/colormap.pcx' game.pal"), 0) << Err();
    EXPECT_EQ(testmodels::ReadBytes(Path("game.pal")),
              std::vector<std::uint8_t>(gamePalette.begin(), gamePalette.end()));
    EXPECT_EQ(Run("palette '" + pak + ":pics/missing.pcx' game.pal"), 1);
    EXPECT_EQ(Run("info '" + pak + ":models/x/missing.md2'"), 1);

    // The window's document: a dropped name, the recent-file list and the command line take the
    // form; saving asks for a new name instead of writing into the archive.
    DocumentView view;
    Document doc(view, host_, palette_);
    doc.FormCreate();
    doc.BasePath = Base();
    doc.Name = pak + ":models/x/a.kst"; // as a native model opened from an archive would be named
    // An empty answer is the user cancelling the save dialog. SaveClick must then return false,
    // and the single recorded request shows that it asked for a name instead of using the archive
    // name.
    host_.saveAnswers.push_back(std::nullopt);
    EXPECT_FALSE(doc.SaveClick());
    ASSERT_EQ(host_.dialogRequests.size(), 1u);
    EXPECT_EQ(host_.dialogRequests[0].title, "Save to KST File...");
    EXPECT_FALSE(fs::exists(pak + ":models/x/a.kst"));
    doc.Name = "Untitled";
    doc.DropFiles({model});
    EXPECT_EQ(doc.Main.Skins[0], SkinOf(50));
    // The recent-file list keeps the full archive form, which is what lets the entry be opened
    // again below; the export name is cut down to the entry's last part.
    EXPECT_EQ(doc.RecentFiles[0], model);
    EXPECT_EQ(doc.Md2ExportName, "tris.md2");
    // The document is put back to the start-up model before each way of opening, so the two
    // triangles counted afterwards must come from a fresh load and not from the one before.
    doc.Main.Clear();
    MakeStartupModel(doc.Main);
    doc.MRUItemAnyClick(0);
    EXPECT_EQ(doc.Main.Header.NumTris, 2);
    doc.Main.Clear();
    MakeStartupModel(doc.Main);
    doc.OpenCommandLine(model);
    EXPECT_EQ(doc.Main.Header.NumTris, 2);
}

TEST_F(GameDirectoryTest, PngAndTgaSkinsStandInQuantised) {
    // A picture of exact palette colours and colours between them.
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // The index runs from 0 to 30 * 7 + 3 = 213, inside the palette. Odd columns lower
            // green by 3: at x = 1, y = 0 entry 30 is (30, 225, 15) and the pixel becomes (30,
            // 222, 15). Green is at least 42 here, so the subtraction cannot go below zero.
            const auto i = static_cast<std::size_t>(30 * x + y);
            rgb.insert(rgb.end(), {palette_[3 * i],
                                   static_cast<std::uint8_t>(palette_[3 * i + 1] - (x & 1) * 3),
                                   palette_[3 * i + 2]});
        }
    RgbImage image;
    image.width = 8;
    image.height = 4;
    image.rgb = rgb;
    PaintTable table{};
    ComputePaintTable(palette_.data(), table.data());
    // The expected pixels come from the quantiser itself, so the cases check that the loader finds
    // the picture and passes it through with the right palette, not which colours the quantiser
    // picks.
    const std::vector<std::uint8_t> expected =
        QuantiseToPalette(image, palette_.data(), table.data()).pixels;
    std::vector<std::vector<std::uint8_t>> rows;
    // A row is 24 bytes: 8 pixels of three colour bytes.
    for (int y = 0; y < 4; ++y)
        rows.emplace_back(rgb.begin() + 24 * y, rgb.begin() + 24 * (y + 1));
    const std::vector<std::uint8_t> png = imagetest::EncodePng(8, 4, PNG_COLOR_TYPE_RGB, 8, rows);
    const std::vector<std::uint8_t> tga = imagetest::EncodeTga(8, 4, rgb, true, false);
    const std::string name = "models/x/skin.pcx";
    WriteFile(Path("x.md2"), Md2(name));
    fs::create_directories(Base() + "models/x");

    struct Case {
        const char* what;
        std::string file; // written, then removed after the case
        // Points at the png or tga vector above, which must outlive the table.
        const std::vector<std::uint8_t>* bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"png in the game directory", Base() + "models/x/skin.png", &png,
         "The skin models/x/skin.pcx was not found; " + Base() +
             "models/x/skin.png was used instead, quantised to the program palette."},
        {"tga in the game directory", Base() + "models/x/skin.tga", &tga,
         "The skin models/x/skin.pcx was not found; " + Base() +
             "models/x/skin.tga was used instead, quantised to the program palette."},
        {"png beside the model", Path("skin.png"), &png,
         "The skin models/x/skin.pcx was not found; " + Path("skin.png") +
             " was used instead, quantised to the program palette."},
        {"tga beside the model", Path("skin.tga"), &tga,
         "The skin models/x/skin.pcx was not found; " + Path("skin.tga") +
             " was used instead, quantised to the program palette."},
    };
    for (const Case& c : cases) {
        WriteFile(c.file, *c.bytes);
        TCompleteModel m;
        ASSERT_EQ(Load(m, Path("x.md2")), 1) << c.what;
        EXPECT_EQ(m.Skins[0], expected) << c.what;
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.what;
        // Removing the file leaves the next case with a single candidate; otherwise an earlier
        // picture could be the one that gets loaded.
        fs::remove(c.file);
    }
    // The PCX beside the model is taken as it is; a PNG of another size stays out.
    WriteFile(Path("skin.pcx"), SkinPcx(60));
    TCompleteModel m;
    ASSERT_EQ(Load(m, Path("x.md2")), 1);
    EXPECT_EQ(m.Skins[0], SkinOf(60));
    EXPECT_EQ(Messages(), std::vector<std::string>{"The skin models/x/skin.pcx was not found; " +
                                                   Path("skin.pcx") + " was used instead."});
    fs::remove(Path("skin.pcx"));
    // Four rows of 12 bytes make a valid 4 x 4 RGB picture, so it is its size and not its format
    // that keeps it out.
    WriteFile(Base() + "models/x/skin.png", imagetest::EncodePng(4, 4, PNG_COLOR_TYPE_RGB, 8,
                                                                 std::vector<std::vector<std::uint8_t>>(
                                                                     4, std::vector<std::uint8_t>(12, 1))));
    ASSERT_EQ(Load(m, Path("x.md2")), 1);
    // The blank skin is 8 * 4 = 32 pixels of index 0. m held the pixels of skin.pcx until this
    // load, so they must have been replaced.
    EXPECT_EQ(m.Skins[0], std::vector<std::uint8_t>(32, 0));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "The skin image " + Base() +
                  "models/x/skin.png is 4 x 4 pixels, not the model's 8 x 4.  Using blank skin."});
    WriteFile(Base() + "models/x/skin.png", paktest::Bytes("not a png"));
    ASSERT_EQ(Load(m, Path("x.md2")), 1);
    ASSERT_EQ(Messages().size(), 1u);
    // rfind with position 0 tests for a prefix. The rest of the message is left open because it is
    // the decoder's reason.
    EXPECT_EQ(Messages()[0].rfind("Could not load the skin image " + Base() + "models/x/skin.png: ", 0), 0u)
        << Messages()[0];
    fs::remove(Base() + "models/x/skin.png");
    // Nothing anywhere: the blank skin and the message of old.
    ASSERT_EQ(Load(m, Path("x.md2")), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Could not load the PCX file: " + Base() + name +
                                                   ".  Using blank skin."});

    // The camera view shows the PNG skin exactly as the PCX of its quantised indices.
    TDIBitmap8 quantised;
    quantised.SetSize(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            quantised.At(x, y) = expected[static_cast<std::size_t>(y * 8 + x)];
    // The leading space lets this be appended to each command. test.pal holds the same bytes as
    // palette_, so the tool's colours match those behind the expected pixels.
    const std::string camera = " --mode textured --size 80x60 --pan 0,0,0 --yaw 0 --pitch 0 --distance 10 "
                               "--scale 30 --backfaces --palette test.pal --base-path '" +
                               Base() + "'";
    // Rendered while no skin file is in reach, this picture is the baseline that the last check
    // compares against.
    ASSERT_EQ(Run("render x.md2 blank.bmp" + camera), 0) << Err();
    WriteFile(Path("skin.png"), png);
    ASSERT_EQ(Run("render x.md2 png.bmp" + camera), 0) << Err();
    // The PNG goes before the PCX is written, so the third picture can come from the PCX alone.
    fs::remove(Path("skin.png"));
    WriteFile(Base() + name, EncodePcx(quantised));
    ASSERT_EQ(Run("render x.md2 pcx.bmp" + camera), 0) << Err();
    EXPECT_EQ(testmodels::ReadBytes(Path("png.bmp")), testmodels::ReadBytes(Path("pcx.bmp")));
    // Without this check, two renders that both fell back to the blank skin would be equal and
    // pass.
    EXPECT_NE(testmodels::ReadBytes(Path("png.bmp")), testmodels::ReadBytes(Path("blank.bmp")));
}

} // namespace
} // namespace karst
