// karst-tool edit and skin limit their undo lists as the editor does without preferences, and
// --undo-limit MB sets the size: records beyond it are gone, so a later undo cannot reach that far.
#include "ToolRunner.h"
#include "formats/Native.h"

#include <gtest/gtest.h>

#include <string>

using namespace karst;

namespace {

using test::ToolResult;

// 20000 vertices (no triangles) in three frames: one frame's array alone is 720 KB, so the record of
// a deleted frame holds more than half a megabyte and two of them more than one.
constexpr int kVerts = 20000;

void MakeWideModel(TCompleteModel& m) {
    MakeStartupModel(m);
    m.Header.NumVerts = kVerts;
    m.Header.NumTris = 0;
    m.Header.NumFrames = 3;
    m.Allocate(true);
    for (std::size_t f = 0; f < 3; ++f) {
        m.FrameNames[f] = MakeName<kFrameNameSize>("f" + std::to_string(f));
        for (std::size_t i = 0; i < static_cast<std::size_t>(kVerts); ++i) {
            auto& v = m.Frames[f][i];
            v.X = static_cast<float>(i % 200);
            v.Y = static_cast<float>(i / 200);
            v.Z = static_cast<float>(f);
        }
    }
    m.SetWorkFrame(0, -1);
}

class UndoLimitToolTest : public test::ToolDirTest {
  protected:
    UndoLimitToolTest() : ToolDirTest("UndoLimit") {}
    void SetUp() override {
        ToolDirTest::SetUp();
        TCompleteModel m;
        MakeWideModel(m);
        ASSERT_TRUE(SaveNative(m, Path("wide.kst")).Ok());
    }
};

std::string Counts(int frames, int selected = 0) {
    return "vertices " + std::to_string(kVerts) + " faces 0 frames " + std::to_string(frames) +
           " selected-vertices " + std::to_string(selected) + " selected-faces 0\n";
}

} // namespace

TEST_F(UndoLimitToolTest, ASmallLimitDropsTheOldestUndo) {
    struct Case {
        const char* options;
        const char* steps;
        std::string out;
    } cases[] = {
        // Two deleted frames fit the default limit: both undos go back.
        {"", "delete-frame delete-frame undo undo print counts", Counts(3)},
        {"--undo-limit -1", "delete-frame delete-frame undo undo print counts", Counts(3)},
        {"--undo-limit 256", "delete-frame delete-frame undo undo print counts", Counts(3)},
        // At 1 MB the second deletion pushes the first out: the second undo finds nothing.
        {"--undo-limit 1", "delete-frame delete-frame undo undo print counts", Counts(2)},
        {"--undo-limit=1", "delete-frame delete-frame undo print counts undo print counts",
         Counts(2) + Counts(2)},
        // Small records before them go in the same push: one push discards as many as it takes.
        {"", "select-verts 0 select-verts 1 delete-frame delete-frame undo undo undo print counts",
         Counts(3, 1)},
        {"--undo-limit 1",
         "select-verts 0 select-verts 1 delete-frame delete-frame undo undo undo print counts", Counts(2, 1)},
        // The record just made always stays, however small the limit.
        {"--undo-limit 0", "delete-frame undo print counts", Counts(3)},
        {"--undo-limit 0", "delete-frame delete-frame undo undo print counts", Counts(2)},
        // Redo brings back what undo reverted, within the same limits.
        {"--undo-limit 1", "delete-frame delete-frame undo undo redo print counts", Counts(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " " + c.steps);
        const ToolResult r = Tool(std::string("edit wide.kst - ") + c.options + " " + c.steps);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(UndoLimitToolTest, TheOptionTakesWholeMegabytesInBothCommands) {
    for (const char* command : {"edit", "skin"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Tool(std::string(command) + " wide.kst - --undo-limit 64").status, 0);
        EXPECT_EQ(Tool(std::string(command) + " wide.kst - --undo-limit 2047").status, 0);
        for (const char* bad : {"2048", "1.5", "-2", "lots", "''"}) {
            const ToolResult r = Tool(std::string(command) + " wide.kst - --undo-limit " + bad);
            EXPECT_EQ(r.status, 2) << bad;
            EXPECT_NE(r.err.find("--undo-limit takes a whole number of MB from 0 to 2047"), std::string::npos)
                << r.err;
        }
        const ToolResult help = Tool(std::string(command) + " --help");
        EXPECT_NE(help.out.find("  --undo-limit MB  "), std::string::npos) << help.out;
    }
}
