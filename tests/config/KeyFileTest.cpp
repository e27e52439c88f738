// The key file: its records, the reader's rules on hand-edited and damaged files, and round trips.
#include "config/KeyFile.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// One record as the writer lays it out, with the flag bytes given as they are.
Bytes Record(const std::string& name, std::uint16_t key, const std::string& flags,
             const std::string& category) {
    // A record is the quoted name, an equals sign between blanks, two raw key bytes, the flags, a
    // blank, the quoted category and CR LF. Nothing is escaped or checked here, so a test can put
    // a quote character in the key bytes or the flags.
    Bytes b;
    const std::string head = "\"" + name + "\" = ";
    b.insert(b.end(), head.begin(), head.end());
    // The low byte goes first, so key 116 becomes the bytes 116, 0 and key 0x2222 becomes two
    // bytes of 0x22.
    b.push_back(static_cast<std::uint8_t>(key & 0xFF));
    b.push_back(static_cast<std::uint8_t>(key >> 8));
    const std::string tail = flags + " \"" + category + "\"\r\n";
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

// The list keeps a pointer to the table, so the table must stay declared above it: members are
// built in order of declaration and destroyed in reverse.
class KeyFileTest : public ::testing::Test {
  protected:
    // Reading replaces what the list held, so a test that parses twice sees the records of the
    // second call alone, counted again from index 0.
    KeyFileReadReport Parse(const Bytes& b) { return ParseKeyFile(b.data(), b.size(), list); }
    // Returns a reference into the table, so tests can take its address and check that a keystroke
    // points at that very row, not just at one with an equal name.
    const Action& Get(CommandId id) { return table.Get(id); }
    CommandTable table;
    CommandList list{&table};
};

} // namespace

TEST_F(KeyFileTest, WritesTheRecordLayout) {
    // The middle one of the three booleans is Alt: true, false, true must come out as "SCa", with
    // Shift and Ctrl set and Alt clear.
    list.AddBinding("Select", "Skin", {116, true, false, true});
    const Bytes expected = {'"', 'S', 'e', 'l', 'e', 'c', 't', '"', ' ', '=', ' ',  116, 0,
                            'S', 'C', 'a', ' ', '"', 'S', 'k', 'i', 'n', '"', '\r', '\n'};
    EXPECT_EQ(KeyFileBytes(list), expected);
}

TEST_F(KeyFileTest, FlagsAreSetOnlyByTheirUpperCaseLetters) {
    struct Case {
        std::string flags;
        bool shift, ctrl, alt;
    };
    // Both the position and the case of a letter count. "CAS" has three upper-case letters but
    // none in its own place, so it sets nothing, and a quote in the Ctrl position reads as a clear
    // flag without ending the record.
    const std::vector<Case> cases = {
        {"sca", false, false, false},  {"Sca", true, false, false},  {"sCa", false, true, false},
        {"scA", false, false, true},   {"SCA", true, true, true},    {"xyz", false, false, false},
        {"s\"a", false, false, false}, {"CAS", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const KeyFileReadReport r = Parse(Record("Pan", 'P', c.flags, "Main"));
        ASSERT_EQ(r.Records, 1);
        const Keystroke& k = list.Keystrokes()[0];
        EXPECT_EQ(k.Shift, c.shift);
        EXPECT_EQ(k.Ctrl, c.ctrl);
        EXPECT_EQ(k.Alt, c.alt);
        EXPECT_EQ(k.Key, 'P');
        EXPECT_EQ(k.Command, &Get(CommandId::Pan));
    }
}

TEST_F(KeyFileTest, NamesAndCategoriesCompareWithoutCase) {
    // The same name on the same key gives two different commands here, because the category takes
    // part in the lookup along with the name.
    Parse(Cat({Record("SELECT ALL", 'A', "sCa", "skin"), Record("select all", 'A', "sCa", "MAIN")}));
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Keystrokes()[0].Command, &Get(CommandId::SkinSelectAll));
    EXPECT_EQ(list.Keystrokes()[1].Command, &Get(CommandId::SelectAll));
}

TEST_F(KeyFileTest, AnEmptyCategoryBindsTheReferenceModelCommands) {
    Parse(Cat(
        {Record("Choose Reference Model", 'R', "sCa", ""), Record("Clear Reference Model", 'R', "SCa", "")}));
    EXPECT_EQ(list.Keystrokes()[0].Command, &Get(CommandId::ChooseReferenceModel));
    EXPECT_EQ(list.Keystrokes()[1].Command, &Get(CommandId::ClearReferenceModel));
    // Under "Main" they name no command.
    Parse(Record("Choose Reference Model", 'R', "sCa", "Main"));
    EXPECT_TRUE(list.Keystrokes()[0].Inert());
}

TEST_F(KeyFileTest, UnknownCommandsStayInertAndAreDroppedAtTheNextSave) {
    const KeyFileReadReport r =
        Parse(Cat({Record("Pan", 'P', "sca", "Main"), Record("Fly Away", 'F', "sca", "Main"),
                   Record("Pan", 'P', "sca", "SkinPaint"), Record("Zoom In", 'I', "sca", "Skin")}));
    // Records counts what was read, including records that name no command. "Fly Away" is unknown
    // by name, while "Pan" exists but not under "SkinPaint", which makes two unknown out of four.
    EXPECT_EQ(r.Records, 4);
    EXPECT_EQ(r.UnknownCommands, 2);
    ASSERT_EQ(list.Size(), 4u);
    EXPECT_TRUE(list.Keystrokes()[1].Inert());
    EXPECT_TRUE(list.Keystrokes()[2].Inert());
    // Inert entries hold their place in the list at indexes 1 and 2, but the writer skips them,
    // and the two live records keep their relative order.
    EXPECT_EQ(KeyFileBytes(list),
              Cat({Record("Pan", 'P', "sca", "Main"), Record("Zoom In", 'I', "sca", "Skin")}));
}

TEST_F(KeyFileTest, DuplicateKeysKeepTheirOrderAndTheFirstRuns) {
    Parse(Cat({Record("Move", 'M', "sca", "Main"), Record("Rotate", 'M', "sca", "Main")}));
    // Both bindings match the plain M key. The lookup must return the earlier one, so reordering
    // the list on load or save would change which command the key runs.
    EXPECT_EQ(list.FindBindingByKey({'M', false, false, false}, "Main")->Command, &Get(CommandId::Move));
    EXPECT_EQ(KeyFileBytes(list),
              Cat({Record("Move", 'M', "sca", "Main"), Record("Rotate", 'M', "sca", "Main")}));
}

TEST_F(KeyFileTest, KeyBytesThatLookLikeQuotesAreRead) {
    // Key 34 (Page Down) is the quote character and 0x2222 two of them; the category search starts
    // after the flags.
    Parse(Cat({Record("Next Frame", 34, "sca", "Main"), Record("Pan", 0x2222, "s\"a", "Main")}));
    // For the second record, a category search that began at the key bytes would take the two 0x22
    // bytes for an empty quoted category, and the record would no longer resolve to "Pan".
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Keystrokes()[0].Key, 34);
    EXPECT_EQ(list.Keystrokes()[0].Command, &Get(CommandId::NextFrame));
    EXPECT_EQ(list.Keystrokes()[1].Key, 0x2222);
    EXPECT_EQ(list.Keystrokes()[1].Command, &Get(CommandId::Pan));
}

// The first record is 22 bytes and the whole file 45. Lengths 0 to 19 give no record, 20 to 42
// give one, and 43 to 45 give both.
TEST_F(KeyFileTest, CutRecordsAreDroppedAtEveryLength) {
    const Bytes first = Record("Pan", 'P', "sca", "Main");
    const Bytes second = Record("Undo", 'Z', "sCa", "Main");
    const Bytes whole = Cat({first, second});
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        // Without this seed, a reader that forgot to clear the list would still pass at the
        // lengths where no record is complete.
        list.AddBinding("Zoom In", "Main", {'I', false, false, false}); // replaced by every read
        // The copy holds exactly n bytes, so nothing of the rest of the record lies behind the end
        // for the parser to pick up. At n = 0 the data pointer may be null.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        const KeyFileReadReport r = Parse(cut);
        // A record counts once its category's closing quote is there; the CR LF is not needed.
        const std::size_t complete = (n >= first.size() - 2 ? 1 : 0) + (n >= whole.size() - 2 ? 1 : 0);
        EXPECT_EQ(list.Size(), complete);
        EXPECT_EQ(r.Records, static_cast<int>(complete));
        // Lengths 20, 21 and 22 end after the first record's closing quote, after its CR and after
        // its LF, and none of them counts as cut. At 23 the second record's opening quote has
        // arrived, so the report says cut short until length 43.
        const bool cutInsideRecord = n > 0 && n != first.size() && n != first.size() - 1 &&
                                     n != first.size() - 2 && n < whole.size() - 2;
        EXPECT_EQ(r.CutShort, cutInsideRecord);
    }
}

TEST_F(KeyFileTest, FilesWithoutRecordsGiveAnEmptyList) {
    // A record starts at a quote. Text without one is passed over to the end, and that is a
    // normal, complete read rather than an error.
    for (const std::string& text :
         {std::string(), std::string("no quotes here\r\n"), std::string(1000, 'x')}) {
        list.AddBinding("Pan", "Main", {'P', false, false, false});
        const KeyFileReadReport r = Parse(Bytes(text.begin(), text.end()));
        EXPECT_EQ(r.Status, ConfigReadStatus::Ok);
        EXPECT_TRUE(list.Empty());
        EXPECT_FALSE(r.CutShort);
    }
    // A lone quote starts a record that is never finished.
    EXPECT_TRUE(Parse(Bytes{'"'}).CutShort);
    EXPECT_TRUE(list.Empty());
}

TEST_F(KeyFileTest, RoundTripsByteForByte) {
    list.AddBinding("File Open", "Main", {'O', true, false, false});
    list.AddBinding("Choose Reference Model", "", {'R', true, true, false});
    list.AddBinding("Cylce Selection Mode", "Skin", {9, false, false, true});
    // Both key bytes are 0xFF here, which would show a reader that sign-extends a byte or drops
    // the high one.
    list.AddBinding("Next Frame", "Main", {0xFFFF, true, true, true});
    const Bytes first = KeyFileBytes(list);
    // The second list uses the same table, so equal commands are the same rows in both lists.
    CommandList back(&table);
    ParseKeyFile(first.data(), first.size(), back);
    EXPECT_EQ(back, list);
    EXPECT_EQ(KeyFileBytes(back), first);
}

class KeyFileOnDiskTest : public KeyFileTest {
  protected:
    void SetUp() override {
        // The test name and the process id keep tests that run at the same time in separate
        // processes out of each other's directory.
        dir_ = fs::temp_directory_path() /
               ("karst-keys-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        // A directory left by an earlier run with the same process id would spoil the tests that
        // count the entries or expect a file to be missing.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(KeyFileOnDiskTest, SaveThenLoad) {
    list.AddBinding("Pan", "Main", {'P', false, false, false});
    list.AddBinding("Select", "Skin", {116, false, false, false});
    ASSERT_TRUE(SaveKeyFile(Path("KARST.KEY"), list).Ok());
    CommandList back(&table);
    EXPECT_EQ(LoadKeyFile(Path("KARST.KEY"), back).Status, ConfigReadStatus::Ok);
    EXPECT_EQ(back, list);
}

TEST_F(KeyFileOnDiskTest, UnreadableFilesLeaveTheListUnchanged) {
    fs::create_directories(dir_ / "adir");
    {
        std::ofstream big(Path("big.key"), std::ios::binary);
        const Bytes r = Record("Pan", 'P', "sca", "Main");
        // The loop still writes at n equal to the limit, so the file always ends above it. Its
        // records are well formed, which leaves the size as the reason for the refusal.
        for (std::size_t n = 0; n <= kMaxConfigFileSize; n += r.size())
            big.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
    }
    const std::vector<std::pair<std::string, ConfigReadStatus>> cases = {
        {"missing.key", ConfigReadStatus::CannotOpen},
        {"adir", ConfigReadStatus::Refused},
        {"big.key", ConfigReadStatus::Refused},
    };
    for (const auto& [name, status] : cases) {
        list.Clear();
        // The list is filled again for each case, so a load that clears it before finding out that
        // the file is unusable fails the size check below.
        list.AddBinding("Undo", "Main", {'Z', true, false, false});
        EXPECT_EQ(LoadKeyFile(Path(name), list).Status, status) << name;
        ASSERT_EQ(list.Size(), 1u) << name;
        EXPECT_EQ(list.Keystrokes()[0].Command, &Get(CommandId::Undo));
    }
}

TEST_F(KeyFileOnDiskTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    list.AddBinding("Pan", "Main", {'P', false, false, false});
    ASSERT_TRUE(SaveKeyFile(Path("KARST.KEY"), list).Ok());
    const CommandList old = list;
    EXPECT_FALSE(SaveKeyFile(Path("missing-dir/KARST.KEY"), list).Ok());
    EXPECT_FALSE(SaveKeyFile(dir_.string(), list).Ok());
    // A save of the file itself that fails part way, as on a full disk: the new list is longer than
    // the disk lets any file grow.
    const auto oldSize = fs::file_size(Path("KARST.KEY"));
    list.Clear();
    for (const char* name : {"Zoom In", "Zoom Out", "Undo", "Redo", "Select"})
        list.AddBinding(name, "Main", {static_cast<std::uint16_t>(name[0]), true, true, false});
    // The limit below equals the old file's size. Had the new list fitted within it, the save
    // could succeed and the case would prove nothing.
    ASSERT_GT(KeyFileBytes(list).size(), oldSize);
    testsupport::WithFileSizeLimit(oldSize, [&] { EXPECT_FALSE(SaveKeyFile(Path("KARST.KEY"), list).Ok()); });
    CommandList back(&table);
    EXPECT_EQ(LoadKeyFile(Path("KARST.KEY"), back).Status, ConfigReadStatus::Ok);
    EXPECT_EQ(back, old);
    // The three failed saves tried a missing directory, a directory as the target, and a write
    // stopped by the size limit. The old file must come through all of them with its content and
    // length intact.
    EXPECT_EQ(fs::file_size(Path("KARST.KEY")), oldSize);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}
