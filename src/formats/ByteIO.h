#pragma once
// Little-endian field-by-field access to the bytes of a binary file.
//
// ByteReader reads from a memory buffer it does not own. Every read is bounds-checked: a read that
// would pass the end of the buffer reads nothing, leaves the position where it was and returns false,
// so a reader can stop at the first failure and refuse the file.
//
// ByteSource gives a reader the bytes of a file (or of a buffer, or of an archive entry) where it
// asks for them, so a reader looks at the header first and then reads only the sections the header
// describes, never the whole file at once. SourceCursor reads a source from front to back. The
// Load* functions decode little-endian numbers from bytes already checked to be there.
//
// ByteWriter appends to a growing byte buffer it owns; Take() hands the bytes over and empties it, so a
// writer can flush a large file in pieces.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace karst {

class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ == size_; }
    // Moves to an absolute position; false (and no move) beyond the end.
    bool Seek(std::size_t position);

    bool Skip(std::size_t count);
    bool ReadU8(std::uint8_t& value);
    bool ReadI16(std::int16_t& value);
    bool ReadU16(std::uint16_t& value);
    bool ReadI32(std::int32_t& value);
    bool ReadU32(std::uint32_t& value);
    bool ReadF32(float& value);
    // Copies count bytes into dest (which holds at least count bytes).
    bool ReadBytes(void* dest, std::size_t count);
    // True when the next bytes equal text (without its terminator); consumes them only then.
    bool Expect(const std::string& text);

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

inline std::uint16_t LoadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t LoadI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(LoadU16(p));
}
inline std::uint32_t LoadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t LoadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(LoadU32(p));
}
inline float LoadF32(const std::uint8_t* p) {
    const std::uint32_t u = LoadU32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // The length of the bytes this source reads from.
    virtual std::uint64_t Size() const = 0;
    // count bytes from offset: a pointer that stays valid until the next Fetch. Null when they are
    // not all there or cannot be read (a file changed or damaged on the disk).
    virtual const std::uint8_t* Fetch(std::uint64_t offset, std::size_t count) = 0;
};

// A buffer the source does not own; Fetch copies nothing.
class MemoryByteSource final : public ByteSource {
  public:
    MemoryByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    const std::uint8_t* Fetch(std::uint64_t offset, std::size_t count) override;

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A regular file, or the part of one from `start` of `length` bytes (an archive entry). Each Fetch
// reads into one buffer the source keeps, so it holds no more than the largest piece asked for.
class FileByteSource final : public ByteSource {
  public:
    explicit FileByteSource(const std::string& path);
    FileByteSource(const std::string& path, std::uint64_t start, std::uint64_t length);
    ~FileByteSource() override;
    // False when the file cannot be read, is no regular file or is shorter than the part.
    bool IsOpen() const;
    std::uint64_t Size() const override { return length_; }
    const std::uint8_t* Fetch(std::uint64_t offset, std::size_t count) override;

  private:
    struct File;
    std::unique_ptr<File> file_;
    std::uint64_t start_ = 0;
    std::uint64_t length_ = 0;
    std::vector<std::uint8_t> buffer_;
};

class SourceCursor {
  public:
    explicit SourceCursor(ByteSource& source, std::uint64_t position = 0) : source_(source), pos_(position) {}
    std::uint64_t Position() const { return pos_; }
    std::uint64_t Remaining() const { return pos_ < source_.Size() ? source_.Size() - pos_ : 0; }
    // The next count bytes (valid until the next Take), moving past them; null (and no move) when
    // they are not all there.
    const std::uint8_t* Take(std::size_t count);
    bool Skip(std::uint64_t count);
    // A little-endian number; false (and no move) when it is not all there.
    bool TakeI32(std::int32_t& value);
    bool TakeF32(float& value);

  private:
    ByteSource& source_;
    std::uint64_t pos_;
};

class ByteWriter {
  public:
    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take();
    void Reserve(std::size_t count) { bytes_.reserve(count); }

    void PutU8(std::uint8_t value) { bytes_.push_back(value); }
    void PutI16(std::int16_t value) { PutU16(static_cast<std::uint16_t>(value)); }
    void PutU16(std::uint16_t value);
    void PutI32(std::int32_t value) { PutU32(static_cast<std::uint32_t>(value)); }
    void PutU32(std::uint32_t value);
    void PutF32(float value);
    void PutBytes(const void* data, std::size_t count);
    void PutZeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace karst
