// Bindings: lookups, the settings dialog's Assign, and the menu texts.
#include "config/CommandList.h"

#include <gtest/gtest.h>

#include <map>

using namespace karst;

namespace {

// The flags come in the order Ctrl, Alt, Shift, so Key(8, false, true) is code 8 with Alt held. A
// letter key is given as its capital character, whose code is the key code.
constexpr KeyChord Key(std::uint16_t k, bool ctrl = false, bool alt = false, bool shift = false) {
    return {k, ctrl, alt, shift};
}

constexpr std::uint16_t kF5 = 116;

// The list keeps a pointer to the table, so the table is declared first: it is built before the
// list and destroyed after it. Tests compare commands by address, which works only because Get and
// the list use this same table. Each test gets a fresh fixture, so no binding carries over.
class CommandListTest : public ::testing::Test {
  protected:
    CommandTable table;
    CommandList list{&table};
    const Action& Get(CommandId id) { return table.Get(id); }
};

} // namespace

// A chord matches as a whole, while the window name is compared without case.
TEST_F(CommandListTest, AllThreeModifiersMustMatch) {
    list.AddBinding("Select", "Skin", Key(kF5));
    // "Select" exists in both windows; the category given with the name makes it resolve to the
    // skin editor's command.
    EXPECT_EQ(list.FindBindingByKey(Key(kF5), "Skin")->Command, &Get(CommandId::SkinSelect));
    EXPECT_EQ(list.FindBindingByKey(Key(kF5), "skin")->Command, &Get(CommandId::SkinSelect));
    // Each of these chords differs from the bound one in a single part: Ctrl, Alt, Shift, or the
    // key code (117 instead of 116).
    for (const KeyChord& other :
         {Key(kF5, true), Key(kF5, false, true), Key(kF5, false, false, true), Key(kF5 + 1)})
        EXPECT_EQ(list.FindBindingByKey(other, "Skin"), nullptr);
    EXPECT_EQ(list.FindBindingByKey(Key(kF5), "Main"), nullptr);
}

// The same command name and the same key are bound in two windows; the window alone decides which
// action is found.
TEST_F(CommandListTest, OneKeyCanServeEachWindow) {
    list.AddBinding("Select", "Main", Key('S'));
    list.AddBinding("Select", "Skin", Key('S'));
    EXPECT_EQ(list.FindBindingByKey(Key('S'), "Main")->Command, &Get(CommandId::Select));
    EXPECT_EQ(list.FindBindingByKey(Key('S'), "Skin")->Command, &Get(CommandId::SkinSelect));
}

// AddBinding leaves an earlier binding of the same key in place, unlike AssignKey, so the order of
// adding settles which command the key runs.
TEST_F(CommandListTest, FirstBindingInListOrderWins) {
    list.AddBinding("Move", "Main", Key('M'));
    list.AddBinding("Rotate", "Main", Key('M'));
    EXPECT_EQ(list.FindBindingByKey(Key('M'), "Main")->Command, &Get(CommandId::Move));
    EXPECT_EQ(list.FindBindingForWindow(Key('M'), "Main")->Command, &Get(CommandId::Move));
    // Rotate gets no key of its own from the table: only what was added to the list can be found.
    EXPECT_EQ(list.FindBindingByKey(Key('R'), "Main"), nullptr);
}

// Both bindings are stored but can never be met by a lookup: the first names a command the table
// does not have, the second has no key.
TEST_F(CommandListTest, UnknownCommandsAndKeyZeroAreInert) {
    list.AddBinding("No Such Command", "Main", Key('Q'));
    list.AddBinding("Pan", "Main", Key(0));
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_TRUE(list.Keystrokes()[0].Inert());
    EXPECT_TRUE(list.Keystrokes()[1].Inert());
    EXPECT_EQ(list.FindBindingByKey(Key('Q'), "Main"), nullptr);
    EXPECT_EQ(list.FindBindingByKey(Key(0), "Main"), nullptr);
    // Inert entries stay in the list, and count in its size, until they are dropped explicitly.
    list.DropInert();
    EXPECT_TRUE(list.Empty());
}

// With 187 and 107 bound to one command, both forms of the lookup, by name and by action, answer
// the binding added first.
TEST_F(CommandListTest, FindBindingByCommandFindsTheFirst) {
    list.AddBinding("Next Frame", "Main", Key(187));
    list.AddBinding("Next Frame", "Main", Key(107));
    EXPECT_EQ(list.FindBindingByCommand("next frame", "MAIN")->Key, 187);
    EXPECT_EQ(list.FindBindingByCommand(Get(CommandId::NextFrame))->Key, 187);
    EXPECT_EQ(list.FindBindingByCommand("Next Frame", "Skin"), nullptr);
}

// A key runs one command per window after an assignment, and the assigned command's former key is
// given up as well.
TEST_F(CommandListTest, AssignKeyMovesTheKeyFromAnotherCommand) {
    list.AddBinding("Move", "Skin", Key(kF5, true));
    list.AddBinding("Rotate", "Skin", Key('R'));
    list.AddBinding("Move", "Main", Key(kF5, true)); // the main window's binding is not touched
    list.AssignKey("Rotate", "Skin", Key(kF5, true));
    EXPECT_EQ(list.FindBindingByKey(Key(kF5, true), "Skin")->Command, &Get(CommandId::SkinRotate));
    EXPECT_EQ(list.FindBindingByCommand("Move", "Skin"), nullptr);
    EXPECT_EQ(list.FindBindingByCommand("Rotate", "Skin")->Chord(), Key(kF5, true));
    EXPECT_EQ(list.FindBindingByKey(Key('R'), "Skin"), nullptr);
    EXPECT_EQ(list.FindBindingByKey(Key(kF5, true), "Main")->Command, &Get(CommandId::Move));
    // Of the three bindings, the skin editor's Move is gone, Rotate went from R to Ctrl+F5, and
    // the main window's Move is still there: two remain.
    EXPECT_EQ(list.Size(), 2u);
}

TEST_F(CommandListTest, AssignKeyAppendsForACommandWithoutBinding) {
    list.AddBinding("Pan", "Main", Key('P'));
    // Name and category are matched without case here too, so the new entry refers to the table's
    // "Zoom In".
    list.AssignKey("zoom in", "main", Key('Z', false, false, true));
    // A fatal check, since the next lines index the second entry.
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Keystrokes()[1].Command, &Get(CommandId::ZoomIn));
    EXPECT_EQ(list.Keystrokes()[1].Chord(), Key('Z', false, false, true));
    // Assigning the key a command already has changes nothing.
    list.AssignKey("Zoom In", "Main", Key('Z', false, false, true));
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.FindBindingByKey(Key('Z', false, false, true), "Main")->Command, &Get(CommandId::ZoomIn));
}

TEST_F(CommandListTest, AssignKeyLeavesOneCommandPerKeyInTheWindow) {
    // A hand-edited file may bind a key twice, and the commands without a category run in the main
    // window too: after Assign the key belongs to the assigned command alone.
    list.AddBinding("Pan", "Main", Key('K'));
    list.AddBinding("Choose Reference Model", "", Key('K'));
    list.AddBinding("Select", "Main", Key('K'));
    // K is taken from all three commands, including the one without a category, and Zoom Out is
    // added: 3 - 3 + 1 = 1.
    list.AssignKey("Zoom Out", "Main", Key('K'));
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Keystrokes()[0].Command, &Get(CommandId::ZoomOut));
    // The rule holds in the other direction too: a command without a category takes the key from
    // one of the main window.
    list.AssignKey("Clear Reference Model", "", Key('K'));
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Keystrokes()[0].Command, &Get(CommandId::ClearReferenceModel));
}

// The key is taken from Pan although no command can receive it, and no inert entry is left for the
// unknown name.
TEST_F(CommandListTest, AssignKeyOfAnUnknownCommandOnlyFreesTheKey) {
    list.AddBinding("Pan", "Main", Key('P'));
    list.AssignKey("Nothing", "Main", Key('P'));
    EXPECT_TRUE(list.Empty());
}

TEST_F(CommandListTest, CopiesAreIndependent) {
    list.AddBinding("Pan", "Main", Key('P'));
    // Made without a table; CopyFrom brings the table pointer along with the bindings, so the copy
    // can resolve names in AssignKey below.
    CommandList working;
    working.CopyFrom(list);
    EXPECT_EQ(working, list);
    EXPECT_EQ(working.Table(), &table);
    // In the copy P moves from Pan to Select, while the original still finds Pan.
    working.AssignKey("Select", "Main", Key('P'));
    EXPECT_EQ(list.FindBindingByKey(Key('P'), "Main")->Command, &Get(CommandId::Pan));
    EXPECT_NE(working, list);
}

TEST_F(CommandListTest, Removal) {
    list.AddBinding("Next Frame", "Main", Key(187));
    list.AddBinding("Pan", "Main", Key('P'));
    list.AddBinding("Next Frame", "Main", Key(107));
    // The answer is the number of bindings removed. The two stand on either side of Pan, so the
    // removal must not stop at the first match or at a gap.
    EXPECT_EQ(list.RemoveBindings("NEXT FRAME", "main"), 2u);
    ASSERT_EQ(list.Size(), 1u);
    // An index past the end is ignored.
    list.RemoveAt(5);
    EXPECT_EQ(list.Size(), 1u);
    list.RemoveAt(0);
    EXPECT_TRUE(list.Empty());
}

TEST_F(CommandListTest, RefreshAllShortcutsSetsEveryMenuItem) {
    list.AddBinding("Undo", "Main", Key('Z', true));
    list.AddBinding("Undo", "Main", Key(8, false, true)); // a second binding is not shown
    list.AddBinding("Undo", "Skin", Key('U'));
    list.AddBinding("Pan", "Main", Key('P')); // no menu item
    list.AddBinding("Delete Skin", "Skin", Key(46));
    // Keyed by category and menu item together, so the two windows' Undo texts are kept apart.
    std::map<std::pair<std::string, std::string>, std::string> shown;
    int calls = 0;
    // The callback runs for actions with a menu item whether they are bound or not; an unbound one
    // gets an empty text, which clears what the menu showed before.
    RefreshAllShortcuts(list, [&](const Action& a, const std::string& text) {
        ++calls;
        EXPECT_FALSE(a.MenuItem().empty());
        shown[{a.Category, std::string(a.MenuItem())}] = text;
    });
    int withMenu = 0;
    for (const Action& a : table.Actions())
        withMenu += a.MenuItem().empty() ? 0 : 1;
    // The expected number is counted from the table itself, so it stays right when rows are added.
    EXPECT_EQ(calls, withMenu);
    EXPECT_EQ((shown[{"Main", "UndoMenuItem"}]), "Ctrl+Z");
    EXPECT_EQ((shown[{"Skin", "SkinUndoMenu"}]), "U");
    EXPECT_EQ((shown[{"Skin", "DeleteCurrentSkin"}]), "Delete");
    EXPECT_EQ((shown[{"Main", "RedoMenuItem"}]), ""); // cleared
    // Looked up with count, because operator[] would insert the missing entry.
    EXPECT_EQ(shown.count({"Main", "PanViewsBut"}), 0u);
}
