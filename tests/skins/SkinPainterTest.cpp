// The skin painter in a session: strokes, the colour controls, the camera drag, keys, the paint undo
// list, Replace Color Range, and the rules that keep paint inside the current skin.
#include "PainterFixture.h"

#include <gtest/gtest.h>

namespace karst::test {
namespace {

using SkinPainterTest = PainterTest;

// View pixel (20, 20) shows texel (12, 16).
constexpr int kX = 20, kY = 20, kS = 12, kT = 16;

// Runs the skin painter in a session with a document and a skin editor, and reads back texels, the
// painted surface, the controls and the paint undo list. The usual model is a square that shows a
// 32 x 32 skin at one pixel to a texel, so view pixel (x, y) shows texel (x - 8, y - 4). A press
// starts a stroke or a camera drag, moves carry it on and the release ends it; a stroke changes
// texels at once and leaves one record. The painter finds the texel under the pointer in arrays
// filled when it last rendered, so the later tests change the skin or the model behind those
// arrays.
TEST_F(SkinPainterTest, ANormalDabAtFullOpacityPaintsTheForegroundIndex) {
    painter.ColourListClick(kRed170);
    // auto drops the reference, so this is a copy that later painting cannot change.
    const auto before = Skin();
    Click(kX, kY);
    EXPECT_EQ(Texel(kS, kT), kRed170);
    auto expected = before;
    // Byte 16 * 32 + 12 = 524 is the one place where the two skins may differ.
    expected[static_cast<std::size_t>(kT * 32 + kS)] = kRed170;
    EXPECT_EQ(Skin(), expected);                      // nothing else changed
    EXPECT_EQ(painter.Surface().At(kX, kY), kRed170); // re-textured
    EXPECT_EQ(e.Doc.Modified, 1);
    ASSERT_EQ(PaintRecords(), 1);
    EXPECT_EQ(e.Undo.Paint.Undos.Caption(), "Undo Paint");
}

TEST_F(SkinPainterTest, BrushSizesPaintTheirBlocks) {
    struct Case {
        int size;
        int s0, t0, s1, t1; // the texels painted, inclusive
    };
    // Size 2 has no middle texel and grows to the right and down from the pointer; size 3 reaches
    // one texel out on each side.
    const Case cases[] = {
        {1, kS, kT, kS, kT}, {2, kS, kT, kS + 1, kT + 1}, {3, kS - 1, kT - 1, kS + 1, kT + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // A new model for each size, so that the last dab is not counted again.
        MakeSquareModel(e.Doc.Main);
        painter.SetBrushSize(c.size);
        painter.ColourListClick(kRed170);
        Click(kX, kY);
        int painted = 0;
        for (int t = 0; t < 32; ++t)
            for (int s = 0; s < 32; ++s) {
                const bool inside = s >= c.s0 && s <= c.s1 && t >= c.t0 && t <= c.t1;
                // An untouched skin holds (32 t + s) mod 256, so some texels have the red's index
                // from the start. They are left out of the count.
                if (Texel(s, t) == kRed170 && static_cast<int>(t * 32 + s) % 256 != kRed170) ++painted;
                if (inside) {
                    EXPECT_EQ(Texel(s, t), kRed170) << s << "," << t;
                }
            }
        // 1, 4 and 9 texels: together with the check inside the block, this shows that nothing was
        // painted around it.
        EXPECT_EQ(painted, (c.s1 - c.s0 + 1) * (c.t1 - c.t0 + 1));
    }
}

TEST_F(SkinPainterTest, ADabOffTheModelChangesNothing) {
    const auto before = Skin();
    // The square starts at pixel (8, 4), so (3, 3) is left of it and above it and has no texel.
    Click(3, 3);                            // background
    Click(kX, 40);                          // below the square
    Click(painter.Surface().width - 1, 10); // the frame
    EXPECT_EQ(Skin(), before);
    EXPECT_EQ(e.Doc.Modified, 0);
}

TEST_F(SkinPainterTest, OpacityZeroLeavesTheTexelAndHalfBlends) {
    // The numbers below count on the test palette having grey n at index n, so that blends can be
    // read as indices.
    Texel(kS, kT) = 100;
    painter.ColourListClick(0);
    painter.OpacityTrackChange(0);
    Click(kX, kY);
    EXPECT_EQ(Texel(kS, kT), 100);
    painter.OpacityTrackChange(50);
    Click(kX, kY);
    // Half of 100 and half of black's 0 give 50.
    EXPECT_EQ(Texel(kS, kT), 50);
}

TEST_F(SkinPainterTest, ColorEffectKeepsTheBrightness) {
    Texel(kS, kT) = 120;
    painter.ColourListClick(kRed170);
    painter.DrawEffectComboChange(1);
    Click(kX, kY);
    // Neither the grey nor the colour clicked: at full opacity Normal would have left kRed170,
    // while here the texel's own value takes part in the result.
    EXPECT_EQ(Texel(kS, kT), kRed255);
}

TEST_F(SkinPainterTest, CoverageChangesEachTexelOnceAStrokeAndCompoundBlendsAgain) {
    painter.ColourListClick(0);
    painter.OpacityTrackChange(30);
    Texel(kS, kT) = 100;
    Texel(kS + 1, kT) = 100;
    Stroke({{kX, kY}, {kX, kY}, {kX + 1, kY}, {kX, kY}}); // over the same texel three times
    // 100 * 0.7 + 0 * 0.3 = 70. The stroke comes to this texel three times but changes it once;
    // blending at each visit would end at 34, as it does with Compound below.
    EXPECT_EQ(Texel(kS, kT), 70);
    EXPECT_EQ(Texel(kS + 1, kT), 70);
    painter.CompoundCheckClick();
    Texel(kS, kT) = 100;
    Stroke({{kX, kY}, {kX, kY}, {kX, kY}});
    EXPECT_EQ(Texel(kS, kT), 34); // 100 -> 70 -> 49 -> 34
}

TEST_F(SkinPainterTest, FadesActPerPaintingEvent) {
    // "Background" over three events at three texels: 30, 60, 90.
    for (int s = 0; s < 3; ++s)
        Texel(kS + s, kT) = 5;
    painter.ColourListClick(30);
    painter.ColourListRightPress(90);
    // With length 2 the colour goes from the foreground 30 to the background 90 in two steps of
    // 30.
    painter.FadeTrackChange(2);
    painter.FadeToComboChange(1);
    // The three points are three painting events, and the fade advances by one step with each,
    // whatever the distance between them.
    Stroke({{kX, kY}, {kX + 1, kY}, {kX + 2, kY}});
    EXPECT_EQ(Texel(kS, kT), 30);
    EXPECT_EQ(Texel(kS + 1, kT), 60);
    EXPECT_EQ(Texel(kS + 2, kT), 90);
    // "Transparent" of length 2 at 100 %: 1.0, 0.5, 0 toward black from grey 100.
    for (int s = 0; s < 3; ++s)
        Texel(kS + s, kT) = 100;
    painter.ColourListClick(0);
    painter.FadeToComboChange(0);
    // The fade starts again with each stroke, so the first dab here is at full strength: 0, then
    // half of 100, then the untouched 100.
    Stroke({{kX, kY}, {kX + 1, kY}, {kX + 2, kY}});
    EXPECT_EQ(Texel(kS, kT), 0);
    EXPECT_EQ(Texel(kS + 1, kT), 50);
    EXPECT_EQ(Texel(kS + 2, kT), 100);
}

TEST_F(SkinPainterTest, RightButtonPaintsWithTheBackgroundAndSwapsBack) {
    painter.ColourListClick(kGreen);
    painter.ColourListRightPress(kBlue255);
    Press(kX, kY, MouseButton::Right);
    // The two colours change places while the right button is down, so the stroke paints with
    // whatever is the foreground colour at that time.
    EXPECT_TRUE(painter.Swapped());
    EXPECT_EQ(painter.ForeColour(), kBlue255);
    Release(kX, kY);
    EXPECT_EQ(Texel(kS, kT), kBlue255);
    // The release has to change them back, or the next left stroke would paint with the blue.
    EXPECT_FALSE(painter.Swapped());
    EXPECT_EQ(painter.ForeColour(), kGreen);
    EXPECT_EQ(painter.BackColour(), kBlue255);
}

TEST_F(SkinPainterTest, AltClickPicksTheTexelUnderThePointer) {
    Texel(kS, kT) = 77;
    Texel(kS + 1, kT) = 88;
    const auto before = Skin();
    Click(kX, kY, MouseButton::Left, true);
    EXPECT_EQ(painter.ForeColour(), 77);
    // Picking a foreground colour also moves the mark in the colour list.
    EXPECT_EQ(painter.ColourListIndex, 77);
    Click(kX + 1, kY, MouseButton::Right, true);
    EXPECT_EQ(painter.BackColour(), 88);
    EXPECT_EQ(painter.ForeColour(), 77);  // no swap with Alt
    Click(3, 3, MouseButton::Left, true); // over the background: nothing
    EXPECT_EQ(painter.ForeColour(), 77);
    EXPECT_EQ(Skin(), before);
    // Picking a colour changes no texel, so there is nothing to record.
    EXPECT_EQ(PaintRecords(), 0);
    EXPECT_EQ(painter.CursorFor(true), PainterCursor::Dropper);
}

TEST_F(SkinPainterTest, TexelReadOut) {
    painter.FormMouseMove(At(kX, kY, MouseButton::None, false, false));
    EXPECT_EQ(painter.ULabel, std::to_string(kS));
    EXPECT_EQ(painter.VLabel, std::to_string(kT));
    painter.FormMouseMove(At(3, 3, MouseButton::None, false, false));
    // A pixel without a texel clears both labels, so the last texel's numbers do not stay on show.
    EXPECT_EQ(painter.ULabel, "-");
    EXPECT_EQ(painter.VLabel, "-");
    const auto t = painter.TexelAt(kX, kY);
    // The lookup has no value off the model, so it is tested before it is dereferenced below.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Index, Texel(kS, kT));
}

TEST_F(SkinPainterTest, OneRecordPerStrokeWithExactUndoAndRedo) {
    const auto before = Skin();
    painter.SetBrushSize(3);
    painter.ColourListClick(kGreen);
    Stroke({{10, 10}, {14, 12}, {18, 14}, {22, 16}, {26, 18}});
    const auto after = Skin();
    ASSERT_NE(after, before);
    ASSERT_EQ(PaintRecords(), 1);
    // Cleared so that the check after the undo sees the undo's own change: taking paint back is an
    // edit too.
    e.Doc.Modified = 0;
    painter.UndoClick();
    EXPECT_EQ(Skin(), before);
    EXPECT_EQ(painter.Surface().At(10, 10), before[static_cast<std::size_t>(6 * 32 + 2)]); // shown again
    EXPECT_EQ(e.Doc.Modified, 1);
    EXPECT_EQ(e.Undo.Paint.Redos.Caption(), "Redo Paint");
    EXPECT_GT(session.allRedraws, 0); // the main window repaints
    painter.RedoClick();
    EXPECT_EQ(Skin(), after);
    // The redo moved its record back to the undo list and did not add a second one.
    EXPECT_EQ(PaintRecords(), 1);
}

TEST_F(SkinPainterTest, AStrokeWithoutASkinRecordsAndPaintsNothing) {
    e.Doc.Main.Skins.clear();
    // The header's count is brought in line with the emptied list, as the two describe the same
    // skins.
    e.Doc.Main.Header.NumSkins = 0;
    painter.Repaint();
    Stroke({{kX, kY}, {kX + 2, kY}});
    EXPECT_EQ(PaintRecords(), 0);
    EXPECT_EQ(e.Doc.Modified, 0);
    // The result says whether a step was made; with no skin there is none.
    EXPECT_FALSE(painter.ReplaceColourRange(3, DrawEffect::Normal, 100));
    EXPECT_EQ(PaintRecords(), 0);
}

TEST_F(SkinPainterTest, PressesDuringAStrokeAreIgnoredAndOnlyItsButtonEndsIt) {
    painter.ColourListClick(kGreen);
    Press(kX, kY);
    painter.FormMouseDown(At(kX, kY, MouseButton::Right, true, true)); // ignored: no swap
    // A right press would swap the colours if it were taken, and the rest of the green stroke
    // would go on in the other colour.
    EXPECT_FALSE(painter.Swapped());
    painter.FormMouseUp(At(kX, kY, MouseButton::Right, true, false)); // not the stroke's button
    EXPECT_EQ(painter.State(), PainterState::Painting);
    painter.UndoClick(); // ignored while a stroke is under way
    // The undo came in the middle of the stroke, before its record was complete, and took nothing
    // back.
    EXPECT_EQ(Texel(kS, kT), kGreen);
    Release(kX, kY);
    EXPECT_EQ(painter.State(), PainterState::Idle);
    EXPECT_EQ(PaintRecords(), 1);
}

TEST_F(SkinPainterTest, PaintingReTexturesWithoutRenderingAgain) {
    // Moving the vertices is not seen by the painter until something renders it.
    for (auto& w : e.Doc.Main.WorkVerts)
        w.X -= 5.0f;
    painter.ColourListClick(kGreen);
    Click(kX, kY);
    EXPECT_EQ(Texel(kS, kT), kGreen); // painted through the old picture's texel arrays
    // The vertices moved but the pixel still gives texel 12. A new render would have shifted the
    // square under it.
    EXPECT_EQ(painter.View().TexelAt(kX, kY, 32, 32)->S, kS);
    EXPECT_EQ(painter.Surface().At(kX, kY), kGreen);
    EXPECT_GT(session.cameraRedraws, 0); // "Update Main View"
}

TEST_F(SkinPainterTest, UpdateMainViewOffLeavesTheMainCameraAlone) {
    painter.UpdateMainViewClick();
    EXPECT_FALSE(painter.UpdateMainView);
    // Set to 0 after the click, so that a redraw caused by the switch itself would not count.
    session.cameraRedraws = 0;
    Click(kX, kY);
    EXPECT_EQ(session.cameraRedraws, 0);
}

TEST_F(SkinPainterTest, CameraDragTurnsTheSharedCamera) {
    painter.PanButClick();
    EXPECT_EQ(painter.CursorFor(false), PainterCursor::Pan);
    // The camera lives in the view state that the main window uses too, so the test measures
    // changes from whatever it holds.
    const float yaw = e.View.CameraYaw, pitch = e.View.CameraPitch, dist = e.View.CameraDistance;
    session.cameraRedraws = 0;
    Press(30, 30);
    EXPECT_EQ(painter.State(), PainterState::CameraDrag);
    MoveTo(20, 25); // dx = 10, dy = 5
    Release(20, 25);
    // 0.01 radians to a pixel: 10 pixels left add 0.1 to the yaw, and 5 pixels up take 0.05 from
    // the pitch.
    EXPECT_FLOAT_EQ(e.View.CameraYaw, yaw + 0.1f);
    EXPECT_FLOAT_EQ(e.View.CameraPitch, pitch - 0.05f);
    EXPECT_EQ(e.View.CameraDistance, dist);
    EXPECT_GT(session.cameraRedraws, 0);
    // With the Pan tool a left drag over the square leaves the skin's undo list alone.
    EXPECT_EQ(PaintRecords(), 0);
    // The right button changes the distance; the view follows.
    Press(30, 30, MouseButton::Right);
    MoveTo(30, 28);
    Release(30, 28);
    // Half a unit to a pixel: 2 pixels up bring the camera 1 nearer.
    EXPECT_FLOAT_EQ(e.View.CameraDistance, dist - 1.0f);
    EXPECT_EQ(painter.ForeColour(), 0); // the swap of the right press is undone
}

TEST_F(SkinPainterTest, KeysAndColourList) {
    KeyInput p;
    p.Key = SkinPainter::kKeyPanView;
    EXPECT_TRUE(painter.FormKeyDown(p));
    EXPECT_EQ(painter.Tool, PainterTool::Pan);
    KeyInput d;
    d.Key = SkinPainter::kKeyDraw;
    painter.FormKeyDown(d);
    EXPECT_EQ(painter.Tool, PainterTool::Draw);
    KeyInput prev, next;
    prev.Key = SkinPainter::kKeyPrevColour;
    next.Key = SkinPainter::kKeyNextColour;
    painter.ColourListClick(0);
    painter.FormKeyDown(prev); // nothing before 0
    EXPECT_EQ(painter.ForeColour(), 0);
    painter.FormKeyDown(next);
    EXPECT_EQ(painter.ForeColour(), 1);
    EXPECT_EQ(painter.ColourListIndex, 1);
    painter.ColourListClick(255);
    painter.FormKeyDown(next); // nothing after 255
    EXPECT_EQ(painter.ForeColour(), 255);
    painter.FormKeyDown(prev);
    EXPECT_EQ(painter.ForeColour(), 254);
    KeyInput other;
    other.Key = 'Q';
    // False says that the key was not used here.
    EXPECT_FALSE(painter.FormKeyDown(other));

    // 17 columns of 10-pixel cells; the last row holds only 255.
    EXPECT_EQ(SkinPainter::ColourCellAt(0, 0, 10), 0);
    // Column 25 / 10 = 2 and row 12 / 10 = 1, so 1 * 17 + 2 = 19.
    EXPECT_EQ(SkinPainter::ColourCellAt(25, 12, 10), 19);
    EXPECT_EQ(SkinPainter::ColourCellAt(5, 155, 10), 255);
    // Row 15, column 1 would be 15 * 17 + 1 = 256, one past the last colour.
    EXPECT_EQ(SkinPainter::ColourCellAt(15, 155, 10), -1);
    // x = 175 is column 17, to the right of the last one. Without its own check it would read as
    // the first cell of the next row.
    EXPECT_EQ(SkinPainter::ColourCellAt(175, 5, 10), -1);
    painter.ColourListRightPress(SkinPainter::ColourCellAt(15, 155, 10)); // an empty cell: nothing
    EXPECT_EQ(painter.BackColour(), 255);
    painter.ColourListRightPress(7);
    EXPECT_EQ(painter.BackColour(), 7);
    // An index above 255 is ignored and not cut down to 255; the foreground stays 254.
    painter.ColourListClick(256);
    EXPECT_EQ(painter.ForeColour(), 254);
}

TEST_F(SkinPainterTest, EditsFallBackWhenNotNumbers) {
    painter.OpacityEditChange("abc");
    // Text that is no number gives each edit its own fallback: 100 for opacity, 0 for the fade
    // length and 1 for the brush.
    EXPECT_EQ(painter.Opacity, 100);
    painter.OpacityEditChange("40");
    EXPECT_EQ(painter.Opacity, 40);
    painter.FadeEditChange("12");
    EXPECT_TRUE(painter.FadeToEnabled());
    painter.FadeEditChange("x");
    EXPECT_EQ(painter.FadeLength, 0);
    // A length of 0 means no fade, so the choice of what to fade to is disabled with it.
    EXPECT_FALSE(painter.FadeToEnabled());
    painter.DrawBrushSizeEditChange("");
    EXPECT_EQ(painter.BrushSize, 1);
    painter.SetBrushSize(0);
    // A brush smaller than one texel would paint nothing, so 0 is raised to 1.
    EXPECT_EQ(painter.BrushSize, 1);
    painter.FadeTrackChange(7);
    EXPECT_EQ(painter.FadeText, "7");
    painter.ToolClick(PainterTool::Spray); // disabled
    EXPECT_EQ(painter.Tool, PainterTool::Draw);
}

// ---- the paint lists and the document -------------------------------------------------------------

TEST_F(SkinPainterTest, NewDocumentEmptiesThePaintLists) {
    Click(kX, kY);
    Click(kX, kY);
    // Two dabs and one undo leave a record in each list, so that emptying only one of them would
    // show.
    painter.UndoClick();
    ASSERT_EQ(PaintRecords(), 1);
    ASSERT_EQ(e.Undo.Paint.Redos.Count(), 1);
    e.Doc.Modified = 0;
    e.Doc.NewClick();
    EXPECT_EQ(PaintRecords(), 0);
    EXPECT_EQ(e.Undo.Paint.Redos.Count(), 0);
    // With nothing to undo the caption is the bare word and its space, without a record's name.
    EXPECT_EQ(e.Undo.Paint.Undos.Caption(), "Undo ");
}

TEST_F(SkinPainterTest, SkinRebuildRendersTheNewSkinAndPaintStaysInside) {
    // A smaller skin replaces the model (as a load does); SkinRebuild renders the painter again.
    MakeSquareModel(e.Doc.Main, 16);
    session.Send(Receiver::SkinEditor, Notification::SkinRebuild);
    // (39, 35) is the square's last pixel. On a 16 x 16 skin two pixels share a texel in each
    // direction, so it shows (15, 15) where it used to show (31, 31).
    EXPECT_EQ(painter.View().TexelAt(39, 35, 16, 16)->S, 15);
    painter.ColourListClick(kGreen);
    Click(39, 35);
    EXPECT_EQ(Texel(15, 15), kGreen);
    // Still 16 * 16 bytes: painting at the corner did not enlarge the skin.
    EXPECT_EQ(Skin().size(), 256u);
}

TEST_F(SkinPainterTest, AMissedNotificationNeverPaintsOutsideASmallerSkin) {
    // The skin shrinks without any notification: the arrays still hold the texels of 32 x 32.
    e.Doc.Main.Header.SkinWidth = e.Doc.Main.Header.SkinHeight = 8;
    // The pixels shrink along with the header. The old texel (31, 31) would now be byte 31 * 8 +
    // 31 = 279 of 64.
    Skin().assign(64, 3);
    painter.ColourListClick(kGreen);
    Click(39, 35); // was texel (31, 31)
    EXPECT_EQ(Skin().size(), 64u);
    // Whether or not the dab found a texel to paint, no other value may turn up in the skin.
    for (std::uint8_t t : Skin())
        EXPECT_TRUE(t == 3 || t == kGreen);
    // The painter rendered again before using the arrays: every texel it holds fits the skin.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (painter.View().ColumnAt(x, y) != PainterSurface::kNoTexel) {
                // The arrays have to fit the header's size, since the painter forms byte offsets
                // from these columns and rows.
                ASSERT_LT(painter.View().ColumnAt(x, y), 8);
                ASSERT_LT(painter.View().RowAt(x, y), 8);
            }
}

TEST_F(SkinPainterTest, DeletingASkinRendersTheSkinThatBecomesCurrent) {
    MakeSquareModel(e.Doc.Main, 32, 2);
    skins.ReloadSkinImage();
    // Skin 1 is the last one, so deleting it makes the current index fall back to 0.
    skins.SetCurrentSkin(1);
    MoveTo(kX, kY); // the next pointer event finds the skin changed and renders it
    EXPECT_EQ(painter.TexelAt(kX, kY)->Index, Texel(kS, kT, 1));
    EXPECT_EQ(painter.Surface().At(kX, kY), Texel(kS, kT, 1));
    // The deletion asks first, so the answer has to be waiting before the click.
    host.answers.push_back(MsgResult::Yes);
    skins.DeleteCurrentSkinClick();
    EXPECT_EQ(e.Doc.Main.Skins.size(), 1u);
    painter.ColourListClick(kGreen);
    Click(kX, kY);
    // A painter still showing the deleted skin would have no skin 1 to write to; the dab has to
    // land in skin 0.
    EXPECT_EQ(Texel(kS, kT, 0), kGreen);
}

// ---- Replace Color Range ------------------------------------------------------------------------

TEST_F(SkinPainterTest, ReplaceColourRangeIsOneUndoableStep) {
    const auto before = Skin();
    // The range to replace runs from the foreground colour to the background colour, both
    // included: 10 to 20.
    painter.ColourListClick(10);
    painter.ColourListRightPress(20);
    session.cameraRedraws = 0;
    ASSERT_TRUE(painter.ReplaceColourRange(kGreen, DrawEffect::Normal, 100));
    EXPECT_GT(session.cameraRedraws, 0); // "Update Main View"
    // Each index in the range occurs several times in the skin, and all its texels change, not
    // just those in view.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Skin()[i], (before[i] >= 10 && before[i] <= 20) ? kGreen : before[i]) << i;
    EXPECT_EQ(PaintRecords(), 1);
    EXPECT_EQ(e.Undo.Paint.Undos.Caption(), "Undo Colour Replace");
    EXPECT_EQ(e.Doc.Modified, 1);
    EXPECT_EQ(painter.Surface().At(8 + 10, 4), kGreen); // texel (10, 0) held 10
    painter.UndoClick();
    EXPECT_EQ(Skin(), before);
}

TEST_F(SkinPainterTest, AReversedRangeStillAddsItsStep) {
    const auto before = Skin();
    painter.ColourListClick(20);
    painter.ColourListRightPress(10);
    // No index is both at least 20 and at most 10, so no texel changes. The call still returns
    // true and adds a record, but the document does not count as modified.
    EXPECT_TRUE(painter.ReplaceColourRange(kGreen, DrawEffect::Normal, 100));
    EXPECT_EQ(Skin(), before);
    EXPECT_EQ(PaintRecords(), 1);
    EXPECT_EQ(e.Doc.Modified, 0);
}

TEST_F(SkinPainterTest, ReplaceColorRangeMenuAsksTheDialog) {
    painter.ColourListClick(0);
    painter.ColourListRightPress(255);
    // The answers stand in the order of the dialog's fields: the new colour, the effect and the
    // opacity.
    host.parameterAnswers.push_back(std::vector<std::string>{"0", "Color", "100"});
    painter.ReplaceColorRangeClick();
    ASSERT_EQ(host.parameterRequests.size(), 1u);
    EXPECT_EQ(host.parameterRequests[0].name, "ReplaceColorsForm");
    EXPECT_EQ(host.parameterRequests[0].fields[1].value, "Color");
    // The range is 0 to 255, so it takes in the whole skin.
    for (std::uint8_t t : Skin())
        ASSERT_EQ(t, 0); // black replacement with "Color": everything black
    EXPECT_EQ(PaintRecords(), 1);
    // The one prepared answer was used up by the first click, which leaves this one without any.
    painter.ReplaceColorRangeClick(); // cancelled: nothing
    EXPECT_EQ(PaintRecords(), 1);
}

} // namespace
} // namespace karst::test
