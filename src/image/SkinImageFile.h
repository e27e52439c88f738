#pragma once
// Skin images from files: PCX files as palette indices, and PNG, TGA and BMP images decoded by
// stb_image (Debian's libstb-dev) and JPEG images by libjpeg-turbo (image/Jpeg.h), quantised to the
// program palette. Current engines load such files in place of a model's PCX skins, and other
// programs' sample models ship BMP skins.
//
// Decoding refuses, with a message naming the size and the limit and before the pixels are
// allocated, an image whose width or height is not positive or exceeds kMaxSkinImageSide (the largest
// skin the MD2 and MDL files hold), or that holds more than kMaxSkinImagePixels pixels. Every image becomes 8-bit RGB: grey and palette images are expanded, 16-bit channels
// reduced, alpha dropped (a skin has no transparency). Nor is anything allocated for an image whose
// file is too short to hold the pixels its header announces (each format's densest coding decides).
#include "image/Palette.h"
#include "image/Pcx.h"
#include "platform/Outcome.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace karst {

constexpr int kMaxSkinImageSide = 4096;
constexpr std::int64_t kMaxSkinImagePixels = std::int64_t{kMaxSkinImageSide} * kMaxSkinImageSide;

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes, top row first
};

// Palette indices, top row first: the layout of a skin buffer.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// True for names ending in ".png" or ".tga" (any case).
bool IsPngOrTgaName(const std::string& name);
// True for the names of images decoded from colours and quantised: ".png", ".tga", ".bmp", ".jpg"
// and ".jpeg" (any case).
bool IsQuantisedImageName(const std::string& name);

// A whole PNG, TGA, BMP or JPEG file. A failure with the reason (title "Error") and `out` unchanged for
// anything else or a damaged or oversized file.
Outcome DecodeRgbImage(const std::uint8_t* data, std::size_t size, RgbImage& out);

// Every pixel becomes the palette index the painting table gives its colour: an exact palette
// colour its lowest index, any other the entry of its 5:5:5 code (the nearest palette colour).
// paintTable is the 0x8100-byte painting table of `palette768`.
IndexedImage QuantiseToPalette(const RgbImage& image, const std::uint8_t* palette768,
                               const std::uint8_t* paintTable);

// Decode and quantise in one, with the painting table computed from the palette.
Outcome DecodeSkinImage(const std::uint8_t* data, std::size_t size, const std::uint8_t* palette768,
                        IndexedImage& out);

// A skin image file as the skin code reads it.
struct SkinImageData {
    IndexedImage image;
    bool quantised = false;     // decoded from colours and mapped to the palette
    bool hasPcxPalette = false; // a PCX file carrying a 256-colour palette at its end
    PaletteBytes pcxPalette{};  // ... that palette
};

// A whole skin image file by its name: PNG, TGA, BMP and JPEG decoded and quantised to palette768,
// any other name read as PCX (pixel values as they stand, its trailing palette kept beside them).
// A PCX image beyond kMaxSkinImageSide a side is refused before the reader allocates it, and is
// decoded straight into the skin's layout. A failure carries the reader's message; `out` is then
// unchanged. A lack of memory is a failure "Not enough memory for the image NAME".
Outcome DecodeSkinImageFile(const std::string& name, const std::uint8_t* data, std::size_t size,
                            const std::uint8_t* palette768, SkinImageData& out);
// The same from a file, or the part of one (an archive entry), named `name`: a PCX file is read only
// as far as its image goes (its header, at most 2 bytes a pixel of rows and its trailing palette),
// so that the memory taken is the image's own; any other file is read whole when it is at most
// maxBytes long ("The image file is too large: NAME" otherwise). A file that cannot be read fails
// without a message.
Outcome ReadSkinImage(const std::string& name, const FilePart& part, const std::uint8_t* palette768,
                      std::uint64_t maxBytes, SkinImageData& out);

bool SamePalette(const std::uint8_t* a768, const std::uint8_t* b768);
// For every index of `from768`, the index of the nearest colour of `to768` (smallest squared RGB
// distance, ties to the lowest index).
std::array<std::uint8_t, 256> NearestColours(const std::uint8_t* from768, const std::uint8_t* to768);
// Every pixel's index, read in `from768`, becomes that of its nearest colour in `to768`.
void RemapToPalette(IndexedImage& image, const std::uint8_t* from768, const std::uint8_t* to768);

} // namespace karst
