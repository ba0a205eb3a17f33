// A physics world working in a chosen node's space (a level's map moved by a camera), and static
// bodies: ground that stands still in that space and costs a step nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;

namespace {

class PhysicsSpaceNodeTest : public tarbo::test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        gameSettings();
        layer = Node::create();
        physicsScene()->addChild(layer);
        map = Node::create();
        layer->addChild(map);
    }

    /// A ball of radius 10 whose bottom is at `bottomY` in the map.
    PhysicsBody* ball(float x, float bottomY, Node* parent) {
        auto* body = PhysicsBody::createCircle(10, PhysicsMaterial(0, 0, 1));
        body->setContactTestBitmask(PhysicsShape::ALL_BITS);
        place(body, {x, bottomY + 10}, parent);
        return body;
    }

    /// Ground whose upper surface is at `surfaceY` of the map, on a static holder.
    PhysicsBody* staticGround(float surfaceY) {
        PhysicsShape* edge = ground(surfaceY, -2000, 20000, map);
        edge->getBody()->setStatic(true);
        return edge->getBody();
    }

    Node* layer = nullptr; // the game layer (it zooms at a win)
    Node* map = nullptr;   // the camera moves it
};

TEST_F(PhysicsSpaceNodeTest, MovingTheMapMovesNoBodyAndChangesNothingThatHappens) {
    // The same drop twice: once with a still map, once with the camera moving the map every frame.
    auto drop = [&](bool moveCamera) {
        world()->setSpaceNode(map);
        staticGround(100);
        PhysicsBody* b = ball(300, 250, map);
        std::vector<Vec2> path;
        for (int i = 0; i < 90; ++i) {
            if (moveCamera) map->setPosition(map->getPosition() + Vec2(-37.3f, 3.7f));
            frames(1);
            path.push_back(b->getNode()->getPosition());
        }
        b->getNode()->removeFromParent();
        map->removeAllChildren();
        map->setPosition(Vec2::ZERO);
        return path;
    };
    std::vector<Vec2> still = drop(false), moving = drop(true);
    ASSERT_EQ(still.size(), moving.size());
    for (size_t i = 0; i < still.size(); ++i) EXPECT_EQ(still[i], moving[i]) << "frame " << i;
    // And it came to rest on the ground.
    EXPECT_NEAR(still.back().y, 110, 0.5f);
}

TEST_F(PhysicsSpaceNodeTest, ContactPointsAndBodyPositionsAreInTheMapsSpace) {
    world()->setSpaceNode(map);
    staticGround(100);
    map->setPosition(-5000, -300);
    PhysicsBody* b = ball(5600, 105, map);
    tarbo::test::ContactLog log;
    listen(log);
    frames(20);
    ASSERT_FALSE(log.begins.empty());
    const PhysicsContactData& d = log.begins.front().data;
    ASSERT_GE(d.count, 1);
    EXPECT_NEAR(d.points[0].x, 5600, 1);
    EXPECT_NEAR(d.points[0].y, 100, 1);
    EXPECT_NEAR(b->getPosition().x, 5600, 0.01f);
    EXPECT_NEAR(b->getPosition().y, 110, 0.5f);
}

TEST_F(PhysicsSpaceNodeTest, ZoomingAnAncestorOfTheMapLeavesABodyAtRest) {
    world()->setSpaceNode(map);
    staticGround(100);
    PhysicsBody* b = ball(400, 100, map);
    frames(30);
    const Vec2 rest = b->getNode()->getPosition();
    for (int i = 1; i <= 30; ++i) {
        layer->setScale(1 + 0.2f * float(i) / 30);
        frames(1);
    }
    EXPECT_NEAR(b->getNode()->getPosition().y, rest.y, 0.05f);
    EXPECT_NEAR(b->getVelocity().y, 0, 1);
}

TEST_F(PhysicsSpaceNodeTest, ABodyOutsideTheMapIsPlacedThroughWorldSpace) {
    world()->setSpaceNode(map);
    map->setPosition(-1000, -50);
    auto* body = PhysicsBody::create();
    body->setGravityEnabled(false);
    place(body, {200, 300}); // a child of the scene, beside the game layer
    frames(1);
    EXPECT_NEAR(body->getPosition().x, 1200, 0.01f);
    EXPECT_NEAR(body->getPosition().y, 350, 0.01f);
}

TEST_F(PhysicsSpaceNodeTest, TheWorldForgetsASpaceNodeThatDies) {
    Node* doomed = Node::create();
    layer->addChild(doomed);
    world()->setSpaceNode(doomed);
    PhysicsBody* b = ball(100, 500, doomed);
    (void)b;
    frames(2);
    doomed->removeFromParent();
    frames(2); // the node is gone; the world must not reach it
    EXPECT_EQ(world()->getSpaceNode(), nullptr);
}

TEST_F(PhysicsSpaceNodeTest, StaticGroundCarriesADroppedBall) {
    PhysicsBody* g = staticGround(100);
    EXPECT_TRUE(g->isStatic());
    EXPECT_FALSE(g->isDynamic());
    PhysicsBody* b = ball(300, 200, map);
    frames(60);
    EXPECT_NEAR(b->getNode()->getPosition().y, 110, 0.5f);
}

TEST_F(PhysicsSpaceNodeTest, MovingAStaticBodysNodeMovesItsShapes) {
    PhysicsBody* g = staticGround(100);
    frames(1);
    // Lowered by 60 before anything lands: a ball dropped now falls past 100 onto 40.
    g->getNode()->setPosition(0, -60);
    PhysicsBody* b = ball(300, 200, map);
    frames(90);
    EXPECT_NEAR(b->getNode()->getPosition().y, 50, 0.5f);
}

TEST_F(PhysicsSpaceNodeTest, StaticAndKinematicSwitchBackAndForth) {
    auto* body = PhysicsBody::create();
    body->setStatic(true);
    EXPECT_TRUE(body->isStatic());
    EXPECT_FALSE(body->isDynamic());
    body->setStatic(false);
    EXPECT_FALSE(body->isStatic());
    EXPECT_FALSE(body->isDynamic()); // kinematic
    body->setStatic(true);
    body->setDynamic(true);
    EXPECT_FALSE(body->isStatic());
    EXPECT_TRUE(body->isDynamic());
}

TEST_F(PhysicsSpaceNodeTest, AStaticBodyAddedInsideAContactCallbackJoinsAfterTheStep) {
    staticGround(100);
    PhysicsBody* first = ball(300, 150, map);
    (void)first;
    PhysicsBody* shelf = nullptr;
    tarbo::test::ContactLog log;
    listen(log, [&](PhysicsContact&) {
        if (!shelf) {
            // A shelf at 300 under a second ball's path, made while the world is locked.
            PhysicsShape* edge = ground(300, 900, 1100, map);
            shelf = edge->getBody();
            shelf->setStatic(true);
        }
        return true;
    });
    frames(30);
    ASSERT_NE(shelf, nullptr);
    PhysicsBody* second = ball(1000, 400, map);
    frames(60);
    EXPECT_NEAR(second->getNode()->getPosition().y, 310, 0.5f);
}

} // namespace
