/*
 * Forks a child so a check can run under another user, environment or file size limit, then turns
 * the way the child ended into one test result in the parent. There are two routes: Run calls the
 * body in the forked copy, while RunAgain replaces the copy with a new run of the same program,
 * filtered to the current test. Either way only the exit status comes back, so the parent waits
 * for it, translates it and passes it through Reported, which records a failure and gives the
 * caller a bool.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace karst::testsupport {

namespace fs = std::filesystem;

namespace {

// Exit statuses of the child. Passed has to stay 0, because RunAgain also reads the status of a
// whole test program, where 0 means success. Keep new values away from 127, which marks a failed
// exec.
enum ChildStatus : int { Passed = 0, CheckFailed = 1, NotUnprivileged = 2, NoLimit = 3 };

// Counts the failures recorded so far in the running test; outside a test there is nothing to
// count and the answer is 0.
int FailedParts() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return 0;
    const ::testing::TestResult* result = info->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed()) ++failed;
    return failed;
}

::testing::AssertionResult Run(const std::function<int()>& prepare, const std::function<void()>& body) {
    // fork copies unwritten buffers too, so text left in them would be printed by both processes.
    std::cout.flush();
    std::fflush(nullptr);
    // The child inherits the failures already recorded, so only an increase counts: 2 before and 2
    // after is Passed, 2 before and 3 after is CheckFailed.
    const int failedBefore = FailedParts();
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "could not start a child process";
    if (child == 0) {
        // Runs after the fork, so changed ids or limits stay in the child. Any status but Passed
        // skips the body.
        int status = prepare();
        if (status == Passed) {
            body();
            status = FailedParts() > failedBefore ? CheckFailed : Passed;
        }
        // _exit writes out no stream buffers, so without these flushes the child's failure
        // messages could be lost.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        ::_exit(status); // no destructors or exit handlers of the parent's objects
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << "lost the child process";
    // The exit status has a meaning only after a normal exit, so death by a signal is sorted out
    // first.
    if (!WIFEXITED(status))
        return ::testing::AssertionFailure() << "the child process was killed by signal " << WTERMSIG(status);
    switch (WEXITSTATUS(status)) {
    case Passed:
        return ::testing::AssertionSuccess();
    case CheckFailed:
        return ::testing::AssertionFailure() << "the checks run in the child process failed (above)";
    case NotUnprivileged:
        return ::testing::AssertionFailure() << "the child process could not stop being root";
    case NoLimit:
        return ::testing::AssertionFailure() << "the child process could not limit its file size";
    default:
        return ::testing::AssertionFailure() << "the child process ended with " << WEXITSTATUS(status);
    }
}

void Unprivileged(uid_t& uid, gid_t& gid) {
    uid = 65534;
    gid = 65534;
    if (const passwd* nobody = ::getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
}

// Runs in the parent, since a failure recorded in the child's memory would not reach this test's
// result.
bool Reported(const ::testing::AssertionResult& r) {
    if (!r) ADD_FAILURE() << r.message();
    return static_cast<bool>(r);
}

// Set in the new run so that RanAgainInANewProcess does not start yet another one.
constexpr const char* kRerunVariable = "KARST_TEST_RUN_AGAIN";

// Runs the current test again in a new run of this test program, with `environment` set, as
// "nobody" when asked to.
::testing::AssertionResult RunAgain(bool unprivileged,
                                    const std::map<std::string, std::string>& environment) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::error_code ec;
    // The link names the running binary whatever the working directory or argv[0] is.
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec) return ::testing::AssertionFailure() << "could not find this test program";
    uid_t uid = 0;
    gid_t gid = 0;
    Unprivileged(uid, gid);
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "could not start a child process";
    if (child == 0) {
        if (unprivileged) {
            // The order matters: groups and gid go first, because after setuid the process no
            // longer has the right to change them.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 ||
                ::geteuid() == 0 || ::getuid() == 0)
                ::_exit(NotUnprivileged);
            ::unsetenv("XDG_RUNTIME_DIR"); // root's
        }
        // Comes after the unsetenv, so a caller may supply its own XDG_RUNTIME_DIR; the rerun
        // marker is set last and cannot be overridden.
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::setenv(kRerunVariable, "1", 1);
        // execv wants a null-terminated array of non-const pointers but leaves the strings alone.
        // It returns only on failure, hence the 127 after it.
        std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                                   nullptr};
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << "lost the child process";
    if (!WIFEXITED(status))
        return ::testing::AssertionFailure()
               << "the new run of the test was killed by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == NotUnprivileged)
        return ::testing::AssertionFailure() << "the child process could not stop being root";
    if (WEXITSTATUS(status) == 127)
        return ::testing::AssertionFailure()
               << "could not start " << self
               << (unprivileged ? " as nobody (the build tree must be readable by all)" : "");
    if (WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the new run of the test failed (above)";
    return ::testing::AssertionSuccess();
}

} // namespace

bool InChildProcess(const std::function<void()>& body) {
    return Reported(Run([] { return static_cast<int>(Passed); }, body));
}

bool AsUnprivilegedUser(const fs::path& tree, const std::function<void()>& body) {
    uid_t uid = 0;
    gid_t gid = 0;
    Unprivileged(uid, gid);
    const bool asRoot = ::geteuid() == 0;
    // Done before the fork while still root, as the child gives up the right to change owners.
    // lchown changes a symbolic link itself, so a file it points to outside the tree keeps its
    // owner.
    if (asRoot) {
        std::error_code ec;
        fs::create_directories(tree, ec);
        if (::lchown(tree.c_str(), uid, gid) != 0)
            return Reported(::testing::AssertionFailure()
                            << "could not hand " << tree << " to the unprivileged user");
        for (auto it = fs::recursive_directory_iterator(tree, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (::lchown(it->path().c_str(), uid, gid) != 0)
                return Reported(::testing::AssertionFailure()
                                << "could not hand " << it->path() << " to the unprivileged user");
    }
    return Reported(Run(
        [asRoot, uid, gid] {
            if (asRoot && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                return static_cast<int>(NotUnprivileged);
            // Still root, the checks would prove nothing.
            return static_cast<int>(::geteuid() == 0 || ::getuid() == 0 ? NotUnprivileged : Passed);
        },
        body));
}

bool RanAgainAsUnprivilegedUser() {
    // This test also ends the recursion: the new run is no longer root and gets false here.
    if (::geteuid() != 0) return false;
    Reported(RunAgain(true, {}));
    return true; // whatever came of it, the checks were made there
}

bool RanAgainInANewProcess(const std::map<std::string, std::string>& environment) {
    if (std::getenv(kRerunVariable)) return false;
    Reported(RunAgain(false, environment));
    return true;
}

bool WithFileSizeLimit(std::size_t bytes, const std::function<void()>& body) {
    // A lowered hard limit cannot be raised again without privilege, so it is set in a child. With
    // a limit of 100, writing 150 bytes to an empty file stores 100 and the next write fails.
    return Reported(Run(
        [bytes] {
            std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
            const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            return static_cast<int>(::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? Passed : NoLimit);
        },
        body));
}

} // namespace karst::testsupport
