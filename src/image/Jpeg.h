#pragma once
// JPEG images decoded by libjpeg-turbo (Debian's libjpeg-dev) into 8-bit RGB, top row first, for
// skins. stb_image, which decodes the other skin formats, is not used for JPEG: the version Debian
// ships writes past its Huffman tables and shifts past its bit buffer on damaged files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace karst {

// The size a JPEG file's frame header announces; false when the header cannot be read.
bool JpegSize(const std::uint8_t* data, std::size_t size, int& width, int& height);
// The whole image as RGB (grey and CMYK images converted). False with the decoder's reason in `error`
// for a damaged file, or one of more than 256 scans; `rgb` is then unchanged. The caller bounds the
// size before it asks (JpegSize).
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgb,
                std::string& error);

} // namespace karst
