/*
 * Checks how a path's extension picks a model file kind, and how loading and saving by path behave
 * on success and failure. The load and save tests work on real files in a directory of their own,
 * mostly written from one small triangle model. Its stored normal and centre disagree with its
 * vertices, so a load that recomputes them can be told from one that passes them through. The
 * failure cases pin the message, its title and what must stay untouched.
 */
#include "formats/ModelFile.h"
#include "formats/Native.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

class ModelFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test name and process id keep tests running at the same time out of each other's
        // files; clearing the path first drops leftovers of an earlier run that had the same id.
        dir_ = fs::temp_directory_path() / ("karst-ModelFile-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code the removal does not throw on a file system error, so a failed
        // cleanup does not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// One triangle over three vertices in two frames; the stored centre and normal are deliberately
// not those of any frame.
void MakeTriangleModel(TCompleteModel& m) {
    MakeStartupModel(m);
    // The counts go in before Allocate, which is not passed them; the triangle and both frames are
    // filled only afterwards.
    m.Header.NumVerts = 3;
    m.Header.NumTris = 1;
    m.Header.NumFrames = 2;
    m.Allocate(true);
    m.Tris[0].Verts = {0, 1, 2};
    m.Tris[0].Centre = Vec3(9, 9, 9);
    m.Tris[0].Normal = Vec3(1, 0, 0);
    m.Tris[0].Visible = 0;
    const Vec3 p0[3] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}};
    // Frame 1 is frame 0 raised by 10 in z, so a z of 0 or 10 tells which frame a loaded position
    // came from.
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 3; ++i)
            m.Frames[f][i].SetPos({p0[i].x, p0[i].y, p0[i].z + 10.0f * f});
}

} // namespace

TEST(ModelFileKindTest, ExtensionsIgnoreCase) {
    // Only an extension at the very end counts: a bare "kst", a dot in a directory name and
    // "a.kst.bak" are all Unknown.
    const std::pair<const char*, ModelFileKind> cases[] = {
        {"a.kst", ModelFileKind::Kst},
        {"dir/B.KST", ModelFileKind::Kst},
        {"x.Md2", ModelFileKind::Md2},
        {"x.MDL", ModelFileKind::Mdl},
        {"mesh.asc", ModelFileKind::Asc},
        {"mesh.3DS", ModelFileKind::ThreeDs},
        {"obj.LwO", ModelFileKind::Lwo},
        {"f.sqf", ModelFileKind::Sqf},
        {"a.txt", ModelFileKind::Unknown},
        {"kst", ModelFileKind::Unknown},
        {"dir.kst/file", ModelFileKind::Unknown},
        {"a.kst.bak", ModelFileKind::Unknown},
        {"", ModelFileKind::Unknown},
        {"C:\\q2\\tris.md2", ModelFileKind::Md2},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(ModelFileKindOf(path), kind) << path;
}

TEST_F(ModelFileTest, LoadMakesFrameZeroTheWorkingFrameAndRecomputesNormals) {
    TCompleteModel source, target;
    MakeTriangleModel(source);
    ASSERT_TRUE(SaveNative(source, Path("tri.kst")).Ok());
    const Outcome loaded = LoadModelFile(Path("tri.kst"), target, {});
    ASSERT_TRUE(loaded.Ok());
    EXPECT_TRUE(loaded.Messages().empty());
    ASSERT_EQ(target.WorkVerts.size(), 3u);
    EXPECT_EQ(target.WorkVerts[1].Pos(), Vec3(3, 0, 0));
    // The edges (3,0,0) and (0,3,0) have the cross product (0,0,9), of unit length (0,0,1); the
    // corners average to (1,1,0).
    EXPECT_EQ(target.Tris[0].Normal, Vec3(0, 0, 1));
    EXPECT_EQ(target.Tris[0].Centre, Vec3(1, 1, 0));
    EXPECT_EQ(target.Tris[0].Visible, 0);
    // The reader itself takes centres and normals as stored.
    TCompleteModel raw;
    ASSERT_TRUE(LoadNative(raw, Path("tri.kst")).Ok());
    EXPECT_EQ(raw.Tris[0].Normal, Vec3(1, 0, 0));
}

TEST_F(ModelFileTest, FailedLoadShowsTheMessageAndKeepsTheModel) {
    const std::string damaged = Path("damaged.kst");
    {
        TCompleteModel m;
        MakeTriangleModel(m);
        ASSERT_TRUE(SaveNative(m, damaged).Ok());
        // One byte short turns 65971 into the 65970 of the message below, so a change to the test
        // model's size changes both numbers there.
        fs::resize_file(damaged, fs::file_size(damaged) - 1);
    }
    const std::pair<std::string, std::string> cases[] = {
        {Path("missing.kst"), "Cannot read file: " + Path("missing.kst") + " (no such file)"},
        {damaged,
         "Error Loading file: " + damaged +
             "\nThe KST File is damaged: it is 65970 bytes long, but its header describes 65971 bytes."},
        {Path("model.txt"), "Error Loading file: " + Path("model.txt")},
        {Path("model.md2"), "Cannot read file: " + Path("model.md2") + " (no such file)"},
    };
    for (const auto& [path, told] : cases) {
        TCompleteModel target;
        MakeStartupModel(target);
        // The name marks the target, so a failed load that had replaced or reset the model would
        // show.
        target.FrameNames[0] = MakeName<kFrameNameSize>("kept");
        const Outcome r = LoadModelFile(path, target, {});
        EXPECT_FALSE(r.Ok()) << path;
        ASSERT_EQ(r.Messages().size(), 1u) << path;
        EXPECT_EQ(r.Messages().back().text, told);
        EXPECT_EQ(r.Messages().back().title, "Error");
        EXPECT_EQ(NameToString(target.FrameNames[0]), "kept") << path;
        EXPECT_EQ(target.Skins.size(), 1u) << path;
    }
}

TEST_F(ModelFileTest, SaveWritesNativeAndReportsFailures) {
    TCompleteModel m;
    MakeTriangleModel(m);
    const Outcome saved = SaveModelFile(Path("out.KST"), m, {});
    EXPECT_TRUE(saved.Ok());
    EXPECT_EQ(fs::file_size(Path("out.KST")), NativeBytes(m)->size());
    EXPECT_TRUE(saved.Messages().empty());

    // Three ways to fail: a directory that does not exist, an unknown extension, and a kind that
    // is recognised but not saved.
    for (const std::string& path : {Path("no/dir/out.kst"), Path("out.txt"), Path("out.lwo")}) {
        const Outcome r = SaveModelFile(path, m, {});
        EXPECT_FALSE(r.Ok()) << path;
        ASSERT_EQ(r.Messages().size(), 1u) << path;
        // Finding the text at position 0 is a prefix test, leaving open any reason that follows
        // the path.
        EXPECT_EQ(r.Messages().back().text.rfind("Error Saving file: " + path, 0), 0u) << path;
        EXPECT_EQ(r.Messages().back().title, "Error");
        EXPECT_FALSE(fs::exists(path)) << path;
    }
}
