// libpng reports errors by longjmp back to the setjmp in the calling function. Only plain
// data lives between the setjmp and the libpng calls that may jump, and every buffer is
// allocated before the setjmp, so nothing is skipped when a jump unwinds.
#include "platform/gui/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // pos never exceeds size, so the subtraction cannot wrap, whereas pos + length might. With
    // size 100 and pos 90, a request for 12 bytes exceeds the 10 left and ends decoding through
    // quietError().
    if (length > r->size - r->pos) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
}

void quietWarning(png_structp, png_const_charp) {}
// libpng requires that an error handler does not return. The jump makes the active setjmp yield 1,
// which leads to that function's cleanup branch; the message is dropped.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

bool decodePng(const void* data, size_t size, DecodedImage& out) {
    // Reset first and filled only after png_read_end() succeeds, so a failed decode never leaves a
    // partial image.
    out = DecodedImage();
    if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return false;
    // Reading starts at 0 although the signature was just checked, because libpng is not told to
    // skip those 8 bytes and reads them again.
    MemoryReader reader{static_cast<const unsigned char*>(data), size, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<uint32_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    // Makes png_read_info() fail on larger images, before the pixel buffer is sized from the
    // header.
    png_set_user_limits(png, kMaxPngDimension, kMaxPngDimension);
    png_read_info(png, info);
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // These steps bring each colour type to four 8-bit channels in B, G, R, A order. A 16-bit grey
    // image without transparency is cut to 8 bits, spread to three channels and given 0xff as
    // alpha. They must be requested before png_read_update_info(), which computes the resulting
    // row size.
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);  // opaque alpha where the image has none
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // libpng will write this many bytes into each row, so it must match the buffer: a width of 10
    // needs 40.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");
    // No libpng call runs while the buffers are allocated.
    try {
        pixels.resize(size_t(width) * size_t(height));
        rows.resize(height);
    } catch (...) {
        // The libpng structures have no destructors, so a failed allocation releases them by hand
        // and becomes a plain false.
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels.data() + size_t(y) * width);
    // Sets the jump target again because the vectors have changed since the first setjmp, and
    // locals changed after a setjmp are unreliable once a jump returns to it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.width = int32_t(width);
    out.height = int32_t(height);
    out.pixels.swap(pixels);
    return true;
}

namespace {

void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + length);
}
void flushNothing(png_structp) {}

}  // namespace

bool encodePng(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, std::vector<uint8_t>& out) {
    out.clear();
    if (!pixels || width <= 0 || height <= 0 || stride < width) return false;
    std::vector<png_const_bytep> rows(static_cast<size_t>(height));
    // Steps by stride, not width: with width 3 and stride 4, row 2 starts at pixel 8.
    for (int32_t y = 0; y < height; ++y) rows[size_t(y)] = reinterpret_cast<png_const_bytep>(pixels + size_t(y) * size_t(stride));
    out.reserve(size_t(width) * size_t(height));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // Some bytes may already have been appended when an error strikes, so they are discarded.
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, writeToVector, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int32_t y = 0; y < height; ++y) png_write_row(png, rows[static_cast<size_t>(y)]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writePngFile(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height, int32_t stride) {
    std::vector<uint8_t> bytes;
    // Encoding comes before opening, so an image that cannot be encoded does not truncate an
    // existing file.
    if (!encodePng(pixels, width, height, stride, bytes)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}
