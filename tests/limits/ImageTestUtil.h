#pragma once
// PNG (through libpng) and TGA files built in code for the skin image tests.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace karst::imagetest {

// colourType: PNG_COLOR_TYPE_RGB, _RGBA, _GRAY, _PALETTE; `rows` hold the samples as the type
// lays them out (palette images: indices into `plte`), top row first.
inline std::vector<std::uint8_t> EncodePng(int width, int height, int colourType, int bitDepth,
                                           const std::vector<std::vector<std::uint8_t>>& rows,
                                           const std::vector<png_color>& plte = {}) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth,
                 colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!plte.empty()) png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    png_write_info(png, info);
    for (const auto& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Uncompressed (type 2) or run-length (type 10) 24-bit TGA from top-down RGB; stored bottom-up
// unless topDown. The run-length form codes each row as raw packets of at most 128 pixels.
inline std::vector<std::uint8_t> EncodeTga(int width, int height, const std::vector<std::uint8_t>& rgb,
                                           bool rle, bool topDown) {
    std::vector<std::uint8_t> out(18, 0);
    out[2] = rle ? 10 : 2;
    out[12] = static_cast<std::uint8_t>(width), out[13] = static_cast<std::uint8_t>(width >> 8);
    out[14] = static_cast<std::uint8_t>(height), out[15] = static_cast<std::uint8_t>(height >> 8);
    out[16] = 24;
    out[17] = topDown ? 0x20 : 0;
    for (int r = 0; r < height; ++r) {
        const int y = topDown ? r : height - 1 - r;
        for (int x = 0; x < width; ++x) {
            if (rle && x % 128 == 0) out.push_back(static_cast<std::uint8_t>(std::min(128, width - x) - 1));
            const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x));
            out.push_back(rgb[i + 2]);
            out.push_back(rgb[i + 1]);
            out.push_back(rgb[i]);
        }
    }
    return out;
}

} // namespace karst::imagetest
