/*
 * Moves a configuration file to or from memory in one piece, sorting a failed read into CannotOpen
 * or Refused so that a caller can tell a missing file from an unsuitable one.
 */
#include "config/ConfigFile.h"

#include "platform/FileAccess.h"

#include <filesystem>
#include <system_error>

namespace karst {

ConfigReadStatus ReadConfigFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(st)) return ConfigReadStatus::CannotOpen;
    // The kind is checked before the file is opened, since opening a pipe can block until
    // something writes to it.
    if (!std::filesystem::is_regular_file(st)) return ConfigReadStatus::Refused;
    InputFile in(path);
    if (!in.IsOpen()) return ConfigReadStatus::CannotOpen;
    if (in.Size() > kMaxConfigFileSize) return ConfigReadStatus::Refused;
    if (!in.ReadAll(bytes, kMaxConfigFileSize)) return ConfigReadStatus::CannotOpen;
    return ConfigReadStatus::Ok;
}

Outcome WriteConfigFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    AtomicFileWriter out(path);
    if (!out.IsOpen() || !out.Write(bytes) || !out.Commit()) return Outcome::Failure();
    return Outcome::Success();
}

std::string ConfigWriteFailedMessage(const std::string& path) {
    return "Could not write \"" + path + "\"";
}

} // namespace karst
