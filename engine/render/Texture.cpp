/*
 * Gives textures a size at load and pixels only on demand. createWithFile() reads the file, checks
 * its header and stores the size; getPixels() later decodes the whole picture and keeps it, while
 * forEachBand() streams a suitable PNG in bands and otherwise falls back to whole decoding. Both
 * re-read the file through readChecked() and share _decodeFailed, so a file that failed once is
 * not tried again. The keep-pixels and premultiply settings are copied into a texture when it is
 * made from a file, so they must be set before loading. Textures made from memory are
 * premultiplied at once and have no file to decode.
 */
#include "render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "core/Files.h"
#include "core/Log.h"
#include "render/ImageHeader.h"
#include "render/PngReader.h"

namespace engine {

namespace {
bool g_keepPixels = false;
uint32_t g_textureKey[4] = {0, 0, 0, 0};
bool g_compressedPremultiplied = false;
bool g_pngPremultiplied = true;
// Incremented before use, so the first texture gets 1 and no texture gets 0 as its id.
uint64_t g_nextId = 0;

// Converts RGBA bytes in place, rounding down: a colour of 200 at alpha 128 becomes 200 * 128 /
// 255 = 100. It must run once per decoded buffer, since a second pass would darken translucent
// pixels again. An incomplete pixel at the end is left alone.
void premultiply(uint8_t* px, size_t size) {
    for (size_t i = 0; i + 3 < size; i += 4) {
        unsigned a = px[i + 3];
        // Art is mostly opaque or fully clear: those pixels need no arithmetic.
        if (a == 255) continue;
        // Premultiplied blending adds the colour as it stands, so colour left under a clear pixel
        // would show on screen.
        if (a == 0) {
            px[i] = px[i + 1] = px[i + 2] = 0;
            continue;
        }
        px[i] = uint8_t(px[i] * a / 255);
        px[i + 1] = uint8_t(px[i + 1] * a / 255);
        px[i + 2] = uint8_t(px[i + 2] * a / 255);
    }
}

void premultiply(std::vector<uint8_t>& px) { premultiply(px.data(), px.size()); }

// The picture decoded by SDL_image as RGBA bytes (the caller frees it); nullptr after a log line.
SDL_Surface* decodeWithSdl(const std::string& fullPath, const std::vector<uint8_t>& bytes, const ImageHeader& header) {
    const char* path = fullPath.c_str();
    // SDL reads straight from `bytes` without copying it, so the vector has to outlive the
    // decoding. The 1 passed to the loader makes it close this source, on failure too.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // Only the decoder of the format whose header was checked may read it.
    SDL_Surface* loaded = source ? IMG_LoadTyped_RW(source, 1, header.format.c_str()) : nullptr;
    if (!loaded) {
        log("texture: %s: cannot decode (%s); it is not drawn", path, IMG_GetError());
        return nullptr;
    }
    // Smaller is accepted because a GIF frame may cover only part of its screen. Larger would get
    // round the limits, which were checked against the header's size.
    if (loaded->w > header.width || loaded->h > header.height) {
        log("texture: %s: decoded as %d x %d, larger than the %d x %d its header says; it is not drawn", path,
            loaded->w, loaded->h, header.width, header.height);
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    // PNGs with alpha usually decode straight to RGBA bytes; only other layouts need a converted copy.
    SDL_Surface* rgba = loaded;
    // On a little-endian machine this packed format lies in memory as the bytes R, G, B, A, the
    // order premultiply() and the row copies rely on.
    if (loaded->format->format != SDL_PIXELFORMAT_ABGR8888) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        // The first surface is freed whether or not the conversion worked; on failure `rgba` is
        // null, and that is what the caller gets.
        SDL_FreeSurface(loaded);
    }
    if (!rgba) log("texture: %s: cannot convert to RGBA (%s); it is not drawn", path, SDL_GetError());
    return rgba;
}

} // namespace

Texture::Texture() : _id(++g_nextId) {}

void Texture::setKeepPixels(bool keep) { g_keepPixels = keep; }

// Parts outside 0..3 are ignored here and read back as 0 by the getter, so a bad index never
// reaches the array.
void Texture::setCompressedTextureKeyPart(int part, uint32_t value) {
    if (part >= 0 && part < 4) g_textureKey[part] = value;
}
uint32_t Texture::getCompressedTextureKeyPart(int part) { return part >= 0 && part < 4 ? g_textureKey[part] : 0; }
void Texture::setCompressedTexturesPremultiplied(bool on) { g_compressedPremultiplied = on; }
bool Texture::isCompressedTexturesPremultiplied() { return g_compressedPremultiplied; }
void Texture::setPNGPremultipliedAlpha(bool on) { g_pngPremultiplied = on; }
bool Texture::isPNGPremultipliedAlpha() { return g_pngPremultiplied; }
bool Texture::getKeepPixels() { return g_keepPixels; }

Texture* Texture::createWithFile(const std::string& fullPath) {
    // The file is read through the checked open and its header is checked before the decoder sees it:
    // a small file can claim a picture of gigabytes, and the decoder would try to allocate it.
    std::vector<uint8_t> bytes;
    std::string why;
    // `why` is filled by whichever check fails and ends up in the log line.
    if (Files::readRegular(fullPath, bytes, Files::MAX_FILE_BYTES, &why) != Files::ReadStatus::OK) {
        log("texture: %s: cannot load (%s)", fullPath.c_str(), why.c_str());
        return nullptr;
    }
    ImageHeader header;
    if (!ImageHeader::read(bytes.data(), bytes.size(), fullPath, header, why) || !header.withinLimits(why)) {
        log("texture: %s: not loaded (%s)", fullPath.c_str(), why.c_str());
        return nullptr;
    }
    // The header gives the size; the pixels wait until something draws the texture. A GIF's header
    // gives the size of its whole screen, and the decoder gives its first frame: there the size
    // comes from decoding it once.
    int width = header.width, height = header.height;
    if (header.format == "GIF") {
        SDL_Surface* frame = decodeWithSdl(fullPath, bytes, header);
        if (!frame) return nullptr;
        // decodeFrom() compares the decoded frame with the stored size. Keeping the screen size
        // here would make a smaller frame look like a file that had changed.
        width = frame->w, height = frame->h;
        SDL_FreeSurface(frame);
    }
    auto* t = new Texture();
    t->_width = width;
    t->_height = height;
    t->_path = fullPath;
    // Copied per texture: changing the global settings later does not affect textures that already
    // exist, even if their pixels are decoded afterwards.
    t->_keepPixels = g_keepPixels;
    t->_premultiplied = g_pngPremultiplied;
    return created(t, true);
}

// Decodes only if nothing is in memory, the texture came from a file, pixels are kept and no
// earlier attempt failed. The reference is to the texture's own buffer, so releasePixels() empties
// what the caller sees.
const std::vector<uint8_t>& Texture::getPixels() const {
    if (_pixels.empty() && !_fromPixels && _keepPixels && !_decodeFailed && !decode()) {
        _decodeFailed = true;
    }
    return _pixels;
}

bool Texture::readChecked(std::vector<uint8_t>& bytes, ImageHeader& header) const {
    // Read again, header first, as at load: the file may have changed since.
    std::string why;
    if (Files::readRegular(_path, bytes, Files::MAX_FILE_BYTES, &why) != Files::ReadStatus::OK ||
        !ImageHeader::read(bytes.data(), bytes.size(), _path, header, why) || !header.withinLimits(why)) {
        log("texture: %s: cannot read its pixels (%s); it is not drawn", _path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// Returns false in every case, so a decoder can log the mismatch and fail in one statement.
// Callers rely on the stored size for buffers and texture coordinates, so it is not updated to the
// new one.
bool Texture::sizeChanged(int width, int height) const {
    log("texture: %s: now %d x %d, not the %d x %d it had when loaded; it is not drawn", _path.c_str(), width, height,
        _width, _height);
    return false;
}

bool Texture::decode() const {
    std::vector<uint8_t> bytes;
    ImageHeader header;
    return readChecked(bytes, header) && decodeFrom(bytes, header);
}

bool Texture::decodeFrom(const std::vector<uint8_t>& bytes, const ImageHeader& header) const {
    const char* path = _path.c_str();
    std::string why;
    if (header.format == "PNG" && PngReader::isRgba8(bytes.data(), bytes.size())) {
        // The usual art: decoded in place, without a second copy of the picture.
        if (header.width != _width || header.height != _height) return sizeChanged(header.width, header.height);
        // Decoded into a local buffer and swapped in only on success: a half-decoded picture in
        // _pixels would pass for a complete one, as non-empty means decoded.
        std::vector<uint8_t> rgba(size_t(_width) * size_t(_height) * 4);
        if (!PngReader::readRgba8(bytes.data(), bytes.size(), _width, _height, rgba.data(), why)) {
            log("texture: %s: cannot decode (%s); it is not drawn", path, why.c_str());
            return false;
        }
        _pixels.swap(rgba);
    } else {
        SDL_Surface* rgba = decodeWithSdl(_path, bytes, header);
        if (!rgba) return false;
        if (rgba->w != _width || rgba->h != _height) {
            sizeChanged(rgba->w, rgba->h);
            SDL_FreeSurface(rgba);
            return false;
        }
        const size_t rowBytes = size_t(_width) * 4;
        _pixels.resize(rowBytes * size_t(_height));
        SDL_LockSurface(rgba);
        // Copied row by row because a surface's pitch may include padding after each row, while
        // _pixels has none.
        for (int y = 0; y < _height; ++y)
            std::memcpy(_pixels.data() + size_t(y) * rowBytes,
                        static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), rowBytes);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    if (_premultiplied) premultiply(_pixels);
    ++_decodeCount;
    return true;
}

bool Texture::forEachBand(int bandRows, const BandSink& sink) const {
    // A step of zero or less would keep the copying loop below from ever advancing.
    bandRows = std::max(1, bandRows);
    if (_pixels.empty() && !_fromPixels && _keepPixels && !_decodeFailed) {
        // One read of the file serves both ways of decoding it.
        std::vector<uint8_t> bytes;
        ImageHeader header;
        // Done means the sink has had every band. NotThisFile goes on to decodeFrom() with the
        // same bytes, which fills _pixels for the loop below. Failed ends here, without a second
        // attempt by the other decoder.
        Streamed streamed = readChecked(bytes, header) ? decodeBands(bytes, header, bandRows, sink) : Streamed::Failed;
        if (streamed == Streamed::Done) return true;
        if (streamed == Streamed::Failed || !decodeFrom(bytes, header)) {
            _decodeFailed = true;
            return false;
        }
    }
    const std::vector<uint8_t>& px = getPixels();
    if (px.empty()) return false;
    const size_t rowBytes = size_t(_width) * 4;
    // The sink may change what it is given, so it gets a copy and the kept pixels stay intact.
    // With 150 rows and bands of 64, the calls carry 64, 64 and 22 rows, and this buffer is reused
    // for all three.
    std::vector<uint8_t> band(rowBytes * size_t(std::min(bandRows, _height)));
    for (int first = 0; first < _height; first += bandRows) {
        const int count = std::min(bandRows, _height - first);
        std::memcpy(band.data(), px.data() + size_t(first) * rowBytes, size_t(count) * rowBytes);
        sink(first, count, band.data());
    }
    return true;
}

Texture::Streamed Texture::decodeBands(const std::vector<uint8_t>& bytes, const ImageHeader& header, int bandRows,
                                       const BandSink& sink) const {
    // An interlaced PNG spreads its rows over several passes, so finished rows do not arrive from
    // top to bottom and cannot be sent in bands.
    if (header.format != "PNG" || !PngReader::isRgba8(bytes.data(), bytes.size()) ||
        PngReader::isInterlaced(bytes.data(), bytes.size()))
        return Streamed::NotThisFile;
    if (header.width != _width || header.height != _height) {
        sizeChanged(header.width, header.height);
        return Streamed::Failed;
    }
    std::vector<uint8_t> band(size_t(_width) * 4 * size_t(std::min(bandRows, _height)));
    const bool premultiplied = _premultiplied;
    std::string why;
    bool ok = PngReader::readRgba8Bands(
        bytes.data(), bytes.size(), _width, _height, band.data(), bandRows,
        [&](int first, int count, uint8_t* rgba) {
            // Done before the sink sees the band, so streamed pixels match those decodeFrom()
            // would have kept.
            if (premultiplied) premultiply(rgba, size_t(count) * size_t(_width) * 4);
            sink(first, count, rgba);
        },
        why);
    if (!ok) {
        log("texture: %s: cannot decode (%s); it is not drawn", _path.c_str(), why.c_str());
        return Streamed::Failed;
    }
    ++_decodeCount;
    return Streamed::Done;
}

// A file texture returns to its undecoded state, and the next getPixels() or forEachBand() reads
// the file again. _decodeFailed is not reset, so this does not bring a retry after a failure.
bool Texture::releasePixels() {
    if (_fromPixels) return false;
    std::vector<uint8_t>().swap(_pixels); // clear() would keep the memory
    return true;
}

Texture* Texture::createWithPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    // The sides are widened before multiplying, as int would overflow on large pictures: 30000 x
    // 30000 x 4 is 3.6 billion bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log("texture: %s: pixel buffer does not match %d x %d", name.c_str(), width, height);
        return nullptr;
    }
    auto* t = new Texture();
    t->_width = width;
    t->_height = height;
    t->_path = name;
    t->_fromPixels = true;
    t->_pixels = std::move(rgba);
    // Done whatever the PNG setting says, which agrees with _premultiplied staying at its default
    // of true.
    premultiply(t->_pixels);
    return created(t, true);
}

} // namespace engine
