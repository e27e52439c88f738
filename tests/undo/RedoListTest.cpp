// A new edit empties the redo list of its undo list: Redo brings back only an edit undone since the
// last new edit, never one undone before it (which would give a shape the model never had). The
// main editor's sequence runs through the headless editor; the list's own rule through UndoPair.
#include "UndoFixture.h"
#include "editor/EditorFixture.h"
#include "undo/MainUndoCommand.h"
#include "undo/SelectUndoNode.h"
#include "undo/UndoPair.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace karst;
using namespace karst::test;

namespace {

std::vector<std::uint8_t> VertexFlags(const TCompleteModel& m) {
    std::vector<std::uint8_t> f(m.SelectionFlagCount(0));
    m.CopySelectionFlags(f.data(), 0);
    return f;
}

void PushSelect(UndoList& list, TCompleteModel& m, int vertex) {
    auto before = VertexFlags(m);
    for (auto& v : m.WorkVerts)
        v.Selected = 0;
    m.WorkVerts[static_cast<std::size_t>(vertex)].Selected = 1;
    list.Push(std::make_unique<SelectUndoNode>("Select", m, ElementMode::Vertices, before), m);
}

void ExpectPos(const TModelVertex& v, float x, float y, float z) {
    EXPECT_NEAR(v.X, x, 1e-5f);
    EXPECT_NEAR(v.Y, y, 1e-5f);
    EXPECT_NEAR(v.Z, z, 1e-5f);
}

std::vector<float> Positions(const TCompleteModel& m) {
    std::vector<float> p;
    for (const auto& v : m.WorkVerts)
        p.insert(p.end(), {v.X, v.Y, v.Z});
    return p;
}

} // namespace

TEST(RedoListTest, APushEmptiesThePartnerAndOnlyTheRevertingRecordsOfUndoKeepIt) {
    TCompleteModel m;
    MakeFixture(m);
    UndoPair pair;
    UndoContext ctx{m, nullptr, kFixtureFrame};
    std::vector<std::pair<std::string, bool>> redoMenu;
    pair.Redos.SetMenuObserver([&](const std::string& c, bool e) { redoMenu.emplace_back(c, e); });
    PushSelect(pair.Undos, m, 1);
    PushSelect(pair.Undos, m, 2);
    PushSelect(pair.Undos, m, 3);
    // Undoing two and redoing one moves records between the lists without emptying either.
    ASSERT_TRUE(RunMainUndoCommand(pair.Undos, ctx));
    ASSERT_TRUE(RunMainUndoCommand(pair.Undos, ctx));
    ASSERT_TRUE(RunMainUndoCommand(pair.Redos, ctx));
    EXPECT_EQ(pair.Undos.Count(), 2);
    EXPECT_EQ(pair.Redos.Count(), 1);
    EXPECT_EQ(VertexFlags(m), (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}));

    // A new edit: the redo list empties and its menu item shows the bare prefix, disabled.
    PushSelect(pair.Undos, m, 4);
    EXPECT_EQ(pair.Redos.Count(), 0);
    EXPECT_EQ(redoMenu.back(), std::make_pair(std::string("Redo "), false));
    EXPECT_FALSE(RunMainUndoCommand(pair.Redos, ctx));
    EXPECT_EQ(VertexFlags(m), (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0}));
    // The undo history itself is kept.
    EXPECT_EQ(pair.Undos.Count(), 3);
    ASSERT_TRUE(RunMainUndoCommand(pair.Undos, ctx));
    EXPECT_EQ(VertexFlags(m), (std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0}));
    ASSERT_TRUE(RunMainUndoCommand(pair.Redos, ctx));
    EXPECT_EQ(VertexFlags(m), (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0}));

    // A null record is no edit: the redo list stays.
    ASSERT_TRUE(RunMainUndoCommand(pair.Undos, ctx));
    pair.Undos.Push(nullptr, m);
    EXPECT_EQ(pair.Redos.Count(), 1);
}

TEST_F(EditorTest, RedoAfterATypeInBringsBackNoDragUndoneBeforeIt) {
    // Rotate, Undo, Scale drag, Undo, type-in Scale 50 %, Redo, Redo: the type-in's result stays.
    Start({{2, 4, 6}, {-2, 1, 0}, {5, 5, 5}});
    SelectVerts({0, 1});
    e.ToolButtonClick(ToolButton::Rotate);
    Drag(0, 100, 100, 100, 40);
    ASSERT_EQ(UndoCaption(), "Undo Rotate ");
    e.UndoClick();
    ASSERT_EQ(e.Undo.Main.Redos.Caption(), "Redo Rotate ");
    e.ToolButtonClick(ToolButton::Scale);
    Drag(0, 100, 100, 100, 80);
    ASSERT_EQ(UndoCaption(), "Undo Scale ");
    e.UndoClick();
    // The drag, a new edit, emptied the redo list: only the drag is there to redo.
    ASSERT_EQ(e.Undo.Main.Redos.Count(), 1);
    ASSERT_EQ(e.Undo.Main.Redos.Caption(), "Redo Scale ");
    e.TypeIn.XEdit = "50";
    e.TypeIn.YEdit = "50";
    e.TypeIn.ZEdit = "50";
    ASSERT_TRUE(e.ApplyButClick());
    const std::vector<float> typedIn = Positions(M());
    EXPECT_EQ(e.Undo.Main.Redos.Count(), 0);
    EXPECT_FALSE(e.Undo.Main.Redos.MenuEnabled());
    e.RedoClick();
    e.RedoClick();
    EXPECT_EQ(Positions(M()), typedIn);
    EXPECT_EQ(UndoCaption(), "Undo Scale");
    // Undo still takes the type-in back to the start.
    e.UndoClick();
    ExpectPos(W(0), 2, 4, 6);
    ExpectPos(W(1), -2, 1, 0);
    ExpectPos(W(2), 5, 5, 5);
}

TEST_F(EditorTest, EveryKindOfMainEditEmptiesTheRedoList) {
    // Each edit is made with the Move tool current, after an undone move has put a record on the redo
    // list.
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"move drag", [this] { Drag(0, 100, 100, 110, 100); }},
        {"type-in move",
         [this] {
             e.TypeIn.XEdit = "3";
             e.ApplyButClick();
         }},
        {"selection click",
         [this] {
             e.ToolButtonClick(ToolButton::Select);
             Click(0, 100, 100);
         }},
        {"mesh edit", [this] { e.FlipNormalButClick(); }},
        {"frame command",
         [this] {
             host.formAnswers.push_back(FormAnswer<RenameFrameForm>([](RenameFrameForm& f) {
                 f.SetNewName("renamed");
                 return true;
             }));
             e.ChangeFrameNameClick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, 2);
        SelectVerts({0, 1, 2});
        SelectFaces({0});
        e.ToolButtonClick(ToolButton::Move);
        e.TypeIn.XEdit = "1";
        ASSERT_TRUE(e.ApplyButClick());
        e.UndoClick();
        ASSERT_EQ(e.Undo.Main.Redos.Count(), 1);
        const int undos = e.Undo.Main.Undos.Count();
        c.edit();
        ASSERT_EQ(e.Undo.Main.Undos.Count(), undos + 1) << "the edit was recorded";
        EXPECT_EQ(e.Undo.Main.Redos.Count(), 0);
    }
}
