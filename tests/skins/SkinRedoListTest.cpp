// A new edit empties the redo list of the skin editor and of the skin painter: Redo never brings back
// an edit undone before the newest one.
#include "PainterFixture.h"
#include "SkinEditorFixture.h"

#include <gtest/gtest.h>

namespace karst::test {
namespace {

std::vector<float> SkinCoordinates(const TCompleteModel& m) {
    std::vector<float> c;
    for (const auto& v : m.SkinVerts)
        c.insert(c.end(), {v.S, v.T});
    return c;
}

TEST_F(SkinEditorTest, AnEditAfterUndoEmptiesTheSkinRedoList) {
    // Move drag, Undo, Mirror, Redo: the drag is not brought back on top of the mirror.
    Sv(0).Selected = 1;
    Sv(3).Selected = 1;
    ed.ToolClick(SkinTool::Move);
    Drag({{10, 10}, {14, 12}});
    ASSERT_EQ(UndoCaption(), "Move ");
    ASSERT_EQ(Sv(0).S, 14.0f);
    ed.UndoClick();
    ASSERT_EQ(lists.Skin.Redos.Count(), 1);
    ed.MirrorButClick();
    ASSERT_EQ(UndoCaption(), "Mirror");
    const std::vector<float> mirrored = SkinCoordinates(doc.Main);
    EXPECT_EQ(lists.Skin.Redos.Count(), 0);
    EXPECT_FALSE(lists.Skin.Redos.MenuEnabled());
    ed.RedoClick();
    EXPECT_EQ(SkinCoordinates(doc.Main), mirrored);
    ed.UndoClick();
    EXPECT_EQ(Sv(0).S, 10.0f);
    EXPECT_EQ(Sv(3).S, 30.0f);
}

using SkinPainterRedoTest = PainterTest;

TEST_F(SkinPainterRedoTest, AStrokeOrAColourReplaceAfterUndoEmptiesThePaintRedoList) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "colour replace" : "stroke");
        e.Undo.Paint.Clear();
        painter.ColourListClick(kGreen);
        Click(20, 20);
        painter.UndoClick();
        ASSERT_EQ(e.Undo.Paint.Redos.Count(), 1);
        painter.ColourListClick(kRed255);
        if (replace)
            ASSERT_TRUE(painter.ReplaceColourRange(kBlue255, DrawEffect::Normal, 100));
        else
            Click(30, 30);
        ASSERT_EQ(PaintRecords(), 1);
        const auto edited = Skin();
        EXPECT_EQ(e.Undo.Paint.Redos.Count(), 0);
        painter.RedoClick();
        EXPECT_EQ(Skin(), edited);
        painter.UndoClick();
    }
}

} // namespace
} // namespace karst::test
