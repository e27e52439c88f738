#include "image/SkinImageFile.h"

#include "image/Palette.h"
#include "model/Model.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <unordered_map>

namespace {

// Every allocation stb_image makes for one image is held to what that image can need: its
// decompressor otherwise keeps growing its output while a damaged stream goes on producing bytes.
std::size_t allocationLimit = 0;

void* LimitedMalloc(std::size_t size) {
    return size > allocationLimit ? nullptr : std::malloc(size);
}
void* LimitedRealloc(void* p, std::size_t size) {
    return size > allocationLimit ? nullptr : std::realloc(p, size);
}

} // namespace

// stb_image is compiled here, for PNG and TGA only; its header is on the system include path so
// that its own code is not held to our warnings.
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC(size) LimitedMalloc(size)
#define STBI_REALLOC(p, size) LimitedRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace karst {

static_assert(STBI_MAX_DIMENSIONS == kMaxSkinDimension);

bool IsPngOrTgaName(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".tga";
}

IoResult DecodeRgbImage(const std::uint8_t* data, std::size_t size, RgbImage& out) {
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        return IoResult::Failure("The image file is empty or too large.");
    }
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        return IoResult::Failure(std::string("The image file is no PNG or TGA image it can read (") +
                                 stbi_failure_reason() + ").");
    }
    if (w <= 0 || h <= 0 || w > kMaxSkinDimension || h > kMaxSkinDimension ||
        std::int64_t{w} * h > kMaxSkinImagePixels) {
        return IoResult::Failure("The image is " + std::to_string(w) + " x " + std::to_string(h) +
                                 " pixels, larger than a skin can be.");
    }
    // 16-bit RGBA is the largest layout (8 bytes a pixel) plus a filter byte a row, twice over for
    // the decompressor's doubling buffer, and room for the file's own chunks.
    allocationLimit =
        2 * (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 8 + static_cast<std::size_t>(h)) +
        size + (std::size_t{1} << 16);
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 3);
    if (!pixels) {
        return IoResult::Failure(std::string("The image file is damaged (") + stbi_failure_reason() + ").");
    }
    RgbImage image;
    image.width = w;
    image.height = h;
    image.rgb.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(pixels);
    out = std::move(image);
    return IoResult::Success();
}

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
        out.pixels[i] =
            it != exact.end() ? it->second : paintTable[(r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)];
    }
    return out;
}

IoResult DecodeSkinImage(const std::uint8_t* data, std::size_t size, const std::uint8_t* palette768,
                         IndexedImage& out) {
    RgbImage rgb;
    if (IoResult decoded = DecodeRgbImage(data, size, rgb); !decoded.Ok()) return decoded;
    std::vector<std::uint8_t> table(kPaintTableBytes);
    ComputePaintTable(palette768, table.data());
    out = QuantiseToPalette(rgb, palette768, table.data());
    return IoResult::Success();
}

} // namespace karst
