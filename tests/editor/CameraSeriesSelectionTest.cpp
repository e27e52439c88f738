// "Save Camera Animation..." writes the pictures as the game shows the model: with a selection
// present (and drawn in the camera pane) the images are those of the model with nothing selected,
// and the editor says how many images it wrote and where.
#include "EditorFixture.h"
#include "editor/CameraAnimation.h"
#include "platform/FileAccess.h"
#include "render/ColourScheme.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

using namespace karst;
using namespace karst::test;
namespace fs = std::filesystem;

namespace {

// Drives the whole menu command through a scripted form. SetUp only prepares the directory, so a
// test must call Start to build its model before it calls Save.
class CameraSeriesSelectionTest : public EditorTest {
  protected:
    fs::path dir;
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("karst_anim_sel_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the play range as `base` (64 x 48, 10 images per second) and answers the pixels of each image.
    std::vector<std::vector<std::uint8_t>> Save(const std::string& base) {
        // The answer is queued before the click because the command asks for the form while it
        // runs. The sizes and the rate go through the change handlers, which move the up-down
        // positions; setting the edit texts alone would skip that. Returning true accepts the
        // form.
        host.formAnswers.push_back(FormAnswer<SaveCameraForm>([=, this](SaveCameraForm& f) {
            f.FileNameEdit = (dir / base).string();
            f.WidthEditChange("64");
            f.HeightEditChange("48");
            f.FPSEditChange("10");
            return true;
        }));
        const int written = e.SaveCameraAnimationClick();
        std::vector<std::vector<std::uint8_t>> images;
        const SeriesName name = SplitSeriesBase((dir / base).string());
        // Only as many files are read as the command says it wrote, so callers must check the
        // number of images themselves.
        for (int k = 1; k <= written; ++k) {
            InputFile in(SeriesFileName(name, k));
            std::vector<std::uint8_t> b;
            EXPECT_TRUE(in.ReadAll(b, 1 << 20));
            EXPECT_GT(b.size(), 1078u);
            // In an 8-bit BMP with a full palette the pixels start at 14 + 40 + 256 * 4 = 1078.
            // The min keeps the iterator inside a shorter file, which then yields no pixels after
            // the failed check above.
            images.emplace_back(
                b.begin() + std::min<std::ptrdiff_t>(1078, static_cast<std::ptrdiff_t>(b.size())), b.end());
        }
        return images;
    }
};

// The pixels are palette indices, compared directly with the scheme's indices. An empty picture
// holds nothing and answers false, so a false result means something only for a picture known to
// have pixels.
bool Holds(const std::vector<std::uint8_t>& pixels, const std::vector<std::uint8_t>& colours) {
    return std::any_of(pixels.begin(), pixels.end(), [&](std::uint8_t p) {
        return std::find(colours.begin(), colours.end(), p) != colours.end();
    });
}

} // namespace

TEST_F(CameraSeriesSelectionTest, ImagesCarryNoSelectionMarksAndTheEditorSaysWhatItWrote) {
    struct Case {
        const char* what;
        ElementMode mode;
        Rendering3D rendering;
        bool ticks;
    };
    const Case cases[] = {
        {"selected vertices with ticks", ElementMode::Vertices, Rendering3D::Wireframe, true},
        {"selected vertices without ticks", ElementMode::Vertices, Rendering3D::FlatShaded, false},
        {"selected faces, wireframe", ElementMode::Faces, Rendering3D::Wireframe, false},
        {"selected faces, textured", ElementMode::Faces, Rendering3D::TextureMapped, false},
    };
    const ColourScheme colours;
    const std::vector<std::uint8_t> selection = {colours[SchemeColour::FaceSelectionEdge],
                                                 colours[SchemeColour::VertexSelection],
                                                 colours[SchemeColour::FaceSelection], kSelectedTickColour};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts afresh with a 40 by 40 square of two triangles in two frames. Play
        // range 0 to 1 at 10 images per second gives positions 0 and 1, hence the two images
        // expected below.
        Start({{0, 0, 0}, {40, 0, 0}, {0, 40, 0}, {40, 40, 0}}, {{0, 1, 2}, {1, 3, 2}}, 2);
        e.View.CameraDistance = 200.0f;
        e.Display.Draw3DBackfaces = true;
        e.Display.Rendering = c.rendering;
        e.Display.VertTicks = c.ticks;
        e.Mode = c.mode;
        e.SetPlayRange(0, 1);
        SelectVerts({0, 1, 2, 3});
        SelectFaces({0, 1});
        // The camera pane shows the selection ...
        auto pane = [this] {
            // The redraw is requested explicitly so that Paint draws the present selection into
            // the surface.
            e.RequestRedraw(RedrawRequest::AllPanes());
            e.Paint();
            // The lambda returns by value, so paneSelected stays as it was when later paints
            // change the surface.
            return e.Surface(kPaneCamera).pixels;
        };
        const auto paneSelected = pane();
        SelectVerts({});
        SelectFaces({});
        // Guards the test itself: if the selection made no difference in the pane, matching images
        // would prove nothing.
        ASSERT_NE(pane(), paneSelected);
        SelectVerts({0, 1, 2, 3});
        SelectFaces({0, 1});
        // Ticks, vertex pixels and wireframe edges are drawn in the selection colours themselves.
        const bool rawColours = c.rendering == Rendering3D::Wireframe || c.mode == ElementMode::Vertices;
        if (rawColours) {
            ASSERT_TRUE(Holds(paneSelected, selection));
        }

        // Cleared so that the single message counted below is the report of this save.
        host.messages.clear();
        const auto selected = Save("sel.bmp");
        ASSERT_EQ(selected.size(), 2u);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text,
                  "Wrote 2 images to " + (dir / "sel0001.bmp").string() + " ... sel0002.bmp");
        EXPECT_EQ(host.messages[0].title, "Save Camera Animation");
        // ... the images do not, and they are the images of the model with nothing selected.
        SelectVerts({});
        SelectFaces({});
        // Another base name keeps the two series in separate files; only their pixels are
        // compared.
        const auto plain = Save("plain.bmp");
        ASSERT_EQ(plain.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            if (rawColours) {
                EXPECT_FALSE(Holds(selected[k], selection)) << "image " << k + 1;
            }
            // Stricter than the colour search: a selection that altered pixels in some other
            // colour would also fail here.
            EXPECT_EQ(selected[k], plain[k]) << "image " << k + 1;
        }
        // The document keeps its selection.
        SelectVerts({0, 1, 2, 3});
        EXPECT_EQ(SelectedVerts(), (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST(CameraSeriesReportTest, TheReportNamesTheCountTheFirstAndTheLastImage) {
    struct Case {
        const char* base;
        int written;
        const char* report;
    };
    // The first image is named with its directory and the last without it. One image drops the
    // plural and the range, and zero has a sentence of its own that names no file.
    const Case cases[] = {
        {"/dir/walk.bmp", 36, "Wrote 36 images to /dir/walk0001.bmp ... walk0036.bmp"},
        {"/dir/walk.bmp", 1, "Wrote 1 image to /dir/walk0001.bmp"},
        {"C:\\out\\walk.bmp", 3, "Wrote 3 images to C:\\out\\walk0001.bmp ... walk0003.bmp"},
        {"walk", 12, "Wrote 12 images to walk0001.BMP ... walk0012.BMP"},
        {"/dir/walk.bmp", 0, "Wrote no images: the play range is empty."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeriesReport(SplitSeriesBase(c.base), c.written), c.report) << c.base << " " << c.written;
}
