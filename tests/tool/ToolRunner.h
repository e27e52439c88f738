#pragma once
// karst-tool run as a user runs it: each test gets a fresh directory of its own (named after the
// test and the process), the program runs there, so arguments can name files in it directly, and
// what it printed on stdout and stderr comes back with its exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace karst::test {

// The variable that names the file ToolDirTest::Tool records its runs in.
inline constexpr const char* kToolLogVariable = "KARST_TEST_TOOL_LOG";

struct ToolResult {
    int status = -1;
    std::string out, err;
};

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ToolDirTest : public ::testing::Test {
  protected:
    // `kind` names the directory: karst-<kind>-<test>-<pid> in the temporary directory.
    explicit ToolDirTest(std::string kind) : kind_(std::move(kind)) {}

    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = std::filesystem::temp_directory_path() /
               ("karst-" + kind_ + "-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

    ToolResult Tool(const std::string& args) const {
        const std::string cmd = "cd '" + dir_.string() + "' && '" + KARST_BIN_DIR + "/karst-tool' " + args +
                                " >tool.out 2>tool.err";
        const int raw = std::system(cmd.c_str());
        ToolResult r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadText(dir_ / "tool.out");
        r.err = ReadText(dir_ / "tool.err");
        // Asked to, every run is recorded: its exit status and its arguments, one run a line.
        if (const char* log = std::getenv(kToolLogVariable))
            std::ofstream(log, std::ios::app) << r.status << '\t' << args << '\n';
        return r;
    }

    std::filesystem::path dir_;

  private:
    std::string kind_;
};

} // namespace karst::test
