// What the level shows around the hero: the parallax backgrounds wrapping without end in both
// directions, and the decorations shown as the camera reaches them and retired once passed.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorldFixture.h"
#include "assets/SkeletonRendererCache.h"
#include "assets/TmxGidData.h"
#include "scene/ParallaxNode.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

constexpr int kFlat = 901;
constexpr int kDecor = 907;

class SceneryTest : public tarbo::test::WorldFixture {
protected:
    /// Moves the camera to map x `x` and lets the backgrounds follow as a frame would.
    void cameraTo(float x) {
        world()->getTileMap()->setPositionX(x);
        world()->getParallaxNode()->placeChildren();
        world()->updateBg(1.0f / 60);
    }
    /// Whether every background's strip covers the screen's width without a gap, left to right.
    ::testing::AssertionResult backgroundsCoverTheScreen() {
        for (const auto& [name, strip] : world()->getBackgrounds()) {
            std::vector<Rect> boxes;
            for (Sprite* s : strip)
                boxes.push_back(s->getParent()->getWorldTransform().applyToRect(s->getBoundingBox()));
            for (size_t i = 1; i < boxes.size(); ++i)
                if (boxes[i].getMinX() < boxes[i - 1].getMinX())
                    return ::testing::AssertionFailure() << name << ": image " << i << " is out of order";
            float reach = boxes.front().getMinX();
            if (reach > 0) return ::testing::AssertionFailure() << name << " starts at " << reach;
            for (const Rect& b : boxes) {
                if (b.getMinX() > reach + 0.5f) return ::testing::AssertionFailure() << name << ": a gap at " << reach;
                reach = std::max(reach, b.getMaxX());
            }
            if (reach < 1280) return ::testing::AssertionFailure() << name << " ends at " << reach;
        }
        return ::testing::AssertionSuccess();
    }
    /// The decoration record whose skeleton is `name`, or nullptr.
    DecorData* decor(const std::string& name) {
        for (const auto& d : world()->getDecors())
            if (TmxGidData::share()->getDataWithGid(d->gid)["name"] == name) return d.get();
        return nullptr;
    }
};

TEST_F(SceneryTest, TheLevelsBackgroundsAreStripsOfTheirImagesOnTheScreensBottom) {
    startLevel(kFlat);
    const auto& bgs = world()->getBackgrounds();
    ASSERT_EQ(bgs.size(), 3u);
    for (const char* name : {"meadow_sky", "meadow_far", "meadow_near"}) {
        ASSERT_TRUE(bgs.count(name)) << name;
        ASSERT_EQ(bgs.at(name).size(), 4u) << name;
        const Sprite* first = bgs.at(name).front();
        EXPECT_EQ(first->getAnchorPoint(), Vec2::ZERO);
    }
    // Whatever the camera's height, a strip stays on the screen's bottom edge.
    world()->getTileMap()->setPositionY(-300);
    world()->getParallaxNode()->placeChildren();
    for (const auto& [name, strip] : bgs)
        EXPECT_NEAR(strip.front()->getParent()->toWorld(Vec2::ZERO).y, 0, 1e-3f) << name;
    EXPECT_TRUE(backgroundsCoverTheScreen());
}

TEST_F(SceneryTest, TheBackgroundsWrapWithoutEndInBothDirections) {
    startLevel(kFlat);
    for (float x = 0; x >= -40000; x -= 350) {
        cameraTo(x);
        ASSERT_TRUE(backgroundsCoverTheScreen()) << "forward, map at " << x;
    }
    for (float x = -40000; x <= 3000; x += 350) {
        cameraTo(x);
        ASSERT_TRUE(backgroundsCoverTheScreen()) << "back, map at " << x;
    }
    for (const auto& [name, strip] : world()->getBackgrounds()) EXPECT_EQ(strip.size(), 4u) << name;
}

TEST_F(SceneryTest, ADecorationBehindTheStartIsDroppedUnseenAndOneInViewIsShown) {
    startLevel(kDecor);
    Node* markers = world()->getMarkerNode();
    // The tree stands far behind the start (the camera begins 2400 points in): never shown.
    EXPECT_EQ(decor("decor_tree"), nullptr);
    EXPECT_EQ(markers->getChildByName("decor_tree"), nullptr);
    // The bush beside the hero is shown, looping "show", standing on its rectangle's corner.
    DecorData* bush = decor("decor_bush");
    ASSERT_NE(bush, nullptr);
    ASSERT_NE(bush->skeleton, nullptr);
    EXPECT_EQ(bush->skeleton->getParent(), markers);
    EXPECT_EQ(bush->skeleton->getName(), "decor_bush");
    EXPECT_EQ(bush->skeleton->getPosition(), bush->rect.origin);
    ASSERT_NE(bush->skeleton->getCurrent(0), nullptr);
    EXPECT_EQ(bush->skeleton->getCurrent(0)->getAnimationName(), "show");
    EXPECT_TRUE(bush->skeleton->getCurrent(0)->getLoop());
    // The rock further on waits for the camera.
    DecorData* rock = decor("decor_rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->skeleton, nullptr);
}

TEST_F(SceneryTest, DecorationsAppearAsTheCameraReachesThemAndAreRetiredOncePassed) {
    startLevel(kDecor);
    ASSERT_GT(untilPlay(), 0);
    Retained<DecorData> rock(decor("decor_rock"));
    ASSERT_TRUE(rock);
    ASSERT_GT(framesUntil([&] { return rock->skeleton != nullptr; }, 900), 0);
    // Shown as soon as its rectangle meets the screen.
    EXPECT_LE(world()->visibleRectInMap().getMaxX(), rock->rect.getMinX() + 8);
    // The bush is retired once the screen's left edge is its own width past its right edge.
    ASSERT_EQ(decor("decor_bush"), nullptr);
    EXPECT_EQ(world()->getMarkerNode()->getChildByName("decor_bush"), nullptr);
    EXPECT_TRUE(SkeletonRendererCache::share()->hasIdleNode("decor_bush"));
    // Decorations never come back: the rock's record goes too once passed.
    ASSERT_GT(framesUntil([&] { return decor("decor_rock") == nullptr; }, 900), 0);
    EXPECT_EQ(rock->skeleton, nullptr);
    EXPECT_GT(world()->visibleRectInMap().getMinX(), rock->rect.getMaxX() + rock->rect.size.width);
}

} // namespace
