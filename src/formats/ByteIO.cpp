/*
 * Values are put together and taken apart one byte at a time with shifts, so the result depends
 * neither on the host's byte order nor on alignment. The signed and float reads go through the
 * unsigned read of the same width, which does the bounds check and moves the position. Float
 * writes likewise pass through PutU32. The reader's position never exceeds its size, which keeps
 * Remaining() from wrapping around.
 */
#include "formats/ByteIO.h"

#include <bit>
#include <cstring>

namespace karst {

bool ByteReader::Seek(std::size_t position) {
    if (position > size_) return false;
    pos_ = position;
    return true;
}

bool ByteReader::Skip(std::size_t count) {
    // Testing against what remains, instead of adding count to the position first, cannot overflow
    // for a huge count taken from a file.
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
    // The bytes 34 12 (hex) give 0x1234.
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
    // The bits are reinterpreted, not converted: 0x3F800000 becomes 1.0.
    value = std::bit_cast<float>(u);
    return true;
}

bool ByteReader::ReadBytes(void* dest, std::size_t count) {
    if (count > Remaining()) return false;
    // An empty buffer may have a null pointer, which memcpy must not get even for zero bytes.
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

std::vector<std::uint8_t> ByteWriter::Take() {
    std::vector<std::uint8_t> out;
    // The swap also gives away the capacity, so an earlier Reserve() does not carry over to the
    // next piece.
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
    bytes_.insert(bytes_.end(), p, p + count);
}

} // namespace karst
