/*
 * Checks how sprites are created, measured and drawn, using a sheet of frames from the fixture
 * folder. A test that needs drawing puts its sprite into the running scene and compares what the
 * recording renderer kept with positions worked out by hand. The frame cache, texture cache and
 * log sink are shared state, so SetUp fills them and TearDown clears them around each test. Points
 * have y going up, so a box's origin is its bottom-left corner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "RecordingRenderer.h"
#include "render/TextureCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

using namespace engine;
using tarbo::test::RecordingRenderer;

namespace {

// Corners come out of float transforms, so they are compared to within a thousandth of a point
// instead of for equality.
void expectNear(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

class SpriteTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Files::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/sprites"});
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // frames. Emptying the log afterwards lets a test count just the lines it caused.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSheet("sheet.plist"));
        logLines.clear(); // the sheet's two deliberately broken frames
    }
    void TearDown() override {
        // The sink captured this, so it has to go before the fixture does; a line logged later
        // would be pushed into a destroyed vector.
        setLogSink({});
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        EngineFixture::TearDown();
    }
    // Draws the running scene and returns the texture draws.
    const std::vector<RecordingRenderer::TextureDraw>& drawScene() {
        // The result refers to the renderer's own list, which the next call clears and refills. A
        // test that keeps draws across calls copies them with auto.
        renderer.clear();
        renderer.render(scene());
        return renderer.textures;
    }
    std::vector<std::string> logLines;
    RecordingRenderer renderer;
};

TEST_F(SpriteTest, FromAFileOrAFrameNameWithCentreAnchor) {
    Sprite* fromFile = Sprite::create("sheet.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), Size(64, 32));
    EXPECT_EQ(fromFile->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(fromFile->getTextureRect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(fromFile->getTexture(), TextureCache::getInstance()->load("sheet.png"));

    // A name that is no file but a loaded frame gives that frame.
    Sprite* fromFrameName = Sprite::create("trimmed.png");
    ASSERT_NE(fromFrameName, nullptr);
    EXPECT_EQ(fromFrameName->getContentSize(), Size(16, 16));
    EXPECT_TRUE(fromFrameName->showsFrame(SpriteFrameCache::getInstance()->findFrame("trimmed.png")));

    EXPECT_EQ(Sprite::create("nothing_here.png"), nullptr);
    EXPECT_EQ(Sprite::createWithFrameName("nothing_here.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    // One line for each of the three refused creations. The successful ones add none, not even
    // where trimmed.png falls back from file to frame name.
    EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(SpriteTest, TrimmedFrameKeepsItsPlaceInTheOriginalAndFlipsWithinIt) {
    Sprite* s = Sprite::createWithFrameName("trimmed.png");
    ASSERT_NE(s, nullptr);
    s->setPosition(100, 100);
    scene()->addChild(s);
    // Original 16 x 16 centred on (100, 100): origin (92, 92). The 8 x 12 picture sits at
    // ((16 - 8) / 2 + 2, (16 - 12) / 2 - 1) = (6, 1) in it.
    auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].source, Rect(16, 0, 8, 12));
    EXPECT_EQ(draws[0].size, Size(8, 12));
    expectNear(draws[0].corner(0, 0), {98, 93});
    EXPECT_FALSE(draws[0].flipX);

    s->setFlippedX(true);
    s->setFlippedY(true);
    draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    // Mirrored inside the 16 x 16 box: x = 16 - 6 - 8 = 2, y = 16 - 1 - 12 = 3.
    expectNear(draws[0].corner(0, 0), {94, 95});
    EXPECT_TRUE(draws[0].flipX);
    EXPECT_TRUE(draws[0].flipY);
    // With both flips the picture covers x 94 to 102 and y 95 to 107, which puts its bottom-right
    // corner at (102, 95).
    expectNear(draws[0].whereTexel(0, 0), {102, 95}); // the picture's top-left texel is now bottom-right
}

TEST_F(SpriteTest, RotatedFrameIsDrawnUprightFromItsTurnedRegion) {
    Sprite* s = Sprite::createWithFrameName("turned.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    EXPECT_TRUE(s->isTextureRectRotated());
    // Anchored at its bottom-left corner, the 20 x 10 sprite covers x 200 to 220 and y 300 to 310.
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(200, 300);
    scene()->addChild(s);
    auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0].rotated);
    EXPECT_EQ(draws[0].source, Rect(32, 0, 10, 20)); // the region as it lies in the texture
    EXPECT_EQ(draws[0].size, Size(20, 10));
    // Stored turned clockwise: the region's top-right texel is the picture's top-left corner.
    expectNear(draws[0].whereTexel(1, 0), {200, 310});
    // The region's bottom-left texel is likewise the picture's bottom-right corner.
    expectNear(draws[0].whereTexel(0, 1), {220, 300});
}

TEST_F(SpriteTest, SwitchingFramesAndRectsUpdatesContentSize) {
    Sprite* s = Sprite::createWithFrameName("whole.png");
    ASSERT_NE(s, nullptr);
    s->setSpriteFrame("turned.png");
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    s->setSpriteFrame("no_such_frame.png"); // keeps the picture
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    EXPECT_TRUE(s->isTextureRectRotated());
    s->setTextureRect(Rect(8, 8, 4, 6));
    EXPECT_EQ(s->getContentSize(), Size(4, 6));
    EXPECT_FALSE(s->isTextureRectRotated());
    // After a bare rect the sprite matches no frame of the sheet, so the frame it returns has to
    // describe the current rect and texture.
    SpriteFrame* described = s->getSpriteFrame();
    EXPECT_EQ(described->getRect(), Rect(8, 8, 4, 6));
    EXPECT_EQ(described->getTexture(), s->getTexture());
    // An original size larger than the rect centres the picture in it: (20 - 8) / 2 = 6 on both
    // axes.
    s->setTextureRect(Rect(0, 0, 8, 8), false, Size(20, 20));
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    EXPECT_EQ(s->getPictureOrigin(), Vec2(6, 6));
}

TEST_F(SpriteTest, ColourOpacityAndOffScreenCulling) {
    Sprite* s = Sprite::createWithFrameName("whole.png");
    ASSERT_NE(s, nullptr);
    s->setPosition(640, 360);
    s->setColor(Rgb(100, 100, 100));
    s->setOpacity(128);
    scene()->addChild(s);
    auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    // Opacity travels in alpha alone: the colour stays 100 and is not scaled by 128 / 255.
    EXPECT_EQ(draws[0].color, Rgba(100, 100, 100, 128));

    s->setPosition(-20, 360); // 16 wide: its right edge is at -12, off the screen
    EXPECT_TRUE(drawScene().empty());
    s->setPosition(-7, 360); // one point still on screen
    EXPECT_EQ(drawScene().size(), 1u);
    // The sprite still has its one point on screen, so only the zero opacity can account for the
    // empty list.
    s->setOpacity(0);
    EXPECT_TRUE(drawScene().empty());
}

} // namespace
