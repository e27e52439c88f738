// karst-tool edit: the skin painter's steps run through the program on two skin triangles seen by the
// session's camera, with what they print and what they paint into the written skin.
#include "StepsRun.h"
#include "ToolRunner.h"
#include "skins/SkinTestModel.h"

#include "formats/Native.h"
#include "script/EditPaintSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using test::ToolResult;

class EditPaintToolTest : public test::ToolDirTest {
  protected:
    EditPaintToolTest() : ToolDirTest("EditPaint") {}
    void SetUp() override {
        ToolDirTest::SetUp();
        TCompleteModel m;
        test::MakeQuadModel(m, 2);
        ASSERT_TRUE(SaveNative(m, Path("quad.kst")).Ok());
    }
};

} // namespace

// The quad seen by the session's camera: painter pixel (200, 150) shows skin 0's texel (15, 18), index
// 143; the view's corner shows no model.
TEST_F(EditPaintToolTest, PaintStepsPrintWhatThePainterDid) {
    struct Case {
        const char* steps;
        const char* out;
    };
    const Case cases[] = {
        {"print texel 200,150 print texel 0,0", "15 18 143\n-\n"},
        {"painter 100 80 print texel 50,40 print texel 200,150", "15 18 143\n-\n"},
        // A dab in the foreground colour; at opacity 0 and off the model it changes nothing.
        {"fore 7 paint-press 200,150 left - paint-release print texel 200,150", "15 18 7\n"},
        {"opacity 0 fore 7 paint-press 200,150 left - paint-release print texel 200,150", "15 18 143\n"},
        {"fore 7 paint-press 0,0 left - paint-release print texel 200,150", "15 18 143\n"},
        {"fore 7 paint-press 200,150 left - paint-release paint-undo print texel 200,150 paint-redo print "
         "texel 200,150",
         "15 18 143\n15 18 7\n"},
        // Alt picks the texel's colour as the foreground: the stroke after it paints 143 again.
        {"fore 7 paint-press 200,150 left alt paint-release paint-press 200,150 left - paint-release print "
         "texel 200,150",
         "15 18 143\n"},
        {"brush 3 effect color compound on fade 10 both fore 7 back 5 paint-press 190,150 left - "
         "paint-pointer 200,150 paint-release print texel 200,150",
         "15 18 14\n"},
        // Replace Color Range takes its range from fore to back, both ends included.
        {"fore 143 back 143 replace-colours 7 normal 100 print texel 200,150", "15 18 7\n"},
        {"fore 100 back 140 replace-colours 7 normal 100 print texel 200,150", "15 18 143\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const ToolResult r = Tool(std::string("edit quad.kst - ") + c.steps);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(EditPaintToolTest, APaintedTexelIsWrittenAndUsageErrorsAreRefused) {
    ASSERT_EQ(Tool("edit quad.kst out.kst fore 7 paint-press 200,150 left - paint-release").status, 0);
    TCompleteModel out;
    ASSERT_TRUE(LoadNative(out, Path("out.kst")).Ok());
    ASSERT_FALSE(out.Skins.empty());
    EXPECT_EQ(out.Skins[0][static_cast<std::size_t>(18 * out.Header.SkinWidth + 15)], 7);
    for (const char* steps : {"fore 256", "opacity 101", "effect bright", "fade 3 nowhere", "painter 0 10",
                              "compound maybe", "replace-colours 7 normal 101"}) {
        SCOPED_TRACE(steps);
        EXPECT_EQ(Tool(std::string("edit quad.kst - ") + steps).status, 2);
    }
}

TEST(EditPaintStepsTest, EveryPaintStepIsRunByACaseOfThisFile) {
    const std::set<std::string> ran = test::StepsRunByTests("EditPaintToolTest.*");
    int steps = 0;
    for (const auto& step : EditSteps()) {
        if (!IsPaintStep(step.Name)) continue;
        ++steps;
        EXPECT_TRUE(ran.count(step.Name)) << "no case runs '" << step.Name << "'";
    }
    EXPECT_GT(steps, 0);
}
