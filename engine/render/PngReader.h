#pragma once
// The common PNG, 8-bit RGBA, decoded straight into the caller's memory: whole into one buffer, or
// band by band (a few rows at a time) so that a picture on its way elsewhere, such as a window's
// texture, is never held whole. Other PNG layouts are left to SDL_image.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct PngReader {
    /// Called for each band: its first row, its number of rows, and its pixels (rows × width × 4
    /// bytes, straight alpha), which the callee may change.
    using BandSink = std::function<void(int firstRow, int rowCount, uint8_t* rgba)>;

    /// Whether the PNG in `bytes` (signature and header chunk already checked) is 8-bit RGBA.
    static bool isRgba8(const uint8_t* bytes, size_t size);
    /// Whether its rows are stored interlaced (those decode whole only).
    static bool isInterlaced(const uint8_t* bytes, size_t size);
    /// Decodes that PNG into `out`, width × height × 4 bytes, straight alpha, rows top to bottom;
    /// false with the reason in `why` when the data is broken or the picture is not that size.
    static bool readRgba8(const uint8_t* bytes, size_t size, int width, int height, uint8_t* out, std::string& why);
    /// Decodes a PNG that is not interlaced band by band into `band` (bandRows × width × 4 bytes),
    /// handing each band to `sink` top to bottom. On a broken file the bands already handed over stay
    /// handed over; false with the reason in `why`.
    static bool readRgba8Bands(const uint8_t* bytes, size_t size, int width, int height, uint8_t* band, int bandRows,
                               const BandSink& sink, std::string& why);
};

} // namespace engine
