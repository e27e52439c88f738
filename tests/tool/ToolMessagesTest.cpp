// karst-tool tells a file it cannot read, or a damaged one, in one message on stderr: the file's
// name and why, with "Error" said once.
#include "ToolRunner.h"
#include "formats/Native.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace karst;

namespace {

// Runs karst-tool on missing, damaged and unwritable paths and compares the whole of stderr, so an
// extra line or a changed word fails the case. The fixture only gives ToolDirTest its directory
// name; the test creates its input files there and then goes through a table of command lines,
// each expected to exit with 1.
class ToolMessagesTest : public test::ToolDirTest {
  protected:
    ToolMessagesTest() : ToolDirTest("ToolMessages") {}
};

} // namespace

TEST_F(ToolMessagesTest, MissingAndDamagedModelsSayWhyOnce) {
    // A directory with a model's extension, so the failure comes from reading it and not from its
    // name.
    std::filesystem::create_directories(Path("folder.mdl"));
    Write("bad.md2", std::string(90, 'x'));
    Write("bad.mdl", std::string(90, 'x'));
    TCompleteModel m;
    MakeStartupModel(m);
    // The input of the save case must be readable, so that only writing can fail there.
    ASSERT_TRUE(SaveNative(m, Path("good.kst")).Ok());
    struct Case {
        const char* args;
        const char* err;
    };
    // For a model inside a pak the message names the archive, without the part after the colon.
    const Case cases[] = {
        {"info gone.md2", "Error: Cannot read file: gone.md2 (no such file)\n"},
        {"info gone.mdl", "Error: Cannot read file: gone.mdl (no such file)\n"},
        {"info gone.kst", "Error: Cannot read file: gone.kst (no such file)\n"},
        {"info gone.3ds", "Error: Cannot read file: gone.3ds (no such file)\n"},
        {"info gone.asc", "Error: Cannot read file: gone.asc (no such file)\n"},
        {"info gone.pak:models/x/tris.md2", "Error: Cannot read file: gone.pak (no such file)\n"},
        {"info folder.mdl", "Error: Cannot read file: folder.mdl (a directory)\n"},
        {"convert gone.md2 out.kst", "Error: Cannot read file: gone.md2 (no such file)\n"},
        {"info bad.md2", "Error Loading file: bad.md2\nError, not an MD2 File\n"},
        {"info bad.mdl", "Error Loading file: bad.mdl\nError, not an MDL File\n"},
        {"convert good.kst no/dir/out.kst", "Error Saving file: no/dir/out.kst\nCould not write file: "
                                            "no/dir/out.kst\nIts directory does not exist.\n"},
    };
    for (const Case& c : cases) {
        const test::ToolResult r = Tool(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        // The exact comparison above fails on any difference; this one singles out a doubled
        // prefix.
        EXPECT_EQ(r.err.find("Error: Error"), std::string::npos) << c.args;
    }
}
