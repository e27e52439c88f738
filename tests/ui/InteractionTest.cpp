// The main window's interaction through real Qt input: picks and boxes in every pane and mode, hiding
// and the counters, the transform drags in the flat views with axis restrictions and effect ranges,
// their undo records, the tool buttons and cursors, the effect range panel and the numeric type-in.
// The expected results are worked out here from the rules (pane projections, drag steps), not taken
// from the editor.
#include "ProgramDirectory.h"
#include "QtTestApp.h"
#include "editor/Layout.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"
#include "platform/qt/QtHost.h"
#include "ui/ChooseFrameForm.h"
#include "ui/Cursors.h"
#include "ui/DragPanel.h"
#include "ui/MainForm.h"
#include "ui/TypeInForm.h"
#include "ui/UpDown.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// Four vertices apart from each other in every flat view; a triangle in both windings (one of the two
// always faces the camera) and one more on the fourth vertex. Frame f is frame 0 moved by (f, f, f).
constexpr Vec3 kBase[4] = {{0, 0, 0}, {20, 4, 8}, {6, 24, 14}, {12, 10, 28}};
constexpr int kFrames = 3;

Vec3 Shifted(const Vec3& p, int frame) {
    const float d = static_cast<float>(frame);
    return Add(p, Vec3{d, d, d});
}

using Positions = std::vector<Vec3>;

struct Pixel {
    int x = 0;
    int y = 0;
};

class InteractionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheApp();
        dir = uitest::ProgramDirectory("karst_uiint_");
        host.programDirectory = dir.string() + "/";
        modelPath = WriteModel();
        form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        ASSERT_TRUE(form->FormShow());
        Pump();
        client = form->centralWidget();
        Load();
    }
    void TearDown() override {
        form.reset();
        fs::remove_all(dir);
    }

    std::string WriteModel() {
        TCompleteModel m;
        MakeBlankModel(m, 8, 8);
        m.Header.NumVerts = 4;
        m.Header.NumFrames = kFrames;
        m.Header.NumTris = 3;
        m.Allocate(false);
        for (int f = 0; f < kFrames; ++f) {
            m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("f" + std::to_string(f));
            for (int i = 0; i < 4; ++i)
                m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)].SetPos(
                    Shifted(kBase[i], f));
        }
        m.Tris[0].Verts = {0, 1, 2};
        m.Tris[1].Verts = {0, 2, 1};
        m.Tris[2].Verts = {1, 3, 2};
        const std::string path = (dir / "picks.kst").string();
        EXPECT_TRUE(SaveNative(m, path).Ok());
        return path;
    }

    // Opens the model afresh (empty undo lists, frame 0) and shows it at zoom 2 around its middle.
    void Load() {
        form->Doc().Modified = 0; // the edits of the previous case are dropped without asking
        host.openAnswers = {{modelPath}};
        form->Action("Open")->trigger();
        Pump();
        ASSERT_EQ(form->Doc().Main.Header.NumVerts, 4);
        ViewParams& v = form->View();
        v.Zoom = 2.0f;
        v.PanX = 10.0f;
        v.PanY = 12.0f;
        v.PanZ = -14.0f;
        form->Repaint();
    }

    TCompleteModel& Model() { return form->Doc().Main; }
    QToolButton* Button(const char* name) { return qobject_cast<QToolButton*>(form->Control(name)); }
    std::string LabelText(const char* name) {
        return qobject_cast<QLabel*>(form->Control(name))->text().toStdString();
    }
    std::string UndoCaption() { return form->Action("UndoMenuItem")->text().toStdString(); }

    // The client pixel at which a flat pane shows a model point, or the camera pane showed a vertex
    // at its last render.
    Pixel At(int pane, const Vec3& p) const {
        const PaneLayout& l = form->Layout();
        const ViewParams& v = form->Session().View;
        const PaneRect r = PaneRectOf(l, pane);
        const PaneCentre c = PaneCentreOf(l, pane);
        const float cx = static_cast<float>(r.Left + c.hw);
        const float cy = static_cast<float>(r.Top + c.hh);
        switch (pane) {
        case kPaneXY:
            return {static_cast<int>(std::lround(cx + (p.y - v.PanY) * v.Zoom)),
                    static_cast<int>(std::lround(cy + (p.x - v.PanX) * v.Zoom))};
        case kPaneXZ:
            return {static_cast<int>(std::lround(cx - (p.x - v.PanX) * v.Zoom)),
                    static_cast<int>(std::lround(cy + (-p.z - v.PanZ) * v.Zoom))};
        default:
            return {static_cast<int>(std::lround(cx + (p.y - v.PanY) * v.Zoom)),
                    static_cast<int>(std::lround(cy + (-p.z - v.PanZ) * v.Zoom))};
        }
    }
    Pixel VertexAt(int pane, int vertex) const {
        if (pane != kPaneCamera) return At(pane, form->Session().Doc.Main.WorkVerts[vertex].Pos());
        const CameraPicks& picks = form->Session().CameraPicking();
        EXPECT_TRUE(picks.Valid);
        const ProjectedVertex& pv = picks.Projected.at(static_cast<std::size_t>(vertex));
        EXPECT_TRUE(pv.inFront) << vertex;
        const PaneRect r = PaneRectOf(form->Layout(), kPaneCamera);
        return {r.Left + r.Width / 2 + pv.u, r.Top + r.Height / 2 + pv.v};
    }

    void Mouse(QEvent::Type type, Pixel at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys) {
        const QPointF p(at.x, at.y);
        QMouseEvent e(type, p, client->mapToGlobal(p), button, held, keys);
        QCoreApplication::sendEvent(client, &e);
    }
    void Press(Pixel at, Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, at, b, b, keys);
    }
    void MoveTo(Pixel at, Qt::KeyboardModifiers keys = Qt::NoModifier,
                Qt::MouseButtons held = Qt::LeftButton) {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, held, keys);
    }
    void Release(Pixel at, Qt::KeyboardModifiers keys = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonRelease, at, b, Qt::NoButton, keys);
    }
    void Click(Pixel at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Press(at, keys);
        Release(at, keys);
    }
    void DragTo(Pixel from, Pixel to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Press(from, keys);
        MoveTo(to, keys);
        Release(to, keys);
    }

    std::set<int> SelectedVerts() {
        std::set<int> s;
        for (int i = 0; i < Model().Header.NumVerts; ++i)
            if (Model().WorkVerts[static_cast<std::size_t>(i)].Selected) s.insert(i);
        return s;
    }
    std::set<int> SelectedFaces() {
        std::set<int> s;
        for (int i = 0; i < Model().Header.NumTris; ++i)
            if (Model().Tris[static_cast<std::size_t>(i)].Selected) s.insert(i);
        return s;
    }

    // Clicks an up-down's arrows until its position is `target`.
    void StepTo(const char* upDown, int target) {
        auto* u = qobject_cast<TUpDown*>(form->Control(upDown));
        ASSERT_NE(u, nullptr) << upDown;
        for (int i = 0; i < 10 && u->Position() != target; ++i)
            (u->Position() < target ? u->UpButton() : u->DownButton())->click();
        ASSERT_EQ(u->Position(), target) << upDown;
    }
    // The effect range through its panel: on from first to last, or off (first < 0).
    void SetRange(int first, int last) {
        auto* check = qobject_cast<QCheckBox*>(form->Control("EffectFrameRange"));
        if (check->isChecked() != (first >= 0)) check->click();
        ASSERT_EQ(form->Session().Effect.Checked, first >= 0);
        if (first < 0) return;
        StepTo("EffectMaxUpDown", last);
        StepTo("EffectMinUpDown", first);
        ASSERT_EQ(form->Session().CurrentEffectRange(), std::make_pair(first, last));
    }
    // Makes a tool current (a click on the current tool would switch back to the previous one).
    void UseTool(const char* name) {
        if (!Button(name)->isChecked()) Button(name)->click();
        ASSERT_TRUE(Button(name)->isChecked()) << name;
    }
    void SetDown(const char* name, bool down) {
        if (Button(name)->isChecked() != down) Button(name)->click();
        ASSERT_EQ(Button(name)->isChecked(), down) << name;
    }

    Positions Work() {
        Positions p;
        for (const TModelVertex& v : Model().WorkVerts)
            p.push_back(v.Pos());
        return p;
    }
    Positions Frame(int f) {
        Positions p;
        for (const TModelVertex& v : Model().Frames[static_cast<std::size_t>(f)])
            p.push_back(v.Pos());
        return p;
    }

    fs::path dir;
    std::string modelPath;
    ScriptedHost host;
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
    QWidget* client = nullptr;
};

void ExpectNear(const Positions& got, const Positions& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << what << " vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << what << " vertex " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-3) << what << " vertex " << i;
    }
}

Positions FramePositions(int f) {
    Positions p;
    for (const Vec3& b : kBase)
        p.push_back(Shifted(b, f));
    return p;
}

// Whether q lies inside the triangle a b c (either winding).
bool Inside(Pixel a, Pixel b, Pixel c, Pixel q) {
    auto side = [](Pixel p1, Pixel p2, Pixel p) {
        return static_cast<long>(p2.x - p1.x) * (p.y - p1.y) - static_cast<long>(p2.y - p1.y) * (p.x - p1.x);
    };
    const long s1 = side(a, b, q), s2 = side(b, c, q), s3 = side(c, a, q);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

const char* PaneName(int pane) {
    static const char* names[4] = {"XY", "XZ", "ZY", "camera"};
    return names[pane];
}

} // namespace

TEST_F(InteractionTest, ClickAndBoxPicksInEveryPaneAndModeAddRemoveAndUndo) {
    struct Case {
        int pane;
        ElementMode mode;
        bool box;
    };
    std::vector<Case> cases;
    for (int pane = 0; pane < 4; ++pane)
        for (ElementMode mode : {ElementMode::Vertices, ElementMode::Faces})
            for (bool box : {false, true})
                cases.push_back({pane, mode, box});

    for (const Case& c : cases) {
        const std::string what = std::string(PaneName(c.pane)) +
                                 (c.mode == ElementMode::Faces ? " faces" : " verts") +
                                 (c.box ? " box" : " click");
        SCOPED_TRACE(what);
        Button(c.mode == ElementMode::Faces ? "SelectFaceBut" : "SelectVertexBut")->click();
        ASSERT_EQ(form->Session().Mode, c.mode);
        form->Action("SelectNone")->trigger();
        ASSERT_TRUE((c.mode == ElementMode::Vertices ? SelectedVerts() : SelectedFaces()).empty());
        form->Repaint(); // the camera picks come from the last render

        Pixel p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = VertexAt(c.pane, i);
        // The gesture, and what it must pick by the pane's rule.
        std::function<void(Qt::KeyboardModifiers)> gesture;
        std::set<int> expected;
        if (c.box) {
            // A box around vertices 0 and 1, a few pixels wider on every side.
            const Pixel from{std::min(p[0].x, p[1].x) - 3, std::min(p[0].y, p[1].y) - 3};
            const Pixel to{std::max(p[0].x, p[1].x) + 3, std::max(p[0].y, p[1].y) + 3};
            std::set<int> verts;
            for (int i = 0; i < 4; ++i)
                if (p[i].x > from.x && p[i].x < to.x && p[i].y > from.y && p[i].y < to.y) verts.insert(i);
            ASSERT_TRUE(verts.count(0) && verts.count(1));
            if (c.mode == ElementMode::Vertices) {
                expected = verts;
            } else {
                for (int t = 0; t < 3; ++t)
                    for (std::int16_t v : Model().Tris[static_cast<std::size_t>(t)].Verts)
                        if (verts.count(v)) expected.insert(t);
            }
            gesture = [this, from, to](Qt::KeyboardModifiers keys) { DragTo(from, to, keys); };
        } else if (c.mode == ElementMode::Vertices || c.pane != kPaneCamera) {
            // On vertex 3: that vertex, or the one triangle with that corner.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(std::abs(p[i].x - p[3].x) > 3 || std::abs(p[i].y - p[3].y) > 3) << i;
            expected = c.mode == ElementMode::Vertices ? std::set<int>{3} : std::set<int>{2};
            gesture = [this, at = p[3]](Qt::KeyboardModifiers keys) { Click(at, keys); };
        } else {
            // Inside triangle 0 (and its reverse twin) but outside triangle 2: of the twins the one
            // facing the camera.
            const Pixel mid{(p[0].x + p[1].x + p[2].x) / 3, (p[0].y + p[1].y + p[2].y) / 3};
            ASSERT_FALSE(Inside(p[1], p[3], p[2], mid));
            gesture = [this, mid](Qt::KeyboardModifiers keys) { Click(mid, keys); };
        }

        gesture(Qt::NoModifier);
        const std::set<int> got = c.mode == ElementMode::Vertices ? SelectedVerts() : SelectedFaces();
        if (expected.empty()) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_TRUE(got.count(0) || got.count(1));
            expected = got;
        } else {
            EXPECT_EQ(got, expected);
        }
        EXPECT_EQ(UndoCaption(), "Undo Select");
        const std::string total = c.mode == ElementMode::Vertices ? "4" : "3";
        EXPECT_EQ(LabelText("SelectedLabel"), std::to_string(expected.size()));
        EXPECT_EQ(LabelText("VisibleLabel"), total);
        EXPECT_EQ(LabelText("TotalLabel"), total);

        // The same gesture with Alt takes them out again; Undo puts them back.
        gesture(Qt::AltModifier);
        EXPECT_TRUE((c.mode == ElementMode::Vertices ? SelectedVerts() : SelectedFaces()).empty());
        EXPECT_EQ(LabelText("SelectedLabel"), "0");
        form->Action("UndoMenuItem")->trigger();
        EXPECT_EQ(c.mode == ElementMode::Vertices ? SelectedVerts() : SelectedFaces(), expected);
        EXPECT_EQ(LabelText("SelectedLabel"), std::to_string(expected.size()));
    }
}

TEST_F(InteractionTest, HidingConversionsAndTheCounters) {
    Click(VertexAt(kPaneXY, 1));
    ASSERT_EQ(SelectedVerts(), std::set<int>{1});
    Button("HideSelectedBut")->click();
    EXPECT_EQ(LabelText("SelectedLabel"), "0");
    EXPECT_EQ(LabelText("VisibleLabel"), "3");
    EXPECT_EQ(LabelText("TotalLabel"), "4");
    // A hidden vertex is not picked.
    Click(At(kPaneXY, kBase[1]));
    EXPECT_TRUE(SelectedVerts().empty());
    Click(VertexAt(kPaneXY, 2));
    Button("HideUnselectedBut")->click();
    EXPECT_EQ(LabelText("VisibleLabel"), "1");
    EXPECT_EQ(LabelText("SelectedLabel"), "1");
    Button("UnhideAllBut")->click();
    EXPECT_EQ(LabelText("VisibleLabel"), "4");
    EXPECT_FALSE(Model().WorkVerts[1].Selected); // hidden while selected: unselected when shown again

    // Right presses on the mode buttons convert the selection: every corner of every triangle, then
    // in face mode every triangle whose corners are all selected.
    form->Action("SelectNone")->trigger();
    auto rightPress = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    rightPress(Button("SelectFaceBut"));
    EXPECT_EQ(SelectedVerts(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(form->Session().Mode, ElementMode::Vertices);
    Button("SelectFaceBut")->click();
    EXPECT_TRUE(Button("SelectFaceBut")->isChecked());
    EXPECT_FALSE(Button("SelectVertexBut")->isChecked());
    EXPECT_TRUE(form->Panel("FaceOnlyPanel")->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Panel("VertexOnlyPanel")->isVisibleTo(form.get()));
    EXPECT_EQ(LabelText("TotalLabel"), "3");
    rightPress(Button("SelectVertexBut"));
    EXPECT_EQ(SelectedFaces(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(LabelText("SelectedLabel"), "3");
    // Face mode hides triangles.
    Click(VertexAt(kPaneZY, 3), Qt::AltModifier);
    Button("HideUnselectedBut")->click();
    EXPECT_EQ(LabelText("VisibleLabel"), "2");
    Button("UnhideAllBut")->click();
    EXPECT_EQ(LabelText("VisibleLabel"), "3");
}

// Where a drag's step must put a vertex, by the rules of the tools (independent of the editor).
struct DragRule {
    ToolButton tool;
    int pane;
    bool x, y, z; // the restriction buttons that are down
    Vec3 a;       // press point
    int dx, dyUp; // pointer motion, up positive
    float zoom;
    int height; // drag pane height

    Vec3 Apply(Vec3 p) const {
        if (tool == ToolButton::Move) {
            const float h = x ? static_cast<float>(dx) / zoom : 0.0f;
            const float v = y ? static_cast<float>(dyUp) / zoom : 0.0f;
            // Screen right and up per view: XY +Y / -X, XZ -X / +Z, ZY +Y / +Z.
            if (pane == kPaneXY) return {p.x - v, p.y + h, p.z};
            if (pane == kPaneXZ) return {p.x - h, p.y, p.z + v};
            return {p.x, p.y + h, p.z + v};
        }
        if (tool == ToolButton::Rotate) {
            const double ang = static_cast<float>(2.0 * dyUp / height);
            const double c = std::cos(ang), s = std::sin(ang);
            // The pane's plane as (first, second) axes: XY (X, Y), XZ (X, Z), ZY (Z, Y).
            float* f = pane == kPaneZY ? &p.z : &p.x;
            float* g = pane == kPaneXZ ? &p.z : &p.y;
            const float af = pane == kPaneZY ? a.z : a.x;
            const float ag = pane == kPaneXZ ? a.z : a.y;
            const double df = *f - af, dg = *g - ag;
            *f = static_cast<float>(af + df * c + dg * s);
            *g = static_cast<float>(ag + dg * c - df * s);
            return p;
        }
        double gain = 5.0 * dyUp / height + 1.0;
        if (gain < 0) gain = -1.0 / gain;
        // X restricts scaling to model Y, Y to model X, Z to model Z.
        if (x) p.y = static_cast<float>(a.y + (p.y - a.y) * gain);
        if (y) p.x = static_cast<float>(a.x + (p.x - a.x) * gain);
        if (z) p.z = static_cast<float>(a.z + (p.z - a.z) * gain);
        return p;
    }
    Positions Apply(const Positions& in, const std::set<int>& affected) const {
        Positions out = in;
        for (int i : affected)
            out[static_cast<std::size_t>(i)] = Apply(in[static_cast<std::size_t>(i)]);
        return out;
    }
};

TEST_F(InteractionTest, ToolDragsInEveryFlatViewWithRestrictionsAndRangesUndoAndRedo) {
    const std::pair<ToolButton, const char*> tools[] = {
        {ToolButton::Move, "Move "}, {ToolButton::Rotate, "Rotate "}, {ToolButton::Scale, "Scale "}};
    const std::pair<bool, bool> axes[] = {{true, true}, {false, true}, {true, false}};
    const std::pair<int, int> ranges[] = {{-1, -1}, {1, 2}, {0, 1}};
    const std::set<int> affected{1, 2};
    const char* buttons[] = {"", "MoveBut", "RotateBut", "ScaleBut"};

    for (const auto& [tool, name] : tools)
        for (int pane = 0; pane < 3; ++pane)
            for (const auto& [xDown, yDown] : axes)
                for (const auto& [first, last] : ranges) {
                    const std::string what = std::string(name) + PaneName(pane) + " X" + (xDown ? "+" : "-") +
                                             " Y" + (yDown ? "+" : "-") + " range " + std::to_string(first) +
                                             "-" + std::to_string(last);
                    SCOPED_TRACE(what);
                    Load();
                    form->Session().SetSelection(ElementMode::Vertices, {0, 1, 1, 0});
                    ASSERT_EQ(SelectedVerts(), affected);
                    UseTool(buttons[static_cast<int>(tool) - static_cast<int>(ToolButton::Select)]);
                    ASSERT_TRUE(form->Session().Tools.IsDown(tool));
                    SetDown("XBut", xDown);
                    SetDown("YBut", yDown);
                    SetDown("ZBut", true);
                    SetRange(first, last);
                    form->Doc().Modified = 0;

                    const PaneRect r = PaneRectOf(form->Layout(), pane);
                    const Pixel from{r.Left + r.Width / 2 + 5, r.Top + r.Height / 2 + 7};
                    const Pixel to{from.x + 12, from.y - 16};
                    // The press point: the pane's model point, the hidden axis from the view centre,
                    // for a scale from the selection's centre.
                    const Vec3 centre = Vec3{(kBase[1].x + kBase[2].x) / 2, (kBase[1].y + kBase[2].y) / 2,
                                             (kBase[1].z + kBase[2].z) / 2};
                    const ViewParams& v = form->Session().View;
                    Vec3 keep{v.PanX, v.PanY, v.PanZ};
                    if (tool == ToolButton::Scale) keep = centre;
                    const Vec3 a = PointerToModel(form->Layout(), v, pane, from.x, from.y, keep);
                    const DragRule rule{tool, pane, xDown, yDown, true, a, 12, 16, v.Zoom, r.Height};

                    DragTo(from, to);
                    EXPECT_EQ(UndoCaption(), std::string("Undo ") + name);
                    EXPECT_NE(form->Doc().Modified, 0);
                    // Without a range only the working copy moves; with one the frames of the range
                    // move, and the working copy with them when it shows one of them.
                    const bool workMoves = first < 0 || first == 0;
                    ExpectNear(Work(),
                               workMoves ? rule.Apply(FramePositions(0), affected) : FramePositions(0),
                               "working copy");
                    for (int f = 0; f < kFrames; ++f) {
                        const bool moves = first >= 0 && f >= first && f <= last;
                        ExpectNear(Frame(f),
                                   moves ? rule.Apply(FramePositions(f), affected) : FramePositions(f),
                                   "frame " + std::to_string(f));
                    }

                    form->Action("UndoMenuItem")->trigger();
                    ExpectNear(Work(), FramePositions(0), "working copy after undo");
                    for (int f = 0; f < kFrames; ++f)
                        ExpectNear(Frame(f), FramePositions(f), "frame " + std::to_string(f) + " after undo");
                    EXPECT_EQ(form->Action("RedoMenuItem")->text().toStdString(),
                              std::string("Redo ") + name);

                    form->Action("RedoMenuItem")->trigger();
                    ExpectNear(Work(),
                               workMoves ? rule.Apply(FramePositions(0), affected) : FramePositions(0),
                               "working copy after redo");
                    for (int f = 0; f < kFrames; ++f) {
                        const bool moves = first < 0 ? f == 0 : f >= first && f <= last;
                        ExpectNear(Frame(f),
                                   moves ? rule.Apply(FramePositions(f), affected) : FramePositions(f),
                                   "frame " + std::to_string(f) + " after redo");
                    }
                }
}

TEST_F(InteractionTest, TransformDragsInTheCameraPaneAndOnNothingSelected) {
    form->Session().SetSelection(ElementMode::Vertices, {0, 1, 0, 0});
    Button("MoveBut")->click();
    const PaneRect r = PaneRectOf(form->Layout(), kPaneCamera);
    const Pixel from{r.Left + r.Width / 2, r.Top + r.Height / 2};
    DragTo(from, {from.x + 20, from.y - 20});
    ExpectNear(Work(), FramePositions(0), "camera drag");
    EXPECT_EQ(UndoCaption(), "Undo Select"); // nothing pushed

    // With nothing selected the Move tool selects instead, without Ctrl.
    form->Action("SelectNone")->trigger();
    Click(VertexAt(kPaneXZ, 2));
    EXPECT_EQ(SelectedVerts(), std::set<int>{2});
    ExpectNear(Work(), FramePositions(0), "select with the move tool");
}

TEST_F(InteractionTest, ADragKeepsItsFramesAndItsRecordWhateverHappensMeanwhile) {
    form->Session().SetSelection(ElementMode::Vertices, {0, 1, 0, 0});
    UseTool("MoveBut");
    const PaneRect r = PaneRectOf(form->Layout(), kPaneXY);
    const Pixel from{r.Left + r.Width / 2, r.Top + r.Height / 2};
    Press(from);
    MoveTo({from.x + 10, from.y});
    // A second press, a frame button and Undo do nothing while the drag is under way.
    Press({from.x + 10, from.y}, Qt::NoModifier, Qt::RightButton);
    QMouseEvent next(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(form->Control("NextBut"), &next);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(form->Control("NextBut"), &up);
    EXPECT_EQ(form->Doc().CurrentFrame, 0);
    form->Action("UndoMenuItem")->trigger();
    EXPECT_NEAR(Model().WorkVerts[1].Y, kBase[1].y + 5.0f, 1e-4);
    // Switching the tool ends the drag with its record.
    Button("RotateBut")->click();
    EXPECT_EQ(UndoCaption(), "Undo Move ");
    Release({from.x + 10, from.y});
    form->Action("UndoMenuItem")->trigger();
    EXPECT_NEAR(Model().WorkVerts[1].Y, kBase[1].y, 1e-4);
    EXPECT_EQ(UndoCaption(), "Undo Select");
}

TEST_F(InteractionTest, ToolButtonsSwitchAndTheCursorFollows) {
    // Start-up: Select current, Pan Views previous, X, Y and Z down, the axis mode View.
    EXPECT_TRUE(Button("SelectBut")->isChecked());
    for (const char* name : {"XBut", "YBut", "ZBut"}) {
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
        EXPECT_TRUE(Button(name)->isChecked()) << name;
    }
    auto cursorIs = [this](int number) {
        return client->cursor().pixmap().toImage() == ScreenCursor(number).pixmap().toImage();
    };
    EXPECT_TRUE(cursorIs(kCursorNorm));
    Button("SelectBut")->click(); // the tool that is down: back to the one before it
    EXPECT_TRUE(Button("PanViewsBut")->isChecked());
    EXPECT_FALSE(Button("SelectBut")->isChecked());
    EXPECT_TRUE(cursorIs(-26)); // "ARROWPAN"
    Button("PanViewsBut")->click();
    EXPECT_TRUE(Button("SelectBut")->isChecked());

    const std::tuple<const char*, ToolButton, int, const char*> tools[] = {
        {"MoveBut", ToolButton::Move, -25, "Move"},
        {"RotateBut", ToolButton::Rotate, -23, "Rotate"},
        {"ScaleBut", ToolButton::Scale, -24, "Scale"}};
    for (const auto& [name, tool, cursor, caption] : tools) {
        Button(name)->click();
        EXPECT_TRUE(Button(name)->isChecked()) << name;
        EXPECT_FALSE(Button("SelectBut")->isChecked()) << name;
        EXPECT_TRUE(cursorIs(cursor)) << name;
        EXPECT_EQ(form->TypeInWindow()->XFormGroup->title().toStdString(), caption);
        EXPECT_TRUE(form->TypeInWindow()->ApplyBut->isEnabled()) << name;
    }
    // Alt over the Select tool shows the minus cursor while it is held.
    Button("SelectBut")->click();
    KeyInput alt;
    alt.Key = 0x12;
    alt.Alt = true;
    form->FormKeyDown(alt);
    EXPECT_TRUE(cursorIs(-22));
    alt.Alt = false;
    form->FormKeyUp(alt);
    EXPECT_TRUE(cursorIs(kCursorNorm));
    EXPECT_FALSE(form->TypeInWindow()->ApplyBut->isEnabled());

    // The hidden axis mode selector: "!World!" turns back into "View".
    auto* combo = qobject_cast<QComboBox*>(form->Control("AxisCombo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isVisibleTo(form.get()));
    ASSERT_EQ(combo->count(), 3);
    combo->setCurrentIndex(1);
    EXPECT_EQ(form->Session().Axis, AxisMode::Local);
    combo->setCurrentIndex(2);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(form->Session().Axis, AxisMode::View);

    // Object: a pick grows to the whole connected piece.
    Button("ObjectBut")->click();
    EXPECT_TRUE(form->Session().ObjectBut);
    Click(VertexAt(kPaneXY, 3));
    EXPECT_EQ(SelectedVerts(), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(InteractionTest, EffectRangePanelEditsArrowsAndChooseFrame) {
    auto* check = qobject_cast<QCheckBox*>(form->Control("EffectFrameRange"));
    auto* minEdit = qobject_cast<QLineEdit*>(form->Control("EffectMinEdit"));
    auto* maxEdit = qobject_cast<QLineEdit*>(form->Control("EffectMaxEdit"));
    auto* maxUpDown = qobject_cast<TUpDown*>(form->Control("EffectMaxUpDown"));
    ASSERT_TRUE(check && minEdit && maxEdit && maxUpDown);
    EXPECT_TRUE(check->text().isEmpty());
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(form->Session().CurrentEffectRange(), std::make_pair(0, 0));
    check->click();
    EXPECT_TRUE(form->Session().Effect.Checked);

    // Arrows step the positions within the frames; the edits show them.
    for (int i = 0; i < 4; ++i)
        maxUpDown->UpButton()->click();
    EXPECT_EQ(maxUpDown->Position(), 2);
    EXPECT_EQ(maxEdit->text().toStdString(), "2");
    // Typing a number sets the position; an emptied edit shows "0".
    minEdit->setText(QStringLiteral("1"));
    EXPECT_EQ(form->Session().CurrentEffectRange(), std::make_pair(1, 2));
    minEdit->setText(QString());
    EXPECT_EQ(minEdit->text().toStdString(), "0");
    // A number beyond the frames is brought back when the focus leaves the edit for the panes.
    form->activateWindow();
    maxEdit->setFocus();
    Pump();
    ASSERT_TRUE(maxEdit->hasFocus());
    maxEdit->setText(QStringLiteral("7"));
    const PaneRect r = PaneRectOf(form->Layout(), kPaneXY);
    Click({r.Left + 5, r.Top + 5});
    EXPECT_FALSE(maxEdit->hasFocus());
    EXPECT_EQ(maxEdit->text().toStdString(), "2");
    EXPECT_EQ(maxUpDown->Position(), 2);
    // Enter leaves the edit as well; letters are not taken.
    maxEdit->setFocus();
    Pump();
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(maxEdit, &letter);
    EXPECT_EQ(maxEdit->text().toStdString(), "2");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(maxEdit, &enter);
    EXPECT_FALSE(maxEdit->hasFocus());

    // A right release on an up-down asks for a frame ("Choose a Frame").
    host.parameterAnswers = {std::vector<std::string>{"1"}};
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(maxUpDown->DownButton(), &release);
    ASSERT_EQ(host.parameterRequests.size(), 1u);
    EXPECT_EQ(host.parameterRequests[0].name, "ChooseFrameForm");
    EXPECT_EQ(maxUpDown->Position(), 1);
    EXPECT_EQ(maxEdit->text().toStdString(), "1");
    check->click();
    EXPECT_EQ(form->Session().CurrentEffectRange(), std::make_pair(0, 0));
}

TEST_F(InteractionTest, ChooseFrameFormAnswersTheHostsDialog) {
    TChooseFrameForm* choose = form->ChooseFrameForm();
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->windowTitle().toStdString(), "Choose a Frame");
    EXPECT_EQ(choose->width(), TChooseFrameForm::kWidth);
    QtHost qt;
    qt.SetDialogParent(form.get());
    ParameterDialogRequest r;
    r.name = "ChooseFrameForm";
    r.caption = "Choose a Frame";
    r.fields = {{"No.", "1"}};
    // The grid lists the frames with the asked one selected; a double-click on a row is "Ok".
    QTimer::singleShot(0, choose, [choose] {
        EXPECT_TRUE(choose->isVisible());
        ASSERT_EQ(choose->FrameGrid->rowCount(), kFrames);
        EXPECT_EQ(choose->FrameGrid->item(2, 0)->text().toStdString(), "f2");
        EXPECT_EQ(choose->FrameGrid->item(2, 1)->text().toStdString(), "2");
        EXPECT_EQ(choose->Row(), 2); // frame 1, counted from the header row
        choose->FrameGrid->selectRow(2);
        emit choose->FrameGrid->cellDoubleClicked(2, 0);
    });
    const auto answer = qt.AskParameters(r);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::vector<std::string>{"2"});
    QTimer::singleShot(0, choose, [choose] { choose->reject(); });
    EXPECT_FALSE(qt.AskParameters(r).has_value());
    qt.SetDialogParent(nullptr);
}

TEST_F(InteractionTest, TypeInAppliesEachToolAndRefusesAZeroScale) {
    form->Action("NumericTypeIn")->trigger();
    TTypeInForm* t = form->TypeInWindow();
    ASSERT_TRUE(t->isVisible());
    EXPECT_EQ(t->windowTitle().toStdString(), "Numeric Typerinerer");
    EXPECT_EQ(t->OriginGroup->title().toStdString(), "Origin of Transformation");
    const std::set<int> affected{1, 2};

    struct Case {
        const char* button;
        const char* name;
        std::array<const char*, 3> values;
        std::function<Vec3(Vec3)> rule;
        int first, last; // effect range, -1 off
    };
    const Case cases[] = {
        {"MoveBut",
         "Move ",
         {"5", "-3", "2"},
         [](Vec3 p) {
             return Add(p, Vec3{5, -3, 2});
         },
         -1,
         -1},
        // 90 degrees in the XY view about the origin: (x, y) becomes (y, -x).
        {"RotateBut",
         "Rotate ",
         {"90", "0", "0"},
         [](Vec3 p) {
             return Vec3{p.y, -p.x, p.z};
         },
         -1,
         -1},
        {"ScaleBut",
         "Scale",
         {"200", "100", "50"},
         [](Vec3 p) {
             return Vec3{p.x * 2, p.y, p.z * 0.5f};
         },
         -1,
         -1},
        {"MoveBut",
         "Move ",
         {"1", "0", "0"},
         [](Vec3 p) {
             return Add(p, Vec3{1, 0, 0});
         },
         1,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + std::to_string(c.first));
        Load();
        form->Session().SetSelection(ElementMode::Vertices, {0, 1, 1, 0});
        SetRange(c.first, c.last);
        UseTool(c.button);
        ASSERT_TRUE(t->ApplyBut->isEnabled());
        t->XEdit->setText(QString::fromUtf8(c.values[0]));
        t->YEdit->setText(QString::fromUtf8(c.values[1]));
        t->ZEdit->setText(QString::fromUtf8(c.values[2]));
        for (QLineEdit* o : {t->OXEdit, t->OYEdit, t->OZEdit})
            o->setText(QStringLiteral("0"));
        form->Doc().Modified = 0;
        t->ApplyBut->click();
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(UndoCaption(), std::string("Undo ") + c.name);
        EXPECT_NE(form->Doc().Modified, 0); // New, Open and Exit ask before dropping it
        for (int f = 0; f < kFrames; ++f) {
            const bool moves = c.first < 0 ? f == 0 : f >= c.first && f <= c.last;
            Positions want = FramePositions(f);
            if (moves)
                for (int i : affected)
                    want[static_cast<std::size_t>(i)] = c.rule(want[static_cast<std::size_t>(i)]);
            ExpectNear(Frame(f), want, "frame " + std::to_string(f));
            if (f == 0) ExpectNear(Work(), want, "working copy");
        }
        form->Action("UndoMenuItem")->trigger();
        for (int f = 0; f < kFrames; ++f)
            ExpectNear(Frame(f), FramePositions(f), "frame " + std::to_string(f) + " after undo");
        ExpectNear(Work(), FramePositions(0), "working copy after undo");
    }

    // A scale of 0 % is refused with a message and changes nothing.
    Load();
    form->Session().SetSelection(ElementMode::Vertices, {0, 1, 1, 0});
    UseTool("ScaleBut");
    t->XEdit->setText(QStringLiteral("0"));
    t->ApplyBut->click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(UndoCaption(), "Undo Select");
    ExpectNear(Work(), FramePositions(0), "refused scale");

    // "Use Centre of Selection" fills the origin at Apply; its edits are off meanwhile.
    t->XEdit->setText(QStringLiteral("100"));
    t->SelectionCentreCheck->click();
    EXPECT_TRUE(t->SelectionCentreCheck->isChecked());
    EXPECT_FALSE(t->OXEdit->isEnabled());
    t->ApplyBut->click();
    const Vec3 centre =
        Vec3{(kBase[1].x + kBase[2].x) / 2, (kBase[1].y + kBase[2].y) / 2, (kBase[1].z + kBase[2].z) / 2};
    EXPECT_FLOAT_EQ(t->OXEdit->text().toFloat(), centre.x);
    EXPECT_FLOAT_EQ(t->OYEdit->text().toFloat(), centre.y);
    EXPECT_FLOAT_EQ(t->OZEdit->text().toFloat(), centre.z);

    // Closed by the user, the menu item shows it again.
    t->close();
    EXPECT_FALSE(form->Session().TypeIn.Visible);
    form->Action("NumericTypeIn")->trigger();
    EXPECT_TRUE(t->isVisible());
}

TEST_F(InteractionTest, PointerWrapsAtTheScreenEdgeThroughTheHost) {
    int sw = 0, sh = 0;
    host.ScreenSize(sw, sh);
    const QPoint origin = client->mapToGlobal(QPoint(0, 0));
    const PaneRect r = PaneRectOf(form->Layout(), kPaneXY);
    const Pixel from{r.Left + r.Width / 2, r.Top + r.Height / 2};
    const float panY = form->Session().View.PanY;
    Press(from, Qt::ShiftModifier); // a pan drag
    // The pointer reaches the right edge of the screen: it is moved to the left edge and the drag
    // goes on from there without a jump.
    const Pixel edge{sw - 1 - origin.x(), from.y};
    MoveTo(edge, Qt::ShiftModifier);
    ASSERT_EQ(host.warps.size(), 1u);
    EXPECT_EQ(host.warps[0], std::make_pair(2, origin.y() + from.y));
    const float afterEdge = form->Session().View.PanY;
    EXPECT_FLOAT_EQ(afterEdge, panY - static_cast<float>(edge.x - from.x) / form->Session().View.Zoom);
    MoveTo({2 - origin.x() + 10, from.y}, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(form->Session().View.PanY, afterEdge - 10.0f / form->Session().View.Zoom);
    Release({2 - origin.x() + 10, from.y}, Qt::ShiftModifier);
}
