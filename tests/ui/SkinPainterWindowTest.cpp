// The skin painter as the main window runs it: View > "Skin Painter..." opens it on the document's
// current skin, strokes, swaps, picks and camera drags arrive through real Qt input on its view, and
// "Update Main View" keeps the main window's textured camera view in step with what is painted, the
// camera it turns, undo and redo and Replace Color Range. Loading another model empties the paint
// lists and the painter shows the new skin.
#include "QtTestApp.h"
#include "skins/SkinTestModel.h"

#include "formats/Native.h"
#include "image/Palette.h"
#include "platform/ScriptedHost.h"
#include "skins/SkinPainter.h"
#include "ui/MainForm.h"
#include "ui/PaletteCells.h"
#include "ui/ReplaceColorsForm.h"
#include "ui/SkinEditForm.h"
#include "ui/SkinPainterForm.h"
#include "undo/UndoPair.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using namespace karst;
using karst::test::MakeSkinModel;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// A quad facing the default camera on a 64 x 32 skin filled with one palette index.
void QuadModel(TCompleteModel& m, int fill) {
    MakeSkinModel(m, 64, 32, 1, {{0, -20, 10}, {0, 20, 10}, {0, -20, -10}, {0, 20, -10}},
                  {{{0, 1, 2}, {0, 1, 2}}, {{1, 3, 2}, {1, 3, 2}}}, {{0, 0}, {64, 0}, {0, 32}, {64, 32}});
    std::fill(m.Skins[0].begin(), m.Skins[0].end(), static_cast<std::uint8_t>(fill));
}

int Count(const TDIBitmap8& s, int index) {
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            n += s.At(x, y) == index;
    return n;
}

constexpr int kSkin = 40;    // the skin's fill
constexpr int kPaint = 120;  // the foreground colour
constexpr int kSecond = 200; // the background colour, and the fill of the second model

class SkinPainterWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheApp();
        dir =
            fs::temp_directory_path() /
            ("karst_uipaint_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        host.programDirectory = dir.string() + "/";
        fs::copy_file(fs::path(KARST_BIN_DIR) / "QUAKE2.PAL", dir / "QUAKE2.PAL");
        // A lighting table that keeps every colour, so the camera view shows the skin's own indices.
        std::string light(65536, '\0');
        for (int c = 0; c < 256; ++c)
            for (int level = 0; level < 256; ++level)
                light[static_cast<std::size_t>(c * 256 + level)] = static_cast<char>(c);
        std::ofstream(dir / "QUAKE2.LIG", std::ios::binary) << light;
        // The painting table of the program's palette, as the program would compute it.
        std::ifstream pal(dir / "QUAKE2.PAL", std::ios::binary);
        const std::string palette{std::istreambuf_iterator<char>(pal), {}};
        ASSERT_EQ(palette.size(), kPaletteBytes);
        ComputePaintTable(reinterpret_cast<const std::uint8_t*>(palette.data()), table.data());
        table[0x4000] ^= 1; // a mark: the painter reads the file rather than computing its own
        std::ofstream(dir / "QUAKE2.PAI", std::ios::binary)
            .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));

        form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        ASSERT_TRUE(form->FormShow());
        Pump();
        Load(kSkin);
        form->activateWindow();
        Pump();
        form->Action("Draw3DBackfaces")->trigger();
        form->Action("TextureMapped3D")->trigger();
        ASSERT_TRUE(form->Action("TextureMapped3D")->isChecked());
        Pump();
        ASSERT_GT(Count(Camera(), kSkin), 0);

        form->Action("SkinPainter")->trigger();
        window = form->SkinPainterForm();
        ASSERT_NE(window, nullptr);
        window->resize(600, 450);
        Pump();
        ASSERT_TRUE(window->isVisible());
        painter = form->Painter();
        ASSERT_NE(painter, nullptr);
        centre = QPoint(window->ViewWidget()->width() / 2, window->ViewWidget()->height() / 2);
    }
    void TearDown() override {
        form.reset();
        fs::remove_all(dir);
    }

    void Load(int fill) {
        TCompleteModel m;
        QuadModel(m, fill);
        const std::string path = (dir / ("quad" + std::to_string(fill) + ".kst")).string();
        ASSERT_TRUE(SaveNative(m, path).Ok());
        form->Doc().Modified = 0;
        host.openAnswers = {{path}};
        form->Action("Open")->trigger();
        Pump();
        ASSERT_EQ(form->Doc().Main.Skins.size(), 1u);
    }

    // What the skin editor window paints, once it has painted.
    const TDIBitmap8& SkinEditorShows() {
        TSkinEditForm* skins = form->SkinEditForm();
        if (!skins->isVisible()) {
            form->Action("EditSkins")->trigger();
            Pump();
        }
        skins->ClientArea()->grab();
        return form->Session().SkinEdit.Surface();
    }
    const TDIBitmap8& Camera() const { return form->PaneSurface(kPaneCamera); }
    std::vector<std::uint8_t>& Skin() { return form->Doc().Main.Skins[0]; }
    std::uint8_t& SkinAt(const PainterTexel& t) { return Skin()[static_cast<std::size_t>(t.T * 64 + t.S)]; }

    // Qt input on the painter's view, in its logical coordinates.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* v = window->ViewWidget();
        QMouseEvent ev(type, QPointF(at), v->mapToGlobal(QPointF(at)), button, held, mods);
        QCoreApplication::sendEvent(v, &ev);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, button, button, mods);
        Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
        Pump();
    }
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, from, button, button);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, button);
        Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
        Pump();
    }
    // The view pixel of `at` in device pixels, as the painter counts them.
    std::optional<PainterTexel> TexelUnder(QPoint at) const {
        const qreal r = window->DevicePixelRatio();
        return painter->TexelAt(static_cast<int>(at.x() * r), static_cast<int>(at.y() * r));
    }
    void UseColours(int fore, int back) {
        painter->ColourListClick(fore);
        painter->ColourListRightPress(back);
        window->SyncControls();
    }

    fs::path dir;
    ScriptedHost host;
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
    TSkinPainterForm* window = nullptr;
    SkinPainter* painter = nullptr;
    QPoint centre;
    PaintTable table{}; // as written to QUAKE2.PAI
};

TEST_F(SkinPainterWindowTest, OpensOnTheCurrentSkinAndStrokesReachTheSkinEditorAndTheMainCamera) {
    EXPECT_EQ(window->windowTitle(), "Skin Painter");
    EXPECT_TRUE(painter->Mixer().Table() == table); // loaded from the support files at start-up
    EXPECT_GT(Count(painter->Surface(), kSkin), 0);
    const auto texel = TexelUnder(centre);
    ASSERT_TRUE(texel);
    UseColours(kPaint, kSecond);
    auto* brush = qobject_cast<QSpinBox*>(window->Control("DrawBrushSizeUpDown"));
    brush->setValue(8);
    ASSERT_EQ(painter->BrushSize, 8);
    Click(centre);
    EXPECT_EQ(SkinAt(*texel), kPaint);
    EXPECT_EQ(form->Doc().Modified, 1);
    EXPECT_EQ(painter->Surface().At(centre.x(), centre.y()), kPaint);
    EXPECT_GT(Count(SkinEditorShows(), kPaint), 0);
    EXPECT_GT(Count(Camera(), kPaint), 0); // "Update Main View" is checked at start

    // The right button paints with the background colour and swaps back on release.
    brush->setValue(1);
    const QPoint below = centre + QPoint(0, 12);
    const auto other = TexelUnder(below);
    ASSERT_TRUE(other);
    Click(below, Qt::RightButton);
    EXPECT_EQ(SkinAt(*other), kSecond);
    EXPECT_EQ(painter->ForeColour(), kPaint);
    EXPECT_EQ(painter->BackColour(), kSecond);
    EXPECT_GT(Count(Camera(), kSecond), 0);

    // Alt picks the texel under the pointer into the foreground (left) or background (right).
    Click(below, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(painter->ForeColour(), kSecond);
    Click(centre, Qt::RightButton, Qt::AltModifier);
    EXPECT_EQ(painter->BackColour(), kPaint);
    EXPECT_EQ(SkinAt(*texel), kPaint); // picking paints nothing
    EXPECT_EQ(form->Session().Undo.Paint.Undos.Caption(), "Undo Paint");

    // Undo and Redo from the painter's menu: the skin, the painter and the main camera follow.
    window->Action("UndoMenu")->trigger(); // the right-button stroke
    window->Action("UndoMenu")->trigger(); // the first stroke
    Pump();
    EXPECT_EQ(SkinAt(*texel), kSkin);
    EXPECT_EQ(SkinAt(*other), kSkin);
    EXPECT_EQ(Count(Camera(), kPaint), 0);
    EXPECT_EQ(Count(Camera(), kSecond), 0);
    EXPECT_EQ(Count(painter->Surface(), kPaint), 0);
    window->Action("RedoMenu")->trigger();
    Pump();
    EXPECT_EQ(SkinAt(*texel), kPaint);
    EXPECT_GT(Count(Camera(), kPaint), 0);
}

TEST_F(SkinPainterWindowTest, UpdateMainViewDecidesWhetherTheMainCameraFollows) {
    QAction* update = window->Action("UpdateMainView");
    update->trigger();
    ASSERT_FALSE(update->isChecked());
    EXPECT_FALSE(painter->UpdateMainView);
    UseColours(kPaint, kSecond);
    Click(centre);
    EXPECT_GT(Count(painter->Surface(), kPaint), 0);
    EXPECT_EQ(Count(Camera(), kPaint), 0); // left as it was

    // A camera drag turns the shared camera; the main view is drawn again only when asked to.
    qobject_cast<QToolButton*>(window->Control("PanBut"))->click();
    ASSERT_EQ(painter->Tool, PainterTool::Pan);
    const float yaw = form->Session().View.CameraYaw;
    const std::vector<std::uint8_t> before = Camera().pixels;
    Drag(centre, centre + QPoint(-20, 0));
    EXPECT_NE(form->Session().View.CameraYaw, yaw);
    EXPECT_EQ(Camera().pixels, before);

    update->trigger();
    ASSERT_TRUE(painter->UpdateMainView);
    Drag(centre, centre + QPoint(-20, 0));
    EXPECT_NE(Camera().pixels, before);
    EXPECT_GT(Count(Camera(), kPaint), 0); // the stroke shows once the main view is drawn again
    EXPECT_EQ(form->Session().Undo.Paint.Undos.Caption(), "Undo Paint"); // drags record nothing
}

TEST_F(SkinPainterWindowTest, ReplaceColorRangeFromTheEditMenuRecolorsTheSkinEverywhere) {
    UseColours(kSkin, kSkin);
    bool ran = false;
    QTimer::singleShot(0, window, [&] {
        auto* dialog = qobject_cast<TReplaceColorsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->ColorListBox->OnClick(kSecond);
        dialog->DrawEffectCombo->setCurrentIndex(0); // "Normal"
        ran = true;
        dialog->OkBut->click();
    });
    window->Action("ReplaceColorRange")->trigger();
    Pump();
    ASSERT_TRUE(ran);
    for (std::uint8_t t : Skin())
        ASSERT_EQ(t, kSecond);
    EXPECT_EQ(form->Doc().Modified, 1);
    EXPECT_EQ(form->Session().Undo.Paint.Undos.Caption(), "Undo Colour Replace");
    EXPECT_EQ(Count(painter->Surface(), kSkin), 0);
    EXPECT_GT(Count(painter->Surface(), kSecond), 0);
    EXPECT_EQ(Count(Camera(), kSkin), 0);
    EXPECT_GT(Count(Camera(), kSecond), 0);
    const TDIBitmap8& shown = SkinEditorShows();
    EXPECT_EQ(Count(shown, kSkin), 0);
    EXPECT_GT(Count(shown, kSecond), 0);
}

TEST_F(SkinPainterWindowTest, LoadingAnotherModelEmptiesThePaintListsAndShowsItsSkin) {
    UseColours(kPaint, kSecond);
    Click(centre);
    ASSERT_EQ(form->Session().Undo.Paint.Undos.Caption(), "Undo Paint");
    form->Doc().Modified = 0;
    Load(kSecond);
    EXPECT_EQ(form->Session().Undo.Paint.Undos.Caption(), "Undo ");
    EXPECT_FALSE(window->Action("UndoMenu")->isEnabled());
    EXPECT_EQ(Count(painter->Surface(), kSkin), 0);
    EXPECT_EQ(Count(painter->Surface(), kPaint), 0);
    EXPECT_GT(Count(painter->Surface(), kSecond), 0);
    // The stroke lands on the new skin only.
    const auto texel = TexelUnder(centre);
    ASSERT_TRUE(texel);
    Click(centre);
    EXPECT_EQ(SkinAt(*texel), kPaint);
}

} // namespace
