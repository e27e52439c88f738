// The main window's frame commands, dialogs, playback and camera output: menu items run the session's
// commands, the dialogs answer the host's forms and keep their values, "Play Cam." runs the 10 ms
// timer on the host's clock, the scroll bar follows and jumps, the play range edits keep the range
// inside the frames, and "Save Camera Animation..." writes its series.
#include "ProgramDirectory.h"
#include "QtTestApp.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"
#include "platform/qt/QtHost.h"
#include "ui/DragPanel.h"
#include "ui/FrameForms.h"
#include "ui/MainForm.h"
#include "ui/UpDown.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// Events for about `ms` milliseconds of real time, so that running timers fire.
void PumpFor(int ms) {
    // Real time only gives the timer a chance to fire. How far playback moves depends on
    // host.clock, so a slow machine does not change the frame reached.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Some checks below spell out numbers that follow from this one, such as anim0005.bmp and "Wrote 4
// images", and must change with it.
constexpr int kFrames = 4;

// Every test starts with the same four-frame model, loaded through the window's own Open command,
// so the scroll bar and the range edits are already set for it.
class FramesWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheApp();
        dir = uitest::ProgramDirectory("karst_uiframes_");
        host.programDirectory = dir.string() + "/";
        // One triangle; frame f is moved by f along Z and named "f<f>".
        TCompleteModel m;
        MakeBlankModel(m, 8, 8);
        m.Header.NumVerts = 3;
        m.Header.NumFrames = kFrames;
        m.Header.NumTris = 1;
        m.Allocate(false);
        for (int f = 0; f < kFrames; ++f) {
            m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("f" + std::to_string(f));
            auto& fr = m.Frames[static_cast<std::size_t>(f)];
            // Z equals the frame's index, so a blended position can be read directly from a
            // vertex: 2.5 is halfway between frames 2 and 3.
            fr[0].SetPos({0, 0, static_cast<float>(f)});
            fr[1].SetPos({20, 0, static_cast<float>(f)});
            fr[2].SetPos({0, 20, static_cast<float>(f)});
        }
        m.Tris[0].Verts = {0, 1, 2};
        const std::string path = (dir / "frames.kst").string();
        ASSERT_TRUE(SaveNative(m, path).Ok());
        form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        ASSERT_TRUE(form->FormShow());
        Pump();
        host.openAnswers = {{path}};
        form->Action("Open")->trigger();
        Pump();
        // Stops here if the load failed, since the tests rely on the frame count.
        ASSERT_EQ(form->Doc().Main.Header.NumFrames, kFrames);
    }
    void TearDown() override {
        // The window is destroyed before its directory is removed.
        form.reset();
        fs::remove_all(dir);
    }

    // The reference belongs to the form and is valid only as long as the form lives.
    Editor& E() { return form->Session(); }
    std::string LabelText(const char* name) {
        // The cast gives null for a control that is missing or no label, and the result is used
        // unchecked, so the name must be that of a label.
        return qobject_cast<QLabel*>(form->Control(name))->text().toStdString();
    }
    QLineEdit* Edit(const char* name) { return qobject_cast<QLineEdit*>(form->Control(name)); }
    TUpDown* UpDown(const char* name) { return qobject_cast<TUpDown*>(form->Control(name)); }
    QScrollBar* TimeScroll() { return qobject_cast<QScrollBar*>(form->Control("TimeScroll")); }
    void LeaveEdit(QLineEdit* edit) {
        // Sent straight to the edit, as if the user had tabbed out of it, so the edit does not
        // need to hold the focus first.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }

    fs::path dir;
    ScriptedHost host;
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(FramesWindowTest, TheEditMenusFrameItemsRunTheSessionsCommands) {
    for (const char* name :
         {"CopySelected", "ChangeFrameName", "GotoFrame", "AddNewFrame", "DeleteCurrentFrame", "DeleteFrames",
          "MoveFrames", "SaveCameraAnimation", "PlayCameraXY"})
        EXPECT_TRUE(form->Action(name)->isEnabled()) << name;
    // Nothing has been copied yet, so there is nothing to paste. Both items are checked again
    // after CopySelected.
    EXPECT_FALSE(form->Action("PasteSelected")->isEnabled());
    EXPECT_FALSE(form->Action("PasteSelectedtoRange")->isEnabled());

    // Queued before the trigger, which opens the form and waits for its answer.
    host.formAnswers.push_back(FormAnswer<AddFrameForm>([](AddFrameForm& f) {
        f.BeforeFirstRadioClick();
        f.SetNewName("first");
        return true;
    }));
    form->Action("AddNewFrame")->trigger();
    Pump();
    EXPECT_EQ(E().Doc.Main.Header.NumFrames, kFrames + 1);
    // The new frame takes index 0, so the frame that was first now has index 1.
    EXPECT_EQ(LabelText("FrameLabel"), "1");
    EXPECT_EQ(form->Action("UndoMenuItem")->text().toStdString(), "Undo Add New Frame");
    // Both limits are the last index, not the count: five frames end at 4, which equals kFrames.
    EXPECT_EQ(TimeScroll()->maximum(), kFrames);
    EXPECT_EQ(UpDown("MaxAnimUpDown")->Maximum(), kFrames);

    form->Action("CopySelected")->trigger();
    EXPECT_TRUE(form->Action("PasteSelected")->isEnabled());
    EXPECT_TRUE(form->Action("PasteSelectedtoRange")->isEnabled());

    // Deleting asks first, and this is the answer that lets it go ahead.
    host.answers.push_back(MsgResult::Ok);
    form->Action("DeleteCurrentFrame")->trigger();
    EXPECT_EQ(E().Doc.Main.Header.NumFrames, kFrames);
    form->Action("UndoMenuItem")->trigger();
    EXPECT_EQ(E().Doc.Main.Header.NumFrames, kFrames + 1);

    // A right press on the frame labels runs Goto Frame.
    host.parameterAnswers = {std::vector<std::string>{"3"}};
    auto* label = form->Control("NameLabel");
    // The event carries the local point and the same point on the screen. It goes straight to the
    // label, so the real mouse plays no part.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &press);
    EXPECT_EQ(E().Doc.CurrentFrame, 3);
    EXPECT_EQ(LabelText("FrameLabel"), "3");
    // After the undo the order is first, f0, f1, f2, f3, so index 3 is "f2".
    EXPECT_EQ(LabelText("NameLabel"), "f2");
    EXPECT_EQ(TimeScroll()->value(), 3);
}

TEST_F(FramesWindowTest, TheDialogsAnswerTheHostsFormsAndKeepTheirValues) {
    // A QtHost shows the real dialogs here, where the other tests answer their forms through the
    // scripted host. The dialogs are children of the main form and are found by object name.
    QtHost qt;
    qt.SetDialogParent(form.get());
    auto* add = form->findChild<TAddFrameForm*>(QStringLiteral("AddFrameForm"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->windowTitle().toStdString(), "Add New Frame");
    AddFrameForm& f = E().FrameForms.Add;
    f.Prepare(E().Doc.Main, 1);
    // ShowModalForm blocks, so the checks are queued beforehand and run in the dialog's own event
    // loop. Each such block must end in accept() or reject() for the call to return.
    QTimer::singleShot(0, add, [add] {
        EXPECT_TRUE(add->isVisible());
        EXPECT_TRUE(add->AfterFrameRadio->isChecked());
        // The form was prepared for frame 1, so a frame added after it gets index 2.
        EXPECT_EQ(add->NewFrame->text().toStdString(), "2");
        EXPECT_EQ(add->FrameName->text().toStdString(), "f1");
        add->Up->click();
        EXPECT_EQ(add->NewFrame->text().toStdString(), "3");
        EXPECT_EQ(add->AfterFrameNo->text().toStdString(), "2");
        add->BeforeFirstRadio->click();
        EXPECT_FALSE(add->Panel->isEnabled());
        EXPECT_EQ(add->NewFrame->text().toStdString(), "0");
        add->NewName->setText(QStringLiteral("typed"));
        // setText does not emit textEdited, the signal for typing by the user, so the test emits
        // it itself.
        emit add->NewName->textEdited(QStringLiteral("typed"));
        EXPECT_EQ(add->NewName->maxLength(), 15);
        add->accept();
    });
    EXPECT_TRUE(qt.ShowModalForm(f));
    EXPECT_EQ(f.Choice, AddFrameForm::Where::BeforeFirst);
    // N keeps the 3 that the Up button gave it, although the new frame's number was shown as 0.
    // Choice has to be read first, as N alone does not tell the place.
    EXPECT_EQ(f.N, 3);
    EXPECT_EQ(f.NewName, "typed");

    auto* move = form->findChild<TMoveFrameForm*>(QStringLiteral("MoveFrameForm"));
    ASSERT_NE(move, nullptr);
    MoveFrameForm& mf = E().FrameForms.Move;
    mf.Prepare(E().Doc.Main);
    QTimer::singleShot(0, move, [move] {
        move->SrcEnd.UpDown->UpButton()->click();
        move->SrcEnd.UpDown->UpButton()->click();
        EXPECT_EQ(move->SrcEnd.Edit->text().toStdString(), "2");
        EXPECT_EQ(move->SrcEnd.Name->text().toStdString(), "f2");
        move->AfterFrameRadio->click();
        move->reject();
    });
    // The result only says whether the dialog was accepted. The form takes each change as it is
    // made, so a cancel does not undo them.
    EXPECT_FALSE(qt.ShowModalForm(mf));
    EXPECT_EQ(mf.SrcEnd.Position(), 2); // kept for the next use
    EXPECT_TRUE(mf.AfterFrameRadio);

    auto* save = form->findChild<TSaveCameraForm*>(QStringLiteral("SaveCameraForm"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->windowTitle().toStdString(), "SaveCameraForm");
    QTimer::singleShot(0, save, [save] {
        EXPECT_EQ(save->WidthEdit->text().toStdString(), "400");
        EXPECT_TRUE(save->MethodRadios[3]->isChecked()); // "Textured"
        EXPECT_FALSE(save->MethodRadios[4]->isEnabled());
        EXPECT_FALSE(save->AntiAliasCheck->isEnabled());
        save->WidthEdit->setText(QStringLiteral("5000"));
        emit save->WidthEdit->textEdited(QStringLiteral("5000"));
        emit save->WidthEdit->editingFinished();
        // Once the edit is left it shows the value clamped to the upper limit, so 5000 becomes
        // 2000.
        EXPECT_EQ(save->WidthEdit->text().toStdString(), "2000");
        save->HeightUpDown->DownButton()->click();
        EXPECT_EQ(save->HeightEdit->text().toStdString(), "299");
        save->accept();
    });
    EXPECT_TRUE(qt.ShowModalForm(E().SaveCamera));
    EXPECT_EQ(E().SaveCamera.WidthUpDown.Position, 2000);
    EXPECT_EQ(E().SaveCamera.HeightUpDown.Position, 299);
    qt.SetDialogParent(nullptr);
}

TEST_F(FramesWindowTest, PlayCamRunsTheTimerOnTheHostsClock) {
    auto* play = qobject_cast<QToolButton*>(form->Control("PlayBut"));
    auto* interp = qobject_cast<QToolButton*>(form->Control("InterpolationBut"));
    auto* timer = form->findChild<QTimer*>(QStringLiteral("PlayTimer"));
    // A control that is missing or of another type gives null, so the test stops before using it.
    ASSERT_TRUE(play && interp && timer);
    EXPECT_EQ(play->text().toStdString(), "Play Cam.");
    EXPECT_EQ(play->toolTip().toStdString(), "Plays the Camera with the Specified Range");
    EXPECT_TRUE(interp->isChecked());
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_EQ(Edit("FrameRateEdit")->text().toStdString(), "10");
    // A load makes the whole model the play range.
    EXPECT_EQ(Edit("MaxAnimEdit")->text().toStdString(), std::to_string(kFrames - 1));

    form->Action("PlayCameraXZ")->trigger();
    EXPECT_TRUE(E().Play.PlayCameraXZ);
    EXPECT_TRUE(form->Action("PlayCameraXZ")->isChecked());

    // The clock stands still unless the test moves it, so the time playback sees is exact.
    host.clock = 1000;
    play->click();
    EXPECT_TRUE(play->isChecked());
    EXPECT_TRUE(timer->isActive());
    PumpFor(40); // the first tick reads the clock; those after it see no time pass
    EXPECT_EQ(E().Doc.CurrentFrame, 0);
    host.clock += 250; // 2.5 frames at 10 per second
    PumpFor(40);
    // The current frame is the whole part of 2.5, and the labels and the scroll bar work with that
    // index.
    EXPECT_EQ(E().Doc.CurrentFrame, 2);
    EXPECT_EQ(TimeScroll()->value(), 2);
    // The work vertices are blended between frames 2 and 3, whose Z values are 2 and 3, as
    // interpolation is on.
    EXPECT_FLOAT_EQ(E().Doc.Main.WorkVerts[0].Z, 2.5f);
    // The scroll bar's handler is detached while playing.
    TimeScroll()->setValue(0);
    EXPECT_EQ(E().Doc.CurrentFrame, 2);

    play->click();
    EXPECT_FALSE(play->isChecked());
    EXPECT_FALSE(timer->isActive());
    // Stopping returns to frame 0 and drops the blended position, so Z goes from 2.5 to 0 as well.
    EXPECT_EQ(E().Doc.CurrentFrame, 0);
    EXPECT_EQ(TimeScroll()->value(), 0);
    EXPECT_EQ(E().Doc.Main.WorkVerts[0].Z, 0.0f);
    interp->click();
    EXPECT_FALSE(E().Play.InterpolationBut);
}

TEST_F(FramesWindowTest, TimeScrollJumpsAndThePlayRangeEditsKeepInsideTheFrames) {
    // With playback off, a change of the bar's value jumps to that frame, unlike during playback.
    TimeScroll()->setValue(2);
    EXPECT_EQ(E().Doc.CurrentFrame, 2);
    EXPECT_EQ(LabelText("FrameLabel"), "2");
    EXPECT_EQ(LabelText("NameLabel"), "f2");

    QLineEdit* maxEdit = Edit("MaxAnimEdit");
    maxEdit->setText(QStringLiteral("99"));
    emit maxEdit->textEdited(QStringLiteral("99"));
    LeaveEdit(maxEdit);
    // The number 99 is beyond the model, and after the edit is left it reads 3, the last index.
    EXPECT_EQ(maxEdit->text().toStdString(), std::to_string(kFrames - 1));
    QLineEdit* minEdit = Edit("MinAnimEdit");
    minEdit->setText(QString());
    emit minEdit->textEdited(QString());
    // An emptied edit reads 0 at once, without being left first.
    EXPECT_EQ(minEdit->text().toStdString(), "0");
    UpDown("MinAnimUpDown")->UpButton()->click();
    // The step raises the start from 0 to 1, while the end stays at the 3 it was clamped to.
    EXPECT_EQ(E().PlayRange(), std::make_pair(1, kFrames - 1));
    EXPECT_EQ(minEdit->text().toStdString(), "1");
    UpDown("FrameRateUpDown")->UpButton()->click();
    EXPECT_EQ(Edit("FrameRateEdit")->text().toStdString(), "11");
}

TEST_F(FramesWindowTest, SaveCameraAnimationWritesTheSeries) {
    // The callback answers in place of the dialog. The size is passed as text, as the edits would
    // give it.
    host.formAnswers.push_back(FormAnswer<SaveCameraForm>([&](SaveCameraForm& f) {
        f.FileNameEdit = (dir / "anim.bmp").string();
        f.WidthEditChange("40");
        f.HeightEditChange("30");
        return true;
    }));
    form->Action("SaveCameraAnimation")->trigger();
    // After a load the range is the whole model, so four images are written, numbered from 1
    // although the frames count from 0. The name built here has the right four digits only while k
    // is a single digit.
    for (int k = 1; k <= kFrames; ++k)
        EXPECT_TRUE(fs::exists(dir / ("anim000" + std::to_string(k) + ".bmp"))) << k;
    EXPECT_FALSE(fs::exists(dir / "anim0005.bmp"));
    ASSERT_EQ(host.messages.size(), 1u);
    // The message gives the first file with its full path and the last by its name alone.
    EXPECT_EQ(host.messages[0].text,
              "Wrote 4 images to " + (dir / "anim0001.bmp").string() + " ... anim0004.bmp");
}
