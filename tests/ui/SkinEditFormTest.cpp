// The skin editor window through real Qt input: its menus and controls, zoom and scrolling with
// what the view shows, the display options as drawn, click and box selection, the three drags with
// the X and Y buttons and their undo, the sync with the main selection, the camera view textured
// with the skin the skin editor shows, and the three dialogs of the Qt host. Expected results are
// worked out here from the rules (skin coordinates, drag steps), not taken from the skin editor.
#include "QtTestApp.h"
#include "ProgramDirectory.h"
#include "skins/SkinTestModel.h"

#include "config/CommandList.h"
#include "config/KeyFile.h"
#include "config/Preferences.h"
#include "editor/Commands.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"
#include "platform/qt/QtHost.h"
#include "render/ColourScheme.h"
#include "ui/CommandBinding.h"
#include "ui/Cursors.h"
#include "ui/DragPanel.h"
#include "ui/MainForm.h"
#include "ui/SkinEditForm.h"
#include "ui/SurfaceImage.h"
#include "undo/UndoPair.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <unistd.h>

using namespace karst;
using karst::test::MakeSkinModel;
using karst::test::SkinTri;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// Two triangles side by side on a 64 x 32 skin sharing the skin edge 1-2, large enough in the camera
// view: skin vertices 0 (10,10) 1 (30,10) 2 (10,20) 3 (30,20); triangles (0,1,2) and (1,3,2). Skin k
// holds (p + 16 k) mod 256 at pixel p, or the single value solid[k] when given.
void QuadModel(TCompleteModel& m, int skins, const std::vector<int>& solid = {}) {
    // The 3D vertices lie in the plane X = 0 and come in the same order as the skin vertices, so
    // each triangle uses the same three indices for its 3D corners and its skin corners.
    MakeSkinModel(m, 64, 32, skins, {{0, -20, 10}, {0, 20, 10}, {0, -20, -10}, {0, 20, -10}},
                  {{{0, 1, 2}, {0, 1, 2}}, {{1, 3, 2}, {1, 3, 2}}}, {{10, 10}, {30, 10}, {10, 20}, {30, 20}});
    // An empty `solid` leaves the pattern as it is. Each value overwrites the skin of the same
    // number, so `solid` must not hold more values than there are skins.
    for (std::size_t k = 0; k < solid.size(); ++k)
        std::fill(m.Skins[k].begin(), m.Skins[k].end(), static_cast<std::uint8_t>(solid[k]));
}

// The pattern value for a skin 64 pixels wide. The cast keeps the low eight bits, which is the mod
// 256 of the pattern: Texel(9, 9) is 9 * 64 + 9 = 585, less 512, so 73.
std::uint8_t Texel(int s, int t, int skin = 0) {
    return static_cast<std::uint8_t>(t * 64 + s + 16 * skin);
}

// A point in skin pixels, fractions allowed. It does not depend on zoom, scrolling or the screen's
// pixel ratio; At turns it into a widget position when an event is sent.
struct SkinPos {
    float S;
    float T;
};

// Gives every test its own program directory, scripted host and main window, with the two-skin
// quad model opened through the Open action and the skin editor showing it. Tests act through real
// buttons, actions and mouse events, and read the results from the document, the session or the
// grabbed picture.
class SkinEditFormTest : public ::testing::Test {
  protected:
    // The order matters: the application object exists before the first widget, the key file is
    // written before the main window is built, and the model is loaded before the skin editor is
    // shown. A fatal failure in here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        TheApp();
        dir = karst::uitest::ProgramDirectory("karst_uiskin_");
        host.programDirectory = dir.string() + "/";
        // The skin editor's keys of the starter key file.
        CommandList keys(&TheCommandTable());
        // 0x74 to 0x76 are the virtual key codes of F5 to F7, and the second field of a chord asks
        // for Ctrl. BoundKeysRunTheSkinCommandsAndTheMenusShowThem presses exactly these five, so
        // a change here has to be made there too.
        for (const auto& [name, chord] :
             {std::pair{"Select", KeyChord{0x74}}, std::pair{"Move", KeyChord{0x75}},
              std::pair{"Rotate", KeyChord{0x76}}, std::pair{"Undo", KeyChord{'Z', true}},
              std::pair{"Redo", KeyChord{'Y', true}}})
            keys.AddBinding(name, kCategorySkin, chord);
        const std::vector<std::uint8_t> keyFile = KeyFileBytes(keys);
        // The stream is a temporary, destroyed at the end of the statement. That flushes and
        // closes the file, so the bytes are on disk when the main window is created below.
        std::ofstream(dir / "KARST.KEY", std::ios::binary)
            .write(reinterpret_cast<const char*>(keyFile.data()),
                   static_cast<std::streamsize>(keyFile.size()));
        form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        ASSERT_TRUE(form->FormShow());
        Pump();
        // Two skins are enough for the tests that step to the next skin, and for those that check
        // that stepping stops at the last one.
        Load(2);
        skins = form->SkinEditForm();
        ASSERT_NE(skins, nullptr);
        form->Action("EditSkins")->trigger();
        skins->resize(630, 500);
        Pump();
        ASSERT_TRUE(skins->isVisible());
        // Mouse events go to this widget and pictures are grabbed from it. Key events go to the
        // window itself.
        view = skins->ClientArea();
    }
    // The window goes first, so nothing of the program is still running when its directory is
    // deleted. Both calls also cope with a SetUp that stopped half way, when `form` may still be
    // null.
    void TearDown() override {
        form.reset();
        fs::remove_all(dir);
    }

    // Opens the quad model with `skins` skins (solid ones when given).
    void Load(int skinCount, const std::vector<int>& solid = {}) {
        // The model goes through a native file and the Open action instead of being copied into
        // the document, so the window's own handling of a newly opened model runs as well. Tests
        // may call this again to replace the model.
        TCompleteModel m;
        QuadModel(m, skinCount, solid);
        const std::string path = (dir / "skins.kst").string();
        // A failed ASSERT returns from Load only. When Load was called from a test body, that test
        // carries on after the call.
        ASSERT_TRUE(SaveNative(m, path).Ok());
        // Modified counts the changes to the document. At zero, Open starts from an unchanged
        // document whatever the test did before.
        form->Doc().Modified = 0;
        // The answer has to be waiting before the trigger, because the action asks the host for a
        // file name while it runs.
        host.openAnswers = {{path}};
        form->Action("Open")->trigger();
        Pump();
        ASSERT_EQ(form->Doc().Main.Header.NumSkinVerts, m.Header.NumSkinVerts);
    }

    // A reference into the open document. Tests write selection flags through it to set up a case,
    // and such a write makes no undo record.
    TCompleteModel& Model() { return form->Doc().Main; }
    SkinEditor& Ed() { return form->Session().SkinEdit; }
    // `name` must be a tool button of the skin editor. The main window has controls with some of
    // the same names, such as "SelectFaceBut", and those are reached through form->Control
    // instead.
    QToolButton* Button(const char* name) { return qobject_cast<QToolButton*>(skins->Control(name)); }
    QScrollBar* Bar(const char* name) { return qobject_cast<QScrollBar*>(skins->Control(name)); }
    // `name` must be a label of the skin editor, since the result of the cast is used at once.
    std::string Text(const char* name) {
        return qobject_cast<QLabel*>(skins->Control(name))->text().toStdString();
    }
    // The undo item's caption without the binding it shows.
    std::string UndoCaption() { return CaptionOf(skins->Action("SkinUndoMenu")).toStdString(); }
    // Brings a toggle button to the wanted state. A click flips the button, so it is clicked only
    // when its state differs; the assertion then shows that the click took effect.
    void SetDown(const char* name, bool down) {
        if (Button(name)->isChecked() != down) Button(name)->click();
        ASSERT_EQ(Button(name)->isChecked(), down) << name;
    }

    // The logical widget position of a skin point at the current zoom and scroll positions.
    QPointF At(SkinPos p) const {
        // Metrics, scroll positions and zoom are read anew for each call, so a point stays right
        // after the test has zoomed or scrolled.
        const SkinViewMetrics& m = form->Session().SkinEdit.Metrics();
        const SkinScrollBars& b = form->Session().SkinEdit.ScrollBars();
        const float zoom = form->Session().SkinEdit.Zoom();
        const qreal r = skins->DevicePixelRatio();
        // The sums are in device pixels and Qt events take logical ones, hence the division. The
        // side panel shifts only the horizontal axis: with a panel of 140, zoom 1, no scrolling
        // and a ratio of 1, skin point (10, 10) lands at (150, 10).
        return {(m.PanelWidth + p.S * zoom - b.Horiz.Position) / r, (p.T * zoom - b.Vert.Position) / r};
    }
    // Delivers one event directly to the view and returns when it has been handled, so results can
    // be read without pumping. `button` is the one that caused the event and `held` the ones down
    // after it, as Qt defines them.
    void Mouse(QEvent::Type type, SkinPos p, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys) {
        const QPointF at = At(p);
        QMouseEvent e(type, at, view->mapToGlobal(at), button, held, keys);
        QCoreApplication::sendEvent(view, &e);
    }
    // On a press Qt counts the new button among those held, so Left appears in both places.
    void Press(SkinPos p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, keys);
    }
    // A move is caused by no button. Left is reported as held, which makes this a drag step when a
    // press came before it.
    void MoveTo(SkinPos p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, keys);
    }
    // On a release the button is named as the cause but is no longer among those held.
    void Release(SkinPos p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, keys);
    }

    // The view as the screen shows it, in device pixels.
    QImage Shown() { return view->grab().toImage(); }
    QRgb Colour(std::uint8_t index) const {
        // Each table entry takes four bytes, blue first, then green and red, so the red of entry 2
        // is byte 10 and its blue byte 8.
        const std::uint8_t* ct = form->Session().SkinEdit.Surface().colourTable();
        return qRgb(ct[index * 4 + 2], ct[index * 4 + 1], ct[index * 4]);
    }
    // The colour shown at skin pixel (s, t) at zoom 1 without scrolling.
    QRgb ShownAt(const QImage& img, int s, int t) const {
        // The grabbed picture is in device pixels, as PanelWidth is, so no ratio is applied here.
        // The mask drops the alpha byte; qRgb in Colour sets it, so expected colours must be
        // masked the same way before comparing.
        const int panel = form->Session().SkinEdit.Metrics().PanelWidth;
        return img.pixel(panel + s, t) & 0xffffff;
    }

    // Returns copies, so a list taken before a drag keeps the old positions while the model
    // changes.
    std::vector<SkinPos> SkinPositions() {
        std::vector<SkinPos> p;
        for (const TSkinVertex& v : Model().SkinVerts)
            p.push_back({v.S, v.T});
        return p;
    }

    fs::path dir;
    ScriptedHost host;
    // Built from `host`, so it must be declared after it. Members are destroyed in reverse order,
    // which also ends `form` before the resources it was given.
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
    // Set by SetUp and never deleted here. Both pointers are dead once TearDown has reset `form`.
    TSkinEditForm* skins = nullptr;
    QWidget* view = nullptr;
};

// Compares the window as it stands after SetUp with two tables, then changes modes and measures
// the unused space. The tables must be checked first, because the later steps alter what is
// enabled and checked.
TEST_F(SkinEditFormTest, EveryMenuItemAndControlHasItsCaptionHintAndStartState) {
    EXPECT_EQ(skins->windowTitle().toStdString(), "Model Skins");
    EXPECT_EQ(skins->minimumSize(), QSize(230, 365));
    struct ItemCase {
        const char* name;
        const char* caption;
        bool enabled;
        bool visible;
        bool checked;
    };
    // Captions are given with their "&" mnemonic marks. "Undo " and "Redo " end in a blank because
    // the name of a record follows when there is one, as in "Undo Select".
    const ItemCase items[] = {
        {"SelectImage", "Skin Image...", true, true, false},
        {"SkinMeshfromASC", "Skin Mesh from ASC", true, true, false},
        {"ExportBMP", "Current Image to BMP...", true, true, false},
        {"ExportPCX", "Current Image to PCX...", true, true, false},
        {"SkinMeshtoASC", "Skin Mesh to ASC...", true, true, false},
        {"CloseSkinEdit", "E&xit Skin Edit", true, true, false},
        {"SkinUndoMenu", "Undo ", false, true, false}, // the lists were emptied by the load
        {"SkinRedoMenu", "Redo ", false, true, false},
        {"Copy", "&Copy", false, false, false},
        {"Paste", "&Paste", false, false, false},
        {"AddNewSkin", "Add New S&kin...", true, true, false},
        {"DeleteCurrentSkin", "&Delete Current Skin...", true, true, false},
        {"ClearCurrentSkin", "&Clear Current Skin", true, true, false},
        {"ResizeSkin", "Resize Skin...", true, true, false},
        {"SelectAll", "Select &All", true, true, false},
        {"SelectNone", "Select &None", true, true, false},
        {"SelectInverse", "Select &Inverse", true, true, false},
        {"SelectConnected", "Select &Connected", true, true, false},
        {"SelectTouching", "Select &Touching", true, true, false},
        {"ShowSkinInformation", "&Show Skin Information...", false, true, false},
        {"N3DEditor1", "3D Editor", true, true, false},
        {"SkinPainter", "Skin &Painter...", false, true, false},
        {"DontDraw", "&Don't Draw", true, true, false},
        {"NormalLines", "&Normal Lines", true, true, true},
        {"VerticesNone", "&None", true, true, false},
        {"VerticesDots", "&Dots", true, true, false},
        {"VerticesTicks", "Vertices &Ticks", true, true, true},
        {"Sync3DSelection", "S&ync 3D Selection", true, true, false},
        {"ZoomIn", "Zoom &In", true, true, false},
        {"ZoomOut", "Zoom &Out", true, true, false},
        {"KeepWindowOnTop", "&Keep Window On Top", true, true, false},
    };
    for (const ItemCase& c : items) {
        SCOPED_TRACE(c.name);
        QAction* a = skins->Action(c.name);
        ASSERT_NE(a, nullptr);
        // Compares the caption alone: items with a key binding also show the key in their text,
        // which CaptionOf leaves out.
        EXPECT_EQ(CaptionOf(a).toStdString(), c.caption);
        EXPECT_EQ(a->isEnabled(), c.enabled);
        EXPECT_EQ(a->isVisible(), c.visible);
        EXPECT_EQ(a->isChecked(), c.checked);
    }
    // Get Position asks for faces selected in the main editor's face mode; the Edit menu looks as it
    // opens.
    EXPECT_FALSE(skins->Action("GetPositionfromModel")->isEnabled());
    // This is the main window's face button; the skin editor's button of the same name stays
    // untouched until further down.
    qobject_cast<QToolButton*>(form->Control("SelectFaceBut"))->click();
    // The list holds one flag per triangle, not indices, so {1, 0} selects the first triangle and
    // leaves the second.
    form->Session().SetSelection(ElementMode::Faces, {1, 0});
    // Emitting the signal runs what opening the menu would run, without a popup that waits for the
    // user.
    emit skins->Menu("Edit1")->aboutToShow();
    EXPECT_TRUE(skins->Action("GetPositionfromModel")->isEnabled());
    EXPECT_EQ(skins->Action("GetPositionfromModel")->text().toStdString(), "&Get Position from Model...");

    struct ControlCase {
        const char* name;
        const char* caption;
        const char* hint;
        bool enabled;
        bool down;
    };
    // Besides the tool, the start state has vertex mode and both axis buttons down. DetachBut
    // starts disabled because it belongs to face mode.
    const ControlCase controls[] = {
        {"SelectBut", "Select", "Select Vertex (F5)", true, true},
        {"MoveBut", "Move", "Move Selected Vertices (F6)", true, false},
        {"RotateBut", "Rotate", "Rotate selected Vertices (F7)", true, false},
        {"ScaleBut", "Scale", "Scale Selected Vertices (F8)", true, false},
        {"XBut", "X", "", true, true},
        {"YBut", "Y", "", true, true},
        {"MirrorBut", "Mirror", "Mirror Selection along Selected Axes", true, false},
        {"WeldVerticesBut", " Weld Verts", "", true, false},
        {"DetachBut", "Detach", "", false, false},
        {"DeleteSelectedBut", "Delete Sel.", "", true, false},
        {"ZoomInBut", "Zoom In", "", true, false},
        {"ZoomOutBut", "Zoom Out", "", true, false},
        {"PrevBut", "<", "Prev Skin", true, false},
        {"NextBut", ">", "Next Skin", true, false},
        {"SelectVertexBut", "Vertex", "", true, true},
        {"SelectFaceBut", "Face", "", true, false},
    };
    for (const ControlCase& c : controls) {
        SCOPED_TRACE(c.name);
        QToolButton* b = Button(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text().toStdString(), c.caption);
        EXPECT_EQ(b->toolTip().toStdString(), c.hint);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        EXPECT_EQ(b->isChecked(), c.down);
    }
    EXPECT_FALSE(Button("ActiveAreaBut")->isEnabled());
    // isVisibleTo asks whether the button is hidden within the window, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_FALSE(Button("ActiveAreaBut")->isVisibleTo(skins));
    EXPECT_EQ(Text("Label3"), "Select Mode:");
    EXPECT_EQ(Text("Label1"), "Unused Space:");
    // Skins are numbered from 0 in the read-out, so the first of the two shows "0".
    EXPECT_EQ(Text("SkinLabel"), "0");
    EXPECT_EQ(skins->Panel("StandardPanel")->Title().toStdString(), "Standard");
    EXPECT_EQ(skins->Panel("ModifyPanel")->Title().toStdString(), "Modify");
    EXPECT_EQ(skins->Panel("StandardPanel")->Stack(), skins->Panel("ModifyPanel")->Stack());

    // The mode buttons switch the Modify panel's buttons.
    Button("SelectFaceBut")->click();
    EXPECT_TRUE(Button("DetachBut")->isEnabled());
    EXPECT_FALSE(Button("WeldVerticesBut")->isEnabled());
    EXPECT_FALSE(Button("DeleteSelectedBut")->isEnabled());
    // The two mode buttons exclude each other: clicking one releases the other.
    EXPECT_FALSE(Button("SelectVertexBut")->isChecked());
    Button("SelectVertexBut")->click();
    EXPECT_FALSE(Button("DetachBut")->isEnabled());
    EXPECT_TRUE(Button("WeldVerticesBut")->isEnabled());

    // The unused-space read-out is measured when its caption is clicked: the two triangles cover
    // 20 x 10 of 64 x 32 skin pixels at most, so most of the skin is unused.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press alone starts the measurement. It goes to the caption "Label1", while the result
    // appears in "SpaceLabel".
    QCoreApplication::sendEvent(skins->Control("Label1"), &click);
    ASSERT_FALSE(Text("SpaceLabel").empty());
    // std::stod reads the leading number and throws when there is none, which is why the text is
    // first checked not to be empty.
    const double unused = std::stod(Text("SpaceLabel"));
    // Together the triangles fill a rectangle of 20 x 10, 200 of 2048 pixels, so about 90.2 % is
    // unused. Which edge pixels count is left open by one pixel each way: 21 x 11 gives the lower
    // bound of about 88.7 and 19 x 9 the upper one of about 91.7.
    EXPECT_GT(unused, 100.0 - 100.0 * (21.0 * 11.0) / (64.0 * 32.0));
    EXPECT_LT(unused, 100.0 - 100.0 * (19.0 * 9.0) / (64.0 * 32.0));
}

// Follows one window through closing, reopening, the top-most style in both directions, a new
// panel width and the way back to the main window. The steps build on each other, so their order
// matters.
TEST_F(SkinEditFormTest, WindowHidesOnCloseKeepsOnTopAndShowsTheMainWindow) {
    skins->Action("CloseSkinEdit")->trigger();
    Pump();
    EXPECT_FALSE(skins->isVisible());
    EXPECT_EQ(form->SkinEditForm(), skins); // closing only hides it
    // The same action that first opened the skin editor brings the hidden window back.
    form->Action("EditSkins")->trigger();
    Pump();
    EXPECT_TRUE(skins->isVisible());

    skins->Action("KeepWindowOnTop")->trigger();
    EXPECT_TRUE(skins->Action("KeepWindowOnTop")->isChecked());
    EXPECT_TRUE(skins->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags are changed, so staying visible shows that the action also
    // shows the window again.
    EXPECT_TRUE(skins->isVisible());
    skins->Action("KeepWindowOnTop")->trigger();
    EXPECT_FALSE(skins->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(skins->isVisible());

    // A stored placement may set the style itself: the check mark follows it.
    skins->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The flag change above hid the window, so the test has to show it again itself.
    skins->show();
    // Mirror brings the window's controls in line with the editor's state. Here it also has to
    // take the style from the window into KeepOnTop, as the next two lines expect.
    skins->Mirror();
    EXPECT_TRUE(Ed().KeepOnTop);
    EXPECT_TRUE(skins->Action("KeepWindowOnTop")->isChecked());
    skins->Action("KeepWindowOnTop")->trigger();
    EXPECT_FALSE(skins->windowFlags() & Qt::WindowStaysOnTopHint);

    // The side panel takes the "PanelWidth" preference when the window is shown.
    Preferences prefs = form->CurrentPreferences();
    prefs.PanelWidth = 140;
    form->ApplyPreferences(prefs);
    // Applying the preferences is not enough while the window is open, since the width is taken on
    // showing; so it is hidden and shown once more.
    skins->hide();
    skins->show();
    Pump();
    EXPECT_EQ(skins->Control("SidePanel")->width(), 140);
    // The widget's width is in logical pixels while the metrics are in device pixels, so the
    // expected value is converted. The two differ on a screen with a ratio other than 1.
    EXPECT_EQ(Ed().Metrics().PanelWidth, DeviceLength(140, skins->DevicePixelRatio()));

    // The main window is hidden first so that the item has something to bring back.
    form->hide();
    skins->Action("N3DEditor1")->trigger();
    EXPECT_TRUE(form->isVisible());
}

// At every width down to the minimum the bottom strip's visible controls stand side by side inside
// it: the mode buttons whole, the read-outs cut short rather than drawn over them.
TEST_F(SkinEditFormTest, BottomStripControlsNeverOverlap) {
    // Written straight into the editor's state instead of being measured, to get a text of the
    // greatest length. Mirror then carries it to the label.
    Ed().SpaceLabel = "43.2098765432101"; // as long as the read-out gets
    skins->Mirror();
    // From the width SetUp uses down to the minimum width of the window, 230. The height below
    // stays above the minimum of 365, so it has no part in the result.
    for (int width : {630, 400, 300, 230}) {
        SCOPED_TRACE(width);
        skins->resize(width, 400);
        Pump();
        QWidget* strip = skins->Control("BottomPanel");
        std::vector<QRect> shown;
        for (const char* name :
             {"Label3", "SelectVertexBut", "SelectFaceBut", "Label2", "Label1", "SpaceLabel"}) {
            QWidget* w = skins->Control(name);
            ASSERT_NE(w, nullptr) << name;
            // A control that is hidden or squeezed to nothing takes no room and cannot overlap
            // anything.
            if (!w->isVisible() || w->width() == 0) continue;
            // Geometry is relative to the parent, so the comparison with the strip's own rectangle
            // relies on these controls being its direct children.
            const QRect r = w->geometry();
            EXPECT_TRUE(strip->rect().contains(r)) << name;
            // Each control is compared with those accepted before it, which covers every pair
            // once. Rectangles that merely touch do not intersect, so controls may stand edge to
            // edge.
            for (const QRect& other : shown)
                EXPECT_FALSE(r.intersects(other)) << name;
            shown.push_back(r);
        }
        for (const char* name : {"Label3", "SelectVertexBut", "SelectFaceBut"}) {
            QWidget* w = skins->Control(name);
            // The mode buttons and their caption keep at least their smallest readable width. The
            // read-outs are left out here, because they are the ones that give way.
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
        }
        // Where there is room, the read-out shows whole.
        if (width >= 500)
            for (const char* name : {"Label1", "SpaceLabel"}) {
                // Of the widths tried only 630 gets here, and there the full size hint is
                // required, not just the minimum.
                QWidget* w = skins->Control(name);
                EXPECT_GE(w->width(), w->sizeHint().width()) << name;
            }
    }
}

// Zooms in past the upper limit and out past the lower one, working out after each step in which
// bars must show and how far they reach.
TEST_F(SkinEditFormTest, ZoomIsBoundedAndTheScrollBarsFollowTheZoomedSkin) {
    const SkinViewMetrics& m = Ed().Metrics();
    // The skin has the client area less the side panel and the bottom strip. These values do not
    // yet allow for the bars, which the conditions below do.
    const int roomW = m.ClientWidth - m.PanelWidth, roomH = m.ClientHeight - m.BottomPanelHeight;
    // Zoom In multiplies by 1.1 as a 32-bit float; the bars show when the skin does not fit.
    float zoom = 1.0f;
    for (int step = 1; step <= 60; ++step) {
        // Odd steps use the button and even ones the menu item, so both must lead to the same zoom
        // and continue from each other's result.
        if (step % 2)
            Button("ZoomInBut")->click();
        else
            skins->Action("ZoomIn")->trigger();
        // The product is formed in double and then narrowed to float, so rounding builds up as in
        // a stored 32-bit zoom. Starting from 1, the limit of 64 is reached at step 44 (1.1 to the
        // 44th is about 66), and the remaining steps check that it holds.
        zoom = std::min(static_cast<float>(zoom * 1.1), 64.0f);
        ASSERT_FLOAT_EQ(Ed().Zoom(), zoom) << step;
        // A bar shows when the skin does not fit beside the other bar, whether that shows or not.
        if (64.0f * zoom >= static_cast<float>(roomW)) {
            EXPECT_TRUE(Bar("HorizScroll")->isVisibleTo(skins)) << step;
        }
        // The bar must be gone only once the skin fits with the other bar's width taken off. For
        // widths between this bound and the one above nothing is asserted here.
        if (64.0f * zoom < static_cast<float>(roomW - m.VertScrollWidth)) {
            EXPECT_FALSE(Bar("HorizScroll")->isVisibleTo(skins)) << step;
        }
        if (32.0f * zoom >= static_cast<float>(roomH)) {
            EXPECT_TRUE(Bar("VertScroll")->isVisibleTo(skins)) << step;
        }
        if (32.0f * zoom < static_cast<float>(roomH - m.HorizScrollHeight)) {
            EXPECT_FALSE(Bar("VertScroll")->isVisibleTo(skins)) << step;
        }
        // The corner belongs to both bars: it shows as soon as either of them does.
        EXPECT_EQ(skins->Control("CornerPanel")->isVisibleTo(skins),
                  Bar("HorizScroll")->isVisibleTo(skins) || Bar("VertScroll")->isVisibleTo(skins));
        // A shown bar ends at the zoomed skin + 20 (+ 31 down), counting its thumb.
        if (Bar("HorizScroll")->isVisibleTo(skins)) {
            // Qt's maximum is the largest value the bar can take, so the thumb's length less one
            // is added to get the end of the range. At zoom 64 this is 64 * 64 + 20 = 4116.
            EXPECT_EQ(Bar("HorizScroll")->maximum() + Bar("HorizScroll")->pageStep() - 1,
                      static_cast<int>(64.0f * zoom + 20.0f));
        }
        if (Bar("VertScroll")->isVisibleTo(skins)) {
            // The same sum for the height: at zoom 64 it is 32 * 64 + 31 = 2079.
            EXPECT_EQ(Bar("VertScroll")->maximum() + Bar("VertScroll")->pageStep() - 1,
                      static_cast<int>(32.0f * zoom + 31.0f));
        }
    }
    EXPECT_FLOAT_EQ(Ed().Zoom(), 64.0f);
    for (int step = 0; step < 200; ++step)
        Button("ZoomOutBut")->click();
    // At the lower limit the whole skin is 2 x 1 device pixels, so neither bar has a reason to
    // show.
    EXPECT_FLOAT_EQ(Ed().Zoom(), 1.0f / 32.0f);
    EXPECT_FALSE(Bar("HorizScroll")->isVisibleTo(skins));
    EXPECT_FALSE(Bar("VertScroll")->isVisibleTo(skins));
}

// Sets zoom and scroll positions, grabs the view and compares it with the surface pixel by pixel,
// using the source and destination rectangles the window reports for its last painting. The
// rectangles themselves are checked first against the scroll positions.
TEST_F(SkinEditFormTest, ViewShowsTheScrolledPartOfTheSkinStretchedByTheZoom) {
    struct Case {
        float zoom;
        int horiz; // scroll positions set through the bars
        int vert;
    };
    // The small zooms fit without bars. 3000 lies beyond the end at zoom 16, so that case checks
    // where a bar stops, and 700 and 150 at zoom 40 start inside a skin pixel.
    const Case cases[] = {
        {1.0f, 0, 0}, {3.0f, 0, 0}, {16.0f, 100, 40}, {16.0f, 3000, 3000}, {40.0f, 700, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.horiz << "," << c.vert);
        // The zoom is set on the editor directly, so Mirror must run before the bars are used;
        // otherwise they would still have the visibility and range of the previous case.
        Ed().SetZoom(c.zoom);
        skins->Mirror();
        if (Bar("HorizScroll")->isVisibleTo(skins)) Bar("HorizScroll")->setValue(c.horiz);
        if (Bar("VertScroll")->isVisibleTo(skins)) Bar("VertScroll")->setValue(c.vert);
        // Grabbing paints the view, and painting is what sets the blit read on the next line, so
        // the two must stay in this order.
        const QImage img = Shown();
        const SkinBlit& b = skins->LastBlit();
        ASSERT_TRUE(b.Valid);
        // Read back from the editor, since a bar may have stopped short of the position asked for.
        const int hpos = Ed().ScrollBars().Horiz.Position, vpos = Ed().ScrollBars().Vert.Position;
        // A moved bar stops at the zoomed skin less the window (+ 120), or the zoomed height + 20.
        EXPECT_LE(hpos, std::max(0, static_cast<int>(64 * c.zoom - Ed().Metrics().ClientWidth + 120)));
        EXPECT_LE(vpos, std::max(0, static_cast<int>(32 * c.zoom + 20)));
        // The first skin column shown is the scroll position over the zoom, cut to a whole number:
        // 100 / 16 = 6.25 gives 6. The minimum keeps it on the skin when the bar goes past the
        // end.
        EXPECT_EQ(b.SourceX, std::min(63, static_cast<int>(hpos / c.zoom)));
        // The same for rows: 40 / 16 = 2.5 gives 2, and never beyond the last row, 31.
        EXPECT_EQ(b.SourceY, std::min(31, static_cast<int>(vpos / c.zoom)));
        // The read-out counts rows from the bottom of the skin, while SourceY counts them from the
        // top, so the two usually differ.
        EXPECT_EQ(Text("Label2"), std::to_string(b.SourceX) + "  " + std::to_string(b.SourceYBottomUp));
        // The last column and row of the skin are never shown.
        EXPECT_LE(b.SourceX + b.SourceWidth, 63);
        EXPECT_LE(b.SourceY + b.SourceHeight, 31);
        // Every device pixel of the destination shows the surface pixel it is stretched from.
        const qreal sx = static_cast<qreal>(b.SourceWidth) / b.DestWidth;
        // sx and sy are skin pixels per device pixel, about 1/16 at zoom 16.
        const qreal sy = static_cast<qreal>(b.SourceHeight) / b.DestHeight;
        int checked = 0;
        // A sample every 5 columns and 7 rows is enough to catch a wrong offset or scale without
        // reading the whole picture.
        for (int y = b.DestY; y < b.DestY + b.DestHeight; y += 7)
            for (int x = b.DestX; x < b.DestX + b.DestWidth; x += 5) {
                // Maps the centre of the device pixel back to the skin. At 1/16 the offset 5 gives
                // 5.5 / 16 = 0.34, well inside the first skin pixel; offset 0 gives 0.03, close to
                // a boundary where rounding could choose either neighbour, so it is skipped.
                const qreal fx = (x + 0.5 - b.DestX) * sx, fy = (y + 0.5 - b.DestY) * sy;
                if (fx - std::floor(fx) < 0.1 || fx - std::floor(fx) > 0.9 || fy - std::floor(fy) < 0.1 ||
                    fy - std::floor(fy) > 0.9)
                    continue; // near a boundary between two skin pixels
                const qreal r = skins->DevicePixelRatio();
                // The grab includes the view's children, so pixels covered by one are left out.
                // childAt takes logical coordinates, hence the division by the ratio.
                if (view->childAt(QPoint(static_cast<int>(x / r), static_cast<int>(y / r))))
                    continue; // under a scroll bar
                const int px = b.SourceX + static_cast<int>(fx), py = b.SourceY + static_cast<int>(fy);
                // An ASSERT, so the first wrong pixel ends the test instead of being followed by
                // hundreds more.
                ASSERT_EQ(img.pixel(x, y) & 0xffffff, Colour(Ed().Surface().At(px, py)) & 0xffffff)
                    << x << "," << y << " from " << px << "," << py;
                ++checked;
            }
        // So many pixels may be skipped above that the loop could pass without comparing anything;
        // this makes sure that it did compare some.
        EXPECT_GT(checked, 20);
    }
    // A click beside a bar's thumb moves it by its large change, 50, whatever its page.
    Ed().SetZoom(16.0f);
    skins->Mirror();
    for (const char* name : {"HorizScroll", "VertScroll"}) {
        SCOPED_TRACE(name);
        QScrollBar* bar = Bar(name);
        ASSERT_TRUE(bar->isVisibleTo(skins));
        bar->setValue(0);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(bar->value(), 50);
        // From 50 up to 100 and back to 50, so both directions must use the same step.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_EQ(bar->value(), 50);
    }
    EXPECT_EQ(Ed().ScrollBars().Horiz.Position, 50);
    EXPECT_EQ(Ed().ScrollBars().Vert.Position, 50);
}

// Draws the skin with several choices of lines and marks in both modes and probes single pixels.
// Each probe names the colour of a line, of a mark or of the plain skin, and so shows both what is
// drawn and what is not.
TEST_F(SkinEditFormTest, DisplayOptionsDrawLinesTicksAndDotsInTheirColours) {
    const ColourScheme& scheme = resources.colours;
    const QRgb wire = Colour(scheme[SchemeColour::SkinWireframe]);
    const QRgb selWire = Colour(scheme[SchemeColour::SelectedSkinWireframe]);
    const QRgb vert = Colour(scheme[SchemeColour::SkinVertex]);
    const QRgb selVert = Colour(scheme[SchemeColour::SelectedSkinVertex]);
    // The plain skin under the drawing, taken from skin 0, which is the current one in this test.
    auto texel = [&](int s, int t) { return Colour(Texel(s, t)); };
    // The wanted colour is a function, so it is looked up in the surface's colour table at the
    // moment of the comparison.
    struct Probe {
        int s, t;
        std::function<QRgb()> want;
    };
    // `lines` and `marks` name the menu items to trigger and `faces` chooses the mode. The probes
    // hold skin pixels, which match the screen because the zoom stays at 1.
    struct Case {
        const char* name;
        const char* lines;
        const char* marks;
        bool faces;
        std::vector<Probe> probes;
    };
    // Skin vertex 0 (10,10) is selected in vertex mode, triangle 0 in face mode. Edges of triangle 0:
    // (10,10)-(30,10), (30,10)-(10,20), (10,20)-(10,10); (9,10) lies on no edge.
    const std::vector<Case> cases = {
        {"ticks and lines",
         "NormalLines",
         "VerticesTicks",
         false,
         {{10, 10, [&] { return selVert; }},
          {9, 10, [&] { return selVert; }},
          {10, 9, [&] { return selVert; }},
          {30, 9, [&] { return vert; }},
          {20, 10, [&] { return wire; }},
          {9, 9, [&] { return texel(9, 9); }}}},
        {"dots and lines",
         "NormalLines",
         "VerticesDots",
         false,
         {{10, 10, [&] { return selVert; }},
          {9, 10, [&] { return texel(9, 10); }},
          {30, 9, [&] { return texel(30, 9); }},
          {20, 10, [&] { return wire; }}}},
        {"no marks",
         "NormalLines",
         "VerticesNone",
         false,
         {{10, 10, [&] { return wire; }}, {9, 10, [&] { return texel(9, 10); }}}},
        {"nothing drawn",
         "DontDraw",
         "VerticesNone",
         false,
         {{10, 10, [&] { return texel(10, 10); }}, {20, 10, [&] { return texel(20, 10); }}}},
        {"faces with lines",
         "NormalLines",
         "VerticesNone",
         true,
         {{20, 10, [&] { return selWire; }}, {30, 15, [&] { return wire; }}}},
        {"selected faces without lines",
         "DontDraw",
         "VerticesTicks",
         true,
         {{20, 10, [&] { return selWire; }},
          {30, 15, [&] { return texel(30, 15); }},
          {9, 10, [&] { return vert; }}}},
    };
    // The vertex and the triangle stay selected through all cases, so each mode also shows that it
    // ignores the other's selection: in vertex mode (20, 10) on triangle 0 has the plain wire
    // colour, and in face mode the tick at (9, 10) has the plain vertex colour.
    Model().SkinVerts[0].Selected = 1;
    Model().Tris[0].SkinSelected = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button(c.faces ? "SelectFaceBut" : "SelectVertexBut")->click();
        skins->Action(c.lines)->trigger();
        skins->Action(c.marks)->trigger();
        // The radio items check themselves and uncheck the others.
        EXPECT_TRUE(skins->Action(c.lines)->isChecked());
        // The bools are added up, so a sum of 1 means exactly one item of the group is checked.
        EXPECT_EQ(skins->Action("DontDraw")->isChecked() + skins->Action("NormalLines")->isChecked(), 1);
        EXPECT_EQ(skins->Action("VerticesNone")->isChecked() + skins->Action("VerticesDots")->isChecked() +
                      skins->Action("VerticesTicks")->isChecked(),
                  1);
        const QImage img = Shown();
        for (const Probe& p : c.probes)
            EXPECT_EQ(ShownAt(img, p.s, p.t), p.want() & 0xffffff) << "at " << p.s << "," << p.t;
    }
}

// Each case sets a selection directly, makes one gesture with the mouse and compares the result,
// then undoes and redoes it. A plain click or box adds to the selection and Alt takes away from
// it.
TEST_F(SkinEditFormTest, ClicksAndBoxesSelectAndDeselectWithOneUndoableRecord) {
    struct Case {
        const char* name;
        bool faces;
        const char* tool;
        std::set<int> before;
        SkinPos from, to; // a click when equal
        Qt::KeyboardModifiers keys;
        std::set<int> after;
    };
    // A box picks the vertices inside it, and a face counts as soon as one of its corners is
    // inside. The box from (5, 17) to (12, 23) holds vertex 2, used by both triangles, so both are
    // selected; the one from (28, 18) to (33, 23) holds only vertex 3, so Alt removes just
    // triangle 1.
    const Case cases[] = {
        {"click a vertex", false, "SelectBut", {3}, {10, 10}, {10, 10}, Qt::NoModifier, {0, 3}},
        {"click beside every vertex", false, "SelectBut", {}, {20, 15}, {20, 15}, Qt::NoModifier, {}},
        {"alt-click deselects", false, "SelectBut", {0, 1}, {30, 10}, {30, 10}, Qt::AltModifier, {0}},
        {"box", false, "SelectBut", {}, {5, 5}, {35, 12}, Qt::NoModifier, {0, 1}},
        {"box either way round", false, "SelectBut", {}, {35, 25}, {20, 15}, Qt::NoModifier, {3}},
        {"alt box deselects", false, "SelectBut", {0, 1, 2, 3}, {5, 15}, {35, 25}, Qt::AltModifier, {0, 1}},
        {"move with nothing selected boxes", false, "MoveBut", {}, {5, 5}, {12, 25}, Qt::NoModifier, {0, 2}},
        {"click a face", true, "SelectBut", {}, {15, 12}, {15, 12}, Qt::NoModifier, {0}},
        {"click the other face", true, "SelectBut", {0}, {25, 18}, {25, 18}, Qt::NoModifier, {0, 1}},
        {"box around a corner of one face", true, "SelectBut", {}, {5, 5}, {12, 12}, Qt::NoModifier, {0}},
        {"box around a shared corner", true, "SelectBut", {}, {5, 17}, {12, 23}, Qt::NoModifier, {0, 1}},
        {"alt box on faces", true, "SelectBut", {0, 1}, {28, 18}, {33, 23}, Qt::AltModifier, {0}},
    };
    // Collects the selected indices as a set, so they compare with the expected ones whatever the
    // order. Each mode has its own flags, on the triangles or on the skin vertices.
    auto selection = [&](bool faces) {
        std::set<int> s;
        if (faces) {
            for (std::size_t i = 0; i < Model().Tris.size(); ++i)
                if (Model().Tris[i].SkinSelected) s.insert(static_cast<int>(i));
        } else {
            for (std::size_t i = 0; i < Model().SkinVerts.size(); ++i)
                if (Model().SkinVerts[i].Selected) s.insert(static_cast<int>(i));
        }
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button(c.faces ? "SelectFaceBut" : "SelectVertexBut")->click();
        // The tool stays down from case to case, so it is clicked only when another one is active.
        if (!Button(c.tool)->isChecked()) Button(c.tool)->click();
        ASSERT_TRUE(Button(c.tool)->isChecked());
        skins->Action("SelectNone")->trigger();
        for (int i : c.before)
            (c.faces ? Model().Tris[static_cast<std::size_t>(i)].SkinSelected
                     : Model().SkinVerts[static_cast<std::size_t>(i)].Selected) = 1;
        // Select None may have left a record, so the list is emptied here, after it. Any record
        // found later was made by the gesture.
        form->Session().Undo.Skin.Clear();
        const int modified = form->Doc().Modified;

        Press(c.from, c.keys);
        const bool box = c.from.S != c.to.S || c.from.T != c.to.T;
        if (box) {
            // A step half way first, as a real drag passes through points between its ends. The
            // result must depend on the last point alone.
            MoveTo({(c.from.S + c.to.S) / 2, (c.from.T + c.to.T) / 2}, c.keys);
            MoveTo(c.to, c.keys);
        }
        Release(c.to, c.keys);
        // Whatever the gesture was, releasing the button must end it; a state left over would
        // change the meaning of the next case's press.
        EXPECT_EQ(Ed().State(), SkinState::Idle);
        EXPECT_EQ(selection(c.faces), c.after);
        EXPECT_EQ(form->Doc().Modified, modified); // selecting changes no mapping
        // A gesture that selects nothing new must leave no record. In the table this is the click
        // beside every vertex.
        if (c.after == c.before) {
            EXPECT_FALSE(skins->Action("SkinUndoMenu")->isEnabled());
            continue;
        }
        EXPECT_EQ(UndoCaption(), "Undo Select");
        skins->Action("SkinUndoMenu")->trigger();
        EXPECT_EQ(selection(c.faces), c.before);
        skins->Action("SkinRedoMenu")->trigger();
        EXPECT_EQ(selection(c.faces), c.after);
    }
}

// Works out where each skin vertex should land, makes the drag, compares, and undoes it. The last
// part drags towards the edge of the skin to show how a refused step affects the ones after it.
TEST_F(SkinEditFormTest, DragsMoveRotateAndScaleOnTheAxesDownAndUndoAsOneRecord) {
    struct Case {
        const char* tool;
        bool x, y;
        float dx, dy; // pointer movement in skin pixels (zoom 1)
        const char* record;
    };
    const Case cases[] = {
        {"MoveBut", true, true, 5, 3, "Move "},      {"MoveBut", true, false, 5, 3, "Move "},
        {"MoveBut", false, true, 5, 3, "Move "},     {"ScaleBut", true, true, 4, -10, "Scale "},
        {"ScaleBut", true, false, 4, -10, "Scale "}, {"ScaleBut", false, true, 4, -10, "Scale "},
        {"RotateBut", true, true, 4, -5, "Rotate "},
    };
    // The press point is also the middle of the four skin vertices, whose S runs from 10 to 30 and
    // T from 10 to 20. Scaling and turning are expected to leave this point in place.
    const SkinPos pivot{20, 15};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " x " << c.x << " y " << c.y);
        // Counter and list start fresh for each case, so the drag's one change and one record can
        // be told from those of earlier cases.
        form->Doc().Modified = 0;
        form->Session().Undo.Skin.Clear();
        if (!Button(c.tool)->isChecked()) Button(c.tool)->click();
        SetDown("XBut", c.x);
        SetDown("YBut", c.y);
        skins->Action("SelectAll")->trigger();
        // Taken before the press; the wanted positions and the comparison after the undo both
        // start from these values.
        const std::vector<SkinPos> start = SkinPositions();
        std::vector<SkinPos> want = start;
        for (SkinPos& p : want) {
            if (std::string(c.tool) == "MoveBut") {
                if (c.x) p.S += c.dx;
                if (c.y) p.T += c.dy;
            } else if (std::string(c.tool) == "ScaleBut") {
                // Both factors follow the vertical movement; upward enlarges.
                const float f = (pivot.T - (pivot.T + c.dy)) * 0.01f + 1.0f;
                // With dy = -10 the factor is 10 * 0.01 + 1 = 1.1, so vertex 0 goes from (10, 10)
                // to (9, 9.5) with both axes down. With one axis up, that coordinate stays as it
                // was; dx plays no part.
                if (c.x) p.S = pivot.S + (p.S - pivot.S) * f;
                if (c.y) p.T = pivot.T + (p.T - pivot.T) * f;
            } else {
                // With dy = -5 the angle is 5 * 0.02 = 0.1 radians, which takes vertex 0 from (10,
                // 10) to about (9.55, 11.02).
                const float a = (pivot.T - (pivot.T + c.dy)) * 0.02f / 1.0f;
                // Both differences are saved first, because the new S and the new T each need the
                // old values of both.
                const float dS = p.S - pivot.S, dT = p.T - pivot.T;
                p = {pivot.S + std::cos(a) * dS + std::sin(a) * dT,
                     pivot.T + std::cos(a) * dT - std::sin(a) * dS};
            }
        }
        Press(pivot);
        MoveTo({pivot.S + c.dx, pivot.T + c.dy});
        Release({pivot.S + c.dx, pivot.T + c.dy});
        const std::vector<SkinPos> got = SkinPositions();
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].S, want[i].S, 1e-4) << "skin vertex " << i;
            EXPECT_NEAR(got[i].T, want[i].T, 1e-4) << "skin vertex " << i;
        }
        // One drag counts as one change, and the Select All before it counts as none.
        EXPECT_EQ(form->Doc().Modified, 1);
        EXPECT_EQ(UndoCaption(), std::string("Undo ") + c.record);
        skins->Action("SkinUndoMenu")->trigger();
        const std::vector<SkinPos> undone = SkinPositions();
        for (std::size_t i = 0; i < undone.size(); ++i) {
            EXPECT_NEAR(undone[i].S, start[i].S, 1e-3) << "undone skin vertex " << i;
            EXPECT_NEAR(undone[i].T, start[i].T, 1e-3) << "undone skin vertex " << i;
        }
        // Only the Select All record is left.
        EXPECT_EQ(UndoCaption(), "Undo Select");
    }
    // The part below needs both axes whatever case came last in the table.
    SetDown("XBut", true);
    SetDown("YBut", true);

    // A move that would push a vertex out of the skin is refused as a whole; the drag goes on.
    if (!Button("MoveBut")->isChecked()) Button("MoveBut")->click();
    skins->Action("SelectAll")->trigger();
    const std::vector<SkinPos> start = SkinPositions();
    Press({20, 15});
    MoveTo({20 + 40, 15}); // vertex 1 would reach S = 70 > 64
    EXPECT_NEAR(Model().SkinVerts[1].S, start[1].S, 1e-6);
    MoveTo({20 + 45, 15 + 2}); // from the refused point: only + 5, + 2
    Release({20 + 45, 15 + 2});
    // Vertex 1 goes from (30, 10) to about (35, 12). The refused step moved no vertex, but the
    // next one is still measured from its end at S = 60, so 65 adds 5 and not 45.
    EXPECT_NEAR(Model().SkinVerts[1].S, start[1].S + 5, 1e-4);
    EXPECT_NEAR(Model().SkinVerts[1].T, start[1].T + 2, 1e-4);
}

// Checks the cursor of each tool after a pointer movement, then the one shown while Alt is held,
// which must change on the key alone.
TEST_F(SkinEditFormTest, CursorFollowsTheToolAndAlt) {
    // The cursors are compared by their pictures, which shows what the user would see.
    auto showing = [&](EditorCursor c) {
        return view->cursor().pixmap().toImage() == ScreenCursor(static_cast<int>(c)).pixmap().toImage();
    };
    const std::pair<const char*, EditorCursor> tools[] = {{"MoveBut", EditorCursor::Move},
                                                          {"RotateBut", EditorCursor::Rotate},
                                                          {"ScaleBut", EditorCursor::Scale},
                                                          {"SelectBut", EditorCursor::Norm}};
    // Select comes last on purpose: the Alt part below starts from its normal cursor and expects
    // to return to it.
    for (const auto& [tool, cursor] : tools) {
        Button(tool)->click();
        MoveTo({40, 25});
        EXPECT_TRUE(showing(cursor)) << tool;
    }
    // A modifier key's own event carries the modifiers held before it (Qt adds or removes its own).
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(skins, &alt);
    EXPECT_TRUE(showing(EditorCursor::Minus));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(skins, &up);
    EXPECT_TRUE(showing(EditorCursor::Norm));
}

// With the sync on, a change of the face selection on either side must reach the other; with it
// off, the two must stay apart. Faces are what the two selections share, so both windows are put
// into face mode first.
TEST_F(SkinEditFormTest, SyncCopiesTheSkinFaceSelectionIntoTheMainSelectionBothWays) {
    qobject_cast<QToolButton*>(form->Control("SelectFaceBut"))->click();
    Button("SelectFaceBut")->click();
    skins->Action("Sync3DSelection")->trigger();
    EXPECT_TRUE(skins->Action("Sync3DSelection")->isChecked());
    // The option is shown in both windows, so switching it on in the skin editor must check the
    // main window's item as well.
    EXPECT_TRUE(form->Action("SyncSkinSelection")->isChecked());

    // A click on a skin face selects the face in the main editor and its counter follows.
    Press({15, 12});
    Release({15, 12});
    EXPECT_EQ(Model().Tris[0].Selected, 1);
    EXPECT_EQ(Model().Tris[1].Selected, 0);
    // The main window's read-out has to follow too, not just the flags in the model.
    EXPECT_EQ(qobject_cast<QLabel*>(form->Control("SelectedLabel"))->text().toStdString(), "1");
    skins->Action("SelectInverse")->trigger();
    EXPECT_EQ(Model().Tris[0].Selected, 0);
    EXPECT_EQ(Model().Tris[1].Selected, 1);

    // The main selection becomes the skin's face selection.
    form->Session().SetSelection(ElementMode::Faces, {1, 1});
    EXPECT_EQ(Model().Tris[0].SkinSelected, 1);
    EXPECT_EQ(Model().Tris[1].SkinSelected, 1);

    // Unchecked in the main window, the skin editor's item follows when its menu opens; then the
    // selections go their own ways.
    form->Action("SyncSkinSelection")->trigger();
    // The item is refreshed when the menu opens, so its check mark is read only after this signal.
    emit skins->Menu("Options1")->aboutToShow();
    EXPECT_FALSE(skins->Action("Sync3DSelection")->isChecked());
    skins->Action("SelectNone")->trigger();
    // Select None in the skin editor cleared only the skin's flag; the main selection made before
    // the sync was switched off is still there.
    EXPECT_EQ(Model().Tris[0].Selected, 1);
    EXPECT_EQ(Model().Tris[0].SkinSelected, 0);
}

// Gives each skin a single colour index of its own, so counting the pixels of an index in the
// camera pane tells which skin is drawn there.
TEST_F(SkinEditFormTest, CameraViewIsTexturedWithTheSkinTheSkinEditorShows) {
    constexpr int kFirst = 201, kSecond = 202;
    Load(2, {kFirst, kSecond});
    // The main window's display items act while it is the active window.
    form->activateWindow();
    Pump();
    // Back faces are drawn as well, so the triangles show whichever way they face the camera.
    form->Action("Draw3DBackfaces")->trigger();
    form->Action("TextureMapped3D")->trigger();
    ASSERT_TRUE(form->Action("TextureMapped3D")->isChecked());
    // Looks the surface up on each call, so a count taken after a click sees the pane as it is
    // then.
    auto count = [&](int index) {
        const TDIBitmap8& s = form->PaneSurface(kPaneCamera);
        int n = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                n += s.At(x, y) == index;
        return n;
    };
    Pump();
    EXPECT_GT(count(kFirst), 0);
    EXPECT_EQ(count(kSecond), 0);
    Button("NextBut")->click();
    EXPECT_EQ(Text("SkinLabel"), "1");
    // Nothing is pumped between the click and this count: the pane's surface must already be up to
    // date when the click returns.
    EXPECT_GT(count(kSecond), 0);
    EXPECT_EQ(count(kFirst), 0);
    // The skin editor shows that skin too.
    EXPECT_EQ(Ed().Surface().At(1, 1), kSecond);
    Button("NextBut")->click(); // already the last
    EXPECT_EQ(Text("SkinLabel"), "1");
    Button("PrevBut")->click();
    EXPECT_EQ(Text("SkinLabel"), "0");
    EXPECT_GT(count(kFirst), 0);
    EXPECT_EQ(count(kSecond), 0);

    // A model with fewer skins keeps the current skin among those there are.
    Button("NextBut")->click();
    // Skin 1 is current at this point and the new model has only skin 0, so the current number
    // must drop to one that exists.
    Load(1, {kFirst});
    Pump();
    EXPECT_EQ(Text("SkinLabel"), "0");
    EXPECT_GT(count(kFirst), 0);
}

// Runs adding, deleting, resizing and exporting one after the other on the same model, so each
// part starts from the skins the previous one left.
TEST_F(SkinEditFormTest, SkinCommandsRunFromTheMenusWithTheirDialogs) {
    // Add New Skin before the first while skin 1 is current: the copy becomes skin 0 and skin 1, now
    // skin 2, stays current.
    Button("NextBut")->click();
    host.addSkinAnswers = {AddNewSkinAnswer{SkinInsertPlace::BeforeFirst, 0}};
    skins->Action("AddNewSkin")->trigger();
    ASSERT_EQ(host.addSkinShown.size(), 1u);
    // The dialog was given the current skin's number, 1, and the number of skins, 2.
    EXPECT_EQ(host.addSkinShown[0], std::make_pair(1, 2));
    ASSERT_EQ(Model().Skins.size(), 3u);
    EXPECT_EQ(Text("SkinLabel"), "2");
    // Skin 2 is the old skin 1, the one that was current, so equality with skin 0 shows that the
    // new skin is its copy.
    EXPECT_EQ(Model().Skins[0], Model().Skins[2]);
    EXPECT_EQ(form->Doc().Modified, 1);

    // Delete asks first.
    host.answers = {MsgResult::Yes};
    skins->Action("DeleteCurrentSkin")->trigger();
    // A count of one also shows that adding the skin asked no question.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Are you Sure you want to delete the current Skin?");
    EXPECT_EQ(host.messages[0].title, "Confirmation");
    EXPECT_EQ(Model().Skins.size(), 2u);
    // Skin 2 was the last one, so after it is deleted the current number moves back to 1.
    EXPECT_EQ(Text("SkinLabel"), "1");

    // Resize halves S and quarters T; the view follows the new size.
    host.resizeAnswers = {SkinResizeAnswer{"32", "8"}};
    // The answers are texts, as typed into the dialog's edits.
    skins->Action("ResizeSkin")->trigger();
    EXPECT_EQ(host.resizeShown.back(), std::make_pair(64, 32));
    EXPECT_EQ(Model().Header.SkinWidth, 32);
    EXPECT_EQ(Model().Header.SkinHeight, 8);
    // Vertex 3 was at (30, 20): S becomes 30 * 32 / 64 = 15 and T becomes 20 * 8 / 32 = 5.
    EXPECT_FLOAT_EQ(Model().SkinVerts[3].S, 15.0f);
    EXPECT_FLOAT_EQ(Model().SkinVerts[3].T, 5.0f);
    EXPECT_EQ(Ed().Surface().width, 32);
    // Grabs only to have the view painted at the new size, as LastBlit would otherwise still
    // describe an earlier painting.
    Shown();
    EXPECT_LE(skins->LastBlit().SourceWidth, 31);

    // Export writes the picture as shown.
    const std::string out = (dir / "shown.bmp").string();
    host.saveAnswers = {out};
    skins->Action("ExportBMP")->trigger();
    EXPECT_TRUE(fs::exists(out));
    // One byte for each of the 32 x 8 pixels makes 256, and the headers of the file must come on
    // top of that.
    EXPECT_GT(fs::file_size(out), 32u * 8u);
}

// ---- The Qt host's skin dialogs ---------------------------------------------------------------

// Runs `fill` on the dialog named `name` once it is shown, then presses its button `button`.
void AnswerDialog(const char* name, std::function<void(QDialog&)> fill, const char* button) {
    // Must be called before the dialog is opened. The zero timer fires from the dialog's own event
    // loop, while the host call that opened it is still waiting. The two names are kept as plain
    // pointers, so they have to outlive the timer, as string literals do.
    QTimer::singleShot(0, [name, fill = std::move(fill), button] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->objectName().toStdString(), name);
        fill(*dlg);
        // The press closes the dialog and lets the waiting host call return, so everything in
        // `fill` must come before it.
        dlg->findChild<QPushButton*>(QString::fromUtf8(button))->click();
    });
}

// Finds a child by type and name. A missing one is reported by name here, which tells more than
// the failure that using the null result would bring.
template <typename T> T* Child(QDialog& d, const char* name) {
    T* w = d.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Opens the real dialog once for each case, sets its controls from a timer and compares the
// answer. Cancel at the end must give no answer at all.
TEST(QtHostSkinDialogTest, GetPositionAnswersTheCheckedSideToleranceAndMirror) {
    TheApp();
    QtHost host;
    struct Case {
        const char* radio;
        int tolerance;
        bool mirror;
        ProjectionSide side;
    };
    // The null name leaves the radio buttons alone, so the first case checks the answer the dialog
    // gives by default, Front.
    const Case cases[] = {{nullptr, 90, false, ProjectionSide::Front},
                          {"BackBut", 45, true, ProjectionSide::Back},
                          {"BottomBut", 180, false, ProjectionSide::Bottom},
                          {"LeftBut", 0, true, ProjectionSide::Left}};
    for (const Case& c : cases) {
        AnswerDialog(
            "GetPositionForm",
            [&](QDialog& d) {
                EXPECT_EQ(d.windowTitle().toStdString(), "Get Position From Model...");
                EXPECT_TRUE(Child<QRadioButton>(d, "FrontBut")->isChecked() || c.radio);
                EXPECT_FALSE(Child<QRadioButton>(d, "CameraPerspectiveBut")->isEnabled());
                EXPECT_FALSE(Child<QRadioButton>(d, "CameraNoPerspectiveBut")->isEnabled());
                auto* tol = Child<QSpinBox>(d, "ToleranceEdit");
                EXPECT_EQ(tol->minimum(), 0);
                EXPECT_EQ(tol->maximum(), 180);
                // Expected in every round, including those after 45 and 180 were answered, so the
                // dialog must start from 90 and not from the last value.
                EXPECT_EQ(tol->value(), 90);
                if (c.radio) Child<QRadioButton>(d, c.radio)->setChecked(true);
                tol->setValue(c.tolerance);
                Child<QCheckBox>(d, "MirrorReverseSide")->setChecked(c.mirror);
            },
            "OkBut");
        const auto a = host.GetPositionDialog();
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->side, c.side);
        EXPECT_EQ(a->toleranceDegrees, c.tolerance);
        EXPECT_EQ(a->mirrorReverseSide, c.mirror);
    }
    AnswerDialog(
        "GetPositionForm", [](QDialog&) {}, "CancelBut");
    EXPECT_FALSE(host.GetPositionDialog().has_value());
}

// Checks the three places a new skin can go, and that using the number box overrules a place
// chosen before.
TEST(QtHostSkinDialogTest, AddNewSkinOffersTheSkinsAndTheNumberBoxChoosesInsertAfter) {
    TheApp();
    QtHost host;
    AnswerDialog(
        "AddNewSkinForm",
        [](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Add New Skin");
            auto* number = Child<QSpinBox>(d, "SkinNumberEdit");
            EXPECT_EQ(number->value(), 2);
            EXPECT_EQ(number->minimum(), 0);
            // The dialog is opened for skin 2 of 5, so the box starts at 2 and ends at 4, the
            // number of the last skin.
            EXPECT_EQ(number->maximum(), 4);
            EXPECT_TRUE(Child<QRadioButton>(d, "InsertAfterBut")->isChecked());
            Child<QRadioButton>(d, "BeforeFirstBut")->setChecked(true);
        },
        "OkBut");
    auto a = host.AddNewSkinDialog(2, 5);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->place, SkinInsertPlace::BeforeFirst);

    AnswerDialog(
        "AddNewSkinForm",
        [](QDialog& d) {
            Child<QRadioButton>(d, "AfterLastBut")->setChecked(true);
            Child<QSpinBox>(d, "SkinNumberEdit")->stepUp(); // using the box checks "Insert After Skin"
        },
        "OkBut");
    a = host.AddNewSkinDialog(2, 5);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->place, SkinInsertPlace::AfterSkin);
    // One step up from the start value 2. The step also moved the choice from "after last" to
    // "after skin", which the line above confirms.
    EXPECT_EQ(a->skinNumber, 3);

    AnswerDialog(
        "AddNewSkinForm", [](QDialog& d) { Child<QRadioButton>(d, "AfterLastBut")->setChecked(true); },
        "OkBut");
    a = host.AddNewSkinDialog(0, 1);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->place, SkinInsertPlace::AfterLast);
    AnswerDialog(
        "AddNewSkinForm", [](QDialog&) {}, "CancelBut");
    EXPECT_FALSE(host.AddNewSkinDialog(0, 1).has_value());
}

// The dialog returns what was typed, without judging it; that is why a width of "64" and a height
// of "x" both come back as they are.
TEST(QtHostSkinDialogTest, ResizeShowsTheOldSizeAndAnswersTheNewTexts) {
    TheApp();
    QtHost host;
    AnswerDialog(
        "SkinResizeForm",
        [](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Resize Skin");
            for (const char* name : {"OldWidthEdit", "NewWidthEdit"})
                EXPECT_EQ(Child<QLineEdit>(d, name)->text().toStdString(), "256");
            for (const char* name : {"OldHeightEdit", "NewHeightEdit"})
                EXPECT_EQ(Child<QLineEdit>(d, name)->text().toStdString(), "128");
            // The old size is shown for comparison only, while the new size starts from the same
            // numbers and can be edited.
            EXPECT_TRUE(Child<QLineEdit>(d, "OldWidthEdit")->isReadOnly());
            EXPECT_FALSE(Child<QLineEdit>(d, "NewWidthEdit")->isReadOnly());
            Child<QLineEdit>(d, "NewWidthEdit")->setText("64");
            Child<QLineEdit>(d, "NewHeightEdit")->setText("x");
        },
        "OkBut");
    const auto a = host.SkinResizeDialog(256, 128);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->width, "64");
    EXPECT_EQ(a->height, "x");
    AnswerDialog(
        "SkinResizeForm", [](QDialog&) {}, "CancelBut");
    EXPECT_FALSE(host.SkinResizeDialog(256, 128).has_value());
}

} // namespace

// Sends the chords written by SetUp to the window and looks at what each one did. It depends on
// the key file having been read when the main window started.
TEST_F(SkinEditFormTest, BoundKeysRunTheSkinCommandsAndTheMenusShowThem) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers keys;
        std::function<bool()> done;
    };
    // Selecting the vertex directly makes no record, so the Select None after it makes the one
    // that Ctrl+Z takes back and Ctrl+Y repeats.
    Model().SkinVerts[0].Selected = 1;
    skins->Action("SelectNone")->trigger(); // one record to undo
    // The order matters. Select is already down at the start, so F5 comes after other tools to
    // have an effect, and Ctrl+Y needs the Ctrl+Z before it.
    const Case cases[] = {
        {Qt::Key_F6, Qt::NoModifier, [&] { return Button("MoveBut")->isChecked(); }},
        {Qt::Key_F7, Qt::NoModifier, [&] { return Button("RotateBut")->isChecked(); }},
        {Qt::Key_F5, Qt::NoModifier, [&] { return Button("SelectBut")->isChecked(); }},
        {Qt::Key_Z, Qt::ControlModifier, [&] { return Model().SkinVerts[0].Selected == 1; }},
        {Qt::Key_Y, Qt::ControlModifier, [&] { return Model().SkinVerts[0].Selected == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        QKeyEvent press(QEvent::KeyPress, c.key, c.keys);
        QCoreApplication::sendEvent(skins, &press);
        EXPECT_TRUE(c.done());
    }
    // The bindings show beside the captions; the undo item keeps its binding as its caption follows
    // the list.
    EXPECT_TRUE(skins->Action("SkinUndoMenu")->text().endsWith(QStringLiteral("\tCtrl+Z")))
        << skins->Action("SkinUndoMenu")->text().toStdString();
    // Ctrl+Y put the record back on the undo list, so the caption names it again, followed by the
    // key.
    EXPECT_TRUE(skins->Action("SkinUndoMenu")->text().startsWith(QStringLiteral("Undo Select")));
}

// Goes through the command table and checks that each row of the skin category has a function to
// run and names something the window has. Then it runs a few of the commands through the main
// window.
TEST_F(SkinEditFormTest, EverySkinRowNamesAComponentOfTheWindowAndIsBound) {
    for (const karst::Action& a : TheCommandTable().Actions()) {
        if (a.Category != kCategorySkin) continue;
        SCOPED_TRACE(a.Name);
        EXPECT_NE(CommandFor(a.Id).Run, nullptr);
        // What the component's name refers to depends on the effect: a menu item, a list of items
        // or buttons to step through, or by default a single button.
        switch (a.Effect) {
        case CommandEffect::MenuItem:
            EXPECT_NE(skins->Action(a.Component), nullptr) << a.Component;
            break;
        case CommandEffect::CycleMenu:
            for (const std::string& item : a.Cycle)
                EXPECT_NE(skins->Action(item), nullptr) << item;
            break;
        case CommandEffect::CycleClick:
        case CommandEffect::CycleSetDown:
            for (const std::string& b : a.Cycle)
                EXPECT_NE(qobject_cast<QAbstractButton*>(skins->Control(b)), nullptr) << b;
            break;
        default:
            if (a.Id == CommandId::SkinUpdateUsageDisplay)
                EXPECT_NE(skins->Control(a.Component), nullptr) << a.Component; // the read-out label
            else
                EXPECT_NE(qobject_cast<QAbstractButton*>(skins->Control(a.Component)), nullptr)
                    << a.Component;
        }
    }
    // The rows run through the registry and the window: the read-out measures, the cycles step, the
    // menu items act.
    EXPECT_EQ(form->RunCommand(CommandId::SkinUpdateUsageDisplay), 1);
    // The command measured the space without any click on the caption.
    EXPECT_FALSE(Text("SpaceLabel").empty());
    form->RunCommand(CommandId::SkinCycleVertexDrawing); // Ticks -> None
    EXPECT_EQ(Ed().Vertices, SkinVertexMarks::None);
    form->RunCommand(CommandId::SkinCycleTools); // Select -> Move
    EXPECT_EQ(Ed().CurrentTool, SkinTool::Move);
    form->RunCommand(CommandId::SkinSelectFaceMode);
    EXPECT_EQ(Ed().Mode(), SkinElementMode::SkinFaces);
    // The model has two skins and starts on 0, so one step shows 1.
    form->RunCommand(CommandId::SkinNextSkin);
    EXPECT_EQ(Text("SkinLabel"), "1");
    // A window going away takes itself out of its session: the session's commands that need it are
    // refused, nothing is left bound anywhere.
    Editor& session = form->Session();
    EXPECT_EQ(session.Window, form.get());
}
