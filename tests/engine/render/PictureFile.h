#pragma once
// Writes small pictures to PNG files for the texture tests: straight-alpha RGBA, rows top to bottom.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Color.h"

namespace tarbo::test {

/// The straight RGBA bytes of a w × h picture whose pixel (x, y) is at(x, y).
inline std::vector<uint8_t> pictureBytes(int w, int h, const std::function<engine::Rgba(int, int)>& at) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Rgba c = at(x, y);
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return px;
}

/// Writes those bytes as a PNG at `path`; false when SDL cannot.
inline bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    rgba.data() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

/// A picture with every kind of texel the loaders treat apart: opaque colours, clear pixels and
/// half-transparent ones (premultiplied on load).
inline engine::Rgba patternAt(int x, int y) {
    if ((x + y) % 5 == 0) return engine::Rgba(0, 0, 0, 0);
    if (y % 3 == 0) return engine::Rgba(uint8_t(40 * x), 200, uint8_t(30 * y), 128);
    return engine::Rgba(uint8_t(255 - 12 * x), uint8_t(20 * y), uint8_t(7 * (x + y)), 255);
}

} // namespace tarbo::test
