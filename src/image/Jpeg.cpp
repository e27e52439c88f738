#include "image/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace karst {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to the
// decode call with the message kept. Warnings (a damaged but readable stream) are not shown.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
    auto* e = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

// A progressive file may code its image in any number of scans; more than a real encoder uses are
// refused so that a file of endless empty scans cannot keep the decoder busy.
constexpr int kMaxScans = 256;

void LimitScans(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->is_decompressor && d->input_scan_number > kMaxScans) {
        auto* e = reinterpret_cast<ErrorManager*>(info->err);
        std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxScans);
        std::longjmp(e->jump, 1);
    }
}

// The decoding itself, kept apart so that no object with a destructor lives in the frame that
// longjmp leaves. `out` receives width * height * 3 bytes.
bool Decode(const std::uint8_t* data, std::size_t size, bool headerOnly, int& width, int& height,
            std::uint8_t* out, std::size_t outSize, char* error, std::size_t errorSize) {
    jpeg_decompress_struct info;
    ErrorManager err;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = ErrorExit;
    err.base.emit_message = IgnoreMessage;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        std::snprintf(error, errorSize, "%s", err.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    progress.progress_monitor = LimitScans;
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    if (headerOnly) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    info.out_color_space = JCS_RGB; // grey, YCbCr, CMYK and YCCK all come out as RGB
    jpeg_start_decompress(&info);
    const std::size_t row = static_cast<std::size_t>(info.output_width) * 3;
    if (info.output_components != 3 || static_cast<int>(info.output_width) != width ||
        static_cast<int>(info.output_height) != height || row * info.output_height != outSize) {
        std::snprintf(error, errorSize, "unexpected output layout");
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = out + static_cast<std::size_t>(info.output_scanline) * row;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool JpegSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    char error[JMSG_LENGTH_MAX];
    int w = 0, h = 0;
    if (size == 0 || !Decode(data, size, true, w, h, nullptr, 0, error, sizeof error)) return false;
    width = w;
    height = h;
    return true;
}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgb,
                std::string& error) {
    int w = 0, h = 0;
    if (!JpegSize(data, size, w, h) || w <= 0 || h <= 0) {
        error = "no JPEG frame header";
        return false;
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    char message[JMSG_LENGTH_MAX] = "";
    if (!Decode(data, size, false, w, h, out.data(), out.size(), message, sizeof message)) {
        error = message;
        return false;
    }
    rgb = std::move(out);
    return true;
}

} // namespace karst
