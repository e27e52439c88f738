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

// Leaving the effect range and play range edits: the run returns its refusal and shows nothing (the
// window's Exit shows it); a good number comes back done.
TEST_F(EditorTest, RangeEditExitsReturnTheirRefusalForTheCallerToShow) {
    using karst::Editor;
    using karst::Outcome;
    struct Case {
        const char* what;
        void (Editor::*change)(const std::string&);
        Outcome (Editor::*run)();
    };
    const Case cases[] = {
        {"effect last", &Editor::EffectMaxEditChange, &Editor::RunEffectMaxEditExit},
        {"effect first", &Editor::EffectMinEditChange, &Editor::RunEffectMinEditExit},
        {"play last", &Editor::MaxAnimEditChange, &Editor::RunMaxAnimEditExit},
        {"play first", &Editor::MinAnimEditChange, &Editor::RunMinAnimEditExit},
    };
    Start({{0, 0, 0}}, {}, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (e.*c.change)("1x");
        const Outcome refused = (e.*c.run)();
        EXPECT_FALSE(refused.Ok());
        ASSERT_EQ(refused.Messages().size(), 1u);
        EXPECT_EQ(refused.Messages()[0].text, "'1x' is not a valid integer value");
        EXPECT_EQ(refused.Messages()[0].title, "Error");
        EXPECT_TRUE(host.messages.empty());
        (e.*c.change)("2");
        EXPECT_TRUE((e.*c.run)().Ok());
        EXPECT_TRUE(host.messages.empty());
    }
    EXPECT_EQ(e.Effect.MinUpDown.Position, 2);
    EXPECT_EQ(e.Effect.MaxUpDown.Position, 2);
    EXPECT_EQ(e.PlayRange(), (std::pair<int, int>{2, 2}));
}
