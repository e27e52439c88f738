/*
 * Runs the karst-tool executable as a child process and checks the files it leaves on disk. The
 * fixture supplies a scratch directory, the palette that in-process loads need to agree with the
 * tool's, and a shell helper that returns the exit code. One test compares converted files byte
 * for byte with a second encoder's output. The other sends a model through a chain of formats and
 * compares the geometry that comes back with the original.
 */
#include "LiteralMd2.h"
#include "Md2TestModels.h"
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "image/Palette.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace karst {
namespace {

namespace fs = std::filesystem;

class Md2ToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() / ("karst-md2tool-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // A skin image beside a model is quantised to the program palette: the one karst-tool uses.
        ReadPaletteFile(std::string(KARST_BIN_DIR) + "/QUAKE2.PAL", palette_);
    }
    void TearDown() override {
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    PaletteBytes palette_{};
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The shell splits args, so callers quote paths themselves, and relative names resolve in dir_
    // because of the cd. The result is -1 when the shell did not exit normally, for example when a
    // signal ended it.
    int Run(const std::string& args) const {
        const std::string cmd = "cd '" + dir_.string() + "' && '" + KARST_BIN_DIR + "/karst-tool' " + args +
                                " >tool.out 2>tool.err";
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    fs::path dir_;
};

// karst-tool writes exactly the file a separately written encoder makes of the model it read.
TEST_F(Md2ToolTest, ConvertWritesWhatTheIndependentEncoderWrites) {
    for (const char* real : testmodels::kRealMd2Files) {
        ASSERT_EQ(Run(std::string("convert '") + real + "' out.md2"), 0) << real;
        TCompleteModel m;
        ASSERT_TRUE(LoadMD2(m, real, "", palette_).Ok());
        EXPECT_TRUE(testmodels::ReadBytes(Path("out.md2")) == literal::EncodeMd2(m)) << real;
        // The MDL writer starts its bounds at the working vertices, which a load sets to frame 0.
        ASSERT_EQ(Run(std::string("convert '") + real + "' out.mdl"), 0) << real;
        m.WorkVerts = m.Frames[0];
        EXPECT_TRUE(testmodels::ReadBytes(Path("out.mdl")) == literal::EncodeMdl(m)) << real;
    }
}

TEST_F(Md2ToolTest, ConvertsBetweenMd2MdlAndTheNativeFormat) {
    const char* real = testmodels::kRealMd2Files[1];
    ASSERT_EQ(Run(std::string("convert '") + real + "' a.kst"), 0);
    ASSERT_EQ(Run("convert a.kst b.mdl"), 0);
    ASSERT_EQ(Run("convert b.mdl c.md2"), 0);
    TCompleteModel original, viaMdl, back;
    ASSERT_TRUE(LoadMD2(original, real, "", palette_).Ok());
    ASSERT_TRUE(LoadMDL(viaMdl, Path("b.mdl")).Ok());
    ASSERT_TRUE(LoadMD2(back, Path("c.md2"), "", palette_).Ok());
    ASSERT_EQ(back.Frames.size(), original.Frames.size());
    ASSERT_EQ(back.Tris.size(), original.Tris.size());
    // Two compressions: the model-wide MDL step and then the per-frame MD2 step.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const auto& frame : original.Frames)
        for (const auto& v : frame) {
            const float p[3] = {v.X, v.Y, v.Z};
            for (int a = 0; a < 3; ++a)
                lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        }
    // Allows one step of the widest axis for each compression: an extent of 51 units gives 2 * 51
    // / 255 = 0.4.
    const float tol = 2.0f * std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 255.0f;
    for (std::size_t f = 0; f < back.Frames.size(); f += 17)
        for (std::size_t v = 0; v < back.Frames[f].size(); ++v) {
            EXPECT_NEAR(back.Frames[f][v].X, original.Frames[f][v].X, tol);
            EXPECT_NEAR(back.Frames[f][v].Z, original.Frames[f][v].Z, tol);
        }
    EXPECT_EQ(Run("convert missing.md2 x.mdl"), 1);
}

} // namespace
} // namespace karst
