// The frame dialogs' ranges and moves, as the commands and the script steps read them from the forms:
// one rule for what a range of frames is, one for a move that changes nothing.
#include "EditorFixture.h"
#include "editor/FrameDialogs.h"
#include "editor/Frames.h"

#include <gtest/gtest.h>

using namespace karst;
using namespace karst::test;

namespace {

void MakeFrames(TCompleteModel& m, int n) {
    BuildModel(m, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, n);
}

} // namespace

TEST(FrameDialogRangesTest, ARangeIsFramesOfTheModelInOrder) {
    struct Case {
        int first, last, frames;
        bool range;
    };
    const Case cases[] = {
        {0, 0, 1, true},  {0, 4, 5, true},   {2, 2, 5, true},   {3, 1, 5, false},
        {-1, 2, 5, false}, {0, 5, 5, false}, {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " of " << c.frames);
        const auto r = FrameRangeOf(c.first, c.last, c.frames);
        ASSERT_EQ(r.has_value(), c.range);
        if (r) {
            EXPECT_EQ(*r, std::make_pair(c.first, c.last));
        }
    }
}

TEST(FrameDialogRangesTest, TheRangeFormsKeepTheirNumbersInsideTheFrames) {
    TCompleteModel m;
    MakeFrames(m, 5);
    DeleteFramesForm del;
    PasteRangeForm paste;
    del.Prepare(m);
    paste.Prepare(m);
    EXPECT_EQ(paste.Range(), std::make_pair(0, 4)) << "Paste to a Range opens on every frame";

    del.SetRange(1, 3);
    paste.SetRange(1, 3);
    EXPECT_EQ(del.Range(), std::make_pair(1, 3));
    EXPECT_EQ(paste.Range(), std::make_pair(1, 3));
    EXPECT_EQ(del.From.Name, "f1") << "the row names the frame it holds";
    // Numbers past the last frame are kept inside it, as the up-downs keep them.
    del.SetRange(2, 99);
    paste.SetRange(2, 99);
    EXPECT_EQ(del.Range(), std::make_pair(2, 4));
    EXPECT_EQ(paste.Range(), std::make_pair(2, 4));
    // A first frame after the last is no range: the commands refuse it with their message.
    del.SetRange(3, 1);
    paste.SetRange(3, 1);
    EXPECT_FALSE(del.Range());
    EXPECT_FALSE(paste.Range());
    // A form not prepared for a model holds no range.
    EXPECT_FALSE(DeleteFramesForm{}.Range());
}

TEST(FrameDialogRangesTest, TheMoveFormsOrderIsTheMoveOfTheFrames) {
    TCompleteModel m;
    MakeFrames(m, 5);
    MoveFrameForm f;
    f.Prepare(m);
    f.SetMove(1, 2, 3, false);
    EXPECT_FALSE(f.AfterFrameRadio);
    EXPECT_EQ(f.Order(), MoveFramesOrder(5, 1, 2, 3));
    EXPECT_FALSE(KeepsEveryFrame(f.Order()));
    f.SetMove(1, 2, 3, true);
    EXPECT_EQ(f.TargetIndex(), 4);
    EXPECT_TRUE(f.Order().empty()) << "no room for the block after frame 3";
    EXPECT_EQ(f.TargetName(), "(no room for the frames there)");
    // A block moved to where it is changes nothing: the command then records nothing.
    f.SetMove(1, 3, 1, false);
    EXPECT_TRUE(KeepsEveryFrame(f.Order()));
    EXPECT_EQ(f.TargetName(), "(the frames stay as they are)");
    EXPECT_TRUE(KeepsEveryFrame({}));
    EXPECT_FALSE(KeepsEveryFrame({1, 0}));
}

TEST(FrameDialogRangesTest, ChooseAFrameReadsThePreselectedFrameOnce) {
    ParameterDialogRequest r;
    EXPECT_EQ(ChooseFramePreselected(r), 0);
    for (const auto& [text, frame] : {std::pair{"7", 7}, std::pair{"0", 0}, std::pair{"x", 0}, std::pair{"", 0}}) {
        r.fields = {{"No.", text}};
        EXPECT_EQ(ChooseFramePreselected(r), frame) << text;
    }
    // The request the editor sends is the one the window answers.
    TCompleteModel m;
    MakeFrames(m, 3);
    ScriptedHost host;
    host.parameterAnswers.push_back(std::vector<std::string>{"2"});
    EXPECT_EQ(ChooseFrame(host, m, 1), 2);
    ASSERT_EQ(host.parameterRequests.size(), 1u);
    EXPECT_EQ(host.parameterRequests[0].name, kChooseFrameFormName);
    EXPECT_EQ(host.parameterRequests[0].caption, kChooseFrameCaption);
    EXPECT_EQ(ChooseFramePreselected(host.parameterRequests[0]), 1);
}
