// Damaged configuration at start-up: a key file that gives no binding is set aside and the starter
// bindings take its place; an empty binding list never replaces a key file unless the user emptied
// it; a damaged file name in the settings store falls back to its default on its own, with one
// message for each problem.
#include "config/Configuration.h"
#include "config/StarterKeys.h"
#include "platform/ScriptedHost.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void WriteBytes(const fs::path& p, const Bytes& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (std::uint8_t& v : b)
        v = static_cast<std::uint8_t>(gen() & 0xFF);
    return b;
}

class DamagedSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("karst-damaged-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix" / "bin");
        dirs_.UserConfig = (root_ / "home" / ".config" / "Karst").string() + "/";
        dirs_.Program = (root_ / "prefix" / "bin").string() + "/";
        dirs_.Data = {(root_ / "prefix" / "share" / "karst").string() + "/"};
    }
    void TearDown() override { fs::remove_all(root_); }

    ConfigurationLoadReport Load() {
        names_ = {};
        prefs_ = {};
        keys_ = CommandList(&table_);
        ConfigurationLoadReport r = LoadConfiguration(host_, dirs_, {}, names_, prefs_, keys_);
        ShowMessages(host_, r.Problems); // as the window shows them
        return r;
    }
    std::string UserKeyFile() const { return dirs_.UserConfig + "KARST.KEY"; }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const RecordedMessage& m : host_.messages)
            texts.push_back(m.text);
        return texts;
    }

    fs::path root_;
    SupportDirectories dirs_;
    CommandTable table_;
    ScriptedHost host_;
    SupportFileNames names_;
    Preferences prefs_;
    CommandList keys_{&table_};
};

Bytes OneBinding(const CommandTable& table) {
    CommandList l(&table);
    l.AddBinding("Zoom In", "Main", {'I', false, false, false});
    return KeyFileBytes(l);
}

} // namespace

// ---- A damaged key file ----------------------------------------------------------------------------

TEST_F(DamagedSettingsTest, AKeyFileThatGivesNoBindingIsSetAsideAndTheStarterBindingsAreUsed) {
    // A record as the writer lays it out, for a command this program does not have.
    const Bytes unknown = Text(std::string("\"Fly Away\" = F") + '\0' + "sca \"Main\"\r\n");
    const Bytes pan = OneBinding(table_);
    Bytes tooLarge;
    while (tooLarge.size() <= kMaxConfigFileSize)
        tooLarge.insert(tooLarge.end(), pan.begin(), pan.end());
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"600 random bytes", RandomBytes(600, 7)},
        {"no quote at all", Text("no quotes here\r\n")},
        {"a record cut after its name", Bytes(pan.begin(), pan.begin() + 10)},
        {"nothing but unknown commands", unknown},
        {"larger than any key file", tooLarge},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(root_ / "home");
        host_.messages.clear();
        WriteBytes(UserKeyFile(), bytes);
        const ConfigurationLoadReport r = Load();
        EXPECT_TRUE(r.StarterKeysUsed);
        EXPECT_EQ(keys_, StarterKeyList(table_));
        ASSERT_NE(keys_.FindBindingByKey({'Z', true, false, false}, "Main"), nullptr); // Ctrl+Z undoes
        // Kept aside byte for byte, under the name the message gives.
        EXPECT_FALSE(fs::exists(UserKeyFile()));
        EXPECT_EQ(r.DamagedKeyFileAside, UserKeyFile() + ".damaged");
        EXPECT_EQ(ReadBytes(UserKeyFile() + ".damaged"), bytes);
        ASSERT_EQ(host_.messages.size(), 1u);
        EXPECT_EQ(host_.messages[0].text, "The key file \"" + UserKeyFile() +
                                              "\" is damaged: it gives no key binding. It was kept as \"" +
                                              UserKeyFile() +
                                              ".damaged\". The starter key bindings are used.");
        EXPECT_EQ(host_.messages[0].title, "Error");

        // The close writes the starter bindings, and the next start has them without a word.
        const ConfigWriteReport w = SaveKeyBindings(dirs_, names_, keys_);
        EXPECT_TRUE(w.Ok());
        EXPECT_TRUE(w.Written);
        EXPECT_EQ(ReadBytes(UserKeyFile()), KeyFileBytes(StarterKeyList(table_)));
        host_.messages.clear();
        const ConfigurationLoadReport again = Load();
        EXPECT_FALSE(again.StarterKeysUsed);
        EXPECT_TRUE(host_.messages.empty());
        EXPECT_EQ(keys_, StarterKeyList(table_));
    }
}

TEST_F(DamagedSettingsTest, ADamagedKeyFileThatCannotBeSetAsideIsLeftAndNotMetAgain) {
    // A directory where the key file should be, beside the program: refused and left as it is.
    fs::create_directories(dirs_.Program + "KARST.KEY");
    Load();
    EXPECT_EQ(keys_, StarterKeyList(table_));
    EXPECT_TRUE(fs::is_directory(dirs_.Program + "KARST.KEY"));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"The key file \"" + dirs_.Program +
                                       "KARST.KEY\" is damaged: it gives no key binding. It could not be set "
                                       "aside and is left as it is. The starter key bindings are used."});
    // The bindings go to the user's directory, which is read first.
    EXPECT_TRUE(SaveKeyBindings(dirs_, names_, keys_).Written);
    host_.messages.clear();
    const ConfigurationLoadReport again = Load();
    EXPECT_EQ(again.KeyFilePath, UserKeyFile());
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_EQ(keys_, StarterKeyList(table_));
}

TEST_F(DamagedSettingsTest, AnOlderCopySetAsideIsReplacedByTheNewOne) {
    WriteBytes(UserKeyFile() + ".damaged", Text("older"));
    WriteBytes(UserKeyFile(), Text("newer"));
    Load();
    EXPECT_EQ(ReadBytes(UserKeyFile() + ".damaged"), Text("newer"));
    EXPECT_EQ(host_.messages.size(), 1u);
}

// ---- Never an empty list over a key file -----------------------------------------------------------

TEST_F(DamagedSettingsTest, AnEmptyListReplacesNoKeyFileUnlessTheUserEmptiedIt) {
    const Bytes held = OneBinding(table_);
    WriteBytes(UserKeyFile(), held);
    CommandList empty(&table_);
    CommandList inertOnly(&table_);
    inertOnly.AddBinding("Fly Away", "Main", {'F', false, false, false});
    inertOnly.AddBinding("Zoom In", "Main", {0, false, false, false});
    for (const CommandList* list : {&empty, &inertOnly}) {
        const ConfigWriteReport r = SaveKeyBindings(dirs_, names_, *list);
        EXPECT_TRUE(r.Ok()); // nothing failed: there was nothing to write
        EXPECT_FALSE(r.Written);
        EXPECT_EQ(ReadBytes(UserKeyFile()), held);
    }
    // Nor is an empty key file made where there was none (it would hide the starter file).
    fs::remove(UserKeyFile());
    EXPECT_FALSE(SaveKeyBindings(dirs_, names_, empty).Written);
    EXPECT_FALSE(fs::exists(UserKeyFile()));

    // The user removed every binding: the empty file is written, and read back as that choice.
    WriteBytes(UserKeyFile(), held);
    const ConfigWriteReport r = SaveKeyBindings(dirs_, names_, empty, KeyListState::EmptiedByUser);
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.Written);
    ASSERT_TRUE(fs::exists(UserKeyFile()));
    EXPECT_EQ(fs::file_size(UserKeyFile()), 0u);
    const ConfigurationLoadReport back = Load();
    EXPECT_FALSE(back.StarterKeysUsed);
    EXPECT_TRUE(keys_.Empty());
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_FALSE(fs::exists(UserKeyFile() + ".damaged"));
}

TEST_F(DamagedSettingsTest, AMissingKeyFileStaysSilentAndIsNotWrittenEmpty) {
    const ConfigurationLoadReport r = Load();
    EXPECT_EQ(r.Keys.Status, ConfigReadStatus::CannotOpen);
    EXPECT_FALSE(r.StarterKeysUsed);
    EXPECT_TRUE(keys_.Empty());
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_FALSE(SaveKeyBindings(dirs_, names_, keys_).Written);
    EXPECT_FALSE(fs::exists(UserKeyFile()));
}

// ---- Damaged names in the settings store ------------------------------------------------------------

TEST(SupportFileNameTest, OnlyPlainNamesAndPathsAreUsable) {
    const std::vector<std::string> usable = {
        "MY.KEY",
        "keys/mine.key",
        "/home/me/quake2/KARST.CFG",
        "C:\\quake2\\KARST.CFG",
        "name with spaces.cfg",
        "\xC3\x9Cml\xC3\xA4ut.cfg", // UTF-8 letters
        "..hidden",
        std::string(kMaxFileNamePart, 'a'),
    };
    for (const std::string& name : usable)
        EXPECT_TRUE(IsUsableFileName(name)) << name;
    std::string longPath;
    while (longPath.size() <= kMaxSupportFileName)
        longPath += "dir/";
    longPath += "k.key";
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"C0 control", "KA\x01RST.CFG"},
        {"tab", "KARST\t.CFG"},
        {"line break", "KARST.CFG\n"},
        {"DEL", "KARST\x7F.CFG"},
        {"C1 control", "KARST\xC2\x85.CFG"},
        {"invalid bytes", "KARST\xFF\xFE.CFG"},
        {"cut sequence", "KARST.CF\xC3"},
        {"overlong form", "KARST\xC0\xAF.CFG"},
        {"surrogate", "KARST\xED\xA0\x80.CFG"},
        {"replacement character", "KARST\xEF\xBF\xBD.CFG"},
        {"part too long", std::string(kMaxFileNamePart + 1, 'a')},
        {"path too long", longPath},
        {"a directory", "keys/"},
        {"a directory (backslash)", "keys\\"},
        {"root", "/"},
        {"dot", "."},
        {"dot dot", "keys/.."},
    };
    for (const auto& [what, name] : damaged)
        EXPECT_FALSE(IsUsableFileName(name)) << what;
}

TEST_F(DamagedSettingsTest, ADamagedNameFallsBackAloneAndTheNextSaveRepairsIt) {
    host_.settings["KeyFile"] = "KA\x01\x02RST\xFF.KEY";
    host_.settings["CFGFile"] = std::string(600, '\x1B');
    host_.settings["PalFile"] = "GAME.PAL";
    host_.settings["LightFile"] = "tables/GAME.LIG";
    host_.settings["PaintFile"] = ""; // empty: the default, without a word
    host_.settings["AuthorMail"] = "me@example.org";
    const ConfigurationLoadReport r = Load();
    EXPECT_EQ(names_.KeyFile, "KARST.KEY");
    EXPECT_EQ(names_.CFGFile, "KARST.CFG");
    EXPECT_EQ(names_.PalFile, "GAME.PAL");
    EXPECT_EQ(names_.LightFile, "tables/GAME.LIG");
    EXPECT_EQ(names_.PaintFile, "QUAKE2.PAI");
    EXPECT_EQ(r.PreferencesPath, dirs_.Program + "KARST.CFG");
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "The setting \"KeyFile\" held a damaged file name; the default \"KARST.KEY\" is used.",
                  "The setting \"CFGFile\" held a damaged file name; the default \"KARST.CFG\" is used."}));

    // The preferences are written under the default name, and the store holds it from then on.
    host_.messages.clear();
    prefs_.Grid = true;
    const ConfigWriteReport w = SaveConfiguration(host_, dirs_, names_, prefs_);
    EXPECT_TRUE(w.Ok());
    EXPECT_EQ(w.Path, dirs_.UserConfig + "KARST.CFG");
    EXPECT_EQ(host_.settings["KeyFile"], "KARST.KEY");
    EXPECT_EQ(host_.settings["CFGFile"], "KARST.CFG");
    EXPECT_EQ(host_.settings["PalFile"], "GAME.PAL");
    EXPECT_EQ(host_.settings["LightFile"], "tables/GAME.LIG");
    EXPECT_EQ(host_.settings["AuthorMail"], "me@example.org");
    Load();
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_TRUE(prefs_.Grid);
}

TEST_F(DamagedSettingsTest, LoadingADamagedKeyFileLeavesTheListAsItWas) {
    const fs::path file = root_ / "other.key";
    WriteBytes(file, RandomBytes(600, 3));
    keys_.AddBinding("Zoom In", "Main", {'I', false, false, false});
    const CommandList before = keys_;
    const KeyFileReadReport r = LoadKeyFile(file.string(), keys_);
    EXPECT_EQ(r.Status, ConfigReadStatus::Damaged);
    EXPECT_TRUE(KeyFileDamaged(r));
    EXPECT_EQ(keys_, before);
    // An empty file is a list without bindings, read as such.
    WriteBytes(file, {});
    const KeyFileReadReport empty = LoadKeyFile(file.string(), keys_);
    EXPECT_EQ(empty.Status, ConfigReadStatus::Ok);
    EXPECT_FALSE(KeyFileDamaged(empty));
    EXPECT_TRUE(keys_.Empty());
}

TEST_F(DamagedSettingsTest, AnUnreadableKeyFileIsLeftAlone) {
    const Bytes held = OneBinding(table_);
    WriteBytes(UserKeyFile(), held);
    // Root reads every file: the load and the save run as a user that is not root.
    testsupport::AsUnprivilegedUser(root_, [&] {
        fs::permissions(UserKeyFile(), fs::perms::none);
        const ConfigurationLoadReport r = Load();
        EXPECT_EQ(r.Keys.Status, ConfigReadStatus::CannotOpen);
        EXPECT_TRUE(keys_.Empty());
        EXPECT_FALSE(SaveKeyBindings(dirs_, names_, keys_).Written);
    });
    fs::permissions(UserKeyFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(UserKeyFile()), held);
}
