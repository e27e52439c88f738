// The main window's views, read-outs and help: a resize keeps what the flat views show, Undo and
// Redo take back the drag read-outs, selected vertices are squares, the Help menu opens no address
// the program does not have, and the help pages describe every window with its real keys.
#include "QtTestApp.h"
#include "ProgramDirectory.h"
#include "config/CommandTable.h"
#include "config/KeyFile.h"
#include "config/Keys.h"
#include "editor/Fit.h"
#include "editor/Layout.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"
#include "render/ColourScheme.h"
#include "render/FlatView.h"
#include "skins/SkinPainter.h"
#include "ui/HelpForm.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"
#include "ui/SkinPainterForm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// Checks the main window by real input and by reading back its pane surfaces and labels, and
// checks the help pages as text. The fixture shows a form over a scripted host and a temporary
// program directory; its tests open a small model, act on it and compare pixels or captions with
// what the layout and view functions give. The test for a doubled pixel ratio runs in a child
// process that reports through its exit code. The page tests read the source tree's help
// directory, pull out titles, links and keys, and hold them against the command table, the starter
// key file and the painter.
const fs::path kHelp = fs::path(KARST_SOURCE_DIR) / "data" / "help";

class ViewsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheApp();
        dir = karst::uitest::ProgramDirectory("karst_uiviews_");
        host.programDirectory = dir.string() + "/";
        form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        ASSERT_TRUE(form->FormShow());
        Pump();
        // Mouse events go to the central widget, so the pane rectangles of the layout serve
        // directly as pointer positions.
        client = form->centralWidget();
    }
    void TearDown() override {
        form.reset();
        fs::remove_all(dir);
    }

    // Opens a model spanning (0, 0, 0) to (40, 60, 20) (the load fits it into the panes).
    void OpenBox() {
        TCompleteModel m;
        MakeBlankModel(m, 8, 8);
        // The counts come before Allocate, since the frames and triangles indexed below have to
        // exist by then.
        m.Header.NumVerts = 3;
        m.Header.NumFrames = 1;
        m.Header.NumTris = 1;
        m.Allocate(false);
        m.Frames[0][0].SetPos({0, 0, 0});
        m.Frames[0][1].SetPos({40, 60, 0});
        m.Frames[0][2].SetPos({20, 30, 20});
        m.Tris[0].Verts = {0, 1, 2};
        m.FrameNames[0] = MakeName<kFrameNameSize>("f0");
        const std::string path = (dir / "box.kst").string();
        ASSERT_TRUE(SaveNative(m, path).Ok());
        host.openAnswers = {{path}};
        form->Action("Open")->trigger();
        Pump();
        // Confirms that the file really replaced the start-up document before a test relies on its
        // vertices.
        ASSERT_EQ(form->Doc().Main.Header.NumVerts, 3);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF p(at);
        // `button` is the one that caused the event and `held` the state after it: a move has no
        // button but holds the left one, and a left release holds none. sendEvent runs the
        // handlers before it returns.
        QMouseEvent e(type, p, client->mapToGlobal(p), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &e);
    }
    std::string LabelText(const char* name) {
        return qobject_cast<QLabel*>(form->Control(name))->text().toStdString();
    }

    fs::path dir;
    ScriptedHost host;
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
    QWidget* client = nullptr;
};

TEST_F(ViewsWindowTest, ResizingTheWindowKeepsTheFittedModelFitted) {
    OpenBox();
    // A copy, so that the later resizes cannot change the values compared against.
    const ViewParams loaded = form->View();
    // The last size is the one the fixture starts with, which lets the final check expect the zoom
    // that loading chose.
    const QSize sizes[] = {{1100, 950}, {520, 470}, {1400, 608}, {657, 608}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        form->resize(size);
        Pump();
        // A window may refuse a size below its minimum; the checks below would then run at some
        // other size than the one named.
        ASSERT_EQ(form->size(), size);
        // What Fit All would choose now, the centre where it was.
        ViewParams refit;
        // The fit goes into a fresh ViewParams, leaving the form's own view alone. Its zoom is the
        // expected value; the pan is compared with the loaded view instead.
        FitAll(refit, form->Layout(), form->Doc().Main, 0);
        // The tolerance is relative, one part in 100000: a zoom of 5 may differ by 0.00005.
        EXPECT_NEAR(form->View().Zoom, refit.Zoom, refit.Zoom * 1e-5f);
        EXPECT_EQ(form->View().PanX, loaded.PanX);
        EXPECT_EQ(form->View().PanY, loaded.PanY);
        EXPECT_EQ(form->View().PanZ, loaded.PanZ);
        // The panes were drawn at the new size.
        for (int pane = 0; pane < 4; ++pane) {
            // Surfaces must match the layout exactly; a pane still holding its old size would mean
            // it was not drawn again after the resize.
            const PaneRect r = PaneRectOf(form->Layout(), pane);
            EXPECT_EQ(form->PaneSurface(pane).width, r.Width) << pane;
            EXPECT_EQ(form->PaneSurface(pane).height, r.Height) << pane;
        }
    }
    // After going larger and smaller the zoom is back where it began, so rounding does not build
    // up over a series of resizes.
    EXPECT_FLOAT_EQ(form->View().Zoom, loaded.Zoom);
}

TEST_F(ViewsWindowTest, UndoAndRedoEmptyTheScaleReadout) {
    OpenBox();
    // Picks the first two vertices, (0, 0, 0) and (40, 60, 0), which lie apart and so give the
    // scale something to work on.
    form->Session().SetSelection(ElementMode::Vertices, {1, 1, 0});
    qobject_cast<QToolButton*>(form->Control("ScaleBut"))->click();
    const PaneRect r = PaneRectOf(form->Layout(), kPaneXY);
    const QPoint from(r.Left + r.Width / 2, r.Top + r.Height / 2);
    const QPoint to(from.x(), from.y() - r.Height / 20); // up by a twentieth: 125 %
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    Pump();
    // The read-out must be filled first, or finding it empty after Undo would prove nothing.
    ASSERT_NE(LabelText("XLabel").find(" %"), std::string::npos) << LabelText("XLabel");
    // Redo runs on what Undo left, so the order of the two items matters.
    for (const char* item : {"UndoMenuItem", "RedoMenuItem"}) {
        SCOPED_TRACE(item);
        form->Action(item)->trigger();
        Pump();
        for (const char* label : {"XLabel", "YLabel", "ZLabel"})
            EXPECT_EQ(LabelText(label).find('%'), std::string::npos) << label << " " << LabelText(label);
    }
}

TEST_F(ViewsWindowTest, SelectedVerticesAreSquaresInEveryPane) {
    OpenBox();
    // Only the third vertex is selected. It lies at (20, 30, 20), away from the other two in each
    // of the three projections, so no neighbour is drawn at its centre.
    form->Session().SetSelection(ElementMode::Vertices, {0, 0, 1});
    form->Repaint();
    Pump();
    const std::uint8_t colour = resources.colours[SchemeColour::VertexSelection];
    const int side = SelectedVertexSize(form->DevicePixelRatio());
    const Vec3 v = form->Doc().Main.WorkVerts[2].Pos();
    for (const int pane : {kPaneXY, kPaneXZ, kPaneZY}) {
        SCOPED_TRACE(pane);
        const TDIBitmap8& s = form->PaneSurface(pane);
        // Projected with the surface's own size, so the expected position follows the pane that
        // was really drawn.
        const FlatPixel p = MakeFlatViewTransform(pane, form->View(), s.width, s.height).Project(v);
        int inSquare = 0;
        // The square starts side / 2 before the projected point: a side of 5 covers offsets -2 to
        // 2, a side of 4 covers -2 to 1.
        for (int dy = 0; dy < side; ++dy)
            for (int dx = 0; dx < side; ++dx)
                inSquare += s.At(p.x - side / 2 + dx, p.y - side / 2 + dy) == colour;
        // Full coverage is needed; a round or hollow mark would miss the corner or inner pixels.
        EXPECT_EQ(inSquare, side * side);
    }
}

// On a screen with twice the pixels the squares are twice as wide. Runs in a process of its own, as
// the ratio is fixed when the application starts.
int SelectedVertexSideAtRatioTwo() {
    // Qt reads this when the application object is created, so it has to be set before the
    // QApplication below.
    qputenv("QT_SCALE_FACTOR", "2");
    // A platform chosen by the caller is kept; otherwise the test runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and the argv pointers, which therefore have to
    // outlive it.
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // The process id keeps the directory apart from that of a run going on at the same time.
    const fs::path dir = fs::temp_directory_path() / ("karst_uiviews_ratio2_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    karst::uitest::WriteSupportFiles(dir);
    ScriptedHost host;
    host.programDirectory = dir.string() + "/";
    Resources resources{host};
    int side = 0;
    {
        // The inner scope destroys the form before its program directory is removed.
        TMainForm form{resources};
        form.resize(657, 608);
        form.show();
        // As an exit status -1 arrives as 255, so a failed start or a ratio other than 2 is not
        // mistaken for a measured side.
        if (!form.FormShow() || form.DevicePixelRatio() != 2.0) return -1;
        QCoreApplication::processEvents();
        // One selected vertex at the centre of the views.
        TCompleteModel& m = form.Doc().Main;
        MakeBlankModel(m, 8, 8);
        m.Header.NumVerts = 1;
        m.Header.NumFrames = 1;
        m.Allocate(false);
        m.Empty = false;
        // The work frame is set before the selection, because the mark is put on the work vertex
        // that the views draw.
        m.SetWorkFrame(0, -1);
        m.WorkVerts[0].Selected = 1;
        // With no pan the origin falls in the middle of the pane, where the measuring below
        // starts.
        form.View().PanX = form.View().PanY = form.View().PanZ = 0.0f;
        form.Repaint();
        QCoreApplication::processEvents();
        const TDIBitmap8& s = form.PaneSurface(kPaneXY);
        const std::uint8_t colour = form.Session().Res().colours[SchemeColour::VertexSelection];
        const int cx = s.width >> 1, cy = s.height >> 1;
        // The width of the run of the selection colour through the centre row.
        int left = cx, right = cx;
        // Both loops look one pixel ahead and test the surface's edge first, so a run that reaches
        // the border ends there instead of reading outside.
        while (left > 0 && s.At(left - 1, cy) == colour)
            --left;
        while (right + 1 < s.width && s.At(right + 1, cy) == colour)
            ++right;
        // The loops do not look at the centre itself, so it is tested here: without the colour
        // there the side is 0. Otherwise both ends count, so a run from 297 to 302 gives 302 - 297
        // + 1 = 6.
        side = s.At(cx, cy) == colour ? right - left + 1 : 0;
        form.close();
    }
    fs::remove_all(dir);
    // The caller turns this into the exit status, which holds values up to 255.
    return side;
}

TEST(ViewsHiDpiTest, SelectedVerticesGrowWithTheDevicePixelRatio) {
    // This style starts the test program anew for the child instead of just forking, so no
    // QApplication from an earlier test exists there with its ratio already fixed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(SelectedVertexSideAtRatioTwo()), ::testing::ExitedWithCode(SelectedVertexSize(2.0)),
                "");
}

// Triggers every item of a menu and its submenus except the modal About box.
void TriggerAll(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        // A modal box would wait in its own event loop for someone to close it, and the test would
        // hang.
        if (a->isSeparator() || a->objectName() == QStringLiteral("About")) continue;
        // An action that opens a submenu is descended into and not triggered itself.
        if (a->menu())
            TriggerAll(a->menu());
        else
            a->trigger();
    }
}

// Karst has no mail address or web page: nothing in the Help menu opens one, and no item offers it.
TEST_F(ViewsWindowTest, TheHelpMenuOpensNoAddress) {
    // Copied before the items are triggered, so that those showing help find the pages in the
    // program directory.
    fs::copy(fs::path(KARST_BIN_DIR) / "help", dir / "help");
    QMenu* help = form->Menu("Help1");
    ASSERT_NE(help, nullptr);
    TriggerAll(help);
    Pump();
    EXPECT_TRUE(host.openedUrls.empty());
    // An item that failed and told the user so would show up here, even if it opened nothing.
    EXPECT_TRUE(host.messages.empty());
    for (QAction* a : form->findChildren<QAction*>()) {
        // The mnemonic marker may stand inside a word, as in "E-M&ail", and would hide it from the
        // search.
        const QString text = a->text().remove(QLatin1Char('&'));
        EXPECT_FALSE(text.contains(QStringLiteral("mail"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("web page"), Qt::CaseInsensitive)) << text.toStdString();
    }
    EXPECT_EQ(form->Action("EMailAuthor1"), nullptr);
    EXPECT_EQ(form->Action("OpenKarstWebPage1"), nullptr);
    // The help viewer follows no link out of the program's pages.
    EXPECT_FALSE(form->HelpForm()->Browser->openExternalLinks());
}

// ---- The help pages ------------------------------------------------------------------------------

std::string ReadText(const fs::path& p) {
    // A file that cannot be opened gives an empty string and no error, so callers check separately
    // that a page exists or that its content is there.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages a table file ("text|page" lines) names.
std::vector<std::pair<std::string, std::string>> TableOf(const fs::path& p) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream in(ReadText(p));
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' carry no row, nor do lines without a bar. The
        // first bar splits the others: "Skins|skins.html" becomes the pair "Skins" and
        // "skins.html". Order and repeats are kept, which the viewer's item count relies on.
        if (line.empty() || line[0] == '#') continue;
        const auto bar = line.find('|');
        if (bar == std::string::npos) continue;
        rows.emplace_back(line.substr(0, bar), line.substr(bar + 1));
    }
    return rows;
}

std::set<std::string> LinksOf(const std::string& html) {
    std::set<std::string> out;
    // The capture stops at a quote or a '#', so "skins.html#keys" yields "skins.html" and a link
    // within the same page yields an empty name. The set folds repeated links into one.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)"));
    auto it = href.globalMatch(QString::fromStdString(html));
    while (it.hasNext())
        out.insert(it.next().captured(1).toStdString());
    return out;
}

std::string TitleOf(const std::string& html) {
    const auto a = html.find("<title>"), b = html.find("</title>");
    // Seven is the length of the opening tag: in "<title>Skins</title>" the tags stand at 0 and
    // 12, leaving 12 - 0 - 7 = 5 characters. With either tag absent the result is empty.
    return a == std::string::npos || b == std::string::npos ? std::string() : html.substr(a + 7, b - a - 7);
}

// Keys such as "<" or "&" stand escaped in the pages, so expected texts are escaped the same way
// before comparing. Working character by character, it does not escape its own output again.
std::string Html(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The <kbd> keys of a page, each with the table row it stands in.
std::multimap<std::string, std::string> KeysOf(const std::string& html) {
    // A multimap, since one key may be bound in more than one category and then has a row for
    // each.
    std::multimap<std::string, std::string> out;
    static const QRegularExpression kbd(QStringLiteral("<kbd>([^<]*)</kbd>"));
    std::istringstream in(html);
    std::string line;
    // The line is the unit, so a table row has to be written on one line of the page for its key
    // and its other cells to be found together.
    while (std::getline(in, line)) {
        auto it = kbd.globalMatch(QString::fromStdString(line));
        while (it.hasNext())
            out.emplace(it.next().captured(1).toStdString(), line);
    }
    return out;
}

// A row naming `key` whose text also holds every one of `words`.
bool HasRow(const std::multimap<std::string, std::string>& keys, const std::string& key,
            std::initializer_list<std::string> words) {
    // `key` and `words` are given as plain text and escaped here. A word has to fill a whole cell:
    // "Undo" does not match a cell reading "Undo Paint".
    auto [a, b] = keys.equal_range(Html(key));
    for (auto it = a; it != b; ++it) {
        bool all = true;
        for (const std::string& w : words)
            all = all && it->second.find("<td>" + Html(w) + "</td>") != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST(HelpPagesTest, EveryLinkedPageExistsAndTheContentsNameTheirTitles) {
    ASSERT_TRUE(fs::exists(kHelp / "index.html"));
    std::set<std::string> pages;
    for (const auto& [text, page] : TableOf(kHelp / "contents.txt")) {
        ASSERT_TRUE(fs::exists(kHelp / page)) << page;
        // The title is compared as it stands in the page, so the contents text has to match it
        // character for character.
        EXPECT_EQ(TitleOf(ReadText(kHelp / page)), text) << page;
        pages.insert(page);
    }
    for (const auto& [keyword, page] : TableOf(kHelp / "keywords.txt")) {
        EXPECT_TRUE(fs::exists(kHelp / page)) << keyword << " -> " << page;
        pages.insert(page);
    }
    for (const char* page : {"skins.html", "painter.html", "settings.html"}) {
        // Two ways to a page are required: through the contents or keywords, and through a link on
        // the overview.
        EXPECT_TRUE(pages.count(page)) << page << " is in the contents or the index";
        EXPECT_TRUE(LinksOf(ReadText(kHelp / "index.html")).count(page))
            << page << " is linked from the overview";
    }
    // Every link of every page, followed from the overview, names a page that is there.
    std::set<std::string> seen;
    // A worklist of pages still to visit, started with the ones the tables name. Links found are
    // added to it, so pages reached from other pages are checked too.
    std::vector<std::string> todo(pages.begin(), pages.end());
    todo.push_back("index.html");
    while (!todo.empty()) {
        const std::string page = todo.back();
        todo.pop_back();
        // Pages link back to one another; skipping those already seen is what lets the walk end.
        if (!seen.insert(page).second) continue;
        ASSERT_TRUE(fs::exists(kHelp / page)) << page;
        for (const std::string& link : LinksOf(ReadText(kHelp / page))) {
            // A colon marks a link with a scheme, such as mailto: or http:, while the help's own
            // links are bare file names.
            EXPECT_EQ(link.find(':'), std::string::npos) << page << " links out of the help: " << link;
            EXPECT_TRUE(fs::exists(kHelp / link)) << page << " -> " << link;
            todo.push_back(link);
        }
    }
    // The viewer lists the same contents.
    TheApp();
    // The viewer is a widget, so the application has to exist before it is built.
    THelpForm viewer(QString::fromStdString(kHelp.string()));
    EXPECT_EQ(viewer.ContentsList->count(), static_cast<int>(TableOf(kHelp / "contents.txt").size()));
}

// The skin editor, skin painter and configuration pages list exactly the keys the program has: the
// starter key file's bindings and the painter's own keys, none made up.
TEST(HelpPagesTest, TheWindowPagesNameTheirRealKeys) {
    CommandList starter(&TheCommandTable());
    const KeyFileReadReport report =
        LoadKeyFile((fs::path(KARST_SOURCE_DIR) / "data" / "KARST.KEY").string(), starter);
    // Without these checks an empty or partly understood key file could let the loops below pass
    // while comparing little or nothing.
    ASSERT_EQ(report.Status, ConfigReadStatus::Ok);
    ASSERT_GT(report.Records, 0);
    ASSERT_EQ(report.UnknownCommands, 0);

    // The configuration dialog's names for the categories.
    TheApp();
    TSettingsForm settings{SettingsLinks{}};
    // The names are picked by position, main first and skin second, so a change in the number of
    // entries should stop the test here.
    ASSERT_EQ(settings.CategoryCombo->count(), 3);
    const std::map<std::string, std::string> category = {
        {std::string(kCategoryMain), settings.CategoryCombo->itemText(0).toStdString()},
        {std::string(kCategorySkin), settings.CategoryCombo->itemText(1).toStdString()}};

    const std::string skinsPage = ReadText(kHelp / "skins.html");
    const std::string painterPage = ReadText(kHelp / "painter.html");
    const std::string settingsPage = ReadText(kHelp / "settings.html");
    const auto skinKeys = KeysOf(skinsPage), painterKeys = KeysOf(painterPage),
               settingsKeys = KeysOf(settingsPage);
    std::set<std::string> skinBound, allBound;
    for (const Keystroke& k : starter.Keystrokes()) {
        ASSERT_FALSE(k.Inert());
        const std::string key = ShortcutText(k.Chord());
        const std::string& name = k.Command->Name;
        const std::string& cat = k.Command->Category;
        SCOPED_TRACE(key + " " + name + " " + cat);
        // Stops before the at() below, which would throw for a category without a name.
        ASSERT_TRUE(category.count(cat));
        EXPECT_TRUE(HasRow(settingsKeys, key, {name, category.at(cat)}));
        // Kept in escaped form, because the keys taken from the pages are raw HTML text.
        allBound.insert(Html(key));
        if (cat == kCategorySkin) {
            // A skin key has to appear on two pages, the configuration page and the skin editor's
            // own.
            EXPECT_TRUE(HasRow(skinKeys, key, {name}));
            skinBound.insert(Html(key));
        }
    }
    // The opposite direction: the loop above finds bindings the page lacks, this one finds keys on
    // the page that nothing binds.
    for (const auto& [key, row] : skinKeys)
        EXPECT_TRUE(skinBound.count(key)) << "skin editor page names an unbound key: " << key;
    for (const auto& [key, row] : settingsKeys)
        EXPECT_TRUE(allBound.count(key)) << "configuration page names an unbound key: " << key;
    // Every <kbd> of the three pages sits in a key table row.
    for (const auto* keys : {&skinKeys, &painterKeys, &settingsKeys})
        for (const auto& [key, row] : *keys)
            EXPECT_EQ(row.rfind("<tr><td><kbd>", 0), 0u) << row;

    // The painter's keys: the ones its window previews and its menu's shortcuts. No command has the
    // painter's category, so none of them comes from the key file.
    for (const Action& a : TheCommandTable().Actions())
        EXPECT_TRUE(a.Category == kCategoryMain || a.Category == kCategorySkin || a.Category.empty())
            << a.Name << " " << a.Category;
    std::set<std::string> painterBound;
    // Taken from the painter's own constants, so changing a key there makes the page check fail
    // until the page follows.
    for (const std::uint16_t k : {SkinPainter::kKeyPanView, SkinPainter::kKeyDraw,
                                  SkinPainter::kKeyPrevColour, SkinPainter::kKeyNextColour})
        painterBound.insert(Html(ShortcutText({k, false, false, false})));
    EXPECT_TRUE(HasRow(painterKeys, ShortcutText({SkinPainter::kKeyPanView, false, false, false}),
                       {"Pan View on or off"}));
    EXPECT_TRUE(HasRow(painterKeys, ShortcutText({SkinPainter::kKeyDraw, false, false, false}), {"Draw"}));
    ScriptedHost host;
    Resources resources{host};
    EditorView view;
    Editor e(view, resources);
    // The painter and its window are built straight on an editor, without a main form, just to
    // read the shortcuts of their menu items.
    SkinPainter painter(e, e.SkinEdit);
    TSkinPainterForm painterForm(e, e.SkinEdit, painter);
    for (QAction* a : {painterForm.Action("UndoMenu"), painterForm.Action("RedoMenu")}) {
        const std::string key = a->shortcut().toString().toStdString();
        // An item without a shortcut would give an empty key to look for.
        ASSERT_FALSE(key.empty());
        // "Undo" and "Redo": the items' captions carry the name of the step they would take back.
        const std::string command = a->objectName().chopped(4).toStdString();
        // The object name less its last four characters is the command, "UndoMenu" giving "Undo".
        // The caption need only start with it.
        EXPECT_TRUE(a->text().startsWith(QString::fromStdString(command))) << a->text().toStdString();
        EXPECT_TRUE(HasRow(painterKeys, key, {command})) << key;
        painterBound.insert(Html(key));
    }
    for (const auto& [key, row] : painterKeys)
        EXPECT_TRUE(painterBound.count(key)) << "painter page names a key the painter does not have: " << key;
    // One side counts the page's key entries, the other the distinct keys, so a key left off the
    // page or listed a second time makes them differ.
    EXPECT_EQ(painterKeys.size(), painterBound.size());
}

} // namespace
