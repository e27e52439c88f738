// Two editor sessions in one process, as the tests have them and a second document window would:
// each runs with resources of its own (host, palette, colour scheme), and neither sees the other's.
#include "editor/Editor.h"
#include "editor/Resources.h"
#include "formats/Md2.h"
#include "image/DIBitmap8.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "image/Png.h"
#include "image/SkinImageFile.h"
#include "md2/Md2TestModels.h"
#include "platform/FileAccess.h"
#include "platform/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace karst {
namespace {

namespace fs = std::filesystem;

// One session: its host, its resources and the editor that runs with them.
struct Session {
    ScriptedHost host;
    Resources resources{host};
    EditorView view;
    Editor editor{view, resources};

    Session() {
        editor.FormCreate();
        editor.SetPaneSizes(60, 40);
    }
};

// The value most pixels of the pane hold: its background.
std::uint8_t MostFrequentPixel(const TDIBitmap8& s) {
    std::map<std::uint8_t, int> counts;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            ++counts[s.At(x, y)];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

class TwoSessionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("karst_twosessions_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The first session reads the program's palette file, the second has a grey ramp of its own.
        ASSERT_EQ(ReadPaletteFile(std::string(KARST_BIN_DIR) + "/QUAKE2.PAL", a.resources.palette),
                  TableFileStatus::Ok);
        for (std::size_t i = 0; i < kPaletteBytes; ++i)
            b.resources.palette[i] = static_cast<std::uint8_t>(i / 3);
        a.resources.colours[SchemeColour::Background] = 17;
        b.resources.colours[SchemeColour::Background] = 42;
        for (Session* s : {&a, &b})
            s->editor.Doc.BasePath = dir.string() + "/";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // An MD2 model whose skin is a colourful PNG picture, which a load quantises to the palette of
    // the session loading it. Answers the model's path; `png` receives the picture's bytes.
    std::string WriteModelWithPngSkin(std::vector<std::uint8_t>& png) const {
        TCompleteModel m;
        testmodels::MakeTorus(m, 4, 3, 1);
        const int w = m.Header.SkinWidth, h = m.Header.SkinHeight;
        PaletteBytes colourful{};
        for (int i = 0; i < 256; ++i) {
            colourful[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i);
            colourful[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(255 - i);
            colourful[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>(i * 7);
        }
        TDIBitmap8 picture;
        picture.SetSize(w, h);
        picture.SetPalette(colourful.data(), false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.At(x, y) = static_cast<std::uint8_t>(x + 3 * y);
        png = EncodePng(picture);
        EXPECT_TRUE(WriteFileAtomically((dir / "skin.png").string(), png));
        m.SkinNames[0] = MakeName<kSkinNameSize>("skin.png");
        const std::string path = (dir / "model.md2").string();
        EXPECT_TRUE(SaveMD2(m, path).Ok());
        return path;
    }

    fs::path dir;
    Session a, b;
};

TEST_F(TwoSessionsTest, EachSessionSeesOnlyItsOwnPaletteHostAndColours) {
    std::vector<std::uint8_t> png;
    const std::string model = WriteModelWithPngSkin(png);
    IndexedImage inA, inB;
    ASSERT_TRUE(DecodeSkinImage(png.data(), png.size(), a.resources.palette.data(), inA).Ok());
    ASSERT_TRUE(DecodeSkinImage(png.data(), png.size(), b.resources.palette.data(), inB).Ok());
    ASSERT_NE(inA.pixels, inB.pixels) << "the two palettes must quantise the picture differently";

    // Opening the model: each session's dialog and notice go to its own host, and each skin is
    // quantised to its own palette, whichever session loaded first.
    a.host.openAnswers.push_back({model});
    b.host.openAnswers.push_back({model});
    b.editor.Doc.OpenClick();
    EXPECT_TRUE(a.host.dialogRequests.empty());
    EXPECT_TRUE(a.host.messages.empty());
    EXPECT_EQ(a.host.openAnswers.size(), 1u);
    a.editor.Doc.OpenClick();
    ASSERT_EQ(a.host.dialogRequests.size(), 1u);
    ASSERT_EQ(b.host.dialogRequests.size(), 1u);
    ASSERT_EQ(a.host.messages.size(), 1u);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(a.host.messages[0].text,
              "The skin " + dir.string() + "/skin.png was quantised to the program palette.");
    ASSERT_EQ(a.editor.Doc.Main.Skins.size(), 1u);
    ASSERT_EQ(b.editor.Doc.Main.Skins.size(), 1u);
    EXPECT_EQ(a.editor.Doc.Main.Skins[0], inA.pixels);
    EXPECT_EQ(b.editor.Doc.Main.Skins[0], inB.pixels);

    // The panes are drawn in each session's colour scheme.
    a.editor.Paint();
    b.editor.Paint();
    EXPECT_EQ(MostFrequentPixel(a.editor.Surface(kPaneXY)), 17);
    EXPECT_EQ(MostFrequentPixel(b.editor.Surface(kPaneXY)), 42);

    // A dialog of the editor itself ("Grid Position") is shown by the session's own host.
    a.editor.GroundPlanePositionClick();
    EXPECT_EQ(a.host.groundPlaneShown.size(), 1u);
    EXPECT_TRUE(b.host.groundPlaneShown.empty());

    // Exporting to MD2 writes the named skin as a PCX image in the session's palette, the file and
    // skin names coming from the session's own dialogs.
    for (auto [s, name] : {std::pair{&a, "a"}, std::pair{&b, "b"}}) {
        s->host.saveAnswers = {(dir / (std::string(name) + ".md2")).string()};
        s->host.openAnswers = {{(dir / name / "skin.pcx").string()}};
    }
    ASSERT_TRUE(a.editor.Doc.ExporttoMD2Click());
    EXPECT_EQ(b.host.saveAnswers.size(), 1u) << "the first export asked the other session's host";
    ASSERT_TRUE(b.editor.Doc.ExporttoMD2Click());
    for (auto [s, name] : {std::pair{&a, "a"}, std::pair{&b, "b"}}) {
        SCOPED_TRACE(name);
        std::array<std::uint8_t, 768> carried{};
        ASSERT_TRUE(ReadPcxPalette(FilePart{(dir / name / "skin.pcx").string()}, carried).Ok());
        EXPECT_TRUE(std::equal(carried.begin(), carried.end(), s->resources.palette.begin()));
        TCompleteModel back;
        ASSERT_TRUE(LoadMD2(back, (dir / (std::string(name) + ".md2")).string(), dir.string() + "/",
                            s->resources.palette)
                        .Ok());
        ASSERT_EQ(back.Skins.size(), 1u);
        EXPECT_EQ(back.Skins[0], s->editor.Doc.Main.Skins[0]);
    }
}

// Changing one session's palette or scheme after both started leaves the other as it was.
TEST_F(TwoSessionsTest, ChangingOneSessionsResourcesLeavesTheOthersAlone) {
    const PaletteBytes before = b.resources.palette;
    a.resources.palette = BlankPalette();
    a.resources.colours[SchemeColour::Background] = 99;
    EXPECT_EQ(b.resources.palette, before);
    EXPECT_EQ(&b.editor.Doc.Palette(), &b.resources.palette);
    EXPECT_EQ(&a.editor.Doc.Palette(), &a.resources.palette);
    EXPECT_EQ(&a.editor.SkinEdit.Colours(), &a.resources.colours);
    EXPECT_EQ(&b.editor.SkinEdit.Colours(), &b.resources.colours);
    a.editor.Paint();
    b.editor.Paint();
    EXPECT_EQ(MostFrequentPixel(a.editor.Surface(kPaneXY)), 99);
    EXPECT_EQ(MostFrequentPixel(b.editor.Surface(kPaneXY)), 42);
}

} // namespace
} // namespace karst
