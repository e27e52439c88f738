/*
 * Checks the command line of karst-tool itself: exit statuses, which stream a message goes to,
 * conversion over an existing file, and the help texts. Each test starts with a freshly saved
 * startup model, good.kst, in its own directory, and reads back what a run printed or wrote. The
 * cases show status 0 for success, 1 for files that cannot be read or written, and 2 for a wrong
 * command line.
 */
#include "ToolRunner.h"
#include "formats/Native.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace karst;
namespace fs = std::filesystem;

namespace {

using test::ReadText;
using test::ToolResult;

class ToolTest : public test::ToolDirTest {
  protected:
    ToolTest() : ToolDirTest("Tool") {}
    void SetUp() override {
        // The base creates the directory that good.kst is saved into, so it has to run first.
        ToolDirTest::SetUp();
        TCompleteModel m;
        MakeStartupModel(m);
        ASSERT_TRUE(SaveNative(m, Path("good.kst")).Ok());
    }
};

} // namespace

TEST_F(ToolTest, ExitStatusesAndMessages) {
    // A success prints `expected` on stdout and nothing on stderr; a failure prints it on stderr
    // and nothing on stdout.
    struct Case {
        const char* args;
        int status;
        // A part of the output, found anywhere in it, not the whole text.
        const char* expected;
    };
    // The rows share one directory, and the checks after the loop rely on no row creating out.kst
    // or out.xyz. A wrong extension gives 2 even where the named file does not exist, as with
    // in.xyz, while a missing file with a known extension gives 1. After a bare -- a name with a
    // leading dash counts as a file.
    const Case cases[] = {
        {"info --help", 0, "Usage: karst-tool info FILE [--base-path DIR]"},
        {"convert --help", 0, "Usage: karst-tool convert IN OUT [--base-path DIR]"},
        {"info good.kst --help", 0, "Exit status:"},
        {"info good.kst", 0, "File Name: good.kst\n \nID: 1330660425\n"},
        {"info good.kst --base-path /somewhere", 0, "Number of Frames: 1\n"},
        {"info --base-path=/somewhere good.kst", 0, "Skin Width: 256\n"},
        {"info GOOD.KST", 1, "Error: Cannot read file: GOOD.KST (no such file)\n"},
        {"info missing.kst", 1, "Error: Cannot read file: missing.kst (no such file)\n"},
        {"info -- -missing.kst", 1, "Error: Cannot read file: -missing.kst (no such file)\n"},
        {"info model.txt", 2, "'model.txt' has no model file extension"},
        {"info", 2, "karst-tool info: missing argument"},
        {"info good.kst other.kst", 2, "karst-tool info: too many arguments"},
        {"info good.kst --bogus", 2, "karst-tool info: unknown option '--bogus'"},
        {"info good.kst --base-path", 2, "karst-tool info: option '--base-path' needs a value"},
        {"convert good.kst", 2, "karst-tool convert: missing argument"},
        {"convert good.kst out.xyz", 2, "'out.xyz' has no model file extension"},
        {"convert in.xyz out.kst", 2, "'in.xyz' has no model file extension"},
        {"convert missing.kst out.kst", 1, "Error: Cannot read file: missing.kst (no such file)\n"},
        {"convert good.kst no/such/dir/out.kst", 1, "Error Saving file: no/such/dir/out.kst\n"},
        {"frobnicate", 2, "karst-tool: unknown command 'frobnicate'"},
    };
    for (const auto& c : cases) {
        const ToolResult r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\nstderr: " << r.err;
        const std::string& said = c.status == 0 ? r.out : r.err;
        const std::string& quiet = c.status == 0 ? r.err : r.out;
        // An empty string is found in every text, so a row without an expectation would pass
        // unnoticed.
        ASSERT_NE(std::string(c.expected), "") << "every row names what it expects";
        EXPECT_NE(said.find(c.expected), std::string::npos) << c.args << "\n" << said;
        EXPECT_EQ(quiet, "") << c.args;
    }
    EXPECT_FALSE(fs::exists(Path("out.kst"))) << "a failed conversion writes nothing";
    EXPECT_FALSE(fs::exists(Path("out.xyz")));
}

TEST_F(ToolTest, ConvertCopiesAndReplacesTheOutput) {
    {
        // The inner block closes the stream, so the old contents are on disk before the tool runs.
        std::ofstream old(Path("copy.kst"));
        old << "old contents";
    }
    const ToolResult r = Tool("convert good.kst copy.kst");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // Equal bytes also show that nothing of the old contents is left.
    EXPECT_EQ(ReadText(Path("copy.kst")), ReadText(Path("good.kst")));
}

TEST_F(ToolTest, HelpListsTheCommands) {
    const ToolResult r = Tool("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The command list: one line a command, its name padded to a column and its summary, up to the
    // blank line that ends the section.
    const std::size_t start = r.out.find("\nCommands:\n");
    ASSERT_NE(start, std::string::npos) << r.out;
    std::vector<std::string> names;
    // 11 is the length of the heading searched for above, both line breaks included, so reading
    // starts at the first command.
    std::istringstream lines(r.out.substr(start + 11));
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        // Guards the index 12 used below. Names start at column 2 and summaries at column 12;
        // thumbnail, with 9 letters, ends at column 10 and leaves one blank.
        ASSERT_GT(line.size(), 12u) << line;
        EXPECT_EQ(line.substr(0, 2), "  ") << line;
        // For a line starting with two blanks and "info", the next blank is at 6, so the name is 6
        // - 2 = 4 characters long.
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        EXPECT_NE(line[12], ' ') << "no summary: " << line;
        names.push_back(name);
    }
    // The order counts as well as the names, so a new command has to be added here at its place in
    // the help.
    EXPECT_EQ(names, (std::vector<std::string>{"info", "convert", "palette", "tables", "image", "render",
                                               "import", "header", "bbox", "check", "pak", "edit", "skin",
                                               "animate", "thumbnail"}));
    // Every command listed is one the tool runs: its own help names it.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ToolResult help = Tool(name + " --help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        // Searching backwards from position 0 can match only at the very start, so the usage line
        // must come first.
        EXPECT_EQ(help.out.rfind("Usage: karst-tool " + name + " ", 0), 0u) << help.out;
    }
    // Asking for help does not excuse an unknown command: it is still a usage error.
    const ToolResult unknown = Tool("nosuch --help");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown command 'nosuch'"), std::string::npos) << unknown.err;
}
