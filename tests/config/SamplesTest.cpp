// Files in the source tree that our writers make: the starter key file in data/ and the fuzzers'
// seed corpora. Each must be exactly what the writers produce today, so they round-trip and never
// drift from the formats. To regenerate them after a format change, run this test with
// KARST_UPDATE_SAMPLES=1 in the environment.
#include "config/KeyFile.h"
#include "config/Preferences.h"
#include "config/StarterKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binds each action in table order to a chord derived only from its index, so the bytes are the
// same on every run. Index 0 gets A without modifiers, 1 gets Ctrl+F2, 2 gets Alt+F3 and 3 gets
// Shift+Ctrl+D. Adding or reordering actions changes the output, and the sample must then be
// regenerated.
Bytes EveryCommandKeys(const CommandTable& table) {
    CommandList list(&table);
    int i = 0;
    for (const Action& a : table.Actions()) {
        const std::uint16_t key = static_cast<std::uint16_t>(i % 3 == 0 ? 'A' + i % 26 : 112 + i % 24);
        list.Append(&a, {key, i % 2 == 1, i % 5 == 2, i % 7 == 3});
        ++i;
    }
    return KeyFileBytes(list);
}

Preferences RichPreferences() {
    Preferences p;
    std::int32_t v = 0;
    for (WindowPlacement& w : p.Windows) {
        // Steps of 10 make the six windows distinct: the first starts at 40, 30 and is the
        // maximized one, the sixth at 90, 80 is the one that stays on top.
        w = {true, 40 + v, 30 + v, 640 + v, 480 + v, v == 0, v == 50};
        v += 10;
    }
    p.RecentCount = 5;
    p.RecentFiles = {"/models/tris.md2", "", "/models/player.mdl", "C:\\quake2\\baseq2\\a.kst", "b.kst"};
    // With 22 colours the highest value is 21 * 11 = 231, which still fits the byte.
    for (std::size_t i = 0; i < p.Colours.colours.size(); ++i)
        p.Colours.colours[i] = static_cast<std::uint8_t>(i * 11);
    p.Page = ToolPageLetter::View;
    p.BasePath = "/home/player/quake2/baseq2/";
    p.Grid = true;
    p.GroundHeight = -24.0f;
    p.MainUndo = {100, -1, -1};
    p.SkinUndo = {-1, 5, 16384 * 1024};
    p.PaintUndo = {20, 2, -1};
    p.PanelWidth = 120;
    return p;
}

// Known must be true here, because the writer leaves out windows without a known placement.
Preferences PlainPreferences() {
    Preferences p;
    for (WindowPlacement& w : p.Windows)
        w = {true, 0, 0, 640, 480, false, false};
    return p;
}

// The names are paths relative to the source root. The starter list is listed twice, so the
// shipped file and the fuzzers' seed stay identical.
std::map<std::string, Bytes> Samples() {
    static const CommandTable table;
    const Bytes starter = KeyFileBytes(StarterKeyList(table));
    return {
        {"data/KARST.KEY", starter},
        {"fuzz/corpus/keys/starter.key", starter},
        {"fuzz/corpus/keys/every-command.key", EveryCommandKeys(table)},
        {"fuzz/corpus/prefs/plain.cfg", PreferencesBytes(PlainPreferences())},
        {"fuzz/corpus/prefs/rich.cfg", PreferencesBytes(RichPreferences())},
    };
}

// A file that cannot be opened yields no bytes, so a missing sample shows up as a difference in
// the comparison.
Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(SamplesTest, CommittedFilesAreWhatTheWritersMake) {
    const fs::path source = KARST_SOURCE_DIR;
    const char* update = std::getenv("KARST_UPDATE_SAMPLES");
    for (const auto& [name, bytes] : Samples()) {
        const fs::path path = source / name;
        // Only the exact value "1" rewrites the files. The comparison below runs either way, so an
        // update also checks what was just written.
        if (update && std::string(update) == "1") {
            fs::create_directories(path.parent_path());
            // The stream is a temporary and closes at the end of the statement, so the data is on
            // file before ReadAll opens it.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        EXPECT_EQ(ReadAll(path), bytes) << name << " differs from the writer's output";
    }
}

// Reads the key file in the source tree through the loader, so it covers reading as well as the
// bytes.
TEST(SamplesTest, StarterKeyFileBindsKnownCommandsAndRoundTrips) {
    const CommandTable table;
    CommandList list(&table);
    const KeyFileReadReport r = LoadKeyFile(std::string(KARST_SOURCE_DIR) + "/data/KARST.KEY", list);
    ASSERT_EQ(r.Status, ConfigReadStatus::Ok);
    EXPECT_EQ(r.UnknownCommands, 0);
    EXPECT_FALSE(r.CutShort);
    EXPECT_EQ(list, StarterKeyList(table));
    // The hints' keys.
    auto bound = [&](std::uint16_t key, const char* category) {
        const Keystroke* k = list.FindBindingByKey({key, false, false, false}, category);
        return k ? k->Command->Name : std::string();
    };
    EXPECT_EQ(bound('P', "Main"), "Pan");
    EXPECT_EQ(bound('V', "Main"), "Select Mode Vertex");
    EXPECT_EQ(bound('F', "Main"), "Select Mode Face");
    EXPECT_EQ(bound('B', "Main"), "Select Mode Bones");
    EXPECT_EQ(bound(vk::OemPlus, "Main"), "Next Frame");
    EXPECT_EQ(bound(vk::OemMinus, "Main"), "Previous Frame");
    EXPECT_EQ(bound(vk::F(5), "Skin"), "Select");
    EXPECT_EQ(bound(vk::F(8), "Skin"), "Scale");
}

// Key and command name are searched for separately, so this does not check that they stand in the
// same row.
TEST(SamplesTest, HelpPageListsEveryStarterBinding) {
    std::ifstream in(std::string(KARST_SOURCE_DIR) + "/data/help/keys.html");
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const CommandTable table;
    for (const StarterBinding& b : StarterBindings()) {
        // The kbd tags on both sides make the match exact: F1 is not found inside F12.
        const std::string key = "<kbd>" + ShortcutText(b.Chord) + "</kbd>";
        EXPECT_NE(page.find(key), std::string::npos) << key;
        EXPECT_NE(page.find(table.Get(b.Command).Name), std::string::npos) << table.Get(b.Command).Name;
    }
}
