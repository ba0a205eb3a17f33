/*
 * Checks plane geometry on known figures: signed angles, distances from lines and segments, points
 * on a circle, and an action that walks a node along a route. The geometry tests call plain
 * functions and need no engine. The random points draw on the process-wide std::rand sequence, so
 * that test seeds it before each run it compares. The route tests use the engine fixture, because
 * an action advances only while frames run on a node in the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "utils/GeometryUtils.h"

using engine::Vec2;

namespace {

// With y pointing up, the turn from (1, 0) to (0, 1) is counter-clockwise and therefore -90.
// getDirectionByVector measures in the same sense, starting from (1, 0).
TEST(GeometryUtils, AnglesAreClockwisePositiveDegrees) {
    EXPECT_NEAR(getAngle({1, 0}, {0, 1}), -90, 1e-4);
    EXPECT_NEAR(getAngle({0, 1}, {1, 0}), 90, 1e-4);
    EXPECT_NEAR(getAngle({1, 0}, {1, 1}), -45, 1e-4);
    // A half turn may come out as 180 or -180, so the sign is left open.
    EXPECT_NEAR(std::fabs(getAngle({1, 0}, {-1, 0})), 180, 1e-4);
    EXPECT_NEAR(getAngle({2, 0}, {5, 0}), 0, 1e-4);
    EXPECT_NEAR(getDirectionByVector({1, 0}), 0, 1e-4);
    EXPECT_NEAR(getDirectionByVector({0, 1}), -90, 1e-4);
    EXPECT_NEAR(getDirectionByVector({0, -1}), 90, 1e-4);
    EXPECT_NEAR(getDirectionByVector({-1, -1}), 135, 1e-4);
}

TEST(GeometryUtils, DistanceFromALineAndASegment) {
    EXPECT_FLOAT_EQ(getDistance({0, 5}, {-10, 0}, {10, 0}), 5);
    EXPECT_FLOAT_EQ(getDistance({50, -5}, {-10, 0}, {10, 0}), 5); // the line goes on
    // The line is x + y = 2, which lies 2 / sqrt(2) from the origin.
    EXPECT_NEAR(getDistance({0, 0}, {0, 2}, {2, 0}), std::sqrt(2.0f), 1e-5);
    // Two equal points define no line, so the distance to that point is returned instead of a
    // division by zero length.
    EXPECT_FLOAT_EQ(getDistance({3, 4}, {0, 0}, {0, 0}), 5);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({5, 3}, {0, 0}, {10, 0}), 3);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({0, -3}, {0, 0}, {10, 0}), 3); // the ends count
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({10, 3}, {0, 0}, {10, 0}), 3);
    // When the foot of the perpendicular falls outside the segment, the result is the huge value
    // 1e37 and not the distance to the nearer end. The next case gets it although the point is 0.1
    // from an end.
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({20, 3}, {0, 0}, {10, 0}), 1e37f);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({-0.1f, 0}, {0, 0}, {10, 0}), 1e37f);
    EXPECT_FLOAT_EQ(distanse_pointToLineSegment({3, 4}, {0, 0}, {0, 0}), 5);
}

TEST(GeometryUtils, PointsOnACircle) {
    // The vector starts with nine stale points to show that the result replaces the contents and
    // does not append to them.
    std::vector<Vec2> out(9, Vec2(7, 7));
    computePointsByRadius(out, 10, 4, 90);
    ASSERT_EQ(out.size(), 4u);
    // The points lie at 90, 180, 270 and 360 degrees, counter-clockwise.
    const Vec2 expected[] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(out[i].nearlyEquals(expected[i], 1e-4f)) << i;
    computePointsByRadius(out, 10, 0, 0);
    EXPECT_TRUE(out.empty());
    // A negative count must be caught before it becomes a size, where it would turn into an
    // enormous number.
    computePointsByRadius(out, 10, -3, 0);
    EXPECT_TRUE(out.empty());
}

TEST(GeometryUtils, RandomPointsLieOnTheCircleAndFollowTheStandardGenerator) {
    std::srand(42);
    Vec2 first = getRandPointInPlace({100, 50}, 20);
    Vec2 second = getRandPointInPlace({100, 50}, 20);
    EXPECT_NEAR(first.distance({100, 50}), 20, 1e-3);
    EXPECT_NEAR(second.distance({100, 50}), 20, 1e-3);
    EXPECT_NE(first, second);
    // The seed the platform gives the standard generator decides; the engine's own plays no part.
    std::srand(42);
    // Reseeding the engine's generator between the calls must not disturb the replayed std::rand
    // sequence, so both points have to match exactly.
    engine::Random::getInstance().seed(7);
    EXPECT_EQ(getRandPointInPlace({100, 50}, 20), first);
    engine::Random::getInstance().seed(8);
    EXPECT_EQ(getRandPointInPlace({100, 50}, 20), second);
}

using RouteAction = tarbo::test::EngineFixture;

TEST_F(RouteAction, MovesThroughThePointsAtTheSpeed) {
    auto* node = engine::Node::create();
    node->setPosition(0, 0);
    scene()->addChild(node);
    auto* route = createRouteAction({{0, 0}, {60, 0}, {60, 30}}, 60);
    ASSERT_NE(route, nullptr);
    // The legs are 60 and 30 long, so 90 units at 60 per second take 1.5 seconds.
    EXPECT_FLOAT_EQ(route->getDuration(), 1.5f);
    node->runAction(route);
    frames(30);
    // The node should be near the middle of the first leg; the range tolerates a frame more or
    // less.
    EXPECT_GT(node->getPositionX(), 20);
    EXPECT_LT(node->getPositionX(), 40);
    EXPECT_EQ(node->getPositionY(), 0);
    frames(100);
    // The end is compared exactly: the action must land on the last point, not near it, and then
    // be removed from the node.
    EXPECT_EQ(node->getPosition(), Vec2(60, 30));
    EXPECT_EQ(node->countRunningActions(), 0u);
}

TEST_F(RouteAction, DegenerateRoutesEndAtOnce) {
    LogCapture log;
    // A speed of 0 would make the duration infinite. The result is a valid action of no length
    // plus a log line, so a caller still gets something to run.
    auto* still = createRouteAction({{0, 0}, {10, 0}}, 0);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->getDuration(), 0);
    EXPECT_TRUE(log.has("speed"));
    EXPECT_EQ(createRouteAction({{5, 5}}, 60)->getDuration(), 0);
    EXPECT_EQ(createRouteAction({}, 60)->getDuration(), 0);
    EXPECT_EQ(createRouteAction({{0, 0}, {0, 0}}, 60)->getDuration(), 0); // a zero-length step is instant
}

} // namespace
