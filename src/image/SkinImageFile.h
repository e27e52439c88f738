#pragma once
// PNG and TGA images as skins: decoded by stb_image (Debian's libstb-dev) and quantised to the
// program palette. Current engines load such files in place of a model's PCX skins.
//
// Decoding refuses, with a message and before the pixels are allocated, an image whose width or
// height is not positive or exceeds kMaxSkinDimension, or that holds more than kMaxSkinImagePixels
// pixels. Every image becomes 8-bit RGB: grey and palette images are expanded, 16-bit channels
// reduced, alpha dropped (a skin has no transparency).
#include "platform/IoResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace karst {

constexpr std::int64_t kMaxSkinImagePixels = std::int64_t{16} << 20;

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

// A whole PNG or TGA file. A failure with the reason (title "Error") and `out` unchanged for anything
// else or a damaged or oversized file.
IoResult DecodeRgbImage(const std::uint8_t* data, std::size_t size, RgbImage& out);

// Every pixel becomes the palette index the painting table gives its colour: an exact palette
// colour its lowest index, any other the entry of its 5:5:5 code (the nearest palette colour).
// paintTable is the 0x8100-byte painting table of `palette768`.
IndexedImage QuantiseToPalette(const RgbImage& image, const std::uint8_t* palette768,
                               const std::uint8_t* paintTable);

// Decode and quantise in one, with the painting table computed from the palette.
IoResult DecodeSkinImage(const std::uint8_t* data, std::size_t size, const std::uint8_t* palette768,
                         IndexedImage& out);

} // namespace karst
