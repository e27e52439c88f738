// The number boxes of the frame dialogs, of "SaveCameraForm", of the camera panel and of the numeric
// type-in take typing and the Up and Down arrow keys; "Move Frames..." names the frame the moved
// block will really follow or precede; "Save Camera Animation..." says what it wrote.
#include "QtTestApp.h"
#include "ProgramDirectory.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"
#include "platform/qt/QtHost.h"
#include "ui/FrameForms.h"
#include "ui/MainForm.h"
#include "ui/TypeInForm.h"
#include "ui/UpDown.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

void Key(QWidget* w, int key, const QString& text = QString()) {
    // sendEvent delivers at once and does not take ownership, so events on the stack are enough
    // and the widget needs no focus. Arrow keys carry no text and are told apart by their key code
    // alone.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// Replaces the edit's text by typing `text`, key by key.
void Type(QLineEdit* edit, const QString& text) {
    // With everything selected, the first typed character replaces the old text. An empty string
    // sends no key and so leaves the old text standing.
    edit->selectAll();
    // The key code is right for digits only: '5' gives Key_0 + 5, which is Key_5.
    for (const QChar ch : text)
        Key(edit, Qt::Key_0 + (ch.unicode() - '0'), QString(ch));
}

std::string Text(QLineEdit* e) {
    return e->text().toStdString();
}

// n frames named stand1 .. stand<n>.
void MakeStand(TCompleteModel& m, int n) {
    MakeBlankModel(m, 8, 8);
    m.Header.NumVerts = 3;
    m.Header.NumFrames = n;
    m.Header.NumTris = 1;
    // The counts are in the header before this call, and the loop below fills the arrays up to
    // those counts.
    m.Allocate(false);
    for (int f = 0; f < n; ++f) {
        // Names count from 1 but frames from 0, so frame 3 is "stand4". The checks on frame names
        // below depend on this shift.
        m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("stand" + std::to_string(f + 1));
        auto& fr = m.Frames[static_cast<std::size_t>(f)];
        fr[0].SetPos({0, 0, static_cast<float>(f)});
        fr[1].SetPos({20, 0, static_cast<float>(f)});
        fr[2].SetPos({0, 20, static_cast<float>(f)});
    }
    m.Tris[0].Verts = {0, 1, 2};
    m.SetWorkFrame(0, -1);
}

class FrameDialogsWindowTest : public ::testing::Test {
  protected:
    // Qt needs the application object before any widget is built, and these tests create their
    // dialogs directly.
    void SetUp() override { TheApp(); }
    ScriptedHost host;
    Resources resources{host};
};

} // namespace

TEST_F(FrameDialogsWindowTest, TheBlendBoxesTakeTypingAndArrowKeys) {
    TPasteTypeForm type(nullptr);
    PasteTypeForm f;
    // ShowForm blocks until the dialog closes, so the steps are queued first and run inside the
    // dialog's event loop. They must end with accept(), or ShowForm would not return.
    QTimer::singleShot(0, &type, [&] {
        QLineEdit* edit = type.Blend.BlendEdit;
        EXPECT_FALSE(edit->isReadOnly());
        EXPECT_EQ(Text(edit), "100");
        Type(edit, QStringLiteral("50"));
        EXPECT_EQ(Text(edit), "50");
        EXPECT_EQ(f.Blend.Blend(), 50);
        Key(edit, Qt::Key_Up);
        Key(edit, Qt::Key_Up);
        EXPECT_EQ(Text(edit), "52");
        Key(edit, Qt::Key_Down);
        EXPECT_EQ(Text(edit), "51");
        EXPECT_EQ(type.Blend.BlendUpDown->Position(), 51);
        // Too large a number is clamped, and shown so once the edit is left.
        Type(edit, QStringLiteral("500"));
        // The form holds the clamped value while the edit still shows 500. The text is corrected
        // only by editingFinished, which is emitted by hand here.
        EXPECT_EQ(f.Blend.Blend(), 100);
        emit edit->editingFinished();
        EXPECT_EQ(Text(edit), "100");
        // A value other than the starting 100 shows that the accepted form holds what was typed
        // last.
        Type(edit, QStringLiteral("50"));
        type.accept();
    });
    ASSERT_TRUE(type.ShowForm(f));
    EXPECT_EQ(f.Blend.Blend(), 50);

    // "Paste to a Range": the same box, and the frame rows step with the arrow keys too.
    TCompleteModel m;
    MakeStand(m, 5);
    TPasteRangeForm range(nullptr);
    PasteRangeForm r;
    r.Prepare(m);
    QTimer::singleShot(0, &range, [&] {
        Type(range.Blend.BlendEdit, QStringLiteral("25"));
        // One step down from the typed 25 gives the 24 checked after the dialog closes.
        Key(range.Blend.BlendEdit, Qt::Key_Down);
        Key(range.Start.Edit, Qt::Key_Up);
        Key(range.Start.Edit, Qt::Key_Up);
        // Two steps up from frame 0 reach frame 2, whose name is "stand3".
        EXPECT_EQ(Text(range.Start.Edit), "2");
        EXPECT_EQ(Text(range.Start.Name), "stand3");
        Key(range.End.Edit, Qt::Key_Up); // already the last frame
        EXPECT_EQ(Text(range.End.Edit), "4");
        Type(range.End.Edit, QStringLiteral("3"));
        EXPECT_EQ(Text(range.End.Name), "stand4");
        range.accept();
    });
    ASSERT_TRUE(range.ShowForm(r));
    EXPECT_EQ(r.Blend.Blend(), 24);
    EXPECT_EQ(r.Start.Position(), 2);
    EXPECT_EQ(r.End.Position(), 3);
}

TEST_F(FrameDialogsWindowTest, MoveFramesNamesWhereTheFramesWillGo) {
    TCompleteModel m;
    MakeStand(m, 7);
    TMoveFrameForm move(nullptr);
    MoveFrameForm f;
    f.Prepare(m);
    QTimer::singleShot(0, &move, [&] {
        // First 0, Last 1, Target 3: the frame numbered 3 is stand4, but the frames go elsewhere.
        Key(move.SrcEnd.Edit, Qt::Key_Up);
        Type(move.TargFrame.Edit, QStringLiteral("3"));
        EXPECT_EQ(Text(move.SrcEnd.Name), "stand2");
        // The target counts among the frames that stay. Without frames 0 and 1 these are stand3 to
        // stand7, and number 3 of them is stand6.
        EXPECT_EQ(Text(move.TargFrame.Name), "before stand6");
        move.AfterFrameRadio->click();
        EXPECT_EQ(Text(move.TargFrame.Name), "after stand6");
        Key(move.TargFrame.Edit, Qt::Key_Up);
        // Target 4 is stand7, the last of the five frames that stay, so the block would end up
        // behind everything.
        EXPECT_EQ(Text(move.TargFrame.Name), "after stand7, at the end");
        Key(move.TargFrame.Edit, Qt::Key_Up);
        EXPECT_EQ(Text(move.TargFrame.Edit), "5");
        // Target 5 is one past the last remaining frame. There is nothing there to go after, but
        // going before it is valid and means the end, as the next radio button shows.
        EXPECT_EQ(Text(move.TargFrame.Name), "(no room for the frames there)");
        move.BeforeFrameRadio->click();
        EXPECT_EQ(Text(move.TargFrame.Name), "at the end, after stand7");
        Key(move.TargFrame.Edit, Qt::Key_Down);
        move.accept();
    });
    ASSERT_TRUE(move.ShowForm(f));
    // The last Down took the target from 5 back to 4, which with the "before" choice is the place
    // in front of stand7.
    EXPECT_EQ(f.TargetIndex(), 4);
    EXPECT_EQ(f.TargetName(), "before stand7");
}

TEST_F(FrameDialogsWindowTest, TheSaveCameraNumbersStepWithTheArrowKeys) {
    TSaveCameraForm save(nullptr);
    SaveCameraForm f;
    QTimer::singleShot(0, &save, [&] {
        Key(save.FPSEdit, Qt::Key_Up);
        EXPECT_EQ(Text(save.FPSEdit), "11");
        Type(save.WidthEdit, QStringLiteral("64"));
        Key(save.WidthEdit, Qt::Key_Down);
        EXPECT_EQ(Text(save.WidthEdit), "63");
        Key(save.HeightEdit, Qt::Key_Up);
        save.accept();
    });
    ASSERT_TRUE(save.ShowForm(f));
    EXPECT_EQ(f.FRPUpDown.Position, 11);
    EXPECT_EQ(f.WidthUpDown.Position, 63);
    // The height was never typed: it starts at 300 and one step up makes 301.
    EXPECT_EQ(f.HeightUpDown.Position, 301);
}

TEST_F(FrameDialogsWindowTest, TheTypeInEditsStepWithTheArrowKeys) {
    TTypeInForm typeIn;
    std::vector<std::pair<int, std::string>> changed;
    // Records each report as field and text, so the checks below can tell both what was sent and
    // how often.
    QObject::connect(&typeIn, &TTypeInForm::EditChanged, [&](int field, const QString& text) {
        changed.emplace_back(field, text.toStdString());
    });
    typeIn.XEdit->setText(QStringLiteral("5"));
    // Drops whatever setText may have reported, so that it is not mistaken for a key step.
    changed.clear();
    Key(typeIn.XEdit, Qt::Key_Up);
    EXPECT_EQ(Text(typeIn.XEdit), "6");
    Key(typeIn.OZEdit, Qt::Key_Down);
    // Nothing was typed here, so the step counts from zero and may go below it.
    EXPECT_EQ(Text(typeIn.OZEdit), "-1");
    typeIn.YEdit->setText(QStringLiteral("2.5"));
    Key(typeIn.YEdit, Qt::Key_Down);
    // A step is a whole 1 and keeps the fraction: 2.5 becomes 1.5.
    EXPECT_EQ(Text(typeIn.YEdit), "1.5");
    // Text that is no number is left alone.
    typeIn.ZEdit->setText(QStringLiteral("abc"));
    changed.clear();
    Key(typeIn.ZEdit, Qt::Key_Up);
    EXPECT_EQ(Text(typeIn.ZEdit), "abc");
    EXPECT_TRUE(changed.empty());
    // Each step is reported as a typed text is.
    Key(typeIn.XEdit, Qt::Key_Up);
    // XEdit was left at 6, so one more step must give exactly one report, with the text "7".
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], std::make_pair(static_cast<int>(TTypeInForm::X), std::string("7")));
}

TEST_F(FrameDialogsWindowTest, TheCameraPanelNumbersStepAndSaveCameraAnimationSaysWhatItWrote) {
    // The process id keeps test runs at the same time apart. What an earlier process with the same
    // id left behind is removed next.
    const fs::path dir = fs::temp_directory_path() / ("karst_uiframedialogs_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    host.programDirectory = dir.string() + "/";
    karst::uitest::WriteSupportFiles(dir);
    TCompleteModel m;
    MakeStand(m, 4);
    const std::string path = (dir / "stand.kst").string();
    ASSERT_TRUE(SaveNative(m, path).Ok());
    {
        // The inner block ends the form's life before the directory is removed at the end of the
        // test.
        TMainForm form{resources};
        form.resize(657, 608);
        form.show();
        ASSERT_TRUE(form.FormShow());
        Pump();
        host.openAnswers = {{path}};
        form.Action("Open")->trigger();
        Pump();
        ASSERT_EQ(form.Doc().Main.Header.NumFrames, 4);

        auto* rate = qobject_cast<QLineEdit*>(form.Control("FrameRateEdit"));
        auto* from = qobject_cast<QLineEdit*>(form.Control("MinAnimEdit"));
        auto* to = qobject_cast<QLineEdit*>(form.Control("MaxAnimEdit"));
        // qobject_cast gives null for a missing control or one of another type, so this stops the
        // test before a key is sent to it.
        ASSERT_TRUE(rate && from && to);
        Key(rate, Qt::Key_Up);
        EXPECT_EQ(Text(rate), "11");
        Key(to, Qt::Key_Down);
        Key(from, Qt::Key_Up);
        // Loading four frames sets the range to 0 to 3. One step down at the end and one up at the
        // start leave 1 to 2.
        EXPECT_EQ(form.Session().PlayRange(), std::make_pair(1, 2));
        EXPECT_EQ(Text(from), "1");
        EXPECT_EQ(Text(to), "2");

        // The callback takes the place of the dialog: it fills in the form, and returning true
        // accepts it. It refers to local variables, which is fine as the trigger below runs it
        // while they still exist.
        host.formAnswers.push_back(FormAnswer<SaveCameraForm>([&](SaveCameraForm& f) {
            f.FileNameEdit = (dir / "walk.bmp").string();
            f.WidthEditChange("40");
            f.HeightEditChange("30");
            return true;
        }));
        form.Action("SaveCameraAnimation")->trigger();
        // Frames 1 and 2 make two images. The files are numbered from 1 whatever frame the range
        // starts at, so the last one is 0002.
        EXPECT_TRUE(fs::exists(dir / "walk0002.bmp"));
        EXPECT_FALSE(fs::exists(dir / "walk0003.bmp"));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text,
                  "Wrote 2 images to " + (dir / "walk0001.bmp").string() + " ... walk0002.bmp");
        EXPECT_EQ(host.messages[0].title, "Save Camera Animation");
    }
    fs::remove_all(dir);
}
