// Whole numbers typed into the editor's edits: blanks around them and one sign are taken; anything
// else, a doubled sign included, is refused with the editor's message and changes nothing.
#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

using karst::test::EditorTest;

TEST_F(EditorTest, TypedEffectRangeTakesOneSignAndRefusesTwo) {
    Start({{0, 0, 0}}, {}, 4);
    e.EffectMaxEditChange(" +2 ");
    e.EffectMaxEditExit();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(e.Effect.MaxUpDown.Position, 2);
    for (const char* text : {"+-3", "-+1", "--1", "+", "2 3"}) {
        SCOPED_TRACE(text);
        host.messages.clear();
        e.EffectMinEditChange(text);
        e.EffectMinEditExit();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, std::string("'") + text + "' is not a valid integer value");
        EXPECT_EQ(e.Effect.MaxUpDown.Position, 2);
    }
}
