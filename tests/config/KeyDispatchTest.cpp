// What a key press runs in the main window and in the skin editor.
#include "config/KeyDispatch.h"

#include <gtest/gtest.h>

using namespace karst;

namespace {

// The modifiers come in the order Ctrl, Alt, Shift, as in the chords given to AddBinding, so equal
// argument lists mean a match.
KeyInput Press(std::uint16_t key, bool ctrl = false, bool alt = false, bool shift = false) {
    KeyInput k;
    k.Key = key;
    k.Ctrl = ctrl;
    k.Alt = alt;
    k.Shift = shift;
    return k;
}

class KeyDispatchTest : public ::testing::Test {
  protected:
    CommandTable table;
    CommandList live{&table};
    // An address, because the key functions answer with a pointer to the table's row, or null when
    // the key runs nothing.
    const Action* Of(CommandId id) { return &table.Get(id); }
};

} // namespace

TEST_F(KeyDispatchTest, MainWindowRunsMainCommandsAndThoseWithoutCategory) {
    // The Skin binding of S stands first, so a search that ignored the category would return the
    // skin editor's command.
    live.AddBinding("Select", "Skin", {'S', false, false, false});
    live.AddBinding("Select", "Main", {'S', false, false, false});
    live.AddBinding("Clear Reference Model", "", {'C', false, false, true});
    live.AddBinding("Rotate", "Skin", {'R', false, false, false});
    EXPECT_EQ(MainKeyCommand(Press('S'), live), Of(CommandId::Select));
    EXPECT_EQ(MainKeyCommand(Press('C', false, false, true), live), Of(CommandId::ClearReferenceModel));
    // The same key without Shift is another chord.
    EXPECT_EQ(MainKeyCommand(Press('C'), live), nullptr);
    EXPECT_EQ(MainKeyCommand(Press('R'), live), nullptr);
}

TEST_F(KeyDispatchTest, SkinEditorRunsSkinCommandsOnly) {
    live.AddBinding("Select", "Main", {116, false, false, false});
    live.AddBinding("Choose Reference Model", "", {'C', false, false, false});
    live.AddBinding("Select", "Skin", {116, false, false, false});
    // The Main binding of key 116 comes earlier in the list and must be passed over.
    EXPECT_EQ(SkinKeyCommand(Press(116), live), Of(CommandId::SkinSelect));
    EXPECT_EQ(SkinKeyCommand(Press(116, false, false, true), live), nullptr);
    // A binding without a category serves the main window and not the skin editor.
    EXPECT_EQ(SkinKeyCommand(Press('C'), live), nullptr);
}

TEST_F(KeyDispatchTest, FirstBindingInListOrderWinsInTheMainWindow) {
    live.AddBinding("Choose Reference Model", "", {'K', false, false, false});
    live.AddBinding("Pan", "Main", {'K', false, false, false});
    // Commands without a category rank equal to Main ones: both kinds stand in one search order,
    // and the earlier binding takes K.
    EXPECT_EQ(MainKeyCommand(Press('K'), live), Of(CommandId::ChooseReferenceModel));
}

TEST_F(KeyDispatchTest, FixedKeysOfTheMainWindow) {
    struct Case {
        const char* what;
        KeyInput key;
        // The first flag says that vertices are being created, the second that face mode is on.
        MainWindowKeyState state;
        bool vertex, memo, flip;
    };
    // Enter works only without Shift and Ctrl, and F9 is refused with Alt, but Ctrl+F still flips
    // when Shift is added.
    const std::vector<Case> cases = {
        {"Enter while creating vertices", Press(13), {true, false}, true, false, false},
        {"Enter otherwise", Press(13), {false, false}, false, false, false},
        {"Shift+Enter while creating vertices",
         Press(13, false, false, true),
         {true, false},
         false,
         false,
         false},
        {"Ctrl+Enter", Press(13, true), {true, false}, false, false, false},
        {"F9", Press(120), {false, false}, false, true, false},
        {"Alt+F9", Press(120, false, true), {false, false}, false, false, false},
        {"Ctrl+F in face mode", Press('F', true), {false, true}, false, false, true},
        {"Ctrl+Shift+F in face mode", Press('F', true, false, true), {false, true}, false, false, true},
        {"Ctrl+F in vertex mode", Press('F', true), {false, false}, false, false, false},
        {"F in face mode", Press('F'), {false, true}, false, false, false},
    };
    // All three effects are checked for each key, so a key that sets one must leave the other two
    // off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FixedKeyEffects e = FixedMainKeys(c.key, c.state);
        EXPECT_EQ(e.AppendVertex, c.vertex);
        EXPECT_EQ(e.AppendMemoLine, c.memo);
        EXPECT_EQ(e.FlipNormals, c.flip);
    }
}

TEST_F(KeyDispatchTest, StepsAreIndependentAndFocusStopsThemAll) {
    live.AddBinding("Create Vertex", "Main", {13, false, false, false});
    live.AddBinding("Flip Normals", "Main", {'F', true, false, false});
    // Both flags are on, so the key alone decides which fixed effect appears.
    const MainWindowKeyState creating{true, true};
    // A bound command does not use up the key: Enter gives CreateVertex and also appends a vertex.
    // Ctrl+F below behaves the same way.
    MainKeyOutcome out = DispatchMainKey(Press(13), live, false, creating);
    EXPECT_FALSE(out.Ignored);
    EXPECT_EQ(out.Command, Of(CommandId::CreateVertex));
    EXPECT_TRUE(out.Fixed.AppendVertex);
    out = DispatchMainKey(Press('F', true), live, false, creating);
    EXPECT_EQ(out.Command, Of(CommandId::FlipNormals));
    EXPECT_TRUE(out.Fixed.FlipNormals);

    // The third argument is the focus flag. With it set, the same Enter yields neither a command
    // nor a fixed effect.
    out = DispatchMainKey(Press(13), live, true, creating);
    EXPECT_TRUE(out.Ignored);
    EXPECT_EQ(out.Command, nullptr);
    EXPECT_FALSE(out.Fixed.AppendVertex);
}
