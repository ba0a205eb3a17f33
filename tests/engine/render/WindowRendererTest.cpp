// The window backend, run on SDL's display-less "dummy" video driver (so SDL's own software
// renderer draws): it must agree with the off-screen backend and upload each texture once.
#include <SDL2/SDL.h>

#include <cstdio>

#include "EngineFixture.h"
#include "PictureFile.h"
#include "TestQuad.h"
#include "render/SoftwareRenderer.h"
#include "render/WindowRenderer.h"

using namespace engine;
using tarbo::test::ClipNode;
using tarbo::test::TestQuad;

namespace {

constexpr int kSide = 32;

/// kSide × kSide: red green / blue white quarters, top row first.
Texture* quadrants() {
    static const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    std::vector<uint8_t> px;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint8_t* c = colours[(y >= kSide / 2 ? 2 : 0) + (x >= kSide / 2 ? 1 : 0)];
            px.insert(px.end(), c, c + 4);
        }
    Texture* t = Texture::createWithPixels(kSide, kSide, std::move(px), "quadrants");
    t->setNearestFilter();
    return t;
}

bool near(const Rgba& a, const Rgba& b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

std::string str(const Rgba& c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return text;
}

class WindowRendererTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = WindowRenderer::create(window, false);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        EngineFixture::TearDown();
    }
    /// Draws the scene through the window backend and reads the frame back.
    const PixelBuffer& drawWindow() {
        renderer->captureNextFrame();
        renderer->render(scene());
        EXPECT_TRUE(renderer->hasCapturedFrame());
        return renderer->getCapturedFrame();
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<WindowRenderer> renderer;
};

TEST_F(WindowRendererTest, AgreesWithTheOffScreenBackend) {
    scene()->addChild(ColorLayer::create(Rgba(0, 0, 255, 255)));
    auto* half = ColorLayer::create(Rgba(255, 0, 0, 128), 200, 200);
    half->setPosition(100, 100);
    scene()->addChild(half);
    auto* q = TestQuad::create(quadrants(), Rect(0, 0, kSide, kSide));
    q->setAnchorPoint(Vec2(0.5f, 0.5f));
    q->setPosition(640, 360);
    q->setScale(200.0f / kSide);
    q->setRotation(90);
    scene()->addChild(q);
    auto* flipped = TestQuad::create(quadrants(), Rect(0, 0, kSide, kSide));
    flipped->setPosition(900, 500);
    flipped->setScale(-100.0f / kSide, 100.0f / kSide);
    flipped->setOpacity(128);
    scene()->addChild(flipped);

    const PixelBuffer& frame = drawWindow();
    ASSERT_EQ(frame.getWidth(), 1280);
    ASSERT_EQ(frame.getHeight(), 720);
    SoftwareRenderer reference(1280, 720);
    reference.render(scene());
    // Cell centres and flat areas, away from edges where the two rasterisers may round differently.
    const Vec2 probes[] = {{200, 200}, {400, 400}, {590, 410}, {690, 410}, {590, 310}, {690, 310},
                           {875, 525}, {825, 525}, {875, 575}, {825, 575}, {20, 700}};
    for (const Vec2& p : probes) {
        Rgba want = reference.getPixelAtPoint(p);
        Rgba got = frame.getPixel(int(p.x), int(720 - p.y));
        EXPECT_TRUE(near(got, want)) << "at " << p.x << "," << p.y << ": window " << str(got) << " off-screen "
                                     << str(want);
    }
}

TEST_F(WindowRendererTest, UploadsEachTextureOnceAndLetsGoWhenUnused) {
    Retained<Texture> tex = quadrants();
    for (int i = 0; i < 3; ++i) {
        auto* q = TestQuad::create(tex.get(), Rect(0, 0, kSide, kSide));
        q->setPosition(100.0f * float(i), 0);
        q->setScale(0.5f);
        scene()->addChild(q);
    }
    for (int frame = 0; frame < 5; ++frame) renderer->render(scene());
    EXPECT_EQ(renderer->getUploadCount(), 1u);
    EXPECT_EQ(renderer->getUploadedTextureCount(), 1u);

    // Still held by the test: kept even when not drawn.
    scene()->removeAllChildren();
    ReleasePool::getInstance().clear();
    for (int frame = 0; frame < 300; ++frame) renderer->render(scene());
    EXPECT_EQ(renderer->getUploadedTextureCount(), 1u);
    // Nobody else holds it: dropped after a while.
    tex.reset();
    for (int frame = 0; frame < 300; ++frame) renderer->render(scene());
    EXPECT_EQ(renderer->getUploadedTextureCount(), 0u);
}

// A texture read from a file lives once: uploaded, it keeps no pixels of its own (a PNG goes to the
// window band by band; a BMP is decoded whole, then let go), and the upload goes on drawing it
// frame after frame without decoding or uploading again.
TEST_F(WindowRendererTest, UploadOutlivesTheTexturesOwnPixels) {
    const std::vector<uint8_t> px = quadrants()->getPixels(); // opaque: premultiplied is straight
    const std::string png = writable().file("quadrants.png"), bmp = writable().file("quadrants.bmp");
    ASSERT_TRUE(tarbo::test::writePng(png, kSide, kSide, px));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px.data()), kSide, kSide, 32, kSide * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0);
    SDL_FreeSurface(s);
    for (const std::string& path : {png, bmp}) {
        scene()->removeAllChildren();
        Texture::setKeepPixels(true);
        Retained<Texture> tex = Texture::createWithFile(path);
        Texture::setKeepPixels(false);
        ASSERT_TRUE(tex) << path;
        tex->setNearestFilter();
        auto* q = TestQuad::create(tex.get(), Rect(0, 0, kSide, kSide));
        q->setPosition(400, 200);
        q->setScale(200.0f / kSide);
        scene()->addChild(q);
        auto* made = quadrants(); // made from pixels: nothing to decode it again from
        scene()->addChild(TestQuad::create(made, Rect(0, 0, kSide, kSide)));

        const uint64_t uploadsBefore = renderer->getUploadCount();
        renderer->render(scene());
        EXPECT_FALSE(tex->hasPixels()) << path;
        EXPECT_TRUE(made->hasPixels()) << path;
        for (int frame = 0; frame < 150; ++frame) renderer->render(scene());
        const PixelBuffer& shown = drawWindow();
        EXPECT_EQ(tex->getDecodeCount(), 1) << path;
        EXPECT_EQ(renderer->getUploadCount() - uploadsBefore, 2u) << path;
        // Each quarter of the picture, read back from the window.
        const struct {
            float x, y;
            Rgba colour;
        } probes[] = {{450, 350, Rgba(255, 0, 0, 255)},
                      {550, 350, Rgba(0, 255, 0, 255)},
                      {450, 250, Rgba(0, 0, 255, 255)},
                      {550, 250, Rgba::WHITE}};
        for (const auto& p : probes) {
            Rgba got = shown.getPixel(int(p.x), int(720 - p.y));
            EXPECT_TRUE(near(got, p.colour)) << path << " at " << p.x << "," << p.y << ": " << str(got);
        }
    }
}

TEST_F(WindowRendererTest, QuadOffTheScreenIsNotUploaded) {
    Retained<Texture> tex = quadrants();
    auto* q = TestQuad::create(tex.get(), Rect(0, 0, kSide, kSide));
    q->setPosition(-200, 300);
    scene()->addChild(q);
    auto* clip = ClipNode::create();
    clip->setContentSize(Size(50, 50));
    auto* hidden = TestQuad::create(tex.get(), Rect(0, 0, kSide, kSide));
    hidden->setPosition(300, 300); // inside the screen, outside its clip
    clip->addChild(hidden);
    scene()->addChild(clip);
    renderer->render(scene());
    EXPECT_EQ(renderer->getUploadCount(), 0u);
    q->setPosition(-kSide / 2.0f, 300); // half on the screen
    renderer->render(scene());
    EXPECT_EQ(renderer->getUploadCount(), 1u);
}

// SDL's software renderer, filtering a scaled triangle, reads above a texture's first row: a big
// page's picture at its top edge, drawn as a dialog's panel is at 90 %, crashed the game in a window
// (whether it crashes depends on what lies before SDL's pixels). The picture's top rows must be
// drawn, from the picture.
TEST_F(WindowRendererTest, PictureAtTheTopOfABigPageDrawsScaledInSoftware) {
    if (renderer->isAccelerated()) GTEST_SKIP() << "only SDL's software renderer reads there";
    constexpr int kPageW = 1616, kPageH = 1852, kRedRows = 40;
    std::vector<uint8_t> px(size_t(kPageW) * kPageH * 4);
    for (int y = 0; y < kPageH; ++y)
        for (int x = 0; x < kPageW; ++x) {
            uint8_t* p = &px[(size_t(y) * kPageW + size_t(x)) * 4];
            p[0] = y < kRedRows ? 255 : 0, p[1] = y < kRedRows ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    auto* q =
        TestQuad::create(Texture::createWithPixels(kPageW, kPageH, std::move(px), "page"), Rect(822, 0, 760, 560));
    q->setPosition(298, 99);
    q->setScale(0.9f);
    scene()->addChild(q);
    const PixelBuffer& shown = drawWindow();
    // The quad spans y 117..621 down the window: its top rows are the picture's red ones.
    EXPECT_TRUE(near(shown.getPixel(640, 130), Rgba(255, 0, 0, 255))) << str(shown.getPixel(640, 130));
    EXPECT_TRUE(near(shown.getPixel(640, 400), Rgba(0, 255, 0, 255))) << str(shown.getPixel(640, 400));
}

// SDL's software renderer multiplies a triangle's area by its texel coordinates in 32 bits: a
// picture as big as the window, far down a tall page (the world map's art), overflowed it and
// crashed the game or drew from the wrong place. Drawn from there, every part shows its own texels.
TEST_F(WindowRendererTest, BigPictureFarDownATallPageDrawsInSoftware) {
    if (renderer->isAccelerated()) GTEST_SKIP() << "only SDL's software renderer overflows there";
    constexpr int kPageW = 976, kPageH = 3234, kFirstRow = 2400, kRows = 760;
    // Rows from kFirstRow: a red top half and a blue bottom half; green elsewhere.
    std::vector<uint8_t> px(size_t(kPageW) * kPageH * 4);
    for (int y = 0; y < kPageH; ++y)
        for (int x = 0; x < kPageW; ++x) {
            uint8_t* p = &px[(size_t(y) * kPageW + size_t(x)) * 4];
            const bool in = y >= kFirstRow && y < kFirstRow + kRows, top = y < kFirstRow + kRows / 2;
            p[0] = in && top ? 255 : 0, p[1] = in ? 0 : 255, p[2] = in && !top ? 255 : 0, p[3] = 255;
        }
    auto* q = TestQuad::create(Texture::createWithPixels(kPageW, kPageH, std::move(px), "tall page"),
                               Rect(0, kFirstRow, 970, kRows));
    q->setPosition(-5, -151); // a little off the window's left and bottom edges, as the map is
    scene()->addChild(q);
    const PixelBuffer& shown = drawWindow();
    // The quad spans y 111..871 down the window: red above 491, blue below.
    const struct {
        int x, y;
        Rgba colour;
    } probes[] = {{20, 130, Rgba(255, 0, 0, 255)},
                  {940, 470, Rgba(255, 0, 0, 255)},
                  {20, 520, Rgba(0, 0, 255, 255)},
                  {940, 700, Rgba(0, 0, 255, 255)}};
    for (const auto& p : probes) {
        Rgba got = shown.getPixel(p.x, p.y);
        EXPECT_TRUE(near(got, p.colour)) << p.x << "," << p.y << ": " << str(got);
    }
}

TEST_F(WindowRendererTest, ClipsAndEmptyClipsHoldBack) {
    auto* clip = ClipNode::create();
    clip->setContentSize(Size(100, 100));
    clip->setPosition(200, 200);
    auto* fill = ColorLayer::create(Rgba::WHITE, 400, 400);
    fill->setPosition(-150, -150);
    clip->addChild(fill);
    auto* empty = ClipNode::create(); // zero size: shows nothing of its children
    empty->setPosition(600, 300);
    auto* hidden = ColorLayer::create(Rgba(0, 255, 0, 255), 100, 100);
    empty->addChild(hidden);
    scene()->addChild(clip);
    scene()->addChild(empty);
    const PixelBuffer& frame = drawWindow();
    auto at = [&](float x, float y) { return frame.getPixel(int(x), int(720 - y)); };
    EXPECT_TRUE(near(at(250, 250), Rgba::WHITE)) << str(at(250, 250));
    EXPECT_TRUE(near(at(150, 250), Rgba::BLACK)) << str(at(150, 250));
    EXPECT_TRUE(near(at(650, 350), Rgba::BLACK)) << str(at(650, 350));
}

} // namespace
