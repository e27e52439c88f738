/*
 * Reads a model's companion files into memory, from disk or from pak archives, and reports where
 * each was found. Both lookups share the archive list that OpenArchives builds once, on the first
 * lookup that needs it. The order of that list is the search order, and modelArchive_ marks the
 * entry holding the model itself.
 */
#include "formats/GameFiles.h"

#include "platform/FileAccess.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace karst {

namespace {

constexpr int kHighestPak = 99;

// Any failure, an oversized file included, gives nullopt, so Find goes on to the archives.
std::optional<GameFiles::Found> ReadLoose(const std::string& path, std::uint64_t maxSize) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    InputFile in(path);
    GameFiles::Found found;
    if (!in.IsOpen() || !in.ReadAll(found.bytes, maxSize)) return std::nullopt;
    found.where = path;
    return found;
}

std::optional<GameFiles::Found> ReadEntry(const PakArchive& pak, const std::string& name,
                                          std::uint64_t maxSize) {
    const PakEntry* e = pak.Find(name);
    GameFiles::Found found;
    if (!e || !pak.Read(*e, found.bytes, maxSize)) return std::nullopt;
    // Reports the name stored in the archive's entry, not the one asked for.
    found.where = pak.Path() + ":" + e->name;
    return found;
}

// Compares the files themselves, so two spellings of one path match; an error counts as different.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

} // namespace

// EffectiveBasePath must read modelPath before it is moved from, which holds because basePath_ is
// declared before modelPath_.
GameFiles::GameFiles(const std::string& basePath, std::string modelPath)
    : basePath_(EffectiveBasePath(basePath, modelPath)), modelPath_(std::move(modelPath)) {}

void GameFiles::OpenArchives(Outcome& notes) {
    if (opened_) return;
    // Set before any archive is tried, so a refusal is not repeated by later lookups.
    opened_ = true;
    auto open = [&](const std::string& path) {
        PakArchive pak;
        if (const Outcome opened = pak.Open(path); !opened.Ok()) {
            for (const UserMessage& message : opened.Messages())
                notes.Note(message);
            return false;
        }
        archives_.push_back(std::move(pak));
        return true;
    };
    std::error_code ec;
    // Counting down puts higher numbers first in archives_, and Find takes the first match.
    for (int n = kHighestPak; n >= 0; --n) {
        const std::string path = JoinGamePath(basePath_, "pak" + std::to_string(n) + ".pak");
        if (fs::is_regular_file(path, ec)) open(path);
    }
    if (const auto split = SplitArchivePath(modelPath_)) {
        // The model's archive may be one of the paks just opened; otherwise it goes last, with the
        // lowest priority.
        for (std::size_t i = 0; i < archives_.size(); ++i)
            if (SameFile(archives_[i].Path(), split->archive)) modelArchive_ = static_cast<int>(i);
        if (modelArchive_ < 0 && open(split->archive)) modelArchive_ = static_cast<int>(archives_.size()) - 1;
    }
}

std::optional<GameFiles::Found> GameFiles::Find(const std::string& name, std::uint64_t maxSize,
                                                Outcome& notes) {
    if (auto loose = ReadLoose(LoosePath(name), maxSize)) return loose;
    OpenArchives(notes);
    for (const auto& pak : archives_)
        if (auto found = ReadEntry(pak, name, maxSize)) return found;
    return std::nullopt;
}

std::optional<GameFiles::Found> GameFiles::FindBesideModel(const std::string& fileName, std::uint64_t maxSize,
                                                           Outcome& notes) {
    if (modelPath_.empty()) return std::nullopt;
    if (const auto split = SplitArchivePath(modelPath_)) {
        OpenArchives(notes);
        if (modelArchive_ < 0) return std::nullopt;
        // Keeps the slash: entry "models/tank/tris.md2" and "skin.pcx" give
        // "models/tank/skin.pcx".
        const std::size_t slash = split->entry.find_last_of("/\\");
        const std::string dir =
            slash == std::string::npos ? std::string() : split->entry.substr(0, slash + 1);
        return ReadEntry(archives_[static_cast<std::size_t>(modelArchive_)], dir + fileName, maxSize);
    }
    return ReadLoose((fs::path(modelPath_).parent_path() / fileName).string(), maxSize);
}

} // namespace karst
