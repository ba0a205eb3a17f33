// Joints: the hero's box riding a wheel on a pin, the brick's groove, and joints leaving with bodies.
#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;

namespace tarbo::test {
namespace {

class PhysicsJointTest : public PhysicsFixture {};

// The hero's build: a tall box on a wheel joined by a pin at the wheel's centre, both with rotation
// disabled, the wheel driven by an angular velocity that friction turns into running.
TEST_F(PhysicsJointTest, BoxOnDrivenWheelRunsRightSteadilyUprightAndNeverTouchesTheGround) {
    gameSettings();
    PhysicsShape* ground = this->ground(100);

    const Vec2 boxCorners[4] = {{-10, 0}, {-10, 75}, {10, 75}, {10, 0}};
    auto* boxBody = PhysicsBody::createPolygon(boxCorners, 4, PhysicsMaterial(0, 0, 0.5f));
    boxBody->setRotationEnabled(false);
    boxBody->setPositionOffset({0, 10});
    boxBody->setContactTestBitmask(PhysicsShape::ALL_BITS);
    boxBody->setGroup(-1);
    Node* hero = place(boxBody, {200, 100});

    auto* wheelBody = PhysicsBody::createCircle(10, PhysicsMaterial(0, 0.05f, 1.0f));
    wheelBody->setContactTestBitmask(PhysicsShape::ALL_BITS);
    wheelBody->setGroup(-1);
    wheelBody->setRotationEnabled(false);
    Node* wheel = place(wheelBody, hero->getPosition() + Vec2(0, 10));

    auto* pin = PinJoint::create(boxBody, wheelBody, wheel->toWorld(Vec2::ZERO));
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(world()->addJoint(pin));

    ContactLog log;
    listen(log);
    std::vector<float> xs;
    for (int frame = 0; frame < 240; ++frame) {
        wheelBody->setAngularVelocity(-9);
        frames(1);
        xs.push_back(hero->getPositionX());
        EXPECT_FLOAT_EQ(hero->getRotation(), 0) << "frame " << frame;
        EXPECT_NEAR(hero->getPositionY(), 100, 1.0) << "frame " << frame;
    }
    // 9 rad/s on a radius of 10 is 90 points per physics second; at speed 5 that is 7.5 a frame.
    for (size_t i = 60; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 7.5, 0.2) << "frame " << i;
    EXPECT_GT(xs.back(), 200 + 170 * 7.0);
    EXPECT_EQ(log.beginsBetween(boxBody->getFirstShape(), ground), 0);
    EXPECT_GE(log.beginsBetween(wheelBody->getFirstShape(), ground), 1);
    EXPECT_FLOAT_EQ(wheelBody->getAngularVelocity(), -9) << "an infinite moment keeps the spin";
}

// The brick's groove: the brick may be pushed up by at most 25 from where it hangs, never sideways.
TEST_F(PhysicsJointTest, GrooveLetsTheBrickRiseAtMostTheGroovesLength) {
    gameSettings();
    auto* holderBody = PhysicsBody::create();
    holderBody->setDynamic(false);
    place(holderBody, {0, 0});
    auto* brickBody = PhysicsBody::createBox({72, 70});
    brickBody->setRotationEnabled(false);
    Node* brick = place(brickBody, {400, 300});
    auto* groove = GrooveJoint::create(brickBody, holderBody, {0, 0}, {0, -25}, brick->getPosition());
    ASSERT_NE(groove, nullptr);
    ASSERT_TRUE(world()->addJoint(groove));

    frames(30);
    EXPECT_NEAR(brick->getPositionY(), 300, 0.5) << "gravity holds it at the top end of the groove";
    brickBody->setVelocity({40, 200});
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        highest = std::max(highest, brick->getPositionY());
        EXPECT_NEAR(brick->getPositionX(), 400, 0.5);
    }
    EXPECT_GT(highest, 315);
    EXPECT_LT(highest, 327) << "the groove ends 25 above (a joint gives a little at speed)";
    EXPECT_NEAR(brick->getPositionY(), 300, 0.5) << "and it falls back";
}

TEST_F(PhysicsJointTest, AJointLeavesTheWorldWithEitherBodyAndNeedsBothInIt) {
    auto* a = PhysicsBody::createCircle(5);
    auto* b = PhysicsBody::createCircle(5);
    Node* na = place(a, {100, 100});
    place(b, {120, 100});
    auto* pin = PinJoint::create(a, b, Vec2(110, 100));
    ASSERT_TRUE(world()->addJoint(pin));
    EXPECT_EQ(pin->getWorld(), world());
    ASSERT_EQ(a->getJoints().size(), 1u);

    na->removeFromParent();
    EXPECT_EQ(pin->getWorld(), nullptr);
    EXPECT_TRUE(world()->getJoints().empty());
    EXPECT_TRUE(b->getJoints().empty());
    EXPECT_FALSE(world()->addJoint(pin)) << "a is out of the world now";
    frames(5); // b falls alone, no dangling constraint
    EXPECT_LT(b->getPosition().y, 100);
}

TEST_F(PhysicsJointTest, PinnedBodiesKeepTheirDistanceToThePin) {
    gameSettings();
    auto* anchorBody = PhysicsBody::createCircle(2);
    anchorBody->setDynamic(false);
    place(anchorBody, {300, 400});
    auto* bobBody = PhysicsBody::createCircle(5);
    Node* bob = place(bobBody, {360, 400});
    // The pin sits on the anchor; the bob swings around it on the rod that the pin makes of its body.
    auto* pin = PinJoint::create(anchorBody, bobBody, {300, 400});
    ASSERT_TRUE(world()->addJoint(pin));
    for (int i = 0; i < 60; ++i) {
        frames(1);
        EXPECT_NEAR(bob->getPosition().distance({300, 400}), 60, 0.5) << "frame " << i;
    }
    EXPECT_LT(bob->getPositionY(), 400);
}

} // namespace
} // namespace tarbo::test
