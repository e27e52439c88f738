#pragma once
// Whole-file access for the configuration files (preferences, key file).
//
// Both are small: a reader accepts a regular file of at most kMaxConfigFileSize bytes and refuses
// anything else (a directory, a device, a pipe, a huge file) before reading a byte of it. A writer
// builds the whole file in memory and hands it to WriteConfigFile, which writes it through
// AtomicFileWriter, so a failed save leaves the previous file exactly as it was and is reported.
#include "platform/Outcome.h"

#include <cstdint>
#include <string>
#include <vector>

namespace karst {

constexpr std::uint64_t kMaxConfigFileSize = 1024 * 1024;

// How reading a configuration file went. Its callers branch on more than success or failure: a file
// that is missing is not an error, one that is refused or damaged is set aside, one of another
// version is told, so the status stays an enum of its own.
enum class ConfigReadStatus {
    Ok,
    CannotOpen,   // missing or unreadable
    Refused,      // not a regular file, or larger than kMaxConfigFileSize
    WrongVersion, // preferences only: a version chunk other than the one this program writes
    Damaged,      // key file only: not empty, yet without a single binding
};

// Reads the whole file into `bytes` (untouched unless the result is Ok).
ConfigReadStatus ReadConfigFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Writes `bytes` as the whole new content of `path`; failed (without a message of its own) when
// anything failed, in which case the previous file is unchanged.
Outcome WriteConfigFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The message a "Load Now" shows when a file cannot be read: "Error, Could not load File.".
inline constexpr const char* kCouldNotLoadFileMessage = "Error, Could not load File.";
// The message shown when a configuration file could not be written.
std::string ConfigWriteFailedMessage(const std::string& path);

} // namespace karst
