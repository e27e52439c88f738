/*
 * Compresses a surface into a PNG held in memory, then writes that to disk in one go. EncodePng
 * turns away surfaces without pixels before Encode drives libpng, and libpng hands its output
 * piece by piece to AppendBytes, which adds it to the caller's vector. EncodePng reports failure
 * by an empty vector, on which WritePng leaves the disk alone.
 */
#include "image/Png.h"

#include "platform/FileAccess.h"

#include <png.h>

namespace karst {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Encodes into `out`; false when libpng gives up. Kept apart from EncodePng so that no object with
// a destructor lives in the frame libpng may jump out of.
bool Encode(const TDIBitmap8& s, std::vector<std::uint8_t>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false; // survives a longjmp from libpng
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero: the
    // block is skipped and the clean-up below runs with ok still false.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &out, AppendBytes, NoFlush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color colours[256];
        const std::uint8_t* table = s.colourTable();
        for (int i = 0; i < 256; ++i) {
            // A colour table entry takes four bytes, blue first, so red is at offset 2.
            colours[i].red = table[4 * i + 2];
            colours[i].green = table[4 * i + 1];
            colours[i].blue = table[4 * i + 0];
        }
        png_set_PLTE(png, info, colours, 256);
        png_write_info(png, info);
        // PNG row 0 comes from the last memory row: with rows = 4, y = 0 reads at 3 * stride.
        for (int y = 0; y < s.height; ++y)
            png_write_row(png, &s.pixels[static_cast<std::size_t>(s.rows - 1 - y) * s.stride]);
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return ok;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const TDIBitmap8& surface) {
    std::vector<std::uint8_t> out;
    if (!surface.HasPixels() || surface.width <= 0 || surface.height <= 0) return out;
    // Part of the file may have been appended before libpng gave up.
    if (!Encode(surface, out)) out.clear();
    return out;
}

Outcome WritePng(const TDIBitmap8& surface, const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = EncodePng(surface);
    return !bytes.empty() && WriteFileAtomically(fileName, bytes) ? Outcome::Success() : Outcome::Failure();
}

} // namespace karst
