#pragma once
// PCX image files (read and write) on a TDIBitmap8. Pixel values are indices into
// the program palette; palettes stored in files are never read.
#include "image/DIBitmap8.h"
#include "platform/Outcome.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace karst {

// Where an image lies: a whole file, or `size` bytes at `offset` of it (an entry of a pak archive).
struct FilePart {
    static constexpr std::uint64_t kWholeFile = ~std::uint64_t{0};
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t size = kWholeFile;
};

// On success the surface is resized to the image and holds image row r at memory row r (texture
// order), without a depth buffer (it is read from, not drawn into). On failure the surface is
// unchanged; a damaged header fails with one of the reader's messages (title "Error", no icon), a
// missing file with no message.
//
// Beyond the format's own checks the reader refuses, with a message naming the size and before
// allocating, an image whose width or height is not positive or exceeds kPcxMaxSide, and one
// announcing more pixels than its data could hold at the longest run (63 pixels per 2 bytes). When
// the data ends before the last pixel the decoding stops there: the surface is resized and the
// pixels not reached are 0. Nothing but the image itself is allocated in proportion to its size:
// files are decoded in pieces as they are read, and of them no more than 2 bytes per pixel after
// the header are looked at. A lack of memory for the image is a failure with the message
// "Not enough memory for the PCX image (W x H pixels)." ReadPcx reads only regular files.
//
// Rows: encoders that follow the format code every row as `bytes per line` pixels (an even number:
// a 301-pixel row is coded as 302), of which the first `width` are the picture. The reader does so
// when that field is at least `width` and the data before the trailing palette codes height x bytes
// per line pixels; otherwise (files of older versions of this program, whose rows hold exactly
// `width` pixels under a larger field) every row is `width` pixels. The writer codes rows of exactly
// `width` pixels and says so in the field.
Outcome ReadPcx(TDIBitmap8& surface, const std::string& fileName);
Outcome ReadPcx(TDIBitmap8& surface, const FilePart& part);
// The same on a whole file already in memory.
Outcome ReadPcxFromMemory(TDIBitmap8& surface, const std::uint8_t* data, std::size_t size);
constexpr int kPcxMaxSide = 16384;

// A PCX image as palette indices in rows exactly `width` bytes apart, top row first (the layout of a
// skin), with the file's trailing 256-colour palette when it has one.
struct PcxPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    bool hasPalette = false;
    std::array<std::uint8_t, 768> palette{};
};
// Decides, after the format checks and before anything is allocated, whether an image of that size
// is read: a failure with its message refuses it. Without one the reader's own kPcxMaxSide holds.
using PcxSizeCheck = std::function<Outcome(int width, int height)>;
// As ReadPcx and ReadPcxFromMemory, into `out` (unchanged on failure).
Outcome ReadPcxPixels(const FilePart& part, PcxPixels& out, const PcxSizeCheck& accept = {});
Outcome ReadPcxPixelsFromMemory(const std::uint8_t* data, std::size_t size, PcxPixels& out,
                                const PcxSizeCheck& accept = {});

// The 256-colour palette an 8-bit PCX file carries at its end (the byte 0x0C, then 768 bytes of red,
// green, blue). A failure, with a message (title "Error"), when the file is no 8-bit PCX file or has
// none; `palette` is then unchanged. The file reader reads the header and the last 769 bytes only,
// and fails without a message when the file cannot be read.
Outcome ReadPcxPaletteFromMemory(const std::uint8_t* data, std::size_t size,
                                 std::array<std::uint8_t, 768>& palette);
Outcome ReadPcxPalette(const FilePart& part, std::array<std::uint8_t, 768>& palette);
// The surface in drawing order; writes the right way up, replacing the file only once it is
// complete, coded in pieces as it is written (no copy of the picture is made). A failure without a message of its own when the file cannot be written; a surface
// without pixels, or one too large for the 16-bit header fields, is not written.
Outcome WritePcx(const TDIBitmap8& surface, const std::string& fileName);
// The bytes the writer puts in a file (empty when the surface cannot be written).
std::vector<std::uint8_t> EncodePcx(const TDIBitmap8& surface);

} // namespace karst
