#pragma once
// An image in memory: its size in pixels and, where a renderer draws, its RGBA pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

class Texture : public RefCounted {
public:
    /// Loads a PNG (or any format SDL2_image reads) from a full path; nullptr with a log line when
    /// it cannot be read. Pixels are kept only while Texture::setKeepPixels(true) is in force.
    static Texture* createWithFile(const std::string& fullPath);
    /// A texture from straight-alpha RGBA8 pixels, rows top to bottom (width × height × 4 bytes).
    static Texture* createWithPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name = "");

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    /// The size in points (one point per pixel).
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    /// RGBA8, premultiplied alpha, rows top to bottom; empty when pixels are not kept.
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    bool hasPixels() const { return !_pixels.empty(); }
    const std::string& getPath() const { return _path; }

    /// Linear filtering (smooth) or nearest (crisp pixels) when drawn scaled.
    void setLinearFilter() { _linear = true; }
    void setNearestFilter() { _linear = false; }
    bool isLinearFilter() const { return _linear; }

    /// Unique per texture for the life of the process: renderers key their uploads on it.
    uint64_t getUniqueId() const { return _id; }

    /// Whether textures loaded from now on keep their pixels (the drawing front ends say yes).
    static void setKeepPixels(bool keep);
    static bool getKeepPixels();

    // Texture settings fixed at start-up.
    /// One 32-bit part (0..3) of the 128-bit key that encrypted compressed textures are read with.
    static void setCompressedTextureKeyPart(int part, uint32_t value);
    static uint32_t getCompressedTextureKeyPart(int part);
    /// Whether compressed textures hold premultiplied alpha.
    static void setCompressedTexturesPremultiplied(bool on);
    static bool isCompressedTexturesPremultiplied();
    /// Whether PNG images are premultiplied as they load (the drawing back ends expect it; on by default).
    static void setPNGPremultipliedAlpha(bool on);
    static bool isPNGPremultipliedAlpha();
    /// Whether this texture's pixels carry premultiplied alpha.
    bool hasPremultipliedAlpha() const { return _premultiplied; }

private:
    Texture();
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
    std::string _path;
    bool _linear = true;
    bool _premultiplied = true;
    uint64_t _id;
};

} // namespace engine
