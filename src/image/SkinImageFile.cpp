/*
 * Turns image files into skins of palette indices. The extension of the name picks the route: PNG,
 * TGA, BMP and JPEG names go through DecodeRgbImage to true-colour pixels, which QuantiseToPalette
 * maps onto the given palette, while other names are read as PCX and keep the indices and palette
 * of their file. On both routes the announced size is checked before the pixels are allocated.
 * Results are built in locals and moved into the caller's object last, so a failed decode leaves
 * it as it was. RemapToPalette can carry an indexed image over to another palette.
 */
#include "image/SkinImageFile.h"

#include "image/DIBitmap8.h"
#include "image/Jpeg.h"
#include "image/Palette.h"
#include "image/Pcx.h"
#include "model/Model.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_map>

namespace {

// Every allocation stb_image makes for one image is held to what that image can need: its
// decompressor otherwise keeps growing its output while a damaged stream goes on producing bytes.
std::size_t allocationLimit = 0;

// Holds each single allocation to the limit, not their sum. A null result is what stb_image takes
// for a lack of memory, so the decode ends with a failure.
void* LimitedMalloc(std::size_t size) {
    return size > allocationLimit ? nullptr : std::malloc(size);
}
// On refusal the old block stays allocated, as with a failed realloc, and stb_image still has to
// free it.
void* LimitedRealloc(void* p, std::size_t size) {
    return size > allocationLimit ? nullptr : std::realloc(p, size);
}

} // namespace

// stb_image is compiled here, for PNG, TGA and BMP only (JPEG goes to libjpeg-turbo, image/Jpeg.h);
// its header is on the system include path so that its own code is not held to our warnings.
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
// stb_image wants its three allocation macros defined together and before its implementation is
// included. Memory comes from the C heap, so std::free is the matching release.
#define STBI_MALLOC(size) LimitedMalloc(size)
#define STBI_REALLOC(p, size) LimitedRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace karst {

// The preprocessor setting above is a bare number; this stops the build when it and the skin
// constant drift apart.
static_assert(STBI_MAX_DIMENSIONS == kMaxSkinDimension);

namespace {

// Returns the extension in lower case with its dot, or an empty string. A dot before the last
// slash belongs to a directory: "skins.v2/base" has no extension.
std::string LowerExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot);
    // std::tolower is undefined for negative values, which a plain char above 127 may have, hence
    // the unsigned char parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The caller must have made sure that four bytes are there. The bytes are widened before the shift
// because a top byte of 128 or more, shifted by 24, would not fit an int.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}
unsigned Le16(const std::uint8_t* p) {
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

// Whether the file starts as a JPEG file does (its start-of-image marker).
bool IsJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

// Whether the file's data can hold the pixels its header announces, judged before the decoder
// allocates them: a lying header of a small file must not cost gigabytes. The bounds are the
// formats' own densest codings: deflate expands at most 1032 times; a JPEG spends at least one bit on
// every 8 x 8 block of its full-resolution component; a run-length TGA packet of at least two bytes
// holds at most 128 pixels; uncompressed BMP and TGA rows are stored whole.
bool DataCanHold(const std::uint8_t* data, std::size_t size, std::uint64_t w, std::uint64_t h) {
    const std::uint64_t pixels = w * h;
    const std::uint64_t n = size;
    if (size >= 29 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
        const unsigned depth = data[24];
        const unsigned type = data[25];
        const unsigned channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
        // Each PNG row is its packed pixels rounded up to whole bytes plus one filter byte: 10 RGB
        // pixels of 8 bits give 1 + 30 = 31.
        const std::uint64_t raw = h * (1 + (w * channels * depth + 7) / 8);
        return raw <= 1032 * n + 65536;
    }
    // One bit for 64 pixels makes 512 pixels a byte.
    if (IsJpeg(data, size)) return pixels <= 512 * n + 65536;
    if (size >= 30 && data[0] == 'B' && data[1] == 'M') {
        const std::uint32_t offset = Le32(data + 10);
        const std::uint32_t header = Le32(data + 14);
        // The 12-byte header has shorter width and height fields, so its bit count lies 4 bytes
        // earlier.
        const unsigned bits = header == 12 ? Le16(data + 24) : Le16(data + 28);
        const std::uint32_t compression = header >= 40 && size >= 34 ? Le32(data + 30) : 0;
        if (compression != 0 && compression != 3 && compression != 6) return true; // refused by the decoder
        // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, stored
        // in 16 bytes.
        const std::uint64_t row = (w * bits + 31) / 32 * 4;
        return offset + row * h <= n + row; // the last row's padding may be left out
    }
    if (size >= 18) { // TGA: no magic of its own
        const unsigned type = data[2];
        // Pixel depth in whole bytes, so 15 bits count as 2. Below, a depth of 0 is taken as 1
        // byte, or the test would pass for every size.
        const std::uint64_t bytes = (static_cast<std::uint64_t>(data[16]) + 7) / 8;
        if (type >= 9) return pixels <= 64 * n + 128;
        return pixels * std::max<std::uint64_t>(bytes, 1) <= n;
    }
    return true;
}

std::string TooLarge(std::int64_t w, std::int64_t h) {
    return "The image is " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels, larger than a skin can be (at most " + std::to_string(kMaxSkinImageSide) + " x " +
           std::to_string(kMaxSkinImageSide) + ").";
}

// The product is taken in 64 bits and only after both sides have passed, so it cannot overflow for
// the int sizes the callers hand in. The pixel total has a limit of its own beside that of the
// sides.
bool WithinSkinLimits(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSkinImageSide && h <= kMaxSkinImageSide && w * h <= kMaxSkinImagePixels;
}

// Given to the PCX reader as its PcxSizeCheck, so PCX files meet the same limits and the same
// message as the other formats.
Outcome SkinSizeCheck(int width, int height) {
    return WithinSkinLimits(width, height) ? Outcome::Success() : Outcome::Failure(TooLarge(width, height));
}

// Takes over the pixel buffer without copying it, so the caller's PcxPixels must not be used for
// its pixels afterwards. The palette is copied even when the file had none; hasPcxPalette tells
// whether it means anything.
SkinImageData FromPcx(PcxPixels&& pcx) {
    SkinImageData decoded;
    decoded.image.width = pcx.width;
    decoded.image.height = pcx.height;
    decoded.image.pixels = std::move(pcx.pixels);
    decoded.hasPcxPalette = pcx.hasPalette;
    std::copy(pcx.palette.begin(), pcx.palette.end(), decoded.pcxPalette.begin());
    return decoded;
}

} // namespace

bool IsPngOrTgaName(const std::string& name) {
    const std::string ext = LowerExtension(name);
    return ext == ".png" || ext == ".tga";
}

// Names that fail this test are treated as PCX by DecodeSkinImageFile and ReadSkinImage, so a
// format added here must also be one DecodeRgbImage can decode.
bool IsQuantisedImageName(const std::string& name) {
    const std::string ext = LowerExtension(name);
    return ext == ".png" || ext == ".tga" || ext == ".bmp" || ext == ".jpg" || ext == ".jpeg";
}

Outcome DecodeRgbImage(const std::uint8_t* data, std::size_t size, RgbImage& out) {
    // stb_image takes the length as an int, so a larger size must be refused before the cast.
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        return Outcome::Failure("The image file is empty or too large.");
    }
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    // The format is judged by content, not by name: a JPEG file called .png still decodes.
    const bool jpeg = IsJpeg(data, size);
    if (jpeg ? !JpegSize(data, size, w, h) : !stbi_info_from_memory(data, length, &w, &h, &channels)) {
        if (jpeg) return Outcome::Failure("The image file is damaged (no JPEG frame header).");
        return Outcome::Failure(
            std::string("The image file is no PNG, TGA, BMP or JPEG image it can read (") +
            stbi_failure_reason() + ").");
    }
    // This must come before DataCanHold: it rules out zero and negative sides, which would turn
    // huge in the casts to unsigned, and keeps the products there within 64 bits.
    if (!WithinSkinLimits(w, h)) return Outcome::Failure(TooLarge(w, h));
    if (!DataCanHold(data, size, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)))
        return Outcome::Failure("The image file is too short for its image size (" + std::to_string(w) +
                                " x " + std::to_string(h) + " pixels).");
    if (jpeg) {
        RgbImage image;
        std::string error;
        try {
            if (!DecodeJpeg(data, size, image.rgb, error))
                return Outcome::Failure("The image file is damaged (" + error + ").");
        } catch (const std::bad_alloc&) {
            // The same word stb_image gives as its reason, so both decoders report a lack of
            // memory alike.
            return Outcome::Failure("The image file is damaged (outofmem).");
        }
        image.width = w;
        image.height = h;
        out = std::move(image);
        return Outcome::Success();
    }
    // 16-bit RGBA is the largest layout (8 bytes a pixel) plus a filter byte a row, twice over for
    // the decompressor's doubling buffer, and room for the file's own chunks.
    allocationLimit =
        2 * (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 8 + static_cast<std::size_t>(h)) +
        size + (std::size_t{1} << 16);
    // The limit just set governs this call: for a 256 x 128 image in a file of 20000 bytes it is 2
    // * (262144 + 128) + 20000 + 65536 = 610080 bytes. The last argument asks for three channels
    // whatever the file holds, so grey is spread to RGB and alpha is dropped.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 3);
    if (!pixels) {
        return Outcome::Failure(std::string("The image file is damaged (") + stbi_failure_reason() + ").");
    }
    RgbImage image;
    image.width = w;
    image.height = h;
    // The decoder's buffer is a raw pointer, so it has to be released on the exception path as
    // well as after the copy.
    try {
        image.rgb.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    } catch (const std::bad_alloc&) {
        stbi_image_free(pixels);
        return Outcome::Failure("Not enough memory for the image (" + std::to_string(w) + " x " +
                                std::to_string(h) + " pixels).");
    }
    stbi_image_free(pixels);
    out = std::move(image);
    return Outcome::Success();
}

// Colours found in the palette get their exact index; the rest go through paintTable, which is
// indexed by the top 5 bits of each channel. The table alone would not do, since it cannot tell
// apart colours that differ only in the low 3 bits. palette768 is 256 RGB triples, paintTable
// needs 32768 entries, and image.rgb must hold three bytes for each pixel.
IndexedImage QuantiseToPalette(const RgbImage& image, const std::uint8_t* palette768,
                               const std::uint8_t* paintTable) {
    std::unordered_map<std::uint32_t, std::uint8_t> exact;
    for (int j = 0; j < 256; ++j) {
        const std::uint32_t key = static_cast<std::uint32_t>(palette768[3 * j]) << 16 |
                                  static_cast<std::uint32_t>(palette768[3 * j + 1]) << 8 |
                                  palette768[3 * j + 2];
        exact.emplace(key, static_cast<std::uint8_t>(j)); // the lowest index of a colour stays
    }
    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    out.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t r = image.rgb[3 * i], g = image.rgb[3 * i + 1], b = image.rgb[3 * i + 2];
        const auto it =
            exact.find(static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b);
        // For example (200, 100, 50) becomes 25, 12, 6 and reads entry 25 * 1024 + 12 * 32 + 6 =
        // 25990.
        out.pixels[i] =
            it != exact.end() ? it->second : paintTable[(r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)];
    }
    return out;
}

// The paint table is computed anew on each call, and only once the image has decoded, so damaged
// files don't pay for it.
Outcome DecodeSkinImage(const std::uint8_t* data, std::size_t size, const std::uint8_t* palette768,
                        IndexedImage& out) {
    RgbImage rgb;
    if (Outcome decoded = DecodeRgbImage(data, size, rgb); !decoded.Ok()) return decoded;
    try {
        std::vector<std::uint8_t> table(kPaintTableBytes);
        ComputePaintTable(palette768, table.data());
        out = QuantiseToPalette(rgb, palette768, table.data());
    } catch (const std::bad_alloc&) {
        return Outcome::Failure("Not enough memory for the image (" + std::to_string(rgb.width) + " x " +
                                std::to_string(rgb.height) + " pixels).");
    }
    return Outcome::Success();
}

// palette768 is used for the quantised formats only. PCX indices come back as stored, with the
// file's palette beside them when it has one.
Outcome DecodeSkinImageFile(const std::string& name, const std::uint8_t* data, std::size_t size,
                            const std::uint8_t* palette768, SkinImageData& out) {
    if (IsQuantisedImageName(name)) {
        SkinImageData decoded;
        if (Outcome r = DecodeSkinImage(data, size, palette768, decoded.image); !r.Ok()) return r;
        decoded.quantised = true;
        out = std::move(decoded);
        return Outcome::Success();
    }
    // A PCX file: its size is held to the skin limits before the reader allocates anything, and it
    // is decoded straight into the skin's layout.
    PcxPixels pcx;
    try {
        if (Outcome read = ReadPcxPixelsFromMemory(data, size, pcx, SkinSizeCheck); !read.Ok()) return read;
    } catch (const std::bad_alloc&) {
        return Outcome::Failure("Not enough memory for the image " + name);
    }
    out = FromPcx(std::move(pcx));
    return Outcome::Success();
}

// The quantised formats need the whole entry in memory, so maxBytes bounds it. A PCX file is
// decoded in pieces by its reader, and maxBytes is not applied to it.
Outcome ReadSkinImage(const std::string& name, const FilePart& part, const std::uint8_t* palette768,
                      std::uint64_t maxBytes, SkinImageData& out) {
    try {
        if (IsQuantisedImageName(name)) {
            InputFile in(part.path);
            // The offset is checked first because the subtractions below are unsigned and would
            // wrap.
            if (!in.IsOpen() || part.offset > in.Size()) return Outcome::Failure();
            const std::uint64_t size = part.size == FilePart::kWholeFile ? in.Size() - part.offset : part.size;
            // Compared with what is left rather than by adding offset and size, which could
            // overflow: at offset 900 of a 1000-byte file, a size of 200 exceeds the 100 left and
            // is refused.
            if (size > in.Size() - part.offset) return Outcome::Failure();
            if (size > maxBytes) return Outcome::Failure("The image file is too large: " + name);
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
            if (!in.Read(part.offset, bytes.data(), bytes.size())) return Outcome::Failure();
            return DecodeSkinImageFile(name, bytes.data(), bytes.size(), palette768, out);
        }
        PcxPixels pcx;
        if (Outcome read = ReadPcxPixels(part, pcx, SkinSizeCheck); !read.Ok()) return read;
        out = FromPcx(std::move(pcx));
        return Outcome::Success();
    } catch (const std::bad_alloc&) {
        return Outcome::Failure("Not enough memory for the image " + name);
    }
}

// Compares colours by position: the same colours in another order count as different. Both
// pointers must reach kPaletteBytes bytes.
bool SamePalette(const std::uint8_t* a768, const std::uint8_t* b768) {
    return std::equal(a768, a768 + kPaletteBytes, b768);
}

// For each colour of the first palette, finds the index in the second with the smallest squared
// RGB distance: (10, 20, 30) against (12, 20, 27) gives 4 + 0 + 9 = 13.
std::array<std::uint8_t, 256> NearestColours(const std::uint8_t* from768, const std::uint8_t* to768) {
    std::array<std::uint8_t, 256> map{};
    for (int i = 0; i < 256; ++i) {
        const int r = from768[3 * i], g = from768[3 * i + 1], b = from768[3 * i + 2];
        int best = 0;
        long bestDistance = -1;
        for (int j = 0; j < 256; ++j) {
            const long dr = r - to768[3 * j], dg = g - to768[3 * j + 1], db = b - to768[3 * j + 2];
            const long d = dr * dr + dg * dg + db * db;
            // A negative distance marks that no candidate has been seen yet. The strict comparison
            // keeps the lowest index among equally near colours.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = j;
            }
        }
        map[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(best);
    }
    return map;
}

// Rewrites the indices in place through one table, so the colour search doesn't grow with the
// image. A byte cannot index outside the 256 entries. Even between equal palettes indices may
// change: where a colour occurs twice, the higher index becomes the lower.
void RemapToPalette(IndexedImage& image, const std::uint8_t* from768, const std::uint8_t* to768) {
    const std::array<std::uint8_t, 256> map = NearestColours(from768, to768);
    for (std::uint8_t& p : image.pixels)
        p = map[p];
}

} // namespace karst
