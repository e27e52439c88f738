// The configuration answers with an Outcome: the file writers fail without a word of their own, the
// saves of the key bindings and the preferences fail with the message the user is shown, and the
// start-up returns its problems; the window shows them, once.
#include "config/CommandTable.h"
#include "config/Configuration.h"
#include "config/KeyFile.h"
#include "config/Preferences.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// The blocked directories lie below a regular file, so writing there fails for every user, even
// for root, whom permission bits would not stop.
class ConfigOutcomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name and the process id keep tests that run at the same time out of each
        // other's directories.
        root_ = fs::temp_directory_path() /
                ("karst-config-outcome-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                 std::to_string(::getpid()));
        // Clears what an interrupted run with the same name and process id may have left.
        fs::remove_all(root_);
        fs::create_directories(root_);
        // A regular file where the directories would go: nothing can be written below it.
        std::ofstream(root_ / "file") << "x";
        // The directories end in a slash because file names are appended to them directly.
        blocked_.UserConfig = (root_ / "file" / "config").string() + "/";
        blocked_.Program = (root_ / "file" / "bin").string() + "/";
        // At least one binding is needed: saving an empty list writes nothing and counts as a
        // success, so the failure would never be reached.
        keys_.AssignKey("Pan", "Main", {'P', false, false, false});
    }
    void TearDown() override {
        // With an error code remove_all does not throw for a file system error, so a failed
        // cleanup does not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path root_;
    SupportDirectories blocked_;
    const CommandTable table_;
    CommandList keys_{&table_};
    SupportFileNames names_;
};

} // namespace

TEST_F(ConfigOutcomeTest, FileWritersFailWithoutAMessageOfTheirOwn) {
    const std::string path = (root_ / "file" / "KARST.KEY").string();
    // All three writers answer the same type, so one loop checks them.
    for (const Outcome& r : {WriteConfigFile(path, {1, 2, 3}), SaveKeyFile(path, keys_),
                             WritePreferences((root_ / "file" / "KARST.CFG").string(), Preferences{})}) {
        EXPECT_EQ(r.Status(), OutcomeStatus::Failed);
        EXPECT_TRUE(r.Messages().empty());
    }
    // The same calls succeed in a directory that can be written, which ties the failures above to
    // the path. The second write also replaces the file made by the first.
    const std::string fine = (root_ / "KARST.KEY").string();
    EXPECT_TRUE(SaveKeyFile(fine, keys_).Ok());
    EXPECT_TRUE(WriteConfigFile(fine, {1, 2, 3}).Ok());
}

TEST_F(ConfigOutcomeTest, FailedSavesHoldTheMessageTheUserIsShown) {
    ScriptedHost host;
    // The low-level writers leave the message empty; these two saves add it, as only they know the
    // path to report.
    const ConfigWriteReport keys = SaveKeyBindings(blocked_, names_, keys_);
    const ConfigWriteReport prefs = SaveConfiguration(host, blocked_, names_, Preferences{});
    for (const ConfigWriteReport* r : {&keys, &prefs}) {
        EXPECT_FALSE(r->Ok());
        EXPECT_FALSE(r->Written);
        // Fatal, since the message is indexed next; the path tells which of the two saves went
        // wrong.
        ASSERT_EQ(r->Result.Messages().size(), 1u) << r->Path;
        const UserMessage& m = r->Result.Messages()[0];
        EXPECT_EQ(m.text, "Could not write \"" + r->Path + "\"");
        EXPECT_EQ(m.title, "Error");
        EXPECT_EQ(m.icon, MsgIcon::None);
    }
    EXPECT_TRUE(host.messages.empty()) << "the save shows nothing itself";

    // Nothing to write is no failure and nothing to say.
    const CommandList none(&table_);
    // Ok and Written differ here: a caller that needs to know whether a file was made must ask
    // Written.
    const ConfigWriteReport empty = SaveKeyBindings(blocked_, names_, none);
    EXPECT_TRUE(empty.Ok());
    EXPECT_FALSE(empty.Written);
    EXPECT_TRUE(empty.Result.Messages().empty());
}

TEST_F(ConfigOutcomeTest, StartUpReturnsItsProblemsAndShowsNothing) {
    SupportDirectories dirs;
    // Unlike the blocked directories, these exist and can be written, so the damaged file can be
    // set aside.
    dirs.UserConfig = (root_ / "config").string() + "/";
    dirs.Program = (root_ / "bin").string() + "/";
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "bin");
    // The file can be read but gives no binding, which makes the load treat it as damaged and use
    // the starter bindings.
    std::ofstream(root_ / "config" / "KARST.KEY", std::ios::binary) << "no binding in here";

    ScriptedHost host;
    SupportFileNames names;
    Preferences prefs;
    CommandList keys(&table_);
    const ConfigurationLoadReport r = LoadConfiguration(host, dirs, {}, names, prefs, keys);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(r.StarterKeysUsed);
    // The outcome carries a message and is still a success, so Ok alone does not tell whether
    // there is something to show.
    EXPECT_TRUE(r.Problems.Ok()) << "the start goes on";
    ASSERT_EQ(r.Problems.Messages().size(), 1u);
    const UserMessage& m = r.Problems.Messages()[0];
    EXPECT_EQ(m.text, DamagedKeyFileMessage(r.KeyFilePath, r.DamagedKeyFileAside));
    EXPECT_EQ(m.title, "Error");
    EXPECT_EQ(m.icon, MsgIcon::None);

    // Only this call reaches the host, so exactly one message is recorded, now with an OK button.
    ShowMessages(host, r.Problems);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, m.text);
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
}
