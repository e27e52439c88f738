/*
 * Moves whole files between disk and a byte vector, reporting failure only as false.
 */
#include "formats/Md2Bytes.h"

#include <filesystem>
#include <fstream>

namespace karst {

bool Md2ReadFileBytes(const std::string& fileName, std::vector<std::uint8_t>& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    const auto size = std::filesystem::file_size(fileName, ec);
    // The limit is checked before the resize, so an oversized file costs no allocation.
    if (ec || size > kMd2MaxFileBytes) return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(size));
    if (size > 0) in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    // A short read counts as failure; an empty file succeeds with an empty vector.
    return static_cast<std::uint64_t>(in.gcount()) == size || size == 0;
}

bool Md2WriteFileBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    std::ofstream outFile(fileName, std::ios::binary | std::ios::trunc);
    if (!outFile) return false;
    outFile.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    outFile.close();
    // Closing first flushes buffered bytes, so a late write error still shows in fail().
    return !outFile.fail();
}

} // namespace karst
