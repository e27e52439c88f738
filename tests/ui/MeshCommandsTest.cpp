/*
 * Drives the mesh commands of a real main window through a scripted host, which hands back queued
 * file names in place of the user and records the dialogs and messages asked of it. Each test
 * queues its answers first and then triggers the menu action, because the action takes them while
 * it runs. The results are read from the document, the files on disk, the host's records and the
 * progress window. The records add up over a test, so the expected counts include those left by
 * earlier steps.
 */
#include "ui/MeshCommands.h"
#include "ProgramDirectory.h"
#include "QtTestApp.h"

#include "document/Document.h"
#include "platform/ScriptedHost.h"
#include "ui/ExportTypeForm.h"
#include "ui/InfoForms.h"
#include "ui/MainForm.h"
#include "ui/ProgressForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// Ends in a slash, so a file name can be appended directly.
const std::string kData = std::string(KARST_TEST_DATA_DIR) + "/meshui/";

// Answers the next "Export To" dialog of the form once it is up, as the user would.
void AnswerExportTo(TMainForm& form, std::function<void(TExportTypeForm&)> answer, bool& seen) {
    // The timer has to be armed before the action is triggered: the trigger does not return until
    // the dialog is answered, and the zero timeout fires inside the dialog's own event loop. The
    // form is the timer's context object, so the call is dropped if the form goes first. `seen` is
    // held by reference and must outlive the trigger.
    QTimer::singleShot(0, &form, [&form, answer = std::move(answer), &seen] {
        TExportTypeForm* d = FindExportTypeForm(form);
        // A failure here leaves only the lambda, not the test; `seen` then stays false, which the
        // callers check after the trigger.
        ASSERT_NE(d, nullptr);
        seen = d->isVisible();
        answer(*d);
    });
}

class MeshCommandsTest : public ::testing::Test {
  protected:
    // The application must exist before any widget, and the program directory must be filled and
    // known to the host before the form is built and shown. BasePath is set last, with a trailing
    // slash, and is what the import dialog is expected to open in.
    void SetUp() override {
        TheApp();
        dir = karst::uitest::ProgramDirectory("karst_meshui_");
        host.programDirectory = dir.string() + "/";
        form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        EXPECT_TRUE(form->FormShow());
        Pump();
        InstallMeshCommands(*form);
        form->Doc().BasePath = dir.string() + "/";
    }
    // The form goes while the host and resources it was built on are still alive, and before its
    // directory is deleted.
    void TearDown() override {
        form.reset();
        fs::remove_all(dir);
    }

    QAction* Item(const char* name) const { return form->Action(name); }

    // Leaves one dialog request in the host, Modified at 1 and a model of three vertices, one
    // triangle and one frame; later counts in the tests start from there.
    void ImportTriangle() {
        host.openAnswers.push_back({kData + "triangle.asc"});
        Item("ImportAppendVerts")->trigger();
    }

    fs::path dir;
    // Declaration order matters: resources refers to host and form to resources, so destruction in
    // reverse order takes the users first.
    ScriptedHost host;
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
};

TEST_F(MeshCommandsTest, InstallsOnceAndEnablesTheMeshItems) {
    const char* const items[][2] = {{"ImportAppendVerts", "Import Append &Verts..."},
                                    {"ImportAppendFrames", "Import Append &Frames..."},
                                    {"FrameNamesfromText", "Frame Names from &Text..."},
                                    {"ExportFrametoASC", "Export Frame to ASC..."},
                                    {"ExportModeltoASC", "Export Model to ASC..."},
                                    {"ExportFrameto3DS", "Export Frame to 3DS..."},
                                    {"ExportModelto3DS", "Export Model to 3DS..."},
                                    {"GenerateHeaderFile", "Generate &Header File..."},
                                    {"OutputBoundingBox", "&Output Bounding Box"}};
    for (const auto& item : items) {
        SCOPED_TRACE(item[0]);
        QAction* a = Item(item[0]);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        // The caption finds the same item when no component name matches.
        EXPECT_EQ(FindMenuItem(*form, "NoSuchComponent", item[1]), a);
    }
    EXPECT_EQ(FindMenuItem(*form, "NoSuchComponent", "No Such Caption"), nullptr);

    // A second install must not connect the handlers again. If it did, the single trigger below
    // would ask for two files and the count would be 2.
    InstallMeshCommands(*form);
    Item("ImportAppendVerts")->trigger(); // cancelled: one dialog, not two
    EXPECT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_EQ(form->Doc().Modified, 0);
}

TEST_F(MeshCommandsTest, ImportAppendVertsAddsTheMeshAndMarksTheDocument) {
    ImportTriangle();
    ASSERT_EQ(host.dialogRequests.size(), 1u);
    EXPECT_EQ(host.dialogRequests[0].title, "Import File for Editing...");
    EXPECT_EQ(host.dialogRequests[0].initialDirectory, dir.string() + "/");
    EXPECT_TRUE(host.dialogRequests[0].multiSelect);
    const TCompleteModel& m = form->Doc().Main;
    EXPECT_EQ(m.Header.NumVerts, 3);
    EXPECT_EQ(m.Header.NumTris, 1);
    // The working vertices must be resized along with the header count.
    EXPECT_EQ(m.WorkVerts.size(), 3u);
    EXPECT_EQ(form->Doc().Modified, 1);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MeshCommandsTest, ImportAppendFramesUsesTheProgressWindowAndLeavesItAtRest) {
    ImportTriangle();
    host.openAnswers.push_back({kData + "triangle.asc", kData + "triangle.asc"});
    Item("ImportAppendFrames")->trigger();
    // One frame from the import plus one for each of the two files gives 3, while the current
    // frame stays at 0.
    EXPECT_EQ(form->Doc().Main.Header.NumFrames, 3);
    EXPECT_EQ(form->Doc().CurrentFrame, 0);
    QWidget* progress = FindProgressWindow(*form);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle().toStdString(), "Save Progress");
    auto* label = progress->findChild<QLabel*>(QStringLiteral("FrameLabel"));
    auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(bar, nullptr);
    // The window is hidden but not cleared: it keeps the name of the last file, and the bar stays
    // at 50 of 100 instead of running to the end.
    EXPECT_EQ(label->text().toStdString(), kData + "triangle.asc");
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(progress->size(), QSize(TProgressForm::kClientWidth, TProgressForm::kClientHeight));
}

TEST_F(MeshCommandsTest, UnwritableExportsShowWhichFile) {
    ImportTriangle();
    // The directory "missing" is never created, so opening the file for writing fails.
    const std::string target = (dir / "missing" / "frame.asc").string();
    host.saveAnswers.push_back(target);
    Item("ExportFrametoASC")->trigger();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not write file: " + target);
    EXPECT_EQ(host.messages[0].title, "Error");

    bool seen = false;
    AnswerExportTo(
        *form, [](TExportTypeForm& d) { d.OkBut->click(); }, seen);
    host.saveAnswers.push_back((dir / "missing" / "walk.3ds").string());
    Item("ExportModelto3DS")->trigger();
    EXPECT_TRUE(seen);
    ASSERT_EQ(host.messages.size(), 2u);
    // The message names the file actually attempted, not the name chosen: with the default naming,
    // "walk.3ds" and frame 0 become "walk0.3DS". The model has a single frame, so just one message
    // joins the earlier one.
    EXPECT_EQ(host.messages[1].text, "Could not write file: " + (dir / "missing" / "walk0.3DS").string());
    // A failed export must still hide the progress window.
    EXPECT_FALSE(FindProgressWindow(*form)->isVisible());
}

TEST_F(MeshCommandsTest, ExportModelAsksForTheNamingFirst) {
    ImportTriangle();
    bool seen = false;
    AnswerExportTo(
        *form,
        [](TExportTypeForm& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Export To");
            EXPECT_EQ(d.FileNameRadio->text().toStdString(), "Filename plus Frame Number");
            EXPECT_EQ(d.FrameNameRadio->text().toStdString(), "Frame Name Only");
            EXPECT_TRUE(d.FileNameRadio->isChecked());
            d.CancelBut->click();
        },
        seen);
    // Cancelling the naming dialog ends the command before a file name is asked for, so no save
    // answer is queued here.
    Item("ExportModeltoASC")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(host.dialogRequests.size(), 1u); // only the import's dialog

    seen = false;
    AnswerExportTo(
        *form,
        [](TExportTypeForm& d) {
            d.FrameNameRadio->click();
            d.OkBut->click();
        },
        seen);
    host.saveAnswers.push_back((dir / "chosen.asc").string());
    Item("ExportModeltoASC")->trigger();
    EXPECT_TRUE(seen);
    // With frame naming, the chosen path supplies only the directory: the file takes the frame's
    // name, "Frame 1", and "chosen.asc" is not created.
    EXPECT_TRUE(fs::exists(dir / "Frame 1.ASC"));
    EXPECT_FALSE(fs::exists(dir / "chosen.asc"));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(FindProgressWindow(*form)->windowTitle().toStdString(), "Save Progress");
    // The dialog keeps the last choice for the next export.
    EXPECT_TRUE(FindExportTypeForm(*form)->FrameNameRadio->isChecked());
}

TEST_F(MeshCommandsTest, OutputBoundingBoxAppendsToTheMemoAndShowsIt) {
    Item("OutputBoundingBox")->trigger(); // no vertices: nothing appended
    TMemoForm* memo = form->MemoForm();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Memo->toPlainText().toStdString(), "Memo");

    ImportTriangle();
    Item("OutputBoundingBox")->trigger();
    EXPECT_TRUE(memo->isVisible());
    // The triangle spans 0 to 10 in x, 0 to 20 in y and -5 to 0 in z. Both boxes agree because the
    // play range 0 - 0 holds just the current frame. The text is compared character for character
    // after the memo's initial "Memo", so labels, tabs and blank lines all count.
    EXPECT_EQ(memo->Memo->toPlainText().toStdString(),
              "Memo\n\nBBox for Current Frame (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ):\n\t(0, 0, -5), (10, "
              "20, 0)\n\n"
              "BBox for Current Play Range 0 - 0 (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ:\n\t(0, 0, -5), (10, "
              "20, 0)");
    EXPECT_EQ(form->Doc().Modified, 1); // from the import only
}

TEST_F(MeshCommandsTest, HeaderAndFrameNamesGoThroughTheirDialogs) {
    const fs::path names = dir / "names.txt";
    // The temporary stream closes at the end of the statement, so the name is on disk before the
    // command reads it.
    std::ofstream(names, std::ios::binary) << "stand-01\n";
    host.openAnswers.push_back({names.string()});
    Item("FrameNamesfromText")->trigger();
    EXPECT_EQ(NameToString(form->Doc().Main.FrameNames[0]), "stand-01");

    host.saveAnswers.push_back((dir / "frames.h").string());
    Item("GenerateHeaderFile")->trigger();
    std::ifstream in(dir / "frames.h", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The hyphen cannot stand in a macro name, so "stand-01" becomes FRAME_stand_01, followed by a
    // tab and the frame's index, 0.
    EXPECT_NE(text.find("#define FRAME_stand_01\t0\n"), std::string::npos);
    EXPECT_EQ(form->Doc().Modified, 0);
    ASSERT_EQ(host.dialogRequests.size(), 2u);
    EXPECT_EQ(host.dialogRequests[0].defaultExtension, "TXT");
    EXPECT_EQ(host.dialogRequests[1].defaultExtension, "H");
}

} // namespace

TEST_F(MeshCommandsTest, TakesOverTheFormsOwnHandlersAndProgressWindow) {
    TMainForm other{resources};
    // The main window may install the commands itself; then there is nothing left to take over.
    const bool installedByTheForm = FindProgressWindow(other) != nullptr;
    int ownHandlerRuns = 0;
    // Only when the form has not installed the commands does the test give it a handler and a
    // progress window of its own. Otherwise the counter has nothing connected to it and stays 0.
    if (!installedByTheForm) {
        QObject::connect(other.Action("ImportAppendFrames"), &QAction::triggered, &other,
                         [&ownHandlerRuns] { ++ownHandlerRuns; });
        if (!other.findChild<QWidget*>(QStringLiteral("SaveProgressForm"), Qt::FindDirectChildrenOnly))
            new TProgressForm(&other); // the form's own window, as the exports build it
    }
    InstallMeshCommands(other);
    // Exactly one direct child of that name may remain, whether the window was there before or
    // came with the install; a second would leave two progress windows on one form.
    const auto windows =
        other.findChildren<QWidget*>(QStringLiteral("SaveProgressForm"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(FindProgressWindow(other), windows[0]);

    other.Doc().BasePath = dir.string() + "/";
    host.openAnswers.push_back({kData + "triangle.asc"});
    other.Action("ImportAppendVerts")->trigger();
    host.openAnswers.push_back({kData + "triangle.asc"});
    other.Action("ImportAppendFrames")->trigger();
    // The install has to disconnect the earlier handler, or the import would run both. Two dialog
    // requests for two triggers show that each command ran once.
    EXPECT_EQ(ownHandlerRuns, 0);
    EXPECT_EQ(host.dialogRequests.size(), 2u);
    EXPECT_EQ(other.Doc().Main.Header.NumFrames, 2);
    auto* label = windows[0]->findChild<QLabel*>(QStringLiteral("FrameLabel"));
    ASSERT_NE(label, nullptr);
    // The text is read from the window found before the imports, which shows that the commands
    // write to that one.
    EXPECT_EQ(label->text().toStdString(), kData + "triangle.asc");
    EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Save Progress");
}
