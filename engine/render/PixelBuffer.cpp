/*
 * Stores colours premultiplied and converts at the edges: pack() multiplies by alpha on the way
 * in, and getPixel() divides it out again. savePNG() goes through getPixel() for its pixels, so
 * the file holds straight alpha as PNG requires.
 */
#include "render/PixelBuffer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

#include "core/Log.h"

namespace engine {

PixelBuffer::PixelBuffer(int width, int height, const Rgba& fillColor)
    : _width(std::max(1, width)), _height(std::max(1, height)), _pixels(size_t(_width) * size_t(_height)) {
    fill(fillColor);
}

uint32_t PixelBuffer::pack(const Rgba& c) {
    // Rounds to nearest: 200 at alpha 128 is stored as 100. getPixel() then returns 199, so a
    // round trip may be slightly off.
    auto mul = [](uint32_t v, uint32_t a) { return (v * a + 127) / 255; };
    uint32_t a = c.a;
    return mul(c.r, a) | mul(c.g, a) << 8 | mul(c.b, a) << 16 | a << 24;
}

void PixelBuffer::fill(const Rgba& color) { std::fill(_pixels.begin(), _pixels.end(), pack(color)); }

Rgba PixelBuffer::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Rgba(0, 0, 0, 0);
    uint32_t p = _pixels[size_t(y) * size_t(_width) + size_t(x)];
    uint32_t a = p >> 24;
    if (a == 0) return Rgba(0, 0, 0, 0);
    // The cap matters when code writing through pixels() stores a channel larger than its alpha.
    auto straight = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return Rgba(straight(p & 0xFF), straight((p >> 8) & 0xFF), straight((p >> 16) & 0xFF), uint8_t(a));
}

bool PixelBuffer::savePNG(const std::string& path) const {
    if (_pixels.empty()) {
        log("renderer: %s: nothing drawn to save", path.c_str());
        return false;
    }
    std::vector<uint8_t> straight(_pixels.size() * 4);
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            Rgba c = getPixel(x, y);
            uint8_t* o = &straight[(size_t(y) * size_t(_width) + size_t(x)) * 4];
            o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
        }
    // The surface borrows the memory of `straight` without copying, so the vector must outlive it.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), _width, _height, 32, _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("renderer: %s: cannot make a surface to save (%s)", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        log("renderer: %s: cannot write the PNG (%s); check that the folder exists and is writable", path.c_str(),
            IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine
