#pragma once
// The program directory of a window test: a fresh directory of its own, named after the kind, the
// test and the process, holding the palette beside lighting and painting tables of zeros, as the
// window finds them at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace karst::uitest {

// The palette, and lighting and painting tables of zeros, written into `dir`.
inline void WriteSupportFiles(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(KARST_BIN_DIR) / "QUAKE2.PAL", dir / "QUAKE2.PAL");
    std::ofstream(dir / "QUAKE2.LIG", std::ios::binary) << std::string(65536, '\0');
    std::ofstream(dir / "QUAKE2.PAI", std::ios::binary) << std::string(0x8100, '\0');
}

inline std::filesystem::path ProgramDirectory(const std::string& kind) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         (kind + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                          std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteSupportFiles(dir);
    return dir;
}

} // namespace karst::uitest
