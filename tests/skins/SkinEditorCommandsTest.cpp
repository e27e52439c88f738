// The skin editor's commands through the editor: their records, the modified flag, their messages and
// the files they read and write.
#include "SkinEditorFixture.h"
#include "formats/Asc.h"
#include "image/Bmp.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "image/Png.h"
#include "render/ColourScheme.h"
#include "undo/ModelShape.h"
#include "undo/SkinPaintUndoNode.h"

#include <functional>

namespace karst {
namespace {

using test::Corners;
using test::MakeQuadModel;
using test::MakeSkinModel;
using test::ReadBytes;
using test::SelectedSkinVerts;
using test::SkinEditorTest;
using test::SkinSelectedTris;
using test::TempDir;
using test::WriteBytesTo;

// The mapping of a model as one comparable value.
std::string Mapping(const TCompleteModel& m) {
    // The selected flags are part of the string, so an undo that restored the coordinates but lost
    // the selection would fail the comparison too.
    std::string s = std::to_string(m.Header.NumSkinVerts) + ":";
    for (const auto& v : m.SkinVerts)
        s += " (" + std::to_string(v.S) + "," + std::to_string(v.T) + "," + std::to_string(v.Selected) + ")";
    // Three skin vertex numbers per triangle: a command that only renumbers shows up here even
    // when no coordinate moved.
    for (const auto& c : Corners(m))
        s += " [" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "]";
    return s;
}

// Takes one command through do, undo and redo, comparing whole mappings, so a vertex the command
// should have left alone is checked as well.
TEST_F(SkinEditorTest, MirrorIsRecordedAndMarksTheDocument) {
    Sv(0).Selected = 1;
    Sv(3).Selected = 1;
    const std::string before = Mapping(doc.Main);
    ed.MirrorButClick();
    // Vertex 3 starts at S = 30, so vertex 0 lands where the far side of the selected pair was.
    EXPECT_EQ(Sv(0).S, 30.0f);
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(UndoCaption(), "Mirror");
    const std::string after = Mapping(doc.Main);
    ed.UndoClick();
    EXPECT_EQ(Mapping(doc.Main), before);
    ed.RedoClick();
    EXPECT_EQ(Mapping(doc.Main), after);
    // Nothing selected: nothing changes, nothing is recorded.
    doc.Modified = 0;
    // Selecting is a recorded command itself, so the record count is read only after this call;
    // read earlier, it could blame the mirror for the selection's record.
    ed.SelectClick(SkinSelectCommand::None);
    const int records = lists.Skin.Undos.Count();
    ed.MirrorButClick();
    EXPECT_EQ(lists.Skin.Undos.Count(), records);
    EXPECT_EQ(doc.Modified, 0);
}

// The flags are set straight on the skin vertices and have to survive the switch to face mode and
// back, or the second weld would find nothing to merge. The first weld, in face mode, must leave
// both the mapping and the undo list alone.
TEST_F(SkinEditorTest, WeldRenumbersUndoablyAndOnlyInVertexMode) {
    Sv(1).Selected = 1;
    Sv(3).Selected = 1;
    const std::string before = Mapping(doc.Main);
    ed.SelectFaceButClick();
    ed.WeldVerticesButClick();
    EXPECT_EQ(Mapping(doc.Main), before);
    EXPECT_EQ(lists.Skin.Undos.Count(), 0);
    ed.SelectVertexButClick();
    ed.WeldVerticesButClick();
    EXPECT_EQ(doc.Main.Header.NumSkinVerts, 3);
    // Vertex 3 merges into vertex 1 and the count drops from 4 to 3. The second triangle goes from
    // {1, 3, 2} to {1, 1, 2}: it collapses to a line but stays in the list, so triangle numbers do
    // not shift.
    EXPECT_EQ(Corners(doc.Main), (std::vector<std::array<int, 3>>{{0, 1, 2}, {1, 1, 2}}));
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(UndoCaption(), "Weld");
    ed.UndoClick();
    EXPECT_EQ(Mapping(doc.Main), before);
}

TEST_F(SkinEditorTest, RenumberingEmptiesTheSkinRedoList) {
    Sv(0).Selected = 1;
    // Inverse leaves a record, and undoing it moves that record to the redo list, which is the
    // state this test needs.
    ed.SelectClick(SkinSelectCommand::Inverse);
    ed.UndoClick();
    ASSERT_EQ(lists.Skin.Redos.Count(), 1);
    // The undo brought back the selection of vertex 0, so flagging vertex 1 completes the pair to
    // weld.
    Sv(1).Selected = 1;
    ed.WeldVerticesButClick(); // 0 and 1 merge: the redo record's flags would name other skin vertices
    EXPECT_EQ(lists.Skin.Redos.Count(), 0);
}

// The triangles are {0, 1, 2} and {1, 3, 2}, so the selected one shares vertices 1 and 2 with its
// neighbour. Those two are copied and 4 skin vertices become 6; vertex 0 has a single user and
// needs no copy.
TEST_F(SkinEditorTest, DetachRecordsOnlyWhenItCopiesSomething) {
    ed.SelectFaceButClick();
    doc.Main.Tris[0].SkinSelected = 1;
    ed.DetachButClick();
    EXPECT_EQ(doc.Main.Header.NumSkinVerts, 6);
    EXPECT_EQ(UndoCaption(), "Weld");
    EXPECT_EQ(doc.Modified, 1);
    doc.Modified = 0;
    ed.DetachButClick(); // nothing shared any more
    EXPECT_EQ(lists.Skin.Undos.Count(), 1);
    EXPECT_EQ(doc.Modified, 0);
    // The second detach left no record, so this one undo reverts the first detach and brings back
    // the shared corners.
    ed.UndoClick();
    EXPECT_EQ(doc.Main.Header.NumSkinVerts, 4);
    EXPECT_EQ(Corners(doc.Main), (std::vector<std::array<int, 3>>{{0, 1, 2}, {1, 3, 2}}));
}

// A triangle that loses a corner is not removed: {1, 3, 2} becomes {0, 0, 0}, so the number of
// triangles stays the same while the skin vertices drop to 3. The undo has to bring back the
// vertex, its selected flag and the three corners.
TEST_F(SkinEditorTest, DeleteSelectedRenumbersUndoably) {
    Sv(3).Selected = 1;
    const std::string before = Mapping(doc.Main);
    ed.DeleteSelectedButClick();
    EXPECT_EQ(doc.Main.Header.NumSkinVerts, 3);
    EXPECT_EQ(Corners(doc.Main), (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 0, 0}}));
    EXPECT_EQ(doc.Modified, 1);
    ed.UndoClick();
    EXPECT_EQ(Mapping(doc.Main), before);
}

TEST_F(SkinEditorTest, DeletingEverySkinVertexIsRefusedWithAMessage) {
    ed.SelectClick(SkinSelectCommand::All);
    // Taken after the selection, with every flag set, so the refused command must leave the
    // selection standing as well as the vertices.
    const std::string before = Mapping(doc.Main);
    const int records = lists.Skin.Undos.Count();
    ed.DeleteSelectedButClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(Mapping(doc.Main), before);
    EXPECT_EQ(lists.Skin.Undos.Count(), records);
    EXPECT_EQ(doc.Modified, 0);
}

TEST_F(SkinEditorTest, GetPositionAsksOnlyWhenEnabledAndIsUndoable) {
    doc.Main.Tris[0].Selected = 1;
    // The answer is queued before the command is enabled. Still finding it in the queue after the
    // first click proves that the dialog was not opened.
    host.getPositionAnswers.push_back(GetPositionAnswer{ProjectionSide::Front, 90, false});
    EXPECT_FALSE(ed.GetPositionEnabled()); // the main editor is not in Face mode
    ed.GetPositionFromModelClick();
    EXPECT_EQ(host.getPositionAnswers.size(), 1u);

    // The editor asks its view for the main editor's selection mode; this flag is what the
    // recording view returns.
    view.mainFaces = true;
    ASSERT_TRUE(ed.GetPositionEnabled());
    const std::string before = Mapping(doc.Main);
    ed.GetPositionFromModelClick();
    EXPECT_TRUE(host.getPositionAnswers.empty());
    EXPECT_NE(Mapping(doc.Main), before);
    // The three corners of the one selected triangle are the selected skin vertices afterwards.
    EXPECT_EQ(SelectedSkinVerts(doc.Main).size(), 3u);
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(UndoCaption(), "Get Position");
    EXPECT_GE(view.mainRepaints, 1);
    ed.UndoClick();
    EXPECT_EQ(Mapping(doc.Main), before);

    // Cancel changes nothing.
    doc.Modified = 0;
    // The only answer has been used up, and the scripted host treats an empty queue as a cancelled
    // dialog.
    ed.GetPositionFromModelClick();
    EXPECT_EQ(Mapping(doc.Main), before);
    EXPECT_EQ(doc.Modified, 0);
}

// The label is a stored text, not a live value: replacing the model leaves it as it was until the
// command is run again.
TEST_F(SkinEditorTest, TheUnusedSpaceReadOutIsRefreshedOnRequest) {
    ed.SkinCoverageClick();
    const std::string text = ed.SpaceLabel;
    EXPECT_FALSE(text.empty());
    // Must differ from the text expected at the end; otherwise the last comparison would pass
    // without a new calculation.
    EXPECT_NE(text, "100");
    // A skin of 0 x 0 has no area to take a share of. The read-out then says 100, all unused,
    // instead of dividing by zero.
    MakeSkinModel(doc.Main, 0, 0, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {0, 1, 2}}},
                  {{1, 1}, {5, 1}, {1, 5}});
    EXPECT_EQ(ed.SpaceLabel, text);
    ed.SkinCoverageClick();
    EXPECT_EQ(ed.SpaceLabel, "100");
}

TEST_F(SkinEditorTest, AddNewSkinInsertsACopyAndTheSameSkinStaysCurrent) {
    struct Case {
        const char* name;
        SkinInsertPlace place;
        int number;
        int newIndex;
        int current; // the index the former current skin moves to
    };
    // Every case starts with three skins and skin 2 current. Inserting at index 0 or 1 pushes the
    // current skin up to 3; inserting at 3 leaves it at 2. Skin numbers outside the range are
    // brought to the nearest skin: 99 acts as 2 and gives index 3, -4 acts as 0 and gives index 1.
    const Case cases[] = {
        {"before the first", SkinInsertPlace::BeforeFirst, 0, 0, 3},
        {"after the last", SkinInsertPlace::AfterLast, 0, 3, 2},
        {"after skin 0", SkinInsertPlace::AfterSkin, 0, 1, 3},
        {"after skin 2", SkinInsertPlace::AfterSkin, 2, 3, 2},
        {"after a skin beyond the last", SkinInsertPlace::AfterSkin, 99, 3, 2},
        {"after a negative skin", SkinInsertPlace::AfterSkin, -4, 1, 3},
    };
    for (const auto& c : cases) {
        MakeQuadModel(doc.Main, 3);
        // The model is refilled directly, which the editor is not told about, so it has to reload
        // before it is used again.
        ed.ReloadSkinImage();
        ed.SetCurrentSkin(2);
        doc.Modified = 0;
        // One selected vertex first, so that selecting all is a real change and leaves a record.
        Sv(0).Selected = 1;
        ed.SelectClick(SkinSelectCommand::All); // a record the new skin makes stale
        // A copy, not a reference: the insertion moves the skins inside their vector.
        const auto picture = doc.Main.Skins[2];
        host.addSkinAnswers.push_back(AddNewSkinAnswer{c.place, c.number});
        ed.AddNewSkinClick();
        // The dialog is given the current skin, 2, and the number of skins before the insertion,
        // 3.
        ASSERT_EQ(host.addSkinShown.back(), std::make_pair(2, 3)) << c.name;
        ASSERT_EQ(doc.Main.Header.NumSkins, 4) << c.name;
        // The same picture is expected at two indices, the new skin's and the current one's: the
        // first check shows where the copy went, the second that the editor still points at the
        // original.
        EXPECT_EQ(doc.Main.Skins[static_cast<std::size_t>(c.newIndex)], picture) << c.name;
        EXPECT_EQ(ed.CurrentSkin(), c.current) << c.name;
        EXPECT_EQ(doc.Main.Skins[static_cast<std::size_t>(c.current)], picture) << c.name;
        EXPECT_EQ(doc.Modified, 1) << c.name;
        EXPECT_EQ(lists.Skin.Undos.Count(), 0) << c.name;
        EXPECT_EQ(view.cameraRedraws.back(), CameraRedraw::Always) << c.name;
    }
}

// Covers both ends of the range. With no skin there is nothing to copy or to place relative to, so
// a blank skin of the model's 64 x 32 size appears without a question; with kMaxSkins the command
// is refused.
TEST_F(SkinEditorTest, AddNewSkinWithoutSkinsOrWithThirtyTwo) {
    MakeQuadModel(doc.Main, 0);
    ed.ReloadSkinImage();
    ed.AddNewSkinClick(); // no dialog
    EXPECT_TRUE(host.addSkinShown.empty());
    ASSERT_EQ(doc.Main.Header.NumSkins, 1);
    EXPECT_EQ(doc.Main.Skins[0], std::vector<std::uint8_t>(64 * 32, 0));
    EXPECT_EQ(ed.SkinLabel(), "0");
    EXPECT_TRUE(ed.DeleteCurrentSkinEnabled());

    MakeQuadModel(doc.Main, kMaxSkins);
    EXPECT_FALSE(ed.AddNewSkinEnabled());
    // Clicked although it is reported as disabled: the command checks the limit itself and does
    // not rely on the button's state.
    ed.AddNewSkinClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Too many skins. Cannot add another.");
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(doc.Main.Header.NumSkins, kMaxSkins);
    // Cancel in the dialog.
    MakeQuadModel(doc.Main, 2);
    // Two skins are below the limit, so the dialog does open this time, and with no answer queued
    // it counts as cancelled.
    doc.Modified = 0;
    ed.AddNewSkinClick();
    EXPECT_EQ(doc.Main.Header.NumSkins, 2);
    EXPECT_EQ(doc.Modified, 0);
}

// Goes from a refused deletion down to a model without skins. The current index has to stay inside
// the shrinking list at each step, from 2 to 1 to 0, and the label turns to a dash when no skin is
// left.
TEST_F(SkinEditorTest, DeleteCurrentSkinAsksAndKeepsTheIndexInside) {
    ed.SetCurrentSkin(2);
    host.answers.push_back(MsgResult::No);
    ed.DeleteCurrentSkinClick();
    EXPECT_EQ(host.messages[0].text, "Are you Sure you want to delete the current Skin?");
    EXPECT_EQ(host.messages[0].title, "Confirmation");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(doc.Main.Header.NumSkins, 3);
    EXPECT_EQ(doc.Modified, 0);

    // Copied before the deletion. Skin 2 is the last and current one, so removing it moves the
    // current index to 1 and must leave that skin's picture as it was.
    const auto skin1 = doc.Main.Skins[1];
    ed.DeleteCurrentSkinClick(); // Yes
    EXPECT_EQ(doc.Main.Header.NumSkins, 2);
    EXPECT_EQ(ed.CurrentSkin(), 1);
    EXPECT_EQ(doc.Main.Skins[1], skin1);
    EXPECT_EQ(doc.Modified, 1);
    ed.DeleteCurrentSkinClick();
    ed.DeleteCurrentSkinClick();
    EXPECT_EQ(doc.Main.Header.NumSkins, 0);
    EXPECT_EQ(ed.SkinLabel(), "-");
    EXPECT_FALSE(ed.DeleteCurrentSkinEnabled());
    const std::size_t asked = host.messages.size();
    ed.DeleteCurrentSkinClick(); // nothing left: no question
    EXPECT_EQ(host.messages.size(), asked);
}

TEST_F(SkinEditorTest, ClearCurrentSkinIsUndoable) {
    ed.SetCurrentSkin(1);
    // Kept by value to compare with after the undo, as the command overwrites the skin's own
    // buffer.
    const auto picture = doc.Main.Skins[1];
    ed.ClearCurrentSkinClick();
    EXPECT_EQ(doc.Main.Skins[1], std::vector<std::uint8_t>(64 * 32, 0));
    // This pixel is 1 in the test picture, so clearing all skins instead of the current one would
    // turn it to 0.
    EXPECT_EQ(doc.Main.Skins[0][1], 1); // the others stay
    EXPECT_EQ(doc.Modified, 1);
    // The command goes on the skin list, but its record has the type used for painting, which
    // holds a picture and not a mapping.
    ASSERT_NE(dynamic_cast<const SkinPaintUndoNode*>(lists.Skin.Undos.Newest()), nullptr);
    ed.UndoClick();
    EXPECT_EQ(doc.Main.Skins[1], picture);
    ed.RedoClick();
    EXPECT_EQ(doc.Main.Skins[1], std::vector<std::uint8_t>(64 * 32, 0));
}

TEST_F(SkinEditorTest, ResizeScalesTheMappingBlanksTheSkinsAndEmptiesTheLists) {
    Sv(0).Selected = 1;
    ed.SelectClick(SkinSelectCommand::All);
    // Puts something on the paint list, so that finding it empty later shows that the resize
    // cleared it and not that it never had a record.
    lists.Paint.Undos.Push(std::make_unique<SkinPaintUndoNode>("Paint", doc.Main, 0), doc.Main);
    // The sides arrive as typed text; blanks before or after the number are accepted.
    host.resizeAnswers.push_back(SkinResizeAnswer{" 32", "64 "});
    ed.ResizeSkinClick();
    ASSERT_EQ(host.resizeShown.back(), std::make_pair(64, 32));
    ASSERT_EQ(host.messages.size(), 1u); // the question, answered Yes
    EXPECT_EQ(doc.Main.Header.SkinWidth, 32);
    EXPECT_EQ(doc.Main.Header.SkinHeight, 64);
    // Vertex 3 was at (30, 20). S is scaled by 32/64 to 15 and T by 64/32 to 40, each axis by its
    // own ratio.
    EXPECT_EQ(Sv(3).S, 15.0f);
    EXPECT_EQ(Sv(3).T, 40.0f);
    for (const auto& skin : doc.Main.Skins)
        EXPECT_EQ(skin, std::vector<std::uint8_t>(32 * 64, 0));
    // The older records are gone; the resize itself can be undone.
    ASSERT_EQ(lists.Skin.Undos.Count(), 1);
    EXPECT_EQ(UndoCaption(), "Resize Skin");
    EXPECT_EQ(lists.Paint.Undos.Count(), 0);
    EXPECT_EQ(doc.Modified, 1);
    ASSERT_FALSE(view.skinSizes.empty());
    EXPECT_EQ(view.skinSizes.back(), std::make_pair(32, 64));
    EXPECT_EQ(ed.Surface().width, 32);
    EXPECT_EQ(ed.Surface().height, 64);
}

TEST_F(SkinEditorTest, ResizeAcceptsWholeSidesFromOneTo16384Only) {
    // The height is valid throughout, so each refusal is due to the width alone. 16385 is one past
    // the limit, and 99999999999 does not fit a 32-bit integer: it must be refused, not wrapped to
    // some smaller number.
    for (const char* bad : {"0", "-5", "16385", "abc", "12.5", "", "99999999999"}) {
        host.messages.clear();
        host.resizeAnswers.push_back(SkinResizeAnswer{bad, "32"});
        ed.ResizeSkinClick();
        // Exactly one message, and it is the error: the question that precedes a real resize is
        // not asked for a bad side.
        ASSERT_EQ(host.messages.size(), 1u) << bad;
        EXPECT_EQ(host.messages[0].title, "Error") << bad;
        EXPECT_EQ(doc.Main.Header.SkinWidth, 64) << bad;
        EXPECT_EQ(Sv(3).S, 30.0f) << bad;
        EXPECT_EQ(doc.Modified, 0) << bad;
    }
    // The largest and the smallest accepted side in one resize.
    host.resizeAnswers.push_back(SkinResizeAnswer{"16384", "1"});
    ed.ResizeSkinClick();
    EXPECT_EQ(doc.Main.Header.SkinWidth, 16384);
    EXPECT_EQ(doc.Main.Header.SkinHeight, 1);
    ed.ResizeSkinClick(); // Cancel
    EXPECT_EQ(doc.Main.Header.SkinWidth, 16384);
}

TEST_F(SkinEditorTest, ASkinOfSizeZeroResizesAndReportsWithoutDividingByZero) {
    MakeSkinModel(doc.Main, 0, 32, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {0, 1, 2}}},
                  {{10, 8}, {20, 16}, {0, 0}});
    ed.ReloadSkinImage();
    EXPECT_FALSE(ed.Paint().Valid);
    host.resizeAnswers.push_back(SkinResizeAnswer{"64", "64"});
    ed.ResizeSkinClick();
    // The old width of 0 gives no ratio, so S is kept at 10. The height goes from 32 to 64 and T
    // from 8 to 16 as usual.
    EXPECT_EQ(Sv(0).S, 10.0f);
    EXPECT_EQ(Sv(0).T, 16.0f);
    // The resize also gives the skin a buffer of the new size, so it can be drawn now.
    EXPECT_TRUE(ed.Paint().Valid);
}

// A PCX file of width x height whose pixel (x, y) holds (3x + 7y) mod 256.
std::string WritePcxFile(const TempDir& dir, const std::string& name, int width, int height) {
    // The file is made by the encoder directly, without the editor, so the expected pixels do not
    // depend on the command under test. The cast keeps the low eight bits: pixel (63, 31) is 189 +
    // 217 = 406, stored as 150.
    TDIBitmap8 image;
    image.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = static_cast<std::uint8_t>(3 * x + 7 * y);
    const std::string file = dir.File(name);
    WriteBytesTo(file, EncodePcx(image));
    return file;
}

TEST_F(SkinEditorTest, SkinImageOfTheSkinsSizeReplacesTheCurrentSkinOnly) {
    TempDir dir;
    host.openAnswers.push_back({WritePcxFile(dir, "same.pcx", 64, 32)});
    ed.SetCurrentSkin(1);
    // A picture of the same size needs no rescaling, so the other skins must stay byte for byte
    // the same.
    const auto skin0 = doc.Main.Skins[0];
    ed.SelectImageClick();
    EXPECT_TRUE(host.messages.empty()); // no size question
    EXPECT_EQ(doc.Main.Skins[0], skin0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(doc.Main.Skins[1][static_cast<std::size_t>(y * 64 + x)],
                      static_cast<std::uint8_t>(3 * x + 7 * y));
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(host.dialogRequests.back().filter,
              "PCX Files (*.PCX)|*.PCX|PNG, TGA, BMP and JPEG Files (*.png;*.tga;*.bmp;*.jpg)|"
              "*.png;*.PNG;*.tga;*.TGA;*.bmp;*.BMP;*.jpg;*.JPG;*.jpeg;*.JPEG");
}

TEST_F(SkinEditorTest, SkinImageTakesAPngQuantisedToTheProgramPalette) {
    // A grey ramp palette: every index has a colour of its own, so quantising gives the index back.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            palette[static_cast<std::size_t>(3 * i + c)] = static_cast<std::uint8_t>(i);
    TDIBitmap8 image;
    image.SetSize(64, 32);
    // The file carries the same grey ramp as the session, so index 150 is written as grey 150, and
    // its nearest palette entry is index 150 again. With two equal colours in the palette the
    // quantiser could return either index.
    image.SetPalette(palette.data(), false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            image.At(x, y) = static_cast<std::uint8_t>(3 * x + 7 * y);
    TempDir dir;
    const std::string file = dir.File("skin.png");
    WriteBytesTo(file, EncodePng(image));
    host.openAnswers.push_back({file});
    ed.SetCurrentSkin(1);
    ed.SelectImageClick();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(doc.Main.Skins[1][static_cast<std::size_t>(y * 64 + x)],
                      static_cast<std::uint8_t>(3 * x + 7 * y));
    EXPECT_EQ(doc.Modified, 1);

    // No such file exists, so reading fails and the message names the full path.
    host.openAnswers.push_back({dir.File("missing.tga")});
    ed.SelectImageClick();
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, "Error Loading file: " + dir.File("missing.tga"));
}

TEST_F(SkinEditorTest, SkinImageOfAnotherSizeAsksAndFitsEverySkin) {
    struct Case {
        const char* name;
        int width, height; // of the image
        int skinWidth;     // its stride: the width rounded up to a multiple of 4
    };
    // The skin takes the image's stride as its width: 32 and 100 are multiples of 4 already, while
    // 5 is rounded up to 8.
    const Case cases[] = {{"smaller", 32, 16, 32}, {"larger", 100, 40, 100}, {"odd width", 5, 3, 8}};
    for (const auto& c : cases) {
        TempDir dir;
        MakeQuadModel(doc.Main, 2);
        ed.ReloadSkinImage();
        ed.SetCurrentSkin(1);
        doc.Modified = 0;
        host.messages.clear();
        view.skinSizes.clear();
        lists.Paint.Undos.Push(std::make_unique<SkinPaintUndoNode>("Paint", doc.Main, 0), doc.Main);
        TCompleteModel before;
        // The import changes the size of every skin, so the old pixels are kept in a second model
        // for the comparison below.
        before.Assign(doc.Main);
        host.openAnswers.push_back({WritePcxFile(dir, "image.pcx", c.width, c.height)});
        ed.SelectImageClick();
        ASSERT_EQ(host.messages.size(), 1u) << c.name;
        EXPECT_EQ(host.messages[0].text,
                  "Bitmap's width and height are not the same as the current skin, continue?");
        EXPECT_EQ(host.messages[0].title, "Size difference");
        EXPECT_EQ(host.messages[0].buttons, MsgButtons::OkCancel);
        const TCompleteModel& m = doc.Main;
        ASSERT_EQ(m.Header.SkinWidth, c.skinWidth) << c.name;
        ASSERT_EQ(m.Header.SkinHeight, c.height) << c.name;
        // The mapping is scaled with the padded width, not the image's. Vertex 3 at (30, 20) goes
        // to (15, 10) for the smaller image, (46.875, 25) for the larger and (3.75, 1.875) for the
        // odd one.
        EXPECT_FLOAT_EQ(m.SkinVerts[3].S, 30.0f * c.skinWidth / 64) << c.name;
        EXPECT_FLOAT_EQ(m.SkinVerts[3].T, 20.0f * c.height / 32) << c.name;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.skinWidth; ++x) {
                const std::size_t p = static_cast<std::size_t>(y * c.skinWidth + x);
                // Skins that were not imported are cropped or extended, not stretched: each pixel
                // keeps its place, and the area outside the old 64 x 32 is 0.
                const std::uint8_t old =
                    (x < 64 && y < 32) ? before.Skins[0][static_cast<std::size_t>(y * 64 + x)] : 0;
                ASSERT_EQ(m.Skins[0][p], old) << c.name << " other skin " << x << "," << y;
                // Columns that exist only through rounding are 0: for the image 5 wide those are
                // columns 5 to 7.
                const std::uint8_t image = x < c.width ? static_cast<std::uint8_t>(3 * x + 7 * y) : 0;
                ASSERT_EQ(m.Skins[1][p], image) << c.name << " imported " << x << "," << y;
            }
        // The view is told once, with the final size, not once for each skin that is refitted.
        EXPECT_EQ(view.skinSizes, (std::vector<std::pair<int, int>>{{c.skinWidth, c.height}})) << c.name;
        EXPECT_EQ(ed.Surface().width, c.skinWidth) << c.name;
        EXPECT_EQ(lists.Paint.Undos.Count(), 0) << c.name;
        EXPECT_EQ(doc.Modified, 1) << c.name;
    }
}

TEST_F(SkinEditorTest, SkinImageCancelledOrUnreadableChangesNothing) {
    TempDir dir;
    const std::string before = Mapping(doc.Main);
    const auto skin0 = doc.Main.Skins[0];
    host.openAnswers.push_back({WritePcxFile(dir, "small.pcx", 8, 8)});
    // The 8 x 8 image differs from the 64 x 32 skin, so the size question comes up, and this
    // answer declines it.
    host.answers.push_back(MsgResult::Cancel);
    ed.SelectImageClick();
    EXPECT_EQ(doc.Main.Header.SkinWidth, 64);
    EXPECT_EQ(doc.Main.Skins[0], skin0);
    EXPECT_EQ(Mapping(doc.Main), before);

    const std::string junk = dir.File("junk.pcx");
    // A PCX header alone takes 128 bytes, so three bytes cannot be read as an image.
    WriteBytesTo(junk, {1, 2, 3});
    host.openAnswers.push_back({junk});
    ed.SelectImageClick();
    EXPECT_EQ(doc.Main.Skins[0], skin0);
    EXPECT_EQ(doc.Modified, 0);

    MakeQuadModel(doc.Main, 0);
    // The size question from the first part is still in the list and would spoil the count.
    host.messages.clear();
    ed.SelectImageClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "There are no skins in this model.");
}

TEST_F(SkinEditorTest, SkinImageIntoASkinOfWidthZeroKeepsTheSCoordinates) {
    TempDir dir;
    MakeSkinModel(doc.Main, 0, 32, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {0, 1, 2}}},
                  {{10, 8}, {20, 16}, {0, 0}});
    // The image is 8 x 8 and the old skin 0 x 32: S has no ratio and stays at 10, T is scaled by
    // 8/32 from 8 to 2.
    host.openAnswers.push_back({WritePcxFile(dir, "image.pcx", 8, 8)});
    ed.SelectImageClick();
    EXPECT_EQ(doc.Main.Header.SkinWidth, 8);
    EXPECT_EQ(Sv(0).S, 10.0f);
    EXPECT_EQ(Sv(0).T, 2.0f);
}

TEST_F(SkinEditorTest, ExportWritesThePictureWithTheMeshInEachFormat) {
    TempDir dir;
    // The exports write the painted surface, so it is painted first and then serves as the
    // reference for all three files.
    ed.Paint();
    struct Case {
        SkinImageFormat format;
        const char* file;
        const char* extension;
    };
    for (const Case& c :
         {Case{SkinImageFormat::Bmp, "out.bmp", "BMP"}, Case{SkinImageFormat::Pcx, "out.pcx", "PCX"},
          Case{SkinImageFormat::Png, "out.png", "PNG"}}) {
        host.saveAnswers.push_back(dir.File(c.file));
        ASSERT_TRUE(ed.ExportImageClick(c.format)) << c.file;
        EXPECT_EQ(host.dialogRequests.back().title, "Export Image...");
        EXPECT_EQ(host.dialogRequests.back().defaultExtension, c.extension);
        EXPECT_EQ(host.dialogRequests.back().initialDirectory, doc.BasePath);
    }
    EXPECT_EQ(ReadBytes(dir.File("out.bmp")), EncodeBmp(ed.Surface()));
    TDIBitmap8 back;
    ASSERT_TRUE(ReadPcx(back, dir.File("out.pcx")).Ok());
    // The width is compared first, and the rows are then read by the stride, which can be larger
    // than the width.
    ASSERT_EQ(back.width, 64);
    // The PCX holds the surface: skin and outlines, top row first.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(back.pixels[static_cast<std::size_t>(y * back.stride + x)], ed.Surface().At(x, y));
    // This point lies on an outline of the mesh. Without it the pixel comparison would also pass
    // for a surface holding the bare skin.
    EXPECT_EQ(ed.Surface().At(20, 10), colours[SchemeColour::SkinWireframe]);
    const auto png = ReadBytes(dir.File("out.png"));
    // Guards the reads up to byte 23.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // Eight signature bytes, four of chunk length and four of chunk type put the width at bytes 16
    // to 19 and the height at 20 to 23. Both sizes are below 256, so the last byte of each holds
    // the whole value.
    EXPECT_EQ(png[19], 64); // IHDR width, big-endian
    EXPECT_EQ(png[23], 32); // IHDR height
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SkinEditorTest, AFailedExportIsReported) {
    TempDir dir;
    // The directory "missing" is not created, so the file cannot be opened for writing.
    const std::string name = dir.File("missing/out.bmp");
    host.saveAnswers.push_back(name);
    EXPECT_FALSE(ed.ExportImageClick(SkinImageFormat::Bmp));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not write file: " + name);
    EXPECT_EQ(host.messages[0].title, "Error");
    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(ed.ExportImageClick(SkinImageFormat::Pcx));
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(SkinEditorTest, SkinMeshRoundTripsThroughAscUndoably) {
    TempDir dir;
    const std::string file = dir.File("mesh.asc");
    host.saveAnswers.push_back(file);
    ASSERT_TRUE(ed.SkinMeshToAscClick());
    EXPECT_EQ(host.dialogRequests.back().filter, "ASCII files (*.ASC)|*.ASC");
    const std::string original = Mapping(doc.Main);

    // Deleting vertex 3 makes the mapping differ in count, corners and coordinates, so the import
    // has to restore all of them from the file.
    Sv(3).Selected = 1;
    ed.DeleteSelectedButClick();
    const std::string changed = Mapping(doc.Main);
    doc.Modified = 0;
    host.openAnswers.push_back({dir.File("MESH.Asc")}); // the extension is compared without case
    // The file may be renamed after its name is queued, as the answer is used only when the dialog
    // opens in the next call.
    std::filesystem::rename(file, dir.File("MESH.Asc"));
    ed.SkinMeshFromAscClick();
    EXPECT_EQ(Mapping(doc.Main), original);
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_EQ(UndoCaption(), "Skin Mesh");
    ed.UndoClick();
    // Undo leads back to the mapping just before the import, with vertex 3 still deleted, not to
    // the one that was exported.
    EXPECT_EQ(Mapping(doc.Main), changed);
}

TEST_F(SkinEditorTest, SkinMeshFromAscIgnoresOtherFilesAndReportsAMismatch) {
    TempDir dir;
    const std::string before = Mapping(doc.Main);
    // The extension decides: a name not ending in .asc is passed over silently, without even an
    // error for a file that does not exist.
    host.openAnswers.push_back({dir.File("mesh.txt")});
    ed.SkinMeshFromAscClick();
    EXPECT_TRUE(host.messages.empty());

    // One triangle where the document has two: the file itself is well formed, but its faces
    // cannot be matched to the model's. It is written by the exporter directly and leaves the
    // document untouched.
    TCompleteModel other;
    MakeSkinModel(other, 8, 8, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {0, 1, 2}}},
                  {{1, 1}, {2, 2}, {3, 3}});
    const std::string file = dir.File("one.asc");
    ASSERT_TRUE(ExportSkinMesh(other, file).Ok());
    host.openAnswers.push_back({file});
    ed.SkinMeshFromAscClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(Mapping(doc.Main), before);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(lists.Skin.Undos.Count(), 0);
}

TEST_F(SkinEditorTest, AFailedSkinMeshExportIsReported) {
    TempDir dir;
    const std::string name = dir.File("missing/mesh.asc");
    host.saveAnswers.push_back(name);
    EXPECT_FALSE(ed.SkinMeshToAscClick());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not write file: " + name);
}

// Commands that give skin vertices or skins new numbers renew that numbering, so a record made for
// the old numbers, on any list, no longer fits even where the counts stayed the same; undoing a
// mapping command brings its numbering back.
TEST_F(SkinEditorTest, RenumberingCommandsRenewTheNumberingOfWhatTheyRenumber) {
    TempDir dir;
    const std::string mesh = dir.File("mesh.asc");
    host.saveAnswers.push_back(mesh);
    ASSERT_TRUE(ed.SkinMeshToAscClick());
    const std::string pcx = WritePcxFile(dir, "small.pcx", 32, 16);
    struct Case {
        const char* name;
        ModelPart part;
        bool undoable;
        std::function<void()> run;
    };
    // The steps are stored as functions that capture the fixture by reference and run later, each
    // on a freshly filled model. The second field names the part whose numbers must change; the
    // third says whether the skin list can undo the command.
    const Case cases[] = {
        {"detach", ModelPart::SkinVerts, true,
         [&] {
             ed.SelectFaceButClick();
             doc.Main.Tris[0].SkinSelected = 1;
             ed.DetachButClick();
         }},
        {"delete", ModelPart::SkinVerts, true,
         [&] {
             Sv(3).Selected = 1;
             ed.DeleteSelectedButClick();
         }},
        {"get position", ModelPart::SkinVerts, true,
         [&] {
             doc.Main.Tris[0].Selected = 1;
             view.mainFaces = true;
             host.getPositionAnswers.push_back(GetPositionAnswer{ProjectionSide::Front, 90, false});
             ed.GetPositionFromModelClick();
         }},
        {"skin mesh of the same count", ModelPart::SkinVerts, true,
         [&] {
             // The vertex count stays at 4 here, so comparing counts alone would not notice that
             // the numbers were assigned anew.
             Sv(0).S += 5; // moved, so the file changes the mapping
             host.openAnswers.push_back({mesh});
             ed.SkinMeshFromAscClick();
         }},
        {"add skin", ModelPart::Skins, false,
         [&] {
             host.addSkinAnswers.push_back(AddNewSkinAnswer{SkinInsertPlace::AfterLast, 0});
             ed.AddNewSkinClick();
         }},
        {"delete skin", ModelPart::Skins, false,
         [&] {
             host.answers.push_back(MsgResult::Yes);
             ed.DeleteCurrentSkinClick();
         }},
        {"resize to the same size", ModelPart::Skins, false,
         [&] {
             // The size does not change, but all skins are blanked, so records made for the old
             // pictures must stop matching.
             host.resizeAnswers.push_back(SkinResizeAnswer{"64", "32"});
             ed.ResizeSkinClick();
         }},
        {"skin image of another size", ModelPart::Skins, false,
         [&] {
             host.answers.push_back(MsgResult::Ok);
             host.openAnswers.push_back({pcx});
             ed.SelectImageClick();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeQuadModel(doc.Main, 3);
        ed.ReloadSkinImage();
        // The detach case leaves the editor in face mode, while the delete case selects a vertex
        // and needs vertex mode.
        ed.SelectVertexButClick();
        // Drops the records of earlier cases, so that the undo below can only reach the command
        // just run.
        lists.Skin.Clear();
        const ModelNumbering before = doc.Main.Numbering;
        const ModelShape shape = ModelShape::Of(doc.Main);
        c.run();
        // Makes sure the command did its work: one that was refused or cancelled would say nothing
        // about numbering.
        ASSERT_EQ(doc.Modified, 1);
        doc.Modified = 0;
        EXPECT_FALSE(doc.Main.Numbering.Matches(before, c.part));
        EXPECT_FALSE(ModelShape::Of(doc.Main).Matches(shape, c.part));
        // The parts combine as bit flags. This is everything except the part under test, which
        // must keep its numbering so that records about it stay usable.
        const ModelPart others = c.part == ModelPart::Skins
                                     ? ModelPart::Verts | ModelPart::Tris | ModelPart::SkinVerts
                                     : ModelPart::Verts | ModelPart::Tris | ModelPart::Skins;
        EXPECT_TRUE(doc.Main.Numbering.Matches(before, others));
        if (c.undoable) {
            ed.UndoClick();
            EXPECT_TRUE(doc.Main.Numbering.Matches(before, c.part));
        }
    }
}

} // namespace
} // namespace karst

namespace karst {
namespace {

// A damaged model (a corner naming a skin vertex beyond the array, a skin buffer shorter than the skin
// size) reaches every operation without a read or write outside the arrays.
TEST_F(SkinEditorTest, CornersNamingNoSkinVertexAreNeverFollowed) {
    // The model has four skin vertices, so 99 is past the end and -3 before the start, one in each
    // triangle. The third skin keeps 10 bytes of the 2048 that 64 x 32 needs.
    doc.Main.Tris[1].SkinVerts[1] = 99;
    doc.Main.Tris[0].SkinVerts[2] = -3;
    doc.Main.Skins[2].resize(10);
    for (auto& t : doc.Main.Tris)
        t.Selected = t.SkinSelected = 1;
    ed.SelectClick(SkinSelectCommand::All);
    ed.Paint();
    // Runs the pointer and the commands in both modes, since selecting, moving and detaching reach
    // the corners by way of vertices in one and of faces in the other.
    for (auto mode : {SkinElementMode::SkinVertices, SkinElementMode::SkinFaces}) {
        mode == SkinElementMode::SkinFaces ? ed.SelectFaceButClick() : ed.SelectVertexButClick();
        for (auto c : {SkinSelectCommand::Connected, SkinSelectCommand::Touching, SkinSelectCommand::Inverse,
                       SkinSelectCommand::All})
            ed.SelectClick(c);
        // A single point makes a click without movement; the next drag spans the whole 64 x 32
        // skin.
        Drag({{12, 12}});
        Drag({{0, 0}, {64, 32}});
        ed.ToolClick(SkinTool::Move);
        Drag({{12, 12}, {14, 13}});
        ed.ToolClick(SkinTool::Move);
        ed.MirrorButClick();
        ed.DetachButClick();
        ed.WeldVerticesButClick();
        ed.SkinCoverageClick();
        ed.Paint();
    }
    ed.SelectVertexButClick();
    // One vertex is left out, because deleting every skin vertex is refused and the renumbering
    // would not run.
    Sv(0).Selected = 0;
    ed.DeleteSelectedButClick();
    view.mainFaces = true;
    host.getPositionAnswers.push_back(GetPositionAnswer{ProjectionSide::Front, 180, false});
    ed.GetPositionFromModelClick();
    ed.SetCurrentSkin(2);
    EXPECT_FALSE(ed.Paint().Valid); // the short buffer is not drawn
    // Replays every recorded state backwards, so the undo records are also tried on a model with
    // bad corners.
    while (lists.Skin.Undos.Count() > 0)
        ed.UndoClick();
    // A bad corner may keep its own value, and any other must name an existing vertex. Renumbering
    // that treated 99 or -3 as an index would leave some third value here.
    for (const auto& t : doc.Main.Tris)
        for (auto s : t.SkinVerts)
            EXPECT_TRUE(s == 99 || s == -3 || (s >= 0 && s < doc.Main.Header.NumSkinVerts)) << s;
}

} // namespace
} // namespace karst
