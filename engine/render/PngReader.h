#pragma once
// The common PNG, 8-bit RGBA, decoded straight into the caller's buffer: one copy of the picture in
// memory while it decodes, and no conversion pass after it. Other PNG layouts are left to SDL_image.

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct PngReader {
    /// Whether the PNG in `bytes` (signature and header chunk already checked) is 8-bit RGBA.
    static bool isRgba8(const uint8_t* bytes, size_t size);
    /// Decodes that PNG into `out`, width × height × 4 bytes, straight alpha, rows top to bottom;
    /// false with the reason in `why` when the data is broken or the picture is not that size.
    static bool readRgba8(const uint8_t* bytes, size_t size, int width, int height, uint8_t* out, std::string& why);
};

} // namespace engine
