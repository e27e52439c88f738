#pragma once
// Where the support files live (preferences, key file, palette, lighting and painting tables, help).
//
// A support file is read from the first of three places that holds it:
//   1. the user's configuration directory: the one the host names (on Qt the platform's generic
//      configuration location plus "Karst/"), else $XDG_CONFIG_HOME/Karst/ when that variable holds
//      an absolute path, else ~/.config/Karst/ (the directory of the per-user settings store);
//   2. the program directory (the directory of the executable);
//   3. the installed data directories: <program directory>/../share/karst/ and the data directory
//      of the configured install prefix.
// Every file the program writes (preferences, key file, computed tables) goes to the user's
// configuration directory, which is created with its parents when missing, whatever place it was
// read from: a program directory the user happens to be able to write (a root install, a ~/.local
// prefix, a build tree) is never written into. Only when no configuration directory is known (no
// home at all) does a write fall back to the program directory. A name that is an absolute path is
// read and written as it is.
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

// The three places for a program in `programDirectory`. The user's configuration directory is
// `userConfigDirectory` when that is given (the host's), else the one of this process's environment.
SupportDirectories StandardSupportDirectories(const std::string& programDirectory,
                                              const std::string& userConfigDirectory = {});

// Where `name` is read from: the first place holding it, or the program directory's copy when none
// does (so a message about a missing file names the path the program directory would have).
std::string SupportFileReadPath(const SupportDirectories& dirs, const std::string& name);

// Where `name` is written to: the user's configuration directory (created with its parents when
// missing; a failure shows later as a failed write), see above.
std::string SupportFileWritePath(const SupportDirectories& dirs, const std::string& name);

// A table that is computed and written when it is missing (the lighting and painting tables): the
// directory it is read from when it exists somewhere, otherwise the directory it is written to (see
// SupportFileWritePath), each with a trailing separator, and the file's own name within it. The
// table's loader reads Directory + Name and, when that is missing, writes the computed table there.
// (An absolute name keeps its own directory.)
struct SupportFilePlace {
    std::string Directory;
    std::string Name;
};
SupportFilePlace SupportTablePlace(const SupportDirectories& dirs, const std::string& name);

// Whether a file could be written as `path` (through a temporary file in its directory): the
// directory exists and is writable, and an existing file is writable.
bool CanWriteFile(const std::string& path);

} // namespace karst
