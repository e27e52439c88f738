// The settings dialog's page rules.
#include "config/SettingsPages.h"

#include <gtest/gtest.h>

using namespace karst;

// Each case passes its limits through ShowUndoPage and feeds the resulting controls straight into
// StoreUndoPage, so `stored` differs from `limits` only where the page cannot hold what it was
// given. A value of -1 means that the limit is not set.
TEST(UndoPageTest, ShowAndStore) {
    using Max = UndoPageControls::Maximum;
    struct Case {
        const char* what;
        UndoLimits limits;
        bool limit, minChecked;
        Max selected;
        UndoLimits stored;
    };
    // When both maxima are set, the size takes the selection and the node count is lost on
    // storing: {10, -1, 1024} comes back as {-1, -1, 1024}. In the out-of-range case the minimum
    // 5000 is cut to 999, while the size of 64 * 1024 * 1024 passes unchanged.
    const std::vector<Case> cases = {
        {"no limits", {-1, -1, -1}, false, false, Max::None, {-1, -1, -1}},
        {"maximum nodes", {50, -1, -1}, true, false, Max::Nodes, {50, -1, -1}},
        {"maximum size with a minimum", {-1, 4, 2048 * 1024}, true, true, Max::Size, {-1, 4, 2048 * 1024}},
        {"both maxima from a file: the size wins", {10, -1, 1024}, true, false, Max::Size, {-1, -1, 1024}},
        {"counts beyond the boxes' ranges",
         {100000, 5000, 64 * 1024 * 1024},
         true,
         true,
         Max::Size,
         {-1, 999, 64 * 1024 * 1024}},
        {"a minimum alone", {-1, 3, -1}, true, true, Max::None, {-1, 3, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UndoPageControls shown = ShowUndoPage(c.limits, UndoPageControls{});
        EXPECT_EQ(shown.LimitChecked, c.limit);
        EXPECT_EQ(shown.MinChecked, c.minChecked);
        EXPECT_EQ(shown.Selected, c.selected);
        const UndoLimits stored = StoreUndoPage(shown);
        EXPECT_EQ(stored.MaxNodes, c.stored.MaxNodes);
        EXPECT_EQ(stored.MinNodes, c.stored.MinNodes);
        EXPECT_EQ(stored.MaxSize, c.stored.MaxSize);
    }
}

TEST(UndoPageTest, EditedControlsBecomeTheLimits) {
    UndoPageControls c = ShowUndoPage({-1, -1, -1}, UndoPageControls{});
    c.LimitChecked = true;
    c.Selected = UndoPageControls::Maximum::Nodes;
    c.MaxUndo = 50;
    const UndoLimits l = StoreUndoPage(c);
    EXPECT_EQ(l.MaxNodes, 50);
    EXPECT_EQ(l.MaxSize, -1);
    // Clearing this one box turns all three limits off, although the Nodes maximum is still
    // selected and MaxUndo still holds 50.
    c.LimitChecked = false;
    const UndoLimits none = StoreUndoPage(c);
    EXPECT_EQ(none.MaxNodes, -1);
    EXPECT_EQ(none.MinNodes, -1);
    EXPECT_EQ(none.MaxSize, -1);
    // Boxes of limits that are not set keep what they showed; the selection of the page shown before
    // does not carry over into a page without a maximum.
    const UndoPageControls again = ShowUndoPage({-1, 2, -1}, c);
    EXPECT_EQ(again.MaxUndo, 50);
    EXPECT_EQ(again.Selected, UndoPageControls::Maximum::None);
    EXPECT_EQ(StoreUndoPage(again).MaxNodes, -1);
    // The size is rounded down to whole kilobytes: 6143 bytes is one short of 6 kb and still reads
    // 5.
    EXPECT_EQ(UndoSizeText(5 * 1024 + 1023), "5 kb");
}

// A slash is added only when the path ends in neither kind of separator. An empty path stays
// empty, since adding a slash would turn it into the root directory.
TEST(SettingsPagesTest, BasePathGetsOneSeparator) {
    EXPECT_EQ(BasePathOnOk("/q2/baseq2"), "/q2/baseq2/");
    EXPECT_EQ(BasePathOnOk("/q2/baseq2/"), "/q2/baseq2/");
    EXPECT_EQ(BasePathOnOk("c:\\q2\\baseq2\\"), "c:\\q2\\baseq2\\");
    EXPECT_EQ(BasePathOnOk("c:/q2play/baseq2/"), "c:/q2play/baseq2/");
    EXPECT_EQ(BasePathOnOk(""), "");
}

TEST(SettingsPagesTest, KeyboardPageListsAndLabels) {
    const CommandTable table;
    EXPECT_EQ(KeyboardCategory(0), "Main");
    EXPECT_EQ(KeyboardCategory(1), "Skin");
    // Index 2 lies past the two categories, and the name it gives matches no command.
    EXPECT_TRUE(KeyboardCommands(table, KeyboardCategory(2)).empty());
    const auto main = KeyboardCommands(table, "Main");
    // The category is matched without regard to case: KeyboardCategory spells it "Skin", yet the
    // lower-case name finds its 49 commands.
    const auto skin = KeyboardCommands(table, "skin");
    EXPECT_EQ(main.size(), 106u); // with the two commands without a category and the three later rows
    for (CommandId later : {CommandId::ExportGltf, CommandId::ExportObj, CommandId::CheckModel})
        EXPECT_NE(std::find(main.begin(), main.end(), &table.Get(later)), main.end());
    EXPECT_EQ(skin.size(), 49u);
    // The rows are pointers, so the order has to be checked through Name; comparing the elements
    // themselves would compare addresses.
    EXPECT_TRUE(std::is_sorted(main.begin(), main.end(), [](auto* a, auto* b) { return a->Name < b->Name; }));
    EXPECT_NE(std::find(main.begin(), main.end(), &table.Get(CommandId::ChooseReferenceModel)), main.end());

    CommandList working(&table);
    const Action& pan = table.Get(CommandId::Pan);
    EXPECT_EQ(CurrentShortcutLabel(working, pan), "< undefined >");
    working.AssignKey("Pan", "Main", {116, true, false, false});
    EXPECT_EQ(CurrentShortcutLabel(working, pan), "Ctrl+F5");
    // A shortcut counts as used only when key, modifiers and category all agree. The two lines
    // below change the category and then the first modifier flag, and each gives an empty label.
    EXPECT_EQ(UsedByLabel(working, {116, true, false, false}, "Main"), "Pan");
    EXPECT_EQ(UsedByLabel(working, {116, true, false, false}, "Skin"), "");
    EXPECT_EQ(UsedByLabel(working, {116, false, false, false}, "Main"), "");
}
