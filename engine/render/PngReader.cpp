/*
 * Drives libpng over a block of memory, with one decode() behind both the whole-picture and the
 * band-by-band entry points. The entry points check the sizes and own the Source, which carries
 * the read position and the error text. libpng reports failure by a long jump back into decode(),
 * which cleans up and returns false; the entry point then copies the text into `why`.
 */
#include "render/PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace engine {

namespace {

struct Source {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    // A fixed array needs no destructor or allocation, so it can be filled just before the long
    // jump.
    char error[200];
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    // `at` never exceeds `size`, so the subtraction cannot wrap, whereas adding `count` to `at`
    // might. png_error() does not return, so the copy is not reached.
    if (count > src->size - src->at) png_error(png, "the file ends inside the picture data");
    std::memcpy(out, src->bytes + src->at, count);
    src->at += count;
}

void onError(png_structp png, png_const_charp message) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    std::strncpy(src->error, message ? message : "broken PNG data", sizeof src->error - 1);
    // strncpy() leaves no terminator when the message fills the space.
    src->error[sizeof src->error - 1] = '\0';
    // libpng requires that an error handler never return to it.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// No C++ object with a destructor lives in this frame: libpng leaves it by longjmp on an error.
// With a sink, rows are read one at a time into `band` and handed over bandRows at a time;
// without one, the whole picture is read into `out` through `rows`.
bool decode(Source& src, int width, int height, uint8_t* out, png_bytep* rows, int bandRows,
            const PngReader::BandSink* sink) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
    if (!png) {
        std::strcpy(src.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::strcpy(src.error, "out of memory");
        return false;
    }
    // Errors raised by the calls below come back here a second time with a non-zero result. `png`
    // and `info` were set before this point and are unchanged since, so they are still valid to
    // destroy.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, readFromMemory);
    png_read_info(png, info);
    // The caller sized its buffer from width, height and four bytes per pixel, so a picture that
    // differs would be written past its end. Bands also need rows in final order, which interlaced
    // files do not give.
    if (png_get_image_width(png, info) != png_uint_32(width) ||
        png_get_image_height(png, info) != png_uint_32(height) || png_get_bit_depth(png, info) != 8 ||
        png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA ||
        (sink && png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::strcpy(src.error, "not the 8-bit RGBA picture its header said");
        return false;
    }
    if (sink) {
        png_read_update_info(png, info);
        const size_t rowBytes = size_t(width) * 4;
        for (int first = 0; first < height; first += bandRows) {
            // The last band may be short: 10 rows in bands of 4 are handed over as 4, 4 and 2.
            // Each band overwrites the one before, so the sink has to finish with the pixels
            // before it returns.
            const int count = height - first < bandRows ? height - first : bandRows;
            for (int k = 0; k < count; ++k) png_read_row(png, out + size_t(k) * rowBytes, nullptr);
            (*sink)(first, count, out);
        }
    } else {
        // Must come before the update call, so that png_read_image() runs all the interlace
        // passes.
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        for (int y = 0; y < height; ++y) rows[y] = out + size_t(y) * size_t(width) * 4;
        png_read_image(png, rows);
    }
    // Reads on to the end of the file, so one cut off after its pixels still fails, even though
    // every band has been handed over.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

// The header chunk comes first, at a fixed place: bit depth at 24, colour type at 25, interlace at 28.
bool PngReader::isRgba8(const uint8_t* bytes, size_t size) {
    // Requiring more than 28 bytes covers the interlace byte too, so both queries answer false for
    // a shorter header.
    return size > 28 && bytes[24] == 8 && bytes[25] == PNG_COLOR_TYPE_RGB_ALPHA;
}

bool PngReader::isInterlaced(const uint8_t* bytes, size_t size) { return size > 28 && bytes[28] != 0; }

bool PngReader::readRgba8(const uint8_t* bytes, size_t size, int width, int height, uint8_t* out, std::string& why) {
    if (width <= 0 || height <= 0) {
        why = "an empty picture";
        return false;
    }
    Source src{bytes, size, 0, {}};
    // The row table lives here rather than in decode(), where a long jump would skip its
    // destructor and leak it.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (decode(src, width, height, out, rows.data(), 0, nullptr)) return true;
    why = src.error;
    return false;
}

bool PngReader::readRgba8Bands(const uint8_t* bytes, size_t size, int width, int height, uint8_t* band, int bandRows,
                               const BandSink& sink, std::string& why) {
    if (width <= 0 || height <= 0 || bandRows <= 0) {
        why = "an empty picture";
        return false;
    }
    // `band` is reused as the output buffer and no row table is needed, since rows are read
    // singly.
    Source src{bytes, size, 0, {}};
    if (decode(src, width, height, band, nullptr, bandRows, &sink)) return true;
    why = src.error;
    return false;
}

} // namespace engine
