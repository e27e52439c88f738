#pragma once
// The edit steps the tests of a file really ran: the tests run again in a child process of this test
// program, which records each karst-tool run (ToolDirTest::Tool), and the steps of every run that
// got past the parsing of its steps (its exit status is not the usage error's 2) are read back with
// the tool's own parser. A step named only in a comment or in a case no test runs is not among them.
#include "ToolRunner.h"

#include "script/EditSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace karst::test {

// The words of a command line as the shell splits it (blanks, single and double quotes).
inline std::vector<std::string> ShellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (const char c : line) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// The names of the steps run by the `edit` and `skin` runs of the tests `gtestFilter` selects; the
// tests must pass.
inline std::set<std::string> StepsRunByTests(const std::string& gtestFilter) {
    std::set<std::string> ran;
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("karst-steps-run-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(log);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string(); // this test program
    const std::string cmd = std::string(kToolLogVariable) + "='" + log.string() + "' '" + self +
                            "' '--gtest_filter=" + gtestFilter + "' >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "the tests " << gtestFilter << " did not pass";
    std::ifstream in(log);
    int runs = 0;
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || line.substr(0, tab) == "2") continue;
        const std::vector<std::string> words = ShellWords(line.substr(tab + 1));
        if (words.empty() || (words[0] != "edit" && words[0] != "skin")) continue;
        // The command's options and their values, and its two files, come before the steps.
        std::vector<std::string> steps;
        int files = 0;
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w == "--base-path" || w == "--palette" || w == "--script")
                ++i;
            else if (files < 2)
                ++files;
            else
                steps.push_back(w);
        }
        std::vector<EditStep> parsed;
        std::string error;
        if (!ParseEditStepWords(steps, 1, parsed, error)) continue;
        ++runs;
        for (const EditStep& st : parsed)
            ran.insert(st.Def->Name);
    }
    std::filesystem::remove(log);
    EXPECT_GT(runs, 0) << "no run of the tests " << gtestFilter << " was recorded";
    return ran;
}

} // namespace karst::test
