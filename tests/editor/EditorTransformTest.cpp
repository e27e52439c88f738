// The transform tools in the editor session: tool switching, move/rotate/scale drags with axis
// restrictions and over the effect range, one record per drag, the read-out, the numeric type-in, and
// the faults of the drag life cycle that the session guards against.
#include "EditorFixture.h"

#include "undo/MoveUndoNode.h"
#include "undo/RotateUndoNode.h"
#include "undo/ScaleUndoNode.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace karst;
using namespace karst::test;

namespace {

void ExpectPos(const TModelVertex& v, float x, float y, float z, float tol = 1e-5f) {
    EXPECT_NEAR(v.X, x, tol);
    EXPECT_NEAR(v.Y, y, tol);
    EXPECT_NEAR(v.Z, z, tol);
}

} // namespace

TEST_F(EditorTest, StartupLeavesSelectCurrentAndPanViewsPrevious) {
    Start({{0, 0, 0}});
    EXPECT_EQ(e.Tools.Current, ToolButton::Select);
    EXPECT_EQ(e.Tools.Previous, ToolButton::PanViews);
    EXPECT_TRUE(e.Axes.X && e.Axes.Y && e.Axes.Z);
    EXPECT_EQ(e.Axis, AxisMode::View);
    // "Pan" turns panning on, the next "Pan" turns it off again.
    e.ToolButtonClick(ToolButton::PanViews);
    EXPECT_EQ(e.Tools.Current, ToolButton::PanViews);
    EXPECT_EQ(e.Cursor, EditorCursor::Pan);
    e.ToolButtonClick(ToolButton::PanViews);
    EXPECT_EQ(e.Tools.Current, ToolButton::Select);
    // Clicking the current tool makes the previous one current again.
    e.ToolButtonClick(ToolButton::Move);
    EXPECT_EQ(e.TypeIn.GroupCaption, "Move");
    EXPECT_TRUE(e.TypeIn.ApplyEnabled);
    EXPECT_FALSE(e.TypeIn.CentreCheckEnabled);
    e.ToolButtonClick(ToolButton::Move);
    EXPECT_EQ(e.Tools.Current, ToolButton::Select);
    EXPECT_FALSE(e.TypeIn.ApplyEnabled);
    e.ToolButtonClick(ToolButton::Scale);
    EXPECT_EQ(e.TypeIn.XEdit, "100");
    EXPECT_TRUE(e.TypeIn.OriginEditsEnabled);
}

TEST(EditorToolTest, ClickingTheToolThatIsBothCurrentAndPreviousDoesNothing) {
    ScriptedHost host;
    Resources resources{host};
    EditorView view;
    Editor e(view, resources);
    e.ToolButtonClick(ToolButton::Select);
    e.ToolButtonClick(ToolButton::Select); // no previous tool yet: Select becomes its own previous
    ASSERT_EQ(e.Tools.Previous, ToolButton::Select);
    e.ToolButtonClick(ToolButton::Select); // would click itself for ever
    EXPECT_EQ(e.Tools.Current, ToolButton::Select);
    e.Doc.Closing = true;
    e.ToolButtonClick(ToolButton::Move);
    EXPECT_EQ(e.Tools.Current, ToolButton::Select);
}

TEST_F(EditorTest, MoveDragFollowsThePointerWithTheRestrictedAxes) {
    struct Case {
        bool x, y;
        float dX, dY;
        const char* labelX;
        const char* labelY;
    };
    // XY view at zoom 2: 10 pixels right and 4 up move by Y + 5 and X - 2.
    const Case cases[] = {{true, true, -2, 5, "-2", "5"},
                          {false, true, -2, 0, "-2", "0"},
                          {true, false, 0, 5, "0", "5"},
                          {false, false, 0, 0, "0", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << c.y);
        Start({{1, 1, 1}, {3, 3, 3}});
        e.View.Zoom = 2.0f;
        SelectVerts({0});
        e.ToolButtonClick(ToolButton::Move);
        if (!c.x) e.XButClick();
        if (!c.y) e.YButClick();
        Press(0, 100, 100);
        EXPECT_EQ(e.Drag.State, InteractionState::Move);
        MoveTo(110, 96);
        ExpectPos(W(0), 1 + c.dX, 1 + c.dY, 1);
        ExpectPos(W(1), 3, 3, 3);
        EXPECT_EQ(e.Readout.XLabel.Caption, c.labelX);
        EXPECT_EQ(e.Readout.YLabel.Caption, c.labelY);
        EXPECT_EQ(e.Readout.ZLabel.Caption, "0");
        EXPECT_EQ(e.Readout.XLabel.Colour, LabelColour::Red);
        EXPECT_TRUE(e.Doc.Modified);
        Release(110, 96);
        // A drag that moved nothing (every axis raised) leaves no record.
        ASSERT_EQ(e.Undo.Main.Undos.Count(), c.x || c.y ? 1 : 0);
        EXPECT_EQ(UndoCaption(), c.x || c.y ? "Undo Move " : "Undo ");
        e.UndoClick();
        ExpectPos(W(0), 1, 1, 1);
        if (!c.x) e.XButClick();
        if (!c.y) e.YButClick();
    }
}

TEST_F(EditorTest, LocalAxisModeMovesAlongTheModelAxes) {
    Start({{0, 0, 0}});
    SelectVerts({0});
    e.AxisComboChange(2); // the hidden entry falls back to "View"
    EXPECT_EQ(e.Axis, AxisMode::View);
    e.AxisComboChange(1);
    EXPECT_EQ(e.Axis, AxisMode::Local);
    e.ToolButtonClick(ToolButton::Move);
    Drag(0, 100, 100, 103, 98);
    ExpectPos(W(0), 3, 2, 0);
}

TEST_F(EditorTest, PressWithNothingSelectedOrWithCtrlSelectsInstead) {
    Start({{0, 0, 0}});
    e.ToolButtonClick(ToolButton::Move);
    Click(0, 100, 100); // nothing selected: a click add
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{0}));
    EXPECT_EQ(UndoCaption(), "Undo Select");
    Click(0, 100, 100, {.alt = true});
    EXPECT_EQ(SelectedVerts(), (std::vector<int>{}));
    SelectVerts({0});
    Press(0, 100, 100, {.ctrl = true});
    EXPECT_EQ(e.Drag.State, InteractionState::ClickAdd);
    Release(100, 100);
    // A press and release without motion moves nothing and records nothing: Undo would undo the
    // selection before it.
    const int records = e.Undo.Main.Undos.Count();
    Click(0, 100, 100);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), records);
    EXPECT_EQ(UndoCaption(), "Undo Select");
}

TEST_F(EditorTest, RotateTurnsTwoRadiansPerPaneHeightAboutThePressPoint) {
    Start({{1, 0, 5}, {0, 0, 0}});
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Rotate);
    Press(0, 100, 100); // A = (0, 0)
    MoveTo(100, 0);     // 100 pixels up in a pane 200 high: 1 radian
    ExpectPos(W(0), std::cos(1.0f), -std::sin(1.0f), 5);
    EXPECT_EQ(e.Readout.XLabel.Caption, "57.3");
    EXPECT_EQ(e.Readout.YLabel.Caption, "0");
    Release(100, 0);
    const auto* r = dynamic_cast<const RotateUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name(), "Rotate ");
    EXPECT_NEAR(r->AngleXY(), -1.0, 1e-6);
    e.UndoClick();
    ExpectPos(W(0), 1, 0, 5);
    // In the XZ view the turn is in the X-Z plane about A.
    e.ToolButtonClick(ToolButton::Select);
    e.ToolButtonClick(ToolButton::Rotate);
    Press(1, 100, 95); // A = (0, _, 5)
    MoveTo(100, -5);
    const double c = std::cos(1.0), s = std::sin(1.0);
    ExpectPos(W(0), static_cast<float>(1 * c + 0 * s), 0, static_cast<float>(5 + 0 * c - 1 * s));
    EXPECT_EQ(e.Readout.YLabel.Caption, "57.3");
    Release(100, -5);
}

TEST_F(EditorTest, ScaleFactorsFromTheDragAndTheZeroStepIsSkipped) {
    Start({{2, 4, 6}, {0, 0, 0}});
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Scale);
    Press(0, 100, 100); // A = (0, 0, centre Z = 6)
    EXPECT_EQ(e.Drag.A.z, 6.0f);
    MoveTo(100, 80); // 20 up: 1.5
    ExpectPos(W(0), 3, 6, 6);
    EXPECT_EQ(e.Readout.XLabel.Caption, "150 %");
    MoveTo(100, 120); // 40 down = H / 5: factor 0, skipped
    ExpectPos(W(0), 3, 6, 6);
    EXPECT_EQ(e.Readout.XLabel.Caption, "150 %");
    MoveTo(100, 180); // 60 down in one event: g = -0.5, so the factor 2
    ExpectPos(W(0), 6, 12, 6);
    EXPECT_EQ(e.Readout.YLabel.Caption, "300 %");
    Release(100, 180);
    const auto* r = dynamic_cast<const ScaleUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name(), "Scale ");
    EXPECT_NEAR(r->FactorX(), 1.0 / 3.0, 1e-6);
    EXPECT_TRUE(std::isfinite(r->FactorY()));
    e.UndoClick();
    ExpectPos(W(0), 2, 4, 6);
    // XBut restricts scaling to model Y, YBut to model X, ZBut to model Z.
    e.YButClick();
    Drag(0, 100, 100, 100, 80);
    ExpectPos(W(0), 2, 6, 6);
}

TEST_F(EditorTest, EffectRangeMovesItsFramesWhetherOrNotTheCurrentFrameIsInside) {
    for (int current : {0, 3}) {
        SCOPED_TRACE(current);
        Start({{0, 0, 0}, {5, 5, 5}}, {}, 5, current);
        SelectVerts({0});
        e.SetEffectRange(2, 4);
        EXPECT_EQ(e.CurrentEffectRange(), (std::pair<int, int>{2, 4}));
        e.ToolButtonClick(ToolButton::Move);
        Drag(0, 100, 100, 103, 100); // Y + 3
        for (int f = 0; f < 5; ++f) {
            SCOPED_TRACE(f);
            const bool moved = f >= 2 && f <= 4;
            ExpectPos(F(f, 0), 0, moved ? 3.0f : 0.0f, static_cast<float>(f));
        }
        // The views show the current frame: it follows the drag only inside the range.
        ExpectPos(W(0), 0, current == 3 ? 3.0f : 0.0f, static_cast<float>(current));
        e.UndoClick();
        for (int f = 0; f < 5; ++f)
            ExpectPos(F(f, 0), 0, 0, static_cast<float>(f));
        ExpectPos(W(0), 0, 0, static_cast<float>(current));
    }
}

TEST_F(EditorTest, EffectRangeControlsStayWithinTheFrames) {
    Start({{0, 0, 0}}, {}, 4);
    e.EffectMinEditChange("");
    EXPECT_EQ(e.Effect.MinText, "0");
    e.EffectMaxEditChange("9");
    e.EffectMaxEditExit();
    EXPECT_EQ(e.Effect.MaxText, "3");
    EXPECT_EQ(e.Effect.MaxUpDown.Position, 3);
    e.EffectMinEditChange("-2");
    e.EffectMinEditExit();
    EXPECT_EQ(e.Effect.MinText, "0");
    e.EffectMinUpDownClick(+1);
    EXPECT_EQ(e.Effect.MinUpDown.Position, 1);
    EXPECT_EQ(e.Effect.MinText, "1");
    e.EffectMinEditChange("x");
    e.EffectMinEditExit();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "'x' is not a valid integer value");
    // A right release on an up-down chooses a frame.
    host.parameterAnswers.push_back(std::vector<std::string>{"2"});
    e.EffectMaxUpDownMouseUp(MouseButton::Right);
    EXPECT_EQ(e.Effect.MaxUpDown.Position, 2);
    ASSERT_EQ(host.parameterRequests.size(), 1u);
    EXPECT_EQ(host.parameterRequests[0].caption, "Choose a Frame");
    e.EffectFrameRangeClick();
    EXPECT_TRUE(e.Effect.Checked);
    EXPECT_EQ(e.CurrentEffectRange(), (std::pair<int, int>{1, 2}));
}

TEST_F(EditorTest, TypeInScaleAndRotateAboutTheOrigin) {
    Start({{1, 0, 0}, {2, 1, 3}, {7, 7, 7}});
    SelectVerts({0, 1});
    e.ToolButtonClick(ToolButton::Scale);
    e.TypeIn.XEdit = "200";
    ASSERT_TRUE(e.ApplyButClick());
    ExpectPos(W(0), 2, 0, 0);
    ExpectPos(W(1), 4, 1, 3);
    ExpectPos(W(2), 7, 7, 7);
    EXPECT_TRUE(e.Doc.Modified);
    EXPECT_EQ(UndoCaption(), "Undo Scale");
    const auto* s = dynamic_cast<const ScaleUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FactorX(), 0.5);
    EXPECT_EQ(s->FactorY(), 1.0);
    e.UndoClick();
    ExpectPos(W(0), 1, 0, 0);

    // Scale about a typed origin.
    e.TypeIn.XEdit = "50";
    e.TypeIn.OXEdit = "3";
    ASSERT_TRUE(e.ApplyButClick());
    ExpectPos(W(0), 2, 0, 0);
    ExpectPos(W(1), 2.5f, 1, 3);
    e.UndoClick();

    e.ToolButtonClick(ToolButton::Rotate);
    e.TypeIn.XEdit = "90";
    e.TypeIn.OXEdit = "0";
    ASSERT_TRUE(e.ApplyButClick());
    ExpectPos(W(0), 0, -1, 0);
    e.UndoClick();
    // About the origin (1, 1, 0): (2, 1) turns to (1, 0).
    e.TypeIn.OXEdit = "1";
    e.TypeIn.OYEdit = "1";
    ASSERT_TRUE(e.ApplyButClick());
    ExpectPos(W(1), 1, 0, 3);
}

TEST_F(EditorTest, TypeInRotationWithThreeAnglesUndoesExactly) {
    Start({{1, 2, 3}, {-4, 5, 0.5f}});
    SelectVerts({0, 1});
    e.ToolButtonClick(ToolButton::Rotate);
    e.TypeIn.XEdit = "30";
    e.TypeIn.YEdit = "45";
    e.TypeIn.ZEdit = "60";
    e.TypeIn.OXEdit = "1";
    ASSERT_TRUE(e.ApplyButClick());
    EXPECT_GT(std::fabs(W(0).Y - 2.0f), 0.1f);
    const auto* r = dynamic_cast<const RotateUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->ReverseOrder());
    e.UndoClick();
    ExpectPos(W(0), 1, 2, 3, 2e-6f);
    ExpectPos(W(1), -4, 5, 0.5f, 4e-6f);
    e.RedoClick();
    e.UndoClick();
    ExpectPos(W(0), 1, 2, 3, 4e-6f);
}

TEST_F(EditorTest, TypeInMoveUsesTheSelectionCentreOnlyForRotateAndScale) {
    Start({{0, 0, 0}, {2, 4, 6}}, {}, 3);
    SelectVerts({0, 1});
    e.ToolButtonClick(ToolButton::Scale);
    e.SelectionCentreCheckClick();
    EXPECT_FALSE(e.TypeIn.OriginEditsEnabled);
    e.TypeIn.XEdit = "200";
    e.TypeIn.YEdit = "200";
    e.TypeIn.ZEdit = "200";
    ASSERT_TRUE(e.ApplyButClick());
    EXPECT_EQ(e.TypeIn.OXEdit, "1");
    EXPECT_EQ(e.TypeIn.OZEdit, "3");
    ExpectPos(W(0), -1, -2, -3);
    // A move over the effect range moves those frames only.
    e.ToolButtonClick(ToolButton::Move);
    e.SetEffectRange(1, 2);
    e.TypeIn.XEdit = "1";
    ASSERT_TRUE(e.ApplyButClick());
    ExpectPos(F(1, 1), 3, 4, 7);
    ExpectPos(F(2, 1), 3, 4, 8);
    ExpectPos(F(0, 1), 3, 6, 9); // frame 0 was scaled before, not moved
}

TEST_F(EditorTest, TypeInRefusesWhatItCannotApplyOrUndo) {
    Start({{1, 1, 1}});
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Scale);
    struct Case {
        const char* x;
        const char* message;
    };
    const Case cases[] = {
        {"0", "A scale of 0 % cannot be applied or undone."},
        {"abc", "'abc' is not a valid floating point value"},
        {"1e40", "'1e40' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        host.messages.clear();
        e.TypeIn.XEdit = c.x;
        EXPECT_FALSE(e.ApplyButClick());
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.message);
        EXPECT_EQ(host.messages[0].title, "Error");
        ExpectPos(W(0), 1, 1, 1);
        EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
        EXPECT_FALSE(e.Doc.Modified);
    }
    // Results beyond the coordinates a vertex can hold are refused before anything moves.
    M().WorkVerts[0].X = 1e38f;
    e.TypeIn.XEdit = "1000";
    host.messages.clear();
    EXPECT_FALSE(e.ApplyButClick());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "The transform would move vertices beyond the coordinates a model can hold.");
    EXPECT_EQ(W(0).X, 1e38f);
    e.ToolButtonClick(ToolButton::Move);
    e.TypeIn.XEdit = "3e38";
    EXPECT_FALSE(e.ApplyButClick());
    EXPECT_EQ(W(0).X, 1e38f);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
}

// ---- The drag life cycle ---------------------------------------------------------------------

TEST_F(EditorTest, FurtherPressesDuringADragAreIgnored) {
    Start({{2, 2, 0}});
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Scale);
    Press(0, 100, 100);
    MoveTo(100, 80); // factor 1.5
    e.FormMouseDown(Input(100, 80, MouseButton::Right, true, {}));
    e.FormMouseDown(Input(100, 80, MouseButton::Left, true, {.shift = true}));
    EXPECT_EQ(e.Drag.State, InteractionState::Scale);
    EXPECT_EQ(e.Transforms.Drag.Totals[0], 1.5f);
    Release(100, 80);
    const auto* r = dynamic_cast<const ScaleUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->FactorX(), 1.0 / 1.5, 1e-6);
    e.UndoClick();
    ExpectPos(W(0), 2, 2, 0);
}

TEST_F(EditorTest, ToolSwitchDuringADragRecordsItFirst) {
    Start({{0, 0, 0}});
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Move);
    Press(0, 100, 100);
    MoveTo(104, 100);
    e.ToolButtonClick(ToolButton::Rotate);
    EXPECT_EQ(e.Drag.State, InteractionState::Idle);
    EXPECT_EQ(UndoCaption(), "Undo Move ");
    Release(104, 100);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 1);
    e.UndoClick();
    ExpectPos(W(0), 0, 0, 0);
    // A page switch likewise.
    e.ToolButtonClick(ToolButton::Move);
    Press(0, 100, 100);
    MoveTo(104, 100);
    e.ToolPageControlChange(ToolPage::View);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 1);
    e.UndoClick();
    ExpectPos(W(0), 0, 0, 0);
}

TEST_F(EditorTest, TheAffectedSetIsTakenOnceAtThePress) {
    // Face mode: triangle 0 is selected; its corner 2 is hidden. Every step and the record move the
    // same vertices, so undo returns every vertex to where it was.
    Start({{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 0}}, {{0, 1, 2}, {1, 2, 3}});
    e.SelectFaceButClick();
    SelectFaces({0});
    M().WorkVerts[2].Visible = 0;
    e.ToolButtonClick(ToolButton::Rotate);
    Press(0, 100, 100);
    MoveTo(100, 90);
    e.SelectAllClick(); // the selection changes during the drag
    MoveTo(100, 60);
    Release(100, 60);
    ExpectPos(W(3), 5, 5, 0); // triangle 1 was not selected at the press
    const float turned = W(2).X;
    EXPECT_NE(turned, 1.0f); // the hidden corner turned with its face
    e.UndoClick();           // the rotation, pushed at the release
    e.UndoClick();           // the selection made during the drag
    ExpectPos(W(0), 1, 0, 0);
    ExpectPos(W(1), 0, 1, 0);
    ExpectPos(W(2), 1, 1, 0);
    ExpectPos(W(3), 5, 5, 0);
}

TEST_F(EditorTest, FrameAndRangeChangesWaitForTheDragToEnd) {
    Start({{0, 0, 0}}, {}, 3);
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Move);
    Press(0, 100, 100);
    MoveTo(102, 100);
    e.StepFrame(FrameButton::Next);
    e.JumpToFrame(2);
    e.SetEffectRange(0, 2);
    e.EffectFrameRangeClick();
    e.UndoClick();
    EXPECT_FALSE(e.ApplyButClick());
    EXPECT_EQ(e.Doc.CurrentFrame, 0);
    EXPECT_FALSE(e.Effect.Checked);
    MoveTo(104, 100);
    Release(104, 100);
    const auto* r = dynamic_cast<const MoveUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FirstFrame(), 0);
    EXPECT_EQ(r->LastFrame(), 0);
    e.StepFrame(FrameButton::Next); // commits the move into frame 0
    ExpectPos(F(0, 0), 0, 4, 0);
    e.UndoClick();
    ExpectPos(F(0, 0), 0, 0, 0);
    ExpectPos(F(1, 0), 0, 0, 1);
}

TEST_F(EditorTest, TransformDragsInTheCameraPaneDoNothing) {
    Start({{0, 0, 0}});
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Move);
    Press(3, 100, 100);
    MoveTo(140, 60);
    Release(140, 60);
    ExpectPos(W(0), 0, 0, 0);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);
    EXPECT_FALSE(e.Doc.Modified);
}

TEST_F(EditorTest, PointerWrapsAtTheScreenEdgeWithoutAJump) {
    Start({{0, 0, 0}});
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Move);
    e.AxisComboChange(1); // Local: pixels right move along model X
    Press(0, 100, 100);
    const auto [cx, cy] = e.PaneToClient(0, 110, 100);
    e.ClientScreenX = 1023 - cx; // the scripted screen is 1024 x 768
    MoveTo(110, 100);
    ASSERT_EQ(host.warps.size(), 1u);
    EXPECT_EQ(host.warps[0], (std::pair<int, int>{2, cy}));
    ExpectPos(W(0), 10, 0, 0);
    // The pointer now reads 2 on the screen; 5 more pixels move 5 more units.
    MouseInput in;
    in.Left = true;
    in.X = 7 - e.ClientScreenX;
    in.Y = cy;
    e.FormMouseMove(in);
    ExpectPos(W(0), 15, 0, 0, 1e-4f);
    e.PointerWarpSupported = false;
}

TEST_F(EditorTest, CursorsFollowTheToolAndTheAltKey) {
    Start({{0, 0, 0}});
    const std::pair<ToolButton, EditorCursor> cases[] = {{ToolButton::Move, EditorCursor::Move},
                                                         {ToolButton::Rotate, EditorCursor::Rotate},
                                                         {ToolButton::Scale, EditorCursor::Scale},
                                                         {ToolButton::Select, EditorCursor::Norm}};
    for (const auto& [tool, cursor] : cases) {
        e.ToolButtonClick(tool);
        EXPECT_EQ(e.Cursor, cursor);
    }
    e.FormKeyDown({18, false, false, true});
    EXPECT_EQ(e.Cursor, EditorCursor::Minus);
    e.FormKeyUp({18, false, false, false});
    EXPECT_EQ(e.Cursor, EditorCursor::Norm);
}

TEST_F(EditorTest, CycleToolsClicksTheNextToolOfTheRound) {
    Start({{0, 0, 0}});
    const ToolButton round[] = {ToolButton::Move, ToolButton::Rotate, ToolButton::Scale, ToolButton::PanViews,
                                ToolButton::Select};
    for (ToolButton next : round) {
        EXPECT_TRUE(e.CycleTools());
        EXPECT_EQ(e.Tools.Current, next);
    }
    e.ToolButtonClick(ToolButton::CreateVertex);
    EXPECT_EQ(e.ActivePage, ToolPage::Create);
    EXPECT_FALSE(e.CycleTools());
    EXPECT_EQ(e.Tools.Current, ToolButton::CreateVertex);
}

TEST_F(EditorTest, ShiftPansAndTheSplitPointFollowsTheRightButtonWithCtrl) {
    Start({{0, 0, 0}});
    Press(0, 100, 100, {.shift = true});
    EXPECT_EQ(e.Drag.State, InteractionState::Pan);
    MoveTo(110, 95); // the model follows the pointer: PanY -= 10, PanX -= -5
    EXPECT_FLOAT_EQ(e.View.PanY, -10.0f);
    EXPECT_FLOAT_EQ(e.View.PanX, 5.0f);
    Release(110, 95);
    EXPECT_EQ(e.Drag.State, InteractionState::Idle);
    EXPECT_EQ(e.Undo.Main.Undos.Count(), 0);

    Press(0, 100, 100, {.ctrl = true}, MouseButton::Right);
    EXPECT_EQ(e.Drag.State, InteractionState::SplitDrag);
    MoveTo(50, 100);
    EXPECT_LT(e.Layout.LeftWidth, 200);
    Release(50, 100);
    EXPECT_EQ(e.Drag.State, InteractionState::Idle);
}

TEST_F(EditorTest, IdlePointerWritesTheCoordinateReadout) {
    Start({{0, 0, 0}});
    MoveTo(130, 110); // XY view: X 10, Y 30
    EXPECT_EQ(e.Readout.XLabel.Caption, "10");
    EXPECT_EQ(e.Readout.YLabel.Caption, "30");
    EXPECT_EQ(e.Readout.XLabel.Colour, LabelColour::WindowText);
}

TEST_F(EditorTest, ShrinkingScaleDragsKeepInvertibleFactors) {
    Start({{4, 4, 4}});
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Scale);
    Press(0, 100, 100);
    for (int k = 1; k <= 40; ++k)
        MoveTo(100, 100 + 39 * k); // each event: factor 0.025
    Release(100, 100 + 39 * 40);
    const auto* r = dynamic_cast<const ScaleUndoNode*>(e.Undo.Main.Undos.Newest());
    ASSERT_NE(r, nullptr);
    for (double f : {r->FactorX(), r->FactorY(), r->FactorZ()}) {
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_GT(f, 0.0);
    }
    for (float c : {W(0).X, W(0).Y, W(0).Z})
        EXPECT_TRUE(std::isfinite(c));
}

TEST_F(EditorTest, DragEventsThatWouldNotStayFiniteAreSkippedWhole) {
    // Vertex 1 lies far out in frame 2 only (or, for the totals case, everywhere); the effect range
    // covers frames 0 ... 2 and the views show frame 0. The first event is taken; the second would
    // carry vertex 1 of frame 2 (or the move totals) past the largest float and is skipped whole.
    struct Case {
        const char* what;
        ToolButton tool;
        float farX, farY;
        bool everywhere;
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"move beyond the float range in a frame of the range", ToolButton::Move, 3e38f, 0, false, 101, 100,
         111, 100},
        {"rotation about the press point", ToolButton::Rotate, 2.5e38f, 2.5e38f, false, 100, 98, 100, 22},
        {"scale about the press point", ToolButton::Scale, 2.5e38f, 0, false, 100, 98, 100, 78},
        {"move totals beyond the float range", ToolButton::Move, -3e38f, 0, true, 120, 100, 140, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({{0, 0, 0}, {0, 0, 0}}, {}, 3);
        for (int f = 0; f < 3; ++f)
            if (c.everywhere || f == 2)
                M().Frames[static_cast<std::size_t>(f)][1].SetPos({c.farX, c.farY, 0});
        if (c.everywhere) M().SetWorkFrame(0, -1);
        SelectVerts({0, 1});
        e.SetEffectRange(0, 2);
        e.AxisComboChange(1); // Local: pixels right move along model X
        e.View.Zoom = c.tool == ToolButton::Move ? 1e-37f : 1.0f;
        e.ToolButtonClick(c.tool);
        auto positions = [&] {
            std::vector<float> p;
            auto add = [&](const std::vector<TModelVertex>& vs) {
                for (const auto& v : vs)
                    p.insert(p.end(), {v.X, v.Y, v.Z});
            };
            add(M().WorkVerts);
            for (const auto& f : M().Frames)
                add(f);
            return p;
        };
        const std::vector<float> start = positions();
        Press(0, 100, 100);
        MoveTo(c.x1, c.y1);
        const std::vector<float> taken = positions();
        EXPECT_NE(taken, start) << "the first event moves";
        const auto totals = e.Transforms.Drag.Totals;
        const std::string readout = e.Readout.XLabel.Caption + "|" + e.Readout.YLabel.Caption;
        MoveTo(c.x2, c.y2);
        EXPECT_EQ(positions(), taken);
        EXPECT_EQ(e.Transforms.Drag.Totals, totals);
        EXPECT_EQ(e.Readout.XLabel.Caption + "|" + e.Readout.YLabel.Caption, readout);
        Release(c.x2, c.y2);
        e.UndoClick();
        for (float f : positions())
            EXPECT_TRUE(std::isfinite(f));
        e.AxisComboChange(0);
    }
}

TEST_F(EditorTest, RedoWhoseResultWouldNotBeFiniteIsRefusedAndDiscarded) {
    // The scale by 1e35 that Redo would bring back meets a vertex that was moved to 10001 since
    // without a record of its own (a new edit would have emptied the redo list).
    Start({{1, 1, 1}, {2, 2, 2}});
    SelectVerts({0});
    e.ToolButtonClick(ToolButton::Scale);
    e.TypeIn.XEdit = "1e37";
    ASSERT_TRUE(e.ApplyButClick());
    e.UndoClick();
    M().Frames[0][0].X = 10001;
    M().SetWorkFrame(0, -1);
    ASSERT_EQ(e.Undo.Main.Redos.Caption(), "Redo Scale");
    host.messages.clear();
    e.RedoClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "\"Redo Scale\" would move vertices beyond the coordinates a model can hold.");
    EXPECT_EQ(host.messages[0].title, "Error");
    ExpectPos(W(0), 10001, 1, 1);
    EXPECT_EQ(e.Undo.Main.Redos.Count(), 0);
    EXPECT_FALSE(e.Undo.Main.Redos.MenuEnabled());
    EXPECT_EQ(UndoCaption(), "Undo ");
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(EditorTest, DragsThatMoveNothingKeepFarPositionsAndRecordNothing) {
    // With the views panned far away the press point lies far from the vertices: a drag step that
    // turns by 0 or scales by 1 (the pointer moved only sideways) must not round the vertices onto the
    // press point, and a drag that moved nothing (or came back) leaves no record to do so later.
    for (ToolButton tool : {ToolButton::Rotate, ToolButton::Scale, ToolButton::Move}) {
        for (int pane : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(tool) << " in pane " << pane);
            Start({{1, 2, 3}, {-4, 5, -6}}, {}, 2);
            e.View.PanX = e.View.PanY = e.View.PanZ = -1e30f;
            e.SelectAllClick();
            e.SetEffectRange(0, 1);
            e.ToolButtonClick(tool);
            const std::vector<TModelVertex> frame1 = M().Frames[1];
            Press(pane, 100, 100);
            MoveTo(140, 100);
            MoveTo(100, 100);
            ExpectPos(W(0), 1, 2, 3, 0);
            ExpectPos(W(1), -4, 5, -6, 0);
            Release(100, 100);
            // A move there and back has no displacement left: no record either.
            EXPECT_EQ(UndoCaption(), "Undo Select");
            e.UndoClick();
            ExpectPos(W(0), 1, 2, 3, 0);
            ExpectPos(W(1), -4, 5, -6, 0);
            for (std::size_t i = 0; i < 2; ++i)
                ExpectPos(F(1, static_cast<int>(i)), frame1[i].X, frame1[i].Y, frame1[i].Z, 0);
        }
    }
}
