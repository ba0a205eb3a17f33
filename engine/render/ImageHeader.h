#pragma once
// What an image file says about itself before any pixel is decoded: its format and size. Images are
// checked against the size limit from this, so a small file that claims a huge picture is refused
// before the decoder allocates for it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

struct ImageHeader {
    /// Largest picture decoded: width × height in pixels (4096 × 4096, 64 MB as RGBA).
    static constexpr int64_t MAX_PIXELS = int64_t(4096) * 4096;
    /// Longest side decoded, in pixels.
    static constexpr int MAX_SIDE = 16384;

    /// The decoder's name for the format ("PNG", "JPG", "GIF", "BMP", "WEBP", "QOI", "PNM", "PCX", "TGA").
    std::string format;
    int width = 0;  ///< pixels
    int height = 0; ///< pixels

    /// Reads the header of the image in `bytes`. `fileName` is only used for TGA, which has no
    /// signature and is known by its ".tga" ending. False, with the reason in `why`, for a format
    /// not listed above or a header that is cut short or broken.
    static bool read(const uint8_t* bytes, size_t size, const std::string& fileName, ImageHeader& out,
                     std::string& why);
    /// Whether the size is within MAX_PIXELS and MAX_SIDE (and not empty); `why` says which limit
    /// it passes.
    bool withinLimits(std::string& why) const;
};

} // namespace engine
