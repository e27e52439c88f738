// The transforms part on a session stub: the axis buttons and the axis combo box, and the numeric
// type-in's Apply (its record, the frames it reads from the session, its refusals), without an
// editor session.
#include "PartSessionStub.h"

#include "editor/TransformsPart.h"

#include <gtest/gtest.h>

#include <string>

using namespace karst;
using namespace karst::test;

namespace {

class TransformSession : public PartSessionStub<TransformContext> {
  public:
    ToolButton tool = ToolButton::Move;
    ElementMode mode = ElementMode::Vertices;
    std::pair<int, int> effect{0, 0};
    int playbackStops = 0;

    ToolButton CurrentTool() const override { return tool; }
    ElementMode SelectionMode() const override { return mode; }
    std::pair<int, int> EffectFrames() const override { return effect; }
    void StopPlayback() override { ++playbackStops; }
};

class TransformsPartTest : public testing::Test {
  protected:
    TransformSession s;
    Transforms transforms{s};

    TCompleteModel& M() { return s.doc.Main; }
    void SetUp() override {
        BuildFrames(M(), 3, 3);
        M().WorkVerts[2].Selected = 1;
    }
    void TypeValues(const char* x, const char* y, const char* z) {
        transforms.TypeIn.XEdit = x;
        transforms.TypeIn.YEdit = y;
        transforms.TypeIn.ZEdit = z;
    }
};

TEST_F(TransformsPartTest, ApplyMovesTheSelectionOverTheSessionsFrames) {
    s.effect = {1, 2};
    M().WorkVerts[0].Y = 5.0f; // a working edit of frame 0: Apply commits it first
    TypeValues("1", "2", "3");
    const Outcome o = transforms.RunApply();
    ASSERT_TRUE(o.Ok());
    EXPECT_EQ(s.playbackStops, 1);
    EXPECT_EQ(M().Frames[0][0].Y, 5.0f);
    EXPECT_EQ(M().Frames[0][2].X, 2.0f); // frame 0 lies outside the frames the session gave
    EXPECT_EQ(M().Frames[1][2].X, 3.0f);
    EXPECT_EQ(M().Frames[2][2].Z, 5.0f);
    EXPECT_EQ(M().Frames[2][1].X, 1.0f); // not selected
    EXPECT_EQ(s.undo.Main.Undos.Count(), 1);
    EXPECT_EQ(s.doc.Modified, 1);
    ASSERT_EQ(s.redraws.size(), 1u);
}

TEST_F(TransformsPartTest, ApplyRefusesAndChangesNothing) {
    struct Case {
        const char* what;
        ToolButton tool;
        bool dragging;
        const char* x;
        bool message; // the refusal has a message to show
    };
    const Case cases[] = {
        {"a tool without a type-in", ToolButton::Select, false, "1", false},
        {"a drag under way", ToolButton::Move, true, "1", false},
        {"text that is no number", ToolButton::Move, false, "one", true},
        {"a scale of 0 %", ToolButton::Scale, false, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.tool = c.tool;
        s.dragging = c.dragging;
        TypeValues(c.x, "100", "100");
        const Outcome o = transforms.RunApply();
        EXPECT_FALSE(o.Ok());
        EXPECT_EQ(o.Messages().empty(), !c.message);
        EXPECT_EQ(M().Frames[0][2].X, 2.0f);
        EXPECT_EQ(s.undo.Main.Undos.Count(), 0);
        EXPECT_EQ(s.doc.Modified, 0);
    }
    // ApplyButClick shows the refusal through the document's host.
    s.tool = ToolButton::Move;
    s.dragging = false;
    TypeValues("one", "0", "0");
    EXPECT_FALSE(transforms.ApplyButClick());
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].title, "Error");
}

TEST_F(TransformsPartTest, RotateAboutTheSelectionCentreFillsTheOriginEdits) {
    s.tool = ToolButton::Rotate;
    M().WorkVerts[1].Selected = 1; // centre (1.5, 0, 0)
    transforms.SelectionCentreCheckClick();
    EXPECT_TRUE(transforms.TypeIn.SelectionCentreCheck);
    EXPECT_FALSE(transforms.TypeIn.OriginEditsEnabled);
    TypeValues("0", "180", "0");
    ASSERT_TRUE(transforms.RunApply().Ok());
    EXPECT_EQ(transforms.TypeIn.OXEdit, "1.5");
    EXPECT_NEAR(M().Frames[0][1].X, 2.0f, 1e-5);
    EXPECT_NEAR(M().Frames[0][2].X, 1.0f, 1e-5);
    EXPECT_EQ(M().Frames[0][0].X, 0.0f);
}

TEST_F(TransformsPartTest, AxisButtonsFlipAndRedrawAndTheComboKeepsItsHiddenEntryOut) {
    transforms.ZButClick();
    EXPECT_FALSE(transforms.Axes.Z);
    EXPECT_TRUE(transforms.Axes.X);
    ASSERT_EQ(s.redraws.size(), 1u);
    transforms.XButClick();
    transforms.ZButClick();
    EXPECT_FALSE(transforms.Axes.X);
    EXPECT_TRUE(transforms.Axes.Z);
    EXPECT_EQ(s.redraws.size(), 3u);

    transforms.AxisComboChange(1);
    EXPECT_EQ(transforms.Axis, AxisMode::Local);
    transforms.AxisComboChange(2); // "!World!" selects the first entry
    EXPECT_EQ(transforms.Axis, AxisMode::View);
    EXPECT_EQ(transforms.AxisCombo.ItemIndex, 0);
}

} // namespace
