/*
 * Works out how long a sound file plays from its bytes, without decoding any audio. probeDuration
 * picks a parser by the leading bytes; the parser either sets seconds and returns true, or puts a
 * reason in why and returns false. The number readers assemble values byte by byte, so neither the
 * machine's byte order nor alignment matters. They check no bounds, so a parser has to make sure
 * the bytes exist before calling them.
 */
#include "audio/AudioFileInfo.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

uint32_t le32(const uint8_t* p) {
    // The cast precedes the shift because a byte of 0x80 or more, promoted to int, would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

bool startsWith(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    size_t n = std::strlen(tag);
    // The length test comes first, so a tag that would run past the end counts as no match and is
    // not read.
    return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

bool probeWav(const std::vector<uint8_t>& b, double& seconds, std::string& why) {
    uint32_t byteRate = 0;
    // Chunks begin after "RIFF", the 4-byte size and "WAVE"; each has a 4-byte tag, a 4-byte size
    // and then its body.
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = le32(b.data() + at + 4);
        size_t body = at + 8;
        if (startsWith(b, at, "fmt ")) {
            if (size < 16 || body + 16 > b.size()) break;
            byteRate = le32(b.data() + body + 8);
        } else if (startsWith(b, at, "data")) {
            // Also catches a format chunk that states a byte rate of 0, which would otherwise be
            // the divisor below.
            if (byteRate == 0) {
                why = "a WAV file whose data comes before its format";
                return false;
            }
            // Streamed WAVs leave the size at its largest value: the data runs to the end.
            uint64_t dataSize = std::min<uint64_t>(size, b.size() - body);
            seconds = double(dataSize) / double(byteRate);
            return true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    why = "a WAV file without a usable format and data chunk";
    return false;
}

// The granule position of the last complete Ogg page, and the rate and pre-skip of its first packet.
bool probeOgg(const std::vector<uint8_t>& b, double& seconds, std::string& why) {
    if (b.size() < 28 + 19) {
        why = "an Ogg file too short for its first page";
        return false;
    }
    size_t segments = b[26];
    // Byte 26 holds the number of one-byte segment table entries that follow the 27-byte page
    // header; the first packet comes after them.
    size_t packet = 27 + segments;
    double rate = 0, preSkip = 0;
    if (packet + 16 <= b.size() && startsWith(b, packet, "\x01vorbis")) {
        rate = le32(b.data() + packet + 12);
    } else if (packet + 12 <= b.size() && startsWith(b, packet, "OpusHead")) {
        rate = 48000; // Opus granules always count 48 kHz samples
        preSkip = le16(b.data() + packet + 10);
    } else {
        why = "an Ogg file that is neither Vorbis nor Opus";
        return false;
    }
    if (rate <= 0) {
        why = "an Ogg file with a sample rate of 0";
        return false;
    }
    // Searching backwards finds the last page first. The condition compares before it decrements,
    // so offset 0 is still tried and the unsigned index does not wrap inside the loop.
    for (size_t at = b.size() - 27; at-- > 0;) {
        if (b[at] != 'O' || !startsWith(b, at, "OggS")) continue;
        uint64_t granule = le64(b.data() + at + 6);
        if (granule == ~uint64_t(0)) continue; // a page on which no packet ends
        // The granule is a running sample count: 88200 at 44100 Hz is 2 seconds. For Opus the
        // pre-skip comes off first, so 96312 with a pre-skip of 312 is also 2 seconds.
        seconds = std::max(0.0, (double(granule) - preSkip) / rate);
        return true;
    }
    why = "an Ogg file without a final page";
    return false;
}

// MPEG audio frames after an optional ID3v2 tag; a Xing/Info header gives the frame count directly.
bool probeMp3(const std::vector<uint8_t>& b, double& seconds, std::string& why) {
    static const int kBitrates[2][3][16] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
    static const int kRates[3] = {44100, 48000, 32000};
    size_t at = 0;
    if (startsWith(b, 0, "ID3") && b.size() >= 10) {
        // Each size byte carries 7 bits, so 0, 0, 2, 1 means 2 * 128 + 1 = 257. The size leaves
        // out the 10-byte header and the optional 10-byte footer, which are added below.
        size_t tag =
            size_t(b[6] & 0x7F) << 21 | size_t(b[7] & 0x7F) << 14 | size_t(b[8] & 0x7F) << 7 | size_t(b[9] & 0x7F);
        at = 10 + tag + ((b[5] & 0x10) ? 10 : 0);
    }
    // Encoders may pad before the first frame; look a little way for it.
    size_t searchEnd = std::min(b.size(), at + 4096);
    while (at + 4 <= searchEnd && !(b[at] == 0xFF && (b[at + 1] & 0xE0) == 0xE0)) ++at;
    double samples = 0;
    int rate = 0;
    size_t frames = 0;
    // Hops from header to header by each frame's computed length. Anything that is not a frame
    // header, such as a tag at the end, stops the walk, and the frames counted so far stand.
    while (at + 4 <= b.size()) {
        const uint8_t* h = b.data() + at;
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) break;
        int version = (h[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        int layer = (h[1] >> 1) & 3;   // 3: I, 2: II, 1: III
        int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
        // Reserved values, and bitrate index 0 (free format), give no frame length to hop by.
        if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) break;
        bool mpeg1 = version == 3;
        int frameRate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        int kbps = kBitrates[mpeg1 ? 0 : 1][3 - layer][bitrateIndex];
        int perFrame = layer == 3 ? 384 : (layer == 1 && !mpeg1) ? 576 : 1152;
        size_t length = layer == 3 ? size_t((12 * kbps * 1000 / frameRate + padding) * 4)
                                   : size_t(perFrame / 8 * kbps * 1000 / frameRate + padding);
        if (length < 4) break;
        if (frames == 0) {
            rate = frameRate;
            bool mono = (h[3] >> 6) == 3;
            // The Xing/Info tag sits behind the 4-byte frame header and the side information,
            // whose size depends on version and channel mode.
            size_t side = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
            if (at + side + 12 <= b.size() && (startsWith(b, at + side, "Xing") || startsWith(b, at + side, "Info")) &&
                (be32(b.data() + at + side + 4) & 1)) {
                // Bit 0 of the flags says the frame count is present; 1000 frames of 1152 samples
                // at 44100 Hz last about 26.1 seconds.
                seconds = double(be32(b.data() + at + side + 8)) * perFrame / frameRate;
                return true;
            }
        }
        if (at + length > b.size()) break; // a cut-off last frame does not play
        samples += perFrame;
        ++frames;
        at += length;
    }
    if (frames == 0 || rate == 0) {
        why = "an MP3 file without a single valid frame";
        return false;
    }
    seconds = samples / rate;
    return true;
}

bool probeFlac(const std::vector<uint8_t>& b, double& seconds, std::string& why) {
    // "fLaC", then the STREAMINFO block: its header (4 bytes) and 34 bytes of body.
    if (b.size() < 4 + 4 + 18 || (b[4] & 0x7F) != 0) {
        why = "a FLAC file without its stream information";
        return false;
    }
    const uint8_t* s = b.data() + 8;
    // The rate takes 20 bits, ending in the upper half of s[12]: bytes 0x0A, 0xC4, 0x4_ give
    // 0xAC44, which is 44100. The sample total below takes 36 bits, starting in the lower half of
    // s[13].
    uint32_t rate = uint32_t(s[10]) << 12 | uint32_t(s[11]) << 4 | uint32_t(s[12]) >> 4;
    uint64_t total = uint64_t(s[13] & 0x0F) << 32 | uint64_t(be32(s + 14));
    if (rate == 0) {
        why = "a FLAC file with a sample rate of 0";
        return false;
    }
    seconds = double(total) / rate;
    return true;
}

} // namespace

bool AudioFileInfo::probeDuration(const std::vector<uint8_t>& bytes, double& seconds, std::string& why) {
    seconds = 0;
    bool ok;
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE"))
        ok = probeWav(bytes, seconds, why);
    else if (startsWith(bytes, 0, "OggS"))
        ok = probeOgg(bytes, seconds, why);
    else if (startsWith(bytes, 0, "fLaC"))
        ok = probeFlac(bytes, seconds, why);
    else if (startsWith(bytes, 0, "ID3") || (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0))
        ok = probeMp3(bytes, seconds, why);
    else {
        why = "not a WAV, Ogg, MP3 or FLAC file";
        return false;
    }
    // Last check for all parsers: an infinite or NaN length is reported as a failure.
    if (ok && !std::isfinite(seconds)) {
        why = "a length that is not a number";
        return false;
    }
    return ok;
}

} // namespace engine
