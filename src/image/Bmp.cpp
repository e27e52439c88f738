#include "image/Bmp.h"

#include "platform/FileAccess.h"

#include <algorithm>

namespace karst {

namespace {

constexpr std::size_t kBmpPixelOffset = 14 + TDIBitmap8::kHeaderSize;

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

} // namespace

namespace {

// The file's headers: the 14-byte file header and the surface's bitmap header with its colours.
std::vector<std::uint8_t> BmpHeaders(const TDIBitmap8& surface) {
    const std::size_t pixelBytes = surface.pixels.size();
    std::vector<std::uint8_t> out(kBmpPixelOffset, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(pixelBytes + kBmpPixelOffset));
    Put32(out, 10, static_cast<std::uint32_t>(kBmpPixelOffset));
    std::copy(surface.header.begin(), surface.header.end(), out.begin() + 14);
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodeBmp(const TDIBitmap8& surface) {
    if (!surface.HasPixels()) return {};
    std::vector<std::uint8_t> out = BmpHeaders(surface);
    out.insert(out.end(), surface.pixels.begin(), surface.pixels.end());
    return out;
}

Outcome WriteBmp(const TDIBitmap8& surface, const std::string& fileName) {
    // The pixels go to the file as they lie in the surface: no copy of the picture is made.
    if (!surface.HasPixels()) return Outcome::Failure();
    AtomicFileWriter out(fileName);
    return out.IsOpen() && out.Write(BmpHeaders(surface)) && out.Write(surface.pixels) && out.Commit()
               ? Outcome::Success()
               : Outcome::Failure();
}

} // namespace karst
