/*
 * Reads files at chosen offsets within a size measured once at opening, and saves files so that
 * the target holds either its old content or the complete new one. Saving writes to a temporary
 * file beside the target, flushes it to the device and renames it over the target. The calls run
 * in the order construct, Write as often as needed, Commit. The first error is kept as the reason
 * and blocks later steps, and a writer destroyed without a successful Commit removes its temporary
 * file.
 */
#include "platform/FileAccess.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#if __has_include(<unistd.h>)
#include <sys/stat.h>
#include <unistd.h>
#define KARST_HAVE_POSIX_FILES 1
#endif

namespace fs = std::filesystem;

namespace karst {

InputFile::InputFile(const std::string& path) {
    std::error_code ec;
    // With an error code, a missing or unreadable path gives false here instead of an exception,
    // and the object simply stays closed.
    if (!fs::is_regular_file(path, ec)) return;
    in_.open(path, std::ios::binary);
    if (!in_) return;
    in_.seekg(0, std::ios::end);
    const std::streamoff end = in_.tellg();
    if (!in_ || end < 0) return;
    size_ = static_cast<std::uint64_t>(end);
    open_ = true;
}

bool InputFile::Read(std::uint64_t offset, void* dest, std::size_t count) {
    // Comparing with size_ - offset avoids the sum offset + count, which could wrap. With size 100
    // and offset 90, a count of 20 exceeds the remaining 10 and is refused.
    if (!open_ || offset > size_ || count > size_ - offset) return false;
    // Error bits left by an earlier failed read would make this seek and read fail too.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(static_cast<char*>(dest), static_cast<std::streamsize>(count));
    return in_.good() && static_cast<std::size_t>(in_.gcount()) == count;
}

bool InputFile::ReadAll(std::vector<std::uint8_t>& out, std::uint64_t maxSize) {
    if (!open_ || size_ > maxSize) return false;
    // Filled apart and swapped in at the end, so a failed read leaves `out` unchanged.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_));
    if (!Read(0, bytes.data(), bytes.size())) return false;
    out.swap(bytes);
    return true;
}

// The random part separates processes, the counter separates calls within one process.
static std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return std::to_string(rd()) + "-" + std::to_string(counter.fetch_add(1));
}

std::string WriteErrorText(int error) {
    switch (error) {
    case 0:
        return {};
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "There is no space left on the device.";
    case EACCES:
    case EPERM:
        return "There is no permission to write it.";
#ifdef EROFS
    case EROFS:
        return "The device is read only.";
#endif
    case ENOENT:
    case ENOTDIR:
        return "Its directory does not exist.";
    case EISDIR:
        return "It is a directory.";
    default: {
        std::string text = std::generic_category().message(error);
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return text + ".";
    }
    }
}

std::string WriteFailureText(const std::string& path, const std::string& reason) {
    return reason.empty() ? std::string() : "Could not write file: " + path + "\n" + reason;
}

void AtomicFileWriter::Failed(int error) {
    failed_ = true;
    // The first reason stays, since later errors are often only its consequences. Error 0 gives an
    // empty text, so a later error can still supply one.
    if (reason_.empty()) reason_ = WriteErrorText(error);
}

AtomicFileWriter::AtomicFileWriter(const std::string& target) {
    std::error_code ec;
    fs::path path(target);
    // Renaming over a symbolic link would replace the link itself, so the file it leads to becomes
    // the target and the link survives.
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (ec) {
            Failed(ec.value());
            return;
        }
        path = resolved;
    }
    if (fs::is_directory(path, ec) || path.filename().empty()) {
        Failed(EISDIR);
        return;
    }
    // A device or a pipe is not replaced by a regular file (as root, renaming over /dev/null would
    // succeed).
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        failed_ = true;
        reason_ = "It is not a regular file.";
        return;
    }
#ifdef KARST_HAVE_POSIX_FILES
    // Replacing by rename would get past a read-only target; refuse it as writing in place would.
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) {
        Failed(errno);
        return;
    }
#endif
    target_ = path.string();
    const fs::path dir = path.parent_path();
    int error = 0;
    // Only a name already taken is worth another try with a new suffix; any other error would
    // recur. The file lies in the target's directory because a rename cannot cross file systems.
    for (int attempt = 0; attempt < 8 && !file_; ++attempt) {
        const std::string name = "." + path.filename().string() + ".save-" + UniqueSuffix();
        temp_ = (dir.empty() ? fs::path(name) : dir / name).string();
        // "x": never reuse a name that exists; the new file gets the usual read-write permissions.
        file_ = std::fopen(temp_.c_str(), "wbx");
        error = errno;
        if (!file_ && error != EEXIST) break;
    }
    if (!file_) {
        temp_.clear();
        Failed(error);
    }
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
    if (count > 0 && std::fwrite(data, 1, count, file_) != count) Failed(errno);
    return !failed_;
}

// The order matters: fflush hands the buffered bytes to the system, fsync can then push them to
// the device, and only afterwards does the rename expose them under the target's name.
bool AtomicFileWriter::Commit() {
    if (!file_ || failed_) {
        Discard();
        return false;
    }
    int error = 0;
    bool ok = std::fflush(file_) == 0;
    if (!ok) error = errno;
#ifdef KARST_HAVE_POSIX_FILES
    if (ok) {
        ok = ::fsync(fileno(file_)) == 0;
        if (!ok) error = errno;
    }
#endif
    // The file is closed even after a failed flush, but the earlier error is the one kept.
    if (std::fclose(file_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    file_ = nullptr;
    std::error_code ec;
    if (ok) {
        const fs::file_status existing = fs::status(target_, ec);
        if (!ec && fs::is_regular_file(existing)) {
#ifdef KARST_HAVE_POSIX_FILES
            // The owner and group stay as cp keeps them; a process that may not give the file away
            // still keeps the group where it may, and otherwise the file becomes its own.
            struct stat st {};
            if (::stat(target_.c_str(), &st) == 0 && ::chown(temp_.c_str(), st.st_uid, st.st_gid) != 0) {
                if (::chown(temp_.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
                }
            }
#endif
            // Set after the ownership, because chown may clear the set-user and set-group bits. A
            // failure here does not stop the save; the rename alone decides.
            fs::permissions(temp_, existing.permissions(), ec);
        }
        ec.clear();
        fs::rename(temp_, target_, ec);
        ok = !ec;
        if (!ok) error = ec.value();
    }
    if (!ok) {
        Discard();
        Failed(error);
        return false;
    }
    // The temporary name no longer exists, so the destructor has nothing to remove.
    temp_.clear();
    return true;
}

bool WriteFileAtomically(const std::string& target, const void* data, std::size_t size, std::string* reason) {
    AtomicFileWriter file(target);
    const bool ok = file.IsOpen() && file.Write(data, size) && file.Commit();
    if (!ok && reason) *reason = file.Reason();
    return ok;
}

} // namespace karst
