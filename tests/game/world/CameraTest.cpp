// The camera: the follow rule case by case (the map's position after one call, for a hero placed on
// the screen), the clamps at the map's four edges and on maps smaller than the screen, and the
// automatic scroll that leaves a blocked hero behind.
#include "screens/LayerGameOver.h"
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "actors/Player.h"
#include "physics/PhysicsWorld.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

constexpr int kFlat = 901; // 120 × 15 tiles: 8640 × 1080 points
constexpr int kScroll = 905;
constexpr int kLow = 908;   // 40 × 8 tiles: 2880 × 576, lower than the screen
constexpr int kSmall = 909; // 12 × 8 tiles: 864 × 576, narrower and lower than the screen

struct CameraCase {
    const char* name;
    int level;
    Vec2 map;      ///< the map's position before the call
    Vec2 onScreen; ///< where the hero stands on the screen
    bool won;
    Vec2 expected; ///< the map's position after the call
};

class CameraRuleTest : public tarbo::test::WorldFixture, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraRuleTest, OneCallMovesTheMapAsTheRuleSays) {
    const CameraCase c = GetParam();
    startLevel(c.level);
    WorldGame* w = world();
    w->getTileMap()->setPosition(c.map);
    hero()->getSpineNode()->setPosition(c.onScreen - c.map);
    w->setWinGame(c.won);
    w->viewPointCenter(1.0f / 60);
    const Vec2 m = w->getTileMap()->getPosition();
    EXPECT_NEAR(m.x, c.expected.x, 1e-3f) << c.name;
    EXPECT_NEAR(m.y, c.expected.y, 1e-3f) << c.name;
}

// The screen is 1280 × 720, its centre (640, 360).
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRuleTest,
    ::testing::Values(
        CameraCase{"ahead_of_the_centre_is_followed", kFlat, {-1000, -200}, {740, 360}, false, {-1100, -200}},
        CameraCase{"behind_the_centre_is_not_followed", kFlat, {-1000, -200}, {540, 360}, false, {-1000, -200}},
        CameraCase{"after_the_win_back_5_at_most", kFlat, {-1000, -200}, {540, 360}, true, {-995, -200}},
        CameraCase{"after_the_win_back_less_when_near", kFlat, {-1000, -200}, {637, 360}, true, {-997, -200}},
        CameraCase{"after_the_win_ahead_is_followed", kFlat, {-1000, -200}, {700, 360}, true, {-1060, -200}},
        CameraCase{"never_past_the_left_edge", kFlat, {-2, -200}, {540, 360}, true, {0, -200}},
        CameraCase{"never_past_the_right_edge", kFlat, {-7350, -200}, {740, 360}, false, {-7360, -200}},
        CameraCase{"50_above_moves_5", kFlat, {-1000, -200}, {640, 410}, false, {-1000, -205}},
        CameraCase{"20_above_moves_at_least_3", kFlat, {-1000, -200}, {640, 380}, false, {-1000, -203}},
        CameraCase{"2_above_moves_2", kFlat, {-1000, -200}, {640, 362}, false, {-1000, -202}},
        CameraCase{"50_below_moves_5", kFlat, {-1000, -200}, {640, 310}, false, {-1000, -195}},
        CameraCase{"20_below_moves_at_least_3", kFlat, {-1000, -200}, {640, 340}, false, {-1000, -197}},
        CameraCase{"never_below_the_bottom", kFlat, {-1000, -2}, {640, 300}, false, {-1000, 0}},
        CameraCase{"never_above_the_top", kFlat, {-1000, -358}, {640, 460}, false, {-1000, -360}},
        CameraCase{"low_map_rising_hero_keeps_the_bottom_down", kLow, {-500, 0}, {640, 460}, false, {-500, 0}},
        CameraCase{"low_map_falling_hero_keeps_the_bottom_down", kLow, {-500, 0}, {640, 200}, false, {-500, 0}},
        CameraCase{"narrow_map_keeps_its_left_edge_left", kSmall, {0, 0}, {740, 460}, false, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class CameraTest : public tarbo::test::WorldFixture {};

TEST_F(CameraTest, OnAMapLowerThanTheScreenTheBottomStaysOnTheScreensBottomEveryFrame) {
    startLevel(kLow);
    ASSERT_GT(untilPlay(), 0);
    for (int i = 0; i < 240; ++i) {
        if (i % 60 == 10) press();
        if (i % 60 == 20) release();
        frames(1);
        ASSERT_EQ(world()->getTileMap()->getPositionY(), 0) << "frame " << i;
    }
}

TEST_F(CameraTest, TheAutomaticScrollWaitsForPlayAndMovesTheMapTwoPointsAFrame) {
    startLevel(kScroll);
    const float before = world()->getTileMap()->getPositionX();
    ASSERT_GT(untilPlay(), 0);
    EXPECT_EQ(world()->getTileMap()->getPositionX(), before) << "the map scrolled before play started";
    // While the hero is behind the screen's centre only the scroll moves the map.
    for (int i = 0; i < 20; ++i) {
        const float x = world()->getTileMap()->getPositionX();
        frames(1);
        ASSERT_LT(heroOnScreen().x, 640);
        EXPECT_NEAR(world()->getTileMap()->getPositionX() - x, -2, 1e-3f) << "frame " << i;
    }
}

TEST_F(CameraTest, AfterTheWinPointTheMapNoLongerScrollsByItself) {
    startLevel(kScroll);
    ASSERT_GT(untilPlay(), 0);
    frames(15); // away from the map's left edge, the hero still behind the centre
    ASSERT_LT(world()->getTileMap()->getPositionX(), -20);
    ASSERT_LT(heroOnScreen().x, 600);
    world()->setWinGame(true);
    const float x = world()->getTileMap()->getPositionX();
    frames(1);
    // Only the follow rule, drifting back towards the hero (no scroll of −2 on top).
    EXPECT_NEAR(world()->getTileMap()->getPositionX() - x, 5, 1e-3f);
}

TEST_F(CameraTest, AHeroStoppedByAWallIsLeftBehindByTheScrollAndTheLevelIsLost) {
    startLevel(kScroll);
    ASSERT_GT(untilPlay(), 0);
    float lastOnScreen = 1e9f, lastX = 0;
    const int frame = framesUntil(
        [&] {
            if (LayerGameOver::have()) return true;
            lastOnScreen = heroOnScreen().x;
            lastX = heroAt().x;
            return false;
        },
        1800);
    ASSERT_GT(frame, 0) << "the hero was never left behind";
    ASSERT_FALSE(world()->getLevelEvents().empty());
    const LevelEvent& death = world()->getLevelEvents().back();
    EXPECT_EQ(death.kind, "death");
    EXPECT_EQ(death.cause, "left_behind");
    EXPECT_EQ(death.dialog, "LayerGameOver");
    // It stood against the wall (column 14 begins at x 1008) and was pushed off the screen's left.
    EXPECT_LT(lastX, 1008);
    EXPECT_GE(lastOnScreen, 0);
    EXPECT_LT(lastOnScreen, 4);
    EXPECT_EQ(hero()->getTransformState(), "dead");
}

} // namespace
