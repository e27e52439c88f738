/*
 * Reads pak archives from disk or from memory and lets the rest of the program name an entry as if
 * it were a file. Opening an archive sets the path, size and optional memory block, then Parse
 * checks the directory and fills the entry list; lookups and reads work from that state. No file
 * handle is kept: each read opens the file again and refuses it if its size has changed. The free
 * functions at the end split a name into archive and entry, and fall back to a plain file when
 * there is no archive part.
 */
#include "formats/Pak.h"

#include "formats/ByteIO.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace karst {

namespace {

constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kEntryBytes = 64;
constexpr std::size_t kNameBytes = 56;
// Far beyond any game's archive (Quake 2's pak0.pak holds a few thousand files).
constexpr std::uint64_t kMaxEntries = 1u << 20;

// Each byte is widened to unsigned before its shift, since shifting a byte of 128 or more by 24 as
// an int would overflow. The bytes 0, 1, 0, 0 give 256.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The length never changes, so a position found in the folded name is also valid in the original;
// SplitArchivePath depends on this.
std::string Fold(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr std::size_t kCopyPieceBytes = std::size_t{1} << 20;

// An entry of an archive opened on memory: the archive's bytes stay alive as long as the source.
class MemoryEntrySource final : public ByteSource {
  public:
    MemoryEntrySource(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const PakEntry& entry)
        : bytes_(std::move(bytes)), inner_(bytes_->data() + entry.offset, entry.size) {}
    std::uint64_t Size() const override { return inner_.Size(); }
    const std::uint8_t* Fetch(std::uint64_t offset, std::size_t count) override {
        return inner_.Fetch(offset, count);
    }

  private:
    // Must stay declared before inner_: members are initialised in this order, and inner_ is built
    // from a pointer into these bytes.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    MemoryByteSource inner_;
};

// A name inside the archive must stay inside it when it is joined to a directory.
bool StaysInside(const std::string& name) {
    // Folding turns '\' into '/', so "..\x" and "\x" are caught by the same tests as their '/'
    // forms.
    const std::string n = Fold(name);
    if (n.empty() || n[0] == '/' || n.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    // Whole components are compared, so "a/../b" is refused while "a..b" passes. After the last
    // component start becomes size + 1, which ends the loop.
    while (start <= n.size()) {
        std::size_t end = n.find('/', start);
        if (end == std::string::npos) end = n.size();
        if (n.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

} // namespace

Outcome PakArchive::Open(const std::string& path) {
    path_ = path;
    // ReadAt prefers memory_ when it is set, so a block left from an earlier OpenMemory has to be
    // dropped before the file is read.
    memory_.reset();
    entries_.clear();
    std::error_code ec;
    InputFile in(path);
    if (!std::filesystem::is_regular_file(path, ec) || !in.IsOpen())
        return Outcome::Failure("Could not read the pak file " + path);
    size_ = in.Size();
    return Parse();
}

Outcome PakArchive::OpenMemory(std::vector<std::uint8_t> bytes) {
    path_ = "(memory)";
    // Taken before the move below empties bytes.
    size_ = bytes.size();
    memory_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    entries_.clear();
    return Parse();
}

bool PakArchive::ReadAt(std::uint64_t offset, void* dest, std::size_t count) const {
    // Subtracting instead of adding keeps the test free of overflow. With size 12, offset 10 and
    // count 4, only 2 bytes remain and the read is refused.
    if (offset > size_ || count > size_ - offset) return false;
    if (memory_) {
        if (count > 0) std::memcpy(dest, memory_->data() + offset, count);
        return true;
    }
    InputFile in(path_);
    return in.IsOpen() && in.Size() == size_ && in.Read(offset, dest, count);
}

// Entries are built in a local list and moved into entries_ only when all of them have passed. As
// both callers clear entries_ first, a refused archive has none.
Outcome PakArchive::Parse() {
    const std::string damaged = "The pak file " + path_ + " is damaged: ";
    std::uint8_t header[kHeaderBytes];
    if (!ReadAt(0, header, kHeaderBytes) || std::memcmp(header, "PACK", 4) != 0) {
        return Outcome::Failure(path_ + " is not a pak file (it does not start with \"PACK\")");
    }
    // Held in 64 bits so that the sum of offset and length cannot wrap. Values above 0x7FFFFFFF
    // would be negative in the format's signed fields and are refused.
    const std::uint64_t dirOffset = U32(header + 4), dirLength = U32(header + 8);
    // An empty directory may have any offset inside the file, even 0; one with entries must not
    // overlap the header.
    if (dirOffset > 0x7FFFFFFFu || dirLength > 0x7FFFFFFFu || dirOffset + dirLength > size_ ||
        (dirLength > 0 && dirOffset < kHeaderBytes)) {
        return Outcome::Failure(damaged + "its directory lies outside the file.");
    }
    // The entry limit also bounds the allocation below: 1,048,576 entries of 64 bytes are 64 MiB.
    if (dirLength % kEntryBytes != 0 || dirLength / kEntryBytes > kMaxEntries) {
        return Outcome::Failure(damaged + "its directory length is not a whole number of entries.");
    }
    std::vector<std::uint8_t> dir(static_cast<std::size_t>(dirLength));
    if (!ReadAt(dirOffset, dir.data(), dir.size())) {
        return Outcome::Failure("Could not read the pak file " + path_);
    }
    std::vector<PakEntry> entries(dir.size() / kEntryBytes);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint8_t* e = dir.data() + i * kEntryBytes;
        // The search stops after the 56 name bytes, so a name without a terminator cannot run on
        // into the offset and size fields.
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(e, 0, kNameBytes));
        const std::string number = "entry " + std::to_string(i);
        if (!end) {
            return Outcome::Failure(damaged + number + " has a name without its end.");
        }
        PakEntry& entry = entries[i];
        entry.name.assign(reinterpret_cast<const char*>(e), static_cast<std::size_t>(end - e));
        entry.offset = U32(e + kNameBytes);
        entry.size = U32(e + kNameBytes + 4);
        if (entry.name.empty()) {
            return Outcome::Failure(damaged + number + " has no name.");
        }
        if (!StaysInside(entry.name)) {
            return Outcome::Failure(damaged + number + "'s name \"" + entry.name + "\" leaves the archive.");
        }
        // Checking every entry against the size here is what lets later reads use its offset and
        // size directly.
        if (entry.offset > 0x7FFFFFFFu || entry.size > 0x7FFFFFFFu ||
            std::uint64_t{entry.offset} + entry.size > size_) {
            return Outcome::Failure(damaged + number + " (" + entry.name + ") lies outside the file.");
        }
    }
    entries_ = std::move(entries);
    return Outcome::Success();
}

// The pointer leads into entries_ and is invalid once the archive is opened again or destroyed.
const PakEntry* PakArchive::Find(const std::string& name) const {
    const std::string wanted = Fold(name);
    for (const auto& e : entries_)
        if (Fold(e.name) == wanted) return &e;
    return nullptr;
}

bool PakArchive::Read(const PakEntry& entry, std::vector<std::uint8_t>& out, std::uint64_t maxSize) const {
    // Tested before the allocation, so an oversized entry costs no memory. The bytes reach out by
    // a swap after a successful read, which leaves it unchanged on failure.
    if (entry.size > maxSize) return false;
    std::vector<std::uint8_t> bytes(entry.size);
    if (!ReadAt(entry.offset, bytes.data(), bytes.size())) return false;
    out.swap(bytes);
    return true;
}

std::unique_ptr<ByteSource> PakArchive::OpenEntry(const PakEntry& entry) const {
    // Repeated here because the caller may pass an entry that did not come from this archive; the
    // memory source below does pointer arithmetic with its offset.
    if (std::uint64_t{entry.offset} + entry.size > size_) return nullptr;
    // The source shares ownership of the block and may outlive this archive.
    if (memory_) return std::make_unique<MemoryEntrySource>(memory_, entry);
    if (InputFile in(path_); !in.IsOpen() || in.Size() != size_) return nullptr;
    auto source = std::make_unique<FileByteSource>(path_, entry.offset, entry.size);
    if (!source->IsOpen()) return nullptr;
    return source;
}

bool PakArchive::CopyEntry(
    const PakEntry& entry,
    const std::function<bool(const std::uint8_t* data, std::size_t size)>& sink) const {
    const std::unique_ptr<ByteSource> source = OpenEntry(entry);
    if (!source) return false;
    // An entry of 2,500,000 bytes arrives as two pieces of 1,048,576 and one of 402,848. An empty
    // entry succeeds without a call to sink.
    for (std::uint64_t done = 0; done < entry.size;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyPieceBytes, entry.size - done));
        const std::uint8_t* p = source->Fetch(done, n);
        if (!p || !sink(p, n)) return false;
        done += n;
    }
    return true;
}

std::optional<UserMessage> UnreadableInput(const std::string& name) {
    const std::optional<ArchivePath> archive = SplitArchivePath(name);
    return UnreadableFile(archive ? archive->archive : name);
}

std::optional<ArchivePath> SplitArchivePath(const std::string& name) {
    const std::string folded = Fold(name);
    const std::size_t at = folded.find(".pak:");
    // For "baseq2/pak0.pak:models/x/tris.md2" the match is at 11, so the archive is the first 15
    // characters and the entry starts at 16. In "pak0.pak:" the match at 4 plus 5 reaches the
    // length 9, so nothing follows and the name counts as a plain one.
    if (at == std::string::npos || at + 5 >= name.size()) return std::nullopt;
    return ArchivePath{name.substr(0, at + 4), name.substr(at + 5)};
}

Outcome ReadFileOrArchiveEntry(const std::string& name, std::vector<std::uint8_t>& out,
                               std::uint64_t maxSize) {
    if (const auto split = SplitArchivePath(name)) {
        PakArchive pak;
        if (Outcome opened = pak.Open(split->archive); !opened.Ok()) return opened;
        const PakEntry* entry = pak.Find(split->entry);
        if (!entry) return Outcome::Failure(split->archive + " holds no " + split->entry);
        if (!pak.Read(*entry, out, maxSize)) return Outcome::Failure("Could not read " + name);
        return Outcome::Success();
    }
    // The error code overload reports a missing path as false instead of throwing; a directory is
    // refused by the same test.
    std::error_code ec;
    InputFile in(name);
    if (!std::filesystem::is_regular_file(name, ec) || !in.IsOpen() || !in.ReadAll(out, maxSize))
        return Outcome::Failure("Could not read " + name);
    return Outcome::Success();
}

Outcome OpenFileOrArchiveEntry(const std::string& name, std::unique_ptr<ByteSource>& out) {
    if (const auto split = SplitArchivePath(name)) {
        PakArchive pak;
        if (Outcome opened = pak.Open(split->archive); !opened.Ok()) return opened;
        const PakEntry* entry = pak.Find(split->entry);
        if (!entry) return Outcome::Failure(split->archive + " holds no " + split->entry);
        std::unique_ptr<ByteSource> source = pak.OpenEntry(*entry);
        if (!source) return Outcome::Failure("Could not read " + name);
        // out is assigned only on success, so a failed open leaves the caller's source in place.
        out = std::move(source);
        return Outcome::Success();
    }
    std::error_code ec;
    auto source = std::make_unique<FileByteSource>(name);
    if (!std::filesystem::is_regular_file(name, ec) || !source->IsOpen())
        return Outcome::Failure("Could not read " + name);
    out = std::move(source);
    return Outcome::Success();
}

} // namespace karst
