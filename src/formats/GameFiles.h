#pragma once
// The files a model refers to (its skins), found the way a game finds them in its directory.
//
// A name such as "models/monsters/tank/skin.pcx" is looked up
//   1. loose, as the name in the base path's directory (see GamePaths.h: a trailing separator or
//      not, backslashes or not);
//   2. in the base path's pak archives pak99.pak ... pak1.pak, pak0.pak (the higher number wins, as
//      the games let later archives override earlier ones);
//   3. in the archive the model itself came from, when it was opened as ARCHIVE.pak:ENTRY.
// The base path is the one in effect for the model: the configured one, or when none is configured
// the model's game directory (EffectiveBasePath).
// An archive that is refused is noted once in the lookup's result (its message, title "Error") and
// skipped.
//
// Loose files come first so that a skin extracted beside the archives and edited there is the one
// the editor shows. Nothing is opened before the first lookup.
#include "formats/GamePaths.h"
#include "formats/Pak.h"
#include "platform/Outcome.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karst {

class GameFiles {
  public:
    // basePath: the configured base path (empty: none); modelPath: the model's file name or
    // ARCHIVE.pak:ENTRY, may be empty.
    GameFiles(const std::string& basePath, std::string modelPath);

    struct Found {
        std::vector<std::uint8_t> bytes;
        std::string where; // the file name, or ARCHIVE.pak:ENTRY
    };
    // `name` is relative with '/' separators. nullopt when no source holds it as a file of at most
    // maxSize bytes. The refusal of an archive opened on the way is noted in `notes`.
    std::optional<Found> Find(const std::string& name, std::uint64_t maxSize, Outcome& notes);
    // A file of that name in the model's own directory: beside the model file, or beside its entry
    // inside its archive. nullopt without a model path.
    std::optional<Found> FindBesideModel(const std::string& fileName, std::uint64_t maxSize, Outcome& notes);

    // Where the base path puts a name: the name in the base path's directory.
    std::string LoosePath(const std::string& name) const { return JoinGamePath(basePath_, name); }
    // The base path in effect.
    const std::string& BasePath() const { return basePath_; }

  private:
    void OpenArchives(Outcome& notes);

    std::string basePath_;
    std::string modelPath_;
    bool opened_ = false;
    std::vector<PakArchive> archives_;
    int modelArchive_ = -1; // index into archives_, or -1
};

} // namespace karst
