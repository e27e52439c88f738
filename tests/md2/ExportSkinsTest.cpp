// The MD2 and MDL exports of the window's document: the skin files an MD2 names are written with
// it, the engine check stops a model the writer cannot write, and the MDL export asks once.
#include "document/Document.h"
#include "document/MeshCommandFlow.h"
#include "document/ModelCheck.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "image/Pcx.h"
#include "limits/PakTestUtil.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace karst {
namespace {

namespace fs = std::filesystem;

// Adds nothing to DocumentView; the document needs a view to be built with, and what the tests
// check is in the files, the document and the host's record.
class NoView : public DocumentView {};

// Gives each test its own folder as the base path and a document holding a small torus. The host
// replaces the user: a test queues answers beforehand and afterwards reads the messages and
// dialogs it recorded.
class ExportSkinsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name and the process id keep tests that run at the same time out of each
        // other's files. A later process can get the same id, hence the removal before the folder
        // is made.
        dir = fs::temp_directory_path() /
              ("karst_exportskins_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        doc.FormCreate();
        testmodels::MakeTorus(doc.Main, 5, 4, 2);
        // The pattern repeats every 251 pixels, which does not fit the 256-pixel rows, so rows
        // next to each other start differently: pixel 0 is 0 and pixel 256 is 35. A shifted or
        // upside-down skin then fails the comparison.
        for (std::size_t i = 0; i < doc.Main.Skins[0].size(); ++i)
            doc.Main.Skins[0][i] = static_cast<std::uint8_t>(i * 7 % 251);
        doc.Main.SetWorkFrame(0, -1);
        // The slash at the end is needed, as skin names are appended to the base path directly.
        doc.BasePath = dir.string() + "/";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Exports to out.md2 naming skin 1 `skin` (a path under the base path).
    bool Export(const std::string& skin) {
        // The queues are replaced, not extended, so a second export in a test starts with just
        // these answers. Answers to message boxes are left to the test, since the questions
        // differ.
        host.saveAnswers = {(dir / "out.md2").string()};
        host.openAnswers = {{(dir / skin).string()}};
        return doc.ExporttoMD2Click();
    }
    // The skin the exported file shows when it is opened again.
    std::vector<std::uint8_t> ReopenedSkin() {
        TCompleteModel m;
        const Outcome read = LoadMD2(m, (dir / "out.md2").string(), doc.BasePath);
        EXPECT_TRUE(read.Ok());
        EXPECT_TRUE(read.Messages().empty()) << read.Text();
        return m.Skins.empty() ? std::vector<std::uint8_t>{} : m.Skins[0];
    }

    fs::path dir;
    // Host and view stand before the document because members are built in the order they are
    // declared, and the document takes both in its constructor; they also outlive it on
    // destruction.
    ScriptedHost host;
    NoView view;
    Document doc{view, host};
};

TEST_F(ExportSkinsTest, AMissingSkinFileIsWrittenAndReopensAsTheModelsSkin) {
    ASSERT_TRUE(Export("models/torus/skin.pcx"));
    // The text after the check is evaluated only when it fails, so messages[0] is not touched on
    // an empty list.
    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
    const fs::path skin = dir / "models" / "torus" / "skin.pcx";
    ASSERT_TRUE(fs::exists(skin));
    EXPECT_EQ(ReopenedSkin(), doc.Main.Skins[0]);
    // A PCX image of the skin's size.
    auto surface = std::make_unique<TDIBitmap8>();
    ASSERT_TRUE(ReadPcx(*surface, skin.string()).Ok());
    EXPECT_EQ(surface->width, 256);
    EXPECT_EQ(surface->height, 128);
}

TEST_F(ExportSkinsTest, AnIdenticalSkinIsLeftAloneAndADifferentOneReplacedOnlyOnYes) {
    ASSERT_TRUE(Export("skin.pcx"));
    const fs::path skin = dir / "skin.pcx";
    const std::vector<std::uint8_t> written = testmodels::ReadBytes(skin.string());

    // Unchanged: nothing asked, nothing written.
    fs::last_write_time(skin, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The time was set an hour back so that a rewrite shows even where the file system keeps
    // coarse times, and it is read back because it may have been rounded.
    const auto stamp = fs::last_write_time(skin);
    ASSERT_TRUE(Export("skin.pcx"));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(fs::last_write_time(skin), stamp);

    // Painted since: asked, and No keeps the file.
    doc.Main.Skins[0][5] = 200;
    host.answers = {MsgResult::No};
    ASSERT_TRUE(Export("skin.pcx"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "The skin file " + skin.string() +
                  " differs from skin 1 of the model. Replace it with the model's skin?");
    EXPECT_EQ(host.messages[0].title, "Skin File");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(testmodels::ReadBytes(skin.string()), written);

    host.messages.clear();
    host.answers = {MsgResult::Yes};
    ASSERT_TRUE(Export("skin.pcx"));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(ReopenedSkin(), doc.Main.Skins[0]);
}

TEST_F(ExportSkinsTest, ASkinFileThatCannotBeWrittenIsTold) {
    // A folder under the skin's name makes the write fail even when the tests run as root, which a
    // read-only file would not.
    fs::create_directories(dir / "taken.pcx"); // something that is no image where the skin should go
    host.answers = {MsgResult::Yes};           // asked first: it exists
    EXPECT_TRUE(Export("taken.pcx"));          // the model itself is written
    EXPECT_TRUE(fs::exists(dir / "out.md2"));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].title, "Skin File");
    EXPECT_EQ(host.messages[1].text, "Could not write file: " + (dir / "taken.pcx").string());
    EXPECT_TRUE(fs::is_directory(dir / "taken.pcx"));
}

TEST_F(ExportSkinsTest, ASkinInTheGamesArchiveIsLooseOnlyAfterAYes) {
    // pak0.pak holds models/t/skin.pcx with other pixels than the model's.
    TCompleteModel other;
    testmodels::MakeTorus(other, 3, 3, 1);
    other.SkinNames[0] = MakeName<kSkinNameSize>("models/t/skin.pcx");
    // Writing another torus's skin below tmp yields valid PCX bytes for the archive without
    // creating dir/models, whose absence is checked after the No.
    ASSERT_TRUE(WriteExportedSkinFiles(other, (dir / "tmp").string() + "/", host, doc.Palette()).Ok());
    const std::vector<std::uint8_t> pcx =
        testmodels::ReadBytes((dir / "tmp" / "models" / "t" / "skin.pcx").string());
    paktest::WriteFile((dir / "pak0.pak").string(), paktest::MakePak({{"models/t/skin.pcx", pcx}}));

    host.answers = {MsgResult::No};
    ASSERT_TRUE(Export("models/t/skin.pcx"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "The skin models/t/skin.pcx in " + (dir / "pak0.pak").string() +
                                         ":models/t/skin.pcx differs from skin 1 of the model. Write the "
                                         "model's skin to " +
                                         doc.BasePath + "models/t/skin.pcx?");
    EXPECT_FALSE(fs::exists(dir / "models"));

    host.messages.clear();
    host.answers = {MsgResult::Yes};
    ASSERT_TRUE(Export("models/t/skin.pcx"));
    EXPECT_EQ(ReopenedSkin(), doc.Main.Skins[0]); // the loose file comes before the archive
}

TEST_F(ExportSkinsTest, OnlyPcxNamesUnderTheBasePathAreWritten) {
    TCompleteModel& m = doc.Main;
    testmodels::MakeTorus(m, 3, 3, 1, 0, 4);
    // Four skins, three to be skipped: no name, a path that climbs out of the base folder, and an
    // extension other than pcx.
    m.SkinNames[0] = MakeName<kSkinNameSize>("");
    m.SkinNames[1] = MakeName<kSkinNameSize>("../outside.pcx");
    m.SkinNames[2] = MakeName<kSkinNameSize>("shown.png");
    m.SkinNames[3] = MakeName<kSkinNameSize>("Sub\\Kept.PCX"); // stored as sub/kept.pcx
    const std::vector<Md2SkinFile> files = Md2SkinFiles(m, doc.BasePath);
    ASSERT_EQ(files.size(), 1u);
    // Skins are numbered from 0 here, while the messages count from 1: Skins[0] is called skin 1.
    EXPECT_EQ(files[0].skin, 3);
    EXPECT_EQ(files[0].name, "sub/kept.pcx");
    // The same call reports Missing before the files are written and Same afterwards.
    EXPECT_EQ(files[0].state, SkinFileState::Missing);
    EXPECT_TRUE(WriteExportedSkinFiles(m, doc.BasePath, host, doc.Palette()).Ok());
    EXPECT_TRUE(fs::exists(dir / "sub" / "kept.pcx"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "outside.pcx"));
    EXPECT_EQ(Md2SkinFiles(m, doc.BasePath)[0].state, SkinFileState::Same);
}

// A model the writer refuses is not offered "Export anyway?": the check says it cannot be written
// and the export stops there.
TEST_F(ExportSkinsTest, AModelTheWriterCannotWriteIsStoppedByTheCheck) {
    TCompleteModel& m = doc.Main;
    const TModelTriangle face = m.Tris[0];
    // Copies of one valid face, with the header count changed to match, leave the number of faces
    // as the thing the writer refuses: 6111 against 4096.
    m.Tris.assign(6111, face);
    m.Header.NumTris = 6111;
    ASSERT_FALSE(CheckMD2(m).Ok()); // the writer's own refusal
    EXPECT_FALSE(ConfirmExportWithinLimits(m, EngineGame::Quake2, 0, host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(
        host.messages[0].text,
        "This model cannot be written as MD2:\n\nthe model has 6111 faces; the MD2 writer writes at most "
        "4096 (the size of its command list), so it cannot be written");
    EXPECT_EQ(host.messages[0].title, "Check Model");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
    const std::vector<LimitProblem> problems = CheckEngineLimits(m, EngineGame::Quake2);
    ASSERT_FALSE(problems.empty());
    EXPECT_TRUE(problems[0].unwritable);
    EXPECT_TRUE(problems[0].error);

    // What the writers refuse, each told as a limit; the check and the writer agree on every case.
    struct Case {
        const char* what;
        EngineGame game;
        // Lambdas without captures convert to this plain function pointer; each gets a fresh torus
        // to spoil.
        void (*change)(TCompleteModel&);
        const char* text;
    };
    const Case cases[] = {
        {"frames", EngineGame::Quake2,
         [](TCompleteModel& c) {
             // One past the limit, with names and header count moved along, so the counts still
             // agree and the limit itself is what gets reported.
             c.Frames.resize(2049, c.Frames[0]);
             c.FrameNames.resize(2049);
             c.Header.NumFrames = 2049;
         },
         "the model has 2049 frames; the MD2 writer writes at most 2048, so it cannot be written"},
        {"skins", EngineGame::Quake2,
         [](TCompleteModel& c) {
             c.Skins.resize(33, c.Skins[0]);
             c.Header.NumSkins = 33;
         },
         "the model has 33 skins; the MD2 writer writes at most 32, so it cannot be written"},
        {"skin size", EngineGame::Quake2,
         [](TCompleteModel& c) {
             c.Header.SkinWidth = 4100;
             // The skin data grows with the width, to 524,800 bytes at the old height of 128, so
             // that it still matches the header.
             c.Skins.assign(1, std::vector<std::uint8_t>(4100 * 128));
         },
         "the skin is 4100 x 128 pixels; the MD2 writer writes skins of at most 4096 x 4096, so it cannot be "
         "written"},
        {"vertex index", EngineGame::Quake, [](TCompleteModel& c) { c.Tris[0].Verts[1] = 500; },
         "face 0 refers to vertex 500, which does not exist"},
        {"counts", EngineGame::Quake, [](TCompleteModel& c) { c.Skins[0].resize(10); },
         "the MDL writer refuses the model (\"Warning: The model's counts do not match its data. File Save "
         "aborted.\"), so it cannot be written"},
    };
    for (const Case& c : cases) {
        TCompleteModel model;
        testmodels::MakeTorus(model, 5, 4, 2);
        c.change(model);
        const std::vector<LimitProblem> found = CheckEngineLimits(model, c.game);
        ASSERT_FALSE(found.empty()) << c.what;
        EXPECT_TRUE(found[0].unwritable) << c.what;
        // Only the first problem is compared, so the unwritable one must lead the list even if
        // others follow.
        EXPECT_EQ(found[0].text, c.text) << c.what;
        EXPECT_FALSE((c.game == EngineGame::Quake2 ? CheckMD2(model) : CheckMDL(model)).Ok()) << c.what;
    }
    // A model both write is not called unwritable, however many game limits it breaks.
    TCompleteModel big;
    testmodels::MakeTorus(big, 60, 50, 1); // 3000 vertices, 6000 faces: fine for the MDL writer
    // The same model gives two answers: over the game's limits but writable as MDL, and unwritable
    // as MD2, where 6000 faces exceed 4096.
    EXPECT_TRUE(HasLimitErrors(CheckEngineLimits(big, EngineGame::Quake)));
    EXPECT_FALSE(HasUnwritable(CheckEngineLimits(big, EngineGame::Quake)));
    EXPECT_TRUE(HasUnwritable(CheckEngineLimits(big, EngineGame::Quake2)));
}

TEST_F(ExportSkinsTest, TheMdlExportAsksAboutMissingSkinsOnce) {
    TCompleteModel& m = doc.Main;
    m.Skins.clear();
    // The count has to follow the cleared list, or counts and data would disagree, which the
    // writer refuses, and there would be no question to answer.
    m.Header.NumSkins = 0;
    const std::string out = (dir / "out.mdl").string();
    host.answers = {MsgResult::Yes};
    host.saveAnswers = {out};
    EXPECT_TRUE(doc.ExporttoMDLClick());
    EXPECT_TRUE(fs::exists(out));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Check Model");
    EXPECT_NE(host.messages[0].text.find("the model has no skins"), std::string::npos);
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);

    // No: neither the dialog nor anything else.
    fs::remove(out);
    host.messages.clear();
    host.dialogRequests.clear();
    host.answers = {MsgResult::No};
    // An answer is ready, so the empty dialog list shows that the question comes first and not
    // that the script ran dry.
    host.saveAnswers = {out};
    EXPECT_FALSE(doc.ExporttoMDLClick());
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.dialogRequests.empty());
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ExportSkinsTest, TheMdlExportStopsAtOnceForAModelItsWriterRefuses) {
    doc.Main.Tris[2].Verts[0] = 999;
    host.saveAnswers = {(dir / "out.mdl").string()};
    EXPECT_FALSE(doc.ExporttoMDLClick());
    ASSERT_EQ(host.messages.size(), 1u);
    // Calling rfind with position 0 tests the beginning only, which allows further problems to be
    // listed after this one.
    EXPECT_EQ(
        host.messages[0].text.rfind("This model cannot be written as MDL:\n\nface 2 refers to vertex 999", 0),
        0u)
        << host.messages[0].text;
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
    // The refusal comes before the file dialog, so the user is not asked for a name in vain.
    EXPECT_TRUE(host.dialogRequests.empty());
}

} // namespace
} // namespace karst
