#pragma once
// Little-endian field-by-field access to the bytes of a binary file.
//
// ByteReader reads from a memory buffer it does not own. Every read is bounds-checked: a read that
// would pass the end of the buffer reads nothing, leaves the position where it was and returns false,
// so a reader can stop at the first failure and refuse the file.
//
// ByteWriter appends to a growing byte buffer it owns; Take() hands the bytes over and empties it, so a
// writer can flush a large file in pieces.
#include <cstddef>
#include <cstdint>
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
