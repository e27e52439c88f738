#pragma once
// The support files read when the main window is first shown: the 768-byte game palette and the
// 65536-byte lighting table, which is computed from the palette and written when it is missing.
#include <array>
#include <cstdint>
#include <string>

namespace karst {

using Palette768 = std::array<std::uint8_t, 768>;
using LightTable = std::array<std::uint8_t, 65536>;

// False when the file cannot be opened or holds fewer than 768 bytes; nothing is shown.
bool ReadPaletteFile(const std::string& path, Palette768& palette);

// "Could not load "<path>" - Exiting" for a palette that cannot be read.
std::string PaletteMissingMessage(const std::string& path);

enum class LightTableSource { Read, ComputedAndWritten, ComputedNotWritten };

// Reads programDir + fileName into table. A file that cannot be opened or is short shows
// "Could not find "<fileName>". file Will be created" (title "Error"), computes the table from the
// palette and writes it; a file that cannot be created shows "Could not write Brightness file".
LightTableSource LoadLightTable(const std::string& programDir, const std::string& fileName,
                                const Palette768& palette, LightTable& table);

// The lighting table of a palette (the table a surface builds from it).
void ComputeLightTable(const Palette768& palette, LightTable& table);

} // namespace karst
