#pragma once
// Reading and writing whole model files safely.
//
// InputFile gives a reader the file's length before it reads anything, so sizes announced by a
// header can be checked against the real length before anything is allocated. Only regular files
// open: a directory, a device or a pipe named as a model or an image is refused, never read without
// end.
//
// AtomicFileWriter writes a file under a temporary name in the target's directory and renames it
// over the target only in Commit, so a save that fails half-way (disk full, a write error, a crash)
// leaves the previous file exactly as it was. Without Commit the temporary file is removed. A target
// that is a symbolic link is resolved, so the link keeps pointing at the saved file; an existing
// target keeps its permissions, and a target the user may not write is refused as it would be when
// writing in place.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace karst {

class InputFile {
  public:
    // Opens for binary reading; IsOpen() is false when the file cannot be read or is not a regular
    // file.
    explicit InputFile(const std::string& path);
    bool IsOpen() const { return open_; }
    std::uint64_t Size() const { return size_; }
    // Reads count bytes at offset; false when they are not all there.
    bool Read(std::uint64_t offset, void* dest, std::size_t count);
    // The whole file, when it is at most maxSize bytes long and can be read.
    bool ReadAll(std::vector<std::uint8_t>& out, std::uint64_t maxSize);

  private:
    std::ifstream in_;
    bool open_ = false;
    std::uint64_t size_ = 0;
};

class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(const std::string& target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the temporary file could not be created (directory missing or not writable) or
    // the target is no regular file (a directory, a device, a pipe).
    bool IsOpen() const { return file_ != nullptr; }
    // False once any write has failed; later writes do nothing.
    bool Write(const void* data, std::size_t count);
    bool Write(const std::vector<std::uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes to the disk and renames the temporary file over the target. False on any failure, in
    // which case the target is untouched and the temporary file removed.
    bool Commit();
    // Why the writer failed, as a sentence ("There is no space left on the device."); empty while
    // nothing has failed or when the system gave no reason.
    const std::string& Reason() const { return reason_; }

  private:
    void Discard();
    void Failed(int error);

    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string reason_;
};

// The sentence Reason gives for a system error number: no space, no permission, a read-only
// device, a missing directory, or the system's own text.
std::string WriteErrorText(int error);
// A writer's own message about a file it could not write: "Could not write file: " + path and the
// reason on a line of its own; empty without a reason (the caller then names the file alone).
std::string WriteFailureText(const std::string& path, const std::string& reason);

// Every file the program writes in one piece goes through here: the bytes become the whole new
// content of target through an AtomicFileWriter. False when anything failed; the previous file is
// then exactly as it was and no temporary file is left.
// With `reason`, a failure leaves the writer's Reason there.
bool WriteFileAtomically(const std::string& target, const void* data, std::size_t size,
                         std::string* reason = nullptr);
inline bool WriteFileAtomically(const std::string& target, const std::vector<std::uint8_t>& bytes,
                                std::string* reason = nullptr) {
    return WriteFileAtomically(target, bytes.data(), bytes.size(), reason);
}

} // namespace karst
