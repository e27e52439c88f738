// "Resize Skin..." asks before it clears the pictures and is undone as one record: the skins, their
// size and the mapping come back exactly, redo resizes again, and a record the model has moved on
// from is refused.
#include "SkinEditorFixture.h"
#include "undo/SkinSizeUndoNode.h"

#include <gtest/gtest.h>

namespace karst::test {
namespace {

constexpr const char* kQuestion = "Resizing clears every skin picture. Resize the skins?";

class SkinResizeUndoTest : public SkinEditorTest {
  protected:
    SkinResizeUndoTest() {
        MakeQuadModel(doc.Main, 2);
        Sv(1).Selected = 1;
        Sv(2).S = 12.75f; // a coordinate that scaling there and back would not give back exactly
        ed.ReloadSkinImage();
        doc.Modified = 0;
        before.Assign(doc.Main);
    }
    void Resize(const char* w, const char* h, MsgResult answer) {
        host.resizeAnswers.push_back(SkinResizeAnswer{w, h});
        host.answers.push_back(answer);
        ed.ResizeSkinClick();
    }
    void ExpectAsBefore() const {
        const TCompleteModel& m = doc.Main;
        EXPECT_EQ(m.Header.SkinWidth, 64);
        EXPECT_EQ(m.Header.SkinHeight, 32);
        EXPECT_EQ(m.Header.NumSkins, 2);
        EXPECT_EQ(m.Skins, before.Skins);
        ASSERT_EQ(m.SkinVerts.size(), before.SkinVerts.size());
        for (std::size_t i = 0; i < m.SkinVerts.size(); ++i) {
            EXPECT_EQ(m.SkinVerts[i].S, before.SkinVerts[i].S) << i;
            EXPECT_EQ(m.SkinVerts[i].T, before.SkinVerts[i].T) << i;
            EXPECT_EQ(m.SkinVerts[i].Selected, before.SkinVerts[i].Selected) << i;
        }
    }
    TCompleteModel before;
};

TEST_F(SkinResizeUndoTest, NoLeavesEverythingAsItWas) {
    Resize("32", "16", MsgResult::No);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, kQuestion);
    EXPECT_EQ(host.messages[0].title, "Confirmation");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
    ExpectAsBefore();
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(lists.Skin.Undos.Count(), 0);
    EXPECT_TRUE(view.skinSizes.empty());
}

TEST_F(SkinResizeUndoTest, UndoBringsBackThePicturesAndTheMappingAndRedoResizesAgain) {
    Resize("32", "16", MsgResult::Yes);
    ASSERT_EQ(doc.Main.Header.SkinWidth, 32);
    EXPECT_EQ(doc.Main.Skins[0], std::vector<std::uint8_t>(32 * 16, 0));
    EXPECT_EQ(UndoCaption(), "Resize Skin");
    EXPECT_EQ(lists.Skin.Undos.Newest()->SizeInBytes(), 2 * 64 * 32 + 12 * 4 + 36);
    std::vector<TSkinVertex> resized = doc.Main.SkinVerts;

    view.skinSizes.clear();
    ed.UndoClick();
    ExpectAsBefore();
    // The view and the texture row tables follow the size back.
    EXPECT_EQ(view.skinSizes, (std::vector<std::pair<int, int>>{{64, 32}}));
    EXPECT_EQ(ed.Surface().width, 64);
    EXPECT_EQ(lists.Skin.Redos.Count(), 1);

    ed.RedoClick();
    EXPECT_EQ(doc.Main.Header.SkinWidth, 32);
    EXPECT_EQ(doc.Main.Header.SkinHeight, 16);
    EXPECT_EQ(doc.Main.Skins,
              std::vector<std::vector<std::uint8_t>>(2, std::vector<std::uint8_t>(32 * 16, 0)));
    for (std::size_t i = 0; i < resized.size(); ++i) {
        EXPECT_EQ(doc.Main.SkinVerts[i].S, resized[i].S) << i;
        EXPECT_EQ(doc.Main.SkinVerts[i].T, resized[i].T) << i;
    }
    EXPECT_EQ(view.skinSizes.back(), std::make_pair(32, 16));
    EXPECT_EQ(ed.Surface().width, 32);

    // And back once more: the redo list's record was made for the resized model.
    ed.UndoClick();
    ExpectAsBefore();
}

TEST_F(SkinResizeUndoTest, ARecordTheModelMovedOnFromIsRefused) {
    Resize("32", "16", MsgResult::Yes);
    // The main editor renumbers the skin vertices (a face deleted, an unused skin vertex dropped).
    doc.Main.Renumbered(ModelPart::SkinVerts);
    const std::vector<std::uint8_t> blank(32 * 16, 0);
    ed.UndoClick();
    EXPECT_EQ(doc.Main.Header.SkinWidth, 32);
    EXPECT_EQ(doc.Main.Skins[0], blank);
    EXPECT_EQ(lists.Skin.Undos.Count(), 0);

    // A record that meets another number of skin vertices applies nothing either.
    SkinSizeUndoNode record("Resize Skin", doc.Main);
    doc.Main.SkinVerts.pop_back();
    doc.Main.Header.NumSkinVerts = 3;
    record.RememberShape(doc.Main);
    EXPECT_FALSE(record.Apply(UndoContext{doc.Main}));
    EXPECT_EQ(doc.Main.SkinVerts.size(), 3u);
}

TEST_F(SkinResizeUndoTest, AModelWithoutSkinsIsNotAskedButStillUndoes) {
    doc.Main.Skins.clear();
    doc.Main.Header.NumSkins = 0;
    host.resizeAnswers.push_back(SkinResizeAnswer{"128", "64"});
    ed.ResizeSkinClick();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Sv(1).S, 60.0f);
    ed.UndoClick();
    EXPECT_EQ(doc.Main.Header.SkinWidth, 64);
    EXPECT_EQ(Sv(1).S, 30.0f);
    EXPECT_EQ(Sv(2).S, 12.75f);
}

} // namespace
} // namespace karst::test
