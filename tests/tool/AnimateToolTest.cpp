// karst-tool animate against the series "Save Camera Animation..." writes, its turntable and its
// refusals; and the refusals of the frame steps of karst-tool edit.
#include "CubeModel.h"
#include "ToolRunner.h"
#include "formats/Native.h"
#include "platform/FileAccess.h"
#include "script/EditSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using test::ReadText;
using test::ToolResult;

// A box of eight vertices in three frames; frame f is moved by 12 f along Y and grows by f along Z.
void MakeBox(TCompleteModel& m) {
    // Only Y moves and Z grows: the factor 1 + f makes the Z half-height 8, 16 and 24 in frames 0,
    // 1 and 2. The three frames therefore differ in shape as well as place, which the image
    // comparisons below rely on.
    test::MakeCube(m, 0.0f, 12.0f, 1.0f);
}

// Reads a whole file with a limit of 64 << 20 bytes (64 MiB). Callers that go on to index or
// compare the bytes check the size first where an empty result would mislead them.
std::vector<std::uint8_t> Bytes(const fs::path& p) {
    InputFile in(p.string());
    std::vector<std::uint8_t> b;
    in.ReadAll(b, 64 << 20);
    return b;
}

// The pixel rows of a BMP file (after its 1078-byte header and colour table).
std::vector<std::uint8_t> Pixels(const fs::path& p) {
    // 1078 is 14 + 40 bytes of headers plus 256 colour entries of 4 bytes. A file no longer than
    // that gives an empty vector, so begin() + 1078 cannot pass the end.
    std::vector<std::uint8_t> b = Bytes(p);
    if (b.size() <= 1078) return {};
    return std::vector<std::uint8_t>(b.begin() + 1078, b.end());
}

class AnimateToolTest : public test::ToolDirTest {
  protected:
    AnimateToolTest() : ToolDirTest("Animate") {}
    void SetUp() override {
        ToolDirTest::SetUp();
        TCompleteModel m;
        MakeBox(m);
        // A fatal failure in SetUp keeps the test body from running, so no test starts without
        // box.kst.
        ASSERT_TRUE(SaveNative(m, Path("box.kst")).Ok());
    }
};

} // namespace

TEST_F(AnimateToolTest, AnimateWritesTheSeriesTheDialogWrites) {
    // At 20 images per second each step from one frame to the next takes two images, so range 0-2
    // gives 2 x 2 + 1 = 5 images, numbered from 0001.
    const ToolResult r = Tool("animate box.kst walk.bmp --range 0-2 --fps 20 --size 64x48 --pan 0,4,0");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "walk0001.bmp\nwalk0002.bmp\nwalk0003.bmp\nwalk0004.bmp\nwalk0005.bmp\n");
    EXPECT_FALSE(fs::exists(dir_ / "walk0006.bmp"));

    // The same series from the dialog of an editor holding the model with the same camera.
    std::ostringstream out;
    // The session runs the editor inside the test process, while Tool runs the program. Pan, play
    // range, size and rate must repeat the command line above, or the pictures will differ for
    // reasons that have nothing to do with the tool.
    EditSession session(out);
    TCompleteModel box;
    MakeBox(box);
    session.Start(box);
    Editor& e = session.Ed();
    e.View.PanX = 0.0f;
    e.View.PanY = 4.0f;
    e.View.PanZ = 0.0f;
    e.SetPlayRange(0, 2);
    // The answer is queued before the click because the dialog is answered from this list while
    // SaveCameraAnimationClick runs. It captures by reference, which is enough as it is used
    // within this test.
    session.DialogHost().formAnswers.push_back(FormAnswer<SaveCameraForm>([&](SaveCameraForm& f) {
        f.FileNameEdit = (dir_ / "dialog.bmp").string();
        f.WidthEditChange("64");
        f.HeightEditChange("48");
        f.FPSEditChange("20");
        return true;
    }));
    session.Begin();
    // The return value is the number of images, the same five the tool listed.
    EXPECT_EQ(e.SaveCameraAnimationClick(), 5);
    session.End();
    for (int k = 1; k <= 5; ++k) {
        // The three fixed zeros give four digits only while k has one digit; a series of ten or
        // more images would need real padding.
        const std::string n = "000" + std::to_string(k) + ".bmp";
        SCOPED_TRACE(n);
        const std::vector<std::uint8_t> tool = Pixels(dir_ / ("walk" + n));
        // A width of 64 is a multiple of 4, so BMP rows carry no padding and the size is exactly
        // 3072. The check also stops two empty results from passing as equal pictures.
        ASSERT_EQ(tool.size(), 64u * 48u);
        EXPECT_EQ(tool, Pixels(dir_ / ("dialog" + n)));
    }
    // Frames 0, 0, 1, 1, 2.
    EXPECT_EQ(Pixels(dir_ / "walk0001.bmp"), Pixels(dir_ / "walk0002.bmp"));
    // Images 2 and 3 stand on either side of the change from frame 0 to 1, and images 4 and 5 on
    // either side of the change from 1 to 2.
    EXPECT_NE(Pixels(dir_ / "walk0002.bmp"), Pixels(dir_ / "walk0003.bmp"));
    EXPECT_NE(Pixels(dir_ / "walk0004.bmp"), Pixels(dir_ / "walk0005.bmp"));
}

TEST_F(AnimateToolTest, InterpolationBlendsTheImagesBetweenFrames) {
    // Range 0-1 at this rate gives three images. Without interpolation they show frames 0, 0 and
    // 1; with it the middle one lies halfway between the frames.
    ASSERT_EQ(Tool("animate box.kst plain.bmp --range 0-1 --fps 20 --size 48x40").status, 0);
    ASSERT_EQ(Tool("animate box.kst blend.bmp --range 0-1 --fps 20 --size 48x40 --interpolate").status, 0);
    EXPECT_EQ(Pixels(dir_ / "plain0001.bmp"), Pixels(dir_ / "plain0002.bmp"));
    // Images 1 and 3 fall on whole frames, so blending must leave them equal to the plain ones.
    // Only image 2 may differ, and it must differ from both neighbours.
    EXPECT_EQ(Pixels(dir_ / "blend0001.bmp"), Pixels(dir_ / "plain0001.bmp"));
    EXPECT_NE(Pixels(dir_ / "blend0002.bmp"), Pixels(dir_ / "blend0001.bmp"));
    EXPECT_NE(Pixels(dir_ / "blend0002.bmp"), Pixels(dir_ / "blend0003.bmp"));
    EXPECT_EQ(Pixels(dir_ / "blend0003.bmp"), Pixels(dir_ / "plain0003.bmp"));
}

TEST_F(AnimateToolTest, ATurntableWritesPngImagesRoundOneFrame) {
    // Frame 2 is the last and tallest frame of the box, and six images are asked for, so a seventh
    // file must not appear.
    const ToolResult r = Tool("animate box.kst spin.png --turntable 6 --frame 2 --size 40x30 --mode flat");
    ASSERT_EQ(r.status, 0) << r.err;
    for (int k = 1; k <= 6; ++k) {
        const std::vector<std::uint8_t> b = Bytes(dir_ / ("spin000" + std::to_string(k) + ".png"));
        // The size check comes first because the next line builds a string from bytes 1 to 3. Byte
        // 0 of a PNG signature is not a letter and is skipped.
        ASSERT_GT(b.size(), 8u) << k;
        EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 4), "PNG") << k;
    }
    EXPECT_FALSE(fs::exists(dir_ / "spin0007.png"));
    EXPECT_NE(Bytes(dir_ / "spin0001.png"), Bytes(dir_ / "spin0002.png"));
}

TEST_F(AnimateToolTest, AnimateRefusesWhatItCannotDo) {
    struct Case {
        const char* args;
        int status;
        const char* inErr;
    };
    // Status 2 marks a bad command line, status 1 a well-formed command that fails on its files.
    // The limits are tried just outside their range: 0 and 101 for a rate of 1 to 100, and 2001
    // for a size of at most 2000.
    const Case cases[] = {
        {"box.kst walk.txt", 2, "'walk.txt' has no picture extension"},
        {"box.kst walk.bmp --range 2-1", 2, "--range wants A-B"},
        {"box.kst walk.bmp --range 0-5", 2, "has 3 frames; there is no frame 5"},
        {"box.kst walk.bmp --fps 0", 2, "--fps wants images per second from 1 to 100"},
        {"box.kst walk.bmp --fps 101", 2, "--fps wants"},
        {"box.kst walk.bmp --size 2001x10", 2, "each 1 to 2000"},
        {"box.kst walk.bmp --turntable 4 --range 0-1", 2, "--turntable turns one frame"},
        {"box.kst walk.bmp --turntable 0", 2, "--turntable wants"},
        {"box.kst walk.bmp --frame 1", 2, "--frame chooses the frame of --turntable"},
        {"box.kst walk.bmp --turntable 2 --frame 3", 2, "there is no frame 3"},
        {"box.kst walk.bmp --mode shiny", 2, "unknown mode 'shiny'"},
        {"missing.kst walk.bmp", 1, "cannot read 'missing.kst'"},
        {"box.kst no/dir/walk.bmp", 1, "Could not write file: no/dir/walk0001.bmp"},
    };
    for (const Case& c : cases) {
        const ToolResult r = Tool(std::string("animate ") + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << "\nstderr: " << r.err;
        // walk0001.bmp would be the first image of a series. All rows share one directory, so a
        // file left by one row would fail the later rows too.
        EXPECT_FALSE(fs::exists(dir_ / "walk0001.bmp")) << c.args;
    }
}

TEST_F(AnimateToolTest, FrameStepsAreRefusedWithTheEditorsMessage) {
    struct Case {
        const char* steps;
        int status;
        const char* inErr;
    };
    // Status 1 is a step refused while it runs, status 2 a step whose words are wrong. Steps are
    // counted, not words: select-verts, tool and press are steps 1 to 3, so the add-frame during
    // the open drag is step 4. The paste-range row copies first so that frame 5 is the reason for
    // the refusal and not an empty clipboard.
    const Case cases[] = {
        {"delete-frames 0-2", 1, "step 1 (delete-frames 0-2) refused: You must have at least one frame"},
        {"delete-frames 1-2 delete-frame", 1,
         "step 2 (delete-frame) refused: You must have at least one frame"},
        {"move-frames 1-2 after 1", 1, "refused: The frames to move must lie within frames 0 to 2"},
        {"add-frame 7", 1, "step 1 (add-frame 7) refused: There is no frame 7: the model has 3 frames."},
        {"move-frames 0-1 before 4", 1, "There is no frame 4"},
        {"paste replace 50", 1, "refused: Nothing to paste"},
        {"copy paste-range 0-5 10", 1, "step 2 (paste-range 0-5 10) refused: There is no frame 5"},
        {"select-verts 0 tool move press xy 200,150 left - add-frame first", 1,
         "step 4 (add-frame first) refused: The editor ignores"},
        {"delete-frames 2-1", 2, "'2-1' is not a frame range A-B"},
        {"paste replace 101", 2, "'101' is not a whole number from 0 to 100"},
        {"move-frames 0-1 beside 2", 2, "'beside' is not one of before, after"},
        {"add-frame middle", 2, "'middle' is not a whole number"},
    };
    for (const Case& c : cases) {
        const ToolResult r = Tool(std::string("edit box.kst out.kst ") + c.steps);
        EXPECT_EQ(r.status, c.status) << c.steps << "\n" << r.err;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.steps << "\nstderr: " << r.err;
        // Nothing is written even where earlier steps succeeded, as in the row that deletes frames
        // 1-2 before the refused step 2.
        EXPECT_FALSE(fs::exists(dir_ / "out.kst")) << c.steps;
    }
    // Undo brings every frame command back.
    const ToolResult r =
        Tool("edit box.kst - add-frame first rename x move-frames 0-1 after 1 delete-frames 1-2 "
             "undo undo undo undo print frames print counts");
    // There are four edits (add, rename, move, delete) and four undos, so the list and the counts
    // must be those of the untouched box, with frame 0 current again.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("0 * f0\n1   f1\n2   f2\nvertices 8 faces 12 frames 3"), std::string::npos) << r.out;
}
