/*
 * Works out which base directory applies to a model, joins names to it and finds the part of a
 * path below a directory. Settings may come from Windows, so comparisons go through Fold, which
 * evens out case and separators, while returned paths keep their own case. EffectiveBasePath ties
 * the parts together: a configured path is returned as it stands, otherwise GameDirectoryOf
 * searches upwards from the model.
 */
#include "formats/GamePaths.h"

#include "formats/Pak.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace karst {

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

// Must stay in folded form with its trailing slash, as IsConfiguredBasePath compares a folded path
// with it.
constexpr const char* kWindowsDefaultBasePath = "c:/q2play/baseq2/";

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF.
char Fold(char c) {
    return IsSeparator(c) ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Folded(const std::string& s) {
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(), Fold);
    return out;
}

// Outside Windows a backslash of a setting is a separator, as it was where the setting was written.
std::string NativeSeparators(std::string path) {
    if (!kWindows) std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// An empty directory stays empty, as adding '/' would turn it into the root.
std::string WithSeparator(std::string dir) {
    if (!dir.empty() && !IsSeparator(dir.back())) dir += '/';
    return dir;
}

bool IsGameDirectoryName(const fs::path& name) {
    const std::string folded = Folded(name.string());
    return folded == "baseq2" || folded == "id1";
}

// The nearest of `dir` and the directories above it that is a game directory; empty when none is.
fs::path NearestGameDirectory(fs::path dir) {
    while (!dir.empty()) {
        if (IsGameDirectoryName(dir.filename())) return dir;
        fs::path up = dir.parent_path();
        // A root is its own parent, so without this check the loop would not end there; a relative
        // path ends by becoming empty.
        if (up == dir) break;
        dir = std::move(up);
    }
    return {};
}

// "/x", "\x" and "c:..." are absolute the way a stored setting means them, on every system.
bool LooksAbsolute(const std::string& path) {
    if (!path.empty() && IsSeparator(path[0])) return true;
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Half-open range of offsets into the path it was cut from, so it is only meaningful with that
// string.
struct Component {
    std::size_t begin, end;
};

// For "a/./b//c" this gives [0,1), [4,5) and [7,8). A ".." is kept as an ordinary component, not
// resolved.
std::vector<Component> Components(const std::string& path) {
    std::vector<Component> out;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
        const std::size_t begin = i;
        while (i < path.size() && !IsSeparator(path[i]))
            ++i;
        if (i > begin && !(i - begin == 1 && path[begin] == '.')) out.push_back({begin, i});
    }
    return out;
}

// If the current directory cannot be read, the path comes back unchanged.
std::string FromCurrentDirectory(const std::string& path) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? path : WithSeparator(cwd.generic_string()) + path;
}

} // namespace

std::string DefaultBasePath() {
    return kWindows ? kWindowsDefaultBasePath : std::string();
}

bool IsConfiguredBasePath(const std::string& basePath) {
    if (basePath.empty()) return false;
    if (kWindows) return true;
    // Outside Windows "C:\Q2Play\baseq2" gains a separator and folds to the old default, so it
    // counts as not configured.
    return Folded(WithSeparator(basePath)) != kWindowsDefaultBasePath;
}

std::string JoinGamePath(const std::string& directory, const std::string& name) {
    const std::string dir = NativeSeparators(directory);
    if (dir.empty()) return name;
    return WithSeparator(dir) + name;
}

std::string GameDirectoryOf(const std::string& modelPath) {
    const auto inArchive = SplitArchivePath(modelPath);
    // Normalising first removes ".." textually, so "baseq2/../x/tank.md2" is searched as
    // "x/tank.md2" and does not match baseq2.
    const fs::path file =
        fs::path(NativeSeparators(inArchive ? inArchive->archive : modelPath)).lexically_normal();
    const fs::path own = file.parent_path();
    // The path as it was given first, so a relative name keeps giving relative names; then the
    // directories above the current one.
    fs::path found = NearestGameDirectory(own);
    // With "models/tank.md2" and current directory "/games/baseq2", the first search finds nothing
    // and this one gives "/games/baseq2/".
    if (found.empty() && file.is_relative()) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(file, ec);
        if (!ec) found = NearestGameDirectory(absolute.lexically_normal().parent_path());
    }
    if (!found.empty()) return WithSeparator(found.generic_string());
    // A bare file name with no game directory above it gives "./".
    return own.empty() ? std::string("./") : WithSeparator(own.generic_string());
}

std::string EffectiveBasePath(const std::string& configured, const std::string& modelPath) {
    if (IsConfiguredBasePath(configured)) return configured;
    return modelPath.empty() ? std::string() : GameDirectoryOf(modelPath);
}

std::optional<std::string> PathBelowDirectory(const std::string& path, const std::string& directory) {
    // The empty directory is the current one as relative names mean it.
    if (directory.empty()) return LooksAbsolute(path) || path.empty() ? std::nullopt : std::optional(path);
    std::string p = path, d = directory;
    const bool pathAbsolute = LooksAbsolute(p), directoryAbsolute = LooksAbsolute(d);
    // Only a mixed pair is extended; two relative paths are compared as written.
    if (pathAbsolute && !directoryAbsolute) d = FromCurrentDirectory(d);
    if (directoryAbsolute && !pathAbsolute) p = FromCurrentDirectory(p);
    const std::vector<Component> pc = Components(p), dc = Components(d);
    // The path needs at least one component more than the directory, which also rules out the
    // directory itself.
    if (pc.size() <= dc.size()) return std::nullopt;
    for (std::size_t i = 0; i < dc.size(); ++i) {
        // Equal lengths are required before comparing characters, so "baseq2x" does not match
        // "baseq2" and the inner loop stays within both components.
        if (pc[i].end - pc[i].begin != dc[i].end - dc[i].begin) return std::nullopt;
        for (std::size_t k = 0; k < pc[i].end - pc[i].begin; ++k)
            if (Fold(p[pc[i].begin + k]) != Fold(d[dc[i].begin + k])) return std::nullopt;
    }
    // "C:\Q2\baseq2\models\a.pcx" below "c:/q2/baseq2/" has three components in common, so the
    // result starts at the fourth: "models\a.pcx", with case and separators untouched.
    return p.substr(pc[dc.size()].begin);
}

} // namespace karst
