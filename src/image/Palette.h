#pragma once
// The program palette (256 RGB entries, the layout of "QUAKE2.PAL") and the two tables derived from
// it: the lighting table ("QUAKE2.LIG", 256 colours x 256 brightness levels) and the painting table
// ("QUAKE2.PAI", indexed by a 16-bit paint colour code). The files have no header, no magic and no
// checksum; a short file is read as far as it goes.
//
// The computations choose, for a target colour, the palette entry at the smallest squared RGB
// distance, ties to the lowest index. All distances involved are exact in the arithmetic used, so
// the fast search here gives the same bytes as a plain scan of the 256 entries.
#include "platform/Outcome.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace karst {

constexpr std::size_t kPaletteBytes = 768;
constexpr std::size_t kLightTableBytes = 65536;
constexpr std::size_t kPaintTableBytes = 0x8100;

using PaletteBytes = std::array<std::uint8_t, kPaletteBytes>;
using PaintTable = std::array<std::uint8_t, kPaintTableBytes>;
// [colour * 256 + level] -> palette index: a surface's lighting table (TDIBitmap8::lightTable).
using LightTable = std::array<std::uint8_t, kLightTableBytes>;

// All zeros: the palette of a session that has loaded none. Nothing in the program holds a palette
// of its own: each session (editor/Resources.h) owns one and hands it to the code below it, which
// takes the palette it needs as a parameter; readers given none quantise to this one.
const PaletteBytes& BlankPalette();

enum class TableFileStatus {
    Ok,      // the whole file size was read
    Short,   // the file ended early: the bytes it had were read, the rest of the buffer is zero
    Missing, // the file could not be opened; the buffer is unchanged
};

// Palette bytes from memory or a file: as far as the data goes, the rest zero. The file reader
// returns Missing (palette unchanged) when the file cannot be opened.
void ReadPaletteFromMemory(const std::uint8_t* data, std::size_t size, PaletteBytes& palette);
TableFileStatus ReadPaletteFile(const std::string& path, PaletteBytes& palette);
Outcome WritePaletteFile(const std::string& path, const PaletteBytes& palette);

// Lighting table: entry [c * 256 + l] is the palette index nearest to colour c scaled by l / 128,
// or 0 when no entry lies within a squared distance of 100000.
void ComputeLightTable(const std::uint8_t* palette768, std::uint8_t* table65536);
// Only the 256 levels of colours first .. first + count - 1 (clamped to 0..255).
void ComputeLightTableColours(const std::uint8_t* palette768, int first, int count, std::uint8_t* table65536);
// Painting table: entries 0..0x7FFF the palette index nearest to the decoded 5:5:5 colour,
// entries 0x8000..0x80FF their own low byte.
void ComputePaintTable(const std::uint8_t* palette768, std::uint8_t* table0x8100);

// Table files: readers fill `size` bytes of `table` (see TableFileStatus: every outcome is a usable
// table, which is why they answer with it), writers replace the file only once it is complete and
// fail without a message of their own when it cannot be written (an existing file is then kept).
void ReadTableFromMemory(const std::uint8_t* data, std::size_t dataSize, std::uint8_t* table,
                         std::size_t size);
TableFileStatus ReadTableFile(const std::string& path, std::uint8_t* table, std::size_t size);
Outcome WriteTableFile(const std::string& path, const std::uint8_t* table, std::size_t size);

inline TableFileStatus ReadLightTableFile(const std::string& path, std::uint8_t* table65536) {
    return ReadTableFile(path, table65536, kLightTableBytes);
}
inline Outcome WriteLightTableFile(const std::string& path, const std::uint8_t* table65536) {
    return WriteTableFile(path, table65536, kLightTableBytes);
}
inline TableFileStatus ReadPaintTableFile(const std::string& path, PaintTable& table) {
    return ReadTableFile(path, table.data(), table.size());
}
inline Outcome WritePaintTableFile(const std::string& path, const PaintTable& table) {
    return WriteTableFile(path, table.data(), table.size());
}

// Paint colour codes: bit 15 set names palette entry (code & 0xFF); otherwise a 5:5:5 colour.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// 0x8000 + the lowest index of an exact palette match, else the 5:5:5 code of the colour.
std::uint16_t EncodePaintColour(const std::uint8_t* palette768, int red, int green, int blue);
Rgb DecodePaintColour(const std::uint8_t* palette768, std::uint16_t code);
inline std::uint8_t PaintIndex(const PaintTable& table, std::uint16_t code) {
    return code < table.size() ? table[code] : table[0x8000 | (code & 0xFF)];
}

// Start-up steps. Their outcomes hold the program's messages (title "Error", OK button, no icon),
// which the caller shows (ShowMessages).
//
// The file is fileName in directory (with or without its trailing separator), or fileName itself
// when that is an absolute path.
// LoadProgramPalette: reads the file into `palette`. Fails with
// "Could not load \"<path>\" - Exiting"; the caller then ends the program with code 1.
Outcome LoadProgramPalette(const std::string& directory, const std::string& fileName, PaletteBytes& palette);
// LoadLightingTable: reads the file into a lighting table (a surface's). When the file is missing,
// notes "Could not find \"<fileName>\". file Will be created", computes the table from `palette`
// and writes it (failing with "Could not write Brightness file" when that fails; the computed table
// is used all the same).
Outcome LoadLightingTable(LightTable& table, const PaletteBytes& palette, const std::string& directory,
                          const std::string& fileName);
// LoadPaintingTable: the same for the painting table, with "Could not write Painting file".
Outcome LoadPaintingTable(PaintTable& table, const PaletteBytes& palette, const std::string& directory,
                          const std::string& fileName);

} // namespace karst
