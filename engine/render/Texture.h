#pragma once
// An image: its size in pixels and, where a renderer draws, its RGBA pixels. A texture read from a
// file knows its size from the file's header and decodes its pixels only when they are first asked
// for, so images that are loaded but never drawn (a headless run, another screen's art) cost no
// pixel memory.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

struct ImageHeader;

class Texture : public RefCounted {
public:
    /// A texture of a PNG (or JPEG, GIF, BMP, WebP, QOI, PNM, PCX, TGA) at a full path, sized from the
    /// file's header; nullptr with a log line when it cannot be read, is not a regular file, or its
    /// header is broken or claims a picture beyond ImageHeader's limits. Nothing is decoded here: the
    /// pixels come on the first getPixels(), and only when Texture::setKeepPixels(true) was in force
    /// when the texture was made.
    static Texture* createWithFile(const std::string& fullPath);
    /// A texture from straight-alpha RGBA8 pixels, rows top to bottom (width × height × 4 bytes).
    static Texture* createWithPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name = "");

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    /// The size in points (one point per pixel).
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    /// RGBA8, premultiplied alpha, rows top to bottom (width × height × 4 bytes). A texture read from
    /// a file decodes its image on the first call after it was made or its pixels were let go; empty
    /// when pixels are not kept, or when the image cannot be decoded (logged once; never retried).
    const std::vector<uint8_t>& getPixels() const;
    /// Whether the pixels are in memory now; never decodes.
    bool hasPixels() const { return !_pixels.empty(); }
    /// Whether the texture is meant to have pixels: made from pixels, or read from a file while pixels
    /// were kept (getPixels() may still be empty if the file cannot be decoded, which it logs).
    bool keepsPixels() const { return _fromPixels || _keepPixels; }
    /// Frees the pixels of a texture read from a file (they are decoded again when next asked for)
    /// and says true; a texture made from pixels has no file to come back from and keeps them (false).
    bool releasePixels();
    /// Called with each band of rows: its first row, its number of rows, and its pixels (rows × width
    /// × 4 bytes, premultiplied as getPixels() gives them), which the callee may change.
    using BandSink = std::function<void(int firstRow, int rowCount, uint8_t* rgba)>;
    /// Hands the pixels to `sink` in bands of up to `bandRows` rows, top to bottom. A texture read
    /// from a file whose pixels are not in memory decodes an 8-bit RGBA PNG band by band and keeps
    /// none of it (a picture on its way to a window is never held whole); other images are decoded
    /// whole and kept, as by getPixels(). False, sending nothing, when getPixels() would be empty.
    bool forEachBand(int bandRows, const BandSink& sink) const;
    /// How many times this texture has decoded its file.
    int getDecodeCount() const { return _decodeCount; }
    const std::string& getPath() const { return _path; }

    /// Linear filtering (smooth) or nearest (crisp pixels) when drawn scaled.
    void setLinearFilter() { _linear = true; }
    void setNearestFilter() { _linear = false; }
    bool isLinearFilter() const { return _linear; }

    /// Unique per texture for the life of the process: renderers key their uploads on it.
    uint64_t getUniqueId() const { return _id; }

    /// Whether textures loaded from now on can have pixels (the drawing front ends say yes).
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
    bool decode() const;
    bool decodeFrom(const std::vector<uint8_t>& bytes, const ImageHeader& header) const;
    enum class Streamed { Done, Failed, NotThisFile };
    Streamed decodeBands(const std::vector<uint8_t>& bytes, const ImageHeader& header, int bandRows,
                         const BandSink& sink) const;
    bool sizeChanged(int width, int height) const; // logs it; false
    bool readChecked(std::vector<uint8_t>& bytes, ImageHeader& header) const;

    int _width = 0, _height = 0;
    mutable std::vector<uint8_t> _pixels; // decoded on demand: filling it does not change the picture
    mutable bool _decodeFailed = false;
    mutable int _decodeCount = 0;
    bool _fromPixels = false;
    bool _keepPixels = false;
    std::string _path;
    bool _linear = true;
    bool _premultiplied = true;
    uint64_t _id;
};

} // namespace engine
