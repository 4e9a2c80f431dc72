/*
 * Turns PNG or JPEG bytes in memory into 32-bit BGRA pixels, and writes such pixels to PNG files.
 * DecodeImage picks the decoder from the leading bytes; both decoders check the size in the header
 * before any pixel memory is allocated, and stop there when only the header is wanted. libpng
 * reports failure by return value, libjpeg by a jump back into DecodeJpegJob, and both end as
 * D3DXERR_INVALIDDATA. SavePixelsPNG leads to WritePng, which is independent of the decoding half.
 */
#include "platform/codec/image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
// jpeglib.h needs the stdio types declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/file.h"
#include "platform/graphics_platform.h"

namespace platform::codec {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};

// The length test comes first, so memcmp never reads past the end of a buffer shorter than the
// signature.
bool StartsWith(const uint8_t* data, size_t size, const uint8_t* signature, size_t length) {
    return size >= length && std::memcmp(data, signature, length) == 0;
}

// The product is formed in 64 bits because 32-bit arithmetic would wrap: 65536 x 65536 would give
// 0 and pass the pixel limit.
bool AcceptableSize(UINT width, UINT height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           uint64_t(width) * height <= kMaxImagePixels;
}

// libpng's simplified interface handles its errors itself (it returns 0 and
// frees what it allocated), so no jump buffer is needed here.
HRESULT DecodePng(const uint8_t* data, size_t size, bool headerOnly, DecodedImage* image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        return D3DXERR_INVALIDDATA;
    }
    if (!AcceptableSize(png.width, png.height)) {
        png_image_free(&png);
        return D3DXERR_INVALIDDATA;
    }
    image->width = png.width;
    image->height = png.height;
    image->fileFormat = D3DXIFF_PNG;
    // Must be read before the format is overwritten below: PNG_FORMAT_BGRA carries the alpha flag
    // itself, so every picture would then seem to have alpha.
    image->hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    if (headerOnly) {
        png_image_free(&png);
        return D3D_OK;
    }
    // BGRA bytes in memory are 0xAARRGGBB words on this little-endian machine.
    png.format = PNG_FORMAT_BGRA;
    image->pixels.assign(size_t(png.width) * png.height, 0);
    // A row stride of 0 means tightly packed rows, which matches the width x height words just
    // allocated.
    const int ok = png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr);
    png_image_free(&png);
    if (!ok) {
        image->pixels.clear();
        return D3DXERR_INVALIDDATA;
    }
    return D3D_OK;
}

// libjpeg reports errors through error_exit, which must not return: it jumps
// back to DecodeJpegJob. Everything the decoder touches lives in the job, so
// nothing on the jumping function's stack changes between setjmp and longjmp.
struct JpegErrorManager {
    // Must stay the first member: the handlers get a pointer to base and cast it to the whole
    // JpegErrorManager to reach jump.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

struct JpegJob {
    const uint8_t* data;
    size_t size;
    bool headerOnly;
    DecodedImage* image;
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    JSAMPROW row;
    HRESULT result;
};

void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Warnings are silent, except that a picture whose data ends early is an
// error: libjpeg would fill the rest with grey.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
    }
}

void JpegOutputMessage(j_common_ptr) {}

void DecodeJpegJob(JpegJob* job) {
    job->info.err = jpeg_std_error(&job->errors.base);
    job->errors.base.error_exit = JpegErrorExit;
    job->errors.base.emit_message = JpegMessage;
    job->errors.base.output_message = JpegOutputMessage;
    // Set before the first libjpeg call that can fail, since a jump needs a valid target. After a
    // jump the pixels are emptied, but a width and height already stored remain, so callers must
    // go by the result.
    if (setjmp(job->errors.jump)) {
        jpeg_destroy_decompress(&job->info);
        job->image->pixels.clear();
        job->result = D3DXERR_INVALIDDATA;
        return;
    }
    jpeg_create_decompress(&job->info);
    jpeg_mem_src(&job->info, job->data, static_cast<unsigned long>(job->size));
    // TRUE makes a stream holding only tables an error, so the image size is known once this
    // returns.
    jpeg_read_header(&job->info, TRUE);
    if (!AcceptableSize(job->info.image_width, job->info.image_height)) {
        jpeg_destroy_decompress(&job->info);
        job->result = D3DXERR_INVALIDDATA;
        return;
    }
    job->image->width = job->info.image_width;
    job->image->height = job->info.image_height;
    job->image->fileFormat = D3DXIFF_JPG;
    job->image->hasAlpha = false;
    if (job->headerOnly) {
        jpeg_destroy_decompress(&job->info);
        job->result = D3D_OK;
        return;
    }
    // Has to come after jpeg_read_header, which sets a default colour space, and before
    // jpeg_start_decompress, which fixes the output layout. Each pixel then takes four bytes, one
    // word of pixels.
    job->info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&job->info);
    job->image->pixels.assign(size_t(job->image->width) * job->image->height, 0);
    while (job->info.output_scanline < job->info.output_height) {
        // The offset counts pixels, not bytes: with a width of 4, scanline 2 starts at word 8,
        // which is byte 32.
        job->row = reinterpret_cast<JSAMPROW>(job->image->pixels.data() +
                                              size_t(job->info.output_scanline) * job->image->width);
        jpeg_read_scanlines(&job->info, &job->row, 1);
    }
    // Can still jump if the data ends before the end marker, which discards the rows already
    // decoded.
    jpeg_finish_decompress(&job->info);
    jpeg_destroy_decompress(&job->info);
    job->result = D3D_OK;
}

HRESULT DecodeJpeg(const uint8_t* data, size_t size, bool headerOnly, DecodedImage* image) {
    // Zeroed so that info holds no memory manager until libjpeg creates one;
    // jpeg_destroy_decompress then has nothing to release if creation itself fails.
    JpegJob job{};
    job.data = data;
    job.size = size;
    job.headerOnly = headerOnly;
    job.image = image;
    job.result = D3DXERR_INVALIDDATA;
    DecodeJpegJob(&job);
    return job.result;
}

}  // namespace

HRESULT DecodeImage(const uint8_t* data, size_t size, bool headerOnly, DecodedImage* image) {
    ClearImage(image);
    if (!data || size == 0) {
        return D3DXERR_INVALIDDATA;
    }
    if (StartsWith(data, size, kPngSignature, sizeof kPngSignature)) {
        return DecodePng(data, size, headerOnly, image);
    }
    if (StartsWith(data, size, kJpegSignature, sizeof kJpegSignature)) {
        return DecodeJpeg(data, size, headerOnly, image);
    }
    return D3DXERR_INVALIDDATA;
}

// Expects width x height packed words in the layout DecodeImage produces. A null error is allowed,
// and on success the string is left untouched.
bool WritePng(const uint32_t* pixels, int width, int height, const std::string& path, std::string* error) {
    if (!pixels || width <= 0 || height <= 0) {
        if (error) {
            *error = "no picture to save";
        }
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width);
    png.height = png_uint_32(height);
    png.format = PNG_FORMAT_BGRA;
    const std::string native = NativePath(path);
    const int ok = png_image_write_to_file(&png, native.c_str(), 0, pixels, 0, nullptr);
    if (!ok && error) {
        *error = std::string("cannot write ") + native + ": " + png.message;
    }
    png_image_free(&png);
    return ok != 0;
}

}  // namespace platform::codec

namespace platform {

bool SavePixelsPNG(const uint32_t* pixels, int width, int height, const std::string& path, std::string* error) {
    return codec::WritePng(pixels, width, height, path, error);
}

}  // namespace platform
