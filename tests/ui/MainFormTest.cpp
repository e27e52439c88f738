/*
 * Drives a real main window from start-up to close through its named actions, controls and
 * synthetic events, then checks the document, the pane surfaces, the captions and the files that
 * result. The fixture supplies a fresh program directory and a scripted host, whose queued answers
 * replace dialogs and whose recorded messages, requests and settings are read back. The usual path
 * is to write a model, queue its path, trigger an action, pump the event loop and compare. Answers
 * must be queued before the trigger, and support files must be in place before the window starts.
 * Some tests do without the fixture and check the Qt host, surface conversion, filter strings and
 * key codes directly.
 */
#include "ui/MainForm.h"
#include "ProgramDirectory.h"
#include "QtTestApp.h"
#include "RowModel.h"
#include "SidePanelCheck.h"
#include "document/Document.h"
#include "formats/Native.h"
#include "image/DIBitmap8.h"
#include "md2/LiteralMd2.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"
#include "platform/qt/QtHost.h"
#include "support/ChildProcess.h"
#include "ui/DragPanel.h"
#include "ui/ElidedLabel.h"
#include "ui/HelpForm.h"
#include "ui/InfoForms.h"
#include "ui/KeyTranslate.h"
#include "ui/SurfaceImage.h"
#include "undo/SelectUndoNode.h"
#include "views/ViewTestModels.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;

// Tests without the fixture call this themselves before they touch Qt classes that need an
// application; for the others SetUp does it.
QApplication& App() {
    return karst::uitest::KarstApp();
}

// Gives a test its own directory, host and resources. Windows are locals of the test body, so they
// are destroyed before TearDown removes the directory and before the members they refer to go
// away.
class MainFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        // The test name and the process id keep test processes that run at the same time apart, as
        // in karst_ui_PanelsCollapseAndReorder_4711 for process 4711.
        dir = fs::temp_directory_path() /
              ("karst_ui_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        // Process ids are reused, so a run that ended early may have left a directory of the same
        // name. Its files would otherwise show up in checks for existence.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The trailing slash is needed: the program puts file names directly behind this string,
        // as the message about the missing palette shows.
        host.programDirectory = dir.string() + "/";
        // The lighting table is normally present; tests of its absence remove it.
        karst::uitest::WriteSupportFiles(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<TMainForm> Start() { return Start(resources); }
    // Start-up has two steps: the window is shown, then FormShow loads what it needs and reports
    // whether the program may go on. EXPECT is used because ASSERT cannot appear in a function
    // that returns a value. Tests that expect a failed start, or pass a model path, build the form
    // themselves.
    std::unique_ptr<TMainForm> Start(Resources& with) {
        auto form = std::make_unique<TMainForm>(with);
        // A set size keeps the pane layout the same from test to test; this is also the largest
        // size in the scrolling test.
        form->resize(657, 608);
        form->show();
        EXPECT_TRUE(form->FormShow());
        Pump();
        return form;
    }

    // Saves a row model under the test's directory and returns the full path, in the same spelling
    // that the window title, the recent files and the document name are compared with. Two
    // vertices give a model without faces, which the export check relies on; three are enough to
    // pass it.
    std::string WriteKst(const std::string& name, int verts, int frames = 1) {
        TCompleteModel m;
        uitest::MakeRowModel(m, verts, frames);
        const std::string path = (dir / name).string();
        EXPECT_TRUE(SaveNative(m, path).Ok());
        return path;
    }

    fs::path dir;
    ScriptedHost host;
    // Declared after the host because it is built from it. Members are built in order of
    // declaration and destroyed in reverse, so the host outlives the resources.
    Resources resources{host};
};

std::string Text(QAction* a) {
    return a->text().toStdString();
}

} // namespace

TEST_F(MainFormTest, StartsUntitledWithTheCompleteMenu) {
    auto form = Start();
    EXPECT_EQ(form->windowTitle().toStdString(), "Karst - Untitled");
    EXPECT_GE(form->minimumWidth(), 450);
    EXPECT_GE(form->minimumHeight(), 435);
    EXPECT_TRUE(host.messages.empty());
    const std::pair<const char*, const char*> items[] = {
        {"New", "&New"},
        {"Open", "&Open..."},
        {"SaveAs", "Save &As..."},
        {"ChooseReferenceModel", "Choose Reference Model..."},
        {"ExporttoMD2", "&Export to MD2..."},
        {"Exit", "E&xit"},
        {"PasteSelectedtoRange", "Paste to Rang&e"},
        {"SelectTouching", "Select &Touching"},
        {"ModelProperties", "&Model Properties..."},
        {"GouradShaded3D", "Gourad Shaded"},
        {"TextureGourad3D", "Texture + Gourad"},
        {"SyncSkinSelection", "Sync S&kin Selection"},
        {"SaveCameraAnimation", "Save Camera Animation..."},
        {"About", "&About...    "},
    };
    // The null check is an ASSERT because Text dereferences the action on the next line.
    for (const auto& [name, caption] : items) {
        QAction* a = form->Action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(Text(a), caption) << name;
    }
    EXPECT_TRUE(form->Action("Wireframe3D")->isChecked());
    EXPECT_TRUE(form->Action("Draw2DBackfaces")->isChecked());
    // At start no normals item is checked, not even the one for none. That is a state of its own,
    // NormalsDisplay::NoneChecked.
    EXPECT_FALSE(form->Action("NoneNorm")->isChecked());
    // With no recent files, the separator and the numbered items stay hidden instead of being
    // absent from the menu.
    EXPECT_FALSE(form->Action("MRUBreak")->isVisible());
    EXPECT_FALSE(form->Action("MRUItem1")->isVisible());
    EXPECT_EQ(form->Menu("File1")->title().toStdString(), "&File");
    // The recent files' break is the File menu's only separator: "E&xit" follows the last entry.
    const QList<QAction*> file = form->Menu("File1")->actions();
    for (QAction* a : file) {
        if (a->isSeparator()) {
            EXPECT_EQ(a, form->Action("MRUBreak"));
        }
    }
    // Guards the index two from the end below, which would be out of range in a shorter list.
    ASSERT_GE(file.size(), 2);
    EXPECT_EQ(file.back(), form->Action("Exit"));
    // The list of actions includes hidden ones, so the fifth recent item is found here although no
    // file has been opened yet.
    EXPECT_EQ(file[file.size() - 2], form->Action("MRUItem5"));
    EXPECT_EQ(form->Control("SidePanel")->width(), 100);
}

TEST_F(MainFormTest, PanesShowTheSurfacesOfTheLayout) {
    auto form = Start();
    const PaneLayout& l = form->Layout();
    EXPECT_GT(l.LeftWidth, 0);
    EXPECT_GT(l.TopHeight, 0);
    for (int pane = 0; pane < 4; ++pane) {
        const TDIBitmap8& s = form->PaneSurface(pane);
        EXPECT_TRUE(s.HasPixels()) << pane;
    }
    // The panes share their edges: the XY pane takes the left column's width, the camera pane the
    // right column's, and the XZ pane the bottom row's height. A surface of another size would no
    // longer match its place in the window.
    EXPECT_EQ(form->PaneSurface(kPaneXY).width, l.LeftWidth);
    EXPECT_EQ(form->PaneSurface(kPaneCamera).width, l.RightWidth);
    EXPECT_EQ(form->PaneSurface(kPaneXZ).height, l.BottomHeight);
}

TEST_F(MainFormTest, KstOpenNamesTheWindowAndAForeignNameDoesNot) {
    auto form = Start();
    const std::string path = WriteKst("cube.kst", 4);
    // The outer braces hold one entry for each dialog to come; the reference model test queues
    // {{a}, {b}} for two opens.
    host.openAnswers = {{path}};
    form->Action("Open")->trigger();
    Pump();
    EXPECT_EQ(form->windowTitle().toStdString(), "Karst - " + path);
    // The entry is the slot number as its mnemonic, two spaces and the full path. The same format
    // is checked for the five slots in the recent files test.
    EXPECT_EQ(Text(form->Action("MRUItem1")), "&1  " + path);
    EXPECT_TRUE(form->Action("MRUBreak")->isVisible());
    EXPECT_EQ(form->Doc().Main.Header.NumVerts, 4);
    // This is the name of the row model's first frame; the second is "run2", as the frame button
    // test shows.
    EXPECT_EQ(static_cast<QLabel*>(form->Control("NameLabel"))->text().toStdString(), "run1");

    // A refused file leaves everything as it was.
    const std::string txt = (dir / "notes.txt").string();
    // The temporary stream is destroyed at the end of this statement, so the file is complete on
    // disk before the program is asked to open it.
    std::ofstream(txt) << "x";
    host.openAnswers = {{txt}};
    form->Action("Open")->trigger();
    Pump();
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, "Error Loading file: " + txt);
    EXPECT_EQ(form->windowTitle().toStdString(), "Karst - " + path);
    // The count of 4 belongs to cube.kst. A loader that cleared or replaced the model before
    // refusing the text file would change it.
    EXPECT_EQ(form->Doc().Main.Header.NumVerts, 4);
}

// An MD2 load replaces the model and the window names the file, which Save does not write (it asks
// for a native name). The file is built in code, so the test runs wherever the window does.
TEST_F(MainFormTest, Md2OpenNamesTheWindowAfterTheFile) {
    TCompleteModel torus;
    testmodels::MakeTorus(torus, 4, 6, 3, 0, 0);
    const std::vector<std::uint8_t> bytes = literal::EncodeMd2(torus);
    // An empty encoding would write a file of no length, and the open would then fail for a reason
    // that has nothing to do with the window.
    ASSERT_FALSE(bytes.empty());
    const fs::path md2 = dir / "torus.md2";
    std::ofstream(md2, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto form = Start();
    host.openAnswers = {{md2.string()}};
    form->Action("Open")->trigger();
    Pump();
    ASSERT_TRUE(host.messages.empty()) << host.messages.front().text;
    // Checked before the counts, since they say nothing about the load if the start-up model is
    // still in place.
    ASSERT_EQ(form->Doc().Main.Header.Ident, kIdentMD2);
    // The torus is a grid of 4 by 6 points, which gives 24 vertices; two triangles for each of the
    // 24 grid cells give 48 faces.
    EXPECT_EQ(form->Doc().Main.Header.NumVerts, 24);
    EXPECT_EQ(form->Doc().Main.Header.NumTris, 48);
    EXPECT_EQ(form->Doc().Main.Header.NumFrames, 3);
    EXPECT_EQ(form->windowTitle().toStdString(), "Karst - " + md2.string());
    EXPECT_EQ(form->Doc().Name, md2.string());
    EXPECT_EQ(form->Doc().RecentFiles[0], md2.string());
}

// A real game model from Debian's assimp-testmodels.
TEST_F(MainFormTest, RealMd2FileOpens) {
    const fs::path md2 = "/usr/share/assimp/models/MD2/sydney.md2";
    // The skip returns from the test before a window is built, so a system without the package
    // reports it as skipped, not failed.
    if (!fs::exists(md2)) GTEST_SKIP() << "assimp-testmodels not installed";
    auto form = Start();
    host.openAnswers = {{md2.string()}};
    form->Action("Open")->trigger();
    Pump();
    ASSERT_EQ(form->Doc().Main.Header.Ident, kIdentMD2);
    EXPECT_GT(form->Doc().Main.Header.NumFrames, 1);
    EXPECT_EQ(form->windowTitle().toStdString(), "Karst - " + md2.string());
    EXPECT_EQ(form->Doc().RecentFiles[0], md2.string());
}

TEST_F(MainFormTest, RecentFilesKeepFiveNewestFirst) {
    auto form = Start();
    std::vector<std::string> files;
    // Six files for five slots, so the oldest entry has to fall off the list.
    for (int i = 1; i <= 6; ++i)
        files.push_back(WriteKst("m" + std::to_string(i) + ".kst", 3));
    for (const std::string& f : files) {
        host.openAnswers = {{f}};
        form->Action("Open")->trigger();
    }
    // The newest file is opened a second time. It must not take two slots, or the entries below
    // would be shifted by one.
    host.openAnswers = {{files[5]}};
    form->Action("Open")->trigger();
    Pump();
    for (int j = 0; j < 5; ++j) {
        QAction* a = form->Action("MRUItem" + std::to_string(j + 1));
        EXPECT_TRUE(a->isVisible());
        // Slot j + 1 holds files[5 - j]: slot 1 shows m6.kst, from files[5], and slot 5 shows
        // m2.kst, from files[1]. The first file, m1.kst, has dropped out.
        EXPECT_EQ(Text(a), "&" + std::to_string(j + 1) + "  " + files[static_cast<std::size_t>(5 - j)]);
    }
    // A recent item opens its file.
    form->Action("MRUItem3")->trigger();
    Pump();
    // Slot 3 held files[5 - 2], which is m4.kst. Opening it from the list also moves it to the
    // front.
    EXPECT_EQ(form->Doc().Name, files[3]);
    EXPECT_EQ(form->Doc().RecentFiles[0], files[3]);
}

TEST_F(MainFormTest, ReferenceModelShownAfterOpen) {
    auto form = Start();
    const std::string a = WriteKst("a.kst", 3);
    const std::string b = WriteKst("b.kst", 5);
    // Two entries serve the two opens that follow, in order: the first takes a.kst and the second
    // b.kst.
    host.openAnswers = {{a}, {b}};
    form->Action("Open")->trigger();
    form->Action("Open")->trigger();
    Pump();
    // Opening b.kst keeps a.kst as the reference but does not show it; a null pointer here means
    // that no reference is shown.
    EXPECT_EQ(form->Doc().ShownReference, nullptr);
    form->Action("ShowReferenceModel")->trigger();
    EXPECT_TRUE(form->Action("ShowReferenceModel")->isChecked());
    ASSERT_EQ(form->Doc().ShownReference, &form->Doc().Reference);
    // Three vertices identify a.kst, the model that was open before b.kst with its five.
    EXPECT_EQ(form->Doc().Reference.Header.NumVerts, 3);
    form->Action("ClearReferenceModel")->trigger();
    EXPECT_EQ(form->Doc().ShownReference, nullptr);
    EXPECT_FALSE(form->Action("ShowReferenceModel")->isChecked());
}

TEST_F(MainFormTest, SavePromptOnNewAndCancelledExit) {
    auto form = Start();
    // The flag is set by hand, because an unmodified document would give New no reason to ask.
    form->Doc().Modified = 1;
    host.answers = {MsgResult::Cancel};
    form->Action("New")->trigger();
    EXPECT_EQ(form->Doc().Main.Header.SkinWidth, 256); // cancelled: still the start-up model
    host.answers = {MsgResult::No};
    form->Action("New")->trigger();
    Pump();
    // The skin width tells the two models apart: 256 belongs to the one made at start-up, 320 to
    // the one New makes. It therefore shows whether the command went through.
    EXPECT_EQ(form->Doc().Main.Header.SkinWidth, 320);
    EXPECT_EQ(form->windowTitle().toStdString(), "Karst - Untitled");
    EXPECT_EQ(form->Doc().Modified, 0);
    form->Doc().Modified = 1; // an edit to the new model
    host.answers = {MsgResult::Cancel};
    // QWidget::close returns false when the window refuses the close event, which is how Cancel in
    // the prompt keeps the program running.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(host.messages.back().title, "Save Changes");
    host.answers = {MsgResult::No};
    EXPECT_TRUE(form->close());
}

// The form is built here and not by Start, which expects FormShow to succeed. The palette has to
// go before the form starts, since SetUp has already written it.
TEST_F(MainFormTest, MissingPaletteEndsStartUpAfterTheCloseSequence) {
    fs::remove(dir / "QUAKE2.PAL");
    TMainForm form{resources};
    form.show();
    EXPECT_FALSE(form.FormShow());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not load \"" + host.programDirectory + "QUAKE2.PAL\" - Exiting");
    EXPECT_EQ(host.messages[0].title, "Error");
    // FormShow closes the window itself before it returns false; the test does not call close.
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Doc().Closing);
    // The close sequence stored the support file names.
    EXPECT_EQ(host.settings["PalFile"], "QUAKE2.PAL");
}

TEST_F(MainFormTest, MissingLightingTableIsWrittenAndFoundNextTime) {
    fs::remove(dir / "QUAKE2.LIG");
    {
        // The block destroys the first window before the second is started, so that the second run
        // has to find the table on disk.
        auto form = Start();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Could not find \"QUAKE2.LIG\". file Will be created");
        EXPECT_EQ(host.messages[0].title, "Error");
        // Computed into the user's configuration directory, not beside the program.
        const fs::path written = form->SupportPlaces().UserConfig + "QUAKE2.LIG";
        ASSERT_TRUE(fs::exists(written));
        // 65536 bytes are 256 times 256. The size also shows that the file was written to its end
        // by the time start-up returned.
        EXPECT_EQ(fs::file_size(written), 65536u);
        EXPECT_FALSE(fs::exists(dir / "QUAKE2.LIG"));
        form->close();
    }
    // Messages pile up in the host across windows, so the first run's notice must go before
    // silence can be checked.
    host.messages.clear();
    auto again = Start();
    // The program directory still has no table, so a start without a message means that the copy
    // in the user's configuration directory was found.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(MainFormTest, CommandLineModelOpensAtStartUp) {
    const std::string path = WriteKst("start.kst", 3, 2);
    TMainForm form{resources};
    form.show();
    ASSERT_TRUE(form.FormShow(path));
    Pump();
    EXPECT_EQ(form.windowTitle().toStdString(), "Karst - " + path);
    // The model has two frames and the first is current, so there is a frame to step to.
    EXPECT_TRUE(form.Control("NextBut")->isEnabled());
    EXPECT_EQ(form.Doc().Main.Header.NumFrames, 2);
    // The previous model is not kept as the reference for a command-line load.
    EXPECT_EQ(form.Doc().Reference.Header.NumFrames, 0);
}

TEST_F(MainFormTest, ModelPropertiesFilledWhenShown) {
    auto form = Start();
    form->Action("ModelProperties")->trigger();
    const QStringList lines = form->ModelPropForm()->ModelMemo->toPlainText().split(QLatin1Char('\n'));
    // The lines are compared by index, so a shorter memo has to stop the test here.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0].toStdString(), "File Name: Untitled");
    EXPECT_EQ(lines[2].toStdString(), "ID: 1330660425");
    EXPECT_EQ(lines[5].toStdString(), "Skin Width: 256");
    EXPECT_EQ(form->ModelPropForm()->windowTitle().toStdString(), "Model Propertires");
    EXPECT_EQ(form->MemoForm()->windowTitle().toStdString(), "MemoForm");
    // The memo window can be inspected without having been shown: it exists from start-up with
    // this one word in it. Reports are added behind that word, as the bounding box test checks.
    EXPECT_EQ(form->MemoForm()->Memo->toPlainText().toStdString(), "Memo");
}

// Both windows are 435 x 300 with their frame; the memo fills what the frame leaves. The offscreen
// platform gives windows a frame, so the client is smaller than the window.
TEST_F(MainFormTest, InformationWindowsAreTheirSizeWithTheFrame) {
    auto form = Start();
    form->ShowModelProperties();
    form->ShowMemo();
    Pump();
    for (QWidget* w :
         {static_cast<QWidget*>(form->ModelPropForm()), static_cast<QWidget*>(form->MemoForm())}) {
        // The window handle and its frame margins are read after the windows are shown and the
        // loop is pumped, when the platform has created them.
        const QMargins frame = w->windowHandle()->frameMargins();
        // Without a frame the outer and the client size would be equal, and the checks below could
        // not tell which of the two is 435 by 300.
        EXPECT_FALSE(frame.isNull()) << w->objectName().toStdString();
        EXPECT_EQ(w->frameGeometry().size(), QSize(435, 300)) << w->objectName().toStdString();
        EXPECT_EQ(w->size(), QSize(435 - frame.left() - frame.right(), 300 - frame.top() - frame.bottom()));
    }
    EXPECT_EQ(form->MemoForm()->Memo->size(), form->MemoForm()->size());
    // A size the user gives the window stays when it is shown again.
    form->MemoForm()->resize(500, 200);
    // Hiding and showing again repeats the path that gives the window its first size, which must
    // not run over the size set here.
    form->MemoForm()->hide();
    form->ShowMemo();
    Pump();
    EXPECT_EQ(form->MemoForm()->size(), QSize(500, 200));
}

TEST_F(MainFormTest, AboutBoxHasItsPictureAndVersion) {
    auto form = Start();
    TAboutForm* about = form->AboutForm();
    EXPECT_EQ(about->size(), QSize(332, 200));
    EXPECT_EQ(about->Label1->text().toStdString(), "v0.90");
    EXPECT_EQ(about->Label1->pos(), QPoint(144, 60));
    EXPECT_EQ(about->AboutImage->pixmap().size(), QSize(332, 200));
    EXPECT_EQ(about->AboutImage->pixmap().devicePixelRatio(), 1.0);
    // Its top row is the dark sky of the picture, not an empty pixmap.
    const QImage picture = about->AboutImage->pixmap().toImage();
    EXPECT_LT(qBlue(picture.pixel(5, 1)), 80);
    // Full opacity rules out a transparent pixel, whose colour value could also be dark.
    EXPECT_EQ(qAlpha(picture.pixel(5, 1)), 255);
    // exec blocks in an event loop of its own, so the click is queued first. The zero timer fires
    // once that loop runs, and the release on the picture closes the box.
    QTimer::singleShot(0, about, [about] {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(about->AboutImage, &release);
    });
    EXPECT_EQ(about->exec(), QDialog::Accepted);
}

// The tool pages keep their panels' heights: when the side panel is too short they scroll, and
// every control of every page can be brought into view, whole and uncovered, down to the minimum
// window size.
TEST_F(MainFormTest, EveryToolCanBeScrolledIntoViewAtAnySize) {
    auto form = Start();
    for (const QSize size : {QSize(657, 608), QSize(657, 480), QSize(450, 435)}) {
        form->resize(size);
        Pump();
        // The window could clamp a size below its minimum. This makes sure that the tools are
        // checked at the size the messages name; the last size is the minimum itself.
        ASSERT_EQ(form->size(), size);
        // The helper returns one text for each tool it could not bring into view, so an empty list
        // passes and a failure reports them together.
        for (const std::string& problem : uitest::UnreachableTools(*form))
            ADD_FAILURE() << size.width() << " x " << size.height() << ": " << problem;
    }
    // At the minimum the Modify page cannot show all its panels at once: it scrolls.
    auto* scroll = qobject_cast<QScrollArea*>(form->PlaceHolder(1)->parentWidget()->parentWidget());
    // A scroll area keeps its content inside a viewport widget, so the area is two parents above
    // the panel stack. A null result means that this nesting has changed.
    ASSERT_NE(scroll, nullptr);
    // A scroll range above zero means the content is taller than the viewport. The window still
    // has the minimum size from the last turn of the loop.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
}

// Zoomed to 1e12 on a point where three edges of the model meet, every flat pane shows those
// edges (a full row, a full column and a diagonal through the pane's centre) and nothing else: no
// projected corner far outside the pane may draw a line of its own.
TEST_F(MainFormTest, ExtremeZoomShowsOnlyTheModelsEdges) {
    TCompleteModel m;
    viewtest::CentreCrossModel(m);
    const std::string path = (dir / "cross.kst").string();
    ASSERT_TRUE(SaveNative(m, path).Ok());
    auto form = Start();
    host.openAnswers = {{path}};
    form->Action("Open")->trigger();
    Pump();
    ASSERT_EQ(form->Doc().Main.Header.NumTris, 3);
    // This is a reference to the window's live view parameters. Changing them draws nothing by
    // itself, hence the call to Repaint below.
    ViewParams& v = form->View();
    v.Zoom = 1e12f;
    v.PanX = v.PanY = 5;
    v.PanZ = -5;
    form->Repaint();
    Pump();
    // The surfaces hold palette indices, so the lines are counted by the index that the default
    // colour scheme gives the wireframe.
    const std::uint8_t wire = ColourScheme{}[SchemeColour::Wireframe];
    for (const int pane : {kPaneXY, kPaneXZ, kPaneZY}) {
        const TDIBitmap8& s = form->PaneSurface(pane);
        const viewtest::CentreLines n = viewtest::CountCentreLines(s, wire, 1);
        // Wireframe pixels off the three expected lines would come from a corner whose projected
        // position went wrong at this zoom.
        EXPECT_EQ(n.elsewhere, 0) << "pane " << pane;
        // A few pixels at the ends may be missing. In a pane 200 wide and 150 high the row needs
        // at least 196 pixels, the column 142 and the diagonal 138.
        EXPECT_GE(n.row, s.width - 4) << "pane " << pane;
        EXPECT_GE(n.column, s.height - 8) << "pane " << pane;
        EXPECT_GE(n.diagonal, std::min(s.width, s.height) - 12) << "pane " << pane;
    }
}

// A frame name of the full 16 characters is wider than the side panel: the label shows its
// beginning with an ellipsis at the end and the whole name as its tooltip.
TEST_F(MainFormTest, LongFrameNamesElideAtTheEnd) {
    TCompleteModel m;
    viewtest::BuildModel(m, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}});
    const std::string name = "MMMMMMMMMMMMMMMM"; // 16 wide characters
    // The sixteen letters fill the frame name field completely, and the name must survive saving
    // and loading at that length.
    m.FrameNames[0] = MakeName<kFrameNameSize>(name);
    const std::string path = (dir / "names.kst").string();
    ASSERT_TRUE(SaveNative(m, path).Ok());
    auto form = Start();
    host.openAnswers = {{path}};
    form->Action("Open")->trigger();
    Pump();
    auto* label = qobject_cast<TElidedLabel*>(form->Control("NameLabel"));
    ASSERT_NE(label, nullptr);
    // The label's text stays the full name; the shortening shows in ShownText alone. Code that
    // reads the label therefore still gets the real name.
    EXPECT_EQ(label->text().toStdString(), name);
    EXPECT_EQ(label->toolTip().toStdString(), name);
    const int room = label->contentsRect().width();
    // If the font made the name fit, there would be nothing to elide and the checks below would be
    // meaningless.
    ASSERT_GT(label->fontMetrics().horizontalAdvance(label->text()), room);
    const QString shown = label->ShownText();
    // U+2026 is a single character, so chopping one off leaves just the letters, which must be the
    // beginning of the name.
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(label->text().startsWith(shown.chopped(1))) << shown.toStdString();
    // More than two characters means that at least two letters stand before the ellipsis.
    EXPECT_GT(shown.size(), 2);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), room);
    // The label stays inside the side panel however long its text.
    EXPECT_LE(label->mapTo(form->Control("SidePanel"), QPoint(label->width(), 0)).x(), 100);
    // A name that fits is shown whole.
    label->SetFullText(QStringLiteral("run1"));
    EXPECT_EQ(label->ShownText().toStdString(), "run1");
}

TEST_F(MainFormTest, StandardPanelFollowsTheToolPage) {
    auto form = Start();
    auto* pages = static_cast<QTabWidget*>(form->Control("ToolPageControl"));
    TDragPanel* standard = form->Panel("StandardToolPanel");
    EXPECT_EQ(pages->currentIndex(), 1);
    // One Standard panel serves several pages. Changing the page moves it into that page's stack
    // instead of showing a second copy, so its stack tells where it is now.
    EXPECT_EQ(standard->Stack(), form->PlaceHolder(1));
    pages->setCurrentIndex(3);
    EXPECT_EQ(standard->Stack(), form->PlaceHolder(3));
    pages->setCurrentIndex(0);
    EXPECT_EQ(standard->Stack(), form->PlaceHolder(3)); // the create page has no Standard panel
    pages->setCurrentIndex(2);
    EXPECT_EQ(standard->Stack(), form->PlaceHolder(2));
}

TEST_F(MainFormTest, PanelsCollapseAndReorder) {
    auto form = Start();
    TDragPanel* face = form->Panel("FaceOnlyPanel");
    // The height is read before collapsing, since expanding has to bring back this value.
    const int full = face->height();
    face->SetCollapsed(true);
    EXPECT_EQ(face->height(), TDragPanel::kCollapsedHeight);
    EXPECT_EQ(face->Title().toStdString(), "Face Mod.");
    face->SetCollapsed(false);
    EXPECT_EQ(face->height(), full);

    TPanelStack* stack = form->PlaceHolder(1);
    TDragPanel* effect = form->Panel("EffectPanel");
    TDragPanel* standard = form->Panel("StandardToolPanel");
    // With true the panel goes directly before the other one, with false directly after it. The
    // index checks ask for neighbours, not merely for the right order.
    TPanelStack::Place(effect, standard, true);
    EXPECT_EQ(stack->IndexOf(effect) + 1, stack->IndexOf(standard));
    TPanelStack::Place(effect, standard, false);
    EXPECT_EQ(stack->IndexOf(effect), stack->IndexOf(standard) + 1);
}

TEST_F(MainFormTest, HelpOpensOurPages) {
    // The help pages come from the build directory and must lie in the program directory before
    // the window looks for them.
    fs::copy(fs::path(KARST_BIN_DIR) / "help", dir / "help");
    auto form = Start();
    form->Action("Contents")->trigger();
    EXPECT_TRUE(form->HelpForm()->isVisible());
    EXPECT_GT(form->HelpForm()->ContentsList->count(), 0);
    // The pages open in the program's own window; nothing was handed to the host to open as a URL.
    EXPECT_TRUE(host.openedUrls.empty());
}

TEST(SurfaceImageTest, RowsTurnUprightAndColoursComeFromTheTable) {
    App();
    TDIBitmap8 s;
    s.SetSize(3, 2);
    s.Clear(0);
    // The two marked pixels lie in opposite corners of a 3 by 2 surface, so an image turned upside
    // down or mirrored would move both of them.
    s.PutPixel(0, 0, 7); // top left
    s.PutPixel(2, 1, 9); // bottom right
    std::uint8_t* ct = s.colourTable();
    // A table entry takes four bytes in the order blue, green, red, so entry 7 starts at byte 28.
    // The image must return the same colour as red 10, green 20, blue 30.
    ct[7 * 4 + 0] = 30; // blue
    ct[7 * 4 + 1] = 20; // green
    ct[7 * 4 + 2] = 10; // red
    const QImage img = SurfaceImage(s);
    // The image must stay indexed: pixelIndex below is valid for palette images, and the colour
    // comes through the table.
    ASSERT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_EQ(img.pixelIndex(0, 0), 7);
    EXPECT_EQ(img.pixelIndex(2, 1), 9);
    EXPECT_EQ(img.pixel(0, 0), qRgb(10, 20, 30));
}

// Message boxes show their text, title and buttons only, whatever icon the caller names.
TEST(QtHostTest, MessageBoxesShowNoIcon) {
    App();
    QtHost host;
    for (MsgIcon icon : {MsgIcon::None, MsgIcon::Error, MsgIcon::Question, MsgIcon::Information}) {
        // Both values start out as ones that fail the checks, so a message box that was not found
        // cannot pass unnoticed.
        QMessageBox::Icon shown = QMessageBox::Warning;
        bool iconPixmap = true;
        // MessageBox does not return until the box is closed, so the inspection is queued
        // beforehand and runs inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown = box->icon();
            iconPixmap = !box->iconPixmap().isNull();
            // The click ends the modal loop, so the icon has to be read before it.
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(host.MessageBox("Could not write file: x", "Error", MsgButtons::Ok, icon), MsgResult::Ok);
        EXPECT_EQ(shown, QMessageBox::NoIcon) << static_cast<int>(icon);
        EXPECT_FALSE(iconPixmap) << static_cast<int>(icon);
    }
}

// The Qt host with the test's program directory, an in-memory settings store and message boxes
// that are recorded, not shown: only its file dialogs are real.
struct DialogHost : QtHost {
    std::string programDirectory;
    std::map<std::string, std::string> settings;
    std::vector<std::string> messages;
    // The title, the buttons and the icon are ignored and the answer is Ok, so this host suits
    // paths that ask no yes or no question.
    MsgResult MessageBox(const std::string& text, const std::string&, MsgButtons, MsgIcon) override {
        messages.push_back(text);
        return MsgResult::Ok;
    }
    std::optional<std::string> ReadSetting(const std::string& name) override {
        // A name that was not stored gives no value, which differs from a stored empty string.
        auto it = settings.find(name);
        return it == settings.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void WriteSetting(const std::string& name, const std::string& value) override { settings[name] = value; }
    std::string ProgramDirectory() override { return programDirectory; }
};

// Types `name` into the next file dialog and accepts it, as a user would.
void TypeIntoNextFileDialog(const std::string& name) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    // The name is captured by value because this function has returned long before the dialog
    // appears. With the timer as context object, the connection ends when the timer is deleted.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // No file dialog is up yet, so the timer keeps running and looks again 5 milliseconds
        // later.
        if (!dialog) return;
        // Stopped before the dialog is accepted, so that an event loop started by accepting cannot
        // run this again. deleteLater is needed because the timer is still emitting its own
        // signal.
        poll->stop();
        poll->deleteLater();
        // This is the object name that Qt's own widget dialog gives its line edit; a native
        // platform dialog has no such child.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(name));
        // Called by name because QFileDialog declares accept as protected. The direct connection
        // runs it at once, inside this handler.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    poll->start();
}

// Names typed without an extension get the dialog's default extension in lower case, so the
// header is found by #include "frames.h" and the model by the program's own readers; names typed
// with an extension keep it as it is.
TEST_F(MainFormTest, DefaultExtensionsAreAppendedInLowerCase) {
    DialogHost qt;
    qt.programDirectory = host.programDirectory;
    // Declared before the form, and so destroyed after it, because the window uses these resources
    // until it is gone.
    Resources qtResources{qt};
    auto form = Start(qtResources);
    // Drops what start-up may have reported, so that the check at the end covers the saves alone.
    qt.messages.clear();
    struct Case {
        const char* action;
        const char* typed;
        const char* written;
    } cases[] = {
        {"GenerateHeaderFile", "frames", "frames.h"},
        {"SaveAs", "model", "model.kst"},
        {"GenerateHeaderFile", "Frames.H", "Frames.H"},
        {"SaveAs", "Explicit.KST", "Explicit.KST"},
    };
    for (const Case& c : cases) {
        // The poll has to be running before the trigger, or nothing would fill in the dialog and
        // the action would not return.
        TypeIntoNextFileDialog((dir / c.typed).string());
        form->Action(c.action)->trigger();
        Pump();
        EXPECT_TRUE(fs::exists(dir / c.written)) << c.typed;
    }
    // The filters spell their extensions in capitals. These two names would exist if the suffix
    // had been added as it stands there.
    EXPECT_FALSE(fs::exists(dir / "frames.H"));
    EXPECT_FALSE(fs::exists(dir / "model.KST"));
    // The last save decides the document's name, with the capitals as typed. Generating a header
    // does not change it.
    EXPECT_EQ(form->Doc().Name, (dir / "Explicit.KST").string());
    EXPECT_TRUE(qt.messages.empty()) << qt.messages.front();
#if defined(Q_OS_WIN)
    EXPECT_EQ(DefaultSuffix("KST").toStdString(), "KST");
#else
    EXPECT_EQ(DefaultSuffix("KST").toStdString(), "kst");
#endif
}

TEST(QtFilterTest, ProgramFiltersBecomeQtFilters) {
    // Each pattern appears in both spellings, because Qt may match names by case. The list in the
    // label's own brackets gives way to the converted one, so the patterns are not shown twice.
    EXPECT_EQ(ToQtFilter("Quake Models (*.MD2, *.KST, *.MDL)|*.MD2;*.KST;*.MDL").toStdString(),
              "Quake Models (*.MD2 *.md2 *.KST *.kst *.MDL *.mdl)");
    // A pattern without letters, *.*, is not doubled. Filters that the program separates by a bar
    // are joined with two semicolons, as Qt expects.
    EXPECT_EQ(ToQtFilter("Karst Models (*.KST)|*.KST|All|*.*").toStdString(),
              "Karst Models (*.KST *.kst);;All (*.*)");
}

TEST(KeyTranslateTest, QtKeysBecomeVirtualKeyCodes) {
    // The keypad flag matters because Qt uses one key value for both places: 5 becomes 0x35 on the
    // main keys and 0x65 on the keypad. The exclamation mark maps to 0x31, the code of the 1 key
    // it shares, and an unknown key gives 0.
    struct Case {
        int qt;
        bool keypad;
        std::uint16_t vk;
    } cases[] = {
        {Qt::Key_A, false, 0x41},      {Qt::Key_Z, false, 0x5A},      {Qt::Key_5, false, 0x35},
        {Qt::Key_5, true, 0x65},       {Qt::Key_F1, false, 0x70},     {Qt::Key_F12, false, 0x7B},
        {Qt::Key_Plus, false, 0xBB},   {Qt::Key_Plus, true, 0x6B},    {Qt::Key_Minus, false, 0xBD},
        {Qt::Key_Minus, true, 0x6D},   {Qt::Key_Exclam, false, 0x31}, {Qt::Key_Delete, false, 0x2E},
        {Qt::Key_Escape, false, 0x1B}, {Qt::Key_Left, false, 0x25},   {Qt::Key_unknown, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.qt, c.keypad), c.vk) << std::hex << c.qt;
}

TEST_F(MainFormTest, KeysReachTheWindowAsVirtualKeys) {
    auto form = Start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
    // Sent straight to the window, so the result does not depend on which control has the focus.
    QCoreApplication::sendEvent(form.get(), &press);
    // The label shows the code in decimal: P is 0x50, which is 80.
    EXPECT_EQ(static_cast<QLabel*>(form->Control("KeyLabel"))->text().toStdString(), "80");
}

TEST_F(MainFormTest, CheckModelFillsTheMemoAndExportsAskWhenTheGameWouldRefuse) {
    auto form = Start();
    host.openAnswers = {{WriteKst("faceless.kst", 2)}}; // no face: neither game loads it
    form->Action("Open")->trigger();
    Pump();
    form->Action("CheckModel")->trigger();
    EXPECT_TRUE(form->MemoForm()->isVisible());
    const std::string memo = form->MemoForm()->Memo->toPlainText().toStdString();
    // The heading and its first error are matched as one piece, so the error must stand directly
    // under the game it belongs to.
    EXPECT_NE(memo.find("Quake 2 (MD2 export):\nerror: the model has no faces; Quake 2 needs at least 1\n"),
              std::string::npos)
        << memo;
    EXPECT_NE(memo.find("Quake (MDL export):\nerror: the model has no faces; Quake needs at least 1\n"),
              std::string::npos)
        << memo;
    for (const char* item : {"ExporttoMD2", "ExporttoMDL"}) {
        // Both records are emptied for each exporter, so that the counts below belong to this one
        // alone.
        host.messages.clear();
        host.dialogRequests.clear();
        host.answers = {MsgResult::No};
        form->Action(item)->trigger();
        Pump();
        ASSERT_EQ(host.messages.size(), 1u) << item;
        EXPECT_EQ(host.messages[0].title, "Check Model") << item;
        EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo) << item;
        EXPECT_NE(host.messages[0].text.find("the model has no faces"), std::string::npos) << item;
        EXPECT_TRUE(host.dialogRequests.empty()) << item; // No: the export dialog never opens
        host.answers = {MsgResult::Yes};
        form->Action(item)->trigger();
        Pump();
        // The list was still empty after No, so the single request comes from the second trigger.
        ASSERT_EQ(host.dialogRequests.size(), 1u) << item; // Yes: the export goes on to its dialog
    }
    // A model within the limits exports without the question.
    host.openAnswers = {{WriteKst("fine.kst", 3)}};
    form->Action("Open")->trigger();
    Pump();
    host.messages.clear();
    host.dialogRequests.clear();
    form->Action("ExporttoMD2")->trigger();
    Pump();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.dialogRequests.size(), 1u);
}

TEST_F(MainFormTest, ToolsWriteTheBoundingBoxAndTheHeaderFile) {
    auto form = Start();
    const std::string path = WriteKst("box.kst", 3, 2);
    host.openAnswers = {{path}};
    form->Action("Open")->trigger();
    Pump();
    form->Action("OutputBoundingBox")->trigger();
    EXPECT_TRUE(form->MemoForm()->isVisible());
    const std::string memo = form->MemoForm()->Memo->toPlainText().toStdString();
    // Searching backwards from position 0 tests whether the text begins with this word, which
    // shows that the report was added behind the memo's old content.
    EXPECT_EQ(memo.rfind("Memo\n", 0), 0u);
    EXPECT_NE(memo.find("BBox for Current Frame (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ):"), std::string::npos);
    // Two frames make the play range 0 to 1, with both ends included.
    EXPECT_NE(memo.find("BBox for Current Play Range 0 - 1 "), std::string::npos);

    const std::string header = (dir / "frames.h").string();
    host.saveAnswers = {header};
    form->Action("GenerateHeaderFile")->trigger();
    std::ifstream in(header);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "// Generated by Karst");
    // Writing a header counts as output, not as an edit, so no save prompt may follow from it.
    EXPECT_EQ(form->Doc().Modified, 0);
}

TEST_F(MainFormTest, LoadingEmptiesTheUndoListsAndTheirMenuItems) {
    auto form = Start();
    const std::string path = WriteKst("undo.kst", 3);
    host.openAnswers = {{path}};
    form->Action("Open")->trigger();
    Pump();
    TCompleteModel& m = form->Doc().Main;
    // One byte for each vertex. The node holds the selection that undoing would bring back, so its
    // length has to match the model.
    std::vector<std::uint8_t> before(static_cast<std::size_t>(m.Header.NumVerts), 0);
    // The node is pushed without any edit, which leaves the list itself as the one thing that can
    // enable the menu item and extend its caption.
    form->Undo().Main.Undos.Push(std::make_unique<SelectUndoNode>("Select", m, ElementMode::Vertices, before),
                                 m);
    EXPECT_TRUE(form->Action("UndoMenuItem")->isEnabled());
    EXPECT_EQ(Text(form->Action("UndoMenuItem")), "Undo Select");
    host.openAnswers = {{path}};
    form->Action("Open")->trigger();
    Pump();
    // The node describes the selection of the model that was replaced. Even when the same file is
    // loaded again, it must not be applied to the new one.
    EXPECT_EQ(form->Undo().Main.Undos.Count(), 0);
    EXPECT_FALSE(form->Action("UndoMenuItem")->isEnabled());
}

TEST(QtHostTest, SettingsRoundTripAndProgramDirectory) {
    // Qt finds the settings' place once, when they are first used: the checks run in a new process
    // that starts with the configuration directory of the test.
    const char* given = std::getenv("KARST_TEST_QTHOST_CONFIG");
    // The first process names the directory after its own id. The new process has another id, so
    // it takes the path from the variable and both work on the same directory.
    const fs::path cfg = given
                             ? fs::path(given)
                             : fs::temp_directory_path() / ("karst_qthost_cfg_" + std::to_string(::getpid()));
    // True in the first process, after the new one has run this test; that process just cleans up
    // and leaves. The new process gets false and goes on to the checks.
    if (testsupport::RanAgainInANewProcess({{"KARST_TEST_QTHOST_CONFIG", cfg.string()}})) {
        fs::remove_all(cfg);
        return;
    }
    fs::remove_all(cfg);
    // Has to come before the application and the host are created, because Qt would otherwise
    // settle on the user's real configuration directory.
    setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    App();
    QtHost host;
    // The directory was emptied above, so a value found here would come from some other store.
    EXPECT_FALSE(host.ReadSetting("PalFile").has_value());
    host.WriteSetting("PalFile", "MY.PAL");
    EXPECT_EQ(host.ReadSetting("PalFile").value_or(""), "MY.PAL");
    // The store is the program's own: organisation and application "Karst".
    EXPECT_TRUE(fs::exists(cfg / "Karst" / "Karst.conf"));
    const std::string dir = host.ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // The test program itself lies in this directory. The name is joined without a separator,
    // which relies on the trailing slash checked above.
    EXPECT_TRUE(fs::exists(dir + "test_ui"));
    const std::int64_t t0 = host.Milliseconds();
    // Two calls may fall into the same millisecond, so equal values pass; the clock may not run
    // backwards.
    EXPECT_GE(host.Milliseconds(), t0);
    fs::remove_all(cfg);
}

TEST_F(MainFormTest, NavigationCommandsReachTheViews) {
    auto form = Start();
    // Read before the command, so the check covers the factor of 1.2 and not a particular start
    // value.
    const float zoom = form->View().Zoom;
    form->Action("ZoomIn")->trigger();
    EXPECT_FLOAT_EQ(form->View().Zoom, zoom * 1.2f);
    form->Action("IncreaseGridSize")->trigger();
    EXPECT_EQ(static_cast<QLabel*>(form->Control("GridSizeLabel"))->text().toStdString(), "17");

    // Radio items check themselves and clear the rest of their group.
    form->Action("GouradShaded3D")->trigger();
    EXPECT_TRUE(form->Action("GouradShaded3D")->isChecked());
    EXPECT_FALSE(form->Action("Wireframe3D")->isChecked());
    form->Action("ShowGrid")->trigger();
    EXPECT_TRUE(form->Display().ShowGrid);
    EXPECT_TRUE(form->Action("ShowGrid")->isChecked());

    // Ctrl and the right button move the split point wherever they are pressed.
    const PaneLayout before = form->Layout();
    MouseInput press;
    press.Button = MouseButton::Right;
    press.Right = true;
    press.Ctrl = true;
    // X counts from the left edge of the side panel, so a point 100 beyond the panel's width gives
    // a left column of 100. Y has no such offset.
    press.X = before.PanelWidth + 100;
    press.Y = 100;
    form->PaneMouseDown(press);
    EXPECT_EQ(form->Layout().LeftWidth, 100);
    EXPECT_EQ(form->Layout().TopHeight, 100);
    MouseInput release = press;
    // Button names the button whose state changed, while Right tells whether it is held now. The
    // release therefore keeps the first and clears the second.
    release.Right = false;
    form->PaneMouseUp(release);
}

TEST_F(MainFormTest, FrameButtonsStepThroughTheFrames) {
    const std::string path = WriteKst("frames.kst", 3, 3);
    TMainForm form{resources};
    form.show();
    ASSERT_TRUE(form.FormShow(path));
    QWidget* next = form.Control("NextBut");
    ASSERT_TRUE(next->isEnabled());
    // The last button argument is the state after the event: the left button is held after the
    // press, and none after the release. Both go straight to the control, whatever the mouse is
    // over.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(next, &press);
    QCoreApplication::sendEvent(next, &release);
    EXPECT_EQ(form.Doc().CurrentFrame, 1);
    EXPECT_EQ(static_cast<QLabel*>(form.Control("FrameLabel"))->text().toStdString(), "1");
    // Frames count from 0 but their names start at "run1", so frame 1 is "run2".
    EXPECT_EQ(static_cast<QLabel*>(form.Control("NameLabel"))->text().toStdString(), "run2");
    // A right press on the previous-frame button goes to frame 0.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // No release follows: the press alone makes the jump.
    QCoreApplication::sendEvent(form.Control("PrevBut"), &right);
    EXPECT_EQ(form.Doc().CurrentFrame, 0);
}

TEST_F(MainFormTest, ShowReferenceCheckFollowsEveryLoad) {
    auto form = Start();
    const std::string a = WriteKst("first.kst", 3);
    const std::string b = WriteKst("second.kst", 4);
    QAction* show = form->Action("ShowReferenceModel");
    host.openAnswers = {{a}};
    form->Action("Open")->trigger();
    // There is already something to show here: the first open kept the start-up model as the
    // reference.
    show->trigger();
    ASSERT_TRUE(show->isChecked());
    ASSERT_NE(form->Doc().ShownReference, nullptr);

    // Opening another file hides the reference, so its menu item must not stay checked.
    host.openAnswers = {{b}};
    form->Action("Open")->trigger();
    Pump();
    EXPECT_EQ(form->Doc().ShownReference, nullptr);
    EXPECT_FALSE(show->isChecked());

    show->trigger();
    ASSERT_TRUE(show->isChecked());
    // second.kst was opened last and holds slot 1, so first.kst is in slot 2. This takes the
    // recent file path through the same load.
    form->Action("MRUItem2")->trigger(); // first.kst
    Pump();
    EXPECT_EQ(form->Doc().Name, a);
    EXPECT_EQ(form->Doc().ShownReference, nullptr);
    EXPECT_FALSE(show->isChecked());
    // One click shows the reference again.
    show->trigger();
    EXPECT_TRUE(show->isChecked());
    EXPECT_EQ(form->Doc().ShownReference, &form->Doc().Reference);
}

TEST_F(MainFormTest, EveryCameraRenderingModeDrawsItsOwnImage) {
    // A real lighting table: an all-zero one would make every lit colour the same.
    fs::remove(dir / "QUAKE2.LIG");
    TCompleteModel m;
    MakeBlankModel(m, 8, 8);
    // The counts are set before Allocate, which is given no sizes of its own and takes them from
    // the header.
    m.Header.NumVerts = 8;
    m.Header.NumTris = 12;
    m.Header.NumSkinVerts = 4;
    m.Allocate(false);
    // Fills the 8 by 8 skin with diagonal stripes of eight indices: (0, 0) gets 8 and (3, 4) gets
    // 16 * 7 + 8 = 120. A plain skin could make the textured image look like an untextured one.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            m.Skins[0][static_cast<std::size_t>(y * 8 + x)] =
                static_cast<std::uint8_t>(16 * ((x + y) % 8) + 8);
    // With the zeros left by allocation, the four skin vertices become the corners (0, 0), (7, 0),
    // (7, 7) and (0, 7).
    m.SkinVerts[1].S = 7;
    m.SkinVerts[2].S = 7;
    m.SkinVerts[2].T = 7;
    m.SkinVerts[3].T = 7;
    for (int i = 0; i < 8; ++i) {
        auto& v = m.Frames[0][static_cast<std::size_t>(i)];
        // The three low bits of the index choose the side on each axis: vertex 5, binary 101, lies
        // at (20, -20, 20).
        v.X = (i & 1) ? 20.0f : -20.0f;
        v.Y = (i & 2) ? 20.0f : -20.0f;
        v.Z = (i & 4) ? 20.0f : -20.0f;
    }
    // The six faces of the box run round in the same sense: the first two edges of {0, 1, 3, 2}
    // have a cross product towards +Z, into the box, and the other five point inwards too. A face
    // listed the other way round would be culled differently from its neighbours.
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (int q = 0; q < 6; ++q) {
        auto& t1 = m.Tris[static_cast<std::size_t>(2 * q)];
        auto& t2 = m.Tris[static_cast<std::size_t>(2 * q + 1)];
        // Face q becomes triangles 2q and 2q + 1, which share the diagonal from its first to its
        // third corner. The skin vertices are split the same way, so the picture covers the face
        // without a break.
        t1.Verts = {static_cast<std::int16_t>(quads[q][0]), static_cast<std::int16_t>(quads[q][1]),
                    static_cast<std::int16_t>(quads[q][2])};
        t2.Verts = {static_cast<std::int16_t>(quads[q][0]), static_cast<std::int16_t>(quads[q][2]),
                    static_cast<std::int16_t>(quads[q][3])};
        t1.SkinVerts = {0, 1, 2};
        t2.SkinVerts = {0, 2, 3};
    }
    const std::string path = (dir / "box.kst").string();
    ASSERT_TRUE(SaveNative(m, path).Ok());

    auto form = Start();
    host.openAnswers = {{path}};
    form->Action("Open")->trigger();
    Pump();
    ASSERT_EQ(form->Doc().Main.Header.NumTris, 12);

    // Copies the pixels out, since the pane draws the next mode into a surface reached through the
    // same call.
    auto snapshot = [&form] {
        const TDIBitmap8& s = form->PaneSurface(kPaneCamera);
        std::vector<std::uint8_t> px;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                px.push_back(s.At(x, y));
        return px;
    };
    // Pixels other than the background, the colour most of the pane shows.
    auto covered = [](const std::vector<std::uint8_t>& px) {
        // The most frequent index is taken as the background: in 100 pixels with 80 of one index,
        // 20 are covered. This holds while the model fills less of the pane than the background
        // does.
        std::array<int, 256> counts{};
        for (std::uint8_t c : px)
            ++counts[c];
        const auto background = std::max_element(counts.begin(), counts.end()) - counts.begin();
        return static_cast<long>(px.size()) - counts[static_cast<std::size_t>(background)];
    };
    // The order matters further down, where images[0] is taken as the wireframe and images[1] as
    // the flat shaded picture.
    const char* modes[] = {"Wireframe3D", "FlatShaded3D", "GouradShaded3D", "TextureMapped3D",
                           "TextureGourad3D"};
    std::vector<std::vector<std::uint8_t>> images;
    for (const char* mode : modes) {
        form->Action(mode)->trigger();
        Pump();
        EXPECT_TRUE(form->Action(mode)->isChecked()) << mode;
        images.push_back(snapshot());
    }
    // Compares the ten different pairs of the five images, so two modes that draw alike are
    // reported by name.
    for (std::size_t i = 0; i < images.size(); ++i)
        for (std::size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << modes[i] << " and " << modes[j];
    // The wireframe draws only the edges; the solid modes fill the faces.
    EXPECT_LT(covered(images[0]) * 2, covered(images[1]));
    // Back faces: drawing them as well changes the wireframe image.
    form->Action("Wireframe3D")->trigger();
    form->Action("Draw3DBackfaces")->trigger();
    Pump();
    EXPECT_TRUE(form->Action("Draw3DBackfaces")->isChecked());
    // images[0] was taken in the same mode and view, so the back faces are the one setting that
    // differs.
    EXPECT_NE(snapshot(), images[0]);
}

TEST_F(MainFormTest, ModelPropertiesStayAsOpenedUntilShownAgain) {
    auto form = Start();
    TModelPropForm* props = form->ModelPropForm();
    form->Action("ModelProperties")->trigger();
    Pump();
    const QString opened = props->ModelMemo->toPlainText();
    // This text is the baseline. If it did not show the name before the change, the comparison
    // below would prove nothing.
    ASSERT_TRUE(opened.startsWith(QStringLiteral("File Name: Untitled")));

    // The name is changed directly in the document, with no command that might refresh the window,
    // so a new text could come just from showing it.
    form->Doc().Name = "elsewhere.kst";
    // Choosing the command again, or the window coming back from an icon, does not refresh it.
    form->Action("ModelProperties")->trigger();
    // Restoring a minimised window shows it again from Qt's point of view, and this must not be
    // mistaken for a fresh opening.
    props->showMinimized();
    Pump();
    props->showNormal();
    Pump();
    EXPECT_EQ(props->ModelMemo->toPlainText().toStdString(), opened.toStdString());
    // Closed and chosen again, it shows the current state.
    props->close();
    form->Action("ModelProperties")->trigger();
    EXPECT_TRUE(props->ModelMemo->toPlainText().startsWith(QStringLiteral("File Name: elsewhere.kst")));
}

// Every caption of a menu in order, separators left out, a submenu as "title>" followed by its
// items and "<".
std::vector<std::string> MenuCaptions(const QMenu* menu) {
    // Calls itself for submenus and flattens the result: "&Help>", its items, then "<". The
    // markers tie an item to its menu, which matters for "&Draw Backfaces", found under both the
    // 2D and the 3D view.
    std::vector<std::string> out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        // The caption is taken from the submenu's title, and its action adds no entry of its own.
        if (QMenu* sub = a->menu()) {
            out.push_back(sub->title().toStdString() + ">");
            for (const std::string& s : MenuCaptions(sub))
                out.push_back(s);
            out.push_back("<");
        } else if (a->objectName().startsWith(QStringLiteral("MRUItem"))) {
            continue; // the recent files carry their names
        } else {
            out.push_back(a->text().toStdString());
        }
    }
    return out;
}

TEST_F(MainFormTest, MainMenuHasEveryItemWithItsCaption) {
    auto form = Start();
    using L = std::vector<std::string>;
    // The first part is the name for looking up the menu, the second its flattened captions as
    // MenuCaptions returns them. The entries stand in the order of the menu bar, since the loop
    // below pairs them by index.
    const std::pair<const char*, L> menus[] = {
        {"File1",
         {"&New",
          "&Open...",
          "&Save",
          "Save &As...",
          "&Merge...",
          "Choose Reference Model...",
          "Clear Reference Model",
          "&Import>",
          "Import Append &Verts...",
          "Import Append &Frames...",
          "Frame Names from &Text...",
          "<",
          "&Export>",
          "&Export to MD2...",
          "Export to MDL...",
          "glTF 2.0...",
          "OBJ...",
          "Export Frame to ASC...",
          "Export Model to ASC...",
          "Export Frame to 3DS...",
          "Export Model to 3DS...",
          "<",
          "E&xit"}},
        {"Edit1",
         // The undo pair shows its bare prefixes from the start.
         {"Undo ", "Redo ", "&Copy Selected", "&Paste", "Paste to Rang&e", "C&hange Frame Name...",
          "&Goto Frame...", "A&dd New Frame...", "Delete Current &Frame...", "Delete Frames...",
          "&Move Frames...", "Select &All", "Select &None", "Select &Inverse", "Select C&onnected",
          "Select &Touching"}},
        {"View1", {"S&kins...", "Skin &Painter...", "&Model Properties..."}},
        {"Options1",
         {"&Vertices Ticks",
          "Show &Origin",
          "Show &Grid",
          "Ground &Plane Position...",
          "&Increase Grid Size",
          "&Decrease Grid Size",
          "Zoom I&n",
          "Zoom Ou&t",
          "&Show Normals>",
          "&None",
          "&Selected Faces",
          "&All",
          "<",
          "&2D View>",
          "&Draw Backfaces",
          "Play Camera &XY",
          "Play Camera &ZY",
          "Play Camera X&Z",
          "<",
          "&3D View>",
          "&Wireframe",
          "&Flat Shaded",
          "Gourad Shaded",
          "&Texture Mapped",
          "Texture + Gourad",
          "&Draw Backfaces",
          "Show Reference Model",
          "<",
          "Sync S&kin Selection",
          "&Configure..."}},
        {"Tools1",
         {"Generate &Header File...", "&Output Bounding Box", "&Memo Window", "Check Model...",
          "&Numeric Type In...", "Save Camera Animation..."}},
        {"Help1", {"&Contents", "&Keyword Search", "&About...    "}},
    };
    const QList<QAction*> bar = form->menuBar()->actions();
    // The loop indexes six actions, so a shorter bar has to stop the test here.
    ASSERT_EQ(bar.size(), 6);
    const char* titles[] = {"&File", "&Edit", "&View", "&Options", "&Tools", "&Help"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bar[i]->text().toStdString(), titles[i]);
        const QMenu* m = form->Menu(menus[i].first);
        ASSERT_NE(m, nullptr) << menus[i].first;
        // The menu found by name must be the very object hanging in the bar, not a second one with
        // the same title.
        EXPECT_EQ(bar[i]->menu(), m);
        EXPECT_EQ(MenuCaptions(m), menus[i].second) << menus[i].first;
    }
    // Toggles and radio items carry check marks; commands do not.
    for (const char* name :
         {"VertTicks", "ShowOrigin", "ShowGrid", "Draw2DBackfaces", "Draw3DBackfaces", "Wireframe3D",
          "TextureGourad3D", "NoneNorm", "AllNorm", "ShowReferenceModel", "SyncSkinSelection"})
        EXPECT_TRUE(form->Action(name)->isCheckable()) << name;
    for (const char* name : {"ZoomIn", "GroundPlanePosition", "New", "ModelProperties"})
        EXPECT_FALSE(form->Action(name)->isCheckable()) << name;
    // The rendering items and the normals items are two radio groups, the toggles belong to none.
    const QActionGroup* rendering = form->Action("Wireframe3D")->actionGroup();
    ASSERT_NE(rendering, nullptr);
    EXPECT_TRUE(rendering->isExclusive());
    // Five rendering modes share one group, so choosing one clears the other four.
    EXPECT_EQ(rendering->actions().size(), 5);
    const QActionGroup* normals = form->Action("NoneNorm")->actionGroup();
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->actions().size(), 3);
    EXPECT_EQ(form->Action("Draw3DBackfaces")->actionGroup(), nullptr);
    // A radio item chosen again stays chosen; at start no normals item is checked.
    EXPECT_EQ(normals->checkedAction(), nullptr);
    form->Action("AllNorm")->trigger();
    // A checkable action outside an exclusive group would lose its check mark on this second
    // trigger.
    form->Action("AllNorm")->trigger();
    EXPECT_TRUE(form->Action("AllNorm")->isChecked());
    EXPECT_EQ(form->Display().Normals, NormalsDisplay::All);
}

TEST_F(MainFormTest, ItemsOfTheActiveWindowOnlyDoNothingFromAnotherWindow) {
    auto form = Start();
    form->ShowMemo();
    form->MemoForm()->activateWindow();
    Pump();
    // Without real window activation the main window would still count as active, and the commands
    // would rightly act. The test is skipped there.
    if (QApplication::activeWindow() != form->MemoForm()) GTEST_SKIP() << "no window activation here";
    form->Action("SelectedFacesNorm")->trigger();
    form->Action("FlatShaded3D")->trigger();
    form->Action("VertTicks")->trigger();
    form->Action("ShowOrigin")->trigger(); // acts at any time
    // Qt changes the mark of a checkable action when it is triggered, so a command that does
    // nothing also has to put its mark back.
    EXPECT_FALSE(form->Action("SelectedFacesNorm")->isChecked());
    EXPECT_TRUE(form->Action("Wireframe3D")->isChecked());
    EXPECT_FALSE(form->Action("FlatShaded3D")->isChecked());
    EXPECT_FALSE(form->Action("VertTicks")->isChecked());
    EXPECT_TRUE(form->Action("ShowOrigin")->isChecked());
    // The display state is checked besides the marks, since a mark could be restored while the
    // mode had changed.
    EXPECT_EQ(form->Display().Rendering, Rendering3D::Wireframe);
    EXPECT_EQ(form->Display().Normals, NormalsDisplay::NoneChecked);
}

TEST_F(MainFormTest, DraggedObjectsDropOnThePanesAndFilesAnywhere) {
    auto form = Start();
    // Whether a drag moving over a point of the window may drop there.
    auto accepts = [&form](QWidget* over, QPoint at, const QMimeData& data) {
        // The events go to the main window itself, with the point converted to its coordinates, so
        // it has to work out from the position what lies under the drag.
        const QPoint pos = over->mapTo(form.get(), at);
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        // The answer is taken from the move, since that is where the position decides; the enter
        // before it starts the drag as Qt would.
        QDragMoveEvent move(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &move);
        // Ends the drag, so that state kept from one call cannot influence the next.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(form.get(), &leave);
        return move.isAccepted();
    };
    QMimeData object;
    // The data is the name of the dragged tool panel, under a type of the program's own that sets
    // it apart from files.
    object.setData(QStringLiteral("application/x-karst-dragpanel"), "EffectPanel");
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.kst"))});
    const PaneRect pane = PaneRectOf(form->Layout(), kPaneZY);
    QWidget* body = form->centralWidget();
    // The middle of the pane keeps the point clear of the borders between panes, where the result
    // might differ.
    const QPoint inPane(pane.Left + pane.Width / 2, pane.Top + pane.Height / 2);
    EXPECT_TRUE(accepts(body, inPane, object));
    EXPECT_TRUE(accepts(body, inPane, files));
    // The side panel and the bottom strip are not the body: a tool panel cannot be dropped there.
    for (const char* name : {"Panel1", "BottomPanel"}) {
        QWidget* w = form->Control(name);
        EXPECT_FALSE(accepts(w, QPoint(5, 5), object)) << name;
        EXPECT_TRUE(accepts(w, QPoint(5, 5), files)) << name;
    }
}
