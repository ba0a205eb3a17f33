// The ground as the bot sees it: where the wheel rests (on flat ground, over a rounded end, on a
// slope), where a wall stops the hero (round wheel, square box, the top of a face it rolls over),
// where a ceiling stops its head, deadly ground, and the streamed shapes the level has at a place.
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/BotTerrain.h"

using desktop::BotTerrain;
using engine::Rect;
using engine::Vec2;

namespace {

/// A block of ground from x0 to x1 and from y0 to y1, outlined as the level compiler outlines it.
void addBlock(BotTerrain& t, float x0, float y0, float x1, float y1, BotTerrain::Kind kind = BotTerrain::Kind::GROUND) {
    t.add({x0, y1}, {x1, y1}, kind);
    t.add({x1, y1}, {x1, y0}, kind);
    t.add({x1, y0}, {x0, y0}, kind);
    t.add({x0, y0}, {x0, y1}, kind);
}

TEST(BotTerrain, NamesGiveKinds) {
    EXPECT_EQ(BotTerrain::kindOfName("ow"), BotTerrain::Kind::ONE_WAY);
    for (const char* deadly : {"die", "die_top", "die_bot", "die_left", "die_right"})
        EXPECT_EQ(BotTerrain::kindOfName(deadly), BotTerrain::Kind::DEADLY) << deadly;
    for (const char* plain : {"", "ground", "OW", "ow2", "dies"})
        EXPECT_EQ(BotTerrain::kindOfName(plain), BotTerrain::Kind::GROUND) << plain;
}

struct RestCase {
    const char* what;
    float x;
    bool rests;
    float feet; // when it rests
};

class FlatRest : public ::testing::TestWithParam<RestCase> {};

// A ledge from x 0 to 200 with its top at y 216: the wheel (radius 10) rests on the edge shape,
// whose upper surface is the segment and whose ends are round.
TEST_P(FlatRest, TheWheelRestsOnTheSurfaceAndRollsOverTheRoundEnd) {
    const RestCase& k = GetParam();
    BotTerrain t;
    t.add({0, 216}, {200, 216}, BotTerrain::Kind::GROUND);
    t.finish();
    auto rest = t.restBetween(k.x, 100, 400, false);
    ASSERT_EQ(bool(rest), k.rests) << k.what;
    if (k.rests) {
        EXPECT_NEAR(rest->y, k.feet, 0.05f) << k.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FlatRest,
                         ::testing::Values(RestCase{"middle", 100, true, 216},
                                           RestCase{"right at the end", 200, true, 216},
                                           // past the end the wheel's centre sits on the round end:
                                           // 206 + sqrt(20² − 12²) − 10 = 212
                                           RestCase{"12 past the end", 212, true, 212},
                                           RestCase{"just before the wheel leaves", 219.9f, true, 196.0f + 1.99f},
                                           RestCase{"beyond", 221, false, 0}));

TEST(BotTerrain, TheHighestSurfaceInTheRangeCarriesTheWheel) {
    BotTerrain t;
    t.add({0, 216}, {400, 216}, BotTerrain::Kind::GROUND);
    t.add({100, 432}, {300, 432}, BotTerrain::Kind::ONE_WAY);
    t.finish();
    auto both = t.restBetween(200, 0, 1000, true);
    ASSERT_TRUE(both);
    EXPECT_FLOAT_EQ(both->y, 432);
    EXPECT_EQ(both->segment->kind, BotTerrain::Kind::ONE_WAY);
    // Without planks, or below the plank, the ground.
    EXPECT_FLOAT_EQ(t.restBetween(200, 0, 1000, false)->y, 216);
    EXPECT_FLOAT_EQ(t.restBetween(200, 0, 400, true)->y, 216);
}

TEST(BotTerrain, OnASlopeTheWheelStandsOffTheLineByItsRadius) {
    BotTerrain t;
    t.add({0, 216}, {72, 288}, BotTerrain::Kind::GROUND); // 45 degrees up
    t.finish();
    auto rest = t.restBetween(36, 0, 1000, false);
    ASSERT_TRUE(rest);
    // The wheel touches the line where its normal meets it: 20·(√2 − 1) above the line at x.
    EXPECT_NEAR(rest->y, 252 + 20 * (std::sqrt(2.0f) - 1), 0.05f);
    EXPECT_FALSE(t.segments()[0].wall);
}

struct WallCase {
    const char* what;
    float feet;
    bool stops;
    float reach; // the hero's middle where it stops
};

class Walls : public ::testing::TestWithParam<WallCase> {};

// A block from x 500 to 572, from the ground at 216 up to 288: running or rising into its face.
TEST_P(Walls, AFaceStopsTheHeroWhereWheelOrBoxMeetIt) {
    const WallCase& k = GetParam();
    BotTerrain t;
    addBlock(t, 500, 216, 572, 288);
    t.finish();
    auto wall = t.wallAhead(400, k.feet, 490);
    ASSERT_EQ(bool(wall), k.stops) << k.what;
    if (k.stops) {
        EXPECT_NEAR(*wall, k.reach, 0.05f) << k.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Walls,
    ::testing::Values(WallCase{"running on the ground", 216, true, 480},
                      WallCase{"rising past the middle of the face", 250, true, 480},
                      // the wheel's centre 7 above the face's lowered top:
                      // 500 − sqrt(20² − 7²)
                      WallCase{"wheel by the top", 275, true, 500 - std::sqrt(351.0f)},
                      // over the top the push is more up than back: it rolls on
                      WallCase{"wheel over the top", 284, false, 0}, WallCase{"well above", 300, false, 0},
                      // the box's head 5 below the face's lowered bottom
                      WallCase{"head just under the face", 216 - 85 - 10 - 5, true, 500 - 10 - std::sqrt(75.0f)}));

TEST(BotTerrain, AWallAlreadyReachedHoldsOrPushesBackAndOneBehindDoesNot) {
    BotTerrain t;
    addBlock(t, 500, 216, 572, 288);
    t.finish();
    // Already at the face: it goes no further.
    auto at = t.wallAhead(480, 216, 487.5f);
    ASSERT_TRUE(at);
    EXPECT_FLOAT_EQ(*at, 480);
    // A little into it (the level made its shape a frame late): pushed back out.
    EXPECT_FLOAT_EQ(*t.wallAhead(484, 216, 491.5f), 480);
    // Past the block's middle, its left face is behind.
    EXPECT_FALSE(t.wallAhead(580, 216, 600));
}

TEST(BotTerrain, ACeilingStopsTheHeadAndItsRoundEndToo) {
    BotTerrain t;
    addBlock(t, 500, 432, 700, 504); // floating: its underside at 432
    t.finish();
    // Under the middle: the head (85 above the feet) meets the underside lowered by the thickness.
    auto under = t.ceilingAbove(600, 300, 400);
    ASSERT_TRUE(under);
    EXPECT_FLOAT_EQ(*under, 432 - 20 - 85);
    // Beside the end, 5 points off: the round end, lower by sqrt(10² − 5²) less.
    auto side = t.ceilingAbove(485, 300, 400);
    ASSERT_TRUE(side);
    EXPECT_NEAR(*side, 432 - 10 - std::sqrt(75.0f) - 85, 0.05f);
    // Clear of it, and not reached this frame.
    EXPECT_FALSE(t.ceilingAbove(470, 300, 400));
    EXPECT_FALSE(t.ceilingAbove(600, 300, 310));
}

TEST(BotTerrain, ACeilingShapedWithTheHeadAlreadyInItStillStopsIt) {
    // The level gives a roof its shape only once the hero's box reaches it, which can be a frame after
    // the head has risen a little into its solid part: the roof still stops the head, not deeper in.
    BotTerrain t;
    addBlock(t, 500, 504, 900, 576); // its underside at 504, its solid part from 484
    t.finish();
    const float stopAt = 504 - 20 - 85;
    auto inside = t.ceilingAbove(600, stopAt + 6, stopAt + 14);
    ASSERT_TRUE(inside) << "six points into it";
    EXPECT_FLOAT_EQ(*inside, stopAt);
}

TEST(BotTerrain, PlanksHoldOnlyTheWheelFromAbove) {
    BotTerrain t;
    t.add({500, 432}, {700, 432}, BotTerrain::Kind::ONE_WAY);
    t.finish();
    EXPECT_FALSE(t.ceilingAbove(600, 300, 400));
    EXPECT_FALSE(t.wallAhead(400, 400, 600));
    EXPECT_TRUE(t.restBetween(600, 400, 500, true));
}

TEST(BotTerrain, DeadlyGroundIsTouchedWithinItsThickness) {
    BotTerrain t;
    // Spikes 38 high on the ground from 500 to 716, outlined as the level compiler does.
    addBlock(t, 500, 216, 716, 254, BotTerrain::Kind::DEADLY);
    t.finish();
    EXPECT_TRUE(t.touchesDeadly(600, 254, 0)) << "standing on the tips";
    EXPECT_FALSE(t.touchesDeadly(600, 256, 0)) << "2 above them";
    EXPECT_TRUE(t.touchesDeadly(600, 258, 6)) << "4 above them, with room to spare asked for";
    EXPECT_TRUE(t.touchesDeadly(485, 216, 0)) << "running into the run's side";
    EXPECT_FALSE(t.touchesDeadly(470, 216, 0)) << "before the run";
    // 30 above the lowered line: less the thickness and the touch's slack.
    EXPECT_NEAR(t.deadlyClearance(600, 274, 24), 30 - 10 - BotTerrain::kTouchSlack, 0.05f);
    EXPECT_FLOAT_EQ(t.deadlyClearance(600, 400, 24), 24);
}

TEST(BotTerrain, OnlyTheShapesNearTheHeroCount) {
    BotTerrain t;
    addBlock(t, 500, 216, 572, 288);
    t.finish();
    // The hero's box (40 wide, 140 high around its feet) short of the face: the level has no shape there yet.
    const Rect farBox(455, 186, 40, 140), nearBox(461, 186, 40, 140);
    EXPECT_FALSE(t.wallAhead(475, 216, 487.5f, &farBox));
    ASSERT_TRUE(t.wallAhead(475, 216, 487.5f, &nearBox));
    EXPECT_FLOAT_EQ(*t.wallAhead(475, 216, 487.5f, &nearBox), 480);
    // A box that merely touches the segment's end counts (rectangles are closed).
    const Rect touching(460, 186, 40, 140);
    EXPECT_TRUE(BotTerrain::isShaped(t.segments()[3], &touching));
}

TEST(BotTerrain, ManySegmentsAreFoundByColumn) {
    BotTerrain t;
    for (int i = 0; i < 2000; ++i) t.add({i * 72.0f, 216}, {i * 72.0f + 72, 216}, BotTerrain::Kind::GROUND);
    t.add({50000, 300}, {50100, 300}, BotTerrain::Kind::ONE_WAY);
    t.finish();
    int seen = 0;
    t.forEachNear(1000, 1100, [&](const BotTerrain::Segment& s) {
        ++seen;
        EXPECT_TRUE(s.solid.getMaxX() >= 1000 - 64 && s.solid.getMinX() <= 1100 + 64);
    });
    EXPECT_GE(seen, 2);
    EXPECT_LE(seen, 6);
    EXPECT_FLOAT_EQ(t.restBetween(50050, 0, 1000, true)->y, 300);
}

} // namespace
