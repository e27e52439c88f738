#pragma once
// Bounds-checked reading of one chunk's data: every read stays inside the span it was given, and a
// read that does not fit reads nothing and answers false.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace karst {

class ChunkReader {
  public:
    ChunkReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Remaining() const { return size_ - pos_; }

    bool ReadU8(std::uint8_t& v) {
        if (Remaining() < 1) return false;
        v = data_[pos_++];
        return true;
    }
    bool ReadU16(std::uint16_t& v) {
        if (Remaining() < 2) return false;
        v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool ReadU32(std::uint32_t& v) {
        if (Remaining() < 4) return false;
        v = static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
            (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
            (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return true;
    }
    bool ReadI32(std::int32_t& v) {
        std::uint32_t u = 0;
        if (!ReadU32(u)) return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool ReadF32(float& v) {
        std::uint32_t u = 0;
        if (!ReadU32(u)) return false;
        std::memcpy(&v, &u, sizeof v);
        return true;
    }
    bool Skip(std::size_t count) {
        if (Remaining() < count) return false;
        pos_ += count;
        return true;
    }
    // A zero-terminated text; false when no terminator lies inside the span.
    bool ReadText(std::string& text) {
        if (Remaining() == 0) return false;
        const void* end = std::memchr(data_ + pos_, 0, Remaining());
        if (!end) return false;
        const std::size_t n =
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (data_ + pos_));
        text.assign(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n + 1;
        return true;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace karst
