// The command table: its rows and lookups.
#include "config/CommandTable.h"

#include <gtest/gtest.h>

#include <set>
#include <type_traits>

using namespace karst;

// Numbers start at 1 while the vector starts at 0, so the row at index i must carry number i + 1.
TEST(CommandTableTest, RegistersTheRowsInOrder) {
    const CommandTable table;
    const std::vector<Action>& a = table.Actions();
    // Fatal on a mismatch, because the sample rows below are reached by index.
    ASSERT_EQ(a.size(), static_cast<std::size_t>(kCommandCount));
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].Number(), static_cast<int>(i) + 1);
    struct Row {
        int number;
        const char* category;
        const char* name;
        const char* component;
    };
    // A sample of the table, with rows next to the borders between categories. Names are compared
    // letter by letter and are what a key file refers to, so spellings such as "Unide All" or
    // "Cylce Selection Mode" must stay exactly as the table has them.
    const std::vector<Row> rows = {
        {1, "Main", "File New", "New"},
        {16, "", "Choose Reference Model", "ChooseReferenceModel"},
        {17, "", "Clear Reference Model", "ClearReferenceModel"},
        {18, "Main", "Undo", "UndoMenuItem"},
        {21, "Main", "Paste", "PasteSelected"},
        {34, "Main", "Skin Editor", "EditSkins"},
        {52, "Main", "Draw Gourad in 3D", "GouradShaded3D"},
        {77, "Main", "Pan", "PanViewsBut"},
        {85, "Main", "Flip Normals", "FlipNormalBut"},
        {97, "Main", "Unide All", "UnhideAllBut"},
        {103, "Main", "Toggle Effect Frame Range", "EffectFrameRange"},
        {104, "Skin", "Import Skin Image", "SelectImage"},
        {110, "Skin", "Undo", "SkinUndoMenu"},
        {143, "Skin", "Weld Verts", "WeldVerticesBut"},
        {151, "Skin", "Cylce Selection Mode", ""},
        {152, "Skin", "Update Skin Usage Dislay", "SpaceLabel"},
    };
    for (const Row& r : rows) {
        // Row 16, for example, is found at index 15.
        const Action& x = a[static_cast<std::size_t>(r.number - 1)];
        EXPECT_EQ(x.Category, r.category) << r.number;
        EXPECT_EQ(x.Name, r.name) << r.number;
        EXPECT_EQ(x.Component, r.component) << r.number;
    }
}

// Walks every row and checks that its effect, cycle list, component and menu item agree with one
// another.
TEST(CommandTableTest, RowsAreConsistent) {
    const CommandTable table;
    // The category is part of the entry because a name may occur once in each window: "Undo" is
    // both row 18 and row 110.
    std::set<std::pair<std::string, std::string>> seen;
    for (const Action& a : table.Actions()) {
        SCOPED_TRACE(a.Name);
        // Names are unique within their category (compared as the key file compares them).
        std::string folded = a.Name;
        for (char& c : folded)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // insert answers false in its second part when the pair was already there, that is, for a
        // duplicate name.
        EXPECT_TRUE(seen.insert({a.Category, folded}).second);
        // Rows 1-103 belong to the main window (16 and 17 without a category), 104-152 to the skin
        // editor, the later ones to the main window.
        if (a.Number() == 16 || a.Number() == 17)
            EXPECT_EQ(a.Category, "");
        else
            EXPECT_EQ(a.Category, a.Number() <= 103 || a.Number() > 152 ? "Main" : "Skin");
        // These three effects step through a list of components; a row has such a list exactly
        // when it has one of them.
        const bool cycle = a.Effect == CommandEffect::CycleMenu || a.Effect == CommandEffect::CycleClick ||
                           a.Effect == CommandEffect::CycleSetDown;
        EXPECT_EQ(cycle, !a.Cycle.empty());
        if (cycle) {
            // With fewer than two entries there would be nothing to step to.
            EXPECT_GE(a.Cycle.size(), 2u);
        }
        // Cycling rows name their components in the list instead, as row 151 does, and frame
        // stepping needs none; every other row must name one.
        EXPECT_EQ(a.Component.empty(), cycle || a.Effect == CommandEffect::StepFrame);
        EXPECT_EQ(a.MenuItem().empty(), a.Effect != CommandEffect::MenuItem);
        // Compares addresses: Get must answer the row stored in the table, not a copy, since
        // bindings are compared by pointer.
        EXPECT_EQ(&table.Get(a.Id), &a);
    }
    // The vectors are compared in order, so the sequence of the tools is checked as well as their
    // presence.
    EXPECT_EQ(table.Get(CommandId::CycleTools).Cycle,
              (std::vector<std::string>{"SelectBut", "MoveBut", "RotateBut", "ScaleBut", "PanViewsBut"}));
    EXPECT_EQ(table.Get(CommandId::SkinCycleSelectionMode).Cycle,
              (std::vector<std::string>{"SelectVertexBut", "SelectFaceBut", "ActiveAreaBut"}));
}

TEST(CommandTableTest, FindActionComparesNameAndCategoryWithoutCase) {
    const CommandTable table;
    EXPECT_EQ(table.FindAction("select all", "main"), &table.Get(CommandId::SelectAll));
    EXPECT_EQ(table.FindAction("SELECT ALL", "SKIN"), &table.Get(CommandId::SkinSelectAll));
    EXPECT_EQ(table.FindAction("Choose Reference Model", ""), &table.Get(CommandId::ChooseReferenceModel));
    // The category must match: a command without one is not found under "Main", even though its
    // key works in that window.
    EXPECT_EQ(table.FindAction("Choose Reference Model", "Main"), nullptr);
    EXPECT_EQ(table.FindAction("Pan", "Skin"), nullptr);
    // Spaces are not trimmed from the name.
    EXPECT_EQ(table.FindAction("Pan ", "Main"), nullptr);
    // An empty name finds nothing, although the empty category has commands.
    EXPECT_EQ(table.FindAction("", ""), nullptr);
}

// The callback answers whether to go on. Row 5 answers no but has already been visited, so it is
// the last one in the list.
TEST(CommandTableTest, ForEachActionVisitsInOrderAndStopsEarly) {
    const CommandTable table;
    std::vector<int> visited;
    table.ForEachAction([&](const Action& a) {
        visited.push_back(a.Number());
        return a.Number() < 5;
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5}));
    int all = 0;
    // The count is above zero from the first call, so the callback always answers yes and the walk
    // covers the whole table.
    table.ForEachAction([&](const Action&) { return ++all > 0; });
    EXPECT_EQ(all, kCommandCount);
}

TEST(CommandTableTest, LaterRowsFollowTheFirstOnesInCategoryMain) {
    // Rows are only added at the end: the first 152 keep their numbers, and the new ones have names of
    // their own (a stored key file names them).
    const CommandTable table;
    const struct {
        CommandId id;
        int number;
        const char* name;
        const char* component;
    } rows[] = {
        {CommandId::ExportGltf, 153, "Export to glTF", "ExporttoglTF"},
        {CommandId::ExportObj, 154, "Export to OBJ", "ExporttoOBJ"},
        {CommandId::CheckModel, 155, "Check Model", "CheckModel"},
    };
    for (const auto& r : rows) {
        const Action& a = table.Get(r.id);
        EXPECT_EQ(a.Number(), r.number);
        EXPECT_EQ(a.Name, r.name);
        EXPECT_EQ(a.Category, "Main");
        EXPECT_EQ(a.Effect, CommandEffect::MenuItem);
        EXPECT_EQ(a.Component, r.component);
        // A key file holds the command by name, so each new row must be found by its name and be
        // the same row that the id gives.
        EXPECT_EQ(table.FindAction(r.name, "main"), &a);
    }
    // The last of the earlier rows still has number 152, directly before the first added one, 153.
    EXPECT_EQ(table.Get(CommandId::SkinUpdateUsageDisplay).Number(), 152);
    // The program's table is constant: nothing can be bound to it or changed in it.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(TheCommandTable())>>);
    EXPECT_EQ(TheCommandTable().Actions().size(), static_cast<std::size_t>(kCommandCount));
}
