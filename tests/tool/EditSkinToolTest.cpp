// karst-tool edit: the skin editor's steps run through the program on two skin triangles, with what
// they print, write and refuse; and karst-tool skin, which runs the same steps alone.
#include "StepsRun.h"
#include "ToolRunner.h"
#include "skins/SkinTestModel.h"

#include "formats/Native.h"
#include "image/DIBitmap8.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "image/Png.h"
#include "script/EditSkinSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using test::ReadText;
using test::ToolResult;

// SetUp writes one model and three pictures; the tests run the program on them and judge the
// printed text or the model read back. No test names quad.kst as its output, so every run starts
// from the same two triangles.
class EditSkinToolTest : public test::ToolDirTest {
  protected:
    EditSkinToolTest() : ToolDirTest("EditSkin") {}
    // Two triangles on a 64 x 32 skin sharing the skin edge 1-2, skin vertices 0 (10,10) 1 (30,10)
    // 2 (10,20) 3 (30,20), two skins; the vertices lie in the plane x = 0 at y 0 or 2, z 0 or -1.
    void SetUp() override {
        ToolDirTest::SetUp();
        TCompleteModel m;
        test::MakeQuadModel(m, 2);
        ASSERT_TRUE(SaveNative(m, Path("quad.kst")).Ok());
        // An 8 x 4 image whose pixel (x, y) holds 10 y + x, in the palette karst-tool runs with.
        ASSERT_NE(ReadPaletteFile(std::string(KARST_BIN_DIR) + "/QUAKE2.PAL", palette_),
                  TableFileStatus::Missing);
        // The values run from 0 to 37 and no two pixels share one, so a single pixel read back
        // later shows which row and column it came from.
        TDIBitmap8 image;
        image.SetSize(8, 4);
        image.SetPalette(palette_.data(), false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                image.At(x, y) = static_cast<std::uint8_t>(10 * y + x);
        ASSERT_TRUE(WritePcx(image, Path("small.pcx")).Ok());
        // The same pixels in a palette one entry on: pixel v shows the program colour v + 1.
        PaletteBytes shifted{};
        // Three bytes are one entry, so entry v takes the colour of entry v + 1 and entry 255
        // wraps round to entry 0. Pixel value 35 then shows program colour 36, which the remap
        // cases below look for.
        for (std::size_t i = 0; i < 768; ++i)
            shifted[i] = palette_[(i + 3) % 768];
        // Only the palette changes; the pixel values stay those of small.pcx. Any difference
        // between importing the two files therefore comes from the palette alone.
        image.SetPalette(shifted.data(), false);
        ASSERT_TRUE(WritePcx(image, Path("shifted.pcx")).Ok());
        // A 6 x 4 picture: its rows are 8 pixels apart once read (the width rounded up to 4).
        TDIBitmap8 odd;
        // A width of 6 tells the true width from the row distance of 8: the import case for this
        // file expects the mapping of an 8-wide skin.
        odd.SetSize(6, 4);
        odd.Clear(3);
        ASSERT_TRUE(WritePng(odd, Path("odd.png")).Ok());
    }
    // Reads a model back from the test's directory. The check is not fatal, so on a failed load
    // the caller goes on with whatever m then holds.
    void Written(TCompleteModel& m, const std::string& name) const {
        EXPECT_TRUE(LoadNative(m, Path(name)).Ok());
    }
    // The colour of a program palette entry.
    std::array<std::uint8_t, 3> Colour(int index) const {
        // Index must lie in 0 to 255; 255 reads bytes 765 to 767. Remapped pixels are compared
        // through this function because two palette entries may hold the same colour, and then
        // either index is a right answer.
        const std::size_t i = 3 * static_cast<std::size_t>(index);
        return {palette_[i], palette_[i + 1], palette_[i + 2]};
    }
    // Filled by SetUp from the palette file beside the program and used both to make the pictures
    // and to work out the expected colours.
    PaletteBytes palette_{};
};

// The print of the untouched mapping: index, S, T and 1 if selected. Rows that end where they
// began expect this, and clear the selection first where one was made, as it would show in the
// last column.
constexpr const char* kStart = "0 10 10 0\n1 30 10 0\n2 10 20 0\n3 30 20 0\n";

} // namespace

TEST_F(EditSkinToolTest, SkinStepsPrintWhatTheSkinEditorDid) {
    // The steps go on the command line as they stand, and out is the whole of standard output, so
    // an extra or missing line fails the row.
    struct Case {
        const char* steps;
        const char* out;
    };
    // At zoom 2 the press at 60,40 is skin pixel 30,20, vertex 3. The move from 20,15 to 25,18
    // adds 5 to S and 3 to T, and with axis x only the 5. The scale drag ten pixels up makes T 1.1
    // times as tall about its centre 15, so 10 becomes 9.5 and 20 becomes 20.5. Mirroring swaps S
    // 10 and 30. Detaching face 0 copies only vertices 1 and 2, which the other face shares;
    // vertex 0 is its own.
    const Case cases[] = {
        {"print skin-verts", kStart},
        // Clicks and boxes, at zoom 1 and 2 (pixels of the view are skin pixels times the zoom).
        {"skin-press 10,10 left - skin-release print skin-verts",
         "0 10 10 1\n1 30 10 0\n2 10 20 0\n3 30 20 0\n"},
        {"skin-press 5,5 left - skin-pointer 35,12 skin-release print skin-verts",
         "0 10 10 1\n1 30 10 1\n2 10 20 0\n3 30 20 0\n"},
        {"skin-zoom 2 skin-press 60,40 left - skin-release print skin-verts",
         "0 10 10 0\n1 30 10 0\n2 10 20 0\n3 30 20 1\n"},
        {"skin-select all skin-press 30,10 left alt skin-release print skin-verts",
         "0 10 10 1\n1 30 10 0\n2 10 20 1\n3 30 20 1\n"},
        {"skin-select-verts 1-2 skin-select inverse print skin-verts",
         "0 10 10 1\n1 30 10 0\n2 10 20 0\n3 30 20 1\n"},
        {"skin-mode face skin-press 15,12 left - skin-release skin-detach print skin-verts",
         "0 10 10 0\n1 30 10 0\n2 10 20 0\n3 30 20 0\n4 30 10 0\n5 10 20 0\n"},
        // The drags on the axes down, and their undo.
        {"skin-select all skin-tool move skin-press 20,15 left - skin-pointer 25,18 skin-release print "
         "skin-verts",
         "0 15 13 1\n1 35 13 1\n2 15 23 1\n3 35 23 1\n"},
        {"skin-axes x skin-select all skin-tool move skin-press 20,15 left - skin-pointer 25,18 skin-release "
         "print skin-verts",
         "0 15 10 1\n1 35 10 1\n2 15 20 1\n3 35 20 1\n"},
        {"skin-axes y skin-select all skin-tool scale skin-press 20,15 left - skin-pointer 20,5 skin-release "
         "print skin-verts",
         "0 10 9.5 1\n1 30 9.5 1\n2 10 20.5 1\n3 30 20.5 1\n"},
        {"skin-select all skin-tool move skin-press 20,15 left - skin-pointer 25,18 skin-release skin-undo "
         "skin-select none print skin-verts",
         kStart},
        {"skin-select all skin-tool move skin-press 20,15 left - skin-pointer 25,18 skin-release skin-undo "
         "skin-redo skin-select-verts - print skin-verts",
         "0 15 13 0\n1 35 13 0\n2 15 23 0\n3 35 23 0\n"},
        // The Modify panel.
        {"skin-select-verts 0-1 skin-mirror print skin-verts",
         "0 30 10 1\n1 10 10 1\n2 10 20 0\n3 30 20 0\n"},
        {"skin-axes y skin-select-verts 0,2 skin-mirror print skin-verts",
         "0 10 20 1\n1 30 10 0\n2 10 10 1\n3 30 20 0\n"},
        {"skin-select-verts 1,3 skin-weld print skin-verts", "0 10 10 0\n1 30 10 1\n2 10 20 0\n"},
        {"skin-select-faces 0 skin-mode face skin-detach print skin-verts",
         "0 10 10 0\n1 30 10 0\n2 10 20 0\n3 30 20 0\n4 30 10 0\n5 10 20 0\n"},
        {"skin-select-verts 3 skin-delete print skin-verts", "0 10 10 0\n1 30 10 0\n2 10 20 0\n"},
        // Get Position from the front: S = y, T = -z, spread over 10 ... 100, the new skin vertices
        // selected.
        {"mode face select-faces 0-1 get-position front 180 off print skin-verts",
         "0 10 10 1\n1 100 10 1\n2 10 100 1\n3 100 100 1\n"},
        {"mode face select-faces 0-1 get-position back 180 off print skin-verts",
         "0 100 10 1\n1 10 10 1\n2 100 100 1\n3 10 100 1\n"},
        {"mode face select-faces 0-1 get-position back 180 on print skin-verts",
         "0 10 10 1\n1 100 10 1\n2 10 100 1\n3 100 100 1\n"},
        // Resize scales the mapping; an imported 8 x 4 image resizes the skins to it.
        {"skin-resize 32 8 print skin-verts", "0 5 2.5 0\n1 15 2.5 0\n2 5 5 0\n3 15 5 0\n"},
        {"skin-import small.pcx print skin-verts",
         "0 1.25 1.25 0\n1 3.75 1.25 0\n2 1.25 2.5 0\n3 3.75 2.5 0\n"},
        {"skin-import odd.png print skin-verts",
         "0 1.25 1.25 0\n1 3.75 1.25 0\n2 1.25 2.5 0\n3 3.75 2.5 0\n"},
        // The skin mesh goes out and comes back.
        {"skin-mesh-export mesh.asc skin-select all skin-tool move skin-press 20,15 left - skin-pointer "
         "25,18 "
         "skin-release skin-mesh-import mesh.asc skin-select-verts - print skin-verts",
         kStart},
    };
    // Get Position maps y 0 to 2 and z 0 to -1 onto 10 to 100; from the back S runs the other way,
    // and "on" turns it round again. Resizing from 64 x 32 to 32 x 8 halves S and quarters T:
    // 30,20 becomes 15,5. Importing an 8 x 4 picture divides both by 8. The 6-wide picture gives
    // the same S of 1.25; a width of 6 would give 0.9375.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const ToolResult r = Tool(std::string("edit quad.kst - ") + c.steps);
        // Neither check is fatal, so one run of the test reports all failing rows, each named by
        // the trace above.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(EditSkinToolTest, SkinCommandsChangeTheWrittenModel) {
    // Holds the skins as they were. The checks below capture it by reference, so it must be
    // declared before the table and outlive it.
    TCompleteModel before;
    Written(before, "quad.kst");
    // A check gets the model read back from out.kst. An ASSERT inside it leaves only that check,
    // not the test, so the rows after it still run.
    struct Case {
        const char* steps;
        std::function<void(const TCompleteModel&)> check;
    };
    const Case cases[] = {
        // The copy of the current skin 1 goes before the first; skin 1 moved to 2.
        {"skin 1 skin-add first",
         [&](const TCompleteModel& m) {
             // The count is asserted first because the lines after it index the skins; a shorter
             // vector would be read past its end.
             ASSERT_EQ(m.Skins.size(), 3u);
             EXPECT_EQ(m.Skins[0], before.Skins[1]);
             EXPECT_EQ(m.Skins[1], before.Skins[0]);
             EXPECT_EQ(m.Skins[2], before.Skins[1]);
         }},
        {"skin-add last",
         [&](const TCompleteModel& m) {
             // With no skin step before it the current skin is 0, so that is the one copied to the
             // end.
             ASSERT_EQ(m.Skins.size(), 3u);
             EXPECT_EQ(m.Skins[2], before.Skins[0]);
         }},
        {"skin 1 skin-add 0",
         [&](const TCompleteModel& m) {
             // The number names the skin the copy goes after: the copy of skin 1 lands at index 1
             // and the original moves on to 2, so both hold the same bytes.
             ASSERT_EQ(m.Skins.size(), 3u);
             EXPECT_EQ(m.Skins[1], before.Skins[1]);
             EXPECT_EQ(m.Skins[2], before.Skins[1]);
         }},
        {"skin-delete-current",
         [&](const TCompleteModel& m) {
             // Skin 0 is current at the start and goes, so the former skin 1 is what remains.
             ASSERT_EQ(m.Skins.size(), 1u);
             EXPECT_EQ(m.Skins[0], before.Skins[1]);
         }},
        {"skin 1 skin-clear",
         [&](const TCompleteModel& m) {
             // Clearing fills the current skin with index 0, all 64 x 32 bytes, and must leave the
             // other skin alone.
             EXPECT_EQ(m.Skins[0], before.Skins[0]);
             EXPECT_EQ(m.Skins[1], std::vector<std::uint8_t>(64 * 32, 0));
         }},
        {"skin 1 skin-clear skin-undo",
         [&](const TCompleteModel& m) { EXPECT_EQ(m.Skins[1], before.Skins[1]); }},
        {"skin-resize 32 8",
         [&](const TCompleteModel& m) {
             // The size is shared by all skins through the header, and the stored picture must
             // have the new length of 32 x 8 = 256 bytes.
             EXPECT_EQ(m.Header.SkinWidth, 32);
             EXPECT_EQ(m.Header.SkinHeight, 8);
             EXPECT_EQ(m.Skins[1], std::vector<std::uint8_t>(32 * 8, 0));
         }},
        {"skin 1 skin-import small.pcx",
         [&](const TCompleteModel& m) {
             // The import takes the picture's size for the whole model, so skin 0 is cut to 8 x 4
             // as well. Its texel (2, 1) moves from offset 66 in rows of 64 to offset 10 in rows
             // of 8.
             EXPECT_EQ(m.Header.SkinWidth, 8);
             EXPECT_EQ(m.Header.SkinHeight, 4);
             // Must hold before the read at 3 x 8 + 5 = 29. The picture has 10 x 3 + 5 = 35 there,
             // so swapped rows and columns or a flipped picture would show.
             ASSERT_EQ(m.Skins[1].size(), 32u);
             EXPECT_EQ(m.Skins[1][3 * 8 + 5], 35); // image row 3, column 5
             // The other skin keeps its top-left corner.
             EXPECT_EQ(m.Skins[0][1 * 8 + 2], before.Skins[0][1 * 64 + 2]);
         }},
        // A PCX file in another palette: remapped to the program colours it shows (the default), or
        // its pixel values kept.
        {"skin 1 skin-import shifted.pcx",
         [&](const TCompleteModel& m) { EXPECT_EQ(Colour(m.Skins[1][3 * 8 + 5]), Colour(36)); }},
        {"skin 1 skin-import --remap shifted.pcx",
         [&](const TCompleteModel& m) { EXPECT_EQ(Colour(m.Skins[1][3 * 8 + 5]), Colour(36)); }},
        {"skin 1 skin-import --keep-indices shifted.pcx",
         [&](const TCompleteModel& m) { EXPECT_EQ(m.Skins[1][3 * 8 + 5], 35); }},
        // Resize Skin asks first (Yes here) and can be undone: the pictures come back.
        {"skin-resize 32 8 skin-undo",
         [&](const TCompleteModel& m) {
             // A single undo has to restore both the size and the pixels of both skins; comparing
             // the whole vector covers their number and length too.
             EXPECT_EQ(m.Header.SkinWidth, 64);
             EXPECT_EQ(m.Skins, before.Skins);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const ToolResult r = Tool(std::string("edit quad.kst out.kst ") + c.steps);
        // Fatal, because out.kst may still be there from the row before and would then be checked
        // in place of this row's result.
        ASSERT_EQ(r.status, 0) << r.err;
        TCompleteModel out;
        Written(out, "out.kst");
        c.check(out);
    }
}

TEST_F(EditSkinToolTest, ExportsWriteTheShownPictureAndReportFailures) {
    // The extension chooses the format. The model itself goes to no file here; the pictures are
    // written by the steps, three in one run.
    const ToolResult r =
        Tool("edit quad.kst - skin-export shown.png skin-export shown.bmp skin-export shown.pcx");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadText(dir_ / "shown.png").substr(1, 3), "PNG");
    EXPECT_EQ(ReadText(dir_ / "shown.bmp").substr(0, 2), "BM");
    // The PCX file is decoded rather than looked at by its first bytes, which also shows that the
    // whole 64 x 32 skin was exported and not a part.
    TDIBitmap8 pcx;
    ASSERT_TRUE(ReadPcx(pcx, Path("shown.pcx")).Ok());
    EXPECT_EQ(pcx.width, 64);
    EXPECT_EQ(pcx.height, 32);

    // The picture carries the palette given: BMP colour table entry i is (blue, green, red, 0).
    std::string palette(768, '\0');
    // Multiplying by 7 makes the three bytes of a colour differ, so an exchange of red and blue
    // cannot go unnoticed.
    for (int i = 0; i < 768; ++i)
        palette[static_cast<std::size_t>(i)] = static_cast<char>((i * 7) % 256);
    // The unnamed stream is closed at the end of this statement, so the palette is complete on
    // disk before the tool opens it.
    std::ofstream(dir_ / "game.pal", std::ios::binary) << palette;
    ASSERT_EQ(Tool("edit quad.kst - --palette game.pal skin-export pal.bmp").status, 0);
    const std::string bmp = ReadText(dir_ / "pal.bmp");
    // 54 bytes of headers and 256 entries of 4 bytes must be there before the table is indexed.
    ASSERT_GT(bmp.size(), 54u + 1024u);
    // The index 2 - c turns the order round: for entry 1, bytes 58, 59 and 60 of the file must
    // equal palette bytes 5, 4 and 3. Entries 1, 77 and 255 stand for the start, the middle and
    // the end of the table.
    for (int i : {1, 77, 255})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(bmp[54 + 4 * i + c], palette[static_cast<std::size_t>(3 * i + 2 - c)]) << i << " " << c;

    // The folder does not exist and is not made by the export; the step fails with status 1 and
    // the path is given as it was typed.
    const ToolResult bad = Tool("edit quad.kst - skin-export missing/shown.png");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Could not write file: missing/shown.png"), std::string::npos) << bad.err;
}

TEST_F(EditSkinToolTest, UnusedSpaceIsTheShareOfTheSkinNoTriangleCovers) {
    const ToolResult r = Tool("edit quad.kst - print usage");
    // stod reads the number at the start of the output and throws if there is none, which is why
    // the status is asserted first.
    ASSERT_EQ(r.status, 0) << r.err;
    // The two triangles fill about 20 x 10 of the 64 x 32 skin pixels.
    const double unused = std::stod(r.out);
    // The exact area is 200 of 2048 pixels, or 90.2 % unused. How edge pixels are counted may
    // shift that by about a pixel on each side, so the bounds use 21 x 11 and 19 x 9: the result
    // must lie between about 88.7 and 91.7.
    EXPECT_GT(unused, 100.0 - 100.0 * 21.0 * 11.0 / 2048.0);
    EXPECT_LT(unused, 100.0 - 100.0 * 19.0 * 9.0 / 2048.0);
    // Every triangle collapsed onto one skin pixel covers almost nothing.
    const ToolResult welded = Tool("edit quad.kst - skin-select all skin-weld print usage");
    ASSERT_EQ(welded.status, 0) << welded.err;
    // Two pixels of 2048 are just under 0.1 %, so this allows at most two covered pixels for the
    // collapsed triangles.
    EXPECT_GT(std::stod(welded.out), 99.9);
}

TEST_F(EditSkinToolTest, RefusedSkinStepsSayWhyAndWriteNothing) {
    struct Case {
        const char* steps;
        const char* message;
    };
    // Numbers count from 0, so 2 is the first skin or face that does not exist and 4 the first
    // such skin vertex. The two deletions empty the model of skins before the step under test. In
    // the last row the press has no release, and the open drag blocks the next step.
    const Case cases[] = {
        {"skin 2", "There is no skin 2: the model has 2 skins."},
        {"skin-add 5", "There is no skin 5: the model has 2 skins."},
        {"skin-select-verts 4", "There is no skin vertex 4: the model has 4 skin vertices."},
        {"skin-select-faces 2", "There is no face 2: the model has 2 faces."},
        {"get-position front 90 off", "Get Position from Model needs the main editor in face mode"},
        {"skin-select all skin-delete", "Cannot delete every skin vertex"},
        {"skin-resize 0 8", "The skin width and height must be whole numbers from 1 to 16384."},
        {"skin-resize 20000 8", "The skin width and height must be whole numbers from 1 to 16384."},
        {"skin-delete-current skin-delete-current skin-clear", "The model has no skins."},
        {"skin-delete-current skin-delete-current skin-import small.pcx",
         "There are no skins in this model."},
        {"skin-import missing.pcx", "missing.pcx"},
        {"skin-press 5,5 left - skin-select all", "skin-release first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // Removing the file first makes the check at the end speak for this row alone. When there
        // is no such file, remove just returns false.
        fs::remove(dir_ / "out.kst");
        const ToolResult r = Tool(std::string("edit quad.kst out.kst ") + c.steps);
        // Status 1 means the words were understood and the step itself refused; the malformed
        // steps below must give 2 instead.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.kst"));
    }
    // Wrong forms are usage errors, found before anything runs.
    for (const char* steps : {"skin-axes z", "skin-import small.gif", "skin-export shown.gif",
                              "skin-add after", "get-position front 181 off", "skin-mode bones"}) {
        // The values are near misses: a skin has no z axis, 181 is one past the largest angle, and
        // skin-add needs first, last or a number.
        SCOPED_TRACE(steps);
        EXPECT_EQ(Tool(std::string("edit quad.kst - ") + steps).status, 2);
    }
}

TEST(EditSkinStepsTest, EverySkinStepIsRunByACaseOfThisFile) {
    // The pattern takes in the fixture's tests but not this one, whose suite has another name.
    const std::set<std::string> ran = test::StepsRunByTests("EditSkinToolTest.*");
    int steps = 0;
    // The names come from the program's own step table, so a skin step added there fails here
    // until a case in this file runs it.
    for (const auto& step : EditSteps()) {
        if (!IsSkinStep(step.Name)) continue;
        ++steps;
        EXPECT_TRUE(ran.count(step.Name)) << "no case runs '" << step.Name << "'";
    }
    // Keeps the test from passing without looking at anything if IsSkinStep matched no name at
    // all.
    EXPECT_GT(steps, 0);
}

TEST_F(EditSkinToolTest, SkinCommandRunsTheSkinStepsAlone) {
    // The same steps as a Get Position row above, so the same four lines are expected. The copied
    // skin added after them does not touch the mapping and brings the model from two skins to
    // three.
    const ToolResult r = Tool("skin quad.kst out.kst mode face select-faces 0-1 get-position front 180 off "
                              "skin-add last print skin-verts");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 10 10 1\n1 100 10 1\n2 10 100 1\n3 100 100 1\n");
    TCompleteModel out;
    Written(out, "out.kst");
    EXPECT_EQ(out.Skins.size(), 3u);

    // A step that exists but belongs to the other command is a usage error, and the message says
    // where it can be used.
    const ToolResult other = Tool("skin quad.kst - select all");
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("karst-tool skin: step 1: 'select' is a step of karst-tool edit only"),
              std::string::npos)
        << other.err;
    // A refusal carries the name of the command that was run, skin and not edit, though the step
    // behind it is the same.
    const ToolResult refused = Tool("skin quad.kst - skin 7");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("karst-tool skin: step 1 (skin 7) refused: There is no skin 7"),
              std::string::npos)
        << refused.err;

    const ToolResult help = Tool("skin --help");
    EXPECT_EQ(help.status, 0);
    // The help must list what this command accepts, including select-faces, which is no skin step
    // by name but is needed for get-position. Steps it rejects must be absent; the two leading
    // spaces tie the search to the start of an entry, so "skin-tool move" would not be taken for
    // the move step.
    EXPECT_NE(help.out.find("  skin-press X,Y left|right KEYS"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  select-faces LIST"), std::string::npos);
    EXPECT_EQ(help.out.find("print counts"), std::string::npos);
    EXPECT_EQ(help.out.find("  move X,Y,Z"), std::string::npos);
}
