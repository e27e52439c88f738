#pragma once
// Quake and Quake 2 pak archives ("PACK"), read only.
//
// File layout (little-endian): a 12-byte header: "PACK", i32 offset of the directory, i32 length
// of the directory in bytes; the directory is length / 64 entries of a 56-byte NUL-terminated name
// (a relative path with '/' separators, "models/monsters/tank/tris.md2"), i32 offset and i32 size
// of the entry's bytes in the file.
//
// Open checks the whole directory before anything is used: a file that is no pak file, a
// directory or an entry that lies outside the file, a name without its terminator, an empty name
// and a name that would leave the archive (absolute, a drive, a ".." component) refuse the archive
// with one message naming the problem (title "Error"). Nothing is allocated beyond what the file's
// length allows.
//
// An entry is named in a model path as ARCHIVE.pak:ENTRY ("baseq2/pak0.pak:models/x/tris.md2").
#include "platform/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace karst {

class ByteSource;

struct PakEntry {
    std::string name; // as stored
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

class PakArchive {
  public:
    // A failure with the reason when the file cannot be read or is refused (see above).
    Outcome Open(const std::string& path);
    // The same on the bytes of a whole archive (tests and fuzzing); Read then reads from them.
    Outcome OpenMemory(std::vector<std::uint8_t> bytes);

    const std::string& Path() const { return path_; }
    const std::vector<PakEntry>& Entries() const { return entries_; }
    // The first entry of that name (the games use the first), compared without regard to case and
    // with '\' read as '/'; null when there is none.
    const PakEntry* Find(const std::string& name) const;
    // The entry's bytes. False when it is larger than maxSize or the file can no longer be read as
    // it was opened (changed or removed since).
    bool Read(const PakEntry& entry, std::vector<std::uint8_t>& out, std::uint64_t maxSize) const;
    // The entry's bytes where a reader asks for them, without reading the entry whole; null when
    // the archive can no longer be read as it was opened.
    std::unique_ptr<ByteSource> OpenEntry(const PakEntry& entry) const;
    // Hands the entry's bytes to sink in pieces of at most a megabyte, in order; false when a piece
    // cannot be read or sink answers false.
    bool CopyEntry(const PakEntry& entry,
                   const std::function<bool(const std::uint8_t* data, std::size_t size)>& sink) const;

  private:
    bool ReadAt(std::uint64_t offset, void* dest, std::size_t count) const;
    Outcome Parse();

    std::string path_;
    std::uint64_t size_ = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> memory_;
    std::vector<PakEntry> entries_;
};

// ARCHIVE.pak:ENTRY split in its two parts: the first ".pak:" (any case) followed by a non-empty
// entry name. nullopt for any other name.
struct ArchivePath {
    std::string archive;
    std::string entry;
};
std::optional<ArchivePath> SplitArchivePath(const std::string& name);
// UnreadableFile for an outside file's name: for ARCHIVE.pak:ENTRY, the archive's.
std::optional<UserMessage> UnreadableInput(const std::string& name);

// Reads an outside file: ARCHIVE.pak:ENTRY from the archive, any other name as a regular file.
// A failure with its message when it cannot be read, is refused, or is larger than maxSize; `out` is
// then unchanged.
Outcome ReadFileOrArchiveEntry(const std::string& name, std::vector<std::uint8_t>& out,
                               std::uint64_t maxSize);
// The same as a source of bytes that reads only where it is asked to (see ByteIO.h).
Outcome OpenFileOrArchiveEntry(const std::string& name, std::unique_ptr<ByteSource>& out);

} // namespace karst
