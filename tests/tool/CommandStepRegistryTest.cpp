// karst-tool edit's `command` step runs a command through the registry as the window does: the MD2
// export asks the engine check's question there too (answered Yes and shown), and a command that
// needs the window is a usage error naming it.
#include "ToolRunner.h"
#include "formats/Native.h"
#include "md2/Md2TestModels.h"

#include <gtest/gtest.h>

using namespace karst;

namespace {

class CommandStepRegistryTest : public test::ToolDirTest {
  protected:
    CommandStepRegistryTest() : ToolDirTest("CommandStep") {}
};

} // namespace

TEST_F(CommandStepRegistryTest, TheMd2ExportAsksTheEngineQuestion) {
    TCompleteModel m;
    testmodels::MakeTorus(m, 4, 4, 513); // Quake 2 loads at most 512 frames
    ASSERT_TRUE(SaveNative(m, Path("many.kst")).Ok());
    const test::ToolResult r = Tool("edit many.kst - command main 'Export MD2' print counts");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("step 1: Check Model: Quake 2 will not load this model:"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the model has 513 frames; Quake 2 loads at most 512 (MAX_FRAMES)"),
              std::string::npos)
        << r.err;

    // Within the limits nothing is asked.
    TCompleteModel few;
    testmodels::MakeTorus(few, 4, 4, 2);
    ASSERT_TRUE(SaveNative(few, Path("few.kst")).Ok());
    const test::ToolResult f = Tool("edit few.kst - command main 'Export MD2' print counts");
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.err.find("will not load this model"), std::string::npos) << f.err;
}

TEST_F(CommandStepRegistryTest, CommandsThatNeedTheWindowAreUsageErrors) {
    TCompleteModel m;
    testmodels::MakeTorus(m, 4, 4, 2);
    ASSERT_TRUE(SaveNative(m, Path("m.kst")).Ok());
    for (const char* name : {"Skin Editor", "Check Model", "Export to glTF"}) {
        const test::ToolResult r = Tool(std::string("edit m.kst - command main '") + name + "'");
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find(std::string("the command '") + name + "' needs the window"), std::string::npos)
            << r.err;
    }
}
