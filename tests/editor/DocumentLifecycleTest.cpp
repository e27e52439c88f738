// The document's life through its files: which name Save writes to after each way of opening a
// model, what New leaves behind, the recent-file entries, and the one message a failed open shows.
#include "document/Document.h"
#include "formats/Native.h"
#include "limits/PakTestUtil.h"
#include "md2/LiteralMd2.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

class CountingView : public DocumentView {
  public:
    std::vector<Notification> sentToMain;
    void Send(Receiver to, Notification m) override {
        if (to == Receiver::Main) sentToMain.push_back(m);
    }
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The ways a model reaches the main model; each starts with the save prompt where it has one.
enum class Way { Open, Recent, Drop, CommandLine };
const char* WayName(Way w) {
    switch (w) {
    case Way::Open:
        return "Open";
    case Way::Recent:
        return "recent file";
    case Way::Drop:
        return "dropped file";
    case Way::CommandLine:
        return "command line";
    }
    return "";
}
constexpr Way kWays[] = {Way::Open, Way::Recent, Way::Drop, Way::CommandLine};

class DocumentLifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("karst_life_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        doc.FormCreate();
    }
    void TearDown() override {
        fs::current_path(startDir);
        fs::remove_all(dir);
    }

    std::string P(const std::string& name) const { return (dir / name).string(); }

    std::string WriteKst(const std::string& name, int verts) {
        TCompleteModel m;
        MakeBlankModel(m, 8, 8);
        m.Header.NumVerts = verts;
        m.WorkVerts.assign(static_cast<std::size_t>(verts), TModelVertex{});
        m.Frames[0].assign(static_cast<std::size_t>(verts), TModelVertex{});
        EXPECT_TRUE(SaveNative(m, P(name)).Ok());
        return P(name);
    }
    static std::vector<std::uint8_t> Md2Bytes() {
        TCompleteModel torus;
        testmodels::MakeTorus(torus, 4, 6, 2, 0, 0);
        return literal::EncodeMd2(torus);
    }
    std::string WriteMd2(const std::string& name) {
        paktest::WriteFile(P(name), Md2Bytes());
        return P(name);
    }

    void OpenBy(Way way, const std::string& name) {
        switch (way) {
        case Way::Open:
            host.openAnswers = {{name}};
            doc.OpenClick();
            break;
        case Way::Recent:
            doc.RecentFiles[3] = name; // as the stored list holds it
            doc.MRUItemAnyClick(3);
            break;
        case Way::Drop:
            doc.DropFiles({name});
            break;
        case Way::CommandLine:
            doc.OpenCommandLine(name);
            break;
        }
    }

    const fs::path startDir = fs::current_path();
    fs::path dir;
    ScriptedHost host;
    CountingView view;
    Document doc{view, host};
};

} // namespace

// Save As edited.kst, then open a model of another format: the title names that model, and Save
// asks for a native name beside it instead of writing the model over edited.kst.
TEST_F(DocumentLifecycleTest, SaveAfterOpeningAForeignModelAsksBesideItAndWritesNothingElse) {
    const std::string md2 = WriteMd2("sydney.md2");
    const std::string md2Bytes = ReadAll(md2);
    for (Way way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = ScriptedHost();
        const std::string edited = P("edited.kst");
        fs::remove(edited);
        fs::remove(P("sydney.kst"));
        host.saveAnswers = {edited};
        ASSERT_TRUE(doc.SaveAsClick());
        const std::string editedBytes = ReadAll(edited);

        OpenBy(way, md2);
        ASSERT_EQ(doc.Main.Header.NumVerts, 24);
        EXPECT_EQ(doc.Name, md2);
        EXPECT_EQ(doc.Caption(), "Karst - " + md2);

        host.dialogRequests.clear();
        EXPECT_FALSE(doc.SaveClick()); // the dialog is cancelled
        ASSERT_EQ(host.dialogRequests.size(), 1u) << "Save acts as Save As";
        EXPECT_EQ(host.dialogRequests[0].title, "Save to KST File...");
        EXPECT_EQ(host.dialogRequests[0].initialFileName, P("sydney.kst"));
        EXPECT_EQ(host.dialogRequests[0].initialDirectory, dir.string());
        EXPECT_EQ(ReadAll(edited), editedBytes) << "the other model's file is untouched";
        EXPECT_EQ(ReadAll(md2), md2Bytes);

        // Taking the proposal writes the native file; the next Save writes there without asking.
        host.saveAnswers = {P("sydney.kst")};
        ASSERT_TRUE(doc.SaveClick());
        EXPECT_EQ(doc.Name, P("sydney.kst"));
        TCompleteModel saved;
        ASSERT_TRUE(LoadNative(saved, P("sydney.kst")).Ok());
        EXPECT_EQ(saved.Header.NumVerts, 24);
        EXPECT_TRUE(doc.SaveClick());
        EXPECT_EQ(host.dialogRequests.size(), 2u);
        EXPECT_EQ(ReadAll(md2), md2Bytes);
        EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    }
}

TEST_F(DocumentLifecycleTest, ModelInsideAPakIsSavedBesideTheArchiveNeverIntoIt) {
    const std::vector<std::uint8_t> md2 = Md2Bytes();
    paktest::WriteFile(P("pak0.pak"), paktest::MakePak({{"models/x/tris.md2", md2}}));
    const std::string pakBytes = ReadAll(P("pak0.pak"));
    const std::string entry = P("pak0.pak") + ":models/x/tris.md2";
    for (Way way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = ScriptedHost();
        fs::remove(P("tris.kst"));
        OpenBy(way, entry);
        host.dialogRequests.clear();
        ASSERT_EQ(doc.Main.Header.NumVerts, 24);
        EXPECT_EQ(doc.Caption(), "Karst - " + entry);
        host.saveAnswers = {P("tris.kst")};
        ASSERT_TRUE(doc.SaveClick());
        ASSERT_EQ(host.dialogRequests.size(), 1u);
        EXPECT_EQ(host.dialogRequests[0].initialFileName, P("tris.kst"));
        EXPECT_TRUE(fs::exists(P("tris.kst")));
        EXPECT_EQ(ReadAll(P("pak0.pak")), pakBytes);
        EXPECT_EQ(doc.Name, P("tris.kst"));
    }
}

TEST_F(DocumentLifecycleTest, KstModelsKeepSavingToTheirOwnFile) {
    const std::string kst = WriteKst("own.kst", 3);
    for (Way way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = ScriptedHost();
        OpenBy(way, kst);
        host.dialogRequests.clear();
        EXPECT_EQ(doc.Name, kst);
        EXPECT_TRUE(doc.SaveClick());
        EXPECT_TRUE(host.dialogRequests.empty());
    }
}

TEST_F(DocumentLifecycleTest, NewLeavesAnUnmodifiedEmptyModelAndRefreshesTheStrip) {
    ASSERT_TRUE(doc.LoadModelFile(WriteKst("big.kst", 5), false, doc.Main, false));
    doc.Modified = 1;
    host.answers = {MsgResult::No};
    view.sentToMain.clear();
    doc.NewClick();
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(doc.Main.Header.NumVerts, 0);
    EXPECT_EQ(doc.Name, "Untitled");
    // The counters and frame ranges are told about the empty model.
    EXPECT_NE(std::find(view.sentToMain.begin(), view.sentToMain.end(), Notification::FrameRanges),
              view.sentToMain.end());
    // The next Open does not ask about the empty model.
    doc.OpenClick();
    EXPECT_EQ(host.messages.size(), 1u);
    // Cancel keeps both the model and its changes.
    doc.Modified = 1;
    host.answers = {MsgResult::Cancel};
    doc.NewClick();
    EXPECT_EQ(doc.Modified, 1);
}

TEST_F(DocumentLifecycleTest, RecentEntriesAreAbsoluteAndOpenFromAnotherDirectory) {
    WriteMd2("sydney.md2");
    paktest::WriteFile(P("pak0.pak"), paktest::MakePak({{"models/x/tris.md2", Md2Bytes()}}));
    fs::current_path(dir);
    doc.RecentFiles[0] = "stored/relative.kst"; // a list read from the settings stays as it was
    doc.OpenCommandLine("sydney.md2");
    ASSERT_EQ(doc.Main.Header.NumVerts, 24);
    EXPECT_EQ(doc.RecentFiles[0], P("sydney.md2"));
    EXPECT_EQ(doc.RecentFiles[1], "stored/relative.kst");
    doc.DropFiles({"./pak0.pak:models/x/tris.md2"});
    EXPECT_EQ(doc.RecentFiles[0], P("pak0.pak") + ":models/x/tris.md2");
    EXPECT_EQ(doc.RecentFiles[1], P("sydney.md2"));

    // Started elsewhere, the entries still open.
    fs::current_path(fs::temp_directory_path());
    doc.FormCreate();
    for (int entry : {1, 1}) { // sydney, then the pak entry that moved down by one
        host.messages.clear();
        doc.MRUItemAnyClick(entry);
        EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
        EXPECT_EQ(doc.Main.Header.NumVerts, 24);
        MakeStartupModel(doc.Main);
    }
    // An entry saved again is not doubled under another spelling.
    fs::current_path(dir);
    doc.AddRecentFile("sydney.md2");
    EXPECT_EQ(doc.RecentFiles[0], P("sydney.md2"));
    EXPECT_NE(doc.RecentFiles[1], P("sydney.md2"));
}

// A file that is not there says so with its name, whatever its format and whichever command opened
// it; one message box, and the model stays as it was.
TEST_F(DocumentLifecycleTest, MissingFilesSaySoInOneMessageEverywhere) {
    fs::create_directories(P("folder.md2"));
    struct Case {
        std::string name;
        std::string told;
    };
    const Case cases[] = {
        {P("gone.md2"), "Cannot read file: " + P("gone.md2") + " (no such file)"},
        {P("gone.mdl"), "Cannot read file: " + P("gone.mdl") + " (no such file)"},
        {P("gone.kst"), "Cannot read file: " + P("gone.kst") + " (no such file)"},
        {P("gone.pak") + ":models/x/tris.md2", "Cannot read file: " + P("gone.pak") + " (no such file)"},
        {P("folder.md2"), "Cannot read file: " + P("folder.md2") + " (a directory)"},
    };
    using Command = std::function<void(const std::string&)>;
    const std::pair<const char*, Command> commands[] = {
        {"Open", [&](const std::string& n) { OpenBy(Way::Open, n); }},
        {"recent file", [&](const std::string& n) { OpenBy(Way::Recent, n); }},
        {"dropped file", [&](const std::string& n) { OpenBy(Way::Drop, n); }},
        {"command line", [&](const std::string& n) { OpenBy(Way::CommandLine, n); }},
        {"Merge",
         [&](const std::string& n) {
             host.openAnswers = {{n}};
             doc.MergeClick();
         }},
        {"Choose Reference Model",
         [&](const std::string& n) {
             host.openAnswers = {{n}};
             doc.ChooseReferenceModelClick();
         }},
    };
    ASSERT_TRUE(doc.LoadModelFile(WriteKst("kept.kst", 3), false, doc.Main, false));
    for (const auto& [command, run] : commands)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + ": " + c.name);
            host = ScriptedHost();
            run(c.name);
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, c.told);
            EXPECT_EQ(host.messages[0].title, "Error");
            EXPECT_EQ(doc.Main.Header.NumVerts, 3);
            EXPECT_EQ(doc.Name, P("kept.kst"));
            EXPECT_EQ(doc.Modified, 0);
        }
}

// A file that is there but damaged keeps the readers' own texts, in one box after the load's own
// words, and never says "Error" twice in a row.
TEST_F(DocumentLifecycleTest, DamagedFilesShowOneMessageWithTheReadersText) {
    std::ofstream(P("bad.md2"), std::ios::binary) << std::string(100, 'x');
    std::ofstream(P("bad.mdl"), std::ios::binary) << std::string(100, 'x');
    std::ofstream(P("bad.kst"), std::ios::binary) << "KSTgarbage";
    const std::pair<std::string, std::string> cases[] = {
        {P("bad.md2"), "Error Loading file: " + P("bad.md2") + "\nError, not an MD2 File"},
        {P("bad.mdl"), "Error Loading file: " + P("bad.mdl") + "\nError, not an MDL File"},
        {P("bad.kst"),
         "Error Loading file: " + P("bad.kst") + "\nThe KST File is damaged: it ends inside its header."},
    };
    for (const auto& [name, told] : cases) {
        SCOPED_TRACE(name);
        host = ScriptedHost();
        OpenBy(Way::Open, name);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, told);
        EXPECT_EQ(host.messages[0].title, "Error");
        EXPECT_EQ(host.messages[0].text.find("Error: Error"), std::string::npos);
        EXPECT_EQ(doc.Name, "Untitled");
    }
}
