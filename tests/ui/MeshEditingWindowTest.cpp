// The main window's mesh-editing buttons, keys and presses reach the session's commands, and the
// Extrude dialog answers the host's request.
#include "QtTestApp.h"
#include "ProgramDirectory.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"
#include "ui/ExtrudeDistForm.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// One triangle and a fourth vertex that no triangle uses, in two frames (frame 1 moved along Z).
constexpr Vec3 kBase[4] = {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {20, 20, 0}};

// The model is written to disk once for each test, and Load reads it back, so a test can edit it
// and start again from the same four vertices.
class MeshEditingWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheApp();
        dir = karst::uitest::ProgramDirectory("karst_uimesh_");
        host.programDirectory = dir.string() + "/";
        TCompleteModel m;
        MakeBlankModel(m, 8, 8);
        m.Header.NumVerts = 4;
        m.Header.NumFrames = 2;
        m.Header.NumTris = 1;
        // The counts are set before Allocate, and the names, positions and triangle are filled in
        // after it, once the storage they index exists.
        m.Allocate(false);
        // Frame f lies at z = f, so vertex 3 is (20, 20, 0) in frame 0 and (20, 20, 1) in frame 1.
        for (int f = 0; f < 2; ++f) {
            m.FrameNames[static_cast<std::size_t>(f)] = MakeName<kFrameNameSize>("f" + std::to_string(f));
            for (int i = 0; i < 4; ++i)
                m.Frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)].SetPos(
                    Add(kBase[i], Vec3(0, 0, static_cast<float>(f))));
        }
        m.Tris[0].Verts = {0, 1, 2};
        modelPath = (dir / "mesh.kst").string();
        ASSERT_TRUE(SaveNative(m, modelPath).Ok());
        form = std::make_unique<TMainForm>(resources);
        form->resize(657, 608);
        form->show();
        ASSERT_TRUE(form->FormShow());
        Pump();
    }
    void TearDown() override {
        form.reset();
        fs::remove_all(dir);
    }

    // Opens the model afresh, zoom 2 around (10, 10, 0).
    void Load() {
        // Clears the mark left by an earlier edit, so the old document does not count as unsaved
        // work when the file is opened over it.
        form->Doc().Modified = 0;
        // Assigned, not appended, so no unused answer from before can be taken first.
        host.openAnswers = {{modelPath}};
        form->Action("Open")->trigger();
        Pump();
        ASSERT_EQ(form->Doc().Main.Header.NumVerts, 4);
        // Fixes the view that XY converts with, so the presses land on known model points.
        ViewParams& v = form->View();
        v.Zoom = 2.0f;
        v.PanX = 10.0f;
        v.PanY = 10.0f;
        v.PanZ = 0.0f;
        form->Repaint();
    }
    TCompleteModel& Model() { return form->Doc().Main; }
    QToolButton* Button(const char* name) { return qobject_cast<QToolButton*>(form->Control(name)); }
    std::string UndoCaption() { return form->Action("UndoMenuItem")->text().toStdString(); }
    // The button switches the window to the mode first, and the flags, one for each element, are
    // set afterwards. A mode other than Faces goes to the vertex button.
    void Select(ElementMode mode, std::vector<std::uint8_t> flags) {
        Button(mode == ElementMode::Faces ? "SelectFaceBut" : "SelectVertexBut")->click();
        form->Session().SetSelection(mode, flags);
    }

    // The client pixel of model point (x, y) in the XY view.
    QPointF XY(float x, float y) {
        // Model y runs across the pane and model x runs down it. With zoom 2 and pan (10, 10), the
        // point (10, 30) lies (30 - 10) * 2 = 40 pixels right of the centre and level with it.
        // Rounding gives whole pixels, as a mouse would.
        const PaneLayout& l = form->Layout();
        const ViewParams& v = form->Session().View;
        const PaneRect r = PaneRectOf(l, kPaneXY);
        const PaneCentre c = PaneCentreOf(l, kPaneXY);
        return {static_cast<double>(std::lround(r.Left + c.hw + (y - v.PanY) * v.Zoom)),
                static_cast<double>(std::lround(r.Top + c.hh + (x - v.PanX) * v.Zoom))};
    }
    // Both events go straight to the central widget and are handled before the call returns. The
    // release reports no button as still held, which is the state after letting go.
    void Click(QPointF p) {
        QWidget* client = form->centralWidget();
        QMouseEvent press(QEvent::MouseButtonPress, p, client->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(client, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, client->mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &release);
    }
    // Sent to the form itself, so the result does not depend on which widget has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(form.get(), &e);
    }

    fs::path dir;
    std::string modelPath;
    ScriptedHost host;
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(MeshEditingWindowTest, TheButtonsRunTheCommandsWithTheirRecords) {
    struct Case {
        const char* button;
        ElementMode mode;
        std::vector<std::uint8_t> selection;
        const char* record;
        int verts, tris;
    };
    // The counts start from 4 vertices and 1 triangle. Delete takes the loose vertex, so the
    // triangle survives. Subdivide adds one vertex and makes three triangles of one. Extrude adds
    // three vertices, and two triangles for each of three sides: 1 + 6 = 7. Weld joins vertices 0
    // and 3 into one.
    const Case cases[] = {
        {"DeleteBut", ElementMode::Vertices, {0, 0, 0, 1}, "Delete", 3, 1},
        {"MirrorBut", ElementMode::Vertices, {1, 1, 0, 0}, "Mirror", 4, 1},
        {"FlipNormalBut", ElementMode::Faces, {1}, "Flip Normals", 4, 1},
        {"UnifyNormalsBut", ElementMode::Faces, {1}, "Flip Normals", 4, 1},
        {"SubDivTri", ElementMode::Faces, {1}, "Subdivide", 5, 3},
        {"ExtrudeBut", ElementMode::Faces, {1}, "Extrude", 7, 7},
        {"WeldBut", ElementMode::Vertices, {1, 0, 0, 1}, "Weld Vertices", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Load();
        Select(c.mode, c.selection);
        // Renewed for each case, so an answer that a command did not ask for cannot pile up.
        host.parameterAnswers = {std::vector<std::string>{"5"}};
        // Clicking a disabled button does nothing, so this tells a wrong button state from a
        // command that failed.
        ASSERT_TRUE(Button(c.button)->isEnabled());
        Button(c.button)->click();
        Pump();
        EXPECT_EQ(Model().Header.NumVerts, c.verts);
        EXPECT_EQ(Model().Header.NumTris, c.tris);
        EXPECT_EQ(UndoCaption(), std::string("Undo ") + c.record);
        EXPECT_EQ(form->Doc().Modified, 1);
        if (std::string(c.button) == "ExtrudeBut") {
            // The original triangle moves to the new vertices, numbered 4 to 6 after the existing
            // 0 to 3.
            EXPECT_EQ(Model().Tris[0].Verts, (std::array<std::int16_t, 3>{4, 5, 6})); // at the distance typed
        }                                                                             // at the distance typed
    }
    for (const char* disabled : {"TurnEdgeBut", "CreateFanBut", "CreateStripBut"})
        EXPECT_FALSE(Button(disabled)->isEnabled()) << disabled;
}

TEST_F(MeshEditingWindowTest, CreateVertexWithEnterAndBuildFaceWithThreePresses) {
    Load();
    Button("CreateVertexBut")->click();
    Pump();
    EXPECT_EQ(qobject_cast<QTabWidget*>(form->Control("ToolPageControl"))->currentIndex(), 0);
    // The press only places the point; Enter creates the vertex.
    Click(XY(10, 30));
    Key(Qt::Key_Return);
    Pump();
    ASSERT_EQ(Model().Header.NumVerts, 5);
    // Read from frame 1 to show that the vertex is added to the other frame too, at z = 0 and not
    // at the z = 1 of that frame's other vertices.
    EXPECT_EQ(Model().Frames[1][4].Pos(), Vec3(10, 30, 0));
    EXPECT_EQ(UndoCaption(), "Undo Create Vertex");
    Button("BuildFaceBut")->click();
    Pump();
    // The presses pick vertices 1, 4 and 3, and the triangle keeps them in that order. Vertex 4 is
    // the one just created, so this step depends on the one before.
    Click(XY(20, 0));
    Click(XY(10, 30));
    Click(XY(20, 20));
    Pump();
    ASSERT_EQ(Model().Header.NumTris, 2);
    EXPECT_EQ(Model().Tris[1].Verts, (std::array<std::int16_t, 3>{1, 4, 3}));
    EXPECT_EQ(UndoCaption(), "Undo Build Face");
    // Ctrl+F in face mode flips the selected faces: the new one is selected.
    Button("SelectFaceBut")->click();
    Key(Qt::Key_F, Qt::ControlModifier);
    Pump();
    // Flipping swaps the first and last corners, {1, 4, 3} to {3, 4, 1}, which reverses the
    // winding.
    EXPECT_EQ(Model().Tris[1].Verts, (std::array<std::int16_t, 3>{3, 4, 1}));
}

TEST_F(MeshEditingWindowTest, TheExtrudeDialogAnswersWithTheTextTypedOrNothing) {
    TExtrudeDistForm* dialog = form->ExtrudeDistForm();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "ExtrudeDistForm");
    EXPECT_EQ(dialog->DistEdit->text().toStdString(), "10");
    ParameterDialogRequest r;
    r.name = "ExtrudeDistForm";
    r.fields = {{"Extrude Distance:", "7"}};
    // Arms the answer before AskParameters is called, since that call blocks until the dialog
    // closes. The check for "7" shows that the request's value replaces the initial "10", and on
    // the second use also the "2.5" typed earlier.
    auto press = [dialog](const char* caption, const char* text) {
        QTimer::singleShot(0, dialog, [dialog, caption, text] {
            EXPECT_EQ(dialog->DistEdit->text().toStdString(), "7");
            dialog->DistEdit->setText(QString::fromUtf8(text));
            // The button is found by its caption; if none matched, nothing would close the dialog
            // and AskParameters would not return.
            for (QPushButton* b : dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
                if (b->text() == QString::fromUtf8(caption)) b->click();
        });
    };
    // The answer is the text as typed, not a number.
    press("Ok", "2.5");
    EXPECT_EQ(dialog->AskParameters(r), (std::optional<std::vector<std::string>>{{"2.5"}}));
    press("Cancel", "3");
    // Cancel gives no value at all, even though "3" was typed, so a caller can tell it from an
    // empty answer.
    EXPECT_EQ(dialog->AskParameters(r), std::nullopt);
}
