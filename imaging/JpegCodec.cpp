// JPEG through libjpeg(-turbo). libjpeg reports errors by calling error_exit, which must not return: it jumps back
// here with longjmp, so the functions that call setjmp hold no object with a destructor.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/Errors.h"
#include "imaging/Codecs.h"
#include "imaging/ImagingError.h"

namespace orv::imaging::detail {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ExitWithJump(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

struct DecodeState {
    jpeg_decompress_struct info;
    ErrorManager errors;
    Bitmap* bitmap;
    bool sizeAccepted;
};

// Steps that libjpeg may abort; no C++ object with a destructor lives in this frame. Returns false after an error.
bool RunDecode(DecodeState& state, const std::uint8_t* data, unsigned long size, Bitmap& (*allocate)(DecodeState&)) {
    state.info.err = jpeg_std_error(&state.errors.pub);
    state.errors.pub.error_exit = ExitWithJump;
    state.errors.pub.emit_message = IgnoreMessage;
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    jpeg_create_decompress(&state.info);
    jpeg_mem_src(&state.info, data, size);
    jpeg_read_header(&state.info, TRUE);
    const bool cmyk = state.info.jpeg_color_space == JCS_CMYK || state.info.jpeg_color_space == JCS_YCCK;
    state.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    // The size is checked before libjpeg sets up its own buffers, which for a progressive file hold the whole image.
    jpeg_calc_output_dimensions(&state.info);
    Bitmap& bitmap = allocate(state);
    if (!state.sizeAccepted) {
        jpeg_destroy_decompress(&state.info);
        return true;
    }
    jpeg_start_decompress(&state.info);
    while (state.info.output_scanline < state.info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(bitmap.Row(static_cast<int>(state.info.output_scanline)));
        jpeg_read_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_decompress(&state.info);
    jpeg_destroy_decompress(&state.info);
    return true;
}

Bitmap& AllocateOutput(DecodeState& state) {
    state.sizeAccepted = false;
    const auto width = state.info.output_width;
    const auto height = state.info.output_height;
    if (width == 0 || height == 0 || width > static_cast<unsigned>(kMaxSide) ||
        height > static_cast<unsigned>(kMaxSide) || std::int64_t{width} * height > kMaxPixels) {
        return *state.bitmap;
    }
    // Allocation may throw, which must not cross libjpeg frames: it is caught and reported by size refusal.
    try {
        *state.bitmap = Bitmap(static_cast<int>(width), static_cast<int>(height));
        state.sizeAccepted = true;
    } catch (const ImageAllocationError&) {
    }
    return *state.bitmap;
}

// CMYK JPEGs written by Adobe software (the ones with an Adobe marker, nearly all of them) store inverted ink values;
// each pixel is converted after the whole image is read.
void ConvertCmykRows(Bitmap& bitmap, bool inverted) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint32_t* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(row + x);
            std::uint32_t c = p[0], m = p[1], ye = p[2], k = p[3];
            if (!inverted) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
            const std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (ye * k + 127) / 255;
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
}

struct EncodeState {
    jpeg_compress_struct info;
    ErrorManager errors;
    unsigned char* buffer;
    unsigned long size;
};

bool RunEncode(EncodeState& state, const Bitmap& bitmap, int quality) {
    state.info.err = jpeg_std_error(&state.errors.pub);
    state.errors.pub.error_exit = ExitWithJump;
    state.errors.pub.emit_message = IgnoreMessage;
    state.buffer = nullptr;
    state.size = 0;
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_compress(&state.info);
        return false;
    }
    jpeg_create_compress(&state.info);
    jpeg_mem_dest(&state.info, &state.buffer, &state.size);
    state.info.image_width = static_cast<JDIMENSION>(bitmap.Width());
    state.info.image_height = static_cast<JDIMENSION>(bitmap.Height());
    state.info.input_components = 4;
    state.info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&state.info);
    jpeg_set_quality(&state.info, quality, TRUE);
    jpeg_start_compress(&state.info, TRUE);
    while (state.info.next_scanline < state.info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            reinterpret_cast<const JSAMPLE*>(bitmap.Row(static_cast<int>(state.info.next_scanline))));
        jpeg_write_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_compress(&state.info);
    jpeg_destroy_compress(&state.info);
    return true;
}

}  // namespace

Bitmap DecodeJpeg(std::span<const std::uint8_t> bytes) {
    Bitmap bitmap;
    DecodeState state{};
    state.bitmap = &bitmap;
    if (!RunDecode(state, bytes.data(), static_cast<unsigned long>(bytes.size()), AllocateOutput)) {
        throw ImageFormatError(std::string("The JPEG image cannot be read: ") + state.errors.message);
    }
    if (!state.sizeAccepted) throw ImageAllocationError();
    if (state.info.out_color_space == JCS_CMYK) ConvertCmykRows(bitmap, state.info.saw_Adobe_marker);
    return bitmap;
}

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality) {
    if (bitmap.Empty()) throw ImageFormatError("An empty bitmap cannot be encoded");
    if (quality < 1 || quality > 100) throw base::ArgumentError("JPEG quality must lie between 1 and 100");
    EncodeState state{};
    const bool ok = RunEncode(state, bitmap, quality);
    std::vector<std::uint8_t> out;
    if (ok) out.assign(state.buffer, state.buffer + state.size);
    std::free(state.buffer);
    if (!ok) throw ImageFormatError(std::string("The JPEG image cannot be written: ") + state.errors.message);
    return out;
}

}  // namespace orv::imaging::detail
