// Images are checked by their header before any pixel is decoded: a small file that claims a huge
// picture is refused in one line, without the decoder allocating for it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "render/ImageHeader.h"
#include "render/Texture.h"

using namespace engine;

namespace {

using Bytes = std::vector<uint8_t>;

// Most significant byte first: 640 becomes 00 00 02 80. The shift is signed because the loop ends
// when it drops below zero.
void be32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
// Low byte first, so 640 becomes 80 02; bits above the sixteenth are dropped.
void le16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void le32(Bytes& b, uint32_t v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}
// Copies by the string's size, so zero bytes pass through only if the caller built the string with
// an explicit length.
void text(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

/// The start of a PNG: signature and header chunk (its checksum is not checked before the size).
Bytes png(uint32_t w, uint32_t h) {
    Bytes b;
    text(b, "\x89PNG\r\n\x1a\n");
    // The header chunk's data is 13 bytes: 4 for the width, 4 for the height and the 5 added
    // below. The whole result is 33 bytes, with the width ending at byte 20.
    be32(b, 13);
    text(b, "IHDR");
    be32(b, w);
    be32(b, h);
    text(b, std::string("\x08\x06\x00\x00\x00", 5));
    be32(b, 0);
    return b;
}

/// A JPEG whose frame header comes after an application segment.
Bytes jpeg(uint32_t w, uint32_t h) {
    // The segment length 6 counts its own two bytes and the four letters. The reader must skip by
    // it to reach the frame header.
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
    // A frame header stores the height before the width. With ten bytes before it, a cut at 15
    // ends just short of the height.
    Bytes sof = {0xFF, 0xC2, 0x00, 0x11, 0x08, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 0x03};
    b.insert(b.end(), sof.begin(), sof.end());
    return b;
}

/// A GIF whose logical screen is small but whose first frame is not, after a comment extension.
Bytes gif(uint32_t screenW, uint32_t screenH, uint32_t frameW, uint32_t frameH) {
    Bytes b;
    text(b, "GIF89a");
    le16(b, screenW);
    le16(b, screenH);
    // Two entries of three bytes make the six zeros that follow. The reader has to step over this
    // table and the extension's sub-blocks to find the comma that starts the frame.
    b.insert(b.end(), {0x80, 0, 0}); // a global colour table of 2 entries
    b.insert(b.end(), 6, 0);
    b.insert(b.end(), {'!', 0xFE, 3, 'a', 'b', 'c', 0});
    b.push_back(',');
    le16(b, 0);
    le16(b, 0);
    le16(b, frameW);
    le16(b, frameH);
    b.push_back(0);
    return b;
}

// The height is signed, and a negative one means rows stored top to bottom. The cast keeps the bit
// pattern, so -200 is written as FFFFFF38. The 12 zeros complete the 14-byte file header, and the
// info header is 40 bytes including its own size field.
Bytes bmp(int32_t w, int32_t h) {
    Bytes b;
    text(b, "BM");
    b.insert(b.end(), 12, 0);
    le32(b, 40);
    le32(b, uint32_t(w));
    le32(b, uint32_t(h));
    b.insert(b.end(), 28, 0);
    return b;
}

// The outer size counts everything after itself: "WEBP", the chunk name and the chunk length, 12
// bytes in all, plus the body. The chunk name must have four characters, hence the space in "VP8
// ".
Bytes riff(const std::string& chunk, const Bytes& body) {
    Bytes b;
    text(b, "RIFF");
    le32(b, uint32_t(body.size() + 12));
    text(b, "WEBP" + chunk);
    le32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The format and size are compared only when ok is true; a refused row needs just a non-empty
// reason.
struct HeaderCase {
    const char* name;
    Bytes bytes;
    std::string fileName;
    bool ok;
    const char* format;
    int width, height;
};

class ImageHeaderRead : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ImageHeaderRead, GivesFormatAndSizeOrAReason) {
    const HeaderCase& k = GetParam();
    ImageHeader header;
    std::string why;
    ASSERT_EQ(ImageHeader::read(k.bytes.data(), k.bytes.size(), k.fileName, header, why), k.ok) << why;
    if (k.ok) {
        EXPECT_EQ(header.format, k.format);
        EXPECT_EQ(header.width, k.width);
        EXPECT_EQ(header.height, k.height);
    } else {
        EXPECT_FALSE(why.empty());
    }
}

Bytes qoi(uint32_t w, uint32_t h) {
    Bytes b;
    text(b, "qoif");
    be32(b, w);
    be32(b, h);
    b.insert(b.end(), {4, 0});
    return b;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Works on its own copy. It is meant for cutting, as an n beyond the size would pad with zeros.
Bytes firstBytes(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

// The corners are inclusive, so a width of 33 starting at 10 ends at 42 and the reader must add
// one back. The zeros fill the header up to 128 bytes.
Bytes pcx(uint32_t w, uint32_t h) {
    Bytes b = {0x0A, 5, 1, 8};
    le16(b, 10);
    le16(b, 20);
    le16(b, 10 + w - 1);
    le16(b, 20 + h - 1);
    b.insert(b.end(), 116, 0);
    return b;
}

// This format has no signature at its start, so the same bytes are accepted or refused by the file
// name alone.
Bytes tga(uint32_t w, uint32_t h) {
    Bytes b(12, 0);
    b[2] = 2;
    le16(b, w);
    le16(b, h);
    b.insert(b.end(), {32, 0});
    return b;
}

// The huge PNG is accepted here because reading a header and judging its size are separate steps.
// Lossless WebP packs each side minus one into 14 bits: 7F C0 1D 00 read low byte first is
// 0x1DC07F, whose low 14 bits are 127 and next 14 are 119, giving 128 x 120. The extended form
// stores each side minus one in three bytes: FF 3F 00 is 16383, so 16384.
const HeaderCase kHeaders[] = {
    {"Png", png(640, 480), "", true, "PNG", 640, 480},
    {"PngClaimingAHugePicture", png(50000, 50000), "", true, "PNG", 50000, 50000},
    {"PngCutBeforeItsHeader", firstBytes(png(1, 1), 20), "", false, "", 0, 0},
    {"Jpeg", jpeg(1024, 768), "", true, "JPG", 1024, 768},
    {"JpegWithoutAFrame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08}, "", false, "", 0, 0},
    {"JpegCutInItsFrameHeader", firstBytes(jpeg(1024, 768), 15), "", false, "", 0, 0},
    {"GifFrameLargerThanItsScreen", gif(10, 10, 30000, 20), "", true, "GIF", 30000, 20},
    {"Gif", gif(64, 32, 64, 32), "", true, "GIF", 64, 32},
    {"Bmp", bmp(300, 200), "", true, "BMP", 300, 200},
    {"BmpTopDown", bmp(300, -200), "", true, "BMP", 300, 200},
    {"BmpNegativeWidth", bmp(-5, 10), "", false, "", 0, 0},
    {"WebpLossy", riff("VP8 ", {0, 0, 0, 0x9D, 0x01, 0x2A, 0x80, 0x02, 0xE0, 0x01}), "", true, "WEBP", 640, 480},
    {"WebpLossless", riff("VP8L", {0x2F, 0x7F, 0xC0, 0x1D, 0x00}), "", true, "WEBP", 128, 120},
    {"WebpExtended", riff("VP8X", {0, 0, 0, 0, 0xFF, 0x3F, 0, 0x0F, 0x27, 0}), "", true, "WEBP", 16384, 10000},
    {"Qoi", qoi(7, 9), "", true, "QOI", 7, 9},
    {"PnmWithAComment", bytesOf("P6\n# made by hand\n 12 34\n255\n"), "", true, "PNM", 12, 34},
    {"PnmWithoutASize", bytesOf("P6\n"), "", false, "", 0, 0},
    {"Pcx", pcx(33, 44), "", true, "PCX", 33, 44},
    {"TgaKnownByItsName", tga(80, 60), "picture.TGA", true, "TGA", 80, 60},
    {"TgaWithoutItsName", tga(80, 60), "picture.bin", false, "", 0, 0},
    {"TiffIsNotRead", bytesOf(std::string("II*\0\x08\0\0\0", 8)), "", false, "", 0, 0},
    {"Empty", {}, "", false, "", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ImageHeaderRead, ::testing::ValuesIn(kHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageHeaderLimits, AtMostFourThousandSquaredPixelsAndSixteenThousandOnASide) {
    struct Case {
        int w, h;
        bool ok;
    };
    // Both 4096 x 4096 and 16384 x 1024 are exactly 16777216 pixels, the most allowed. The 16385
    // rows have few pixels but too long a side. 46341 squared exceeds a 32-bit int, so an
    // overflowing product must not slip under the limit.
    for (const Case& k : {Case{4096, 4096, true}, Case{16384, 1024, true}, Case{4097, 4096, false},
                          Case{16385, 1, false}, Case{1, 16385, false}, Case{46341, 46341, false}, Case{0, 5, false}}) {
        ImageHeader h;
        h.width = k.w;
        h.height = k.h;
        std::string why;
        EXPECT_EQ(h.withinLimits(why), k.ok) << k.w << " x " << k.h << ": " << why;
    }
}

class TextureFromFile : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        alarm(20); // a decoder that blocked on a FIFO would end the program here
    }
    void TearDown() override {
        // Cancels the pending alarm, which would otherwise end the program during a later test.
        alarm(0);
        setLogSink({});
        // A global switch, so it is reset here even when a test stops early at a failed ASSERT.
        Texture::setKeepPixels(false);
        EngineFixture::TearDown();
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        std::string path = writable().file(name);
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before anything opens the path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    std::vector<std::string> logs;
};

// Past 2^31 bytes of pixels the decoder used to crash; just below (23170 squared), it took seconds and
// gigabytes.
TEST_F(TextureFromFile, PictureBeyondTheLimitIsRefusedBeforeDecoding) {
    // The last pair has sides within bounds but 20000000 pixels, so the pixel count alone must
    // refuse it.
    for (auto [w, h] : {std::pair{30000u, 30000u}, std::pair{23170u, 23170u}, std::pair{5000u, 4000u}}) {
        logs.clear();
        Bytes bomb = png(w, h);
        // A little compressed data, as a real bomb would carry.
        Bytes idat(2048, 0);
        be32(bomb, uint32_t(idat.size()));
        text(bomb, "IDAT");
        bomb.insert(bomb.end(), idat.begin(), idat.end());
        std::string path = write("bomb.png", bomb);
        EXPECT_EQ(Texture::createWithFile(path), nullptr);
        ASSERT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
        // The message must name the claimed size, which tells a refusal by the header from a
        // decoder that failed on the broken data.
        EXPECT_NE(logs[0].find(path + ": not loaded (" + std::to_string(w) + " x " + std::to_string(h) +
                               " pixels, beyond the limit"),
                  std::string::npos)
            << logs[0];
    }
}

TEST_F(TextureFromFile, DevicesFifosAndUnknownFormatsAreRefusedInOneLine) {
    std::string fifo = writable().file("pipe.png");
    // Opening a FIFO for reading waits for a writer, and none comes here, so the loader must
    // recognise it before opening it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string tiff = write("picture.tif", bytesOf(std::string("II*\0\x08\0\0\0", 8)));
    for (auto [path, why] : {std::pair{std::string("/dev/zero"), "a device"}, std::pair{fifo, "a FIFO"},
                             std::pair{tiff, "not an image format that is read"}}) {
        logs.clear();
        EXPECT_EQ(Texture::createWithFile(path), nullptr) << path;
        ASSERT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
        EXPECT_NE(logs[0].find(why), std::string::npos) << logs[0];
    }
}

// What real encoders write agrees with the header reader, and each format still loads.
TEST_F(TextureFromFile, RealPngJpegAndBmpFilesLoadAtTheirSize) {
    // Must be set before the textures are created, as their pixels are inspected below.
    Texture::setKeepPixels(true);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 10, 255));
    std::string pngPath = writable().file("a.png"), jpgPath = writable().file("a.jpg"),
                bmpPath = writable().file("a.bmp");
    ASSERT_EQ(IMG_SavePNG(s, pngPath.c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(s, jpgPath.c_str(), 90), 0);
    ASSERT_EQ(SDL_SaveBMP(s, bmpPath.c_str()), 0);
    SDL_FreeSurface(s);
    for (const std::string& path : {pngPath, jpgPath, bmpPath}) {
        Texture* t = Texture::createWithFile(path);
        ASSERT_NE(t, nullptr) << path << ": " << ::testing::PrintToString(logs);
        EXPECT_EQ(t->getWidth(), 37) << path;
        EXPECT_EQ(t->getHeight(), 21) << path;
        // Stops before the indexing below if the pixels were not kept.
        ASSERT_EQ(t->getPixels().size(), size_t(37 * 21 * 4));
        // The tolerance allows for JPEG loss. The fill is opaque, so premultiplying leaves its
        // colours unchanged.
        EXPECT_NEAR(t->getPixels()[0], 200, 8) << path;
        EXPECT_NEAR(t->getPixels()[1], 40, 8) << path;
    }
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

} // namespace
