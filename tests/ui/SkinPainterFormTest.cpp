// The "Skin Painter" window and the "Replace Color Range" dialog on Qt's offscreen platform: their
// controls, menus and keys, and that pointer events on the view reach the painter.
#include "ui/SkinPainterForm.h"
#include "QtTestApp.h"
#include "skins/PainterFixture.h"
#include "ui/PaletteCells.h"
#include "ui/ReplaceColorsForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace karst;
using namespace karst::test;

namespace {

using karst::uitest::TheApp;

// Each test gets a fresh editor, painter and shown window. The members are declared in dependency
// order: the editor is built on the view and resources, and the skin editor, painter and form each
// take references to objects above them. A new member that others refer to belongs above its
// users.
class SkinPainterFormTest : public ::testing::Test {
  protected:
    ScriptedHost host;
    Resources resources{host};
    EditorView editorView;
    std::unique_ptr<Editor> e;
    std::unique_ptr<SkinEditor> skins;
    std::unique_ptr<SkinPainter> painter;
    std::unique_ptr<TSkinPainterForm> form;

    // The order matters: the application object must exist before a widget is created, and the
    // model, camera and palette are in place before the form is built on them.
    void SetUp() override {
        TheApp();
        e = std::make_unique<Editor>(editorView, resources);
        e->FormCreate();
        MakeSquareModel(e->Doc.Main);
        e->Display.Draw3DBackfaces = true;
        // Fixes the camera with no pan or rotation, so the middle of the view looks straight at
        // the model. The painting test depends on this, because it needs a texel under the centre
        // pixel.
        ViewParams& v = e->View;
        v.PanX = v.PanY = v.PanZ = 0.0f;
        v.CameraYaw = v.CameraPitch = 0.0f;
        v.CameraDistance = 100.0f;
        v.CameraScale = 100.0f;
        skins = std::make_unique<SkinEditor>(e->Doc, e->Undo);
        painter = std::make_unique<SkinPainter>(*e, *skins);
        UseTestColours(painter->Mixer());
        const PaletteBytes p = TestPalette();
        painter->SetPalette(p.data());
        form = std::make_unique<TSkinPainterForm>(*e, *skins, *painter);
        form->show();
        // Lets the pending show, layout and resize events run, so that the tests read settled
        // widget sizes.
        QCoreApplication::processEvents();
    }
    // Releases in the reverse of the order in SetUp, so nothing outlives an object it holds a
    // reference to. The host, resources and view are plain members and go last.
    void TearDown() override {
        form.reset();
        painter.reset();
        skins.reset();
        e.reset();
    }

    // Finds a control by name and casts it to the wanted widget type. A wrong type and an unknown
    // name both end as null, which is recorded as a non-fatal failure naming the control; the null
    // is still returned.
    template <class W> W* Get(const char* name) {
        auto* w = qobject_cast<W*>(form->Control(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Delivers the event synchronously, so its effects can be checked as soon as this returns.
    // Qt's convention applies: button is the one that changed, held is the state afterwards. A
    // left press therefore passes LeftButton twice, a release passes NoButton as held, and a plain
    // move passes NoButton for both.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* v = form->ViewWidget();
        QMouseEvent ev(type, QPointF(at), v->mapToGlobal(QPointF(at)), button, held, mods);
        QCoreApplication::sendEvent(v, &ev);
    }
    // Sends the press straight to the target whether or not it has focus. No release event
    // follows.
    void Key(int qtKey, const QString& text, QWidget* target) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
    }
};

TEST_F(SkinPainterFormTest, WindowControlsAndMenus) {
    EXPECT_EQ(form->windowTitle(), "Skin Painter");
    EXPECT_EQ(form->minimumSize(), QSize(415, 385));
    EXPECT_EQ(Get<QToolButton>("DrawBut")->text(), "Draw");
    EXPECT_TRUE(Get<QToolButton>("DrawBut")->isChecked());
    EXPECT_FALSE(Get<QToolButton>("SprayBut")->isEnabled());
    EXPECT_FALSE(Get<QToolButton>("FillBut")->isEnabled());
    EXPECT_EQ(Get<QToolButton>("PanBut")->text(), "Pan View");
    EXPECT_EQ(Get<QLineEdit>("DrawBrushSizeEdit")->text(), "1");
    EXPECT_EQ(Get<QSlider>("OpacityTrack")->value(), 100);
    EXPECT_EQ(Get<QSlider>("OpacityTrack")->maximum(), 100);
    EXPECT_EQ(Get<QSlider>("FadeTrack")->value(), 0);
    auto* fadeTo = Get<QComboBox>("FadeToCombo");
    EXPECT_EQ(fadeTo->count(), 3);
    EXPECT_EQ(fadeTo->itemText(1), "Background");
    EXPECT_EQ(fadeTo->currentText(), "Transparent");
    EXPECT_FALSE(fadeTo->isEnabled()); // fade length 0
    EXPECT_EQ(Get<QComboBox>("DrawEffectCombo")->currentText(), "Normal");
    EXPECT_EQ(Get<QCheckBox>("CompoundCheck")->text(), "Compund Effect");
    EXPECT_EQ(Get<QLabel>("ULabel")->text(), "-");
    EXPECT_EQ(form->Action("CloseSkinPainter")->text(), "Close Skin Painter");
    EXPECT_EQ(form->Action("UndoMenu")->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(form->Action("RedoMenu")->shortcut(), QKeySequence("Ctrl+Y"));
    EXPECT_EQ(form->Action("UndoMenu")->text(), "Undo "); // the bare prefix, disabled
    EXPECT_FALSE(form->Action("UndoMenu")->isEnabled());
    EXPECT_EQ(form->Action("ReplaceColorRange")->text(), "Replace Color Range");
    EXPECT_EQ(form->Action("ThreeDEditor")->text(), "3D Editor...");
    EXPECT_EQ(form->Action("Skins")->text(), "Skins...");
    EXPECT_TRUE(form->Action("UpdateMainView")->isChecked());
    auto* cells = Get<TPaletteCells>("ColorListBox");
    EXPECT_EQ(cells->CellWidth(), 11);
    EXPECT_EQ(cells->IndexAt(QPoint(0, 0)), 0);
    // The expected indices fit rows of 17 cells: x 12 is column 1 and y 11 is row 1, giving 17 + 1
    // = 18. The next point is column 1 of row 15, giving 15 * 17 + 1 = 256, one past the last
    // palette index.
    EXPECT_EQ(cells->IndexAt(QPoint(12, 11)), 18);
    EXPECT_EQ(cells->IndexAt(QPoint(20, 155)), -1); // after 255
    // The view is what the panels leave of the client area.
    EXPECT_EQ(painter->Surface().width, form->ViewWidget()->width());
    EXPECT_EQ(painter->Surface().height, form->ViewWidget()->height());
}

TEST_F(SkinPainterFormTest, TracksAndEditsFollowEachOther) {
    Get<QSlider>("FadeTrack")->setValue(5);
    EXPECT_EQ(Get<QLineEdit>("FadeEdit")->text(), "5");
    EXPECT_TRUE(Get<QComboBox>("FadeToCombo")->isEnabled());
    // Emits the signal that typing would raise, since setText does not emit textEdited. The 30
    // reaches the slider and painter through the signal's argument, not through the text held by
    // the box.
    Get<QLineEdit>("OpacityEdit")->textEdited("30");
    EXPECT_EQ(Get<QSlider>("OpacityTrack")->value(), 30);
    EXPECT_EQ(painter->Opacity, 30);
    // The stroke controls reach the painter.
    Get<QComboBox>("FadeToCombo")->setCurrentIndex(2);
    EXPECT_EQ(painter->FadeToItem, FadeTo::Both);
    Get<QComboBox>("DrawEffectCombo")->setCurrentIndex(1);
    EXPECT_EQ(painter->Effect, DrawEffect::Color);
    Get<QCheckBox>("CompoundCheck")->click();
    EXPECT_TRUE(painter->Compound);
    Get<QSpinBox>("DrawBrushSizeUpDown")->setValue(8);
    EXPECT_EQ(painter->BrushSize, 8);
    EXPECT_EQ(Get<QLineEdit>("DrawBrushSizeEdit")->text(), "8");
}

TEST_F(SkinPainterFormTest, PressOnTheViewPaintsAndUndoCaptionFollows) {
    painter->ColourListClick(kGreen);
    const QPoint centre(form->ViewWidget()->width() / 2, form->ViewWidget()->height() / 2);
    // Asked before the press, so the test knows which texel should change. The assertion is fatal
    // because the optional is dereferenced below.
    const auto texel = painter->TexelAt(centre.x(), centre.y());
    ASSERT_TRUE(texel);
    Mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    // Skin texels are stored row by row, 32 to a row: S 5, T 3 would be index 3 * 32 + 5 = 101.
    EXPECT_EQ(e->Doc.Main.Skins[0][static_cast<std::size_t>(texel->T * 32 + texel->S)], kGreen);
    EXPECT_EQ(form->Action("UndoMenu")->text(), "Undo Paint");
    EXPECT_TRUE(form->Action("UndoMenu")->isEnabled());
    // A disabled action ignores trigger(), so the enabled check above also guards this step.
    form->Action("UndoMenu")->trigger();
    EXPECT_EQ(form->Action("RedoMenu")->text(), "Redo Paint");
    EXPECT_NE(e->Doc.Main.Skins[0][static_cast<std::size_t>(texel->T * 32 + texel->S)], kGreen);
    // Moving shows the texel under the pointer.
    Mouse(QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Get<QLabel>("ULabel")->text(), QString::number(texel->S));
    EXPECT_EQ(Get<QLabel>("VLabel")->text(), QString::number(texel->T));
}

TEST_F(SkinPainterFormTest, KeysPreviewedByTheWindow) {
    QWidget* target = form->ViewWidget();
    Key(Qt::Key_P, "p", target);
    EXPECT_TRUE(Get<QToolButton>("PanBut")->isChecked());
    EXPECT_EQ(painter->Tool, PainterTool::Pan);
    Key(Qt::Key_D, "d", target);
    EXPECT_TRUE(Get<QToolButton>("DrawBut")->isChecked());
    painter->ColourListClick(10);
    // Starting from colour 10, one "=" steps up to 11, and two "-" then step down to 9.
    Key(Qt::Key_Equal, "=", target);
    EXPECT_EQ(painter->ForeColour(), 11);
    Key(Qt::Key_Minus, "-", target);
    Key(Qt::Key_Minus, "-", target);
    EXPECT_EQ(painter->ForeColour(), 9);
    // Typing in an edit box stays in the edit box.
    Key(Qt::Key_P, "p", Get<QLineEdit>("OpacityEdit"));
    EXPECT_EQ(painter->Tool, PainterTool::Draw);
}

// Needs no painter window, so it builds its own objects on the stack, again in dependency order.
TEST(ReplaceColorsFormTest, DialogControlsAndOk) {
    TheApp();
    ScriptedHost host;
    Resources resources{host};
    EditorView editorView;
    Editor e{editorView, resources};
    e.FormCreate();
    MakeSquareModel(e.Doc.Main);
    SkinEditor skins{e.Doc, e.Undo};
    SkinPainter painter{e, skins};
    UseTestColours(painter.Mixer());
    // The two picks are the ends of the 256 palette indices. The loop at the end expects every
    // texel to be replaced, whatever its index.
    painter.ColourListClick(0);
    painter.ColourListRightPress(255);
    ReplaceColoursForm state;
    // Starts from something other than "Color", so that finding "Color" selected inside Run proves
    // that showing the dialog sets it.
    state.Effect = DrawEffect::Normal;
    TReplaceColorsForm dialog(painter, state);
    EXPECT_EQ(dialog.windowTitle(), "Replace Color Range");
    // Laid out for its font: never smaller than the classic 316 x 157.
    dialog.layout()->activate();
    EXPECT_GE(dialog.width(), TReplaceColorsForm::kClientWidth);
    EXPECT_GE(dialog.height(), TReplaceColorsForm::kClientHeight);
    EXPECT_EQ(dialog.OkBut->text(), "Ok");
    EXPECT_EQ(dialog.CancelBut->text(), "Cancel");
    EXPECT_EQ(dialog.OpacityEdit->text(), "100");
    EXPECT_FALSE(dialog.ColorListBox->isVisible());
    bool sawColor = false;
    // Run does not return until the dialog is closed, so the interaction is queued first and fires
    // from the dialog's own event loop. Capturing locals by reference works because they outlive
    // that loop.
    QTimer::singleShot(0, &dialog, [&] {
        sawColor = dialog.DrawEffectCombo->currentText() == "Color"; // selected at every show
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                          dialog.ColorPanel->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.ColorPanel, &press);
        EXPECT_TRUE(dialog.ColorListBox->isVisible());
        // Calls the list's click callback directly with the replacement colour; picking a colour
        // also closes the list.
        dialog.ColorListBox->OnClick(kGreen);
        EXPECT_FALSE(dialog.ColorListBox->isVisible());
        // The effect has to be chosen here, while the dialog is up, because a choice made before
        // Run would be reset by the show.
        dialog.DrawEffectCombo->setCurrentIndex(0);
        dialog.OkBut->click();
    });
    EXPECT_TRUE(dialog.Run());
    // Also fails if the queued steps never ran, since the flag starts out false.
    EXPECT_TRUE(sawColor);
    for (std::uint8_t t : e.Doc.Main.Skins[0])
        ASSERT_EQ(t, kGreen);
    EXPECT_EQ(e.Undo.Paint.Undos.Caption(), "Undo Colour Replace");
}

} // namespace
