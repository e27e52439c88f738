// The rows added after the first 152 (File > Export glTF and OBJ, Tools > Check Model): key files
// written before them still load as they were, the new rows take bindings and keep them, and the
// starter bindings do not change.
#include "config/CommandTable.h"
#include "config/KeyFile.h"
#include "config/StarterKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace karst;

namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(LaterCommandRowsTest, AKeyFileFromBeforeTheNewRowsLoadsAsItWas) {
    // Every one of the first 152 commands bound, as the program wrote it before the rows were added.
    const std::vector<std::uint8_t> old =
        ReadFile(std::string(KARST_TEST_DATA_DIR) + "/keys/every-command-152.key");
    ASSERT_FALSE(old.empty());
    const CommandTable table;
    CommandList list(&table);
    const KeyFileReadReport r = ParseKeyFile(old.data(), old.size(), list);
    EXPECT_EQ(r.Status, ConfigReadStatus::Ok);
    EXPECT_EQ(r.UnknownCommands, 0);
    EXPECT_FALSE(r.CutShort);
    EXPECT_EQ(r.Bindings, r.Records);
    // Every old command is bound, none of the new ones; written again the file is the same bytes.
    for (const Action& a : table.Actions()) {
        const bool later = a.Number() > 152;
        EXPECT_EQ(list.FindBindingByCommand(a) == nullptr, later) << a.Name;
    }
    EXPECT_EQ(KeyFileBytes(list), old);
}

TEST(LaterCommandRowsTest, TheNewRowsTakeBindingsThatRoundTrip) {
    const CommandTable table;
    CommandList list(&table);
    list.AddBinding("Export to glTF", "Main", {'G', true, true, false});
    list.AddBinding("export to obj", "MAIN", {'O', true, true, false});
    list.AddBinding("Check Model", "Main", {'K', true, false, false});
    const std::vector<std::uint8_t> bytes = KeyFileBytes(list);
    CommandList back(&table);
    const KeyFileReadReport r = ParseKeyFile(bytes.data(), bytes.size(), back);
    EXPECT_EQ(r.Bindings, 3);
    EXPECT_EQ(r.UnknownCommands, 0);
    for (CommandId id : {CommandId::ExportGltf, CommandId::ExportObj, CommandId::CheckModel})
        EXPECT_NE(back.FindBindingByCommand(table.Get(id)), nullptr) << table.Get(id).Name;
    EXPECT_EQ(KeyFileBytes(back), bytes);
}

TEST(LaterCommandRowsTest, TheStarterBindingsLeaveTheNewRowsUnbound) {
    const CommandTable table;
    const CommandList starter = StarterKeyList(table);
    for (CommandId id : {CommandId::ExportGltf, CommandId::ExportObj, CommandId::CheckModel})
        EXPECT_EQ(starter.FindBindingByCommand(table.Get(id)), nullptr);
    // The committed starter file is still exactly what the starter list writes.
    EXPECT_EQ(ReadFile(std::string(KARST_SOURCE_DIR) + "/data/KARST.KEY"), KeyFileBytes(starter));
}
