#pragma once
// A picture in memory: width × height premultiplied RGBA8 pixels, rows top to bottom. What the
// off-screen renderer draws into and what a window frame is read back into.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Color.h"

namespace engine {

class PixelBuffer {
public:
    PixelBuffer() = default;
    /// width × height pixels (each at least 1) of `fill`.
    PixelBuffer(int width, int height, const Rgba& fill = Rgba(0, 0, 0, 0));

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    /// Premultiplied RGBA8 (bytes R, G, B, A), rows top to bottom.
    std::vector<uint32_t>& pixels() { return _pixels; }
    const std::vector<uint32_t>& pixels() const { return _pixels; }
    uint32_t* row(int y) { return _pixels.data() + size_t(y) * size_t(_width); }

    /// Fills every pixel with `color` (straight alpha).
    void fill(const Rgba& color);
    /// The pixel at column x, row y (origin top-left), straight alpha; transparent black outside.
    Rgba getPixel(int x, int y) const;
    /// Writes the picture to a PNG file (straight alpha); false with a log line naming the file.
    bool savePNG(const std::string& path) const;

    /// `color` premultiplied and packed as the pixels are.
    static uint32_t pack(const Rgba& color);

private:
    int _width = 0, _height = 0;
    std::vector<uint32_t> _pixels;
};

} // namespace engine
