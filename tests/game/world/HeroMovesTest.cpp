// The hero on fixture maps, played through the real touch path: running, jumping (and how high,
// and for how long), a jump held or cut short, a touch refused, a jump asked for in the air, the
// grace time after running off an edge, and one-way planks from below and above.
#include "screens/LayerGameOver.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WorldFixture.h"
#include "actors/Player.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "shell/GameLayer.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

constexpr int kFlat = 901;
constexpr int kHold = 902;
constexpr int kPlanks = 903;
constexpr int kNoTouch = 904;
constexpr int kPit = 906;
// The ground's upper surface on the fixture maps (three rows of 72 points).
constexpr float kGroundY = 216;
// A plank two rows above it.
constexpr float kPlankY = 432;

class HeroMovesTest : public tarbo::test::WorldFixture {
protected:
    /// Starts a level and runs until the hero has run a second on the ground.
    void startRunning(int level) {
        startLevel(level);
        ASSERT_GT(untilPlay(), 0) << "play never started";
        frames(60);
        ASSERT_TRUE(heroOnGround());
    }

    struct Jump {
        float height = 0; ///< apex above the take-off, points
        int framesToApex = 0;
        float landingY = 0;
    };
    /// Holds the touch for `hold` frames (0: a tap released on the next frame) and follows the jump
    /// until the hero stands again.
    Jump jump(int hold) {
        Jump j;
        const float start = heroAt().y;
        press();
        float top = start;
        int frame = 0;
        for (; frame < 300; ++frame) {
            if (frame == std::max(hold, 1)) release();
            frames(1);
            float y = heroAt().y;
            if (y > top) {
                top = y;
                j.framesToApex = frame + 1;
            }
            if (frame > 5 && heroOnGround()) break;
        }
        j.height = top - start;
        j.landingY = heroAt().y;
        frames(10);
        return j;
    }
};

TEST_F(HeroMovesTest, OnFlatGroundTheHeroRunsRightAtASteadySpeedAndStaysOnTheGround) {
    startRunning(kFlat);
    float x = heroAt().x;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        const float step = heroAt().x - x;
        x = heroAt().x;
        ASSERT_NEAR(step, 7.5f, 0.01f) << "frame " << i;
        ASSERT_NEAR(heroAt().y, kGroundY, 0.1f) << "frame " << i;
        ASSERT_TRUE(heroOnGround()) << "frame " << i;
    }
    EXPECT_EQ(hero()->getTransformState(), "move_right");
    EXPECT_EQ(hero()->getAnimationState(), "walk");
}

TEST_F(HeroMovesTest, ATapJumpsToTheSameApexEveryTime) {
    startRunning(kFlat);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Jump j = jump(0);
        EXPECT_NEAR(j.height, 236.7f, 1.0f) << "attempt " << attempt;
        EXPECT_NEAR(j.framesToApex, 25, 1) << "attempt " << attempt;
        EXPECT_NEAR(j.landingY, kGroundY, 1.5f);
    }
}

struct HoldCase {
    int level;
    int hold;  ///< frames the touch stays down
    bool full; ///< whether the jump reaches the full apex
};

class JumpHoldTest : public HeroMovesTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(JumpHoldTest, ReleasingCutsTheRiseShortOnlyWhereTheLevelKeepsJumpsHigher) {
    const HoldCase c = GetParam();
    startRunning(c.level);
    Jump j = jump(c.hold);
    if (c.full)
        EXPECT_NEAR(j.height, 236.7f, 1.0f);
    else
        EXPECT_LT(j.height, 150);
    EXPECT_FALSE(hero()->getIsJump()); // the release cleared the request either way
}

INSTANTIATE_TEST_SUITE_P(Levels, JumpHoldTest,
                         ::testing::Values(HoldCase{kFlat, 1, true},   // a short tap on a plain level
                                           HoldCase{kHold, 1, false},  // a short tap where jumps are kept higher
                                           HoldCase{kHold, 2, false},  // still short
                                           HoldCase{kHold, 40, true}), // held past the apex
                         [](const auto& info) {
                             return std::string(info.param.level == kFlat ? "plain" : "hold") + "_" +
                                    std::to_string(info.param.hold) + "frames";
                         });

TEST_F(HeroMovesTest, AShortTapJumpsLowerThanAHeldTouchWhereJumpsAreKeptHigher) {
    startRunning(kHold);
    Jump tap = jump(1);
    Jump held = jump(40);
    EXPECT_LT(tap.height + 80, held.height);
}

// ---- refused touches ----------------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    int level;
    /// Brings the level into the state in which the touch comes; false when it could not.
    bool (*prepare)(HeroMovesTest&, tarbo::test::WorldFixture&);
    bool claimed;
};

class TouchRuleTest : public HeroMovesTest, public ::testing::WithParamInterface<RefusedCase> {
public:
    using HeroMovesTest::frames;
    using WorldFixture::framesUntil;
    using WorldFixture::heroAt;
    using WorldFixture::untilPlay;
    using WorldFixture::world;
};

TEST_P(TouchRuleTest, ATouchIsClaimedOnlyWhileTheLevelIsBeingPlayed) {
    const RefusedCase c = GetParam();
    startLevel(c.level);
    ASSERT_TRUE(c.prepare(*this, *this)) << c.name;
    const float vy = heroVelocity().y;
    press();
    frames(1);
    EXPECT_EQ(world()->getIsTouch(), c.claimed) << c.name;
    if (c.claimed)
        EXPECT_GT(heroVelocity().y, 150) << c.name;
    else
        EXPECT_LE(heroVelocity().y, std::max(vy, 0.0f) + 0.5f) << c.name;
    release();
    frames(1);
    EXPECT_FALSE(world()->getIsTouch());
}

INSTANTIATE_TEST_SUITE_P(
    States, TouchRuleTest,
    ::testing::Values(RefusedCase{"running", kFlat,
                                  [](HeroMovesTest&, tarbo::test::WorldFixture& f) {
                                      auto& t = static_cast<TouchRuleTest&>(f);
                                      if (t.untilPlay() <= 0) return false;
                                      t.frames(30); // on its feet (it wakes up a little above the ground)
                                      return true;
                                  },
                                  true},
                      RefusedCase{"intro", kFlat,
                                  [](HeroMovesTest&, tarbo::test::WorldFixture& f) {
                                      auto& t = static_cast<TouchRuleTest&>(f);
                                      t.frames(70);
                                      return t.world()->getIsLoadReadyGo() &&
                                             !t.world()->getPhysicsWorld()->isAutoStep();
                                  },
                                  false},
                      RefusedCase{"not_woken", kFlat,
                                  [](HeroMovesTest&, tarbo::test::WorldFixture& f) {
                                      auto& t = static_cast<TouchRuleTest&>(f);
                                      if (t.untilPlay() <= 0) return false;
                                      t.world()->setStartGame(false);
                                      return true;
                                  },
                                  false},
                      RefusedCase{"won", kFlat,
                                  [](HeroMovesTest&, tarbo::test::WorldFixture& f) {
                                      auto& t = static_cast<TouchRuleTest&>(f);
                                      if (t.untilPlay() <= 0) return false;
                                      t.world()->setWinGame(true);
                                      return true;
                                  },
                                  false},
                      RefusedCase{"paused", kFlat,
                                  [](HeroMovesTest&, tarbo::test::WorldFixture& f) {
                                      auto& t = static_cast<TouchRuleTest&>(f);
                                      if (t.untilPlay() <= 0) return false;
                                      t.world()->getPhysicsWorld()->setAutoStep(false);
                                      return true;
                                  },
                                  false},
                      RefusedCase{"dead", kFlat,
                                  [](HeroMovesTest&, tarbo::test::WorldFixture& f) {
                                      auto& t = static_cast<TouchRuleTest&>(f);
                                      if (t.untilPlay() <= 0) return false;
                                      t.world()->getPlayer()->setTransformState("dead");
                                      t.frames(1);
                                      return true;
                                  },
                                  false},
                      RefusedCase{"before_no_touch_stretch", kNoTouch,
                                  [](HeroMovesTest&, tarbo::test::WorldFixture& f) {
                                      auto& t = static_cast<TouchRuleTest&>(f);
                                      return t.untilPlay() > 0 && t.framesUntil([&] { return t.heroAt().x > 450; }) > 0;
                                  },
                                  true},
                      RefusedCase{"in_no_touch_stretch", kNoTouch,
                                  [](HeroMovesTest&, tarbo::test::WorldFixture& f) {
                                      auto& t = static_cast<TouchRuleTest&>(f);
                                      // The stretch lies strictly between x 576 and 864.
                                      return t.untilPlay() > 0 &&
                                             t.framesUntil([&] { return t.heroAt().x > 640; }) > 0 &&
                                             t.world()->isTouchBlocked();
                                  },
                                  false},
                      RefusedCase{"after_no_touch_stretch", kNoTouch,
                                  [](HeroMovesTest&, tarbo::test::WorldFixture& f) {
                                      auto& t = static_cast<TouchRuleTest&>(f);
                                      return t.untilPlay() > 0 &&
                                             t.framesUntil([&] { return t.heroAt().x > 880; }) > 0 &&
                                             !t.world()->isTouchBlocked();
                                  },
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroMovesTest, ATouchTheSystemCancelsEndsLikeAReleaseAndLeavesNoJumpWaiting) {
    startRunning(kHold);
    press();
    frames(1);
    release();
    ASSERT_GT(framesUntil([&] { return heroVelocity().y < -100; }, 120), 0);
    press();
    frames(1);
    ASSERT_TRUE(world()->getIsTouch());
    ASSERT_TRUE(hero()->getIsJump());
    EventDispatcher::getInstance()->queueTouchCancelled(kTouchId, Vec2(640, 360));
    frames(1);
    EXPECT_FALSE(world()->getIsTouch());
    EXPECT_FALSE(hero()->getIsJump());
    ASSERT_GT(framesUntil([&] { return heroOnGround(); }, 120), 0);
    frames(5);
    EXPECT_NEAR(heroAt().y, kGroundY, 0.5f) << "no jump on landing";
}

// ---- jumps asked for in the air -----------------------------------------------------------------

TEST_F(HeroMovesTest, ATouchThatBeganInTheAirAndIsHeldOnLandingJumpsOnLanding) {
    startRunning(kFlat);
    press();
    frames(1);
    release();
    ASSERT_GT(framesUntil([&] { return heroVelocity().y < -100; }, 120), 0);
    press(); // falling: no tail, so the request waits
    frames(1);
    EXPECT_TRUE(hero()->getIsJump());
    ASSERT_GT(framesUntil([&] { return heroOnGround(); }, 120), 0);
    // On the frame after the landing the waiting request is a ground jump.
    ASSERT_GT(framesUntil([&] { return heroVelocity().y > 150; }, 2), 0);
    EXPECT_FALSE(hero()->getIsJump());
    release();
}

TEST_F(HeroMovesTest, ATouchThatBeganInTheAirAndEndedBeforeTheLandingDoesNothing) {
    startRunning(kFlat);
    press();
    frames(1);
    release();
    ASSERT_GT(framesUntil([&] { return heroVelocity().y < -100; }, 120), 0);
    press();
    frames(1);
    release();
    frames(1);
    EXPECT_FALSE(hero()->getIsJump());
    ASSERT_GT(framesUntil([&] { return heroOnGround(); }, 120), 0);
    frames(5);
    EXPECT_NEAR(heroAt().y, kGroundY, 0.5f);
}

struct GraceCase {
    int framesOffTheEdge;
    bool jumps;
};

class GraceTest : public HeroMovesTest, public ::testing::WithParamInterface<GraceCase> {};

TEST_P(GraceTest, RightAfterRunningOffAnEdgeATouchStillGivesAGroundJump) {
    const GraceCase c = GetParam();
    startRunning(kPit);
    // The pit opens at x 864.
    ASSERT_GT(framesUntil([&] { return heroAt().x > 840 && !heroOnGround(); }, 300), 0);
    frames(c.framesOffTheEdge);
    press();
    frames(1);
    if (c.jumps) {
        EXPECT_GT(heroVelocity().y, 150);
        release();
        // Over the pit (three tiles) and on the ground beyond it.
        ASSERT_GT(framesUntil([&] { return heroOnGround(); }, 120), 0);
        EXPECT_GT(heroAt().x, 1080);
        EXPECT_NEAR(heroAt().y, kGroundY, 1.5f);
    } else {
        EXPECT_LT(heroVelocity().y, 0);
        release();
        // Into the pit, out of the level: no checkpoint was reached, so the game is over.
        ASSERT_GT(framesUntil([&] { return LayerGameOver::have(); }, 300), 0);
        ASSERT_FALSE(world()->getLevelEvents().empty());
        EXPECT_EQ(world()->getLevelEvents().back().cause, "fell");
    }
}

INSTANTIATE_TEST_SUITE_P(OffTheEdge, GraceTest,
                         ::testing::Values(GraceCase{2, true}, GraceCase{10, true}, GraceCase{20, false}),
                         [](const auto& info) { return std::to_string(info.param.framesOffTheEdge) + "frames"; });

// ---- one-way planks -----------------------------------------------------------------------------

TEST_F(HeroMovesTest, AOneWayPlankLetsTheHeroJumpUpThroughItAndCarriesItOnTop) {
    startRunning(kPlanks);
    // The plank spans x 720..1440 two rows up; jump from below it.
    ASSERT_GT(framesUntil([&] { return heroAt().x > 760; }, 300), 0);
    press();
    frames(1);
    release();
    bool passedUp = false;
    ASSERT_GT(framesUntil(
                  [&] {
                      passedUp |= heroAt().y > kPlankY + 5;
                      return passedUp && heroOnGround();
                  },
                  120),
              0);
    EXPECT_NEAR(heroAt().y, kPlankY, 1.5f);
    // It runs along the plank...
    frames(20);
    EXPECT_NEAR(heroAt().y, kPlankY, 0.5f);
    EXPECT_TRUE(heroOnGround());
    // ...and falls back to the ground past its end.
    ASSERT_GT(framesUntil([&] { return heroAt().x > 1500 && heroOnGround(); }, 300), 0);
    EXPECT_NEAR(heroAt().y, kGroundY, 1.5f);
}

TEST_F(HeroMovesTest, AHeroFallingOntoAOneWayPlankStaysOnIt) {
    // Started above the plank, as a continue from a checkpoint there would.
    startLevel(kPlanks, Rect(900, 520, 72, 72));
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return heroOnGround(); }, 120), 0);
    EXPECT_NEAR(heroAt().y, kPlankY, 1.5f);
    frames(30);
    EXPECT_NEAR(heroAt().y, kPlankY, 0.5f);
}

} // namespace
