// The runs of the editor's commands answer with an Outcome and show nothing of their own: a refusal
// comes back failed with its message word for word, a cancelled dialog or question cancelled; the
// Click shows what the run returned, once.
#include "EditorFixture.h"
#include "editor/Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

std::vector<std::string> Texts(const Outcome& r) {
    std::vector<std::string> texts;
    for (const UserMessage& m : r.Messages())
        texts.push_back(m.text);
    return texts;
}

class CommandOutcomeTest : public EditorTest {
  protected:
    void StartFrames(int frames) { Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, frames, 0); }
};

} // namespace

TEST_F(CommandOutcomeTest, RefusalsComeBackWithTheirMessageAndShowNothing) {
    StartFrames(kMaxFrames);
    const Outcome full = e.RunAddNewFrame();
    EXPECT_EQ(full.Status(), OutcomeStatus::Failed);
    EXPECT_EQ(Texts(full), std::vector<std::string>{FrameLimitMessage()});
    ASSERT_EQ(full.Messages().size(), 1u);
    EXPECT_EQ(full.Messages()[0].title, "Error");
    EXPECT_EQ(full.Messages()[0].icon, MsgIcon::Error);
    EXPECT_EQ(M().Header.NumFrames, kMaxFrames);

    StartFrames(1);
    const Outcome last = e.RunDeleteCurrentFrame();
    EXPECT_EQ(last.Status(), OutcomeStatus::Failed);
    EXPECT_EQ(Texts(last), std::vector<std::string>{LastFrameMessage()});
    EXPECT_TRUE(host.messages.empty()) << "the run shows nothing itself";

    // The Click shows the same message, once.
    e.DeleteCurrentFrameClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, LastFrameMessage());
    EXPECT_EQ(host.messages[0].title, "Error");
}

TEST_F(CommandOutcomeTest, AnsweringNoOrCancellingADialogIsCancelled) {
    StartFrames(3);
    host.answers.push_back(MsgResult::Cancel);
    const Outcome kept = e.RunDeleteCurrentFrame();
    EXPECT_TRUE(kept.WasCancelled());
    EXPECT_TRUE(kept.Messages().empty());
    EXPECT_EQ(M().Header.NumFrames, 3);
    ASSERT_EQ(host.messages.size(), 1u); // the question, nothing after it
    EXPECT_EQ(host.messages[0].text, "Are you sure you wish to delete this frame?");

    // Extrude asks for its distance; no answer is a cancel.
    const Outcome noDistance = e.RunExtrude();
    EXPECT_TRUE(noDistance.WasCancelled());
    EXPECT_TRUE(noDistance.Messages().empty());

    // Done: ok with nothing to say.
    host.answers.push_back(MsgResult::Ok);
    const Outcome deleted = e.RunDeleteCurrentFrame();
    EXPECT_TRUE(deleted.Ok());
    EXPECT_TRUE(deleted.Messages().empty());
    EXPECT_EQ(M().Header.NumFrames, 2);
}
