/*
 * Checks the text lines of the model properties, first for a fresh startup model and then for a
 * header filled by hand. The lines come from the header and the file name passed in, so the second
 * test needs no mesh data.
 */
#include "editor/ModelProperties.h"

#include <gtest/gtest.h>

using namespace karst;

TEST(ModelPropertiesTest, StartupModel) {
    TCompleteModel m;
    MakeStartupModel(m);
    // Comparing the whole list fixes the order too, including the second line, which is a single
    // blank.
    const std::vector<std::string> expected = {"File Name: Untitled",
                                               " ",
                                               "ID: 1330660425",
                                               "Version: 6",
                                               "Number of Skins: 1",
                                               "Skin Width: 256",
                                               "Skin Height: 256",
                                               "Number of Vertices: 0",
                                               "Number of Skin Vertices: 1",
                                               "Number of Faces: 0",
                                               "Number of Frames: 1",
                                               "Average Size of Triangles: 0"};
    EXPECT_EQ(ModelPropertyLines(m, "Untitled"), expected);
}

TEST(ModelPropertiesTest, ShowsTheHeaderAsItStands) {
    TCompleteModel m;
    m.Header.Ident = kIdentMD2;
    m.Header.Version = 8;
    m.Header.NumVerts = 250;
    // The last line prints this field: 40 + 4 * 250 = 1040.
    m.Header.FrameSize = 40 + 4 * 250;
    m.Header.NumTris = -3; // shown, not interpreted
    const auto lines = ModelPropertyLines(m, "c:/q2/tris.kst");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "File Name: c:/q2/tris.kst");
    // kIdentMD2 printed as a decimal number.
    EXPECT_EQ(lines[2], "ID: 844121161");
    EXPECT_EQ(lines[3], "Version: 8");
    EXPECT_EQ(lines[7], "Number of Vertices: 250");
    EXPECT_EQ(lines[9], "Number of Faces: -3");
    EXPECT_EQ(lines[11], "Average Size of Triangles: 1040");
}
