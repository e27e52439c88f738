// Every window and dialog the program shows fits its texts at the default font and at twice its size:
// no caption of a label, button, check box, radio button or group box is cut off or covered, and the
// bottom strips of the main window and of the skin editor show every control whole at their default
// and minimum widths.
#include "QtTestApp.h"
#include "ProgramDirectory.h"
#include "TextFitCheck.h"
#include "platform/ScriptedHost.h"
#include "platform/qt/QtHost.h"
#include "ui/ChooseFrameForm.h"
#include "ui/ExportTypeForm.h"
#include "ui/ExtrudeDistForm.h"
#include "ui/HelpForm.h"
#include "ui/InfoForms.h"
#include "ui/MainForm.h"
#include "ui/MeshCommands.h"
#include "ui/PressKeyForm.h"
#include "ui/ProgressForm.h"
#include "ui/ReplaceColorsForm.h"
#include "ui/SaveProgressForm.h"
#include "ui/SettingsForm.h"
#include "ui/SkinEditForm.h"
#include "ui/SkinPainterForm.h"
#include "ui/TypeInForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += "\n  " + l;
    return s;
}

// The support files the main window reads at start, in a directory of the test's own.
struct ProgramDirectory {
    explicit ProgramDirectory(const std::string& name)
        : dir(fs::temp_directory_path() / ("karst_ui_layout_" + name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        karst::uitest::WriteSupportFiles(dir);
    }
    ~ProgramDirectory() { fs::remove_all(dir); }
    fs::path dir;
};

// Shows a window (or a non-modal dialog) at the size it opens with and measures its texts.
std::vector<std::string> CheckShown(QWidget* w) {
    if (!w) return {"missing window"};
    const bool wasVisible = w->isVisible();
    w->show();
    Pump();
    Pump(); // what the first paint changed is laid out
    std::vector<std::string> problems = uitest::ClippedTexts(w);
    if (!wasVisible) w->hide();
    return problems;
}

// Runs `open`, which shows a modal dialog; the dialog is measured while it is up and then cancelled.
std::vector<std::string> CheckModal(const std::string& what, const std::function<void()>& open) {
    std::vector<std::string> problems;
    bool seen = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        seen = true;
        Pump();
        problems = uitest::ClippedTexts(modal);
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    });
    timer.start(0);
    open();
    timer.stop();
    if (!seen) problems.push_back(what + ": no modal dialog came up");
    return problems;
}

// Every page of a tab widget in turn.
std::vector<std::string> CheckPages(QWidget* window, QTabWidget* pages) {
    std::vector<std::string> problems;
    if (!pages) return {"no pages"};
    window->show();
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        Pump();
        for (std::string& p : uitest::ClippedTexts(window))
            problems.push_back(pages->tabText(i).toStdString() + " page: " + p);
    }
    window->hide();
    return problems;
}

void Append(std::vector<std::string>& to, std::vector<std::string> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Every dialog and window of the program, measured at the application's current font.
std::vector<std::string> CheckEveryWindow(const fs::path& programDir) {
    std::vector<std::string> problems;
    ScriptedHost host;
    host.programDirectory = programDir.string() + "/";
    Resources resources{host};
    TMainForm form{resources};
    form.resize(657, 608);
    form.show();
    form.FormShow();
    Pump();

    // Of the main window and the skin editor, the bottom strips: their side panels are as wide as the
    // main window's, a width of its own.
    Append(problems, uitest::ClippedTexts(form.Control("BottomPanel")));
    form.SkinEditForm()->show();
    Pump();
    Append(problems, uitest::ClippedTexts(form.SkinEditForm()->Control("BottomPanel")));
    form.SkinEditForm()->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{
             form.AboutForm(), form.ModelPropForm(), form.MemoForm(), form.SaveProgressForm(),
             form.HelpForm(), form.TypeInWindow(), form.ChooseFrameForm(), form.ExtrudeDistForm(),
             FindExportTypeForm(form), form.SkinPainterForm()})
        Append(problems, CheckShown(w));
    for (const char* name : {"RenameFrameForm", "AddFrameForm", "DeleteFramesForm", "MoveFrameForm",
                             "PasteTypeForm", "PasteRangeForm", "SaveCameraForm"})
        Append(problems, CheckShown(form.findChild<QDialog*>(QString::fromUtf8(name))));
    Append(problems, CheckPages(form.SettingsForm(), form.SettingsForm()->findChild<QTabWidget*>()));
    Append(problems, CheckShown(form.SettingsForm()->findChild<TPressKeyForm*>()));
    {
        TProgressForm progress;
        progress.FrameLabel->setText(QStringLiteral("frame_name_16chr"));
        Append(problems, CheckShown(&progress));
    }
    form.SkinPainterForm()->show();
    Append(problems, CheckModal("Replace Color Range",
                                [&] { form.SkinPainterForm()->Action("ReplaceColorRange")->trigger(); }));
    form.SkinPainterForm()->hide();

    // The host's own dialogs.
    QtHost qt;
    qt.SetDialogParent(&form);
    Append(problems, CheckModal("Get Position", [&] { qt.GetPositionDialog(); }));
    Append(problems, CheckModal("Add New Skin", [&] { qt.AddNewSkinDialog(0, 3); }));
    Append(problems, CheckModal("Resize Skin", [&] { qt.SkinResizeDialog(256, 128); }));
    Append(problems, CheckModal("Grid Position", [&] { qt.GroundPlaneDialog("0"); }));
    Append(problems, CheckModal("message", [&] {
               qt.MessageBox("Save changes to the model?", "Karst", MsgButtons::YesNoCancel,
                             MsgIcon::Question);
           }));
    form.close();
    Pump();
    return problems;
}

class DialogLayoutTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        uitest::TheApp();
        QApplication::setApplicationName(QStringLiteral("Karst"));
        saved_ = QApplication::font();
        QFont f = saved_;
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * GetParam());
        else
            f.setPixelSize(f.pixelSize() * GetParam());
        QApplication::setFont(f);
    }
    void TearDown() override { QApplication::setFont(saved_); }
    QFont saved_;
};

TEST_P(DialogLayoutTest, EveryTextFitsItsWidget) {
    ProgramDirectory dir("fit" + std::to_string(GetParam()));
    const std::vector<std::string> problems = CheckEveryWindow(dir.dir);
    EXPECT_TRUE(problems.empty()) << problems.size() << " texts do not fit:" << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(FontSizes, DialogLayoutTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == 1 ? std::string("DefaultFont") : std::string("DoubleFont");
                         });

// The labels and buttons of a window's strip: each text fits, each control lies whole inside the strip
// and the window, and none covers another.
std::vector<std::string> StripProblems(QWidget* window, QWidget* strip) {
    if (!strip) return {"no strip"};
    std::vector<std::string> problems = uitest::ClippedTexts(strip);
    std::vector<QWidget*> controls;
    const QRect inWindow(strip->mapTo(window, QPoint(0, 0)), strip->size());
    for (QWidget* w : strip->findChildren<QWidget*>()) {
        if (!w->isVisible() || (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w))) continue;
        controls.push_back(w);
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(r) || !inWindow.contains(r))
            problems.push_back(uitest::Describe(w) + " is not wholly inside the strip and the window");
    }
    Append(problems, uitest::Overlaps(controls, window));
    return problems;
}

class StripLayoutTest : public DialogLayoutTest {};

TEST_P(StripLayoutTest, MainWindowStripShowsEveryControlAtTheDefaultWidth) {
    ProgramDirectory dir("mainstrip" + std::to_string(GetParam()));
    ScriptedHost host;
    host.programDirectory = dir.dir.string() + "/";
    Resources resources{host};
    TMainForm form{resources};
    form.resize(657, 608);
    form.show();
    form.FormShow();
    Pump();
    Pump();
    ASSERT_EQ(form.width(), 657);
    QWidget* strip = form.Control("BottomPanel");
    const std::vector<std::string> problems = StripProblems(&form, strip);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    for (const char* name :
         {"SelectVertexBut", "SelectFaceBut", "SelectBonesBut", "PanViewsBut", "ObjectBut"}) {
        auto* b = qobject_cast<QAbstractButton*>(form.Control(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->isVisible()) << name;
        EXPECT_FALSE(b->toolTip().isEmpty()) << name << " has no tooltip";
    }
    EXPECT_EQ(form.Control("ObjectBut")->toolTip(), "Select whole connected pieces On/Off");
    // The panes end where the strip begins.
    QWidget* client = strip->parentWidget();
    EXPECT_EQ(strip->geometry().bottom(), client->height() - 1);
    EXPECT_EQ(form.Layout().TopHeight + form.Layout().BottomHeight, client->height() - strip->height());
    if (GetParam() == 1) {
        EXPECT_EQ(strip->height(), TMainForm::kBottomPanelHeight);
    }
    form.close();
}

TEST_P(StripLayoutTest, SkinEditorStripKeepsItsControlsApartAtTheMinimumWidth) {
    ProgramDirectory dir("skinstrip" + std::to_string(GetParam()));
    ScriptedHost host;
    host.programDirectory = dir.dir.string() + "/";
    Resources resources{host};
    TMainForm form{resources};
    form.show();
    form.FormShow();
    TSkinEditForm& skins = *form.SkinEditForm();
    skins.show();
    skins.resize(TSkinEditForm::kMinWidth, TSkinEditForm::kMinHeight);
    Pump();
    Pump();
    for (const int width : {skins.minimumWidth(), 400, 630}) {
        skins.resize(width, TSkinEditForm::kMinHeight);
        Pump();
        Pump();
        const std::vector<std::string> problems = StripProblems(&skins, skins.Control("BottomPanel"));
        EXPECT_TRUE(problems.empty()) << "at " << skins.width() << " px:" << Joined(problems);
    }
    if (GetParam() == 1) {
        EXPECT_EQ(skins.minimumWidth(), TSkinEditForm::kMinWidth);
    }
    // Where there is room the read-outs show whole.
    auto* caption = qobject_cast<QLabel*>(skins.Control("Label1"));
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
    skins.close();
    form.close();
}

// The side panels of the main window (every tool page, and the frame controls below) and of the
// skin editor: each text fits; at the usual font the panels keep their classic width, at a large one
// they widen for the frame controls while the setting keeps the user's width.
TEST_P(StripLayoutTest, SidePanelsShowTheirTextsWhole) {
    ProgramDirectory dir("sidepanels" + std::to_string(GetParam()));
    ScriptedHost host;
    host.programDirectory = dir.dir.string() + "/";
    Resources resources{host};
    TMainForm form{resources};
    form.show();
    form.FormShow();
    Pump();
    Pump();
    QWidget* side = form.Control("SidePanel");
    ASSERT_NE(side, nullptr);
    auto* pages = qobject_cast<QTabWidget*>(form.Control("ToolPageControl"));
    ASSERT_NE(pages, nullptr);
    std::vector<std::string> problems;
    for (const char* mode : {"SelectFaceBut", "SelectVertexBut"}) {
        if (auto* b = qobject_cast<QAbstractButton*>(form.Control(mode))) b->click();
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            Pump();
            for (std::string& p : uitest::ClippedTexts(side))
                problems.push_back(std::string(mode) + ", page " + std::to_string(page) + ": " + p);
        }
    }
    pages->setCurrentIndex(0);
    Pump();
    EXPECT_TRUE(problems.empty()) << "main window:" << Joined(problems);
    TSkinEditForm& skins = *form.SkinEditForm();
    skins.show();
    Pump();
    Pump();
    QWidget* skinSide = skins.Control("SidePanel");
    ASSERT_NE(skinSide, nullptr);
    const std::vector<std::string> skinProblems = uitest::ClippedTexts(skinSide);
    EXPECT_TRUE(skinProblems.empty()) << "skin editor:" << Joined(skinProblems);
    if (GetParam() == 1) {
        EXPECT_EQ(side->width(), TMainForm::kSidePanelWidth);
        EXPECT_EQ(skinSide->width(), TMainForm::kSidePanelWidth);
    }
    EXPECT_EQ(form.SidePanelWidth(), TMainForm::kSidePanelWidth);
    // The panes begin where the side panel ends.
    EXPECT_EQ(form.Layout().PanelWidth, side->width());
    skins.close();
    form.close();
}

INSTANTIATE_TEST_SUITE_P(FontSizes, StripLayoutTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return p.param == 1 ? std::string("DefaultFont") : std::string("DoubleFont");
                         });

// At a scale factor of two, in a process of its own: the factor is read when the application starts.
int CheckAtScaleFactorTwo() {
    qputenv("QT_SCALE_FACTOR", "2");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Karst"));
    ProgramDirectory dir("scale2");
    int failures = 0;
    for (const std::string& p : CheckEveryWindow(dir.dir)) {
        ++failures;
        std::fprintf(stderr, "does not fit: %s\n", p.c_str());
    }
    std::fflush(stderr);
    return failures == 0 ? 0 : 1;
}

TEST(DialogLayoutScaleTest, EveryTextFitsAtScaleFactorTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(CheckAtScaleFactorTwo()), ::testing::ExitedWithCode(0), "");
}

} // namespace
