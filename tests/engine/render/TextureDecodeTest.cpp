// Textures read from files learn their size from the header and decode their pixels only when a
// renderer first needs them; what is drawn is the same as from pixels decoded at load.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <zlib.h>

#include <fstream>

#include "EngineFixture.h"
#include "PictureFile.h"
#include "TestQuad.h"
#include "render/SoftwareRenderer.h"

using namespace engine;
using tarbo::test::patternAt;
using tarbo::test::pictureBytes;
using tarbo::test::TestQuad;
using tarbo::test::writePng;

namespace {

constexpr int kW = 12, kH = 8;

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

/// A PNG of kW × kH in the given colour type and bit depth, with samples made from the pattern
/// (16-bit samples repeat their byte: high and low differ, so a decoder that keeps the wrong one shows).
std::vector<uint8_t> pngOf(int colourType, int bitDepth) {
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
    std::vector<uint8_t> raw;
    for (int y = 0; y < kH; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < kW; ++x) {
            Rgba c = patternAt(x, y);
            const uint8_t all[4] = {c.r, c.g, c.b, c.a};
            const uint8_t grey[2] = {c.g, c.a};
            for (int k = 0; k < channels; ++k) {
                uint8_t v = channels >= 3 ? all[k] : grey[k];
                raw.push_back(v);
                if (bitDepth == 16) raw.push_back(uint8_t(v ^ 0x3C));
            }
        }
    }
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, kW);
    put32(header, kH);
    header.insert(header.end(), {uint8_t(bitDepth), uint8_t(colourType), 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

/// The pixels of `path` as loading used to make them: SDL_image's picture as RGBA, premultiplied.
std::vector<uint8_t> decodedAtLoad(const std::string& path, int& w, int& h) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    w = rgba->w, h = rgba->h;
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        px.insert(px.end(), row, row + size_t(w) * 4);
    }
    SDL_FreeSurface(rgba);
    Retained<Texture> made = Texture::createWithPixels(w, h, std::move(px), "reference");
    return made ? made->getPixels() : std::vector<uint8_t>{};
}

class TextureDecodeTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Texture::setKeepPixels(true);
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        path = writable().file("pattern.png");
        straight = pictureBytes(kW, kH, patternAt);
        ASSERT_TRUE(writePng(path, kW, kH, straight));
    }
    void TearDown() override {
        setLogSink({});
        Texture::setKeepPixels(false);
        EngineFixture::TearDown();
    }
    /// A quad of the whole texture at (x, y), scaled up so that each texel covers many pixels.
    TestQuad* place(Texture* texture, float x, float y, float scale = 8) {
        auto* q = TestQuad::create(texture, Rect(0, 0, float(texture->getWidth()), float(texture->getHeight())));
        q->setPosition(x, y);
        q->setScale(scale);
        scene()->addChild(q);
        return q;
    }

    SoftwareRenderer renderer{1280, 720};
    std::string path;
    std::vector<uint8_t> straight;
    std::vector<std::string> logs;
};

TEST_F(TextureDecodeTest, TextureNeverDrawnHasItsSizeButNoPixels) {
    Texture* t = TextureCache::getInstance()->load(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getWidth(), kW);
    EXPECT_EQ(t->getHeight(), kH);
    // Placed wholly off the screen: a frame draws nothing of it and needs none of its pixels.
    place(t, -500, -500);
    renderer.render(scene());
    renderer.render(scene());
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->getDecodeCount(), 0);
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

TEST_F(TextureDecodeTest, TextureDrawnTwiceIsDecodedOnce) {
    Texture* t = TextureCache::getInstance()->load(path);
    ASSERT_NE(t, nullptr);
    place(t, 100, 100);
    place(t, 400, 300, 4);
    for (int i = 0; i < 3; ++i) renderer.render(scene());
    EXPECT_TRUE(t->hasPixels());
    EXPECT_EQ(t->getDecodeCount(), 1);
    EXPECT_EQ(TextureCache::getInstance()->load(path), t);
    EXPECT_EQ(t->getDecodeCount(), 1);
}

// The frame from a texture decoded on first draw is the frame from the same picture's pixels made
// at load, pixel for pixel, through every sampling path (scaled, turned, mirrored, faded, linear).
TEST_F(TextureDecodeTest, FrameFromALazyTextureIsPixelIdenticalToOneFromLoadedPixels) {
    Retained<Texture> lazy = Texture::createWithFile(path);
    Retained<Texture> loaded = Texture::createWithPixels(kW, kH, straight, "loaded");
    ASSERT_TRUE(lazy);
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(lazy->hasPixels());
    auto frameWith = [&](Texture* t) {
        scene()->removeAllChildren();
        t->setNearestFilter();
        place(t, 20, 20);
        TestQuad* turned = place(t, 400, 200, 10);
        turned->setRotation(30);
        TestQuad* mirrored = place(t, 700, 400, 6);
        mirrored->flipX = true;
        mirrored->setOpacity(140);
        renderer.render(scene());
        std::vector<uint32_t> nearest = renderer.getSurface().pixels();
        t->setLinearFilter();
        renderer.render(scene());
        std::vector<uint32_t> frame = renderer.getSurface().pixels();
        frame.insert(frame.end(), nearest.begin(), nearest.end());
        return frame;
    };
    std::vector<uint32_t> fromLazy = frameWith(lazy.get()), fromLoaded = frameWith(loaded.get());
    EXPECT_EQ(lazy->getDecodeCount(), 1);
    ASSERT_EQ(fromLazy.size(), fromLoaded.size());
    size_t differing = 0;
    for (size_t i = 0; i < fromLazy.size(); ++i) differing += fromLazy[i] != fromLoaded[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(lazy->getPixels(), loaded->getPixels());
}

// Whichever decoder a file takes (8-bit RGBA PNGs their own, the rest SDL_image's), the pixels are
// the ones loading used to make.
TEST_F(TextureDecodeTest, EveryLayoutDecodesToThePixelsOfTheDecoderBefore) {
    const struct {
        const char* name;
        int colourType, bitDepth;
    } layouts[] = {
        {"rgba8.png", 6, 8}, {"rgba16.png", 6, 16}, {"rgb8.png", 2, 8}, {"grey-alpha8.png", 4, 8}, {"grey8.png", 0, 8}};
    for (const auto& layout : layouts) {
        std::vector<uint8_t> bytes = pngOf(layout.colourType, layout.bitDepth);
        std::string file = writable().file(layout.name);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        int w = 0, h = 0;
        std::vector<uint8_t> want = decodedAtLoad(file, w, h);
        ASSERT_EQ(want.size(), size_t(kW * kH * 4)) << layout.name << ": " << IMG_GetError();
        Retained<Texture> t = Texture::createWithFile(file);
        ASSERT_TRUE(t) << layout.name;
        EXPECT_EQ(t->getWidth(), w) << layout.name;
        EXPECT_EQ(t->getHeight(), h) << layout.name;
        EXPECT_FALSE(t->hasPixels()) << layout.name;
        EXPECT_EQ(t->getPixels(), want) << layout.name;
    }
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

// A GIF's header gives its screen; the decoder gives its first frame, and the texture has the
// frame's size, as when it was decoded at load.
TEST_F(TextureDecodeTest, GifTakesTheSizeOfItsFirstFrame) {
    // Screen 8 × 8, a red and blue palette, one 4 × 4 frame of red in LZW codes of 3 bits.
    const uint8_t gif[] = {'G', 'I',  'F',  '8',  '9',  'a',  8,    0,    8,    0,    0x80, 0, 0,  255, 0,
                           0,   0,    0,    255,  ',',  0,    0,    0,    0,    4,    0,    4, 0,  0,   2,
                           10,  0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x00, 0, ';'};
    std::string file = writable().file("frame.gif");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    int w = 0, h = 0;
    std::vector<uint8_t> want = decodedAtLoad(file, w, h);
    ASSERT_FALSE(want.empty()) << IMG_GetError();
    Retained<Texture> t = Texture::createWithFile(file);
    ASSERT_TRUE(t) << ::testing::PrintToString(logs);
    EXPECT_EQ(t->getWidth(), w);
    EXPECT_EQ(t->getHeight(), h);
    EXPECT_LT(w, 8);
    EXPECT_EQ(t->getPixels(), want);
}

TEST_F(TextureDecodeTest, PixelsLetGoAreDecodedAgainFromTheFile) {
    Retained<Texture> t = Texture::createWithFile(path);
    ASSERT_TRUE(t);
    std::vector<uint8_t> first = t->getPixels();
    ASSERT_EQ(first.size(), size_t(kW * kH * 4));
    EXPECT_TRUE(t->releasePixels());
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->getPixels(), first);
    EXPECT_EQ(t->getDecodeCount(), 2);
}

// On its way to a window a picture goes band by band: every row once, in order, as getPixels()
// would give it, and nothing of it stays with the texture.
TEST_F(TextureDecodeTest, BandsCoverThePictureOnceAndLeaveNothingBehind) {
    Retained<Texture> reference = Texture::createWithFile(path);
    ASSERT_TRUE(reference);
    const std::vector<uint8_t> want = reference->getPixels();
    Retained<Texture> t = Texture::createWithFile(path);
    ASSERT_TRUE(t);
    auto collect = [&](Texture* from, int bandRows, std::vector<int>& firsts) {
        std::vector<uint8_t> got;
        bool sent = from->forEachBand(bandRows, [&](int first, int count, uint8_t* rgba) {
            firsts.push_back(first);
            EXPECT_EQ(int(got.size()), first * kW * 4);
            got.insert(got.end(), rgba, rgba + size_t(count) * kW * 4);
            rgba[0] ^= 0xFF; // the band is the callee's to change
        });
        EXPECT_TRUE(sent);
        return got;
    };
    std::vector<int> firsts;
    EXPECT_EQ(collect(t.get(), 3, firsts), want);
    EXPECT_EQ(firsts, (std::vector<int>{0, 3, 6}));
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->getDecodeCount(), 1);
    // From pixels in memory, and from a texture made from pixels, the same bands.
    firsts.clear();
    EXPECT_EQ(collect(reference.get(), 5, firsts), want);
    EXPECT_EQ(firsts, (std::vector<int>{0, 5}));
    EXPECT_EQ(reference->getPixels(), want);
    Retained<Texture> made = Texture::createWithPixels(kW, kH, straight, "made");
    firsts.clear();
    EXPECT_EQ(collect(made.get(), 100, firsts), want);
    EXPECT_EQ(made->getPixels(), want);
}

TEST_F(TextureDecodeTest, TextureMadeFromPixelsKeepsThem) {
    Retained<Texture> t = Texture::createWithPixels(kW, kH, straight, "made");
    ASSERT_TRUE(t);
    std::vector<uint8_t> own = t->getPixels();
    EXPECT_FALSE(t->releasePixels());
    EXPECT_TRUE(t->hasPixels());
    EXPECT_EQ(t->getPixels(), own);
    EXPECT_EQ(t->getDecodeCount(), 0);
}

// A header that reads well over a body that does not: the texture exists with its size, the first
// draw says why in one line, and later draws neither retry the decoder nor log again.
TEST_F(TextureDecodeTest, BrokenBodyIsLoggedOnceAndNotRetried) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t headerEnd = 8 + 25; // the signature and the IHDR chunk
    ASSERT_GT(bytes.size(), headerEnd);
    bytes.resize(headerEnd);
    // One picture-data chunk of 16 bytes that are no compressed stream (and carry no valid check sum).
    const char chunk[] = "\0\0\0\x10IDATZZZZZZZZZZZZZZZZ\0\0\0\0";
    bytes.insert(bytes.end(), chunk, chunk + sizeof chunk - 1);
    std::string broken = writable().file("broken.png");
    std::ofstream(broken, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    Texture* t = TextureCache::getInstance()->load(broken);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getWidth(), kW);
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
    place(t, 100, 100);
    for (int i = 0; i < 3; ++i) renderer.render(scene());
    ASSERT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
    EXPECT_NE(logs[0].find(broken + ": cannot decode"), std::string::npos) << logs[0];
    EXPECT_TRUE(t->getPixels().empty());
    EXPECT_EQ(t->getDecodeCount(), 0);
    EXPECT_EQ(renderer.getPixelAtPoint(Vec2(120, 120)), Rgba::BLACK);
    // Band by band, as a window uploads, the same: nothing sent, nothing more logged.
    Retained<Texture> again = Texture::createWithFile(broken);
    ASSERT_TRUE(again);
    int bands = 0;
    EXPECT_FALSE(again->forEachBand(4, [&](int, int, uint8_t*) { ++bands; }));
    EXPECT_FALSE(again->forEachBand(4, [&](int, int, uint8_t*) { ++bands; }));
    EXPECT_EQ(bands, 0);
    EXPECT_EQ(logs.size(), 2u) << ::testing::PrintToString(logs);
}

// The size was given out when the texture was loaded (atlas regions are checked against it): a file
// replaced since by a picture of another size is not drawn.
TEST_F(TextureDecodeTest, FileReplacedByAnotherSizeIsNotDrawn) {
    Texture* t = TextureCache::getInstance()->load(path);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(writePng(path, 4, 4, pictureBytes(4, 4, [](int, int) { return Rgba::WHITE; })));
    place(t, 100, 100);
    renderer.render(scene());
    renderer.render(scene());
    ASSERT_EQ(logs.size(), 1u) << ::testing::PrintToString(logs);
    EXPECT_NE(logs[0].find("now 4 x 4, not the 12 x 8 it had when loaded"), std::string::npos) << logs[0];
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(renderer.getPixelAtPoint(Vec2(120, 120)), Rgba::BLACK);
}

} // namespace
