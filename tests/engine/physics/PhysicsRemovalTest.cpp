// Removing things while the world steps: from inside contact callbacks (deferred to the end of the
// step), from inside a separate that a removal caused, and with the whole scene. Run these under
// the sanitizer preset too: the faults they guard against are use-after-free.
#include <algorithm>

#include "PhysicsFixture.h"

using namespace engine;

namespace tarbo::test {
namespace {

// Drops balls towards a floor, takes bodies, nodes, shapes or joints away at awkward moments, then
// checks the contact log and what the world still holds. The parameterized test pairs a callback
// phase with a way of removing: the callback asks for the removal, and most checks wait until the
// frames have run and the deferred work is done. The single tests after it cover a removal that
// starts outside a step, changes made in a callback, and scenes that end or never run. Listeners
// capture the log by reference, so it has to outlive their callbacks.
constexpr int ALL = PhysicsShape::ALL_BITS;

enum class When { BEGIN, PRESOLVE, POSTSOLVE };
// The ways differ in what stays behind: REMOVE_FROM_WORLD leaves the body on its node,
// REMOVE_SHAPE leaves body and node in place, and REMOVE_NODE takes the node away together with
// its body.
enum class How { REMOVE_FROM_WORLD, DETACH_BODY, REPLACE_BODY, REMOVE_NODE, REMOVE_SHAPE };

struct RemovalCase {
    // Also the suffix of the generated test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    When when;
    How how;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class PhysicsRemovalTest : public PhysicsFixture, public ::testing::WithParamInterface<RemovalCase> {
protected:
    // Searches by tag, so a caller can ask about a shape whose pointer may no longer be valid.
    static bool hasTag(const std::vector<PhysicsShape*>& shapes, int tag) {
        return std::any_of(shapes.begin(), shapes.end(), [tag](PhysicsShape* s) { return s->getTag() == tag; });
    }
};

TEST_P(PhysicsRemovalTest, ABallRemovesItselfFromInsideItsOwnContactCallback) {
    const RemovalCase& c = GetParam();
    gameSettings();
    PhysicsShape* floor = ground(100);
    auto* ballBody = PhysicsBody::createCircle(10);
    ballBody->setContactTestBitmask(ALL);
    // The ball's bottom starts at 115, 15 above the floor, so the contact begins several frames
    // into the run, inside a step.
    Node* ball = place(ballBody, {500, 125});
    const PhysicsShape* ballShape = ballBody->getFirstShape(); // compared, never read after removal
    ballBody->getFirstShape()->setTag(7);

    bool removed = false;
    auto removeBall = [&] {
        // Pre-solve and post-solve can be called again while the shapes touch, so only the first
        // call removes.
        if (removed) return;
        removed = true;
        switch (c.how) {
        case How::REMOVE_FROM_WORLD: ballBody->removeFromWorld(); break;
        case How::DETACH_BODY: ball->setPhysicsBody(nullptr); break;
        // The new box has no tag 7. At rest it would span 100 to 110 and touch the point queried
        // below, and the tag tells it from the old ball.
        case How::REPLACE_BODY: ball->setPhysicsBody(PhysicsBody::createBox({10, 10})); break;
        case How::REMOVE_NODE: ball->removeFromParent(); break;
        case How::REMOVE_SHAPE: ballBody->removeShape(ballBody->getFirstShape()); break;
        }
        // Still inside the step: the contact's shapes and bodies must answer as before.
        EXPECT_TRUE(world()->isLocked());
    };
    ContactLog log;
    // listen logs the begin before it calls this lambda, so the entry is written before the
    // removal is asked for.
    auto* l = listen(log, [&](PhysicsContact&) {
        if (c.when == When::BEGIN) removeBall();
        return true;
    });
    l->onContactPreSolve = [&](PhysicsContact&, PhysicsContactPreSolve&) {
        if (c.when == When::PRESOLVE) removeBall();
        return true;
    };
    l->onContactPostSolve = [&](PhysicsContact&, const PhysicsContactPostSolve&) {
        if (c.when == When::POSTSOLVE) removeBall();
    };
    // Copied first, because the assignment below replaces the handler that writes separates to the
    // log.
    auto recordSeparate = l->onContactSeparate;
    std::vector<std::string> nodeNames;
    l->onContactSeparate = [&, recordSeparate](PhysicsContact& contact) {
        recordSeparate(contact);
        // What the game does in its separate: walk from the shapes to their bodies and nodes.
        for (PhysicsShape* s : {contact.getShapeA(), contact.getShapeB()}) {
            // A failed ASSERT leaves only this lambda, so the test body goes on to its own checks.
            ASSERT_NE(s->getBody(), nullptr);
            // A body may have lost its node by now, as when it was detached, so a null node is
            // skipped.
            if (Node* n = s->getBody()->getNode()) nodeNames.push_back(n->getName());
        }
    };
    ball->setName("ball");

    frames(30);
    ASSERT_TRUE(removed);
    ASSERT_EQ(log.begins.size(), 1u);
    ASSERT_EQ(log.separates.size(), 1u) << "the contact ends when the ball leaves";
    // Begin and separate must pass the same record address, or a table keyed by it could not match
    // the two.
    EXPECT_EQ(log.separates[0].key, log.begins[0].key);
    EXPECT_EQ(log.beginsBetween(ballShape, floor), 1);
    // A ball of radius 10 resting on the floor at 100 would have its centre here.
    EXPECT_FALSE(hasTag(world()->getShapesAtPoint({500, 110}), 7));
    EXPECT_FALSE(world()->isLocked());
    // Here the body is still attached to the ball's node, so it can still be asked for its world.
    if (c.how == How::REMOVE_FROM_WORLD) {
        EXPECT_EQ(ballBody->getWorld(), nullptr);
    }
    if (c.how == How::REMOVE_FROM_WORLD) {
        Vec2 at = ball->getPosition();
        frames(10);
        EXPECT_EQ(ball->getPosition(), at) << "out of the world, the node is left where it was";
    }
    if (c.how == How::REMOVE_SHAPE) {
        EXPECT_TRUE(ballBody->getShapes().empty());
        EXPECT_LT(ball->getPositionY(), 90) << "with nothing to stand on, the body fell through";
    }
    if (c.how == How::REMOVE_NODE) {
        EXPECT_NE(std::find(nodeNames.begin(), nodeNames.end(), "ball"), nodeNames.end())
            << "a removed node stays alive until its body's contacts have ended";
    }
}

// All five ways run from begin; pre-solve and post-solve take two each, nine cases in all.
INSTANTIATE_TEST_SUITE_P(Table, PhysicsRemovalTest,
                         ::testing::Values(RemovalCase{"BeginRemoveFromWorld", When::BEGIN, How::REMOVE_FROM_WORLD},
                                           RemovalCase{"BeginDetachBody", When::BEGIN, How::DETACH_BODY},
                                           RemovalCase{"BeginReplaceBody", When::BEGIN, How::REPLACE_BODY},
                                           RemovalCase{"BeginRemoveNode", When::BEGIN, How::REMOVE_NODE},
                                           RemovalCase{"BeginRemoveShape", When::BEGIN, How::REMOVE_SHAPE},
                                           RemovalCase{"PreSolveRemoveNode", When::PRESOLVE, How::REMOVE_NODE},
                                           RemovalCase{"PreSolveRemoveShape", When::PRESOLVE, How::REMOVE_SHAPE},
                                           RemovalCase{"PostSolveDetachBody", When::POSTSOLVE, How::DETACH_BODY},
                                           RemovalCase{"PostSolveRemoveNode", When::POSTSOLVE, How::REMOVE_NODE}),
                         [](const auto& info) { return std::string(info.param.name); });

class PhysicsRemovalCases : public PhysicsFixture {};

// The game takes an item's body away in its frame update; the separate that follows removes the
// ground under it, inside the removal.
TEST_F(PhysicsRemovalCases, ASeparateCausedByARemovalMayRemoveMore) {
    gameSettings();
    Node* floorHolder = Node::create();
    physicsScene()->addChild(floorHolder);
    // The ground hangs under floorHolder, so removing that one node takes the ground's body with
    // it.
    ground(100, -2000, 20000, floorHolder);
    auto* ballBody = PhysicsBody::createCircle(10);
    ballBody->setContactTestBitmask(ALL);
    // The ball starts 2 above the floor, so five frames are enough for a live contact.
    Node* ball = place(ballBody, {500, 112});
    ContactLog log;
    auto* l = listen(log);
    auto record = l->onContactSeparate;
    l->onContactSeparate = [&, record](PhysicsContact& c) {
        record(c);
        floorHolder->removeFromParent();
        // The world is locked while it reports this separate, although no step is running, so the
        // ground's removal has to wait until the callback returns.
        EXPECT_TRUE(world()->isLocked());
    };
    frames(5);
    ASSERT_EQ(log.begins.size(), 1u);
    ball->removeFromParent(); // outside any step
    // No frame runs in between: the separate has to arrive inside removeFromParent itself.
    EXPECT_EQ(log.separates.size(), 1u);
    EXPECT_TRUE(world()->getBodies().empty()) << "the ground left right after, in the same call";
    frames(2);
}

TEST_F(PhysicsRemovalCases, JointsAndNewBodiesMadeInACallbackWaitForTheEndOfTheStep) {
    gameSettings();
    PhysicsShape* floor = ground(100);
    auto* bob = PhysicsBody::createCircle(10);
    auto* hook = PhysicsBody::createCircle(2);
    bob->setContactTestBitmask(ALL);
    // The hook must not fall, since the rod turns around it.
    hook->setDynamic(false);
    Node* nbob = place(bob, {500, 125});
    place(hook, {520, 125});
    // The bob swings down on a rod of 20 around the hook and hits the floor on the way.
    auto* pin = PinJoint::create(hook, bob, Vec2(520, 125));
    // At its lowest the bob's centre would be at 125 - 20 = 105 and its bottom at 95, below the
    // floor, so it touches on the way, with its centre at about 110.
    ASSERT_TRUE(world()->addJoint(pin));
    // Keeps the new body alive for the checks and, once set, tells the callback that its work is
    // done.
    Retained<PhysicsBody> spawned;
    ContactLog log;
    listen(log, [&](PhysicsContact& c) {
        if (spawned || (c.getShapeA() != floor && c.getShapeB() != floor)) return true;
        pin->removeFromWorld();
        EXPECT_EQ(pin->getWorld(), nullptr);
        spawned = PhysicsBody::createCircle(5);
        place(spawned.get(), {800, 400});
        EXPECT_EQ(spawned->getWorld(), world()) << "it belongs at once";
        return true;
    });
    frames(30);
    ASSERT_GE(log.begins.size(), 1u);
    EXPECT_TRUE(world()->getJoints().empty());
    EXPECT_TRUE(bob->getJoints().empty());
    ASSERT_TRUE(spawned);
    EXPECT_LT(spawned->getPosition().y, 400) << "the new body joined the simulation";
    // With the rod the bob could not get left of 520 - 20 = 500, so passing 450 shows that the
    // constraint is gone.
    bob->setVelocity({-200, 0});
    frames(30);
    EXPECT_LT(nbob->getPositionX(), 450) << "no rod holds the bob any more";
}

TEST_F(PhysicsRemovalCases, ReplacingTheSceneWithContactsAliveIsQuiet) {
    gameSettings();
    ground(100);
    // Retained because the old scene's nodes go with it, and the body is still read afterwards.
    Retained<PhysicsBody> ball(PhysicsBody::createCircle(10));
    ball->setContactTestBitmask(ALL);
    place(ball.get(), {500, 112});
    ContactLog log;
    listen(log);
    frames(5);
    ASSERT_EQ(log.begins.size(), 1u);
    // world() still goes through the replaced scene after this, so the checks use only the ball
    // and the log.
    Stage::getInstance()->replaceScene(Scene::createWithPhysics());
    frames(3);
    EXPECT_EQ(ball->getWorld(), nullptr);
    EXPECT_TRUE(log.separates.empty()) << "a listener of the old scene has stopped listening";
}

TEST_F(PhysicsRemovalCases, ASceneThatNeverRanLetsGoOfItsBodies) {
    // Outlives the scene below, so it would be left with a dangling world pointer if the dying
    // world did not clear it.
    Retained<PhysicsBody> loose(PhysicsBody::createCircle(5));
    {
        Retained<Scene> scene(Scene::createWithPhysics());
        // Added straight to the world without a node, so it belongs to it although the scene never
        // runs.
        scene->getPhysicsWorld()->addBody(loose.get());
        auto* onNode = PhysicsBody::createCircle(5);
        Node* n = Node::create();
        n->setPhysicsBody(onNode);
        scene->addChild(n);
        EXPECT_EQ(onNode->getWorld(), nullptr) << "the scene is not running";
        frames(1);
    }
    frames(1);
    EXPECT_EQ(loose->getWorld(), nullptr);
}

} // namespace
} // namespace tarbo::test
