/*
 * Runs the karst-tool program as a separate process and checks its exit status, its output and the
 * files it writes. Each test starts with quad.kst, a three-frame model saved in a fresh temporary
 * directory, and passes Run a command line with file names relative to that directory. Written
 * files are compared with what the library functions give for the same model, or loaded back with
 * Load. Throughout, status 0 is success, 1 is work that failed at least in part, and 2 is an
 * unusable command line.
 */
#include "formats/Asc.h"
#include "formats/HeaderFile.h"
#include "formats/Native.h"
#include "formats/ThreeDs.h"

#include "MeshTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

using namespace karst;
using namespace karst::meshtest;
namespace fs = std::filesystem;

namespace {

// The status stays -1 unless the command exited normally, so it cannot be mistaken for one of the
// tool's exit codes.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

class MeshToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Three frames of a quad, named walk-1 .. walk-3.
        MakeModel(model_, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}, 3);
        for (int f = 0; f < 3; ++f)
            model_.FrameNames[f] = MakeName<16>("walk-" + std::to_string(f + 1));
        ASSERT_TRUE(SaveNative(model_, dir_.File("quad.kst")).Ok());
    }
    ToolRun Run(const std::string& args) const {
        // The directory change lets tests use bare file names. The quotes keep paths with spaces
        // whole, while args stays unquoted so that the shell splits it into separate arguments.
        // Both output files are overwritten by the next run.
        const std::string cmd =
            "cd '" + dir_.Dir() + "' && '" + KARST_BIN_DIR + "/karst-tool' " + args + " >tool.out 2>tool.err";
        const int raw = std::system(cmd.c_str());
        ToolRun r;
        // std::system returns a wait status, not the exit code, so it has to be decoded first.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(dir_.File("tool.out"));
        r.err = ReadFile(dir_.File("tool.err"));
        return r;
    }
    bool Load(const std::string& name, TCompleteModel& m) const {
        return LoadNative(m, dir_.File(name)).Ok();
    }

    TempDir dir_;
    TCompleteModel model_;
};

} // namespace

TEST_F(MeshToolTest, ConvertWritesOneFrameOrEveryFrame) {
    // Without --frame the tool writes frame 0. Frame numbers count from zero, so --frame 1 below
    // is the frame named walk-2.
    ASSERT_EQ(Run("convert quad.kst first.asc").status, 0);
    EXPECT_EQ(ReadFile(dir_.File("first.asc")), AscFrameText(model_, 0));
    ASSERT_EQ(Run("convert quad.kst second.3ds --frame 1").status, 0);
    EXPECT_EQ(ReadFile(dir_.File("second.3ds")), Export3DSFrameBytes(model_, 1));

    // The frame number goes between the given name and an upper-case extension: all0.ASC,
    // all1.ASC, all2.ASC.
    ASSERT_EQ(Run("convert quad.kst all.asc --all-frames").status, 0);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(ReadFile(dir_.File("all" + std::to_string(f) + ".ASC")), AscFrameText(model_, f)) << f;
    // With frame names the output name "any" gives only the format, and frame 2 ends up in
    // walk-3.3DS.
    ASSERT_EQ(Run("convert quad.kst any.3ds --all-frames --names frame-name").status, 0);
    EXPECT_EQ(ReadFile(dir_.File("walk-3.3DS")), Export3DSFrameBytes(model_, 2));

    const ToolRun missing = Run("convert quad.kst x.asc --frame 7");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no frame 7"), std::string::npos) << missing.err;
    // These three are refused as arguments: --names without --all-frames, an unknown naming scheme
    // and a negative frame. Frame 7 above is well formed and fails only against the model, hence
    // status 1.
    EXPECT_EQ(Run("convert quad.kst x.asc --names frame-name").status, 2);
    EXPECT_EQ(Run("convert quad.kst x.asc --all-frames --names title").status, 2);
    EXPECT_EQ(Run("convert quad.kst x.asc --frame -1").status, 2);
}

TEST_F(MeshToolTest, ConvertReadsMeshesIntoTheStartupModel) {
    ASSERT_EQ(Run("convert quad.kst q.3ds").status, 0);
    ASSERT_EQ(Run("convert q.3ds back.kst").status, 0);
    TCompleteModel back;
    ASSERT_TRUE(Load("back.kst", back));
    EXPECT_EQ(back.Header.NumFrames, 1);
    // The name and the 256 wide skin belong to the startup model. The quad had "walk-1" and a
    // width of 64, which 3DS does not carry over.
    EXPECT_EQ(NameToString(back.FrameNames[0]), "Frame 1");
    EXPECT_EQ(back.Header.SkinWidth, 256);
    ASSERT_EQ(back.Header.NumTris, 2);
    EXPECT_EQ(back.Tris[1].Verts, model_.Tris[1].Verts); // 3DS keeps the winding both ways
    dir_.Write("bad.sqf", "SQF\1");
    const ToolRun bad = Run("convert bad.sqf x.kst");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Error Loading file: bad.sqf"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("SQF file is damaged"), std::string::npos) << bad.err;
}

TEST_F(MeshToolTest, ImportAppendsFramesOrGeometry) {
    TCompleteModel moved;
    // Same vertex and triangle counts as the quad, moved by 5 on X, so it fits as a frame and can
    // be recognized.
    MakeModel(moved, {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}, 1);
    dir_.Write("jump_1.asc", AscFrameText(moved, 0));
    dir_.Write("tri.asc", AscText("t", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    const ToolRun r = Run("import quad.kst out.kst --frames jump_1.asc tri.asc");
    EXPECT_EQ(r.status, 1); // tri.asc does not fit, jump_1.asc is kept
    EXPECT_NE(r.err.find("tri.asc"), std::string::npos) << r.err;
    TCompleteModel out;
    // The output is written although the run reported failure: three old frames plus the one that
    // fitted, named after its file.
    ASSERT_TRUE(Load("out.kst", out));
    ASSERT_EQ(out.Header.NumFrames, 4);
    EXPECT_EQ(NameToString(out.FrameNames[3]), "jump_1");
    EXPECT_EQ(out.Frames[3][1].X, 6.0f);

    ASSERT_EQ(Run("import quad.kst geo.kst --geometry tri.asc").status, 0);
    TCompleteModel geo;
    ASSERT_TRUE(Load("geo.kst", geo));
    EXPECT_EQ(geo.Header.NumVerts, 7);
    EXPECT_EQ(geo.Header.NumTris, 3);
    // The triangle (0, 1, 2) is moved past the quad's 4 vertices to (4, 5, 6), and the ASC import
    // reverses its winding.
    EXPECT_EQ(geo.Tris[2].Verts, (std::array<int16_t, 3>{6, 5, 4}));

    // A file type that is no mesh, both modes at once and no mode at all are argument errors. A
    // missing mesh file is found only on opening it, so that gives 1.
    EXPECT_EQ(Run("import quad.kst x.kst --frames notes.txt").status, 2);
    EXPECT_EQ(Run("import quad.kst x.kst --geometry tri.asc --frames").status, 2);
    EXPECT_EQ(Run("import quad.kst x.kst").status, 2);
    EXPECT_EQ(Run("import quad.kst x.kst --geometry missing.asc").status, 1);
}

TEST_F(MeshToolTest, HeaderAndBoundingBox) {
    ASSERT_EQ(Run("header quad.kst quad.h").status, 0);
    EXPECT_EQ(ReadFile(dir_.File("quad.h")), HeaderFileText(model_));
    // The hyphen of walk-2 is not allowed in a macro name and becomes an underscore. The value is
    // the frame's index, not the number in its name.
    EXPECT_NE(ReadFile(dir_.File("quad.h")).find("#define FRAME_walk_2\t1\n"), std::string::npos);
    EXPECT_EQ(Run("header quad.kst no/dir/quad.h").status, 1);

    const ToolRun all = Run("bbox quad.kst");
    ASSERT_EQ(all.status, 0);
    // Frame f is moved by f on X, so the whole range reaches 1 + 2 = 3 while the current frame 0
    // ends at 1.
    EXPECT_EQ(all.out,
              "\nBBox for Current Frame (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ):\n\t(0, 0, 0), (1, 1, 0)\n"
              "\nBBox for Current Play Range 0 - 2 (MinX, Miny, MinZ), (MaxX, MaxY, MaxZ:\n"
              "\t(0, 0, 0), (3, 1, 0)\n");
    const ToolRun one = Run("bbox quad.kst --range 2-2");
    ASSERT_EQ(one.status, 0);
    EXPECT_NE(one.out.find("Range 2 - 2 (MinX"), std::string::npos);
    EXPECT_NE(one.out.find("\t(2, 0, 0), (3, 1, 0)\n"), std::string::npos) << one.out;
    // Refused ranges: an end past the last frame 2, a start after the end, and text that is no
    // range.
    EXPECT_EQ(Run("bbox quad.kst --range 1-5").status, 2);
    EXPECT_EQ(Run("bbox quad.kst --range 2-1").status, 2);
    EXPECT_EQ(Run("bbox quad.kst --range x").status, 2);
}
