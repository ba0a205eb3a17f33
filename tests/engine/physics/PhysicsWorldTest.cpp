// Stepping and following: speed and substeps, the automatic-stepping switch, bodies that follow
// moved nodes (and ancestors), nodes that follow bodies, gravity per body, one-step forces.
#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;

namespace tarbo::test {
namespace {

// Checks how a frame turns into physics time and how positions pass between nodes and bodies. A
// frame of kFrame seconds advances the world by kFrame times the speed, split into substeps; a
// moved node or ancestor carries its bodies along, and a dynamic body's motion is written back to
// its node. The tests set state, run a counted number of frames and compare with values worked out
// by hand, so the speed and substeps chosen at the start of a test are part of its expected
// numbers.
class PhysicsWorldTest : public PhysicsFixture {};

TEST_F(PhysicsWorldTest, DefaultsAndTheGameSettings) {
    EXPECT_EQ(world()->getGravity(), Vec2(0, -98));
    EXPECT_EQ(world()->getSpeed(), 1);
    EXPECT_EQ(world()->getSubsteps(), 1);
    EXPECT_TRUE(world()->isAutoStep());
    EXPECT_EQ(Scene::create()->getPhysicsWorld(), nullptr);
    gameSettings();
    // The two bad values are handled differently: 0 substeps becomes 1, not the 10 set before,
    // while speed -1 leaves the 5 in place.
    world()->setSubsteps(0);
    world()->setSpeed(-1);
    EXPECT_EQ(world()->getSubsteps(), 1) << "at least one step a frame";
    EXPECT_EQ(world()->getSpeed(), 5) << "a negative speed is refused";
}

// Free fall integrates in physics time: after one frame of dt at speed s the velocity is g·dt·s
// whatever the substeps.
TEST_F(PhysicsWorldTest, AFrameAdvancesDtTimesSpeedInSubsteps) {
    struct Case {
        float speed;
        int substeps;
    };
    // With frames of 1/60 s, speed 5 gives 98 * 5 / 60, about 8.17 down after one frame and 16.33
    // after two, whether the time is cut into ten steps or one.
    for (Case c : {Case{1, 1}, Case{5, 10}, Case{2, 3}}) {
        world()->setSpeed(c.speed);
        world()->setSubsteps(c.substeps);
        auto* body = PhysicsBody::createCircle(5);
        Node* n = place(body, {100, 500});
        frames(1);
        EXPECT_NEAR(body->getVelocity().y, -98 * kFrame * c.speed, 1e-3) << c.speed << "/" << c.substeps;
        frames(1);
        EXPECT_NEAR(body->getVelocity().y, -2 * 98 * kFrame * c.speed, 1e-3);
        EXPECT_LT(n->getPositionY(), 500);
        // The next case starts a new ball at the same spot, and this one could collide with it.
        n->removeFromParent();
    }
}

TEST_F(PhysicsWorldTest, WithAutomaticSteppingOffNothingMovesButBodiesStillFollowTheirNodes) {
    gameSettings();
    auto* body = PhysicsBody::createCircle(5);
    Node* n = place(body, {100, 500});
    // Set before stepping is switched off, so the check below shows that the velocity is kept and
    // that gravity adds nothing to it.
    body->setVelocity({30, 40});
    world()->setAutoStep(false);
    frames(20);
    EXPECT_EQ(n->getPosition(), Vec2(100, 500));
    EXPECT_EQ(body->getVelocity(), Vec2(30, 40));

    n->setPosition(300, 200);
    frames(1);
    EXPECT_EQ(body->getPosition(), Vec2(300, 200)) << "the node moved it while frozen";
    EXPECT_EQ(n->getPosition(), Vec2(300, 200));

    world()->setAutoStep(true);
    frames(1);
    // The kept velocity of 30 moves it 30 * 5 / 60 = 2.5 in this frame, to about 302.5.
    EXPECT_GT(n->getPositionX(), 300);

    world()->setAutoStep(false);
    Vec2 frozen = n->getPosition();
    // No frame follows before the check, so step itself has to write the new position to the node.
    world()->step(kFrame); // a manual step runs whatever the switch says
    EXPECT_NE(n->getPosition(), frozen);
}

// The camera scrolls by moving the map: every body under it must move with it, keeping its motion.
TEST_F(PhysicsWorldTest, MovingAnAncestorMovesEveryBodyUnderItAndKeepsTheirVelocities) {
    gameSettings();
    Node* map = Node::create();
    physicsScene()->addChild(map);
    Node* layer = Node::create();
    layer->setPosition(10, 20);
    map->addChild(layer);

    auto* a = PhysicsBody::createCircle(5);
    auto* b = PhysicsBody::createBox({10, 10});
    auto* k = PhysicsBody::createBox({10, 10});
    k->setDynamic(false);
    // Without gravity, what the bodies do beyond the map's shift comes from their set velocities
    // alone.
    for (PhysicsBody* body : {a, b}) body->setGravityEnabled(false);
    a->setVelocity({12, 0});
    b->setVelocity({0, -6});
    b->setPositionOffset({0, 5});
    // a and k sit two levels below the map and b directly under it, so the move has to reach
    // bodies at different depths.
    Node* na = place(a, {100, 100}, layer);
    Node* nb = place(b, {200, 100}, map);
    Node* nk = place(k, {300, 100}, layer);
    frames(1);

    // 5/60 of a second: a goes 12 / 12 = 1 to the right and b goes 6 / 12 = 0.5 down in each
    // frame.
    const float step = kFrame * 5; // physics seconds per frame
    // Read after the first frame, so the expected values hold the map's shift plus exactly one
    // frame of motion.
    Vec2 wa = na->toWorld(Vec2::ZERO), wb = nb->toWorld(Vec2::ZERO);
    map->setPosition(map->getPosition() + Vec2(-150, 40));
    frames(1);
    EXPECT_NEAR(na->toWorld(Vec2::ZERO).x, wa.x - 150 + 12 * step, 1e-3);
    EXPECT_NEAR(na->toWorld(Vec2::ZERO).y, wa.y + 40, 1e-3);
    EXPECT_NEAR(nb->toWorld(Vec2::ZERO).x, wb.x - 150, 1e-3);
    EXPECT_NEAR(nb->toWorld(Vec2::ZERO).y, wb.y + 40 - 6 * step, 1e-3);
    EXPECT_EQ(a->getVelocity(), Vec2(12, 0));
    EXPECT_EQ(b->getVelocity(), Vec2(0, -6));
    // Each body sits on its node (plus offset), the kinematic one too.
    for (auto [node, body] : {std::pair{na, a}, std::pair{nb, b}, std::pair{nk, k}}) {
        Vec2 nodeWorld = node->toWorld(Vec2::ZERO);
        EXPECT_NEAR(body->getPosition().x, nodeWorld.x, 1e-3);
        EXPECT_NEAR(body->getPosition().y, nodeWorld.y, 1e-3);
    }
    // getPosition leaves the offset out and matches the node; the body's own origin lies 5 above
    // it.
    EXPECT_NEAR(b->toWorld(Vec2::ZERO).y, b->getPosition().y + 5, 1e-3);
    EXPECT_EQ(nk->getPosition(), Vec2(300, 100)) << "a kinematic body never moves its node by itself";
}

TEST_F(PhysicsWorldTest, NodesThatNobodyMovesDoNotDrift) {
    gameSettings();
    Node* map = Node::create();
    // The body's scene position is -1234.5 + 1001.3 = -233.2. Turning that back into the map's
    // space every frame could round differently, and the exact comparison after 300 frames would
    // show it.
    map->setPosition(-1234.5f, 67.25f);
    map->setScale(1.0f);
    physicsScene()->addChild(map);
    auto* k = PhysicsBody::createBox({10, 10});
    k->setDynamic(false);
    Node* n = place(k, {1001.3f, 333.7f}, map);
    frames(300);
    EXPECT_EQ(n->getPosition(), Vec2(1001.3f, 333.7f));
}

TEST_F(PhysicsWorldTest, ARotatingBodyTurnsItsNodeAndATurnedNodeTurnsItsBody) {
    gameSettings();
    auto* body = PhysicsBody::createBox({20, 20});
    body->setGravityEnabled(false);
    Node* n = place(body, {400, 400});
    // Angular velocity is in radians with counterclockwise positive, node rotation in degrees with
    // clockwise positive, so -pi for half a second reads as +90.
    body->setAngularVelocity(-float(M_PI)); // half a turn clockwise per physics second
    frames(6);                              // half a physics second
    EXPECT_NEAR(n->getRotation(), 90, 0.01);
    EXPECT_NEAR(body->getRotation(), 90, 0.01);
    // Left spinning, the body would turn another 15 degrees in the next frame and miss the
    // expected 30.
    body->setAngularVelocity(0);
    n->setRotation(30);
    frames(1);
    EXPECT_NEAR(body->getRotation(), 30, 1e-3);
}

TEST_F(PhysicsWorldTest, GravityOffLeavesOneBodyFloatingWhileAnotherFalls) {
    gameSettings();
    auto* floating = PhysicsBody::createCircle(5);
    auto* falling = PhysicsBody::createCircle(5);
    floating->setGravityEnabled(false);
    Node* nf = place(floating, {100, 500});
    Node* nd = place(falling, {200, 500});
    // 2.5 physics seconds, a drop of about 306, so the falling ball is well below 400.
    frames(30);
    EXPECT_EQ(nf->getPosition(), Vec2(100, 500));
    EXPECT_LT(nd->getPositionY(), 400);
    floating->setGravityEnabled(true);
    frames(1);
    EXPECT_LT(nf->getPositionY(), 500);
}

// A force acts for the next substep only: with ten substeps of 1/120 s its whole effect is F·m⁻¹/120.
TEST_F(PhysicsWorldTest, AForceActsForOneSubstepOnly) {
    gameSettings();
    auto* body = PhysicsBody::createCircle(5, PhysicsMaterial(0, 0, 0)); // mass 1
    body->setGravityEnabled(false);
    Node* n = place(body, {100, 300});
    // One substep gives 1200 / 120 = 10; acting through all ten, the force would give 100.
    body->applyForce({1200, 0});
    frames(1);
    EXPECT_NEAR(body->getVelocity().x, 1200.0 / 120, 1e-4);
    frames(3);
    EXPECT_NEAR(body->getVelocity().x, 10, 1e-4) << "gone after one substep";
    EXPECT_GT(n->getPositionX(), 100);

    body->applyForce({600, 0});
    // Clears the force before a step can use it; otherwise 600 / 120 = 5 would raise the velocity
    // to 15.
    body->resetForces();
    frames(1);
    EXPECT_NEAR(body->getVelocity().x, 10, 1e-4);
}

TEST_F(PhysicsWorldTest, KinematicBodiesIgnoreGravityAndForcesButFollowTheirNode) {
    gameSettings();
    auto* body = PhysicsBody::createBox({40, 40});
    body->setDynamic(false);
    Node* n = place(body, {500, 500});
    body->applyForce({0, 100000});
    frames(10);
    EXPECT_EQ(n->getPosition(), Vec2(500, 500));
    EXPECT_EQ(body->getPosition(), Vec2(500, 500));
    // Moved by hand, a kinematic body takes its node's place within one frame.
    n->setPosition(520, 480);
    frames(1);
    EXPECT_EQ(body->getPosition(), Vec2(520, 480));
    body->setDynamic(true);
    frames(1);
    EXPECT_LT(n->getPositionY(), 480) << "dynamic again, it falls";
}

} // namespace
} // namespace tarbo::test
