#include "image/Pcx.h"

#include "platform/FileAccess.h"

#include <algorithm>
#include <iterator>
#include <string>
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
constexpr std::size_t kPaletteTail = 769; // 0x0C and 256 x red, green, blue

int Read16s(const std::uint8_t* p) {
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

Outcome Refuse(const std::string& message) {
    return Outcome::Failure(UserMessage{message, "Error", MsgIcon::None});
}

std::string SizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// The bytes of a PCX file, in memory or in (a part of) a file.
class MemoryInput {
  public:
    MemoryInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}
    std::uint64_t Size() const { return size_; }
    bool ReadAt(std::uint64_t at, std::uint8_t* dest, std::size_t count) {
        std::copy_n(data_ + at, count, dest);
        return true;
    }

    // The bytes from..to one at a time.
    class Source {
      public:
        Source(const std::uint8_t* p, const std::uint8_t* end) : p_(p), end_(end) {}
        bool Next(std::uint8_t& b) {
            if (p_ == end_) return false;
            b = *p_++;
            return true;
        }
        bool Failed() const { return false; }

      private:
        const std::uint8_t* p_;
        const std::uint8_t* end_;
    };
    Source Bytes(std::uint64_t from, std::uint64_t to) const { return Source(data_ + from, data_ + to); }

  private:
    const std::uint8_t* data_;
    std::uint64_t size_;
};

class FileInput {
  public:
    FileInput(InputFile& in, std::uint64_t offset, std::uint64_t size) : in_(in), offset_(offset), size_(size) {}
    std::uint64_t Size() const { return size_; }
    bool ReadAt(std::uint64_t at, std::uint8_t* dest, std::size_t count) {
        return in_.Read(offset_ + at, dest, count);
    }

    // The bytes from..to one at a time, read in pieces of 64 KB; Failed() once a piece could not be
    // read (the file changed since it was opened).
    class Source {
      public:
        Source(InputFile& in, std::uint64_t from, std::uint64_t to) : in_(in), pos_(from), end_(to), piece_(kPiece) {}
        bool Next(std::uint8_t& b) {
            if (at_ == length_ && !Fill()) return false;
            b = piece_[at_++];
            return true;
        }
        bool Failed() const { return failed_; }

      private:
        static constexpr std::size_t kPiece = std::size_t{1} << 16;
        bool Fill() {
            if (failed_ || pos_ >= end_) return false;
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end_ - pos_));
            if (!in_.Read(pos_, piece_.data(), n)) {
                failed_ = true;
                return false;
            }
            pos_ += n;
            at_ = 0;
            length_ = n;
            return true;
        }
        InputFile& in_;
        std::uint64_t pos_, end_;
        std::vector<std::uint8_t> piece_;
        std::size_t at_ = 0, length_ = 0;
        bool failed_ = false;
    };
    Source Bytes(std::uint64_t from, std::uint64_t to) const { return Source(in_, offset_ + from, offset_ + to); }

  private:
    InputFile& in_;
    std::uint64_t offset_, size_;
};

// Run-length pixels of the body, counted until there are `enough` (the longest row run counted whole).
template <class Source> std::uint64_t CodedPixels(Source& s, std::uint64_t enough) {
    std::uint64_t n = 0;
    std::uint8_t b = 0, v = 0;
    while (n < enough && s.Next(b)) {
        if (b < 0xC0)
            ++n;
        else if (s.Next(v))
            n += b & 0x3F;
    }
    return n;
}

// Decodes `height` rows of `rowLength` pixels, keeping the first `width` of each (rowLength >= width)
// in rows `pitch` bytes apart. A run never continues into the next row; decoding stops where the
// data ends.
template <class Source>
void DecodeRows(Source& s, int width, int height, int rowLength, std::size_t pitch, std::uint8_t* image) {
    std::uint8_t b = 0, v = 0;
    for (int i = 0; i < height; ++i) {
        std::uint8_t* row = image + static_cast<std::size_t>(i) * pitch;
        int j = 0;
        while (j < rowLength) {
            if (!s.Next(b)) return;
            if (b < 0xC0) {
                if (j < width) row[j] = b;
                ++j;
                continue;
            }
            if (!s.Next(v)) return;
            const int n = std::min(b & 0x3F, rowLength - j);
            if (j < width) std::fill_n(row + j, std::min(n, width - j), v);
            j += n;
        }
    }
}

// Encoders that follow the format pad every row to the bytes-per-line field, which is even (301
// pixels make 302 bytes); older versions of this program wrote rows of exactly `width` pixels under
// a field one larger. A field of at least `width` is taken when the body, up to the trailing
// palette, codes height x field pixels; otherwise the rows are `width` pixels long.
struct Layout {
    int width = 0, height = 0, field = 0;
};

// The format checks, in the order of their messages, then the size: `accept` or kPcxMaxSide.
Outcome CheckHeader(const std::uint8_t* h, std::uint64_t size, const PcxSizeCheck& accept, Layout& out) {
    if (size < kPcxHeaderSize || h[0] != 10) return Refuse("Not a PCX file");
    if (h[1] != 5) return Refuse("Must be PCX version 3.0");
    if (h[2] != 1) return Refuse("Must be PCX run length encoding.");
    if (h[3] != 8) return Refuse("Must be an 8-bit PCX file");
    const int width = Read16s(h + 8) - Read16s(h + 4) + 1;
    const int height = Read16s(h + 10) - Read16s(h + 6) + 1;
    if (width <= 0 || height <= 0) return Refuse("The PCX image size is not valid");
    if (accept) {
        if (Outcome r = accept(width, height); !r.Ok()) return r;
    } else if (width > kPcxMaxSide || height > kPcxMaxSide) {
        return Refuse("The PCX image is too large (" + SizeText(width, height) + "; at most " +
                      std::to_string(kPcxMaxSide) + " x " + std::to_string(kPcxMaxSide) + ")");
    }
    out.width = width;
    out.height = height;
    out.field = h[66] | (h[67] << 8);
    return Outcome::Success();
}

// The image of a PCX file with its rows `pitch(width)` bytes apart; `pixels` untouched on failure.
template <class Input, class Pitch>
Outcome Decode(Input& input, const PcxSizeCheck& accept, Pitch pitchOf, Layout& layout,
               std::vector<std::uint8_t>& pixels) {
    const std::uint64_t size = input.Size();
    std::uint8_t header[kPcxHeaderSize] = {};
    if (size >= kPcxHeaderSize && !input.ReadAt(0, header, kPcxHeaderSize)) return Outcome::Failure();
    if (Outcome checked = CheckHeader(header, size, accept, layout); !checked.Ok()) return checked;
    const int width = layout.width, height = layout.height;

    // No encoder spends more than 2 bytes on a pixel of a (padded) row: nothing beyond that, and the
    // trailing palette, is looked at.
    const std::uint64_t longest = static_cast<std::uint64_t>(std::max(width, layout.field));
    const std::uint64_t used = std::min<std::uint64_t>(size, kPcxHeaderSize + 2 * longest * height + kPaletteTail);
    const std::uint64_t body = used - kPcxHeaderSize;
    const std::uint64_t capacity = (body / 2) * 63 + (body % 2);
    const std::uint64_t pixelCount = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixelCount > capacity)
        return Refuse("The PCX file is too short for its image size (" + SizeText(width, height) + ")");

    int rowLength = width;
    if (layout.field > width) {
        std::uint64_t dataEnd = size;
        std::uint8_t mark = 0;
        if (size >= kPcxHeaderSize + kPaletteTail) {
            if (!input.ReadAt(size - kPaletteTail, &mark, 1)) return Outcome::Failure();
            if (mark == 0x0C) dataEnd -= kPaletteTail;
        }
        auto bytes = input.Bytes(kPcxHeaderSize, std::min(dataEnd, used));
        const std::uint64_t wanted = static_cast<std::uint64_t>(layout.field) * static_cast<std::uint64_t>(height);
        const std::uint64_t coded = CodedPixels(bytes, wanted);
        if (bytes.Failed()) return Outcome::Failure();
        if (coded >= wanted) rowLength = layout.field;
    }

    const std::size_t pitch = pitchOf(width);
    std::vector<std::uint8_t> image;
    try {
        image.assign(pitch * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return Refuse("Not enough memory for the PCX image (" + SizeText(width, height) + ").");
    }
    auto bytes = input.Bytes(kPcxHeaderSize, used);
    DecodeRows(bytes, width, height, rowLength, pitch, image.data());
    if (bytes.Failed()) return Outcome::Failure();
    pixels = std::move(image);
    return Outcome::Success();
}

std::size_t SurfacePitch(int width) {
    return static_cast<std::size_t>(TDIBitmap8::StrideFor(width));
}
std::size_t PackedPitch(int width) {
    return static_cast<std::size_t>(width);
}

template <class Input> Outcome ReadSurface(TDIBitmap8& surface, Input& input) {
    Layout layout;
    std::vector<std::uint8_t> pixels;
    try {
        if (Outcome r = Decode(input, {}, SurfacePitch, layout, pixels); !r.Ok()) return r;
    } catch (const std::bad_alloc&) {
        return Refuse("Not enough memory for the PCX image");
    }
    surface.AdoptPixels(layout.width, layout.height, std::move(pixels));
    return Outcome::Success();
}

template <class Input> Outcome ReadPixels(Input& input, PcxPixels& out, const PcxSizeCheck& accept) {
    Layout layout;
    PcxPixels read;
    try {
        if (Outcome r = Decode(input, accept, PackedPitch, layout, read.pixels); !r.Ok()) return r;
    } catch (const std::bad_alloc&) {
        return Refuse("Not enough memory for the PCX image");
    }
    read.width = layout.width;
    read.height = layout.height;
    const std::uint64_t size = input.Size();
    std::uint8_t tail[kPaletteTail];
    if (size >= kPcxHeaderSize + kPaletteTail && input.ReadAt(size - kPaletteTail, tail, kPaletteTail) &&
        tail[0] == 0x0C) {
        std::copy(tail + 1, tail + kPaletteTail, read.palette.begin());
        read.hasPalette = true;
    }
    out = std::move(read);
    return Outcome::Success();
}

template <class Input> Outcome ReadPalette(Input& input, std::array<std::uint8_t, 768>& palette) {
    const std::uint64_t size = input.Size();
    std::uint8_t header[4] = {};
    if (size >= kPcxHeaderSize && !input.ReadAt(0, header, 4)) return Outcome::Failure();
    if (size < kPcxHeaderSize || header[0] != 10) return Refuse("Not a PCX file");
    if (header[3] != 8) return Refuse("Must be an 8-bit PCX file");
    std::uint8_t tail[kPaletteTail] = {};
    if (size < kPcxHeaderSize + kPaletteTail) return Refuse("The PCX file has no 256-colour palette");
    if (!input.ReadAt(size - kPaletteTail, tail, kPaletteTail)) return Outcome::Failure();
    if (tail[0] != 0x0C) return Refuse("The PCX file has no 256-colour palette");
    std::copy(tail + 1, tail + kPaletteTail, palette.begin());
    return Outcome::Success();
}

// The part of the file a FilePart names, when the file can be read and holds it.
bool OpenPart(InputFile& in, const FilePart& part, std::uint64_t& size) {
    if (!in.IsOpen() || part.offset > in.Size()) return false;
    size = part.size == FilePart::kWholeFile ? in.Size() - part.offset : part.size;
    return size <= in.Size() - part.offset;
}

} // namespace

Outcome ReadPcxFromMemory(TDIBitmap8& surface, const std::uint8_t* data, std::size_t size) {
    MemoryInput input(data, size);
    return ReadSurface(surface, input);
}

Outcome ReadPcxPixelsFromMemory(const std::uint8_t* data, std::size_t size, PcxPixels& out,
                                const PcxSizeCheck& accept) {
    MemoryInput input(data, size);
    return ReadPixels(input, out, accept);
}

Outcome ReadPcxPaletteFromMemory(const std::uint8_t* data, std::size_t size,
                                 std::array<std::uint8_t, 768>& palette) {
    MemoryInput input(data, size);
    return ReadPalette(input, palette);
}

Outcome ReadPcx(TDIBitmap8& surface, const FilePart& part) {
    // Only regular files: a device or pipe named as a skin would otherwise be read without end.
    InputFile in(part.path);
    std::uint64_t size = 0;
    if (!OpenPart(in, part, size)) return Outcome::Failure();
    FileInput input(in, part.offset, size);
    return ReadSurface(surface, input);
}

Outcome ReadPcx(TDIBitmap8& surface, const std::string& fileName) {
    return ReadPcx(surface, FilePart{fileName});
}

Outcome ReadPcxPixels(const FilePart& part, PcxPixels& out, const PcxSizeCheck& accept) {
    InputFile in(part.path);
    std::uint64_t size = 0;
    if (!OpenPart(in, part, size)) return Outcome::Failure();
    FileInput input(in, part.offset, size);
    return ReadPixels(input, out, accept);
}

Outcome ReadPcxPalette(const FilePart& part, std::array<std::uint8_t, 768>& palette) {
    InputFile in(part.path);
    std::uint64_t size = 0;
    if (!OpenPart(in, part, size)) return Outcome::Failure();
    FileInput input(in, part.offset, size);
    return ReadPalette(input, palette);
}

namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, unsigned v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

bool Writable(const TDIBitmap8& surface) {
    return surface.HasPixels() && surface.width > 0 && surface.rows > 0 && surface.width <= 32768 &&
           surface.rows <= 32768;
}

// The file as the writer codes it, handed to `emit` in pieces of about 64 KB (false stops).
template <class Emit> bool Encode(const TDIBitmap8& surface, Emit emit) {
    const int width = surface.width;
    const int rows = surface.rows;
    constexpr std::size_t kPiece = std::size_t{1} << 16;

    std::vector<std::uint8_t> out(kPcxHeaderSize, 0);
    out.reserve(kPiece + 2 * static_cast<std::size_t>(width) + 2);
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
        if (out.size() >= kPiece) {
            if (!emit(out)) return false;
            out.clear();
        }
    }

    out.push_back(0x0C);
    const std::uint8_t* table = surface.colourTable();
    for (int i = 0; i < 256; ++i) {
        out.push_back(table[4 * i + 2]);
        out.push_back(table[4 * i + 1]);
        out.push_back(table[4 * i + 0]);
    }
    return emit(out);
}

} // namespace

std::vector<std::uint8_t> EncodePcx(const TDIBitmap8& surface) {
    if (!Writable(surface)) return {};
    std::vector<std::uint8_t> file;
    Encode(surface, [&](const std::vector<std::uint8_t>& piece) {
        file.insert(file.end(), piece.begin(), piece.end());
        return true;
    });
    return file;
}

Outcome WritePcx(const TDIBitmap8& surface, const std::string& fileName) {
    if (!Writable(surface)) return Outcome::Failure();
    try {
        AtomicFileWriter out(fileName);
        if (!out.IsOpen()) return Outcome::Failure();
        if (!Encode(surface, [&](const std::vector<std::uint8_t>& piece) { return out.Write(piece); }) ||
            !out.Commit())
            return Outcome::Failure();
    } catch (const std::bad_alloc&) {
        return Outcome::Failure("Not enough memory to write " + fileName);
    }
    return Outcome::Success();
}

} // namespace karst
