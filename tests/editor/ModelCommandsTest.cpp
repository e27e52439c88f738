/*
 * Runs the export commands on a small two-frame document and checks the files on disk, the
 * progress calls and the messages shown. A scripted host answers the dialogs from queues filled by
 * the test, and a recording view collects the progress calls. The fixture gives each test its own
 * temporary folder and removes it afterwards.
 */
#include "editor/ModelCommands.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// Keeps progress calls as text, in call order and across exports, so a test can compare whole
// sequences.
class ProgressView : public DocumentView {
  public:
    std::vector<std::string> captions;
    std::vector<std::string> labels;
    void ShowProgress(bool shown, const std::string& caption) override {
        captions.push_back((shown ? "show " : "hide ") + caption);
    }
    void ProgressStep(const std::string& label, int) override { labels.push_back(label); }
};

class ModelCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests do not see each other's files;
        // leftovers of an aborted run are cleared first.
        dir = fs::temp_directory_path() /
              ("karst_cmd_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        doc.FormCreate();
        // Two frames of one triangle.
        TCompleteModel& m = doc.Main;
        m.Header.NumVerts = 3;
        m.Header.NumTris = 1;
        m.Header.NumFrames = 2;
        m.Allocate(false);
        m.FrameNames[0] = MakeName<kFrameNameSize>("walk1");
        m.FrameNames[1] = MakeName<kFrameNameSize>("walk2");
        for (auto& f : m.Frames)
            for (int i = 0; i < 3; ++i)
                f[static_cast<std::size_t>(i)].X = static_cast<float>(i);
        m.Tris[0].Verts = {0, 1, 2};
        m.SetWorkFrame(0, -1);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    ScriptedHost host;
    HostGuard guard{host};
    ProgressView view;
    // Declared after the host, its guard and the view, so it is built last and destroyed first.
    Document doc{view};
};

} // namespace

TEST_F(ModelCommandsTest, ModelExportWritesOneFilePerFrameWithProgress) {
    // The chosen extension is replaced and the frame number, counted from 0, goes before it:
    // out.asc becomes out0.ASC and out1.ASC.
    host.saveAnswers = {(dir / "out.asc").string()};
    EXPECT_TRUE(ExportModelClick(doc, view, FrameFileFormat::Asc));
    EXPECT_TRUE(fs::exists(dir / "out0.ASC"));
    EXPECT_TRUE(fs::exists(dir / "out1.ASC"));
    EXPECT_EQ(view.captions, (std::vector<std::string>{"show Export Progress", "hide Save Progress"}));
    EXPECT_EQ(view.labels, (std::vector<std::string>{"walk1", "walk2"}));

    host.exportTypeAnswers = {1}; // named after the frames
    // Only the folder of this answer matters when files take the frames' names.
    host.saveAnswers = {(dir / "ignored.3ds").string()};
    EXPECT_TRUE(ExportModelClick(doc, view, FrameFileFormat::ThreeDs));
    EXPECT_TRUE(fs::exists(dir / "walk1.3DS"));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ModelCommandsTest, CancelledChoiceAsksForNoFileAndFailuresAreShown) {
    host.exportTypeAnswers = {std::nullopt};
    EXPECT_FALSE(ExportModelClick(doc, view, FrameFileFormat::Asc));
    // The export type is asked first, so cancelling it means no file dialog opens.
    EXPECT_TRUE(host.dialogRequests.empty());

    // The folder "missing" is never created, which makes the write fail.
    const std::string bad = (dir / "missing" / "frame.asc").string();
    host.saveAnswers = {bad};
    EXPECT_FALSE(ExportFrameClick(doc, FrameFileFormat::Asc));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not write file: " + bad);

    host.saveAnswers = {bad};
    EXPECT_FALSE(ExportModelClick(doc, view, FrameFileFormat::Asc));
    // Two messages in total means one for this export, although the model has two frames.
    ASSERT_EQ(host.messages.size(), 2u);
    // Only the beginning is compared, because a model export derives its own file names from the
    // chosen path.
    EXPECT_EQ(host.messages[1].text.rfind("Could not write file: ", 0), 0u);
}
