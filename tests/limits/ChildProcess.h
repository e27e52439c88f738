#pragma once
// karst-tool run in a child process of its own, so a test can see what one run took: its exit
// status (or the signal that ended it), its peak resident memory, its wall time and what it printed.
// An address-space limit (as `ulimit -v` sets it) can be given. Also: sparse files, which take no
// disk space for the zeros they are said to hold. KARST_TOOL in the environment names another
// karst-tool to run (to compare two builds on the same cases).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace karst::test {

struct ChildRun {
    int status = -1;    // the exit status; -1 when a signal ended the run
    int signal = 0;     // that signal
    long peakKb = 0;    // peak resident memory
    double seconds = 0; // wall time
    std::string out, err;
};

inline std::string ReadWhole(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs karst-tool with args in dir; addressSpaceKb > 0 limits the address space to that many KiB.
inline ChildRun RunToolChild(const std::filesystem::path& dir, const std::vector<std::string>& args,
                             long addressSpaceKb = 0) {
    const std::string tool = (std::getenv("KARST_TOOL") ? std::string(std::getenv("KARST_TOOL"))
                                                        : std::string(KARST_BIN_DIR) + "/karst-tool");
    const std::string outPath = (dir / "child.out").string(), errPath = (dir / "child.err").string();
    std::vector<std::string> all{tool};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        if (addressSpaceKb > 0) {
            const rlimit limit{static_cast<rlim_t>(addressSpaceKb) * 1024,
                               static_cast<rlim_t>(addressSpaceKb) * 1024};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    ChildRun r;
    int raw = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &raw, 0, &usage) != pid) return r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakKb = usage.ru_maxrss;
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
    r.out = ReadWhole(outPath);
    r.err = ReadWhole(errPath);
    return r;
}

// A file of `size` bytes: `head` at its start, zeros (holes) after it.
inline void WriteSparse(const std::filesystem::path& path, const std::vector<std::uint8_t>& head,
                        std::uint64_t size) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    }
    std::filesystem::resize_file(path, size);
}

inline void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int s = 0; s < 32; s += 8)
        out.push_back(static_cast<std::uint8_t>((u >> s) & 0xFF));
}

} // namespace karst::test
