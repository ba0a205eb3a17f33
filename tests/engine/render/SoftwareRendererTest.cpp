// The off-screen rasteriser checked at chosen pixels: placement, orientation, sampling, blending,
// clipping and the mapping from design points to pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <functional>

#include "EngineFixture.h"
#include "TestQuad.h"
#include "render/SoftwareRenderer.h"

using namespace engine;
using tarbo::test::ClipNode;
using tarbo::test::TestQuad;

namespace {

// Pure colours whose channels are 0 or 255, apart from ORANGE's green of 128. Each pair differs by
// at least 127 in some channel, so the small tolerances below cannot mistake one for another.
constexpr Rgba R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
constexpr Rgba Y{255, 255, 0, 255}, C{0, 255, 255, 255}, M{255, 0, 255, 255}, ORANGE{255, 128, 0, 255};

// Calls `at` once per texel, row by row with y = 0 as the top row, and packs the answers as RGBA
// bytes with straight alpha. The filter is set either way, so no case depends on a texture's
// default.
Texture* makeTexture(int w, int h, const std::function<Rgba(int, int)>& at, bool linear = false) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = at(x, y);
            // Byte offset of the texel, four bytes each: in a texture 4 wide, (2, 1) starts at (1
            // × 4 + 2) × 4 = 24.
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    Texture* t = Texture::createWithPixels(w, h, std::move(px), "test");
    if (linear)
        t->setLinearFilter();
    else
        t->setNearestFilter();
    return t;
}

/// 2 × 2: red green / blue white (top row first).
Texture* quadrants() {
    // Indexed [y][x], so `at(1, 0)` gives G, the top right. Being static, the table can be read by
    // the lambda without a capture.
    static const Rgba q[2][2] = {{R, G}, {B, W}};
    return makeTexture(2, 2, [](int x, int y) { return q[y][x]; });
}

::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tol = 2) {
    // Each channel is compared on its own. The bytes widen to int, so a difference below zero does
    // not wrap before `abs`.
    auto ok = [tol](int a, int b) { return std::abs(a - b) <= tol; };
    if (ok(got.r, want.r) && ok(got.g, want.g) && ok(got.b, want.b) && ok(got.a, want.a))
        return ::testing::AssertionSuccess();
    // The casts to int make the message show numbers; a stream would print the bytes as
    // characters.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
}

// Each test builds its scene first, then calls `draw()`, then reads with `at()`, which only sees
// the frame last drawn. A node added or moved after `draw()` does not show until the next one.
class SoftwareRendererTest : public tarbo::test::EngineFixture {
protected:
    SoftwareRenderer renderer{1280, 720};
    // Takes design points, with y growing upwards, unlike `getPixel`, which counts rows from the
    // top.
    Rgba at(float x, float y) const { return renderer.getPixelAtPoint(Vec2(x, y)); }
    void draw() { renderer.render(scene()); }
};

// ---- orientation -------------------------------------------------------------------------

struct OrientationCase {
    const char* name;
    float rotation, scaleX, scaleY;
    bool flipX, flipY;
    Rgba topLeft, topRight, bottomLeft, bottomRight; // as seen on screen
};

class Orientation : public SoftwareRendererTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(Orientation, QuadrantsLandWhereTheTransformPutsThem) {
    const auto& k = GetParam();
    auto* q = TestQuad::create(quadrants(), Rect(0, 0, 2, 2));
    // The anchor at the middle makes turns and mirrorings happen about the centre, so in each case
    // the 2 × 2 quad scaled by 100 fills the same square, 540..740 × 260..460.
    q->setAnchorPoint(Vec2(0.5f, 0.5f));
    q->setPosition(640, 360);
    // The case's sign goes into the scale here, while `flipX` and `flipY` mirror the texture
    // inside the quad. The two routes are kept apart so that each can be tested alone and
    // together.
    q->setScale(100 * k.scaleX, 100 * k.scaleY);
    q->setRotation(k.rotation);
    q->flipX = k.flipX;
    q->flipY = k.flipY;
    scene()->addChild(q);
    draw();
    // The four points lie 50 from the centre both ways, the middle of each 100-point quadrant and
    // far from any edge.
    EXPECT_TRUE(near(at(590, 410), k.topLeft)) << "top left";
    EXPECT_TRUE(near(at(690, 410), k.topRight)) << "top right";
    EXPECT_TRUE(near(at(590, 310), k.bottomLeft)) << "bottom left";
    EXPECT_TRUE(near(at(690, 310), k.bottomRight)) << "bottom right";
    // The anchor sits at the position: nothing outside the 200 × 200 square.
    EXPECT_TRUE(near(at(535, 360), Rgba::BLACK));
    // 745 is 5 points beyond the right edge at 740, and 465 below is 5 beyond the top edge at 460.
    EXPECT_TRUE(near(at(745, 360), Rgba::BLACK));
    EXPECT_TRUE(near(at(640, 465), Rgba::BLACK));
}

// Positive rotation is clockwise: at 90 the red top left moves to the top right and blue takes its
// place, giving B, R, W, G. A mirrored quad with a negative scale on the same axis is turned over
// twice, so the last case expects the plain picture.
INSTANTIATE_TEST_SUITE_P(Transforms, Orientation,
                         ::testing::Values(OrientationCase{"plain", 0, 1, 1, false, false, R, G, B, W},
                                           OrientationCase{"clockwise90", 90, 1, 1, false, false, B, R, W, G},
                                           OrientationCase{"anticlockwise90", -90, 1, 1, false, false, G, W, R, B},
                                           OrientationCase{"half_turn", 180, 1, 1, false, false, W, B, G, R},
                                           OrientationCase{"flipX", 0, 1, 1, true, false, G, R, W, B},
                                           OrientationCase{"flipY", 0, 1, 1, false, true, B, W, R, G},
                                           OrientationCase{"negative_scaleX", 0, -1, 1, false, false, G, R, W, B},
                                           OrientationCase{"negative_scaleY", 0, 1, -1, false, false, B, W, R, G},
                                           OrientationCase{"flipX_and_negative_scaleX", 0, -1, 1, true, false, R, G, B,
                                                           W}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareRendererTest, RotatedAtlasRegionShowsUprightWithoutBleeding) {
    // A 3 × 2 picture (R G B over Y C M) stored turned 90° clockwise at (1, 1) in an orange atlas.
    static const Rgba stored[3][2] = {{Y, R}, {C, G}, {M, B}};
    // A border of orange, one texel wide, surrounds the stored region, so a sample that strays by
    // even one texel picks up a colour the picture does not have.
    auto* atlas = makeTexture(
        4, 5,
        [](int x, int y) {
            // Takes the border off the atlas position: (2, 1) reads stored[0][1], which is R. The
            // right column downwards is the picture's top row R G B, and the left column its
            // bottom row Y C M.
            if (x >= 1 && x <= 2 && y >= 1 && y <= 3) return stored[y - 1][x - 1];
            return ORANGE;
        },
        true);
    // The rectangle is the region as it lies in the atlas, 2 wide and 3 high; the `true` swaps the
    // sides, so the quad's content is 3 × 2.
    auto* q = TestQuad::create(atlas, Rect(1, 1, 2, 3), true);
    ASSERT_EQ(q->getContentSize(), Size(3, 2));
    q->setScale(50);
    q->setPosition(100, 100); // covers (100..250) × (100..200)
    scene()->addChild(q);
    draw();
    const Rgba top[3] = {R, G, B}, bottom[3] = {Y, C, M};
    for (int i = 0; i < 3; ++i) {
        // Cells are 50 points square, so these are their centres: x = 125, 175, 225, with y = 175
        // for the top row and 125 for the bottom. Bilinear weights there fall almost wholly on one
        // texel, hence the slightly wider tolerance.
        EXPECT_TRUE(near(at(125 + 50 * i, 175), top[i], 4)) << "top cell " << i;
        EXPECT_TRUE(near(at(125 + 50 * i, 125), bottom[i], 4)) << "bottom cell " << i;
    }
    // Bilinear sampling clamps at the region's border: the orange around it never shows.
    for (float x : {100.5f, 249.5f})
        for (float y : {100.5f, 199.5f}) EXPECT_FALSE(near(at(x, y), ORANGE, 60)) << x << "," << y;
    EXPECT_TRUE(near(at(100.5f, 199.5f), R));
    EXPECT_TRUE(near(at(249.5f, 100.5f), M));
}

// ---- sampling -----------------------------------------------------------------------------

TEST_F(SoftwareRendererTest, FilterPicksNearestOrBilinear) {
    // Black | white, two texels, stretched to 200 points: the middle is a hard edge or a ramp.
    auto stripe = [](bool linear) {
        return makeTexture(
            2, 1, [](int x, int) { return x == 0 ? Rgba::BLACK : Rgba::WHITE; }, linear);
    };
    // Two texels at 100 points each cover x = 100..300, so the boundary between them is at x =
    // 200. The smooth quad has the same x range, 200 points higher.
    auto* crisp = TestQuad::create(stripe(false), Rect(0, 0, 2, 1));
    crisp->setScale(100, 50);
    crisp->setPosition(100, 100);
    auto* smooth = TestQuad::create(stripe(true), Rect(0, 0, 2, 1));
    smooth->setScale(100, 50);
    smooth->setPosition(100, 300);
    scene()->addChild(crisp);
    scene()->addChild(smooth);
    draw();
    // Ten points either side of the boundary the colours must still be pure. Bilinear sampling
    // would already give (190 − 150) / 100 = 0.4 of white here, about 102.
    EXPECT_TRUE(near(at(190, 120), Rgba::BLACK));
    EXPECT_TRUE(near(at(210, 120), Rgba::WHITE));
    // Bilinear: texel centres at x = 150 and 250; half way between them, half grey.
    EXPECT_TRUE(near(at(150, 320), Rgba::BLACK, 3));
    // White's share is (x − 150) / 100: 0.5 at x = 200 gives 128, and 0.75 at x = 225 gives 191.
    EXPECT_TRUE(near(at(200, 320), Rgba(128, 128, 128, 255), 3));
    EXPECT_TRUE(near(at(225, 320), Rgba(191, 191, 191, 255), 4));
    EXPECT_TRUE(near(at(250, 320), Rgba::WHITE, 3));
}

TEST_F(SoftwareRendererTest, TextureColourAndOpacityModulateAndBlendPremultiplied) {
    // Half-transparent white texels, tinted yellow at half opacity, over blue.
    auto* bg = ColorLayer::create(Rgba(0, 0, 255, 255));
    auto* tex = makeTexture(1, 1, [](int, int) { return Rgba(255, 255, 255, 128); });
    auto* q = TestQuad::create(tex, Rect(0, 0, 1, 1));
    q->setScale(100);
    q->setPosition(300, 300);
    // Yellow has no blue, so all the blue in the result comes from the layer behind and measures
    // the coverage. If the node's opacity were left out, coverage would be 0.5 and blue about 127
    // instead of 191.
    q->setColor(Rgb(255, 255, 0));
    q->setOpacity(128);
    scene()->addChild(bg);
    scene()->addChild(q);
    draw();
    // Coverage 0.5 × 0.5 = 0.25: yellow 64 + blue 255 × 0.75.
    EXPECT_TRUE(near(at(350, 350), Rgba(64, 64, 191, 255), 3));
}

// ---- colour layers, cascading, order -------------------------------------------------------

TEST_F(SoftwareRendererTest, ColourLayerWithOpacityBlendsOverWhatIsBehind) {
    // Created without a size, the layer also covers (250, 150), well away from the red square,
    // where its blue must stay unchanged.
    scene()->addChild(ColorLayer::create(Rgba(0, 0, 255, 255)));
    // Alpha 128 is 128 / 255 ≈ 0.502 coverage, leaving 255 × 0.498 ≈ 127 of the blue behind.
    auto* red = ColorLayer::create(Rgba(255, 0, 0, 128), 100, 100);
    red->setPosition(100, 100);
    scene()->addChild(red);
    draw();
    EXPECT_TRUE(near(at(150, 150), Rgba(128, 0, 127, 255)));
    EXPECT_TRUE(near(at(250, 150), B));
}

TEST_F(SoftwareRendererTest, CascadedOpacityAndColourReachChildren) {
    auto* parent = Node::create();
    // The parent is a plain node that draws nothing itself; its opacity and colour can only be
    // seen through the child, and each needs its own cascade flag.
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Rgb(255, 0, 0));
    parent->setCascadeColorEnabled(true);
    // White at full opacity, so the pixel shows just what was inherited: red at 128 / 255 over the
    // black clear colour is (128, 0, 0).
    auto* child = ColorLayer::create(Rgba::WHITE, 50, 50);
    parent->addChild(child);
    parent->setPosition(400, 400);
    scene()->addChild(parent);
    draw();
    EXPECT_TRUE(near(at(425, 425), Rgba(128, 0, 0, 255)));
}

TEST_F(SoftwareRendererTest, ChildrenBelowZeroDrawBehindTheirParent) {
    auto* parent = ColorLayer::create(R, 100, 100);
    parent->setPosition(500, 300);
    auto* behind = ColorLayer::create(G, 200, 200);
    // Relative to the parent, so on screen this covers 450..650 × 250..450 and surrounds the
    // parent's 500..600 × 300..400.
    behind->setPosition(-50, -50);
    auto* front = ColorLayer::create(B, 20, 20);
    front->setPosition(40, 40);
    // The front child is added first, so insertion order alone would draw the large green one over
    // it; only the z values give the expected picture.
    parent->addChild(front, 1);
    parent->addChild(behind, -1);
    scene()->addChild(parent);
    draw();
    // All of the parent lies over the green layer, so red here shows that the child at −1 was
    // drawn first. (460, 310) is outside the parent, where the green is uncovered.
    EXPECT_TRUE(near(at(510, 310), R));
    EXPECT_TRUE(near(at(460, 310), G));
    EXPECT_TRUE(near(at(550, 350), B));
}

TEST_F(SoftwareRendererTest, InvisibleSubtreesAreSkipped) {
    auto* parent = Node::create();
    parent->setVisible(false);
    // The child itself is left visible, so black at (50, 50) shows that hiding the parent hides
    // what is below it.
    parent->addChild(ColorLayer::create(W, 100, 100));
    scene()->addChild(parent);
    draw();
    EXPECT_TRUE(near(at(50, 50), Rgba::BLACK));
}

// ---- edges and clipping --------------------------------------------------------------------

TEST_F(SoftwareRendererTest, AdjacentQuadsCoverEveryPixelOnce) {
    // Half-transparent strips at fractional positions under a fractional parent scale: a pixel
    // drawn twice would be brighter, a gap black.
    auto* row = Node::create();
    // Each strip becomes 13.37 × 1.37 ≈ 18.32 points wide, so the seams fall at changing fractions
    // of a pixel.
    row->setScale(1.37f);
    row->setPosition(10.3f, 20.6f);
    for (int i = 0; i < 12; ++i) {
        auto* strip = ColorLayer::create(Rgba(255, 255, 255, 128), 13.37f, 40.21f);
        strip->setPosition(13.37f * i, 0);
        row->addChild(strip);
        auto* up = ColorLayer::create(Rgba(255, 255, 255, 128), 13.37f, 40.21f);
        up->setPosition(13.37f * i, 40.21f);
        row->addChild(up);
    }
    scene()->addChild(row);
    draw();
    int lit = 0;
    for (int y = 0; y < renderer.getHeight(); ++y)
        for (int x = 0; x < renderer.getWidth(); ++x) {
            Rgba c = renderer.getPixel(x, y);
            // Black pixels are passed over, so a gap shows only in the count. One pixel lost along
            // each of the 11 upright seams would take away about 1,210, more than the margin of
            // 660.
            if (c.r == 0) continue;
            ++lit;
            // One layer over black gives 128; a pixel covered twice would reach about 128 + 128 ×
            // 0.5 = 192. The ASSERT leaves the test at the first bad pixel instead of reporting
            // thousands.
            ASSERT_TRUE(near(c, Rgba(128, 128, 128, 255), 1)) << "pixel " << x << "," << y;
        }
    // About 219.8 × 110.2 points, one pixel each, give or take the border.
    EXPECT_NEAR(lit, 219.8 * 110.2, 2 * (219.8 + 110.2));
}

TEST_F(SoftwareRendererTest, ClippingNodeKeepsChildrenInsideItsBounds) {
    auto* clip = ClipNode::create();
    clip->setContentSize(Size(100, 100));
    clip->setPosition(200, 200);
    auto* inner = ClipNode::create(); // nested clips intersect
    inner->setContentSize(Size(100, 100));
    inner->setPosition(50, 50);
    auto* fill = ColorLayer::create(W, 400, 400);
    // On screen the fill spans 100..500 both ways, more than both clips, so what can be seen is
    // decided by the clips alone: 200..300 and 250..350 meet in 250..300.
    fill->setPosition(-150, -150);
    inner->addChild(fill);
    clip->addChild(inner);
    // It lies outside both clip rectangles, so a clip still in force after its node would hide it.
    auto* sibling = ColorLayer::create(G, 20, 20); // drawn after the clip ended
    sibling->setPosition(100, 100);
    scene()->addChild(clip);
    scene()->addChild(sibling);
    draw();
    EXPECT_TRUE(near(at(275, 275), W));
    EXPECT_TRUE(near(at(225, 225), Rgba::BLACK)); // inside the outer, outside the inner
    EXPECT_TRUE(near(at(325, 275), Rgba::BLACK)); // inside the inner, outside the outer
    EXPECT_TRUE(near(at(110, 110), G));
}

// ---- view mapping --------------------------------------------------------------------------

struct ViewCase {
    int w, h;
};

class ViewMapping : public SoftwareRendererTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewMapping, FixedWidthShowsTheWholeDesignWidthAndTheVisibleHeight) {
    auto [w, h] = GetParam();
    // Must come before the visible size is read, since that follows from the frame: with the width
    // fixed at 1280, a 640 × 480 window has a scale of 0.5 and shows 480 / 0.5 = 960 points of
    // height.
    Stage::getInstance()->getView()->setFrameSize(Size(float(w), float(h)));
    Size visible = Stage::getInstance()->getVisibleSize();
    // A renderer of the case's own size; the fixture's stays at 1280 × 720 and is not used here.
    SoftwareRenderer r(w, h);
    auto* bottomLeft = ColorLayer::create(R, 10, 10);
    auto* topRight = ColorLayer::create(G, 10, 10);
    topRight->setPosition(1270, visible.height - 10);
    auto* beyond = ColorLayer::create(B, 10, 10); // above the visible area
    beyond->setPosition(600, visible.height + 1);
    scene()->addChild(bottomLeft);
    scene()->addChild(topRight);
    scene()->addChild(beyond);
    r.render(scene());
    // `getPixel` counts rows from the top, so the design's origin is in row h − 1 and the visible
    // top right corner in row 0.
    EXPECT_TRUE(near(r.getPixel(0, h - 1), R));
    EXPECT_TRUE(near(r.getPixel(w - 1, 0), G));
    EXPECT_TRUE(near(r.getPixel(w / 2, 0), Rgba::BLACK));
    EXPECT_EQ(r.getVisibleWorldRect(), Rect(0, 0, 1280, visible.height));
}

// Besides the design's own shape, the cases include windows taller and wider than it, so the
// visible height comes out both above and below 720.
INSTANTIATE_TEST_SUITE_P(Windows, ViewMapping,
                         ::testing::Values(ViewCase{1280, 720}, ViewCase{640, 480}, ViewCase{1920, 800},
                                           ViewCase{800, 1280}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// ---- output ----------------------------------------------------------------------------------

TEST_F(SoftwareRendererTest, PngKeepsColoursAndStraightAlpha) {
    // With a transparent clear colour the layer's alpha survives into the picture; over the opaque
    // default every pixel would end at 255.
    renderer.setClearColor(Rgba(0, 0, 0, 0));
    auto* red = ColorLayer::create(Rgba(255, 0, 0, 128), 100, 100);
    scene()->addChild(red);
    auto* opaque = ColorLayer::create(Rgba(10, 200, 30, 255), 100, 100);
    opaque->setPosition(200, 0);
    scene()->addChild(opaque);
    draw();
    std::string path = writable().file("shot.png");
    ASSERT_TRUE(renderer.savePNG(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // RGBA32 means the bytes R, G, B, A in memory whatever the machine's byte order, so `px` can
    // index them directly.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(rgba->w, 1280);
    ASSERT_EQ(rgba->h, 720);
    auto px = [rgba](int x, int y) {
        // Rows are stepped by `pitch`, which may be larger than w × 4.
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Rgba(p[0], p[1], p[2], p[3]);
    };
    // File rows run from the top, so row 670 is about 50 points above the bottom. The red must be
    // 255 at alpha 128; a picture written with premultiplied colour would give 128.
    EXPECT_TRUE(near(px(50, 670), Rgba(255, 0, 0, 128)));
    EXPECT_TRUE(near(px(250, 670), Rgba(10, 200, 30, 255)));
    EXPECT_EQ(px(50, 10).a, 0);
    // Freed last, because `px` reads through this surface.
    SDL_FreeSurface(rgba);
}

TEST_F(SoftwareRendererTest, PngToAMissingFolderFailsWithALogLine) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(renderer.savePNG(writable().file("no/such/folder/shot.png")));
    // The sink refers to the local `lines`, so it is taken out before that vector goes away.
    setLogSink({});
    // An ASSERT, since the next line indexes the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no/such/folder/shot.png"), std::string::npos);
}

TEST_F(SoftwareRendererTest, TextureWithoutPixelsIsSkippedWithOneLogLine) {
    PixelBuffer picture(4, 4, W);
    std::string path = writable().file("white.png");
    ASSERT_TRUE(picture.savePNG(path));
    // With pixels not kept, the texture has a size but nothing in memory to sample, which the
    // check on `hasPixels()` confirms before drawing.
    Texture::setKeepPixels(false);
    Retained<Texture> tex = Texture::createWithFile(path);
    ASSERT_TRUE(tex);
    ASSERT_FALSE(tex->hasPixels());
    auto* q = TestQuad::create(tex.get(), Rect(0, 0, 4, 4));
    q->setScale(10);
    scene()->addChild(q);
    std::vector<std::string> lines;
    // Installed only after loading, so just the lines written by the two draws are counted: the
    // second must add none.
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    draw();
    draw();
    setLogSink({});
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near(at(20, 20), Rgba::BLACK));
}

TEST_F(SoftwareRendererTest, StageDrawsThroughTheOffScreenBackendEachFrame) {
    auto owned = std::make_unique<SoftwareRenderer>(1280, 720);
    // The pointer is taken before ownership moves to the stage, and is good for as long as the
    // stage keeps this renderer.
    SoftwareRenderer* r = owned.get();
    Stage::getInstance()->setRenderer(std::move(owned));
    auto* layer = ColorLayer::create(Rgba(255, 255, 255, 0), 100, 100);
    scene()->addChild(layer);
    layer->runAction(FadeTo::create(0.5f, 255));
    // Nothing here calls `render`; the frames must do it. After one frame the fade has hardly
    // begun and the pixel is still black, and 30 more must bring it to full white, so a surface
    // drawn only once would fail.
    frames(1);
    EXPECT_TRUE(near(r->getPixelAtPoint(Vec2(50, 50)), Rgba::BLACK));
    frames(30);
    EXPECT_TRUE(near(r->getPixelAtPoint(Vec2(50, 50)), W));
}

} // namespace
