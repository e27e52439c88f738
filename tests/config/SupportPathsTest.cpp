// Where support files are read from and written to, and a whole start-up and close of the
// configuration from a build tree and from an installed tree.
#include "config/Configuration.h"
#include "config/StarterKeys.h"
#include "platform/ScriptedHost.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// Creates or overwrites a file. The parent directories are made first because an ofstream does not
// create them and would fail without a sign. The default text is enough for tests that ask only
// whether a file exists.
void Touch(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Gives each test its own directory tree laid out like an installation, with the user's
// configuration under home. Only prefix/bin exists at the start; the home and share directories
// appear when a test or the code under test makes them, which lets tests check who created them.
class SupportPathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name and process id keep tests that run at the same time out of each other's
        // trees. Process ids are reused, so a tree left by an earlier run is removed before the
        // new one is built.
        root_ =
            fs::temp_directory_path() /
            ("karst-paths-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix" / "bin");
        // Each directory ends in a slash because the tests, like the paths they expect, join
        // directory and file name by plain concatenation.
        dirs_.UserConfig = (root_ / "home" / ".config" / "Karst").string() + "/";
        dirs_.Program = (root_ / "prefix" / "bin").string() + "/";
        dirs_.Data = {(root_ / "prefix" / "share" / "karst").string() + "/"};
    }
    void TearDown() override {
        // Entries of a directory without write permission cannot be deleted by an ordinary user,
        // so the permission must come back before remove_all.
        fs::permissions(root_ / "prefix" / "bin", fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }
    // Makes the program directory unwritable. Root writes anywhere, so the tests that call this run
    // their checks as a user that is not root (testsupport::AsUnprivilegedUser).
    void MakeProgramDirectoryReadOnly() {
        // Only the write bits go. Read and search permission stay, so files in the directory can
        // still be found and opened.
        fs::permissions(root_ / "prefix" / "bin",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    // The start, save and next start of an installed tree whose program directory is read-only.
    void StartSaveAndRestartReadOnly(const CommandTable& table);
    fs::path root_;
    SupportDirectories dirs_;
};

} // namespace

// The first argument stands for XDG_CONFIG_HOME and the second for HOME. An empty, null or
// relative first value falls back to .config under the second, and a trailing slash on either one
// is not doubled. With neither there is no directory, and the result is the empty string.
TEST(UserConfigDirectoryTest, FollowsXdgConfigHomeThenHome) {
    EXPECT_EQ(UserConfigDirectory("/xdg", "/home/me"), "/xdg/Karst/");
    EXPECT_EQ(UserConfigDirectory("/xdg/", "/home/me"), "/xdg/Karst/");
    EXPECT_EQ(UserConfigDirectory("", "/home/me"), "/home/me/.config/Karst/");
    EXPECT_EQ(UserConfigDirectory("relative/dir", "/home/me"), "/home/me/.config/Karst/");
    EXPECT_EQ(UserConfigDirectory(nullptr, "/home/me/"), "/home/me/.config/Karst/");
    EXPECT_EQ(UserConfigDirectory(nullptr, nullptr), "");
}

TEST(StandardSupportDirectoriesTest, DataDirectoryLiesBesideTheProgramDirectory) {
    const SupportDirectories d = StandardSupportDirectories("/opt/karst/bin/");
    EXPECT_EQ(d.Program, "/opt/karst/bin/");
    // An assertion that ends the test, because the next line indexes the list.
    ASSERT_FALSE(d.Data.empty());
    EXPECT_EQ(d.Data[0], "/opt/karst/share/karst/");
    // The host's configuration directory wins over the environment's.
    EXPECT_EQ(StandardSupportDirectories("/opt/karst/bin/", "/cfg/Karst").UserConfig, "/cfg/Karst/");
}

// The copies are added from the lowest priority to the highest: data, program, user. Each new file
// must take over from the one before, which still exists, so every step proves one pair of the
// order.
TEST_F(SupportPathsTest, ReadsFromTheFirstPlaceThatHasTheFile) {
    const std::string name = "QUAKE2.PAL";
    EXPECT_EQ(SupportFileReadPath(dirs_, name), dirs_.Program + name); // nowhere: the program directory's
    Touch(dirs_.Data[0] + name);
    EXPECT_EQ(SupportFileReadPath(dirs_, name), dirs_.Data[0] + name);
    Touch(dirs_.Program + name);
    EXPECT_EQ(SupportFileReadPath(dirs_, name), dirs_.Program + name);
    Touch(dirs_.UserConfig + name);
    EXPECT_EQ(SupportFileReadPath(dirs_, name), dirs_.UserConfig + name);
    // An absolute name bypasses the search and comes back unchanged for reading and writing. The
    // file is never created here, so its existence plays no part.
    const std::string absolute = (root_ / "elsewhere.pal").string();
    EXPECT_EQ(SupportFileReadPath(dirs_, absolute), absolute);
    EXPECT_EQ(SupportFileWritePath(dirs_, absolute), absolute);
}

TEST_F(SupportPathsTest, WritesAlwaysGoToTheUserConfigDirectory) {
    // Nowhere yet, beside a writable program, in the data directory, or in the user's directory:
    // the user's directory, created with its parents.
    EXPECT_FALSE(fs::exists(root_ / "home"));
    // Asking for the path is enough to create the directory; the file itself is left to the
    // caller.
    EXPECT_EQ(SupportFileWritePath(dirs_, "KARST.CFG"), dirs_.UserConfig + "KARST.CFG");
    EXPECT_TRUE(fs::is_directory(dirs_.UserConfig));
    Touch(dirs_.Program + "KARST.CFG");
    Touch(dirs_.Data[0] + "KARST.KEY");
    EXPECT_EQ(SupportFileWritePath(dirs_, "KARST.CFG"), dirs_.UserConfig + "KARST.CFG");
    EXPECT_EQ(SupportFileWritePath(dirs_, "KARST.KEY"), dirs_.UserConfig + "KARST.KEY");
    Touch(dirs_.UserConfig + "KARST.CFG");
    EXPECT_EQ(SupportFileWritePath(dirs_, "KARST.CFG"), dirs_.UserConfig + "KARST.CFG");
    // A relative name with folders gets its folders there too.
    EXPECT_EQ(SupportFileWritePath(dirs_, "keys/mine.key"), dirs_.UserConfig + "keys/mine.key");
    EXPECT_TRUE(fs::is_directory(dirs_.UserConfig + "keys"));
    // Without any known configuration directory, the program directory is all there is.
    dirs_.UserConfig.clear();
    // An empty UserConfig is what UserConfigDirectory returns when it has neither variable to go
    // by.
    EXPECT_EQ(SupportFileWritePath(dirs_, "KARST.CFG"), dirs_.Program + "KARST.CFG");
}

TEST_F(SupportPathsTest, UnwritablePlacesSendTheFileToTheUserConfigDirectory) {
    Touch(dirs_.Data[0] + "KARST.KEY");
    testsupport::AsUnprivilegedUser(root_, [&] {
        MakeProgramDirectoryReadOnly();
        // The file does not exist yet, so the answer depends on whether it could be created in the
        // directory.
        EXPECT_FALSE(CanWriteFile(dirs_.Program + "KARST.CFG"));
        EXPECT_EQ(SupportFileWritePath(dirs_, "KARST.CFG"), dirs_.UserConfig + "KARST.CFG");
        EXPECT_TRUE(fs::is_directory(dirs_.UserConfig)); // created for the write
        EXPECT_EQ(SupportFileWritePath(dirs_, "KARST.KEY"), dirs_.UserConfig + "KARST.KEY");
    });
}

// SupportTablePlace returns directory and name separately, and joining the two gives the path. It
// combines both rules: a table that exists is used where it lies, and a missing one is placed in
// the user's directory.
TEST_F(SupportPathsTest, TablesAreReadWhereTheyAreAndWrittenWhereTheyMayBe) {
    const std::string name = "QUAKE2.LIG";
    // Missing everywhere: computed into the user's directory, even beside a writable program.
    SupportFilePlace p = SupportTablePlace(dirs_, name);
    EXPECT_EQ(p.Directory, dirs_.UserConfig);
    EXPECT_EQ(p.Name, name);
    Touch(dirs_.Data[0] + name);
    testsupport::AsUnprivilegedUser(root_, [&] {
        MakeProgramDirectoryReadOnly();
        SupportFilePlace q = SupportTablePlace(dirs_, name);
        EXPECT_EQ(q.Directory + q.Name, dirs_.Data[0] + name); // an installed table is read in place
        // With the installed copy gone, no place has the table any more, so the answer moves from
        // the data directory to the user's.
        fs::remove(dirs_.Data[0] + name);
        q = SupportTablePlace(dirs_, name);
        EXPECT_EQ(q.Directory, dirs_.UserConfig);
        EXPECT_EQ(q.Name, name);
    });
    const std::string absolute = (root_ / "tables" / "my.lig").string();
    // An absolute name is split at its last separator. Neither the tables directory nor the file
    // exists, so the split works on the text alone.
    p = SupportTablePlace(dirs_, absolute);
    EXPECT_EQ(p.Directory, (root_ / "tables").string() + "/");
    EXPECT_EQ(p.Name, "my.lig");
}

// Runs the whole cycle with no support file anywhere: load, change, save, and load into new
// objects. The data directory does not exist, so there is no starter key file either and the key
// list begins empty.
TEST_F(SupportPathsTest, FreshStartSaveAndRestartFromABuildTreeUseTheUserConfigDirectory) {
    const CommandTable table;
    ScriptedHost host;
    SupportFileNames names;
    Preferences prefs;
    CommandList keys(&table);
    const std::vector<ScreenRect> screens = {{0, 0, 1600, 900}};
    // Failing to open the files is a normal first start. The report says CannotOpen for both, but
    // the names and preferences still hold usable defaults afterwards.
    ConfigurationLoadReport r = LoadConfiguration(host, dirs_, screens, names, prefs, keys);
    EXPECT_EQ(r.Preferences.Status, ConfigReadStatus::CannotOpen);
    EXPECT_EQ(r.Keys.Status, ConfigReadStatus::CannotOpen);
    EXPECT_EQ(names.CFGFile, "KARST.CFG");
    EXPECT_EQ(prefs.BasePath, DefaultBasePath());
    EXPECT_TRUE(keys.Empty());

    // The width of 5000 exceeds the 1600 of the only screen, so the reload below gives 1600
    // instead of the value set here.
    prefs.Window(PlacedWindow::Main) = {true, 20, 30, 5000, 700, true, false};
    prefs.RecentCount = 2;
    prefs.RecentFiles[0] = "/m/a.kst";
    prefs.Colours[SchemeColour::Grid] = 3;
    prefs.BasePath = "/q2/baseq2/";
    prefs.MainUndo.MaxNodes = 50;
    keys.AssignKey("Pan", "Main", {'P', false, false, false});
    const ConfigWriteReport k = SaveKeyBindings(dirs_, names, keys);
    const ConfigWriteReport c = SaveConfiguration(host, dirs_, names, prefs);
    EXPECT_TRUE(k.Ok());
    EXPECT_TRUE(c.Ok());
    EXPECT_EQ(k.Path, dirs_.UserConfig + "KARST.KEY");
    EXPECT_EQ(c.Path, dirs_.UserConfig + "KARST.CFG");
    EXPECT_FALSE(fs::exists(dirs_.Program + "KARST.KEY"));
    EXPECT_FALSE(fs::exists(dirs_.Program + "KARST.CFG"));
    // Saving also records the file names in the host's settings, which is where LoadConfiguration
    // looks for names that differ from the defaults.
    EXPECT_EQ(host.settings["CFGFile"], "KARST.CFG");
    EXPECT_EQ(host.settings["PaintFile"], "QUAKE2.PAI");

    // New objects, so the values checked below can only have come from the files. The host and the
    // names are carried over from the save.
    Preferences again;
    CommandList keysAgain(&table);
    r = LoadConfiguration(host, dirs_, screens, names, again, keysAgain);
    EXPECT_EQ(r.Preferences.Status, ConfigReadStatus::Ok);
    EXPECT_EQ(again.Window(PlacedWindow::Main).Width, 1600); // fitted to the screen
    EXPECT_TRUE(again.Window(PlacedWindow::Main).Maximized);
    EXPECT_EQ(again.RecentCount, 2);
    EXPECT_EQ(again.RecentFiles[0], "/m/a.kst");
    EXPECT_EQ(again.Colours[SchemeColour::Grid], 3);
    EXPECT_EQ(again.BasePath, "/q2/baseq2/");
    EXPECT_EQ(again.MainUndo.MaxNodes, 50);
    EXPECT_EQ(keysAgain, keys);
}

TEST_F(SupportPathsTest, InstalledTreeKeepsTheUsersFilesInTheConfigDirectory) {
    const CommandTable table;
    fs::create_directories(dirs_.Data[0]);
    // The starter bindings go into the data directory only, which makes it the last place in the
    // search and the one that the first load has to reach.
    ASSERT_TRUE(SaveKeyFile(dirs_.Data[0] + "KARST.KEY", StarterKeyList(table)).Ok());
    testsupport::AsUnprivilegedUser(root_, [&] { StartSaveAndRestartReadOnly(table); });
}

// The body is a fixture member so that it can run inside AsUnprivilegedUser. The table is the
// caller's and has to outlive the key lists, which are built from its address.
void SupportPathsTest::StartSaveAndRestartReadOnly(const CommandTable& table) {
    MakeProgramDirectoryReadOnly();
    ScriptedHost host;
    SupportFileNames names;
    Preferences prefs;
    CommandList keys(&table);
    ConfigurationLoadReport r = LoadConfiguration(host, dirs_, {}, names, prefs, keys);
    EXPECT_EQ(r.KeyFilePath, dirs_.Data[0] + "KARST.KEY"); // the starter file
    EXPECT_EQ(keys, StarterKeyList(table));

    // One binding is added to the starter set so that the saved list differs from the installed
    // one. If the next start read the data directory again, the final comparison of the key lists
    // would fail.
    keys.AssignKey("Zoom In", "Main", {'I', false, false, false});
    prefs.Grid = true;
    const ConfigWriteReport k = SaveKeyBindings(dirs_, names, keys);
    const ConfigWriteReport c = SaveConfiguration(host, dirs_, names, prefs);
    EXPECT_TRUE(k.Ok());
    EXPECT_TRUE(c.Ok());
    EXPECT_EQ(c.Path, dirs_.UserConfig + "KARST.CFG");
    EXPECT_EQ(k.Path, dirs_.UserConfig + "KARST.KEY");
    EXPECT_FALSE(fs::exists(dirs_.Program + "KARST.KEY"));
    EXPECT_FALSE(fs::exists(dirs_.Program + "KARST.CFG"));

    Preferences again;
    CommandList keysAgain(&table);
    r = LoadConfiguration(host, dirs_, {}, names, again, keysAgain);
    // The first load found no preferences at all; this one finds the file that the save put in the
    // user's directory.
    EXPECT_EQ(r.PreferencesPath, dirs_.UserConfig + "KARST.CFG");
    EXPECT_TRUE(again.Grid);
    EXPECT_EQ(keysAgain, keys);
}

// Names from the host's settings replace the default ones. Neither file exists at the first load,
// yet that load must fill `names`, because both saves take their file names from it.
TEST_F(SupportPathsTest, ConfiguredNamesAreReadAndWritten) {
    const CommandTable table;
    ScriptedHost host;
    host.settings["KeyFile"] = "mine.key";
    host.settings["CFGFile"] = "mine.cfg";
    SupportFileNames names;
    Preferences prefs;
    CommandList keys(&table);
    LoadConfiguration(host, dirs_, {}, names, prefs, keys);
    keys.AssignKey("Pan", "Main", {'P', false, false, false});
    EXPECT_EQ(SaveKeyBindings(dirs_, names, keys).Path, dirs_.UserConfig + "mine.key");
    EXPECT_EQ(SaveConfiguration(host, dirs_, names, prefs).Path, dirs_.UserConfig + "mine.cfg");
    // The binding comes back only if the second load opens mine.key; the default KARST.KEY was
    // never written.
    CommandList back(&table);
    LoadConfiguration(host, dirs_, {}, names, prefs, back);
    EXPECT_EQ(back, keys);
}

TEST_F(SupportPathsTest, AWritableInstallKeepsItsProgramDirectoryAsItWas) {
    // A root or ~/.local install: the program directory is writable, the starter key file is in the
    // data directory, and an earlier version left its preferences beside the program.
    const CommandTable table;
    fs::create_directories(dirs_.Data[0]);
    ASSERT_TRUE(SaveKeyFile(dirs_.Data[0] + "KARST.KEY", StarterKeyList(table)).Ok());
    Preferences old;
    old.BasePath = "/old/baseq2/";
    ASSERT_TRUE(WritePreferences(dirs_.Program + "KARST.CFG", old).Ok());
    // The test means something only if the program directory could take the file. Otherwise the
    // save would go to the user's directory for lack of permission and not by rule.
    ASSERT_TRUE(CanWriteFile(dirs_.Program + "KARST.CFG"));
    ASSERT_FALSE(fs::exists(root_ / "home")); // the user's directory and its parents do not exist yet

    ScriptedHost host;
    SupportFileNames names;
    Preferences prefs;
    CommandList keys(&table);
    ConfigurationLoadReport r = LoadConfiguration(host, dirs_, {}, names, prefs, keys);
    // The preferences come from the program directory and the keys from the data directory: each
    // file is searched for on its own.
    EXPECT_EQ(r.PreferencesPath, dirs_.Program + "KARST.CFG"); // read where it is
    EXPECT_EQ(prefs.BasePath, "/old/baseq2/");
    EXPECT_EQ(keys, StarterKeyList(table));

    prefs.BasePath = "/new/baseq2/";
    keys.AssignKey("Zoom In", "Main", {'I', false, false, false});
    const ConfigWriteReport k = SaveKeyBindings(dirs_, names, keys);
    const ConfigWriteReport c = SaveConfiguration(host, dirs_, names, prefs);
    EXPECT_TRUE(k.Ok() && k.Written);
    EXPECT_TRUE(c.Ok() && c.Written);
    EXPECT_EQ(k.Path, dirs_.UserConfig + "KARST.KEY");
    EXPECT_EQ(c.Path, dirs_.UserConfig + "KARST.CFG");
    // Nothing new beside the program or in the data directory.
    std::vector<std::string> programFiles;
    // The iterator gives no fixed order, which does not matter here because a single entry is
    // expected.
    for (const auto& e : fs::directory_iterator(dirs_.Program))
        programFiles.push_back(e.path().filename().string());
    EXPECT_EQ(programFiles, std::vector<std::string>{"KARST.CFG"});
    // The listing shows only that no file was added. Reading the old preferences again shows that
    // the save did not overwrite them with the new base path.
    Preferences stillOld;
    ASSERT_EQ(ReadPreferences(dirs_.Program + "KARST.CFG", stillOld).Status, ConfigReadStatus::Ok);
    EXPECT_EQ(stillOld.BasePath, "/old/baseq2/");
    CommandList starter(&table);
    // The starter file must still lack the Zoom In binding that was added and saved above.
    LoadKeyFile(dirs_.Data[0] + "KARST.KEY", starter);
    EXPECT_EQ(starter, StarterKeyList(table));

    // The next start reads the user's files first.
    Preferences again;
    CommandList keysAgain(&table);
    // Both files now exist twice, the preferences also beside the program and the keys also in the
    // data directory. The new base path and the added binding show that the user's copies win.
    r = LoadConfiguration(host, dirs_, {}, names, again, keysAgain);
    EXPECT_EQ(r.PreferencesPath, dirs_.UserConfig + "KARST.CFG");
    EXPECT_EQ(r.KeyFilePath, dirs_.UserConfig + "KARST.KEY");
    EXPECT_EQ(again.BasePath, "/new/baseq2/");
    EXPECT_EQ(keysAgain, keys);
}
