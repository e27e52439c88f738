// The command registry: one entry per command-table row, in its order, each with its run; what it
// says of a session (enabled, checked) follows the session; a session without a window refuses the
// commands that need one and runs the others.
#include "EditorFixture.h"
#include "editor/Commands.h"

using namespace karst;
using namespace karst::test;

namespace {

class CommandRegistryTest : public EditorTest {
  protected:
    void SetUp() override { Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, 2); }
};

} // namespace

TEST(CommandRegistryEntriesTest, OneEntryPerRowInTheTablesOrder) {
    const std::vector<Command>& registry = Commands();
    ASSERT_EQ(registry.size(), TheCommandTable().Actions().size());
    for (std::size_t i = 0; i < registry.size(); ++i) {
        const Command& c = registry[i];
        const Action& row = TheCommandTable().Actions()[i];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(&c.Row(), &row);
        EXPECT_EQ(&CommandFor(row.Id), &c);
        EXPECT_NE(c.Run, nullptr);
        // Every menu item of a window shows the registry's caption.
        if (row.Effect == CommandEffect::MenuItem) {
            EXPECT_FALSE(std::string(c.Caption).empty());
        }
        EXPECT_EQ(WhatCommandNeeds(row.Id), c.Needs);
    }
    EXPECT_EQ(CommandOutOfMemoryText("Subdivide"), "Not enough memory for Subdivide.");
}

TEST_F(CommandRegistryTest, CheckedAndEnabledFollowTheSession) {
    const Command& grid = CommandFor(CommandId::ShowHideGrid);
    const bool shown = e.Display.ShowGrid;
    EXPECT_EQ(grid.IsChecked(e), shown);
    EXPECT_EQ(RunCommand(e, CommandId::ShowHideGrid), CommandResult::Acted);
    EXPECT_EQ(grid.IsChecked(e), !shown);

    const Command& face = CommandFor(CommandId::SelectModeFace);
    EXPECT_FALSE(face.IsChecked(e));
    RunCommand(e, CommandId::SelectModeFace);
    EXPECT_TRUE(face.IsChecked(e));
    EXPECT_FALSE(CommandFor(CommandId::SelectModeVertex).IsChecked(e));

    // The merge is enabled only with a merge reader; a disabled command runs nothing.
    EXPECT_EQ(CommandFor(CommandId::FileMerge).IsEnabled(e), static_cast<bool>(e.Doc.Io().merge));
    // The program has no Turn Edge: the row is inert.
    EXPECT_FALSE(CommandFor(CommandId::TurnEdge).IsEnabled(e));
    EXPECT_EQ(RunCommand(e, CommandId::TurnEdge), CommandResult::Unavailable);
}

TEST_F(CommandRegistryTest, WithoutAWindowTheWindowsCommandsAreRefusedAndTheOthersRun) {
    ASSERT_EQ(e.Window, nullptr);
    for (CommandId id :
         {CommandId::SkinEditor, CommandId::Configure, CommandId::HelpAbout, CommandId::FileExit,
          CommandId::CheckModel, CommandId::ExportGltf, CommandId::SkinSelectAll}) {
        EXPECT_EQ(RunCommand(e, id), CommandResult::NeedsWindow) << CommandFor(id).Name();
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.dialogRequests.empty());
    // A session command runs, as from the window.
    EXPECT_EQ(RunCommand(e, CommandId::SelectAll), CommandResult::Acted);
    EXPECT_TRUE(M().WorkVerts[2].Selected);
    EXPECT_EQ(RunCommand(e, CommandId::Undo), CommandResult::Acted);
    EXPECT_FALSE(M().WorkVerts[2].Selected);
}
