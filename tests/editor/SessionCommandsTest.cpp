// The command registry's commands run on a session without a window, and the preferences carried
// between a Preferences record and the session.
#include "EditorFixture.h"
#include "editor/Commands.h"
#include "editor/CoordinateMemo.h"
#include "editor/EditorSettings.h"

#include <functional>

using namespace karst;
using namespace karst::test;

namespace {

// Runs commands by id through RunCommand on an editor that has no window, then reads the editor's
// state to see what each one did. Every test built on this fixture starts from the same small
// model, and its Run helper turns a command's result into a number to compare. Steps inside a test
// build on each other, because one editor serves the whole test. The preferences test writes a
// record into the session, changes the recent files and collects a second record to compare. The
// last two tests need no editor: one maps page letters both ways, the other checks lines of
// coordinate differences.
class SessionCommandsTest : public EditorTest {
  protected:
    // Four vertices, one triangle and three frames. Vertex 3 belongs to no face, and the frame
    // count decides where the frame steps wrap.
    void SetUp() override { Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {50, 50, 0}}, {{0, 1, 2}}, 3); }
    int Run(CommandId id) {
        const CommandResult r = RunCommand(e, id);
        // Any other result, NeedsWindow included, fails here with the command's number. This is an
        // EXPECT, so the test goes on and its own comparison is reported too.
        EXPECT_TRUE(r == CommandResult::Acted || r == CommandResult::NothingToDo) << static_cast<int>(id);
        return Ran(r);
    }
};

} // namespace

TEST(SessionCommandKindsTest, ExactlyTheSessionRowsRunWithoutAWindow) {
    ScriptedHost host;
    Resources resources{host};
    RecordingView view;
    Editor e{view, resources};
    // The editor's constructor takes the view, so the view can get its pointer back only once the
    // editor exists; it is set before FormCreate runs.
    view.editor = &e;
    e.FormCreate();
    e.SetPaneSizes(64, 64);
    int session = 0;
    // All rows run on this one editor, so each command meets the state its predecessors left.
    for (const Action& a : TheCommandTable().Actions()) {
        const CommandNeeds needs = WhatCommandNeeds(a.Id);
        // Requests pile up in the host over the loop. The count before the run lets the check
        // below see what this command alone added.
        const std::size_t dialogs = host.dialogRequests.size();
        const CommandResult r = RunCommand(e, a.Id);
        const bool ran = r == CommandResult::Acted || r == CommandResult::NothingToDo;
        // Comparing two booleans checks both directions: a session row that does not run fails,
        // and so does a row of another kind that does.
        EXPECT_EQ(ran, needs == CommandNeeds::Session) << a.Number() << " " << a.Name;
        EXPECT_EQ(r == CommandResult::NeedsWindow, needs == CommandNeeds::Window) << a.Name;
        if (needs == CommandNeeds::Session) ++session;
        // The skin editor's rows belong to its window.
        if (a.Category == kCategorySkin) {
            EXPECT_EQ(needs, CommandNeeds::Window) << a.Name;
        }
        // Only the two game exports ask for a file (the scripted host cancels it).
        const bool asksForAFile = a.Id == CommandId::ExportMD2 || a.Id == CommandId::ExportMDL;
        EXPECT_EQ(host.dialogRequests.size(), dialogs + (asksForAFile ? 1u : 0u)) << a.Name;
    }
    // Without this, a table holding no session rows would pass the loop's checks on running.
    EXPECT_GT(session, 0);
    // No message box or other window was asked for by any of them.
    EXPECT_TRUE(host.parameterRequests.empty());
    EXPECT_TRUE(host.groundPlaneShown.empty());
}

TEST_F(SessionCommandsTest, MenuRowsRunTheirItemsAction) {
    // Each command is paired with a look at the state it should change, since the result alone
    // says only that something ran.
    const struct {
        CommandId id;
        std::function<bool(Editor&)> done;
    } cases[] = {
        {CommandId::SelectAll, [](Editor& ed) { return ed.Doc.Main.WorkVerts[3].Selected; }},
        {CommandId::ShowHideGrid, [](Editor& ed) { return ed.Display.ShowGrid; }},
        {CommandId::ShowHideOrigin, [](Editor& ed) { return ed.Display.ShowOrigin; }},
        {CommandId::DrawFlat3D, [](Editor& ed) { return ed.Display.Rendering == Rendering3D::FlatShaded; }},
        {CommandId::DrawAllNormals, [](Editor& ed) { return ed.Display.Normals == NormalsDisplay::All; }},
        {CommandId::IncreaseGridSize, [](Editor& ed) { return ed.View.GridSize > 16.0f; }},
        {CommandId::ZoomIn, [](Editor& ed) { return ed.View.Zoom > 1.0f; }},
        {CommandId::SyncSkinSelection, [](Editor& ed) { return ed.Doc.SyncSkinSelectionChecked; }},
    };
    // Select All comes first and the single Undo after the loop must reach it. A row added here
    // that records an undo step of its own would be taken back instead.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.id), 1);
        EXPECT_TRUE(c.done(e)) << static_cast<int>(c.id);
    }
    // Undo takes back the Select All.
    EXPECT_EQ(Run(CommandId::Undo), 1);
    EXPECT_FALSE(W(3).Selected);
    EXPECT_EQ(Run(CommandId::Redo), 1);
    EXPECT_TRUE(W(3).Selected);
}

TEST_F(SessionCommandsTest, CyclesRunTheItemAfterTheCheckedOneAndNothingWithoutOne) {
    // At start none of the normal items is checked.
    EXPECT_EQ(e.Display.Normals, NormalsDisplay::NoneChecked);
    // A cycle steps on from the checked item. With none checked it has no starting point, so it
    // runs nothing and returns 0.
    EXPECT_EQ(Run(CommandId::CycleNormalDisplay), 0);
    EXPECT_EQ(e.Display.Normals, NormalsDisplay::NoneChecked);
    // Checks an item by hand to give the cycle a start; the next step from Selected Faces is All.
    Run(CommandId::DrawSelectedFaceNormals);
    const NormalsDisplay normals[] = {NormalsDisplay::All, NormalsDisplay::None,
                                      NormalsDisplay::SelectedFaces};
    // Each step starts from the state the last one left, so the order of the list matters and one
    // wrong step upsets those after it.
    for (NormalsDisplay n : normals) {
        EXPECT_EQ(Run(CommandId::CycleNormalDisplay), 1);
        EXPECT_EQ(e.Display.Normals, n);
    }
    // The first expected entry is the one after the mode the session starts in, so a changed
    // default would shift this list.
    const Rendering3D modes[] = {Rendering3D::FlatShaded, Rendering3D::GouraudShaded,
                                 Rendering3D::TextureMapped, Rendering3D::TextureGouraud,
                                 Rendering3D::Wireframe};
    for (Rendering3D m : modes) {
        EXPECT_EQ(Run(CommandId::Draw3DModeCycle), 1);
        EXPECT_EQ(e.Display.Rendering, m);
    }
    const ElementMode selModes[] = {ElementMode::Faces, ElementMode::Bones, ElementMode::Vertices};
    for (ElementMode m : selModes) {
        EXPECT_EQ(Run(CommandId::CycleSelectMode), 1);
        EXPECT_EQ(e.Mode, m);
    }
    // Tools: Select, Move, Rotate, Scale, Pan Views, then Select again.
    const ToolButton tools[] = {ToolButton::Move, ToolButton::Rotate, ToolButton::Scale, ToolButton::PanViews,
                                ToolButton::Select};
    for (ToolButton t : tools) {
        EXPECT_EQ(Run(CommandId::CycleTools), 1);
        EXPECT_EQ(e.Tools.Current, t);
    }
}

TEST_F(SessionCommandsTest, ToggleRowsInvertTheDownStateOnly) {
    // Reading the state first keeps the check independent of the default; two runs must bring it
    // back.
    const bool x = e.Axes.X;
    EXPECT_EQ(Run(CommandId::RestrictX), 1);
    EXPECT_EQ(e.Axes.X, !x);
    EXPECT_EQ(Run(CommandId::RestrictX), 1);
    EXPECT_EQ(e.Axes.X, x);
    EXPECT_EQ(Run(CommandId::SelectModeToggleObject), 1);
    EXPECT_TRUE(e.ObjectBut);
    // The effect range check box is clicked: its state flips.
    EXPECT_EQ(Run(CommandId::ToggleEffectFrameRange), 1);
    EXPECT_TRUE(e.Effect.Checked);
    EXPECT_EQ(Run(CommandId::SelectModeFace), 1);
    EXPECT_EQ(e.Mode, ElementMode::Faces);
}

TEST_F(SessionCommandsTest, FrameStepsWrapAround) {
    EXPECT_EQ(e.Doc.CurrentFrame, 0);
    EXPECT_EQ(Run(CommandId::PreviousFrame), 1);
    // With three frames, stepping back from 0 lands on 2, and stepping on from 2 lands on 0 again.
    EXPECT_EQ(e.Doc.CurrentFrame, 2);
    EXPECT_EQ(Run(CommandId::NextFrame), 1);
    EXPECT_EQ(e.Doc.CurrentFrame, 0);
    EXPECT_EQ(Run(CommandId::NextFrame), 1);
    EXPECT_EQ(e.Doc.CurrentFrame, 1);
}

TEST_F(SessionCommandsTest, PreferencesGoIntoTheSessionAndComeBack) {
    Preferences p;
    // Five names are given but the count is 3, so the session may take only the first three.
    p.RecentCount = 3;
    p.RecentFiles = {"a.kst", "b.kst", "c.kst", "d.kst", "e.kst"};
    p.BasePath = "/games/baseq2/";
    p.Grid = true;
    p.GroundHeight = -24.5f;
    // The fields run MaxNodes, MinNodes, MaxSize. The three lists set different fields, so a
    // mix-up of lists or fields shows in the checks below.
    p.MainUndo = {50, -1, -1};
    p.SkinUndo = {-1, 2, 1 << 20};
    p.PaintUndo = {7, 1, -1};
    p.Colours[SchemeColour::Background] = 17;
    ApplyPreferences(p, e);
    EXPECT_EQ(e.Doc.RecentFiles[2], "c.kst");
    EXPECT_EQ(e.Doc.RecentFiles[3], ""); // the list is three entries long
    EXPECT_EQ(e.Doc.BasePath, "/games/baseq2/");
    EXPECT_TRUE(e.Display.ShowGrid);
    EXPECT_EQ(e.View.GroundHeight, -24.5f);
    EXPECT_EQ(e.Undo.Main.Undos.MaxNodes, 50);
    EXPECT_EQ(e.Undo.Skin.Undos.MaxSize, 1 << 20);
    EXPECT_EQ(e.Undo.Paint.Undos.MinNodes, 1);
    EXPECT_EQ(e.Res().colours[SchemeColour::Background], 17);

    // A later file joins the three-entry list at the top and the oldest leaves it.
    e.Doc.AddRecentFile("/games/new.kst");
    // The new file pushes a, b and c down one place; trimming to three then drops c, which leaves
    // new, a, b and two empty entries.
    TrimRecentFiles(e.Doc, p.RecentCount);
    Preferences back;
    back.RecentCount = p.RecentCount;
    CollectPreferences(e, back);
    EXPECT_EQ(back.RecentCount, 3);
    const std::array<std::string, 5> recent = {"/games/new.kst", "a.kst", "b.kst", "", ""};
    EXPECT_EQ(back.RecentFiles, recent);
    EXPECT_EQ(back.BasePath, p.BasePath);
    EXPECT_EQ(back.Grid, true);
    EXPECT_EQ(back.GroundHeight, p.GroundHeight);
    EXPECT_EQ(back.MainUndo.MaxNodes, 50);
    EXPECT_EQ(back.SkinUndo.MinNodes, 2);
    EXPECT_EQ(back.PaintUndo.MaxNodes, 7);
    // Compares the whole colour table, so the entries the test never set must come through
    // unchanged as well.
    EXPECT_EQ(back.Colours.colours, p.Colours.colours);
}

TEST(ToolPageLetterTest, LettersNameTheFourPages) {
    const std::pair<ToolPageLetter, ToolPage> pages[] = {{ToolPageLetter::Create, ToolPage::Create},
                                                         {ToolPageLetter::Modify, ToolPage::Modify},
                                                         {ToolPageLetter::Bones, ToolPage::Bones},
                                                         {ToolPageLetter::View, ToolPage::View}};
    // Both directions use the same pairs, so the two functions must be inverses of each other on
    // these pages.
    for (const auto& [letter, page] : pages) {
        EXPECT_EQ(ToolPageOfLetter(letter), page);
        EXPECT_EQ(LetterOfToolPage(page), letter);
    }
}

TEST(CoordinateMemoTest, LinesMeasureFromThePreviousPress) {
    CoordinateMemo memo;
    // The last three columns are the previous reading minus the new one. Nothing precedes the
    // first line, so it measures from 0: 0 - 10 = -10 and 0 - (-2.5) = 2.5.
    EXPECT_EQ(memo.Line("run1", "10", "-2.5", "0"), "run1\t10\t-2.5\t0\t-10\t2.5\t0");
    // 10 - 12.25 = -2.25, and 0 - 100000 is printed as -1e+05.
    EXPECT_EQ(memo.Line("run2", "12.25", "-2.5", "100000"), "run2\t12.25\t-2.5\t100000\t-2.25\t0\t-1e+05");
    // A read-out that is no number counts as 0.
    EXPECT_EQ(memo.Line("run3", "", "x", "1.23456"), "run3\t\tx\t1.23456\t12.25\t-2.5\t1e+05");
    // The unreadable values were remembered as 0, so X and Y differ by 0. Z gives 1.23456 - 0,
    // printed with four significant digits as 1.235.
    EXPECT_EQ(memo.Line("run3", "0", "0", "0"), "run3\t0\t0\t0\t0\t0\t1.235");
}
