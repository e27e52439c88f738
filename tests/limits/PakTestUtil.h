/*
 * Builds a complete pak image in memory and offers small helpers to fill, patch and save it.
 * MakePak appends the contents first and notes where they land, then writes the directory from
 * those notes and patches the header last. Put32 overwrites bytes in place, which is why tests can
 * also use it to damage a finished image.
 */
#pragma once
// Pak archives built in code for the tests: the "PACK" layout written field by field.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace karst::paktest {

struct File {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Writes v with its low byte first; out must already hold at least at + 4 bytes.
inline void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Header, then the files' bytes, then the directory.
inline std::vector<std::uint8_t> MakePak(const std::vector<File>& files) {
    std::vector<std::uint8_t> out(12, 0);
    std::memcpy(out.data(), "PACK", 4);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
    for (const auto& f : files) {
        places.emplace_back(static_cast<std::uint32_t>(out.size()),
                            static_cast<std::uint32_t>(f.bytes.size()));
        out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    }
    const std::size_t dir = out.size();
    // The zero fill also pads and ends names shorter than 56 bytes.
    out.resize(dir + 64 * files.size(), 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::size_t at = dir + 64 * i;
        std::memcpy(out.data() + at, files[i].name.data(), std::min<std::size_t>(files[i].name.size(), 56));
        Put32(out, at + 56, places[i].first);
        Put32(out, at + 60, places[i].second);
    }
    // For contents of 3 and 4 bytes the entries start at 12 and 15, so offset 19 and length 128
    // are stored here.
    Put32(out, 4, static_cast<std::uint32_t>(dir));
    Put32(out, 8, static_cast<std::uint32_t>(64 * files.size()));
    return out;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace karst::paktest
