#pragma once
// The game's base directory and the names inside it.
//
// A base path is a directory: "/games/quake2/baseq2", "/games/quake2/baseq2/" and, as settings
// written on Windows hold them, "c:\q2\baseq2\" all name the same directory, and a name is joined
// to it with one separator whichever form it has. Outside Windows a backslash in a base path is read
// as a separator.
//
// Where no base path is configured (an empty setting), the one in effect for a model is its game
// directory: the nearest directory above the model named "baseq2" or "id1" (in any case), else the
// model's own directory. For a model inside an archive (ARCHIVE.pak:ENTRY) the archive's path is
// taken. Outside Windows the old built-in default "c:/q2play/baseq2/" names no directory and counts
// as not configured, so a settings file written by an earlier version still finds the game.
#include <optional>
#include <string>

namespace karst {

// The base path a fresh program starts with: "c:/q2play/baseq2/" on Windows, empty (none configured:
// the model's game directory) elsewhere.
std::string DefaultBasePath();

// Whether `basePath` is a configured base path rather than "none" (see above).
bool IsConfiguredBasePath(const std::string& basePath);

// `directory` joined with the relative `name`: nothing added when the directory is empty or ends
// in a separator, one '/' otherwise. Outside Windows backslashes of `directory` become '/'.
std::string JoinGamePath(const std::string& directory, const std::string& name);

// The game directory of a model file (or ARCHIVE.pak:ENTRY), with a trailing '/'; empty when the
// model's directory is the current directory.
std::string GameDirectoryOf(const std::string& modelPath);

// The base path in effect for a model: `configured` when it is a configured base path, otherwise
// GameDirectoryOf(modelPath) (empty without a model path: the current directory).
std::string EffectiveBasePath(const std::string& configured, const std::string& modelPath);

// The part of `path` below `directory`, compared component by component without regard to case or
// separator direction ("." components and doubled separators are skipped), as it is written in
// `path`. A relative one of the two is taken from the current directory when the other is absolute;
// below the empty directory lie the relative paths. nullopt when `path` does not lie below
// `directory` or is the directory itself.
std::optional<std::string> PathBelowDirectory(const std::string& path, const std::string& directory);

} // namespace karst
