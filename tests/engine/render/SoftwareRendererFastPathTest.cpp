// The off-screen rasteriser's fast paths give exactly the pixels of its general sampler: each case
// draws the same scene twice, once with the fast paths and once with every pixel through the
// general sampler, and compares the surfaces byte for byte. A reference blend checks the sampler.
#include <cstring>
#include <functional>

#include "EngineFixture.h"
#include "TestQuad.h"
#include "render/SoftwareRenderer.h"

using namespace engine;
using tarbo::test::ClipNode;
using tarbo::test::TestQuad;

namespace {

/// 64 × 64 texels of tile-like art: opaque inside, a clear corner, a soft (half-transparent) band,
/// a few odd alphas and flat fills, so every blending and sampling case occurs.
Texture* artSheet(bool linear) {
    const int side = 64;
    std::vector<uint8_t> px(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &px[(size_t(y) * side + size_t(x)) * 4];
            p[0] = uint8_t(x * 4 + 3);
            p[1] = uint8_t(y * 4 + 1);
            p[2] = uint8_t((x * 7 + y * 13) & 0xFF);
            p[3] = x + y < 12 ? 0 : (x > 52 ? uint8_t(40 + (y * 9) % 200) : (y % 17 == 5 ? 128 : 255));
            if (x >= 8 && x < 40 && y >= 24 && y < 44) { // flat fills, opaque and half clear
                p[0] = 90, p[1] = 140, p[2] = 200;
                p[3] = y < 34 ? 255 : 128;
            }
        }
    Texture* t = Texture::createWithPixels(side, side, std::move(px), "fast-path-art");
    if (linear)
        t->setLinearFilter();
    else
        t->setNearestFilter();
    return t;
}

struct Placement {
    const char* name;
    bool linear;
    Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    Rgb colour = Rgb(255, 255, 255);
    uint8_t opacity = 255;
    bool flipX = false, flipY = false;
    Rect source = Rect(0, 0, 64, 64);
    bool rotatedRegion = false;
    bool clipped = false;
};
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class FastPathTest : public tarbo::test::EngineFixture, public ::testing::WithParamInterface<Placement> {
protected:
    /// A backdrop to blend over, then a row of the case's quad, as tiles sit side by side.
    void build() {
        const Placement& c = GetParam();
        scene()->addChild(ColorLayer::create(Rgba(30, 90, 160, 255)), -1);
        Texture* sheet = artSheet(c.linear);
        Node* parent = scene();
        if (c.clipped) {
            ClipNode* clip = ClipNode::create();
            clip->setPosition(97.3f, 80.6f);
            clip->setContentSize(Size(230, 61));
            scene()->addChild(clip);
            parent = clip;
        }
        for (int i = 0; i < 4; ++i) {
            TestQuad* q = TestQuad::create(sheet, c.source, c.rotatedRegion);
            q->setPosition(c.position + Vec2(float(i) * 64 * c.scaleX, 0));
            q->setScaleX(c.scaleX);
            q->setScaleY(c.scaleY);
            q->setRotation(c.rotation);
            q->setColor(c.colour);
            q->setOpacity(c.opacity);
            q->flipX = c.flipX;
            q->flipY = c.flipY;
            parent->addChild(q);
        }
    }
};

TEST_P(FastPathTest, GivesTheGeneralSamplersPixels) {
    build();
    SoftwareRenderer fast(1280, 720), general(1280, 720);
    general.setFastPaths(false);
    fast.render(scene());
    general.render(scene());
    const PixelBuffer& a = fast.getSurface();
    const PixelBuffer& b = general.getSurface();
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.pixels()[size_t(y) * size_t(a.getWidth()) + size_t(x)] !=
                    b.pixels()[size_t(y) * size_t(b.getWidth()) + size_t(x)] &&
                differing++ == 0)
                firstX = x, firstY = y;
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
    // The case drew something over the backdrop (a comparison of two empty frames proves nothing).
    int drawn = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) drawn += a.getPixel(x, y) != Rgba(30, 90, 160, 255);
    EXPECT_GT(drawn, 500);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, FastPathTest,
    ::testing::Values(
        Placement{"CrispTilesOnWholePixels", false, {100, 100}},
        Placement{"CrispTilesBetweenPixels", false, {100.4f, 99.7f}},
        Placement{"SmoothTilesOnWholePixels", true, {100, 100}},
        Placement{"SmoothTilesBetweenPixels", true, {100.37f, 99.61f}},
        Placement{"SmoothScaledSprite", true, {140.2f, 200.5f}, 0.75f, 0.75f},
        Placement{"SmoothEnlargedSprite", true, {140, 200}, 1.6f, 1.3f},
        Placement{"CrispScaledSprite", false, {140.2f, 200.5f}, 0.75f, 1.5f},
        Placement{"TintedAndFaded", true, {90.5f, 300.25f}, 1, 1, 0, Rgb(100, 200, 50), 170},
        Placement{"CrispTinted", false, {90, 300}, 1, 1, 0, Rgb(100, 100, 100), 255},
        Placement{"MirroredSprite", true, {300.3f, 120}, -1, 1},
        Placement{"CrispMirrored", false, {300, 120}, 1, 1, 0, Rgb(255, 255, 255), 255, true},
        Placement{"UpsideDown", true, {300.6f, 400.2f}, 1, 1, 0, Rgb(255, 255, 255), 255, false, true},
        Placement{"TurnedSmooth", true, {400.5f, 300.5f}, 0.45f, 0.45f, 33},
        Placement{"TurnedSmoothTinted", true, {400, 300}, 1, 1, -71, Rgb(200, 80, 255), 200},
        Placement{"TurnedCrisp", false, {400, 300}, 1, 1, 15},
        Placement{
            "PartOfTheSheet", true, {50.5f, 50}, 1, 1, 0, Rgb(255, 255, 255), 255, false, false, Rect(13, 7, 30, 41)},
        Placement{"RotatedRegionInTheSheet",
                  true,
                  {600.5f, 200},
                  1,
                  1,
                  0,
                  Rgb(255, 255, 255),
                  255,
                  false,
                  false,
                  Rect(8, 4, 40, 52),
                  true},
        Placement{"CrispRotatedRegion",
                  false,
                  {600, 200},
                  1,
                  1,
                  0,
                  Rgb(255, 255, 255),
                  255,
                  false,
                  false,
                  Rect(8, 4, 40, 52),
                  true},
        Placement{"PartlyOffScreen", true, {-30.5f, 690.5f}}, Placement{"CrispPartlyOffScreen", false, {1250, -20}},
        Placement{"Clipped",
                  false,
                  {-20, -9},
                  1,
                  1,
                  0,
                  Rgb(255, 255, 255),
                  255,
                  false,
                  false,
                  Rect(0, 0, 64, 64),
                  false,
                  true},
        Placement{"ClippedSmooth",
                  true,
                  {-20.5f, 9.5f},
                  1,
                  1,
                  0,
                  Rgb(255, 255, 255),
                  255,
                  false,
                  false,
                  Rect(0, 0, 64, 64),
                  false,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the sampler against a reference ---------------------------------------------------------

/// Per channel: floor((a × (256 − w) + b × w) / 256).
uint8_t mix(uint8_t a, uint8_t b, unsigned w) { return uint8_t((a * (256 - w) + b * w) >> 8); }

class SamplerTest : public tarbo::test::EngineFixture {};

TEST_F(SamplerTest, BilinearBlendsDownEachColumnThenAcrossAndBlendsOverWhatIsBehind) {
    // Four texels of odd values, and half a transparent one; sampled a quarter and a third in.
    std::vector<uint8_t> px = {200, 17, 90, 255, 10, 250, 33, 255, 64, 128, 0, 128, 255, 255, 255, 255};
    Texture* tex = Texture::createWithPixels(2, 2, std::move(px), "reference");
    tex->setLinearFilter();
    // A 2 × 2 texture stretched over 512 × 512 pixels: the pixel at (x, y) samples at
    // ((x + 0.5) / 256, (y + 0.5) / 256) texels.
    TestQuad* q = TestQuad::create(tex, Rect(0, 0, 2, 2));
    q->setContentSize(Size(512, 512));
    q->setPosition(0, 720 - 512);
    scene()->addChild(ColorLayer::create(Rgba(40, 60, 80, 255)), -1);
    scene()->addChild(q);
    SoftwareRenderer renderer(1280, 720);
    renderer.render(scene());
    const std::vector<uint8_t>& pm = tex->getPixels(); // premultiplied, as the sampler reads them
    for (int y : {200, 300, 340}) {
        for (int x : {200, 300, 333}) {
            // The sample point in 16.16 texels, (x + 0.5) / 256, less half a texel.
            int fs = (2 * x + 1) * 128 - 0x8000, ft = (2 * y + 1) * 128 - 0x8000;
            int ix = fs >> 16, iy = ft >> 16;
            unsigned wx = unsigned(fs & 0xFFFF) >> 8, wy = unsigned(ft & 0xFFFF) >> 8;
            auto texel = [&](int tx, int ty, int c) { return pm[size_t((ty * 2 + tx) * 4 + c)]; };
            uint8_t src[4];
            for (int c = 0; c < 4; ++c)
                src[c] = mix(mix(texel(ix, iy, c), texel(ix, iy + 1, c), wy),
                             mix(texel(ix + 1, iy, c), texel(ix + 1, iy + 1, c), wy), wx);
            const uint8_t back[3] = {40, 60, 80};
            uint32_t got = renderer.getSurface().pixels()[size_t(y) * 1280 + size_t(x)];
            for (int c = 0; c < 3; ++c) {
                unsigned t = back[c] * (255u - src[3]) + 0x80;
                unsigned want = src[c] + ((t + (t >> 8)) >> 8);
                EXPECT_EQ((got >> (8 * c)) & 0xFF, want) << "pixel (" << x << ", " << y << ") channel " << c;
            }
        }
    }
}

} // namespace
