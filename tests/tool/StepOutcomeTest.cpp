// A step's outcome: done with nothing to say, or failed when the runner refuses it or the editor shows
// an error while it runs, with the reason the tool prints (RefusalText) word for word.
#include "CubeModel.h"

#include "editor/Frames.h"
#include "script/EditSession.h"
#include "script/EditSteps.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

class StepOutcomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TCompleteModel cube;
        MakeCube(cube, 1.0f, 0.0f, 0.0f);
        session_.Start(cube);
    }
    Outcome Run(const std::vector<std::string>& words) {
        EditStep step;
        std::string error;
        EXPECT_TRUE(ParseEditStep(words, step, error)) << error;
        return RunEditStep(session_, step);
    }

    std::ostringstream out_;
    EditSession session_{out_};
};

} // namespace

TEST_F(StepOutcomeTest, ADoneStepIsOkWithNothingToSay) {
    const Outcome r = Run({"frame", "1"});
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.Messages().empty());
    EXPECT_EQ(session_.Ed().Doc.CurrentFrame, 1);
}

TEST_F(StepOutcomeTest, TheRunnersRefusalIsTheReason) {
    const Outcome r = Run({"frame", "9"});
    EXPECT_EQ(r.Status(), OutcomeStatus::Failed);
    EXPECT_EQ(RefusalText(r), "There is no frame 9: the model has 3 frames.");
    EXPECT_EQ(r.Messages().size(), 1u);
}

TEST_F(StepOutcomeTest, AnErrorTheEditorShowsRefusesTheStep) {
    const Outcome r = Run({"delete-frames", "0-2"}); // every frame: the model keeps at least one
    EXPECT_EQ(r.Status(), OutcomeStatus::Failed);
    EXPECT_EQ(RefusalText(r), LastFrameMessage());
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages()[0].title, "Error");
    EXPECT_EQ(session_.Ed().Doc.Main.Header.NumFrames, 3);
}
