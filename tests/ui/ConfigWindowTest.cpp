// The window side of the configuration: every command of the command table runs from its binding
// and its menu item shows the binding, the settings dialog's pages, and a restart restoring what the
// user arranged, from a build tree and from an installed tree whose program directory is not
// writable. The user's configuration directory is a directory of the test (XDG_CONFIG_HOME), so no
// test reads or writes the real one.
#include "QtTestApp.h"
#include "ProgramDirectory.h"
#include "RowModel.h"
#include "config/CommandList.h"
#include "config/KeyFile.h"
#include "config/Preferences.h"
#include "editor/Commands.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"
#include "render/ColourScheme.h"
#include "support/ChildProcess.h"
#include "ui/CommandBinding.h"
#include "ui/InfoForms.h"
#include "ui/MainForm.h"
#include "ui/PressKeyForm.h"
#include "ui/SettingsForm.h"
#include "ui/SkinEditForm.h"

#include "image/DIBitmap8.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;

QApplication& App() {
    return karst::uitest::KarstApp();
}

// The whole text as Qt stores it, with the "&" mnemonic mark and, for a bound command, a tab
// followed by the key. Comparing it therefore checks the caption and the binding together.
std::string Text(const QAction* a) {
    return a->text().toStdString();
}

// Replaces the file and creates its directory if needed. The stream is a temporary, so it is
// flushed and closed at the end of the statement and the bytes can be read back as soon as the
// call returns.
void Write(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ConfigWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        dir =
            fs::temp_directory_path() /
            ("karst_cfgwin_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        program = dir / "bin";
        config = dir / "config";
        user = config / "Karst";
        fs::create_directories(program);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        host.programDirectory = program.string() + "/";
        karst::uitest::WriteSupportFiles(program);
    }
    void TearDown() override {
        fs::remove_all(dir);
    }

    std::unique_ptr<TMainForm> Start(const std::string& model = {}) {
        auto form = std::make_unique<TMainForm>(resources);
        form->show();
        EXPECT_TRUE(form->FormShow(model));
        Pump();
        return form;
    }

    // A model of `verts` vertices in a row and `frames` frames.
    std::string WriteKst(const std::string& name, int verts, int frames = 1) {
        TCompleteModel m;
        uitest::MakeRowModel(m, verts, frames);
        const std::string path = (dir / name).string();
        EXPECT_TRUE(SaveNative(m, path).Ok());
        return path;
    }

    // A key file of the given bindings in the program directory.
    void WriteKeys(const std::vector<std::tuple<const char*, const char*, KeyChord>>& bindings,
                   const fs::path& where = {}) {
        // The list is built over the same command table as the program's, and the file is made
        // with KeyFileBytes(), the program's own format. A binding takes effect only if the file
        // is written before Start(), or is loaded later through the settings dialog.
        CommandList list(&TheCommandTable());
        for (const auto& [name, category, chord] : bindings)
            list.AddBinding(name, category, chord);
        Write(where.empty() ? program / "KARST.KEY" : where, KeyFileBytes(list));
    }

    // Sends the key press straight to the widget, so the result does not depend on which widget
    // has the focus. sendEvent() returns after the handler has run; Pump() then lets the events
    // that the handler posted take effect. No key release is sent.
    static void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(w, &e);
        Pump();
    }

    fs::path dir, program, config, user; // user: where the program writes its files
    ScriptedHost host;
    Resources resources{host};
};

// In a KeyChord the flag after the key is Ctrl. In the KeyInput given to the press-a-key dialog
// Ctrl is the second flag instead: {vk::F(5), false, true, false} is captured as "Ctrl+F5". The
// two initialisers look alike but must not be exchanged.
KeyChord Ctrl(std::uint16_t key) {
    return {key, true, false, false};
}
KeyChord Plain(std::uint16_t key) {
    return {key, false, false, false};
}

} // namespace

// ---- Commands, bindings, menus ---------------------------------------------------------------------

TEST_F(ConfigWindowTest, EveryMainRowNamesAComponentOfTheWindowAndIsBound) {
    auto form = Start();
    for (const karst::Action& a : TheCommandTable().Actions()) {
        if (a.Category == kCategorySkin) continue;
        EXPECT_NE(CommandFor(a.Id).Run, nullptr) << a.Name;
        switch (a.Effect) {
        case CommandEffect::MenuItem:
            EXPECT_NE(form->Action(a.Component), nullptr) << a.Name << ": " << a.Component;
            break;
        case CommandEffect::CycleMenu:
            for (const std::string& item : a.Cycle)
                EXPECT_NE(form->Action(item), nullptr) << a.Name << ": " << item;
            break;
        case CommandEffect::CycleClick:
        case CommandEffect::CycleSetDown:
            for (const std::string& b : a.Cycle)
                EXPECT_NE(qobject_cast<QAbstractButton*>(form->Control(b)), nullptr) << a.Name << ": " << b;
            break;
        case CommandEffect::StepFrame:
            break;
        default:
            EXPECT_NE(qobject_cast<QAbstractButton*>(form->Control(a.Component)), nullptr)
                << a.Name << ": " << a.Component;
        }
    }
    // No menu item has a toolkit shortcut: every key goes through the one dispatch.
    // (The skin painter, a window of its own, has fixed keys of its own.)
    for (QAction* a : form->findChildren<QAction*>()) {
        const QWidget* owner = qobject_cast<QWidget*>(a->parent());
        if (owner && owner->window() != form.get()) continue;
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();
    }
    // The window is its session's: nothing of it is bound to a table shared by the program.
    EXPECT_EQ(form->Session().Window, form.get());
}

TEST_F(ConfigWindowTest, BindingsRunTheirCommandsAndTheMenusShowThem) {
    const std::string model = WriteKst("four.kst", 4, 3);
    // The rows cover the different ways a binding can meet a command: with Ctrl, plain, on a key
    // that is not a letter, with an empty category, and one key used in two categories. G is bound
    // in Main and in Skin, so a dispatch that ignored the category could act on the wrong window's
    // command.
    WriteKeys({{"Select All", "Main", Ctrl('A')},
               {"Undo", "Main", Ctrl('Z')},
               {"Show/Hide Grid", "Main", Plain('G')},
               {"Restrict X", "Main", Plain('X')},
               {"Next Frame", "Main", Plain(vk::OemPlus)},
               {"Cycle Tools", "Main", Plain(vk::Space)},
               {"Select Mode Face", "Main", Plain('F')},
               {"Clear Reference Model", "", Plain('R')},
               {"Select All", "Skin", Plain('G')}}); // another window's binding of the same key
    auto form = Start(model);
    EXPECT_EQ(Text(form->Action("SelectAll")), "Select &All\tCtrl+A");
    EXPECT_EQ(Text(form->Action("ShowGrid")), "Show &Grid\tG");
    EXPECT_EQ(Text(form->Action("ClearReferenceModel")), "Clear Reference Model\tR");
    EXPECT_EQ(Text(form->Action("SelectNone")), "Select &None"); // unbound: no text
    // With nothing to undo the caption is "Undo " with its trailing space; the name of the record
    // is put after that space once there is one.
    EXPECT_EQ(Text(form->Action("UndoMenuItem")), "Undo \tCtrl+Z");

    Press(form.get(), Qt::Key_A, Qt::ControlModifier);
    for (const TModelVertex& v : form->Doc().Main.WorkVerts)
        EXPECT_TRUE(v.Selected);
    // The undo item names its record and keeps showing its binding.
    EXPECT_EQ(Text(form->Action("UndoMenuItem")), "Undo Select\tCtrl+Z");
    // Ctrl+Z takes the selection back, which leaves vertex 0 unselected for the next check.
    // Without this step the Shift+A press could not show that it selects nothing.
    Press(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(form->Doc().Main.WorkVerts[0].Selected);
    // Shift+A is not Ctrl+A.
    Press(form.get(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_FALSE(form->Doc().Main.WorkVerts[0].Selected);

    // G toggles the grid once (the skin editor's G is not the main window's), and its check follows.
    Press(form.get(), Qt::Key_G);
    // The state and the check mark are compared separately, since a command could change one
    // without the other. If both G bindings ran, the grid would be toggled twice and end up off.
    EXPECT_TRUE(form->Display().ShowGrid);
    EXPECT_TRUE(form->Action("ShowGrid")->isChecked());
    Press(form.get(), Qt::Key_G);
    EXPECT_FALSE(form->Display().ShowGrid);

    // The old value is read first, so the check holds whichever way the axis starts. The session
    // and the button must both end at its opposite.
    const bool x = form->Session().Axes.X;
    Press(form.get(), Qt::Key_X);
    EXPECT_EQ(form->Session().Axes.X, !x);
    EXPECT_EQ(qobject_cast<QToolButton*>(form->Control("XBut"))->isChecked(), !x);

    // Qt's Key_Plus has to arrive as vk::OemPlus, the code in the key file. The model has three
    // frames, so stepping from frame 0 gives 1 and does not wrap.
    Press(form.get(), Qt::Key_Plus);
    EXPECT_EQ(form->Doc().CurrentFrame, 1);
    EXPECT_EQ(static_cast<QLabel*>(form->Control("FrameLabel"))->text().toStdString(), "1");

    // The cycle goes on from the current tool, so Move is the right answer only if Select is
    // current before the key.
    ASSERT_EQ(form->Session().Tools.Current, ToolButton::Select);
    Press(form.get(), Qt::Key_Space);
    EXPECT_EQ(form->Session().Tools.Current, ToolButton::Move);
    EXPECT_TRUE(qobject_cast<QToolButton*>(form->Control("MoveBut"))->isChecked());

    Press(form.get(), Qt::Key_F);
    EXPECT_EQ(form->Session().Mode, ElementMode::Faces);
    EXPECT_TRUE(qobject_cast<QToolButton*>(form->Control("SelectFaceBut"))->isChecked());
    // The label shows the key code in decimal: 'F' is 70.
    EXPECT_EQ(static_cast<QLabel*>(form->Control("KeyLabel"))->text().toStdString(), "70");
}

TEST_F(ConfigWindowTest, KeysInAnEditBoxAreTheEditsAlone) {
    WriteKeys({{"Show/Hide Grid", "Main", Plain(vk::F(5))}});
    auto form = Start();
    auto* edit = qobject_cast<QLineEdit*>(form->Control("EffectMinEdit"));
    form->activateWindow();
    edit->setFocus();
    Pump();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // The marker text shows how early the key is dropped. If the handler went as far as displaying
    // the key code, "none" would be overwritten even though no command ran.
    static_cast<QLabel*>(form->Control("KeyLabel"))->setText(QStringLiteral("none"));
    // The key goes directly to the form's handler, which must notice the focused edit box by
    // itself. The same call after clearFocus() toggles the grid, so the focus is the only
    // difference between the two.
    form->FormKeyDown({vk::F(5), false, false, false});
    EXPECT_FALSE(form->Display().ShowGrid);
    EXPECT_EQ(static_cast<QLabel*>(form->Control("KeyLabel"))->text().toStdString(), "none");
    edit->clearFocus();
    Pump();
    form->FormKeyDown({vk::F(5), false, false, false});
    EXPECT_TRUE(form->Display().ShowGrid);
}

TEST_F(ConfigWindowTest, CommandsRunWhateverTheirWidgetsShowAndUnavailableOnesDoNothing) {
    auto form = Start(WriteKst("three.kst", 3));
    // A command runs in the core, also when its button is disabled, and its widget follows.
    form->Action("SelectAll")->trigger();
    auto* del = qobject_cast<QAbstractButton*>(form->Control("DeleteBut"));
    ASSERT_NE(del, nullptr);
    del->setEnabled(false);
    int clicks = 0;
    QObject::connect(del, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    EXPECT_EQ(form->RunCommand(CommandId::DeleteSelected), 1);
    EXPECT_EQ(form->Doc().Main.Header.NumVerts, 0);
    EXPECT_EQ(clicks, 0);
    // A command the program does not have does nothing, and its button stays disabled.
    EXPECT_EQ(form->RunCommand(CommandId::TurnEdge), 0);
    EXPECT_FALSE(form->Control("TurnEdgeBut")->isEnabled());
    // "Toggle Frame Interpolation" inverts its button without clicking it.
    auto* interp = qobject_cast<QAbstractButton*>(form->Control("InterpolationBut"));
    int interpClicks = 0;
    QObject::connect(interp, &QAbstractButton::clicked, [&interpClicks] { ++interpClicks; });
    const bool down = interp->isChecked();
    EXPECT_EQ(form->RunCommand(CommandId::ToggleFrameInterpolation), 1);
    EXPECT_EQ(interp->isChecked(), !down);
    EXPECT_EQ(interpClicks, 0);
    // The normal display cycle does nothing until one of its items is checked.
    EXPECT_EQ(form->RunCommand(CommandId::CycleNormalDisplay), 0);
    form->Action("AllNorm")->trigger();
    EXPECT_EQ(form->RunCommand(CommandId::CycleNormalDisplay), 1);
    EXPECT_TRUE(form->Action("NoneNorm")->isChecked());
}

TEST_F(ConfigWindowTest, FixedKeysFollowTheBoundCommand) {
    const std::string model = WriteKst("three.kst", 3);
    // Ctrl+F binds face mode; Ctrl+F then flips the selected faces in face mode, as the fixed key says.
    WriteKeys({{"Select Mode Face", "Main", Ctrl('F')}});
    auto form = Start(model);
    // The selection is made in face mode, because there Select All marks the triangles. Going back
    // to vertex mode keeps them marked, so the key below has both a mode to change and a face to
    // flip.
    qobject_cast<QAbstractButton*>(form->Control("SelectFaceBut"))->click();
    form->activateWindow();
    Pump();
    form->Action("SelectAll")->trigger();
    qobject_cast<QAbstractButton*>(form->Control("SelectVertexBut"))->click();
    ASSERT_TRUE(form->Doc().Main.Tris[0].Selected);
    const auto before = form->Doc().Main.Tris[0].Verts;
    Press(form.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(form->Session().Mode, ElementMode::Faces);
    // Flipping reverses the corner order: a triangle stored as 5, 6, 7 comes out as 7, 6, 5. If
    // the fixed key ran before the bound command, the window would still be in vertex mode and the
    // corners would stay as they were.
    EXPECT_EQ(form->Doc().Main.Tris[0].Verts, (std::array<std::int16_t, 3>{before[2], before[1], before[0]}));
    // F9 writes the frame name and the read-outs with their change since the last F9.
    Press(form.get(), Qt::Key_F9);
    // Two presses with nothing moved in between add two lines to the starting one, which makes
    // three. The first added line has the frame's name and six zeros separated by tabs.
    Press(form.get(), Qt::Key_F9);
    // The memo starts with its own text, "Memo".
    const QStringList lines = form->MemoForm()->Memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].toStdString(), "run1\t0\t0\t0\t0\t0\t0");
    // With Shift held F9 is no fixed key.
    Press(form.get(), Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_EQ(form->MemoForm()->Memo->toPlainText().split(QLatin1Char('\n')).size(), 3);
}

TEST_F(ConfigWindowTest, SkinEditorKeysAndMenusGoThroughItsHooks) {
    WriteKeys({{"Select All", "Skin", Plain('A')},
               {"Select All", "Main", Plain('A')},
               {"Cycle Vertex Drawing", "Skin", Plain('V')},
               {"Select All", "Main", Plain('V')}});
    auto form = Start(WriteKst("three.kst", 3));
    std::map<std::string, std::string> shown;
    form->SetSkinShortcutDisplay(
        [&shown](const karst::Action& a, const std::string& text) { shown[a.Component] = text; });
    EXPECT_EQ(shown["SelectAll"], "A");
    EXPECT_EQ(shown["SelectNone"], "");
    form->activateWindow();
    Pump();
    EXPECT_TRUE(form->DispatchSkinKey({'A', false, false, false}));
    // The skin editor's command ran and its menu followed; the main window's binding of the same key
    // did not run.
    ASSERT_EQ(form->Session().SkinEdit.Vertices, SkinVertexMarks::Ticks);
    EXPECT_TRUE(form->DispatchSkinKey({'V', false, false, false}));
    EXPECT_EQ(form->Session().SkinEdit.Vertices, SkinVertexMarks::None);
    EXPECT_TRUE(form->SkinEditForm()->Action("VerticesNone")->isChecked());
    EXPECT_EQ(form->Undo().Main.Undos.Count(), 0);
    EXPECT_FALSE(form->DispatchSkinKey({'B', false, false, false}));
    EXPECT_EQ(form->Session().SkinEdit.Vertices, SkinVertexMarks::None);
}

// ---- The settings dialog -------------------------------------------------------------------------

TEST_F(ConfigWindowTest, ConfigureOpensTheSettingsDialog) {
    auto form = Start();
    bool shown = false;
    // Triggering Configure does not return while the dialog is open. The timer is therefore queued
    // first; it fires inside the dialog's own event loop, notes that the dialog is visible and
    // closes it. Queued after the trigger, it would never be reached.
    QTimer::singleShot(0, form.get(), [&] {
        shown = form->SettingsForm()->isVisible();
        form->SettingsForm()->reject();
    });
    form->Action("Configure")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->SettingsForm()->windowTitle().toStdString(), "Settings");
    EXPECT_EQ(form->SettingsForm()->PageControl->currentIndex(), 2); // "Colours" the first time
}

TEST_F(ConfigWindowTest, OkTakesTheUndoPagesAndTheBasePath) {
    auto form = Start();
    TSettingsForm& s = *form->SettingsForm();
    s.FormShow();
    // Without a preferences file the main list has its default size limit, shown as it is.
    EXPECT_TRUE(s.LimitUndoCheck->isChecked());
    EXPECT_TRUE(s.LimitPanel->isEnabled());
    EXPECT_TRUE(s.MaxUndoSizeRadio->isChecked());
    EXPECT_EQ(s.MaxUndoSizeEdit->value(), 256 * 1024);
    EXPECT_FALSE(s.MinUndoCheck->isChecked());
    // Main page: "Maximum Undo's" 50.
    s.LimitUndoCheck->setChecked(true);
    s.LimitCheckClick();
    EXPECT_TRUE(s.LimitPanel->isEnabled());
    s.MaxUndoRadio->setChecked(true);
    s.MaxUndoEdit->setValue(50);
    // Skin page: no limit at all; then back to the main page, which kept its values.
    s.UndoButClick(1);
    s.LimitUndoCheck->setChecked(false);
    s.LimitCheckClick();
    EXPECT_FALSE(s.LimitPanel->isEnabled());
    s.UndoButClick(0);
    EXPECT_TRUE(s.MaxUndoRadio->isChecked());
    EXPECT_EQ(s.MaxUndoEdit->value(), 50);
    // Painter page: a minimum of 3 and 1024 kb.
    s.UndoButClick(2);
    s.LimitUndoCheck->setChecked(true);
    s.MinUndoCheck->setChecked(true);
    s.MinUndoEdit->setValue(3);
    s.MaxUndoSizeRadio->setChecked(true);
    s.MaxUndoSizeEdit->setValue(1024);
    s.PathEdit->setText(QStringLiteral("/games/quake2/baseq2"));
    s.LightsEdit->setValue(2);
    s.OkButClick();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    const UndoLists& u = form->Undo();
    EXPECT_EQ(u.Main.Undos.MaxNodes, 50);
    EXPECT_EQ(u.Main.Undos.MaxSize, -1);
    EXPECT_EQ(u.Main.Undos.MinNodes, -1);
    EXPECT_EQ(u.Skin.Undos.MaxNodes, -1);
    EXPECT_EQ(u.Skin.Undos.MinNodes, -1);
    EXPECT_EQ(u.Skin.Undos.MaxSize, -1);
    EXPECT_EQ(u.Paint.Undos.MinNodes, 3);
    EXPECT_EQ(u.Paint.Undos.MaxSize, 1024 * 1024);
    EXPECT_EQ(form->Doc().BasePath, "/games/quake2/baseq2/");
    EXPECT_EQ(form->Session().LightCount, 2);
    // Ok wrote the settings store and the preferences file.
    EXPECT_EQ(host.settings["CFGFile"], "KARST.CFG");
    Preferences written;
    ASSERT_EQ(ReadPreferences((user / "KARST.CFG").string(), written).Status, ConfigReadStatus::Ok);
    EXPECT_EQ(written.MainUndo.MaxNodes, 50);
    EXPECT_EQ(written.BasePath, "/games/quake2/baseq2/");

    // A path ending in either separator keeps it.
    s.FormShow();
    // The dialog opens on the undo page shown last, with that list's limits.
    EXPECT_TRUE(s.PaintUndoBut->isChecked());
    EXPECT_TRUE(s.MaxUndoSizeRadio->isChecked());
    EXPECT_EQ(s.MaxUndoSizeEdit->value(), 1024);
    EXPECT_TRUE(s.MinUndoCheck->isChecked());
    s.PathEdit->setText(QStringLiteral("c:\\q2\\baseq2\\"));
    s.OkButClick();
    EXPECT_EQ(form->Doc().BasePath, "c:\\q2\\baseq2\\");
}

TEST_F(ConfigWindowTest, CancelKeepsLimitsPathAndNames) {
    auto form = Start();
    TSettingsForm& s = *form->SettingsForm();
    s.FormShow();
    s.LimitUndoCheck->setChecked(true);
    s.MaxUndoRadio->setChecked(true);
    s.MaxUndoEdit->setValue(7);
    s.PathEdit->setText(QStringLiteral("/elsewhere/"));
    s.PrefEdit->setText(QStringLiteral("OTHER.CFG"));
    s.reject(); // the close box and Escape cancel as the Cancel button does
    EXPECT_EQ(form->Undo().Main.Undos.MaxNodes, -1);
    EXPECT_EQ(form->Doc().BasePath, DefaultBasePath());
    EXPECT_EQ(s.PrefEdit->text().toStdString(), "KARST.CFG");
    EXPECT_FALSE(fs::exists(user / "KARST.CFG"));
}

TEST_F(ConfigWindowTest, AssignedKeysReachTheProgramOnlyOnOk) {
    WriteKeys({{"Select None", "Main", Ctrl(vk::F(5))}});
    auto form = Start(WriteKst("three.kst", 3));
    TSettingsForm& s = *form->SettingsForm();
    auto pick = [&s](const char* name) {
        // The command is found by its exact name, and the ASSERT requires a single match before
        // items[0] is used. It leaves only this lambda, so after a failure the test itself carries
        // on.
        const QList<QListWidgetItem*> items =
            s.CommandListBox->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name;
        s.CommandListBox->setCurrentItem(items[0]);
    };
    auto capture = [&s](KeyInput key) {
        // PressKeyButClick() waits until a key arrives, so the key is queued beforehand and
        // delivered while the dialog is waiting.
        QTimer::singleShot(0, &s, [&s, key] { s.PressKeyForm()->KeyDown(key); });
        s.PressKeyButClick();
    };

    s.FormShow();
    pick("Select All");
    EXPECT_EQ(s.CurrentLabel->text().toStdString(), "< undefined >");
    EXPECT_FALSE(s.AssignBut->isEnabled());
    // Ctrl held, then F5: the capture ends on F5 with Ctrl.
    QTimer::singleShot(0, &s, [&s] {
        // 0x11 is the virtual key code of Ctrl itself. A modifier key alone is not a chord, so the
        // dialog goes on waiting for the key that completes it.
        s.PressKeyForm()->KeyDown({0x11, false, true, false});
        EXPECT_TRUE(s.PressKeyForm()->isVisible()); // the Ctrl key alone keeps it open
        s.PressKeyForm()->KeyDown({vk::F(5), false, true, false});
    });
    s.PressKeyButClick();
    EXPECT_EQ(s.KeyEdit->text().toStdString(), "Ctrl+F5");
    // Before anything is assigned, the dialog names the command that holds the key now, so the
    // user can see what Assign will take it from.
    EXPECT_EQ(s.UsedLabel->text().toStdString(), "Select None");
    EXPECT_TRUE(s.AssignBut->isEnabled());
    s.AssignButClick();
    EXPECT_EQ(s.CurrentLabel->text().toStdString(), "Ctrl+F5");
    // Once the chord belongs to the chosen command there is nothing left to assign, and the button
    // is disabled again.
    EXPECT_FALSE(s.AssignBut->isEnabled());
    // The working copy moved the key; the program and its menus did not change.
    EXPECT_EQ(Text(form->Action("SelectAll")), "Select &All");
    EXPECT_EQ(Text(form->Action("SelectNone")), "Select &None\tCtrl+F5");
    s.reject();
    EXPECT_EQ(Text(form->Action("SelectAll")), "Select &All");
    EXPECT_EQ(Text(form->Action("SelectNone")), "Select &None\tCtrl+F5");
    // Cancel leaves the single binding from the key file, neither moved nor duplicated.
    ASSERT_EQ(form->Bindings().Size(), 1u);

    // Again, confirmed: the key moves in the program and in the menus.
    s.FormShow();
    pick("Select All");
    // The cancelled assignment is gone from the working copy too, so the key has to be captured
    // and assigned again.
    capture({vk::F(5), false, true, false});
    s.AssignButClick();
    s.OkButClick();
    EXPECT_EQ(Text(form->Action("SelectAll")), "Select &All\tCtrl+F5");
    EXPECT_EQ(Text(form->Action("SelectNone")), "Select &None");
    // The dialogs have closed: the main window is active again (selection commands act only then).
    form->activateWindow();
    Pump();
    form->FormKeyDown({vk::F(5), false, true, false});
    EXPECT_EQ(form->Undo().Main.Undos.Count(), 1); // Select All ran (one "Select" record)

    // The skin painter's category lists nothing; the skin editor's its own commands.
    s.FormShow();
    // Category 2 is the skin painter, whose keys are fixed, and category 1 the skin editor. The
    // count of 49 has to follow when skin commands are added to the table or removed from it.
    s.CategoryComboChange(2);
    EXPECT_EQ(s.CommandListBox->count(), 0);
    s.CategoryComboChange(1);
    EXPECT_EQ(s.CommandListBox->count(), 49);
    s.reject();
}

TEST_F(ConfigWindowTest, ColoursApplyAtOnceAndCancelPutsThemBack) {
    auto form = Start();
    TSettingsForm& s = *form->SettingsForm();
    const int background = static_cast<int>(SchemeColour::Background);
    const std::uint8_t before = resources.colours[SchemeColour::Background];
    const std::uint8_t chosen = before == 17 ? 18 : 17;
    s.FormShow();
    s.ColourBoxClick(background, QPoint(10, 200));
    EXPECT_FALSE(s.ColorListBox->isHidden());
    EXPECT_EQ(s.ColorListBox->currentRow(), before);
    EXPECT_EQ(s.ColorListBox->y(), 140);
    s.ColorListBoxClick(chosen);
    EXPECT_TRUE(s.ColorListBox->isHidden());
    EXPECT_EQ(resources.colours[SchemeColour::Background], chosen);
    // The views show the colour at once.
    Pump();
    const TDIBitmap8& xy = form->PaneSurface(0);
    const auto shown = std::count(xy.pixels.begin(), xy.pixels.end(), chosen);
    EXPECT_GT(shown, static_cast<std::ptrdiff_t>(xy.pixels.size() / 2));
    // Clicking elsewhere hides the list without a change.
    s.ColourBoxClick(background, QPoint(10, 200));
    s.HidePaletteList();
    EXPECT_TRUE(s.ColorListBox->isHidden());
    s.reject();
    EXPECT_EQ(resources.colours[SchemeColour::Background], before);

    // Confirmed, the colour stays and is stored.
    s.FormShow();
    s.ColourBoxClick(background, QPoint(10, 200));
    s.ColorListBoxClick(chosen);
    s.OkButClick();
    Preferences written;
    ASSERT_EQ(ReadPreferences((user / "KARST.CFG").string(), written).Status, ConfigReadStatus::Ok);
    EXPECT_EQ(written.Colours[SchemeColour::Background], chosen);
}

TEST_F(ConfigWindowTest, LoadNowTakesEffectAndTheDialogShowsWhatWasLoaded) {
    auto form = Start();
    TSettingsForm& s = *form->SettingsForm();
    Preferences other;
    other.BasePath = "/loaded/baseq2/";
    other.MainUndo = {9, -1, -1};
    other.Colours[SchemeColour::Background] = 42;
    other.Page = ToolPageLetter::View;
    Write(program / "OTHER.CFG", PreferencesBytes(other));

    s.FormShow();
    s.PrefEdit->setText(QStringLiteral("MISSING.CFG"));
    s.LoadPrefButClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error, Could not load File.");
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(form->Doc().BasePath, DefaultBasePath());

    s.PrefEdit->setText(QStringLiteral("OTHER.CFG"));
    s.LoadPrefButClick();
    EXPECT_EQ(host.messages.size(), 1u);
    // At once in the program ...
    EXPECT_EQ(form->Doc().BasePath, "/loaded/baseq2/");
    EXPECT_EQ(form->Undo().Main.Undos.MaxNodes, 9);
    EXPECT_EQ(resources.colours[SchemeColour::Background], 42);
    EXPECT_EQ(form->Session().ActivePage, ToolPage::View);
    // ... and in the dialog, so Ok keeps it.
    EXPECT_EQ(s.PathEdit->text().toStdString(), "/loaded/baseq2/");
    EXPECT_TRUE(s.MaxUndoRadio->isChecked());
    EXPECT_EQ(s.MaxUndoEdit->value(), 9);
    s.OkButClick();
    EXPECT_EQ(form->Doc().BasePath, "/loaded/baseq2/");
    EXPECT_EQ(form->Undo().Main.Undos.MaxNodes, 9);
    EXPECT_EQ(form->Undo().Main.Undos.MaxSize, -1);

    // Cancel after Load Now keeps the loaded colours too. (Ok wrote OTHER.CFG into the user's
    // directory, which is read before the program directory.)
    other.Colours[SchemeColour::Background] = 43;
    Write(user / "OTHER.CFG", PreferencesBytes(other));
    s.FormShow();
    s.LoadPrefButClick();
    s.reject();
    EXPECT_EQ(resources.colours[SchemeColour::Background], 43);
}

TEST_F(ConfigWindowTest, LoadNowKeysGoIntoTheWorkingBindings) {
    auto form = Start();
    TSettingsForm& s = *form->SettingsForm();
    // Written after Start() and under another name, so the program begins with no bindings and the
    // file counts only once it is loaded.
    WriteKeys({{"Zoom In", "Main", Plain('I')}}, program / "ZOOM.KEY");
    s.FormShow();
    s.KeyboardEdit->setText(QStringLiteral("ZOOM.KEY"));
    s.LoadKeyButClick();
    EXPECT_TRUE(host.messages.empty());
    // A loaded key file goes into the dialog's working list, unlike loaded preferences, which
    // apply at once. The program's own list stays empty and the menu shows no key until Ok.
    ASSERT_EQ(s.WorkingBindings().Size(), 1u);
    EXPECT_TRUE(form->Bindings().Empty());
    EXPECT_EQ(Text(form->Action("ZoomIn")), "Zoom I&n");
    s.OkButClick();
    EXPECT_EQ(Text(form->Action("ZoomIn")), "Zoom I&n\tI");
    EXPECT_EQ(host.settings["KeyFile"], "ZOOM.KEY");
    s.FormShow();
    s.KeyboardEdit->setText(QStringLiteral("NONE.KEY"));
    s.LoadKeyButClick();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error, Could not load File.");
    s.reject();
    // The file name is stored by Ok alone, so the failed and cancelled NONE.KEY does not replace
    // the earlier one.
    EXPECT_EQ(host.settings["KeyFile"], "ZOOM.KEY");
}

TEST_F(ConfigWindowTest, DirectoryListFollowsThePathAndFillsIt) {
    auto form = Start();
    TSettingsForm& s = *form->SettingsForm();
    fs::create_directories(dir / "games" / "baseq2");
    s.FormShow();
    s.PathEdit->setText(QString::fromStdString((dir / "games").string()));
    s.PathEditChange();
    // The directory list moves to the typed path because that folder exists. For a missing folder
    // it stays here, so half-typed paths do not disturb it.
    EXPECT_EQ(s.Directory().toStdString(), (dir / "games").string());
    // A folder that does not exist is ignored.
    s.PathEdit->setText(QString::fromStdString((dir / "nowhere").string()));
    s.PathEditChange();
    EXPECT_EQ(s.Directory().toStdString(), (dir / "games").string());
    // Choosing a folder works the other way and writes its full path into the edit box; Ok then
    // adds the final "/".
    s.DirectoryChosen(QString::fromStdString((dir / "games" / "baseq2").string()));
    EXPECT_EQ(s.PathEdit->text().toStdString(), (dir / "games" / "baseq2").string());
    s.OkButClick();
    EXPECT_EQ(form->Doc().BasePath, (dir / "games" / "baseq2").string() + "/");
}

// ---- Start-up and close ----------------------------------------------------------------------------

TEST_F(ConfigWindowTest, CloseWritesTheKeyFileEvenWhenTheSaveQuestionIsCancelled) {
    WriteKeys({{"Zoom In", "Main", Plain('I')}});
    fs::remove(program / "KARST.KEY");
    auto form = Start();
    form->Bindings().AddBinding("Zoom Out", "Main", Plain('O'));
    form->Doc().Modified = 1;
    host.answers = {MsgResult::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(fs::exists(user / "KARST.KEY"));
    EXPECT_FALSE(fs::exists(user / "KARST.CFG")); // the rest waits for a close that goes on
    host.answers = {MsgResult::No};
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(fs::exists(user / "KARST.CFG"));
    CommandList back(&TheCommandTable());
    ASSERT_EQ(LoadKeyFile((user / "KARST.KEY").string(), back).Status, ConfigReadStatus::Ok);
    ASSERT_EQ(back.Size(), 1u);
    EXPECT_EQ(back.Keystrokes()[0].Command->Name, "Zoom Out");
}

TEST_F(ConfigWindowTest, SupportFilesComeFromTheConfiguredNames) {
    fs::rename(program / "QUAKE2.PAL", program / "GAME.PAL");
    host.settings["PalFile"] = "GAME.PAL";
    host.settings["LightFile"] = "GAME.LIG";
    auto form = Start();
    // The palette was found under its configured name; the lighting table was computed and written.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not find \"GAME.LIG\". file Will be created");
    EXPECT_TRUE(fs::exists(user / "GAME.LIG"));
    // A missing palette names the path it was looked for at.
    form.reset();
    host.messages.clear();
    host.settings["PalFile"] = "NONE.PAL";
    TMainForm again{resources};
    again.show();
    EXPECT_FALSE(again.FormShow());
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0].text, "Could not load \"" + (program / "NONE.PAL").string() + "\" - Exiting");
}

namespace {

// What ArrangeAndClose() leaves behind and ExpectRestored() compares. recent0 is the file opened
// last, because the recent list begins with the newest.
struct Arranged {
    QRect mainGeometry{40, 30, 600, 480};
    QPoint memoPosition{300, 200};
    std::string recent0, recent1;
};

} // namespace

class RestartTest : public ConfigWindowTest {
  protected:
    // Arranges everything the preferences and key file keep, then closes the window.
    Arranged ArrangeAndClose() {
        Arranged a;
        a.recent1 = WriteKst("first.kst", 3);
        a.recent0 = WriteKst("second.kst", 4);
        auto form = Start();
        form->setGeometry(a.mainGeometry);
        form->MemoForm()->show();
        form->MemoForm()->move(a.memoPosition);
        Pump();
        host.openAnswers = {{a.recent1}, {a.recent0}};
        form->Action("Open")->trigger();
        form->Action("Open")->trigger();
        Pump();
        TSettingsForm& s = *form->SettingsForm();
        s.FormShow();
        s.LimitUndoCheck->setChecked(true);
        s.MaxUndoRadio->setChecked(true);
        s.MaxUndoEdit->setValue(25);
        s.PathEdit->setText(QStringLiteral("/games/baseq2/"));
        s.ColourBoxClick(static_cast<int>(SchemeColour::Background), QPoint(10, 10));
        s.ColorListBoxClick(99);
        s.CommandListBox->setCurrentItem(
            s.CommandListBox->findItems(QStringLiteral("Zoom In"), Qt::MatchExactly).value(0));
        QTimer::singleShot(0, &s, [&s] { s.PressKeyForm()->KeyDown({'I', false, false, false}); });
        s.PressKeyButClick();
        s.AssignButClick();
        s.OkButClick();
        form->Session().ToolPageControlChange(ToolPage::Bones);
        form->Action("ShowGrid")->trigger();
        form->Doc().Modified = 0;
        EXPECT_TRUE(form->close());
        resources.colours = ColourScheme{}; // as a new process starts
        return a;
    }

    void ExpectRestored(const Arranged& a) {
        auto form = Start();
        EXPECT_EQ(form->geometry(), a.mainGeometry);
        form->MemoForm()->show();
        Pump();
        EXPECT_EQ(form->MemoForm()->pos(), a.memoPosition);
        EXPECT_EQ(form->Doc().RecentFiles[0], a.recent0);
        EXPECT_EQ(form->Doc().RecentFiles[1], a.recent1);
        EXPECT_TRUE(form->Action("MRUItem2")->isVisible());
        EXPECT_EQ(resources.colours[SchemeColour::Background], 99);
        EXPECT_EQ(form->Doc().BasePath, "/games/baseq2/");
        EXPECT_EQ(form->Undo().Main.Undos.MaxNodes, 25);
        EXPECT_EQ(Text(form->Action("ZoomIn")), "Zoom I&n\tI");
        EXPECT_EQ(form->Session().ActivePage, ToolPage::Bones);
        EXPECT_TRUE(form->Display().ShowGrid);
        EXPECT_TRUE(form->Action("ShowGrid")->isChecked());
    }
};

TEST_F(RestartTest, AFreshStartShowsTheDefaults) {
    auto form = Start();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(form->Bindings().Empty());
    EXPECT_EQ(form->Doc().BasePath, DefaultBasePath());
    EXPECT_EQ(form->Undo().Main.Undos.MaxNodes, -1);
    EXPECT_EQ(form->Session().ActivePage, ToolPage::Modify);
    EXPECT_EQ(form->SidePanelWidth(), 100);
    EXPECT_EQ(form->Control("SidePanel")->width(), 100);
}

TEST_F(RestartTest, RestoresFromABuildTree) {
    const Arranged a = ArrangeAndClose();
    // Everything the program writes goes to the user's directory, none of it beside the program.
    EXPECT_TRUE(fs::exists(user / "KARST.CFG"));
    EXPECT_TRUE(fs::exists(user / "KARST.KEY"));
    EXPECT_FALSE(fs::exists(program / "KARST.CFG"));
    EXPECT_FALSE(fs::exists(program / "KARST.KEY"));
    ExpectRestored(a);
}

TEST_F(RestartTest, RestoresFromAnInstalledTreeWithAnUnwritableProgramDirectory) {
    // Root may write anywhere: the test runs again as a user that is not root.
    if (testsupport::RanAgainAsUnprivilegedUser()) return;
    // The installed data directory beside bin/ holds the palette, the tables and a starter key file.
    const fs::path data = dir / "share" / "karst";
    fs::create_directories(data);
    for (const char* f : {"QUAKE2.PAL", "QUAKE2.LIG", "QUAKE2.PAI"})
        fs::rename(program / f, data / f);
    WriteKeys({{"Zoom Out", "Main", Plain('O')}}, data / "KARST.KEY");
    fs::permissions(program, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    {
        auto form = Start();
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(Text(form->Action("ZoomOut")), "Zoom Ou&t\tO"); // the starter key file
        form->close();
    }
    const Arranged a = ArrangeAndClose();
    EXPECT_TRUE(fs::exists(config / "Karst" / "KARST.CFG"));
    EXPECT_TRUE(fs::exists(config / "Karst" / "KARST.KEY"));
    EXPECT_FALSE(fs::exists(program / "KARST.CFG"));
    EXPECT_FALSE(fs::exists(program / "KARST.KEY"));
    ExpectRestored(a);
    fs::permissions(program, fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(RestartTest, MaximizedWindowKeepsItsNormalBounds) {
    {
        auto form = Start();
        form->setGeometry(50, 40, 500, 450);
        Pump();
        form->showMaximized();
        Pump();
        EXPECT_TRUE(form->close());
    }
    Preferences p;
    ASSERT_EQ(ReadPreferences((user / "KARST.CFG").string(), p).Status, ConfigReadStatus::Ok);
    const WindowPlacement& w = p.Window(PlacedWindow::Main);
    EXPECT_TRUE(w.Maximized);
    EXPECT_EQ(w.Width, 500);
    EXPECT_EQ(w.Height, 450);
    auto form = Start();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->normalGeometry().size(), QSize(500, 450));
}

TEST_F(RestartTest, AnOffScreenOrHugeWindowIsBroughtBackOntoTheScreen) {
    Preferences p;
    // The placement is written to the file before the start, as no window could be dragged there.
    // It lies far to the right of and above any screen and is 100000 wide and high.
    p.Window(PlacedWindow::Main) = {true, 90000, -90000, 100000, 100000, false, false};
    Write(program / "KARST.CFG", PreferencesBytes(p));
    auto form = Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The top left corner must be on the screen and neither side may be longer than it, so the
    // window can be reached and moved again.
    EXPECT_TRUE(screen.contains(form->pos()));
    EXPECT_LE(form->width(), screen.width());
    EXPECT_LE(form->height(), screen.height());
}
