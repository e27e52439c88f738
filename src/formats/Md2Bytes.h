#pragma once
// Little-endian field-by-field reading and writing for the Quake model files (MD2 and MDL). The
// reader never reads past its buffer: a read beyond the end returns zero and marks the reader
// failed, so a parser can check once per section.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace karst {

// No model file the formats can describe comes near this size.
constexpr std::uint64_t kMd2MaxFileBytes = std::uint64_t{1} << 30;

class Md2ByteReader {
  public:
    Md2ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return size_ - pos_; }
    bool Failed() const { return failed_; }

    bool Has(std::uint64_t bytes) const { return !failed_ && bytes <= Remaining(); }
    void Skip(std::size_t bytes) {
        if (!Has(bytes)) return Fail();
        pos_ += bytes;
    }
    std::uint8_t U8() {
        if (!Has(1)) return Fail(), 0;
        return data_[pos_++];
    }
    std::int16_t I16() {
        if (!Has(2)) return Fail(), 0;
        const auto v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return static_cast<std::int16_t>(v);
    }
    std::int32_t I32() {
        if (!Has(4)) return Fail(), 0;
        const std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) |
                                (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
                                (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) |
                                (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return static_cast<std::int32_t>(v);
    }
    float F32() { return std::bit_cast<float>(I32()); }
    // Copies n bytes to dest (zeros when the buffer is too short).
    void Bytes(void* dest, std::size_t n) {
        if (n == 0) return;
        if (!Has(n)) {
            std::memset(dest, 0, n);
            return Fail();
        }
        std::memcpy(dest, data_ + pos_, n);
        pos_ += n;
    }

  private:
    void Fail() { failed_ = true; }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

class Md2ByteWriter {
  public:
    std::vector<std::uint8_t> bytes;

    void U8(std::uint8_t v) { bytes.push_back(v); }
    void I16(std::int16_t v) {
        const auto u = static_cast<std::uint16_t>(v);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    void I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int s = 0; s < 32; s += 8)
            bytes.push_back(static_cast<std::uint8_t>((u >> s) & 0xFF));
    }
    void F32(float v) { I32(std::bit_cast<std::int32_t>(v)); }
    void Bytes(const void* src, std::size_t n) {
        if (n == 0) return;
        const auto* p = static_cast<const std::uint8_t*>(src);
        bytes.insert(bytes.end(), p, p + n);
    }
};

// Reads a whole regular file of at most kMd2MaxFileBytes; false when it cannot be opened or read.
bool Md2ReadFileBytes(const std::string& fileName, std::vector<std::uint8_t>& out);
// Creates (truncates) the file and writes the bytes; false when that fails.
bool Md2WriteFileBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

} // namespace karst
