#pragma once
// Checks that need a process of their own: one that is not root (root reads and writes every file,
// and the tests run as root in CI), or one whose files may not grow past a size. The body runs in a
// forked child; its EXPECT and ASSERT failures are printed by the child and fail the test in the
// parent too, as does a child that could not run the body or did not finish. Each call answers
// whether all went well.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace karst::testsupport {

// Runs `body` in a child process.
bool InChildProcess(const std::function<void()>& body);

// Runs `body` in a child process that is not root: as root, the child first becomes the user
// "nobody" (uid and gid 65534 when the system has no such user) and `tree` (a directory of the test,
// created when missing) is handed to that user first, so the body may work in it as its owner does.
bool AsUnprivilegedUser(const std::filesystem::path& tree, const std::function<void()>& body);

// For checks of windows (a forked copy of a Qt program may wait forever on the threads it did not
// inherit): as root, runs the current test again in a new run of this test program that has become
// "nobody", and answers true; the caller then returns, its checks made in that run. Not as root,
// answers false and the caller goes on with its checks.
bool RanAgainAsUnprivilegedUser();

// For checks of what a program does from its start (Qt keeps the settings paths it found first): runs
// the current test again in a new run of this test program with `environment` set, and answers true;
// the caller then returns. In that new run it answers false and the caller goes on with its checks.
bool RanAgainInANewProcess(const std::map<std::string, std::string>& environment);

// Runs `body` in a child process whose writes of regular files stop at `bytes` (the write then fails
// as on a full disk).
bool WithFileSizeLimit(std::size_t bytes, const std::function<void()>& body);

} // namespace karst::testsupport
