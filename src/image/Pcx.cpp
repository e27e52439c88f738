#include "image/Pcx.h"

#include "platform/FileAccess.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace karst {

// PCX header (128 bytes, little-endian):
//   0 manufacturer (10)  1 version (5)  2 encoding (1 = run-length)  3 bits per pixel (8)
//   4 xmin  6 ymin  8 xmax  10 ymax (signed 16-bit)  12/14 resolutions  16 EGA palette (48 bytes)
//   64 reserved  65 colour planes  66 bytes per line (the coded row length, see PcxRowLength)
//   68..127 filler
// Body: run-length coded rows, top row first; a byte >= 0xC0 repeats the next byte (b & 0x3F) times.
// The writer appends 0x0C and 768 palette bytes (red, green, blue).

namespace {

constexpr std::size_t kPcxHeaderSize = 128;

int Read16s(const std::uint8_t* p) {
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, unsigned v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// The image size of a header that passes the format checks, or false.
bool HeaderSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    if (size < kPcxHeaderSize || data[0] != 10 || data[1] != 5 || data[2] != 1 || data[3] != 8) return false;
    width = Read16s(data + 8) - Read16s(data + 4) + 1;
    height = Read16s(data + 10) - Read16s(data + 6) + 1;
    return width > 0 && height > 0 && width <= kPcxMaxSide && height <= kPcxMaxSide;
}

// Run-length pixels of the body up to `end` (the longest row run counted whole).
std::uint64_t CodedPixels(const std::uint8_t* p, const std::uint8_t* end) {
    std::uint64_t n = 0;
    while (p < end) {
        const std::uint8_t b = *p++;
        if (b < 0xC0) {
            ++n;
        } else if (p < end) {
            ++p;
            n += b & 0x3F;
        }
    }
    return n;
}

// How many pixels each coded row holds. Encoders that follow the format pad every row to the
// bytes-per-line field, which is even (301 pixels make 302 bytes); older versions of this program
// wrote rows of exactly `width` pixels under a field one larger. A field of at least `width` is
// taken when the body, up to the trailing palette, codes height x field pixels; otherwise the rows
// are `width` pixels long.
int PcxRowLength(const std::uint8_t* data, std::size_t size, int width, int height) {
    const int field = data[66] | (data[67] << 8);
    if (field <= width) return width;
    const std::uint8_t* first = data + kPcxHeaderSize;
    const std::uint8_t* end = data + size;
    if (size >= kPcxHeaderSize + 769 && data[size - 769] == 0x0C) end -= 769;
    const std::uint64_t wanted = static_cast<std::uint64_t>(field) * static_cast<std::uint64_t>(height);
    return CodedPixels(first, end) >= wanted ? field : width;
}

// Decodes `height` rows of `rowLength` pixels, keeping the first `width` of each (rowLength >= width).
// A run never continues into the next row; decoding stops where the data ends.
void DecodeRows(const std::uint8_t* p, const std::uint8_t* end, int width, int height, int rowLength,
                std::uint8_t* image) {
    for (int i = 0; i < height && p < end; ++i) {
        std::uint8_t* row = image + static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
        int j = 0;
        while (j < rowLength && p < end) {
            const std::uint8_t b = *p++;
            if (b < 0xC0) {
                if (j < width) row[j] = b;
                ++j;
                continue;
            }
            if (p == end) break;
            const std::uint8_t v = *p++;
            for (int n = b & 0x3F; n > 0 && j < rowLength; --n, ++j)
                if (j < width) row[j] = v;
        }
    }
}

IoResult Refuse(const char* message) {
    return IoResult::Failure(UserMessage{message, "Error", MsgIcon::None});
}

} // namespace

IoResult ReadPcxFromMemory(TDIBitmap8& surface, const std::uint8_t* data, std::size_t size) {
    // A file too short for a header cannot be a PCX file.
    if (data == nullptr || size < kPcxHeaderSize || data[0] != 10) return Refuse("Not a PCX file");
    if (data[1] != 5) return Refuse("Must be PCX version 3.0");
    if (data[2] != 1) return Refuse("Must be PCX run length encoding.");
    if (data[3] != 8) return Refuse("Must be an 8-bit PCX file");

    const int width = Read16s(data + 8) - Read16s(data + 4) + 1;
    const int height = Read16s(data + 10) - Read16s(data + 6) + 1;
    if (width <= 0 || height <= 0) return Refuse("The PCX image size is not valid");
    if (width > kPcxMaxSide || height > kPcxMaxSide) return Refuse("The PCX image is too large");
    const std::size_t body = size - kPcxHeaderSize;
    const std::size_t capacity = (body / 2) * 63 + (body % 2);
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixelCount > capacity) return Refuse("The PCX file is too short for its image size");

    // Decode into a buffer first so that the surface changes only once the image is complete.
    std::vector<std::uint8_t> image;
    try {
        image.assign(pixelCount, 0);
    } catch (const std::bad_alloc&) {
        return Refuse("Not enough memory for the PCX image");
    }
    const std::uint8_t* const first = data + kPcxHeaderSize;
    const int rowLength = PcxRowLength(data, size, width, height);
    DecodeRows(first, data + size, width, height, rowLength, image.data());

    try {
        surface.SetSize(width, height);
    } catch (const std::bad_alloc&) {
        return Refuse("Not enough memory for the PCX image");
    }
    for (int r = 0; r < height; ++r) {
        std::copy_n(image.data() + static_cast<std::size_t>(r) * width, width,
                    surface.pixels.data() + static_cast<std::size_t>(r) * surface.stride);
    }
    return IoResult::Success();
}

IoResult ReadPcxPaletteFromMemory(const std::uint8_t* data, std::size_t size,
                                  std::array<std::uint8_t, 768>& palette) {
    if (data == nullptr || size < kPcxHeaderSize || data[0] != 10) return Refuse("Not a PCX file");
    if (data[3] != 8) return Refuse("Must be an 8-bit PCX file");
    if (size < kPcxHeaderSize + 769 || data[size - 769] != 0x0C)
        return Refuse("The PCX file has no 256-colour palette");
    std::copy(data + size - 768, data + size, palette.begin());
    return IoResult::Success();
}

IoResult ReadPcx(TDIBitmap8& surface, const std::string& fileName) {
    // Only regular files: a device or pipe named as a skin would otherwise be read without end.
    InputFile in(fileName);
    if (!in.IsOpen()) return IoResult::Failure();
    const std::uint64_t fileSize = in.Size();

    // Read no more than the image can use: no encoder spends more than 2 bytes on a pixel, and the
    // trailing palette is not needed. A header that fails the checks is passed on as it is so that
    // the memory reader shows the message.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kPcxHeaderSize)));
    if (!in.Read(0, bytes.data(), bytes.size())) return IoResult::Failure();
    int width = 0, height = 0;
    if (HeaderSize(bytes.data(), bytes.size(), width, height)) {
        const int rowLength = std::max(width, bytes[66] | (bytes[67] << 8)); // rows may be padded
        const std::uint64_t wanted = std::min<std::uint64_t>(
            fileSize, kPcxHeaderSize + 2 * static_cast<std::uint64_t>(rowLength) * height + 769);
        try {
            bytes.resize(static_cast<std::size_t>(wanted));
        } catch (const std::bad_alloc&) {
            return Refuse("Not enough memory for the PCX image");
        }
        if (!in.Read(kPcxHeaderSize, bytes.data() + kPcxHeaderSize, bytes.size() - kPcxHeaderSize))
            return IoResult::Failure();
    }
    return ReadPcxFromMemory(surface, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> EncodePcx(const TDIBitmap8& surface) {
    const int width = surface.width;
    const int rows = surface.rows;
    if (!surface.HasPixels() || width <= 0 || rows <= 0 || width > 32768 || rows > 32768) return {};

    std::vector<std::uint8_t> out(kPcxHeaderSize, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    Put16(out, 8, static_cast<unsigned>(width - 1));
    Put16(out, 10, static_cast<unsigned>(rows - 1));
    Put16(out, 12, static_cast<unsigned>(width));
    Put16(out, 14, static_cast<unsigned>(rows));
    out[65] = 1;
    // Bytes per line is the row length actually written. Rounding it up to an even number without
    // writing the pad byte would make readers that follow the field (ImageMagick, GIMP) misread
    // every row of an odd-width picture; the game reads width pixels per row either way.
    Put16(out, 66, static_cast<unsigned>(width));

    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row =
            surface.pixels.data() + static_cast<std::size_t>(rows - 1 - y) * surface.stride;
        int j = 0;
        while (j < width) {
            const std::uint8_t v = row[j];
            if (j < width - 1 && row[j + 1] == v) {
                // The run stops before the row's last pixel, which is always written on its own.
                int n = 1;
                ++j;
                while (j < width - 1 && row[j] == v && n < 63) {
                    ++n;
                    ++j;
                }
                out.push_back(static_cast<std::uint8_t>(0xC0 + n));
                out.push_back(v);
            } else {
                if (v >= 0xC0) out.push_back(0xC1);
                out.push_back(v);
                ++j;
            }
        }
    }

    out.push_back(0x0C);
    const std::uint8_t* table = surface.colourTable();
    for (int i = 0; i < 256; ++i) {
        out.push_back(table[4 * i + 2]);
        out.push_back(table[4 * i + 1]);
        out.push_back(table[4 * i + 0]);
    }
    return out;
}

IoResult WritePcx(const TDIBitmap8& surface, const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = EncodePcx(surface);
    return !bytes.empty() && WriteFileAtomically(fileName, bytes) ? IoResult::Success() : IoResult::Failure();
}

} // namespace karst
