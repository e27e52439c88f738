// The base path is a directory, however the setting spells it, and without one the model's own game
// directory stands in: MD2 skins are found, MD2 exports name their skins relative to it.
#include "PakTestUtil.h"
#include "document/Document.h"
#include "formats/GamePaths.h"
#include "formats/Md2.h"
#include "formats/ModelFile.h"
#include "formats/Pak.h"
#include "image/DIBitmap8.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "md2/LiteralMd2.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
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

#ifdef _WIN32
// A constant rather than more #ifdefs, so the branches for either kind of platform are compiled
// everywhere.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Two triangles on an 8 x 4 skin with one skin name.
std::vector<std::uint8_t> Md2Naming(const std::string& skinName) {
    TCompleteModel m;
    testmodels::SetCounts(m, 1, 8, 4, 4, 4, 2, 1);
    const float p[4][3] = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    for (std::size_t v = 0; v < 4; ++v)
        m.Frames[0][v].X = p[v][0], m.Frames[0][v].Y = p[v][1], m.Frames[0][v].Z = p[v][2];
    m.Tris[0].Verts = m.Tris[0].SkinVerts = {0, 1, 2};
    m.Tris[1].Verts = m.Tris[1].SkinVerts = {0, 2, 3};
    m.SkinNames[0] = MakeName<kSkinNameSize>(skinName);
    m.WorkVerts = m.Frames[0];
    return literal::EncodeMd2(m);
}

// An 8 x 4 skin whose every pixel is `fill`, as a PCX file, and as the model holds it.
std::vector<std::uint8_t> SkinPcx(std::uint8_t fill) {
    TDIBitmap8 surface;
    surface.SetSize(8, 4);
    surface.Clear(fill);
    return EncodePcx(surface);
}
// 32 is 8 x 4 pixels at one byte each, so it has to follow the size set in SkinPcx. The uniform
// fill lets the value itself say which file a skin came from.
std::vector<std::uint8_t> SkinOf(std::uint8_t fill) {
    return std::vector<std::uint8_t>(32, fill);
}

std::string Backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class BasePathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory;
        // the removal below clears what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("karst-basepath-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        fs::create_directories(fs::path(Path(name)).parent_path());
        WriteFile(Path(name), bytes);
    }
    // Loads `file` with the configured base path: its first skin; the texts the load had to say land in
    // messages_.
    std::vector<std::uint8_t> Load(const std::string& file, const std::string& basePath) {
        ModelIoOptions io;
        io.basePath = basePath;
        TCompleteModel m;
        const Outcome r = LoadModelFile(file, m, io);
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot
        // stand in a function that returns one. After a failed load the checks go on with whatever
        // m holds.
        EXPECT_TRUE(r.Ok()) << file << ": " << r.Text();
        // Messages of an earlier load go first, so messages_ describes the latest load alone.
        messages_.clear();
        for (const UserMessage& msg : r.Messages())
            messages_.push_back(msg.text);
        return m.Skins.empty() ? std::vector<std::uint8_t>() : m.Skins[0];
    }
    int Run(const std::string& args) const {
        // The shell changes to dir_ first, so relative names in args and the two output files
        // belong to that directory. args enters the command line as it is: a caller passing a path
        // with spaces must quote it.
        const std::string cmd = "cd '" + dir_.string() + "' && '" + KARST_BIN_DIR + "/karst-tool' " + args +
                                " >tool.out 2>tool.err";
        const int raw = std::system(cmd.c_str());
        // system returns a wait status, not an exit code; -1 stands for a shell that did not exit
        // normally and matches no expected code.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string Err() const {
        std::ifstream in(Path("tool.err"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path dir_;
    std::vector<std::string> messages_;
};

TEST_F(BasePathTest, EverySpellingOfTheBaseDirectoryFindsTheSkinsLooseAndInItsArchives) {
    const std::string base = Path("quake2/baseq2");
    Put("m.md2", Md2Naming("models/x/skin.pcx"));
    Put("n.md2", Md2Naming("models/x/none.pcx"));
    const std::vector<std::string> spellings = {
        base,
        base + "/",
        base + "\\",
        Path("quake2//baseq2"),
        Path("quake2/./baseq2/"),
        kWindows ? base : Backslashed(base) + "\\", // a setting written on Windows
    };
    for (const std::string& spelled : spellings) {
        // Written again on each pass, because the pass before deleted it to leave the archive
        // alone.
        Put("quake2/baseq2/models/x/skin.pcx", SkinPcx(40));
        EXPECT_EQ(Load(Path("m.md2"), spelled), SkinOf(40)) << spelled;
        EXPECT_TRUE(messages_.empty()) << spelled << ": " << testing::PrintToString(messages_);
        // The archives of the base directory.
        fs::remove(base + "/models/x/skin.pcx");
        // The loose file is gone and the fill differs, so a skin of 50 has to come from pak0.pak.
        Put("quake2/baseq2/pak0.pak", MakePak({{"models/x/skin.pcx", SkinPcx(50)}}));
        EXPECT_EQ(Load(Path("m.md2"), spelled), SkinOf(50)) << spelled;
        EXPECT_TRUE(messages_.empty()) << spelled << ": " << testing::PrintToString(messages_);
        fs::remove(base + "/pak0.pak");
        // A skin found nowhere names the path it was looked for at.
        Load(Path("n.md2"), spelled);
        const std::string prefix = "Could not load the PCX file: ", suffix = ".  Using blank skin.";
        ASSERT_EQ(messages_.size(), 1u) << spelled;
        const std::string& text = messages_[0];
        // Has to be fatal: the substr below subtracts both lengths from the text's, which would
        // wrap around on a shorter text.
        ASSERT_TRUE(text.starts_with(prefix) && text.ends_with(suffix)) << text;
        const fs::path where = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
        // The message may carry the base path as it was spelled, with // or /./ in it, so it is
        // brought to normal form first. That works on the text alone, which matters because the
        // file does not exist.
        EXPECT_EQ(where.lexically_normal(), fs::path(base + "/models/x/none.pcx")) << spelled << ": " << text;
    }
    // The tool's --base-path without its trailing separator.
    Put("quake2/baseq2/models/x/skin.pcx", SkinPcx(40));
    EXPECT_EQ(Run("info m.md2 --base-path '" + base + "'"), 0);
    EXPECT_EQ(Err(), "");
}

TEST(BasePath, SkinNamesAreTakenDirectoryByDirectoryBelowTheBasePath) {
    struct Case {
        std::string chosen, base;
        std::optional<std::string> name;
    };
    // Matching ignores letter case, the kind of slash, doubled slashes and single dots, but the
    // result keeps the chosen path's own spelling: C:\Q2\baseq2\models\x.pcx under c:/q2/baseq2
    // gives models\x.pcx with its backslash. The base directory itself yields no name.
    const std::vector<Case> cases = {
        {"/games/baseq2/models/x.pcx", "/games/baseq2", "models/x.pcx"},
        {"/games/baseq2/models/x.pcx", "/games/baseq2/", "models/x.pcx"},
        {"/games/baseq2/models/x.pcx", "/games/baseq2\\", "models/x.pcx"},
        {"/games/baseq2/models/x.pcx", "/games//baseq2/./", "models/x.pcx"},
        {"/Games/BaseQ2/models/x.pcx", "/games/baseq2", "models/x.pcx"},
        {"C:\\Q2\\baseq2\\models\\x.pcx", "c:/q2/baseq2", "models\\x.pcx"},
        // A directory whose name only begins with the base path's last one lies elsewhere.
        {"/games/baseq2x/models/x.pcx", "/games/baseq2", std::nullopt},
        {"/games/baseq2_old/x.pcx", "/games/baseq2", std::nullopt},
        {"/games/baseq2", "/games/baseq2/", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinNameUnderBasePath(c.chosen, c.base), c.name) << c.chosen << " under " << c.base;
}

TEST_F(BasePathTest, WithoutABasePathTheModelsGameDirectoryServes) {
    // The first entry of files is the skin expected to load; an entry after it is a decoy whose
    // fill must not turn up.
    struct Case {
        const char* what;
        std::string model;                                       // relative to the test directory
        std::string skinName;                                    // stored in the model
        std::vector<std::pair<std::string, std::uint8_t>> files; // skins written beforehand
    };
    const std::vector<Case> cases = {
        {"Quake 2 game directory",
         "q2/BaseQ2/models/x/tris.md2",
         "models/x/skin.pcx",
         {{"q2/BaseQ2/models/x/skin.pcx", 11}}},
        {"Quake game directory",
         "quake/ID1/progs/m.md2",
         "progs/skin.pcx",
         {{"quake/ID1/progs/skin.pcx", 12}}},
        {"the nearest game directory",
         "q2/baseq2/mods/baseq2/m.md2",
         "s.pcx",
         {{"q2/baseq2/mods/baseq2/s.pcx", 13}, {"q2/baseq2/s.pcx", 99}}},
        {"no game directory: the model's own", "work/m.md2", "sub/skin.pcx", {{"work/sub/skin.pcx", 14}}},
        {"a model inside an archive: the archive's game directory",
         "q2/baseq2/pak1.pak:models/y/tris.md2",
         "models/y/skin.pcx",
         {{"q2/baseq2/models/y/skin.pcx", 15}}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty directory, or a game directory left by the case before
        // could be found instead.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A path such as q2/baseq2/pak1.pak:models/y/tris.md2 comes apart into the archive and the
        // entry in it, and the model is then packed into a real archive. A plain path gives no
        // value and is written as a loose file.
        const auto inArchive = SplitArchivePath(c.model);
        if (inArchive)
            Put(inArchive->archive, MakePak({{inArchive->entry, Md2Naming(c.skinName)}}));
        else
            Put(c.model, Md2Naming(c.skinName));
        for (const auto& [file, fill] : c.files)
            Put(file, SkinPcx(fill));
        const std::uint8_t expected = c.files.front().second;
        // Off Windows a drive-letter base path counts as none at all, so it must give the same
        // skin as an empty one. On Windows both strings are empty.
        for (const std::string& unset : {std::string(), std::string(kWindows ? "" : "c:/q2play/baseq2/")}) {
            EXPECT_EQ(Load(Path(c.model), unset), SkinOf(expected)) << c.what << " / '" << unset << "'";
            EXPECT_TRUE(messages_.empty()) << c.what << ": " << testing::PrintToString(messages_);
        }
        // A configured base path always wins.
        Put("other/" + c.skinName, SkinPcx(77));
        // The skin in the game directory is still there with its own fill, so 77 shows the
        // configured path being preferred to it.
        EXPECT_EQ(Load(Path(c.model), Path("other")), SkinOf(77)) << c.what;
    }
    // The tool without --base-path.
    fs::remove_all(dir_);
    // Put makes dir_ again along with the parents, which Run needs for its cd.
    Put("q2/baseq2/models/x/tris.md2", Md2Naming("models/x/skin.pcx"));
    Put("q2/baseq2/models/x/skin.pcx", SkinPcx(3));
    EXPECT_EQ(Run("info q2/baseq2/models/x/tris.md2"), 0);
    EXPECT_EQ(Err(), "");
}

TEST_F(BasePathTest, AFreshDocumentExportsMd2SkinsRelativeToTheGameDirectory) {
    ScriptedHost host;
    DocumentView view;
    Document doc(view, host);
    doc.FormCreate();
    EXPECT_EQ(doc.BasePath, DefaultBasePath());
    // GTEST_SKIP returns from the test body, so everything below starts from an empty base path.
    if (kWindows) GTEST_SKIP() << "Windows keeps its configured default";
    EXPECT_EQ(doc.BasePath, "");

    const std::string game = Path("quake2/baseq2") + "/";
    Put("quake2/baseq2/models/x/tris.md2", Md2Naming("models/x/skin.pcx"));
    Put("quake2/baseq2/models/x/skin.pcx", SkinPcx(21));
    doc.DropFiles({game + "models/x/tris.md2"});
    EXPECT_EQ(doc.Main.Skins[0], SkinOf(21));
    EXPECT_EQ(doc.EffectiveBasePath(), game);

    // The export names the skin relative to the game directory of the file it writes.
    host.dialogRequests.clear();
    host.saveAnswers = {game + "models/x/out.md2"};
    // Answers are laid out before the call: the export asks for the file to write and for the skin
    // image, and the inner list is what one open dialog returns.
    host.openAnswers = {{game + "models/x/skin.pcx"}};
    ASSERT_TRUE(doc.ExporttoMD2Click()) << testing::PrintToString(host.messages.size());
    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    ASSERT_EQ(host.dialogRequests.size(), 2u);
    EXPECT_EQ(host.dialogRequests[0].initialDirectory, game);
    EXPECT_EQ(host.dialogRequests[1].initialDirectory, game);
    EXPECT_EQ(NameToString(doc.Main.SkinNames[0]), "models/x/skin.pcx");
    const std::vector<std::uint8_t> written = testmodels::ReadBytes(game + "models/x/out.md2");
    // The MD2 header is 17 four-byte integers, 68 bytes, and a skin name takes 64. The size is
    // checked before the name behind the header is read through a raw pointer up to its NUL.
    ASSERT_GT(written.size(), 68u + 64u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(written.data() + 68)), "models/x/skin.pcx");

    // Outside any game directory the exported file's own directory is the root of its skin names.
    host.saveAnswers = {Path("work/out.md2")};
    host.openAnswers = {{Path("work/skins/a.pcx")}};
    // The target directory is made but skins/a.pcx is not, so the stored name must come from the
    // path chosen in the dialog.
    fs::create_directories(Path("work"));
    ASSERT_TRUE(doc.ExporttoMD2Click());
    EXPECT_EQ(NameToString(doc.Main.SkinNames[0]), "skins/a.pcx");

    // A configured base path without its separator: a sibling directory whose name begins with it is
    // outside it.
    doc.BasePath = Path("quake2/baseq2");
    host.messages.clear();
    host.saveAnswers = {game + "models/x/out.md2"};
    host.openAnswers = {{Path("quake2/baseq2x/skin.pcx")}};
    EXPECT_FALSE(doc.ExporttoMD2Click());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "The skin file must lie under the base path " + Path("quake2/baseq2") +
                                         ": " + Path("quake2/baseq2x/skin.pcx"));
}

TEST_F(BasePathTest, SupportTablesAreReadFromTheirDirectoryWithOrWithoutItsSeparator) {
    PaintTable stored{};
    // The cast keeps the low byte, so 86 * 3 = 258 would be stored as 2. The pattern differs from
    // the zeros each table starts with below.
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<std::uint8_t>(i * 3);
    Put("tables/QUAKE2.PAI", std::vector<std::uint8_t>(stored.begin(), stored.end()));
    const std::string absolute = Path("tables/QUAKE2.PAI");
    // The last place pairs a directory that does not exist with an absolute name: the name must
    // win.
    const std::vector<std::pair<std::string, std::string>> places = {{Path("tables"), "QUAKE2.PAI"},
                                                                     {Path("tables") + "/", "QUAKE2.PAI"},
                                                                     {Path("elsewhere") + "/", absolute}};
    for (const auto& [directory, name] : places) {
        ScriptedHost host;
        PaintTable table{};
        const PaletteBytes palette{};
        ShowMessages(host, LoadPaintingTable(table, palette, directory, name));
        // The streamed text is evaluated on failure alone, so messages[0] is not touched while the
        // list is empty.
        EXPECT_TRUE(host.messages.empty()) << directory << " + " << name << ": " << host.messages[0].text;
        EXPECT_EQ(table, stored) << directory << " + " << name;
    }
    // Counts the direct entries of dir_: tables is the one, so the load did not create elsewhere.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "nothing was written";
}

} // namespace
} // namespace karst
