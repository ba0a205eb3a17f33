/*
 * Recognises an image format from its leading bytes and pulls the width and height out of the
 * header without decoding pixels. ImageHeader::read() picks one reader by signature, and the
 * readers that find a size pass it through setSize(), which refuses empty sizes and narrows the
 * rest to int. A size that is read may still be far too large to decode; withinLimits() is the
 * separate check for that, made on the filled header.
 */
#include "render/ImageHeader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {

namespace {

// Header fields are read through this view, which answers 0 past the end, so a cut-off header reads
// as a size of 0 and is refused like any other broken one.
struct Bytes {
    const uint8_t* data;
    size_t size;
    uint32_t at(size_t i) const { return i < size ? data[i] : 0; }
    uint32_t le16(size_t i) const { return at(i) | at(i + 1) << 8; }
    uint32_t be16(size_t i) const { return at(i) << 8 | at(i + 1); }
    uint32_t le24(size_t i) const { return le16(i) | at(i + 2) << 16; }
    uint32_t le32(size_t i) const { return le16(i) | le16(i + 2) << 16; }
    uint32_t be32(size_t i) const { return be16(i) << 16 | be16(i + 2); }
    // The length test comes first, so memcmp never reads past the data. The tag is measured with
    // strlen and so cannot contain a zero byte.
    bool has(size_t i, const char* tag) const {
        size_t n = std::strlen(tag);
        return i + n <= size && std::memcmp(data + i, tag, n) == 0;
    }
};

// Sizes are kept wide until checked, so no header value can overflow on its way in.
bool setSize(ImageHeader& out, const char* format, int64_t width, int64_t height, std::string& why) {
    if (width <= 0 || height <= 0) {
        why = std::string("a ") + format + " header without a usable size";
        return false;
    }
    out.format = format;
    // Clamping keeps an oversized value oversized: a PNG width of 4294967295 becomes 2147483647,
    // which withinLimits() still refuses, where a plain conversion could have turned it negative.
    out.width = int(std::min<int64_t>(width, INT32_MAX));
    out.height = int(std::min<int64_t>(height, INT32_MAX));
    return true;
}

bool readPng(const Bytes& b, ImageHeader& out, std::string& why) {
    // The width and height take up bytes 16 to 23, hence the minimum of 24.
    if (!b.has(12, "IHDR") || b.size < 24) {
        why = "a PNG file without its header chunk";
        return false;
    }
    return setSize(out, "PNG", b.be32(16), b.be32(20), why);
}

// The first start-of-frame segment holds the size; the segments before it are skipped by length.
bool readJpeg(const Bytes& b, ImageHeader& out, std::string& why) {
    // Starts after the two-byte start-of-image marker that read() has already matched.
    size_t at = 2;
    while (at + 1 < b.size) {
        if (b.at(at) != 0xFF) break;
        uint32_t marker = b.at(at + 1);
        if (marker == 0xFF) { // fill byte
            // Moves one byte only, because the second 0xFF may itself be the prefix of the real
            // marker.
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // no length
        if (marker == 0xD9 || marker == 0xDA) break; // end of image, start of scan: no frame header came
        // C4, C8 and CC lie within the frame range but are not frame headers, so they are skipped
        // by length like other segments.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Here `at` is on the segment length; one precision byte follows it, then the height at 3
        // and the width at 5, height first.
        if (frame && at + 7 <= b.size) return setSize(out, "JPG", b.be16(at + 5), b.be16(at + 3), why);
        if (frame) break; // cut off inside the frame header
        uint32_t length = b.be16(at);
        // The length counts its own two bytes, so a smaller one is broken. A segment at offset 2
        // with length 16 has its length at 4 and the next marker at 20.
        if (length < 2) break;
        at += length;
    }
    why = "a JPEG file without a frame header";
    return false;
}

// The decoder allocates the first frame at its own size, which may exceed the logical screen's.
bool readGif(const Bytes& b, ImageHeader& out, std::string& why) {
    if (b.size < 13) {
        why = "a GIF file cut short in its header";
        return false;
    }
    int64_t width = b.le16(6), height = b.le16(8);
    uint32_t flags = b.at(10);
    // The global colour table, when flagged, sits between the 13-byte header and the first block.
    // Its low three flag bits give the entry count: 7 means 256 entries of 3 bytes, so the blocks
    // start at 781.
    size_t at = 13 + ((flags & 0x80) ? 3 * (size_t(1) << ((flags & 7) + 1)) : 0);
    while (at < b.size) {
        uint32_t block = b.at(at);
        if (block == '!') { // extension: label, then sub-blocks up to an empty one
            at += 2;
            while (at < b.size) {
                uint32_t n = b.at(at++);
                if (n == 0) break;
                at += n;
            }
        } else if (block == ',') {
            // Each axis takes the larger value: a 100 × 50 screen with a 300 × 20 first frame
            // gives 300 × 50. A descriptor that is cut off reads as 0 and leaves the screen size
            // standing.
            width = std::max<int64_t>(width, b.le16(at + 5));
            height = std::max<int64_t>(height, b.le16(at + 7));
            break;
        } else {
            break;
        }
    }
    return setSize(out, "GIF", width, height, why);
}

bool readBmp(const Bytes& b, ImageHeader& out, std::string& why) {
    uint32_t infoSize = b.le32(14);
    if (infoSize == 12) return setSize(out, "BMP", b.le16(18), b.le16(20), why); // OS/2 core header
    if (b.size < 26) {
        why = "a BMP file cut short in its header";
        return false;
    }
    // A negative height means rows top to bottom.
    int64_t height = int32_t(b.le32(22));
    // The height is negated in 64 bits, since the lowest 32-bit value has no positive counterpart
    // in 32.
    return setSize(out, "BMP", int32_t(b.le32(18)), height < 0 ? -height : height, why);
}

bool readWebp(const Bytes& b, ImageHeader& out, std::string& why) {
    // The size is in the low 14 bits of each field; the two bits above it are a scaling hint and
    // are masked off.
    if (b.has(12, "VP8 ") && b.size >= 30) return setSize(out, "WEBP", b.le16(26) & 0x3FFF, b.le16(28) & 0x3FFF, why);
    if (b.has(12, "VP8L") && b.size >= 25 && b.at(20) == 0x2F) {
        uint32_t bits = b.le32(21);
        // Both sides are packed into one 32-bit word as 14-bit values, each stored one less than
        // the real size: 99 means 100 pixels.
        return setSize(out, "WEBP", int64_t(bits & 0x3FFF) + 1, int64_t((bits >> 14) & 0x3FFF) + 1, why);
    }
    if (b.has(12, "VP8X") && b.size >= 30)
        return setSize(out, "WEBP", int64_t(b.le24(24)) + 1, int64_t(b.le24(27)) + 1, why);
    why = "a WebP file without a known image chunk";
    return false;
}

// "P1" to "P6", then width and height as decimal text, with white space and # comments between.
bool readPnm(const Bytes& b, ImageHeader& out, std::string& why) {
    // number() moves this shared position on, so the first call yields the width and the next the
    // height; they must stay separate statements in that order.
    size_t at = 2;
    auto number = [&]() -> int64_t {
        for (;;) {
            while (at < b.size && std::isspace(int(b.at(at)))) ++at;
            if (b.at(at) != '#') break;
            while (at < b.size && b.at(at) != '\n') ++at;
        }
        int64_t value = 0;
        size_t digits = 0;
        // Ten digits at most keep the value well inside 64 bits.
        while (at < b.size && std::isdigit(int(b.at(at))) && digits < 10) {
            value = value * 10 + int64_t(b.at(at++) - '0');
            ++digits;
        }
        // A missing number becomes -1, which setSize() refuses.
        return digits ? value : -1;
    };
    if (!std::isspace(int(b.at(2)))) {
        why = "a PNM file with a broken header";
        return false;
    }
    int64_t width = number();
    int64_t height = number();
    return setSize(out, "PNM", width, height, why);
}

bool readPcx(const Bytes& b, ImageHeader& out, std::string& why) {
    if (b.size < 12) {
        why = "a PCX file cut short in its header";
        return false;
    }
    // The header stores inclusive edges, so 0 to 319 is 320 pixels wide. The signed 64-bit
    // subtraction lets reversed edges come out zero or negative and be refused instead of wrapping
    // round.
    int64_t width = int64_t(b.le16(8)) - int64_t(b.le16(4)) + 1;
    int64_t height = int64_t(b.le16(10)) - int64_t(b.le16(6)) + 1;
    return setSize(out, "PCX", width, height, why);
}

bool endsWithTga(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    // Taking unsigned char matters because tolower() is undefined for negative values, which
    // non-ASCII bytes in a name could give.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return end == ".tga";
}

} // namespace

bool ImageHeader::read(const uint8_t* bytes, size_t size, const std::string& fileName, ImageHeader& out,
                       std::string& why) {
    // A null pointer is treated as an empty file, whatever size was passed.
    Bytes b{bytes, bytes ? size : 0};
    out = ImageHeader();
    if (b.has(0, "\x89PNG\r\n\x1a\n")) return readPng(b, out, why);
    if (b.at(0) == 0xFF && b.at(1) == 0xD8 && b.size >= 3) return readJpeg(b, out, why);
    if (b.has(0, "GIF87a") || b.has(0, "GIF89a")) return readGif(b, out, why);
    if (b.has(0, "BM")) return readBmp(b, out, why);
    if (b.has(0, "RIFF") && b.has(8, "WEBP")) return readWebp(b, out, why);
    if (b.has(0, "qoif")) return setSize(out, "QOI", b.be32(4), b.be32(8), why);
    if (b.at(0) == 'P' && b.at(1) >= '1' && b.at(1) <= '6') return readPnm(b, out, why);
    if (b.at(0) == 0x0A && b.at(2) == 1) return readPcx(b, out, why);
    // The name is consulted only after the signatures have failed, so a PNG called "x.tga" is
    // still read as a PNG.
    if (endsWithTga(fileName) && b.size >= 18) return setSize(out, "TGA", b.le16(12), b.le16(14), why);
    why = "not an image format that is read (PNG, JPEG, GIF, BMP, WebP, QOI, PNM, PCX or TGA)";
    return false;
}

bool ImageHeader::withinLimits(std::string& why) const {
    if (width <= 0 || height <= 0) {
        why = "an empty picture";
        return false;
    }
    // The product is taken in 64 bits because an int could overflow. Both limits matter: 16384 ×
    // 1024 is exactly at the pixel limit and passes, while 16384 × 16384 passes on its sides but
    // not on its area.
    if (width > MAX_SIDE || height > MAX_SIDE || int64_t(width) * height > MAX_PIXELS) {
        why = std::to_string(width) + " x " + std::to_string(height) + " pixels, beyond the limit of " +
              std::to_string(MAX_PIXELS) + " pixels and " + std::to_string(MAX_SIDE) + " on a side";
        return false;
    }
    return true;
}

} // namespace engine
