// The skin editor window's Resize Skin and Skin Image questions: Resize asks before it clears the
// pictures and is undone from the window's Undo item with the view following the size; a PCX file
// in another palette asks whether to remap its colours.
#include "QtTestApp.h"
#include "ProgramDirectory.h"
#include "skins/SkinTestModel.h"

#include "formats/Native.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "platform/ScriptedHost.h"
#include "ui/MainForm.h"
#include "ui/SkinEditForm.h"

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// Drives the skin editor window of a shown main form through its menu actions, with a ScriptedHost
// supplying the file names, sizes and message answers. SetUp saves a quad model to a temporary
// directory, opens it with the Open action and keeps a copy in `original`. A test queues its
// answers on the host first and then triggers the action, because the questions are asked while
// the action runs. The results are read back from the document and from the editor's surface.
class SkinResizeImportWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheApp();
        dir = fs::temp_directory_path() /
              ("karst_uiresize_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The name is the same on each run of a test, so whatever an interrupted run left behind
        // is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        host.programDirectory = dir.string() + "/";
        karst::uitest::WriteSupportFiles(dir);
        form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        ASSERT_TRUE(form->FormShow());
        Pump();
        TCompleteModel m;
        test::MakeQuadModel(m, 2);
        const std::string path = (dir / "skins.kst").string();
        ASSERT_TRUE(SaveNative(m, path).Ok());
        host.openAnswers = {{path}};
        form->Action("Open")->trigger();
        Pump();
        skins = form->SkinEditForm();
        ASSERT_NE(skins, nullptr);
        form->Action("EditSkins")->trigger();
        skins->resize(630, 500);
        Pump();
        // Copied from the document after loading, not from `m`, so the comparisons start from what
        // the program really holds.
        original.Assign(Model());
        // Dropped so that the tests, which expect exactly one message, count just their own
        // questions.
        host.messages.clear();
    }
    void TearDown() override {
        form.reset();
        fs::remove_all(dir);
    }
    TCompleteModel& Model() { return form->Doc().Main; }
    SkinEditor& Ed() { return form->Session().SkinEdit; }

    fs::path dir;
    ScriptedHost host;
    // Members are destroyed in reverse order, so the host outlives the resources and both outlive
    // the form.
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
    TSkinEditForm* skins = nullptr;
    TCompleteModel original;
};

TEST_F(SkinResizeImportWindowTest, ResizeAsksAndIsUndoneFromTheWindow) {
    host.resizeAnswers = {SkinResizeAnswer{"32", "16"}};
    host.answers = {MsgResult::No};
    skins->Action("ResizeSkin")->trigger();
    Pump();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Resizing clears every skin picture. Resize the skins?");
    EXPECT_EQ(Model().Header.SkinWidth, 64);
    EXPECT_EQ(Model().Skins, original.Skins);

    host.resizeAnswers = {SkinResizeAnswer{"32", "16"}};
    host.answers = {MsgResult::Yes};
    skins->Action("ResizeSkin")->trigger();
    Pump();
    EXPECT_EQ(Model().Header.SkinWidth, 32);
    EXPECT_EQ(Ed().Surface().width, 32);
    ASSERT_TRUE(skins->Action("SkinUndoMenu")->isEnabled());

    skins->Action("SkinUndoMenu")->trigger();
    Pump();
    EXPECT_EQ(Model().Header.SkinWidth, 64);
    EXPECT_EQ(Model().Header.SkinHeight, 32);
    EXPECT_EQ(Model().Skins, original.Skins);
    // Undo has to bring back the skin vertices along with the pictures and the size.
    EXPECT_EQ(Model().SkinVerts[3].S, original.SkinVerts[3].S);
    EXPECT_EQ(Ed().Surface().width, 64);
    EXPECT_EQ(Ed().Surface().height, 32);

    skins->Action("SkinRedoMenu")->trigger();
    Pump();
    EXPECT_EQ(Model().Header.SkinWidth, 32);
    EXPECT_EQ(Ed().Surface().width, 32);
}

TEST_F(SkinResizeImportWindowTest, APcxInAnotherPaletteAsksWhetherToRemap) {
    // Pixel value v of the file shows the program colour of index v + 1.
    PaletteBytes shifted{};
    // Byte i takes byte i + 3, one colour further on: entry 40 (bytes 120 to 122) gets entry 41's
    // bytes 123 to 125, and entry 255 wraps round to entry 0.
    for (std::size_t i = 0; i < 768; ++i)
        shifted[i] = resources.palette[(i + 3) % 768];
    TDIBitmap8 image;
    image.SetSize(64, 32);
    image.SetPalette(shifted.data(), false);
    image.Clear(40);
    const std::string file = (dir / "shifted.pcx").string();
    ASSERT_TRUE(WritePcx(image, file).Ok());
    auto colour = [this](int index) {
        const std::size_t i = 3 * static_cast<std::size_t>(index);
        return std::array<std::uint8_t, 3>{resources.palette[i], resources.palette[i + 1],
                                           resources.palette[i + 2]};
    };

    host.openAnswers = {{file}};
    host.answers = {MsgResult::No};
    skins->Action("SelectImage")->trigger();
    Pump();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Palette difference");
    // The picture is one flat colour, so a single texel speaks for it. Answering No keeps index 40
    // although it now shows another colour.
    EXPECT_EQ(Model().Skins[0][5], 40);

    host.openAnswers = {{file}};
    host.answers = {MsgResult::Yes};
    skins->Action("SelectImage")->trigger();
    Pump();
    // Compared as colours, not indices: a palette may hold the same colour twice, and either index
    // would be a correct match.
    EXPECT_EQ(colour(Model().Skins[0][5]), colour(41));
}

} // namespace
