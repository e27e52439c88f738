/*
 * Reads regular files with bounds-checked access and replaces files so that a failed save leaves
 * the old contents in place. The writer collects data in a temporary file beside the target, and
 * Commit flushes it and renames it over the target. Until then Discard, also run by the
 * destructor, removes the temporary.
 */
#include "platform/FileAccess.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define KARST_HAVE_POSIX_FILES 1
#endif

namespace fs = std::filesystem;

namespace karst {

InputFile::InputFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;
    in_.open(path, std::ios::binary);
    if (!in_) return;
    in_.seekg(0, std::ios::end);
    const std::streamoff end = in_.tellg();
    // Any early return leaves open_ unset, and later reads then fail.
    if (!in_ || end < 0) return;
    size_ = static_cast<std::uint64_t>(end);
    open_ = true;
}

bool InputFile::Read(std::uint64_t offset, void* dest, std::size_t count) {
    // Testing offset first keeps size_ - offset from wrapping. With size 10 and offset 8, a count
    // of 3 is refused because only 2 bytes remain.
    if (!open_ || offset > size_ || count > size_ - offset) return false;
    // Error flags left by an earlier failed read would otherwise make this one fail too.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(static_cast<char*>(dest), static_cast<std::streamsize>(count));
    return in_.good() && static_cast<std::size_t>(in_.gcount()) == count;
}

bool InputFile::ReadAll(std::vector<std::uint8_t>& out, std::uint64_t maxSize) {
    if (!open_ || size_ > maxSize) return false;
    // Read into a local buffer so that out is unchanged on failure.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_));
    if (!Read(0, bytes.data(), bytes.size())) return false;
    out.swap(bytes);
    return true;
}

static std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return std::to_string(rd()) + "-" + std::to_string(counter.fetch_add(1));
}

AtomicFileWriter::AtomicFileWriter(const std::string& target) {
    std::error_code ec;
    fs::path path(target);
    // Renaming over a link would replace the link itself, so the file it points to becomes the
    // target.
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (ec) return;
        path = resolved;
    }
    if (fs::is_directory(path, ec) || path.filename().empty()) return;
    // A device or a pipe is not replaced by a regular file (as root, renaming over /dev/null would
    // succeed).
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) return;
#ifdef KARST_HAVE_POSIX_FILES
    // Replacing by rename would get past a read-only target; refuse it as writing in place would.
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) return;
#endif
    target_ = path.string();
    const fs::path dir = path.parent_path();
    for (int attempt = 0; attempt < 8 && !file_; ++attempt) {
        const std::string name = "." + path.filename().string() + ".save-" + UniqueSuffix();
        // Same directory as the target, because a rename cannot cross file systems.
        temp_ = (dir.empty() ? fs::path(name) : dir / name).string();
        // "x": never reuse a name that exists; the new file gets the usual read-write permissions.
        file_ = std::fopen(temp_.c_str(), "wbx");
        // Only a name collision is worth another suffix; other errors end the loop.
        if (!file_ && errno != EEXIST) break;
    }
    // Keeps Discard from removing a file this writer did not create.
    if (!file_) temp_.clear();
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

void AtomicFileWriter::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
    }
}

bool AtomicFileWriter::Write(const void* data, std::size_t count) {
    if (!file_ || failed_) return false;
    // A short write sticks: later writes are refused and Commit discards.
    if (count > 0 && std::fwrite(data, 1, count, file_) != count) failed_ = true;
    return !failed_;
}

bool AtomicFileWriter::Commit() {
    if (!file_ || failed_) {
        Discard();
        return false;
    }
    bool ok = std::fflush(file_) == 0;
#ifdef KARST_HAVE_POSIX_FILES
    // The data is forced to disk before the rename makes it visible under the target name.
    if (ok) ok = ::fsync(fileno(file_)) == 0;
#endif
    // The close comes first in the expression so that it runs even after a failed flush.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    std::error_code ec;
    if (ok) {
        const fs::file_status existing = fs::status(target_, ec);
        // The replacement takes over the old file's permissions; an error here is cleared and does
        // not stop the save.
        if (!ec && fs::is_regular_file(existing)) fs::permissions(temp_, existing.permissions(), ec);
        ec.clear();
        fs::rename(temp_, target_, ec);
        ok = !ec;
    }
    if (!ok) {
        Discard();
        return false;
    }
    // The temporary name no longer exists, so the destructor has nothing to remove.
    temp_.clear();
    return true;
}

bool WriteFileAtomically(const std::string& target, const void* data, std::size_t size) {
    AtomicFileWriter file(target);
    return file.IsOpen() && file.Write(data, size) && file.Commit();
}

} // namespace karst
