// Textures read from files learn their size from the header and decode their pixels only when a
// renderer first needs them; what is drawn is the same as from pixels decoded at load.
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

TEST_F(TextureDecodeTest, PixelsLetGoAreDecodedAgainFromTheFile) {
    Retained<Texture> t = Texture::createWithFile(path);
    ASSERT_TRUE(t);
    std::vector<uint8_t> first = t->getPixels();
    ASSERT_EQ(first.size(), size_t(kW * kH * 4));
    EXPECT_TRUE(t->releasePixels());
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->getPixels(), first);
    EXPECT_EQ(t->getDecodeCount(), 2);
    // Handed over: the texture keeps nothing, and decodes again when asked.
    std::vector<uint8_t> taken = t->takePixels();
    EXPECT_EQ(taken, first);
    EXPECT_FALSE(t->hasPixels());
    EXPECT_EQ(t->getPixels(), first);
    EXPECT_EQ(t->getDecodeCount(), 3);
}

TEST_F(TextureDecodeTest, TextureMadeFromPixelsKeepsThem) {
    Retained<Texture> t = Texture::createWithPixels(kW, kH, straight, "made");
    ASSERT_TRUE(t);
    std::vector<uint8_t> own = t->getPixels();
    EXPECT_FALSE(t->releasePixels());
    EXPECT_EQ(t->getPixels(), own);
    EXPECT_EQ(t->takePixels(), own);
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
