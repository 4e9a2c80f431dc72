/*
 * Turns straight RGBA pixels into PNG or JPEG bytes in memory and writes byte vectors to disk.
 * Each encoder checks the pixel count, builds row pointers and hands them to a helper that makes
 * the library calls. Both libraries leave a failed call by longjmp, so the vectors live in the
 * encoder's frame and the setjmp in the helper's, which turns the error into false.
 */
#include "image_files.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace picture_set {

namespace {

constexpr int kPngCompression = 9;

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A null flush callback would make libpng use its stdio flush, which would take the vector for a
// FILE.
void FlushNothing(png_structp) {}

// Runs the libpng calls; libpng reports errors by longjmp, so no object with
// a destructor lives in this frame.
bool WritePngRows(png_structp png, png_infop info, int width, int height, png_bytep* rows) {
    // Must come before the first call that can fail: a libpng error resumes here with a nonzero
    // value.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kPngCompression);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool EncodePng(int width, int height, const std::vector<uint8_t>& rgba, std::vector<uint8_t>* png, std::string* error) {
    // Cleared first so a rejected size leaves no old bytes; a libpng error midway can still leave
    // part of a picture, so go by the return value.
    png->clear();
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        *error = "picture size does not match its pixels";
        return false;
    }
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer != nullptr ? png_create_info_struct(writer) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        *error = "libpng could not start";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows point into rgba without copying. libpng's row type is not const, hence the cast;
        // the pixels are only read.
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]);
    }
    png_set_write_fn(writer, png, AppendPngBytes, FlushNothing);
    const bool ok = WritePngRows(writer, info, width, height, rows.data());
    png_destroy_write_struct(&writer, &info);
    if (!ok) {
        *error = "libpng failed to encode";
    }
    return ok;
}

namespace {

// base must stay the first member: libjpeg hands back a pointer to it, and OnJpegError casts that
// to the whole struct to reach jump.
struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// The libjpeg calls; errors come back by longjmp, so this frame holds no
// object with a destructor.
bool CompressRows(jpeg_compress_struct* jpeg, JpegErrorManager* errors, unsigned char** buffer, unsigned long* size,
                  int width, int height, int quality, JSAMPROW* rows) {
    jpeg->err = jpeg_std_error(&errors->base);
    // Set after jpeg_std_error, which fills in the standard handlers; its own error_exit would end
    // the process.
    errors->base.error_exit = OnJpegError;
    if (setjmp(errors->jump)) {
        jpeg_destroy_compress(jpeg);
        return false;
    }
    jpeg_create_compress(jpeg);
    jpeg_mem_dest(jpeg, buffer, size);
    jpeg->image_width = static_cast<JDIMENSION>(width);
    jpeg->image_height = static_cast<JDIMENSION>(height);
    jpeg->input_components = 3;
    jpeg->in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set first; it also resets the sampling and coding options,
    // so the changes below must follow it.
    jpeg_set_defaults(jpeg);
    jpeg_set_quality(jpeg, quality, TRUE);
    jpeg->optimize_coding = TRUE;
    for (int c = 0; c < jpeg->num_components; ++c) {
        jpeg->comp_info[c].h_samp_factor = 1;
        jpeg->comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(jpeg, TRUE);
    jpeg_write_scanlines(jpeg, rows, static_cast<JDIMENSION>(height));
    jpeg_finish_compress(jpeg);
    jpeg_destroy_compress(jpeg);
    return true;
}

}  // namespace

bool EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, int quality, std::vector<uint8_t>* jpeg,
                std::string* error) {
    jpeg->clear();
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        *error = "picture size does not match its pixels";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] = &rgb[static_cast<size_t>(y) * width * 3];
    }

    jpeg_compress_struct compressor{};
    JpegErrorManager errors{};
    // Null asks jpeg_mem_dest to allocate the output with malloc; after success buffer and size
    // describe the finished file, which is copied into jpeg.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = CompressRows(&compressor, &errors, &buffer, &size, width, height, quality, rows.data());
    if (ok && buffer != nullptr) {
        jpeg->assign(buffer, buffer + size);
    }
    free(buffer);
    if (!ok) {
        *error = "libjpeg failed to encode";
    }
    return ok;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot open " + path + " for writing";
        return false;
    }
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up there.
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace picture_set
