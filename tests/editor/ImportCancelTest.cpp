// An open through assimp tells the view before each frame it bakes; a view that answers false
// cancels the open: the document keeps its model, name, modified flag and undo lists, and nothing
// is shown.
#include "document/Document.h"
#include "formats/Gltf.h"
#include "formats/Native.h"
#include "md2/Md2TestModels.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

// Number of frames the exported torus is made with. The tests treat it as a lower bound for the
// number of frames the open bakes, not as the exact count.
constexpr int kFrames = 60;

// Cancels before frame cancelAt (never when negative) and records what it was told.
class CancellingView : public DocumentView {
  public:
    long cancelAt = -1;
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    int ended = 0;
    int undoCleared = 0;
    bool ImportProgress(std::size_t done, std::size_t total) override {
        // The call is recorded before it is answered, so a refused frame is still the last entry
        // in steps. The cancel test reads it through steps.back().
        steps.emplace_back(done, total);
        // With cancelAt 30, frames 0 to 29 get true and frame 30 gets false. With cancelAt 0 the
        // very first call is refused.
        return cancelAt < 0 || done < static_cast<std::size_t>(cancelAt);
    }
    void ImportEnded() override { ++ended; }
    void ClearUndoLists() override { ++undoCleared; }
};

class ImportCancelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("karst_importcancel_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        // A directory left by an earlier run under the same test name and process id would
        // otherwise mix its files with the new ones.
        fs::remove_all(dir);
        fs::create_directories(dir);
        TCompleteModel torus;
        testmodels::MakeTorus(torus, 4, 6, kFrames);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(EncodeGltf(torus, GltfExportOptions{}, bytes).Ok());
        glb = (dir / "torus.glb").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any test opens the file.
        std::ofstream(glb, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        TCompleteModel old;
        MakeBlankModel(old, 8, 8);
        // The header count and both vertex lists are set to five together, so they agree when the
        // model is saved. A cancelled open must still show these five vertices and the single
        // frame.
        old.Header.NumVerts = 5;
        old.WorkVerts.assign(5, TModelVertex{});
        old.Frames[0].assign(5, TModelVertex{});
        kst = (dir / "old.kst").string();
        ASSERT_TRUE(SaveNative(old, kst).Ok());
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string glb, kst;
    ScriptedHost host;
    CancellingView view;
};

} // namespace

TEST_F(ImportCancelTest, CancelAtAnyFrameLeavesTheDocumentAsItWas) {
    for (long cancelAt : {0L, 1L, 30L, static_cast<long>(kFrames) - 1}) {
        SCOPED_TRACE("cancelled before frame " + std::to_string(cancelAt));
        CancellingView v;
        Document doc(v, host);
        doc.FormCreate();
        ASSERT_TRUE(doc.LoadModelFile(kst, false, doc.Main, true));
        // Set by hand so that a cancelled open which cleared the flag would be noticed.
        doc.Modified = 1;
        // Loading the old model may already have cleared the undo lists, so the count is compared
        // with this value and not with zero.
        const int undoBefore = v.undoCleared;
        const std::vector<std::string> recentBefore(doc.RecentFiles.begin(), doc.RecentFiles.end());
        host.messages.clear();
        v.cancelAt = cancelAt;
        v.steps.clear();
        v.ended = 0;

        EXPECT_FALSE(doc.LoadModelFile(glb, false, doc.Main, true));
        ASSERT_FALSE(v.steps.empty());
        // The refused frame is the last one reported, so the import asked for nothing more after
        // the answer false.
        EXPECT_EQ(v.steps.back().first, static_cast<std::size_t>(cancelAt));
        EXPECT_GE(v.steps.back().second, static_cast<std::size_t>(kFrames));
        // The view is told of the end once, even when it was the one that cancelled.
        EXPECT_EQ(v.ended, 1);
        EXPECT_EQ(doc.Main.Header.NumVerts, 5);
        EXPECT_EQ(doc.Main.Header.NumFrames, 1);
        EXPECT_EQ(doc.Name, kst);
        EXPECT_EQ(doc.ModelPath, kst);
        EXPECT_EQ(doc.Modified, 1);
        EXPECT_EQ(v.undoCleared, undoBefore);
        EXPECT_EQ(std::vector<std::string>(doc.RecentFiles.begin(), doc.RecentFiles.end()), recentBefore);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    }
}

// A view that lets the import run is told every frame in order and ends with the new model.
TEST_F(ImportCancelTest, AnImportThatRunsTellsEveryFrameAndLoads) {
    Document doc(view, host);
    doc.FormCreate();
    ASSERT_TRUE(doc.LoadModelFile(glb, false, doc.Main, true));
    ASSERT_FALSE(view.steps.empty());
    // The baked count may be above kFrames, so the first report supplies the total that the later
    // reports and the loaded model must match.
    const std::size_t total = view.steps.front().second;
    EXPECT_GE(total, static_cast<std::size_t>(kFrames));
    for (std::size_t i = 0; i < view.steps.size(); ++i) {
        EXPECT_EQ(view.steps[i].first, i);
        EXPECT_EQ(view.steps[i].second, total);
    }
    EXPECT_EQ(view.ended, 1);
    EXPECT_EQ(doc.Name, glb);
    EXPECT_EQ(doc.Main.Header.NumFrames, static_cast<int>(total));
}
