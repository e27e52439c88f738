/*
 * Decodes and encodes little-endian numbers byte by byte, so the result does not depend on the
 * machine's byte order. Reading checks a request against what is left before touching any byte,
 * and moves the position only once the read has succeeded. Sources return a pointer to the
 * requested piece, with null meaning failure, and the cursor adds a position on top of them. The
 * writer mirrors the reader, low byte first.
 */
#include "formats/ByteIO.h"

#include "platform/FileAccess.h"

#include <bit>
#include <cstring>

namespace karst {

bool ByteReader::Seek(std::size_t position) {
    if (position > size_) return false;
    pos_ = position;
    return true;
}

bool ByteReader::Skip(std::size_t count) {
    // Compared with what remains rather than as pos_ + count, which could wrap around for a huge
    // count taken from a file.
    if (count > Remaining()) return false;
    pos_ += count;
    return true;
}

bool ByteReader::ReadU8(std::uint8_t& value) {
    if (Remaining() < 1) return false;
    value = data_[pos_++];
    return true;
}

bool ByteReader::ReadU16(std::uint16_t& value) {
    if (Remaining() < 2) return false;
    value = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
}

bool ByteReader::ReadI16(std::int16_t& value) {
    std::uint16_t u = 0;
    if (!ReadU16(u)) return false;
    value = static_cast<std::int16_t>(u);
    return true;
}

bool ByteReader::ReadU32(std::uint32_t& value) {
    if (Remaining() < 4) return false;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    value = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
            (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
            (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
}

bool ByteReader::ReadI32(std::int32_t& value) {
    std::uint32_t u = 0;
    if (!ReadU32(u)) return false;
    value = static_cast<std::int32_t>(u);
    return true;
}

bool ByteReader::ReadF32(float& value) {
    std::uint32_t u = 0;
    if (!ReadU32(u)) return false;
    value = std::bit_cast<float>(u);
    return true;
}

bool ByteReader::ReadBytes(void* dest, std::size_t count) {
    if (count > Remaining()) return false;
    // An empty buffer or destination may be a null pointer, which memcpy does not allow even for
    // zero bytes.
    if (count > 0) std::memcpy(dest, data_ + pos_, count);
    pos_ += count;
    return true;
}

bool ByteReader::Expect(const std::string& text) {
    if (text.size() > Remaining()) return false;
    if (std::memcmp(data_ + pos_, text.data(), text.size()) != 0) return false;
    pos_ += text.size();
    return true;
}

namespace {
// Where a fetch of no bytes points: never read, never null.
const std::uint8_t kNothing = 0;
} // namespace

const std::uint8_t* MemoryByteSource::Fetch(std::uint64_t offset, std::size_t count) {
    // The first test keeps the subtraction from wrapping. With size 10 and offset 8, a count of 2
    // passes and 3 gives null.
    if (offset > size_ || count > size_ - offset) return nullptr;
    return count == 0 ? &kNothing : data_ + offset;
}

struct FileByteSource::File {
    explicit File(const std::string& path) : in(path) {}
    InputFile in;
};

FileByteSource::FileByteSource(const std::string& path) : file_(std::make_unique<File>(path)) {
    length_ = file_->in.IsOpen() ? file_->in.Size() : 0;
}

FileByteSource::FileByteSource(const std::string& path, std::uint64_t start, std::uint64_t length)
    : file_(std::make_unique<File>(path)), start_(start), length_(length) {
    const std::uint64_t size = file_->in.IsOpen() ? file_->in.Size() : 0;
    // A part that does not fit drops the file, so IsOpen turns false and each Fetch gives null.
    if (start > size || length > size - start) {
        file_.reset();
        length_ = 0;
    }
}

// Defined here because unique_ptr needs the complete File to delete it.
FileByteSource::~FileByteSource() = default;

bool FileByteSource::IsOpen() const {
    return file_ && file_->in.IsOpen();
}

const std::uint8_t* FileByteSource::Fetch(std::uint64_t offset, std::size_t count) {
    // Offsets count from the start of the part and are held to its length, so a fetch cannot run
    // into the bytes after it.
    if (!IsOpen() || offset > length_ || count > length_ - offset) return nullptr;
    if (count == 0) return &kNothing;
    if (buffer_.size() < count) {
        // The old memory is freed before the larger block is allocated, so the two are not held
        // together.
        std::vector<std::uint8_t>().swap(buffer_); // nothing of the old piece is copied
        buffer_.resize(count);
    }
    if (!file_->in.Read(start_ + offset, buffer_.data(), count)) return nullptr;
    return buffer_.data();
}

const std::uint8_t* SourceCursor::Take(std::size_t count) {
    if (count > Remaining()) return nullptr;
    const std::uint8_t* p = source_.Fetch(pos_, count);
    // Fetch can fail even within the range, on a read error, and the position then stays.
    if (p) pos_ += count;
    return p;
}

bool SourceCursor::Skip(std::uint64_t count) {
    if (count > Remaining()) return false;
    pos_ += count;
    return true;
}

bool SourceCursor::TakeI32(std::int32_t& value) {
    const std::uint8_t* p = Take(4);
    if (!p) return false;
    value = LoadI32(p);
    return true;
}

bool SourceCursor::TakeF32(float& value) {
    const std::uint8_t* p = Take(4);
    if (!p) return false;
    value = LoadF32(p);
    return true;
}

std::vector<std::uint8_t> ByteWriter::Take() {
    std::vector<std::uint8_t> out;
    // The swap also gives away the capacity, so an earlier Reserve no longer counts and Size()
    // restarts at 0.
    out.swap(bytes_);
    return out;
}

void ByteWriter::PutU16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::PutU32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

void ByteWriter::PutF32(float value) {
    PutU32(std::bit_cast<std::uint32_t>(value));
}

void ByteWriter::PutBytes(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // The data must not lie inside this writer's own buffer, since insert may move it while
    // growing.
    bytes_.insert(bytes_.end(), p, p + count);
}

} // namespace karst
