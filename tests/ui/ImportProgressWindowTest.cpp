// File > Open of a long glTF import shows the "Import Progress" window; its Cancel button leaves the
// document as it was (model, name, modified flag, undo lists) without a message box, and the next
// open of the same file runs to the end.
#include "ProgramDirectory.h"
#include "QtTestApp.h"
#include "RowModel.h"
#include "document/Document.h"
#include "formats/Gltf.h"
#include "formats/Native.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"
#include "ui/MainForm.h"
#include "ui/ProgressForm.h"

#include <QAction>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using karst::uitest::Pump;
using karst::uitest::TheApp;

// Clicks Cancel of the progress window (through the event queue, as a user would) each time the
// window is shown, and counts the showings.
class ClickCancelWhenShown : public QObject {
  public:
    explicit ClickCancelWhenShown(TImportProgressForm& w) : window_(w) {}
    bool armed = true;
    int shown = 0;
    std::string title;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            ++shown;
            title = window_.windowTitle().toStdString();
            if (armed) QMetaObject::invokeMethod(window_.CancelButton, "click", Qt::QueuedConnection);
        }
        return false;
    }

  private:
    TImportProgressForm& window_;
};

class ImportProgressWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TheApp();
        dir = uitest::ProgramDirectory("karst_uiimport_");
        host.programDirectory = dir.string() + "/";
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

    std::string P(const std::string& name) const { return (dir / name).string(); }
    void Open(const std::string& name) {
        host.openAnswers = {{name}};
        form->Action("Open")->trigger();
        Pump();
    }

    fs::path dir;
    ScriptedHost host;
    Resources resources{host};
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(ImportProgressWindowTest, CancelKeepsTheOldModelAndTheNextOpenLoads) {
    // Many more frames than the window waits for, so it shows at the first.
    const int frames = static_cast<int>(TImportProgressForm::kShowFromFrames) + 20;
    TCompleteModel torus;
    testmodels::MakeTorus(torus, 4, 6, frames);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodeGltf(torus, GltfExportOptions{}, bytes).Ok());
    const std::string glb = P("torus.glb");
    std::ofstream(glb, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    TCompleteModel old;
    uitest::MakeRowModel(old, 5, 1);
    ASSERT_TRUE(SaveNative(old, P("old.kst")).Ok());
    Open(P("old.kst"));
    ASSERT_EQ(form->Doc().Main.Header.NumVerts, 5);
    host.formAnswers.push_back([](ModalForm&) { return true; }); // "Add New Frame": OK
    form->Session().AddNewFrameClick();
    Pump();
    ASSERT_EQ(form->Doc().Modified, 1);
    const int undos = form->Session().Undo.Main.Undos.Count();
    ASSERT_GT(undos, 0);
    const int framesBefore = form->Doc().Main.Header.NumFrames;
    const std::string titleBefore = form->windowTitle().toStdString();

    auto* progress = form->findChild<TImportProgressForm*>(QStringLiteral("ImportProgressForm"));
    ASSERT_NE(progress, nullptr);
    ClickCancelWhenShown clicker(*progress);
    progress->installEventFilter(&clicker);

    host.messages.clear();
    host.answers = {MsgResult::No}; // keep nothing of the changes
    Open(glb);
    EXPECT_EQ(clicker.shown, 1);
    EXPECT_EQ(clicker.title, "Import Progress");
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(form->Doc().Main.Header.NumVerts, 5);
    EXPECT_EQ(form->Doc().Main.Header.NumFrames, framesBefore);
    EXPECT_EQ(form->Doc().Name, P("old.kst"));
    EXPECT_EQ(form->windowTitle().toStdString(), titleBefore);
    EXPECT_EQ(form->Doc().Modified, 1);
    EXPECT_EQ(form->Session().Undo.Main.Undos.Count(), undos);
    // Only the question about the changes, no error box.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].title, "Error");

    // The same file again, not cancelled: the window shows, goes, and the torus is the model.
    clicker.armed = false;
    host.messages.clear();
    host.answers = {MsgResult::No};
    Open(glb);
    EXPECT_EQ(clicker.shown, 2);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(form->Doc().Name, glb);
    EXPECT_EQ(form->Doc().Main.Header.NumVerts, torus.Header.NumVerts);
    EXPECT_GE(form->Doc().Main.Header.NumFrames, frames);
    for (const auto& m : host.messages) EXPECT_NE(m.title, "Error") << m.text;
}
