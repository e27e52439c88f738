// What the readers of model files say when a file cannot be read or is damaged: one message per
// failure, naming the file and why.
#include "formats/Asc.h"
#include "formats/ImportAppendCommands.h"
#include "formats/Lwo.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "formats/Merge.h"
#include "formats/ModelFile.h"
#include "formats/Native.h"
#include "formats/Sqf.h"
#include "formats/ThreeDs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// Feeds the readers of model files paths that are missing, that are folders or that hold junk
// bytes, and compares the text of the returned Outcome. The reader table hides the different
// signatures behind one call taking a model and a name, so a single loop can hold them to the same
// wording. The fixture gives a test its own scratch directory, where P places a bare file name.
// The closing test touches no files: it checks how an Outcome folds collected errors into the one
// message the other tests expect.
class ModelMessagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("karst_msgs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        // A crashed run may leave a directory behind, and process ids are reused; a stale file
        // there would make a "missing" path exist. Removing a path that is not there is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

using Reader = std::function<Outcome(TCompleteModel&, const std::string&)>;

// Every way a model file is read, by the extension it takes.
const std::pair<const char*, Reader> kReaders[] = {
    {".md2", [](TCompleteModel& m, const std::string& n) { return LoadMD2(m, n, {}); }},
    {".mdl", [](TCompleteModel& m, const std::string& n) { return LoadMDL(m, n); }},
    {".kst", [](TCompleteModel& m, const std::string& n) { return LoadNative(m, n); }},
    {".asc",
     [](TCompleteModel& m, const std::string& n) { return ImportASC(m, n, ImportMode::AppendGeometry); }},
    {".3ds",
     [](TCompleteModel& m, const std::string& n) { return Import3DS(m, n, ImportMode::AppendGeometry); }},
    {".lwo",
     [](TCompleteModel& m, const std::string& n) { return ImportLWO(m, n, ImportMode::AppendGeometry); }},
    {".sqf",
     [](TCompleteModel& m, const std::string& n) { return ImportSQF(m, n, ImportMode::AppendGeometry); }},
    {".md2", [](TCompleteModel& m, const std::string& n) { return LoadModelFile(n, m, {}); }},
    {".mdl", [](TCompleteModel& m, const std::string& n) { return LoadModelFile(n, m, {}); }},
    {".kst", [](TCompleteModel& m, const std::string& n) { return LoadModelFile(n, m, {}); }},
    {".3ds", [](TCompleteModel& m, const std::string& n) { return LoadModelFile(n, m, {}); }},
    {".asc", [](TCompleteModel& m, const std::string& n) { return LoadModelFile(n, m, {}); }},
    {".md2", [](TCompleteModel& m, const std::string& n) { return MergeModel(m, n, {}); }},
    {".kst", [](TCompleteModel& m, const std::string& n) { return MergeModel(m, n, {}); }},
    {".lwo", [](TCompleteModel& m, const std::string& n) { return ImportAppendVerts(m, {n}, 0); }},
    {".sqf", [](TCompleteModel& m,
                const std::string& n) { return ImportMeshFile(m, n, ImportMode::AppendFrame, 0); }},
};

} // namespace

TEST_F(ModelMessagesTest, AFileThatCannotBeReadSaysSoWithItsName) {
    for (const auto& [ext, read] : kReaders) {
        // The second name lacks its parent folders as well, which the system may report
        // differently, yet the reason shown has to be the same.
        for (const auto& [name, why] : {std::pair{P(std::string("gone") + ext), "no such file"},
                                        std::pair{P(std::string("no/dir/gone") + ext), "no such file"}}) {
            SCOPED_TRACE(name);
            TCompleteModel m;
            MakeStartupModel(m);
            const Outcome r = read(m, name);
            EXPECT_FALSE(r.Ok());
            // An ASSERT, because the lines below index the first message and would read past an
            // empty list.
            ASSERT_EQ(r.Messages().size(), 1u) << r.Text();
            EXPECT_EQ(r.Messages()[0].text, "Cannot read file: " + name + " (" + why + ")");
            EXPECT_EQ(r.Messages()[0].title, "Error");
            EXPECT_EQ(m.Header.NumFrames, 1);
        }
        const std::string folder = P(std::string("folder") + ext);
        // The folder carries the extension so that choosing a reader by name still reaches the
        // reader under test. Extensions repeat in the table, so from the second ".md2" row on the
        // folder exists already, which create_directories accepts.
        fs::create_directories(folder);
        TCompleteModel m;
        const Outcome r = read(m, folder);
        ASSERT_EQ(r.Messages().size(), 1u) << r.Text();
        EXPECT_EQ(r.Messages()[0].text, "Cannot read file: " + folder + " (a directory)");
    }
}

TEST_F(ModelMessagesTest, AMissingArchiveIsNamedAndAMissingEntryKeepsItsText) {
    // The archive is not created, so the message names the path before the colon and not the whole
    // entry.
    const std::string entry = P("pak0.pak") + ":models/x/tris.md2";
    TCompleteModel m;
    // Both calls run, left to right, before the loop body starts, so the merge works on the model
    // as the failed load left it.
    for (const Outcome& r : {LoadModelFile(entry, m, {}), MergeModel(m, entry, {})}) {
        ASSERT_EQ(r.Messages().size(), 1u) << r.Text();
        EXPECT_EQ(r.Messages()[0].text, "Cannot read file: " + P("pak0.pak") + " (no such file)");
    }
}

TEST_F(ModelMessagesTest, ADamagedFileIsOneMessageWithTheReadersOwnText) {
    // The files exist and open, so the failure has to come from parsing their content.
    std::ofstream(P("bad.md2"), std::ios::binary) << std::string(80, 'x');
    std::ofstream(P("bad.mdl"), std::ios::binary) << std::string(80, 'x');
    std::ofstream(P("bad.3ds"), std::ios::binary) << std::string(80, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {P("bad.md2"), "Error Loading file: " + P("bad.md2") + "\nError, not an MD2 File"},
        {P("bad.mdl"), "Error Loading file: " + P("bad.mdl") + "\nError, not an MDL File"},
    };
    for (const auto& [name, told] : cases) {
        TCompleteModel m;
        for (const Outcome& r : {LoadModelFile(name, m, {}), MergeModel(m, name, {})}) {
            ASSERT_EQ(r.Messages().size(), 1u) << r.Text();
            EXPECT_EQ(r.Messages()[0].text, told);
        }
    }
    // The mesh reader's own refusal, behind the load's words.
    TCompleteModel m;
    const Outcome r = LoadModelFile(P("bad.3ds"), m, {});
    ASSERT_EQ(r.Messages().size(), 1u) << r.Text();
    // Searching backwards from position 0 can match at 0 alone, so this tests for a prefix and
    // leaves the mesh reader's reason after the newline open.
    EXPECT_EQ(r.Messages()[0].text.rfind("Error Loading file: " + P("bad.3ds") + "\n", 0), 0u);
}

TEST(OutcomeTest, FailFoldsTheErrorsIntoOneMessageAndKeepsNotices) {
    Outcome r;
    r.Note({"The skin could not be loaded", "Message", MsgIcon::Information});
    r.Then(Outcome::Failure("first reason"));
    r.Note({"second reason"});
    // Before this call there are three messages: the notice, "first reason" and "second reason".
    // Afterwards there are two, since both reasons become lines below the new text, in the order
    // they were added.
    r.Fail("Error Loading file: x.md2");
    ASSERT_EQ(r.Messages().size(), 2u);
    EXPECT_EQ(r.Messages()[0].title, "Message");
    EXPECT_EQ(r.Messages()[1].text, "Error Loading file: x.md2\nfirst reason\nsecond reason");
    EXPECT_FALSE(r.Ok());

    // With no reason collected there is nothing to fold, so the text ends without a trailing
    // newline.
    Outcome bare = Outcome::Failure();
    bare.Fail("Could not write file: y");
    ASSERT_EQ(bare.Messages().size(), 1u);
    EXPECT_EQ(bare.Messages()[0].text, "Could not write file: y");
}
