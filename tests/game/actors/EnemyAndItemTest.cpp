// Enemies, items and bricks as actors: a walker's turns, a flyer's steps, kinds without a body,
// how an enemy leaves the level, and the bodies of items.
#include <gtest/gtest.h>

#include <cmath>

#include "HandMap.h"
#include "WorldFixture.h"
#include "actors/Enemy.h"
#include "actors/MItem.h"
#include "actors/Player.h"
#include "assets/SkeletonRendererCache.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using namespace engine;
using tarbo::test::HandMap;

namespace {

// The tests share this level number: each writes its own map under it with HandMap, starts the
// level and inspects the actors the world built from the map. The map has to be written before the
// level starts, and tests that measure movement first wait with untilPlay. Death and leaving the
// level are brought about by setting attributes or moving a node, after which a single frame lets
// the world react.
constexpr int kHandMade = 954;
// Height of the ground line. The hero and the walkers are placed at this height too, so they start
// out standing on it.
constexpr float kGround = 216;

class EnemyAndItemTest : public tarbo::test::WorldFixture {
protected:
    // Null when there is no such walker, so a test can assert on it instead of reading past the
    // end. The list shrinks as enemies leave, so an index is good only until the next frame.
    Enemy* walker(size_t i = 0) const { return i < world()->getWalkers().size() ? world()->getWalkers()[i] : nullptr; }
};

TEST_F(EnemyAndItemTest, AWalkerTurnsAtTheWallAheadButNotAtTheOneBehind) {
    // The hero waits behind the left wall; the enemy walks between the walls.
    HandMap map(40);
    map.ground(0, 40 * 72, kGround).hero(200, kGround);
    // The left wall at 450 stands between the hero at 200 and the enemy at 700, so walking toward
    // the hero leads into it. The right wall at 1000 gives the second turn.
    map.segment("ground", {450, kGround}, {450, kGround + 300})
        .segment("ground", {1000, kGround}, {1000, kGround + 300});
    map.enemy(HandMap::kEne2, {700, kGround});
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    ASSERT_GT(untilPlay(), 0);
    Enemy* e = walker();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getTransformState(), "move_left") << "toward the hero";
    // Left until the wall, then right in the frame its left side touches it.
    ASSERT_GT(framesUntil([&] { return e->getTransformState() == "move_right"; }, 600), 0);
    // The turn must come within 45 of the wall, so before x = 495 is left behind. The check at the
    // right wall mirrors this with 955.
    EXPECT_LT(e->getSpineNode()->getPositionX(), 450 + 30 + 15);
    EXPECT_EQ(e->getEnemyData()->direction, 1);
    // A negative x scale mirrors the skeleton, which faces left when it is not mirrored.
    EXPECT_LT(e->getSpineNode()->getScaleX(), 0) << "it faces right";
    // Walking away from the wall it touched: no turn back.
    const float x = e->getSpineNode()->getPositionX();
    // The enemy is still close to the wall it has just touched. A rule that turned on any side
    // contact would send it back within these frames.
    frames(20);
    EXPECT_EQ(e->getTransformState(), "move_right");
    EXPECT_GT(e->getSpineNode()->getPositionX(), x + 20);
    ASSERT_GT(framesUntil([&] { return e->getTransformState() == "move_left"; }, 600), 0);
    EXPECT_GT(e->getSpineNode()->getPositionX(), 1000 - 30 - 15);
}

TEST_F(EnemyAndItemTest, AFlyerStepsTowardItsPointGrowingItsStepAndStartsAgainFromNothingAtIt) {
    HandMap map(40);
    map.ground(0, 40 * 72, kGround).hero(200, kGround);
    map.enemy(HandMap::kFlyer, {800, 500}, "0x0");
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    ASSERT_EQ(world()->getFlyers().size(), 1u);
    Enemy* flyer = world()->getFlyers()[0];
    EXPECT_TRUE(flyer->isEnemyFly());
    ASSERT_NE(flyer->getMainBody(), nullptr);
    // A static body with a sensor shape: it can report contacts but is not pushed by them, and the
    // flyer's movement comes from its own steps.
    EXPECT_TRUE(flyer->getMainBody()->isStatic());
    EXPECT_TRUE(flyer->getMainBody()->getFirstShape()->isSensor());
    EXPECT_EQ(flyer->getWheelNode(), nullptr);
    // A path of one point, 30 to the right: it keeps heading there.
    flyer->getEnemyData()->path = {Vec2(830, 500)};
    // The path was set before play begins, so the flyer's first steps already head for the new
    // point.
    ASSERT_GT(untilPlay(), 0);
    std::vector<float> steps;
    float x = flyer->getSpineNode()->getPositionX();
    for (int i = 0; i < 40; ++i) {
        frames(1);
        const float now = flyer->getSpineNode()->getPositionX();
        // The change in x over one frame, which is the step the flyer took in it. At 3 a frame the
        // 30 units take about ten frames, so 40 samples leave plenty for what follows the arrival.
        steps.push_back(now - x);
        x = now;
    }
    // Three a frame (its first step is above its speed, 2.5) until it is there...
    EXPECT_NEAR(steps[0], 3, 1e-4f);
    size_t at = 0;
    while (at < steps.size() && steps[at] > 0.01f) ++at;
    // Makes sure the samples after the arrival exist before they are read by index below.
    ASSERT_LT(at + 6, steps.size());
    // ...then nothing on the frame it arrives, and steps of 0, 0.2, 0.4, ... from there.
    EXPECT_NEAR(steps[at], 0, 1e-4f);
    // Two empty frames in a row: the step is reset on arrival, and the next frame still moves by
    // that 0 before it grows by 0.2.
    EXPECT_NEAR(steps[at + 1], 0, 1e-4f);
    EXPECT_NEAR(steps[at + 2], 0.2f, 1e-4f);
    EXPECT_NEAR(steps[at + 3], 0.4f, 1e-4f);
    // The steps start growing again after the arrival and carry the flyer off the point, so it is
    // held to within 3 and not to the exact spot.
    EXPECT_NEAR(flyer->getSpineNode()->getPositionX(), 830, 3);
    EXPECT_LT(flyer->getSpineNode()->getScaleX(), 0) << "it faces where it goes (right)";
}

TEST_F(EnemyAndItemTest, AnEnemyOfNoKnownKindHasNoBodyAndNoBoxes) {
    HandMap map(40);
    map.ground(0, 40 * 72, kGround).hero(200, kGround);
    map.enemy(113, {700, kGround}); // a decoration's gid: a skeleton, but no enemy
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    // The actor is still created and listed among the walkers. What it lacks is the physics and
    // the boxes.
    Enemy* odd = walker();
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getAttribute("name"), "decor_tree");
    EXPECT_EQ(odd->getMainBody(), nullptr);
    EXPECT_EQ(odd->getWheelNode(), nullptr);
    // With no body to measure, both boxes must come back as the zero rectangle instead of failing
    // on the missing body.
    EXPECT_EQ(odd->boundingBox(), Rect::ZERO);
    EXPECT_EQ(odd->boundingBoxUnderAttack(), Rect::ZERO);
    EXPECT_EQ(odd->getSpineNode()->getPhysicsBody(), nullptr);
}

TEST_F(EnemyAndItemTest, AStompedEnemyPlaysDeadJumpASlashedOneDeadAndOneLeftBehindGoesBackAtOnce) {
    HandMap map(60);
    map.ground(0, 60 * 72, kGround).hero(200, kGround);
    map.enemy(HandMap::kEne2, {700, kGround})
        .enemy(HandMap::kEne2, {900, kGround})
        .enemy(HandMap::kEne2, {1100, kGround});
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_EQ(world()->getWalkers().size(), 3u);
    Enemy* stomped = walker(0);
    Enemy* slashed = walker(1);
    Enemy* left = walker(2);
    // The nodes are held here because the actors leave the walkers list in the next frame. The
    // checks below go through these references and no longer through the actor pointers.
    Retained<SkeletonAnimation> stompedNode(stomped->getSpineNode());
    Retained<SkeletonAnimation> slashedNode(slashed->getSpineNode());
    Retained<SkeletonAnimation> leftNode(left->getSpineNode());
    Retained<Node> wheel(left->getWheelNode());
    // Stands in for a real stomp. The world reads the two attributes in the next frame and picks
    // the death animation by dead_type.
    stomped->pushAttribute("dead", true);
    stomped->pushAttribute("dead_type", std::string("jump"));
    slashed->pushAttribute("dead", true);
    slashed->pushAttribute("dead_type", std::string("sword"));
    // Far to the left of the hero at 200, which makes this enemy one that was left behind, alive.
    leftNode->setPositionX(-2000);
    frames(1);
    EXPECT_TRUE(world()->getWalkers().empty());
    EXPECT_EQ(stompedNode->getCurrent(0)->getAnimationName(), "dead_jump");
    EXPECT_EQ(slashedNode->getCurrent(0)->getAnimationName(), "dead");
    EXPECT_NE(stompedNode->getParent(), nullptr) << "still dying";
    // The body goes at once while the animation plays on, so a dying enemy can no longer touch
    // anything.
    EXPECT_EQ(stompedNode->getPhysicsBody(), nullptr);
    EXPECT_EQ(leftNode->getParent(), nullptr) << "back in the skeleton cache";
    EXPECT_NE(leftNode->getCurrent(0)->getAnimationName(), "dead");
    // The wheel is a node of its own, so it has to be taken out separately from the skeleton.
    EXPECT_EQ(wheel->getParent(), nullptr);
    EXPECT_EQ(world()->getPendingEnemies().size(), 1u) << "only the live one comes back";
    ASSERT_GT(framesUntil([&] { return !stompedNode->getParent() && !slashedNode->getParent(); }, 120), 0);
    // The user object leads from a node back to its actor. It must be cleared, or a node used
    // again would still point at the dead enemy.
    EXPECT_EQ(stompedNode->getUserObject(), nullptr);
}

TEST_F(EnemyAndItemTest, AStarsBodyIsFourTimesAsWideAsACoins) {
    HandMap map(40);
    map.ground(0, 40 * 72, kGround).hero(200, kGround);
    map.item(HandMap::kStar, 6, 9).item(HandMap::kCoin, 8, 9);
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    ASSERT_EQ(world()->getStars().size(), 1u);
    ASSERT_EQ(world()->getItems().size(), 1u);
    auto widthOf = [](MItem* item) {
        // The body is built by this direct call, so the test needs no frames of play.
        item->buildPhysics(nullptr);
        auto* shape = dynamic_cast<PhysicsPolygon*>(item->getSpineNode()->getPhysicsBody()->getFirstShape());
        // The limits start far beyond any real point, so the first point replaces all four.
        float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const Vec2& p : shape->getPoints()) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
        // Both kinds are 40 high. Only the width differs, 80 against 20.
        EXPECT_FLOAT_EQ(top - bottom, 40);
        return hi - lo;
    };
    EXPECT_FLOAT_EQ(widthOf(world()->getStars()[0]), 80);
    EXPECT_FLOAT_EQ(widthOf(world()->getItems()[0]), 20);
}

} // namespace
