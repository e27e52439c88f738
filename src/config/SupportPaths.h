#pragma once
// Where the support files live (preferences, key file, palette, lighting and painting tables, help).
//
// An installed program cannot write beside its executable, so a support file is looked for in three
// places, in this order:
//   1. the user's configuration directory: $XDG_CONFIG_HOME/Karst/ when that variable holds an
//      absolute path, otherwise ~/.config/Karst/ (beside the per-user settings store);
//   2. the program directory (the directory of the executable);
//   3. the installed data directories: <program directory>/../share/karst/ and the data directory
//      of the configured install prefix.
// It is read from the first place where it exists, and written back there when that place is
// writable; otherwise, and for a file that exists nowhere yet, it is written to the program
// directory when that is writable and to the user's configuration directory when not. So a portable
// or build-tree copy keeps its files beside the program, and an installed copy keeps the user's
// files in the user's configuration directory. A name that is an absolute path is used as it is.
#include <string>
#include <vector>

namespace karst {

struct SupportDirectories {
    std::string UserConfig;        // with a trailing separator; empty when no home is known
    std::string Program;           // with a trailing separator
    std::vector<std::string> Data; // each with a trailing separator
};

// The user's configuration directory for the given environment values (either may be null).
std::string UserConfigDirectory(const char* xdgConfigHome, const char* home);

// The three places for a program in `programDirectory`, from this process's environment.
SupportDirectories StandardSupportDirectories(const std::string& programDirectory);

// Where `name` is read from: the first place holding it, or the program directory's copy when none
// does (so a message about a missing file names the path the program directory would have).
std::string SupportFileReadPath(const SupportDirectories& dirs, const std::string& name);

// Where `name` is written to, following the rules above. When that is the user's configuration
// directory, the directory is created if missing (a failure shows later as a failed write).
std::string SupportFileWritePath(const SupportDirectories& dirs, const std::string& name);

// A table that is computed and written when it is missing (the lighting and painting tables): the
// directory it is read from when it exists somewhere, otherwise the directory it is written to (see
// SupportFileWritePath), each with a trailing separator, and the file's own name within it. The
// table's loader reads Directory + Name and, when that is missing, writes the computed table there.
struct SupportFilePlace {
    std::string Directory;
    std::string Name;
};
SupportFilePlace SupportTablePlace(const SupportDirectories& dirs, const std::string& name);

// Whether a file could be written as `path` (through a temporary file in its directory): the
// directory exists and is writable, and an existing file is writable.
bool CanWriteFile(const std::string& path);

} // namespace karst
