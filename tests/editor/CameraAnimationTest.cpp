/*
 * Checks how a camera animation becomes numbered image files, by writing real files and reading
 * them back. The naming and position tests call the pure functions alone, and the series tests
 * join them: a request carries the model, picture size and split base name, and the positions say
 * which images to write. The fixture gives each of those tests a three-frame model and a scratch
 * directory that exists only for that test. The last test covers the form that supplies the
 * picture size and the rate.
 */
#include "editor/CameraAnimation.h"

#include "platform/FileAccess.h"
#include "platform/FileDialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace karst;
namespace fs = std::filesystem;

namespace {

std::string TestName() {
    // current_test_info() is null when no test is running, so call this only from SetUp or a test
    // body.
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

class CameraSeriesTest : public ::testing::Test {
  protected:
    fs::path dir;
    TCompleteModel model;

    void SetUp() override {
        // The test name and process id keep tests running in parallel out of each other's
        // directory. The remove_all below clears what an aborted run with the same id may have
        // left.
        dir = fs::temp_directory_path() / ("karst_series_" + TestName() + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // One large triangle that moves 15 units along Y per frame, in view of the camera.
        model.Header = TModelHeader{};
        model.Header.NumVerts = 3;
        model.Header.NumTris = 1;
        model.Header.NumFrames = 3;
        model.Header.NumSkinVerts = 1;
        // The header counts must be set before this call, and the frames and triangles may be
        // indexed only after it.
        model.Allocate(true);
        for (int f = 0; f < 3; ++f) {
            // Vertex 1 gets Y = 0, 15 and 30 in frames 0, 1 and 2, so its work Y tells a test
            // which frame the model stands on.
            const float y = 15.0f * static_cast<float>(f);
            auto& fr = model.Frames[static_cast<std::size_t>(f)];
            fr[0].SetPos({-10, y - 10, 0});
            fr[1].SetPos({10, y, 0});
            fr[2].SetPos({-10, y + 10, 5});
        }
        model.Tris[0].Verts = {0, 1, 2};
        model.Empty = false;
        model.SetWorkFrame(0, -1);
    }
    void TearDown() override { fs::remove_all(dir); }

    CameraSeriesRequest Request(const std::string& base) {
        CameraSeriesRequest r;
        // The request points at the fixture's model and does not own it.
        r.Model = &model;
        r.Options.panX = r.Options.panY = r.Options.panZ = 0.0;
        r.Options.cullBackFaces = 0;
        r.Width = 64;
        r.Height = 48;
        r.Name = SplitSeriesBase((dir / base).string());
        return r;
    }
    std::vector<std::uint8_t> Bytes(const std::string& name) {
        InputFile in((dir / name).string());
        std::vector<std::uint8_t> b;
        // EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value. A failed read is reported with the file's name and the test goes on.
        EXPECT_TRUE(in.ReadAll(b, 1 << 20)) << name;
        return b;
    }
};

} // namespace

TEST(CameraSeriesNamingTest, NamesAreTheStemAFourDigitNumberAndTheExtension) {
    struct Case {
        const char* base;
        int k;
        const char* name;
    };
    // Four digits is a minimum width: 999 is padded to 0999, while 10000 keeps all five. The
    // base's own extension is kept as spelled, and .BMP is added only where there is none.
    const Case cases[] = {
        {"C:\\out\\walk.bmp", 1, "C:\\out\\walk0001.bmp"},
        {"C:\\out\\walk.bmp", 3, "C:\\out\\walk0003.bmp"},
        {"/tmp/walk.bmp", 10, "/tmp/walk0010.bmp"},
        {"/tmp/walk.bmp", 999, "/tmp/walk0999.bmp"},
        {"/tmp/walk.bmp", 1000, "/tmp/walk1000.bmp"},
        {"/tmp/walk.bmp", 10000, "/tmp/walk10000.bmp"},
        {"", 1, "0001.BMP"},
        {"", 1000, "1000.BMP"},
        {"", 10000, "10000.BMP"},
        {"/tmp/run", 2, "/tmp/run0002.BMP"},                 // no extension
        {"/tmp/take.v2/run", 2, "/tmp/take.v2/run0002.BMP"}, // a dot in a directory is no extension
        {"C:walk", 4, "C:walk0004.BMP"},
        {"a/b.c.png", 7, "a/b.c0007.png"}, // the last dot of the file name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(SeriesFileName(SplitSeriesBase(c.base), c.k), c.name);
    }
}

TEST(CameraSeriesNamingTest, ImagesStepThroughThePlayRangeAtTenFramesPerSecond) {
    EXPECT_EQ(SeriesPositions(0, 2, 10), (std::vector<float>{0, 1, 2}));
    // The step is 10 divided by the rate: 20 gives 0.5 and five positions, 5 gives 2 and two
    // positions. The last frame is included when a step lands on it.
    EXPECT_EQ(SeriesPositions(0, 2, 20), (std::vector<float>{0, 0.5f, 1, 1.5f, 2}));
    EXPECT_EQ(SeriesPositions(0, 2, 5), (std::vector<float>{0, 2}));
    EXPECT_EQ(SeriesPositions(4, 4, 1), (std::vector<float>{4}));
    EXPECT_TRUE(SeriesPositions(3, 2, 10).empty()); // first after last: no image
    // A rate of zero has no step, and the answer is an empty list.
    EXPECT_TRUE(SeriesPositions(0, 2, 0).empty());
}

TEST_F(CameraSeriesTest, TheSeriesShowsFrameTruncOfEachPosition) {
    const CameraSeriesRequest r = Request("walk.bmp");
    const SeriesResult result = WriteCameraSeries(r, SeriesPositions(0, 2, 20));
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.Written, 5);
    const std::vector<std::uint8_t> images[] = {Bytes("walk0001.bmp"), Bytes("walk0002.bmp"),
                                                Bytes("walk0003.bmp"), Bytes("walk0004.bmp"),
                                                Bytes("walk0005.bmp")};
    EXPECT_FALSE(fs::exists(dir / "walk0006.bmp"));
    // Fatal, since the next lines index into the bytes.
    ASSERT_GT(images[0].size(), 1078u);
    EXPECT_EQ(images[0][0], 'B');
    EXPECT_EQ(images[0][1], 'M');
    // Frames 0, 0, 1, 1, 2, without blending between frames.
    EXPECT_EQ(images[0], images[1]);
    // Position 0.5 still shows frame 0 and 1.5 still shows frame 1, so the picture changes only
    // between images 2 and 3 and between 4 and 5.
    EXPECT_NE(images[1], images[2]);
    EXPECT_EQ(images[2], images[3]);
    EXPECT_NE(images[3], images[4]);
    EXPECT_NE(images[0], images[4]);
    // The document's model is not animated.
    EXPECT_EQ(model.WorkVerts[1].Y, 0.0f);
}

TEST_F(CameraSeriesTest, TheSeriesStopsAtTheFirstImageThatCannotBeWritten) {
    // A directory blocks the write even for a user whom file permissions would not stop.
    fs::create_directories(dir / "walk0002.bmp"); // a directory where the second image should go
    const CameraSeriesRequest r = Request("walk.bmp");
    const SeriesResult result = WriteCameraSeries(r, SeriesPositions(0, 2, 10));
    EXPECT_FALSE(result.Ok());
    // Written counts the images finished before the failure; the third is not attempted.
    EXPECT_EQ(result.Written, 1);
    EXPECT_EQ(result.FailedName, (dir / "walk0002.bmp").string());
    EXPECT_EQ(result.Result.Text(), "Could not write file: " + (dir / "walk0002.bmp").string() + "\n");
    EXPECT_TRUE(fs::exists(dir / "walk0001.bmp"));
    EXPECT_FALSE(fs::exists(dir / "walk0003.bmp"));

    // The writer does not create the directory, so the very first image fails.
    const CameraSeriesRequest missing = Request("no such dir/walk.bmp");
    const SeriesResult none = WriteCameraSeries(missing, SeriesPositions(0, 2, 10));
    EXPECT_EQ(none.Written, 0);
    EXPECT_EQ(none.FailedName, (dir / "no such dir/walk0001.bmp").string());
}

TEST_F(CameraSeriesTest, TheReferenceModelFollowsTheImagesAndIsBroughtBack) {
    TCompleteModel reference;
    reference.Assign(model);
    // The series ends on frame 2, where this Y would be 30. Reading 15 afterwards shows that
    // RestoreFrame put the reference back on frame 1.
    reference.SetWorkFrame(1, -1);
    CameraSeriesRequest r = Request("ref.bmp");
    r.Reference = &reference;
    r.RestoreFrame = 1;
    const SeriesResult result = WriteCameraSeries(r, SeriesPositions(0, 2, 10));
    EXPECT_EQ(result.Written, 3);
    EXPECT_EQ(reference.WorkVerts[1].Y, 15.0f);
}

TEST_F(CameraSeriesTest, ATurntableTurnsTheCameraOnceRoundTheFrame) {
    CameraSeriesRequest r = Request("turn.png");
    // Encode decides the file's contents whatever the extension says. Here it stores the bare
    // pixels, which makes each file 64 * 48 = 3072 bytes.
    r.Encode = [](const TDIBitmap8& s) {
        return std::vector<std::uint8_t>(s.pixels.begin(), s.pixels.end());
    };
    const SeriesResult result = WriteTurntableSeries(r, 2, 4);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.Written, 4);
    EXPECT_NE(Bytes("turn0001.png"), Bytes("turn0002.png"));
    EXPECT_EQ(Bytes("turn0001.png").size(), static_cast<std::size_t>(64 * 48));
    EXPECT_FALSE(fs::exists(dir / "turn0005.png"));
}

TEST(CameraSeriesFormTest, TheImageSizeComesFromTheClampedUpDowns) {
    SaveCameraForm form;
    EXPECT_EQ(form.WidthUpDown.Position, 400);
    EXPECT_EQ(form.HeightUpDown.Position, 300);
    // 5000 is cut to 2000, 0 is raised to 1, and text that is no number leaves the rate at 10.
    // ShowPositions then puts these positions into the edit texts.
    form.WidthEditChange("5000");
    form.HeightEditChange("0");
    form.FPSEditChange("abc");
    EXPECT_EQ(form.WidthUpDown.Position, 2000);
    EXPECT_EQ(form.HeightUpDown.Position, 1);
    EXPECT_EQ(form.FRPUpDown.Position, 10);
    form.ShowPositions();
    EXPECT_EQ(form.WidthEdit, "2000");
    EXPECT_EQ(form.HeightEdit, "1");
    EXPECT_EQ(form.FPSEdit, "10");

    const FileDialogRequest dlg = FileDialogFor(FileDialog::CameraImages);
    EXPECT_EQ(dlg.title, "Choose Output Base Filename");
    EXPECT_EQ(dlg.filter, "Windows Bitmap Files (*.BMP)|*.BMP");
    EXPECT_EQ(dlg.defaultExtension, "BMP");
}
