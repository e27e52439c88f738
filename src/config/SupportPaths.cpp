/*
 * Turns a support file's bare name into the path it is read from or written to.
 * StandardSupportDirectories builds the set of directories, and the lookups then join a directory
 * and a name by plain concatenation, which is why directories pass through WithSeparator first.
 * Reading probes the places in order; writing probes nothing and goes straight to the user's
 * directory. SupportTablePlace combines the two for tables that may still have to be computed. The
 * file system queries take an error_code, so a failing query counts as "no" instead of throwing.
 */
#include "config/SupportPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define KARST_HAVE_ACCESS 1
#endif

namespace fs = std::filesystem;

namespace karst {

namespace {

// An empty directory stays empty: a "/" added to it would turn "no directory known" into the root
// of the file system.
std::string WithSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir;
}

bool IsAbsoluteName(const std::string& name) {
    return fs::path(name).is_absolute();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool WritableDirectory(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
#ifdef KARST_HAVE_ACCESS
    // Creating a file needs write and search permission on its directory, hence both bits.
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
#else
    return true;
#endif
}

// Every place in lookup order.
std::vector<std::string> Places(const SupportDirectories& dirs) {
    std::vector<std::string> places;
    if (!dirs.UserConfig.empty()) places.push_back(dirs.UserConfig);
    if (!dirs.Program.empty()) places.push_back(dirs.Program);
    for (const std::string& d : dirs.Data)
        if (!d.empty()) places.push_back(d);
    return places;
}

} // namespace

std::string UserConfigDirectory(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && *xdgConfigHome && fs::path(xdgConfigHome).is_absolute())
        return WithSeparator(xdgConfigHome) + "Karst/";
    if (home && *home) return WithSeparator(home) + ".config/Karst/";
    return {};
}

SupportDirectories StandardSupportDirectories(const std::string& programDirectory,
                                              const std::string& userConfigDirectory) {
    SupportDirectories dirs;
    dirs.UserConfig = userConfigDirectory.empty()
                          ? UserConfigDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))
                          : WithSeparator(userConfigDirectory);
    dirs.Program = WithSeparator(programDirectory);
    if (!dirs.Program.empty()) {
        const fs::path prog = fs::path(dirs.Program).parent_path(); // without the trailing separator
        // With the program in "/opt/karst/bin/", prog is "/opt/karst/bin" and the entry becomes
        // "/opt/karst/share/karst/".
        dirs.Data.push_back(WithSeparator((prog.parent_path() / "share" / "karst").string()));
    }
#ifdef KARST_INSTALL_DATADIR
    const std::string configured = WithSeparator(KARST_INSTALL_DATADIR);
    // Both paths are normalized before the comparison, so an install prefix spelled differently
    // ("/usr/./share/karst/") does not add the same directory twice. The comparison is textual and
    // does not resolve symbolic links.
    if (dirs.Data.empty() ||
        fs::path(configured).lexically_normal() != fs::path(dirs.Data[0]).lexically_normal())
        dirs.Data.push_back(configured);
#endif
    return dirs;
}

std::string SupportFileReadPath(const SupportDirectories& dirs, const std::string& name) {
    if (IsAbsoluteName(name)) return name;
    for (const std::string& place : Places(dirs))
        if (Exists(place + name)) return place + name;
    return dirs.Program + name;
}

bool CanWriteFile(const std::string& path) {
    const fs::path p(path);
    // A bare file name has no parent path; "." then stands for the current directory.
    const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    if (!WritableDirectory(dir)) return false;
    std::error_code ec;
    if (fs::exists(p, ec)) {
        if (fs::is_directory(p, ec)) return false;
#ifdef KARST_HAVE_ACCESS
        return ::access(p.c_str(), W_OK) == 0;
#endif
    }
    return true;
}

std::string SupportFileWritePath(const SupportDirectories& dirs, const std::string& name) {
    if (IsAbsoluteName(name)) return name;
    if (dirs.UserConfig.empty()) return dirs.Program + name;
    const std::string target = dirs.UserConfig + name;
    std::error_code ec;
    // The parent of the whole target is created, so a name with a subdirectory of its own gets
    // that one too.
    fs::create_directories(fs::path(target).parent_path(), ec);
    return target;
}

SupportFilePlace SupportTablePlace(const SupportDirectories& dirs, const std::string& name) {
    std::string path = SupportFileReadPath(dirs, name);
    // SupportFileReadPath also returns a path when it found nothing, so a second test has to tell
    // a hit from its fallback. Only a missing table takes the write path, which may create the
    // user's directory.
    if (!Exists(path)) path = SupportFileWritePath(dirs, name);
    const fs::path p(path);
    SupportFilePlace place;
    place.Name = p.filename().string();
    place.Directory = p.has_parent_path() ? WithSeparator(p.parent_path().string()) : std::string();
    return place;
}

} // namespace karst
