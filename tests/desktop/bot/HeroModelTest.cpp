// The bot's model of the hero against the game itself: from the view of one frame, the model plays
// the same touches as the game does and must put the hero where the game puts it, frame after frame
// (running, a tapped jump, held jumps cut short, running off into a pit, jumping up through a plank
// and landing on it, stopping at a wall), and must tell how each run ends.
#include <gtest/gtest.h>

#include <cmath>

#include "HandMap.h"
#include "WorldFixture.h"
#include "actors/Player.h"
#include "desktop/BotTerrain.h"
#include "desktop/BotView.h"
#include "desktop/HeroModel.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using desktop::BotTerrain;
using desktop::BotView;
using desktop::HeroModel;

namespace {

struct Flight {
    const char* what;
    int level;
    float fromX;     ///< the run starts once the hero is this far
    int hold;        ///< frames the touch is held (0: no touch)
    int frames;      ///< frames compared
    float tolerance; ///< points, either way
};

class HeroModelTest : public tarbo::test::WorldFixture, public ::testing::WithParamInterface<Flight> {};

TEST_P(HeroModelTest, TheModelPutsTheHeroWhereTheGameDoes) {
    const Flight& k = GetParam();
    startLevel(k.level);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return heroAt().x >= k.fromX; }, 2000), 0);

    BotTerrain terrain;
    BotView::readTerrain(*world(), terrain);
    const BotView view = BotView::read(*world());
    const HeroModel model(terrain, view);
    HeroModel::State s = model.start();
    ASSERT_NEAR(s.feet.x, heroAt().x, 0.01f);

    float worst = 0;
    int worstFrame = 0;
    for (int f = 1; f <= k.frames; ++f) {
        HeroModel::Input in;
        in.press = k.hold > 0 && f == 1;
        in.release = k.hold > 0 && f == 1 + k.hold;
        if (in.press) press();
        if (in.release) release();
        frames(1);
        model.step(s, in);
        if (!s.alive() || hero()->getTransformState() == "dead") break;
        float err = std::max(std::fabs(s.feet.x - heroAt().x), std::fabs(s.feet.y - heroAt().y));
        if (err > worst) {
            worst = err;
            worstFrame = f;
        }
    }
    EXPECT_LE(worst, k.tolerance) << k.what << ": the model strayed most at frame " << worstFrame;
}

INSTANTIATE_TEST_SUITE_P(Runs, HeroModelTest,
                         ::testing::Values(Flight{"running on flat ground", 901, 400, 0, 60, 0.1f},
                                           Flight{"a tapped jump, full height", 901, 400, 3, 70, 1.0f},
                                           Flight{"a jump held 6 frames and cut", 902, 400, 6, 50, 1.5f},
                                           Flight{"a jump held 14 frames and cut", 902, 400, 14, 60, 1.5f},
                                           Flight{"a jump held to the top", 902, 400, 40, 70, 1.0f},
                                           Flight{"running off into a pit", 906, 700, 0, 40, 1.5f},
                                           Flight{"up through a plank and onto it", 903, 600, 30, 60, 2.0f}));

class HeroModelFates : public tarbo::test::WorldFixture {};

TEST_F(HeroModelFates, RunningOnTellsAFallAndAWall) {
    // The pit of lv_906 begins at x 864: running on without a touch, the hero falls into it.
    startLevel(906);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return heroAt().x >= 600; }, 2000), 0);
    BotTerrain terrain;
    BotView::readTerrain(*world(), terrain);
    BotView view = BotView::read(*world());
    HeroModel model(terrain, view);
    HeroModel::State s = model.start();
    int f = 0;
    while (s.alive() && f < 200) {
        model.step(s, {});
        ++f;
    }
    EXPECT_EQ(s.fate, HeroModel::Fate::FELL);
    int fell = framesUntil([&] { return hero()->getTransformState() == "dead"; }, 300);
    ASSERT_GT(fell, 0);
    EXPECT_NEAR(f, fell, 2) << "the model's fall and the game's come within two frames";
}

TEST_F(HeroModelFates, TheScrollLeavesAHeroStuckAtAWallBehind) {
    // lv_905 scrolls by 2 a frame; the column at x 1008 stops the hero.
    startLevel(905);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return heroAt().x >= 700; }, 2000), 0);
    BotTerrain terrain;
    BotView::readTerrain(*world(), terrain);
    BotView view = BotView::read(*world());
    HeroModel model(terrain, view);
    HeroModel::State s = model.start();
    int f = 0;
    while (s.alive() && f < 2000) {
        model.step(s, {});
        ++f;
    }
    EXPECT_EQ(s.fate, HeroModel::Fate::LEFT_BEHIND);
    EXPECT_GT(s.wallFrames, 100);
    int dead = framesUntil([&] { return hero()->getTransformState() == "dead"; }, 2000);
    ASSERT_GT(dead, 0);
    EXPECT_NEAR(f, dead, 3);
}

TEST_F(HeroModelFates, ALevelsSlowerHeroRunsAsSlowInTheModel) {
    // A level whose "player_speed" is 7 (9 elsewhere): the hero runs at 70 points a physics second.
    tarbo::test::HandMap map(60);
    map.ground(0, 60 * tarbo::test::HandMap::kTile, 216).hero(300, 216);
    std::string tmx = map.text();
    const std::string properties = "</properties>";
    tmx.insert(tmx.find(properties), "<property name=\"player_speed\" type=\"float\" value=\"7\"/>");
    writeMap(952, tmx);
    startLevel(952);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return heroAt().x >= 600; }, 2000), 0);
    BotTerrain terrain;
    BotView::readTerrain(*world(), terrain);
    const BotView view = BotView::read(*world());
    EXPECT_FLOAT_EQ(view.runSpeed, 70);
    HeroModel model(terrain, view);
    HeroModel::State s = model.start();
    const float from = heroAt().x;
    for (int f = 0; f < 60; ++f) {
        model.step(s, {});
        frames(1);
    }
    EXPECT_NEAR(heroAt().x - from, 60 * 70 / 12.0f, 1.0f) << "the game's hero at 7 to the second";
    EXPECT_NEAR(s.feet.x, heroAt().x, 0.5f);
}

TEST_F(HeroModelFates, TheNoTouchStretchRefusesATouch) {
    // lv_904 refuses touches between columns 8 and 12 (x 576 to 864).
    startLevel(904);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return heroAt().x >= 650; }, 2000), 0);
    BotTerrain terrain;
    BotView::readTerrain(*world(), terrain);
    BotView view = BotView::read(*world());
    HeroModel model(terrain, view);
    HeroModel::State s = model.start();
    EXPECT_TRUE(model.touchRefused(s));
    HeroModel::Input in;
    in.press = true;
    model.step(s, in);
    EXPECT_FALSE(s.jumpedNow);
    EXPECT_FALSE(s.touching);
    press();
    frames(2);
    EXPECT_TRUE(heroOnGround()) << "the game refuses it too";
}

} // namespace
