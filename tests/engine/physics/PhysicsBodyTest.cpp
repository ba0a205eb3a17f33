// Bodies and shapes: mass and moment, density changes, node attachment and the world's membership,
// body-wide filters, point queries, and refused shapes.
#include <chipmunk/chipmunk.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "physics/PhysicsInternal.h"

using namespace engine;

namespace tarbo::test {
namespace {

// Every mask bit set, so a mask with this value meets any category other than zero.
constexpr int ALL = PhysicsShape::ALL_BITS;

class PhysicsBodyTest : public PhysicsFixture {};

// One row of the mass table: how to build a body and the mass it must report.
struct MassCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    // A factory and not a finished body, because the table is built while tests are registered and
    // the body should be made when its test runs.
    std::function<PhysicsBody*()> make;
    double mass;
};
void PrintTo(const MassCase& c, std::ostream* os) { *os << c.name; }

class PhysicsMassTest : public ::testing::TestWithParam<MassCase> {};

TEST_P(PhysicsMassTest, MassIsDensityTimesAreaOrOneWithoutDensity) {
    // Holds the body through the checks, independently of the release pool.
    Retained<PhysicsBody> body(GetParam().make());
    ASSERT_TRUE(body);
    // The tolerance is a thousandth of the expected mass, so heavy and light rows are held to the
    // same relative precision.
    EXPECT_NEAR(body->getMass(), GetParam().mass, 1e-3 * GetParam().mass);
    // The moment must be positive and finite even for a body without shapes or density, or it
    // could not be turned sensibly by the solver.
    EXPECT_GT(body->getMoment(), 0);
    EXPECT_TRUE(std::isfinite(body->getMoment()));
    // No frame runs in this suite, so the pool is emptied by hand.
    ReleasePool::getInstance().clear();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsMassTest,
    ::testing::Values(MassCase{"EmptyBody", [] { return PhysicsBody::create(); }, 1},
                      MassCase{"DensityZeroBox",
                               [] {
                                   // An area of 3000 at density 0 would weigh nothing, so the body
                                   // falls back to mass 1.
                                   return PhysicsBody::createBox({40, 75}, PhysicsMaterial(0, 0, 1));
                               },
                               1},
                      MassCase{"DensityZeroSegment",
                               [] {
                                   // An edge body is not dynamic, yet it too reports the fallback
                                   // of 1 and not an infinite mass.
                                   return PhysicsBody::createEdgeSegment({0, 0}, {100, 0}, {}, 10);
                               },
                               1},
                      MassCase{"Box",
                               [] {
                                   // 10 × 20 at density 2 is 400.
                                   return PhysicsBody::createBox({10, 20}, PhysicsMaterial(2, 0, 0));
                               },
                               400},
                      MassCase{"Circle", [] { return PhysicsBody::createCircle(10, PhysicsMaterial(1, 0, 0)); },
                               M_PI * 100},
                      MassCase{"Triangle",
                               [] {
                                   // The area is 30 × 20 / 2 = 300, and density 0.5 makes it 150.
                                   const Vec2 t[3] = {{0, 0}, {30, 0}, {0, 20}};
                                   return PhysicsBody::createPolygon(t, 3, PhysicsMaterial(0.5f, 0, 0));
                               },
                               150},
                      MassCase{"TwoShapesAddUp",
                               [] {
                                   // The 10 × 10 box weighs 100, the circle without density adds
                                   // nothing, and the 5 × 4 box at density 3 adds 60. One shape
                                   // with density is enough to leave the fallback behind.
                                   auto* b = PhysicsBody::createBox({10, 10}, PhysicsMaterial(1, 0, 0));
                                   b->addShape(PhysicsCircle::create(1, PhysicsMaterial(0, 0, 0)));
                                   b->addShape(PhysicsBox::create({5, 4}, PhysicsMaterial(3, 0, 0), {20, 0}));
                                   return b;
                               },
                               160}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsBodyTest, DensityChangesAndShapeRemovalUpdateTheMass) {
    auto* body = PhysicsBody::createBox({72, 70}, PhysicsMaterial(0, 0, 0));
    auto* lip = body->addShape(PhysicsPolygon::create({{-35, 36}, {35, 36}}, PhysicsMaterial(0, 0, 1)));
    ASSERT_NE(lip, nullptr) << "a two-point polygon is a plain segment";
    // A segment encloses no area, so no density can give the lip any mass.
    EXPECT_EQ(lip->getArea(), 0);
    EXPECT_EQ(body->getMass(), 1);
    Node* n = place(body, {300, 300});
    // The density changes while the body is already in the world. The box then weighs 100 × 5040 =
    // 504000, and the lip still adds nothing.
    for (PhysicsShape* s : body->getShapes()) s->setDensity(100); // the brick turning into a block
    EXPECT_NEAR(body->getMass(), 100 * 72 * 70, 1);
    // The first shape is the box the body was created with; the lip was added after it.
    body->removeShape(body->getFirstShape());
    EXPECT_EQ(body->getMass(), 1) << "only the massless lip is left";
    EXPECT_EQ(body->getShapes().size(), 1u);
    body->setRotationEnabled(false);
    // An infinite moment is how Chipmunk is told that no torque may turn a body.
    EXPECT_TRUE(std::isinf(body->getMoment()));
    frames(2);
    // Blocking rotation and falling back to mass 1 must not stop the body from falling.
    EXPECT_LT(n->getPositionY(), 300);
}

TEST_F(PhysicsBodyTest, ShapesAddedInBulkWeighWhatTheirShapesWeigh) {
    // A coin row of 300 circles on one dynamic body: mass and moment are the sums over the shapes.
    auto* body = PhysicsBody::create();
    double moment = 0;
    for (int i = 0; i < 300; ++i) {
        // Circles sit 4 apart with small steps in height, so the offsets dominate the moment and
        // an error in handling them would show.
        Vec2 at(float(i * 4), float(i % 3));
        body->addShape(PhysicsCircle::create(1, PhysicsMaterial(2, 0, 0), at));
        // A circle of radius 1 at density 2 weighs 2π. Chipmunk's helper adds mass times the
        // squared offset, which moves the moment to the body's origin.
        moment += cpMomentForCircle(2 * M_PI, 0, 1, cpv(at.x, at.y));
    }
    EXPECT_NEAR(body->getMass(), 300 * 2 * M_PI, 1e-3);
    EXPECT_NEAR(body->getMoment(), moment, 1e-6 * moment);
    Node* n = place(body, {0, 500});
    frames(3);
    // Reads the mass from Chipmunk's own body, because the wrapper could report the right sum
    // without having passed it on.
    EXPECT_NEAR(cpBodyGetMass(PhysicsBody::Internal::of(body).handle), 300 * 2 * M_PI, 1e-3)
        << "Chipmunk steps it with that mass";
    EXPECT_LT(n->getPositionY(), 500);
}

TEST_F(PhysicsBodyTest, AShapeAddedInTheWorldCountsBeforeTheNextStepAndTheNextImpulse) {
    auto* body = PhysicsBody::createBox({10, 10}, PhysicsMaterial(1, 0, 0));
    place(body, {0, 1000});
    frames(1);
    body->addShape(PhysicsBox::create({10, 30}, PhysicsMaterial(1, 0, 0), {20, 0}));
    // Clears the speed gained from falling in the first frame, so the impulse alone decides the
    // velocity read next.
    body->setVelocity(Vec2::ZERO);
    body->applyImpulse({400, 0});
    // With the old mass of 100 the result would be 4, so 1 shows that the new shape was counted
    // before any step ran.
    EXPECT_NEAR(body->getVelocity().x, 1.0, 1e-4) << "impulse / (100 + 300)";
    frames(1);
    EXPECT_DOUBLE_EQ(cpBodyGetMass(PhysicsBody::Internal::of(body).handle), 400);
}

TEST_F(PhysicsBodyTest, ABodyTurningDynamicTakesTheMassOfItsShapes) {
    auto* body = PhysicsBody::create();
    // Switched before any shape is added, so the shapes gather on a body whose mass does not yet
    // matter to the solver.
    body->setDynamic(false);
    place(body, {0, 1000});
    for (int i = 0; i < 10; ++i) body->addShape(PhysicsBox::create({2, 5}, PhysicsMaterial(1, 0, 0), {float(i), 0}));
    frames(1);
    // Ten boxes of 2 × 5 weigh 10 each. The sum of 100 must reach Chipmunk at this switch, since
    // no shape is added later to trigger it.
    body->setDynamic(true);
    frames(1);
    EXPECT_DOUBLE_EQ(cpBodyGetMass(PhysicsBody::Internal::of(body).handle), 100);
    EXPECT_DOUBLE_EQ(body->getMass(), 100);
}

TEST_F(PhysicsBodyTest, ANodeHasOneBodyAndItsBodyIsInTheWorldWhileTheNodeRuns) {
    auto* first = PhysicsBody::createCircle(5);
    auto* second = PhysicsBody::createCircle(5);
    // The node lets go of this body when it is replaced, and the checks after that still read it.
    Retained<PhysicsBody> keepFirst(first);
    Node* n = place(first, {100, 100});
    EXPECT_EQ(first->getNode(), n);
    EXPECT_EQ(first->getWorld(), world());

    n->setPhysicsBody(second);
    EXPECT_EQ(n->getPhysicsBody(), second);
    EXPECT_EQ(first->getNode(), nullptr);
    EXPECT_EQ(first->getWorld(), nullptr) << "the replaced body left";
    EXPECT_EQ(second->getWorld(), world());
    ASSERT_EQ(world()->getBodies().size(), 1u);

    // Keeps the node alive between leaving the scene and being added back.
    Retained<Node> keep(n);
    n->removeFromParent();
    EXPECT_EQ(second->getWorld(), nullptr);
    physicsScene()->addChild(n);
    EXPECT_EQ(second->getWorld(), world());

    // Leaving the world is separate from leaving the node: the link to the node remains, but
    // physics no longer moves it.
    second->removeFromWorld();
    EXPECT_EQ(second->getWorld(), nullptr);
    EXPECT_EQ(second->getNode(), n) << "it stays on its node";
    Vec2 at = n->getPosition();
    frames(5);
    EXPECT_EQ(n->getPosition(), at);

    Node* other = place(nullptr, {0, 0});
    other->setPhysicsBody(second); // moving a body to another node takes it off the first
    EXPECT_EQ(n->getPhysicsBody(), nullptr);
    // The new node is running, so attaching the body brings it back into the world although it had
    // been taken out explicitly.
    EXPECT_EQ(second->getWorld(), world());
}

TEST_F(PhysicsBodyTest, BodyFiltersReachEveryShapeIncludingLaterOnes) {
    auto* body = PhysicsBody::createBox({10, 10});
    // Filters are set while the body has a single shape; the circle added afterwards must receive
    // the same values.
    body->setGroup(-3);
    body->setContactTestBitmask(ALL);
    body->setCategoryBitmask(4);
    auto* later = body->addShape(PhysicsCircle::create(3));
    for (PhysicsShape* s : body->getShapes()) {
        EXPECT_EQ(s->getGroup(), -3);
        EXPECT_EQ(s->getContactTestBitmask(), ALL);
        EXPECT_EQ(s->getCategoryBitmask(), 4);
        EXPECT_EQ(s->getCollisionBitmask(), ALL) << "never set on the body, so the shape's own";
    }
    EXPECT_EQ(later->getBody(), body);
    auto* stranger = PhysicsBody::create();
    EXPECT_EQ(stranger->addShape(later), nullptr) << "a shape belongs to one body";
    place(body, {0, 0});
}

TEST_F(PhysicsBodyTest, EdgeBodiesAreNotDynamic) {
    const Vec2 pts[3] = {{0, 0}, {100, 0}, {200, 50}};
    EXPECT_FALSE(PhysicsBody::createEdgeChain(pts, 3)->isDynamic());
    EXPECT_FALSE(PhysicsBody::createEdgeSegment({0, 0}, {1, 0})->isDynamic());
    EXPECT_TRUE(PhysicsBody::createBox({1, 1})->isDynamic());
    auto* chain = PhysicsEdgeChain::create(pts, 3, {}, 10);
    // Three points make two segments, and the chain holds one Chipmunk shape for each.
    EXPECT_EQ(PhysicsShape::Internal::of(chain).handles.size(), 2u);
    EXPECT_EQ(chain->getBorder(), 10);
}

TEST_F(PhysicsBodyTest, SwitchingAMovingBodyBetweenDynamicAndNotKeepsItsVelocity) {
    // Both paths matter because the velocity has to survive the switch with or without a world.
    for (bool inWorld : {true, false}) {
        SCOPED_TRACE(inWorld ? "in a world" : "in no world yet");
        auto* body = PhysicsBody::createBox({10, 10});
        // Without gravity the velocity stays exactly as set, so the checks can compare it
        // directly.
        body->setGravityEnabled(false);
        Node* node = inWorld ? place(body, {100, 100}) : nullptr;
        body->setVelocity({30, -12});
        body->setAngularVelocity(2);
        body->setDynamic(false);
        EXPECT_EQ(body->getVelocity(), Vec2(30, -12));
        EXPECT_FLOAT_EQ(body->getAngularVelocity(), 2);
        if (node) {
            frames(1); // not dynamic, it still moves at its velocity
            // One frame at 30 units a second moves the node by 30 times the frame's length.
            EXPECT_NEAR(node->getPositionX(), 100 + 30 * kFrame, 1e-3);
            EXPECT_NEAR(node->getPositionY(), 100 - 12 * kFrame, 1e-3);
        }
        body->setDynamic(true);
        EXPECT_EQ(body->getVelocity(), Vec2(30, -12));
        EXPECT_FLOAT_EQ(body->getAngularVelocity(), 2);
    }
}

TEST_F(PhysicsBodyTest, PointQueriesFindShapesWhereTheirNodesAreNow) {
    auto* holder = PhysicsBody::create();
    holder->setDynamic(false);
    // The border of 10 thickens the line at y = 290, so it covers y from 280 to 300. A point at
    // 295 hits and one at 250 misses.
    auto* edge = holder->addShape(PhysicsEdgeSegment::create({0, 290}, {400, 290}, {}, 10));
    Node* map = Node::create();
    physicsScene()->addChild(map);
    place(holder, {0, 0}, map);
    auto* itemBody = PhysicsBody::createBox({20, 40});
    itemBody->setDynamic(false);
    itemBody->getFirstShape()->setSensor(true);
    place(itemBody, {600, 300}, map);
    // Simulation is frozen, so later changes in query results can come from moved nodes alone.
    world()->setAutoStep(false);
    frames(1);

    EXPECT_EQ(world()->getShapeAtPoint({100, 295}), edge);
    EXPECT_EQ(world()->getShapeAtPoint({600, 310}), itemBody->getFirstShape()) << "sensors count";
    EXPECT_EQ(world()->getShapeAtPoint({100, 250}), nullptr);

    // Both bodies hang under this node, so the edge now spans x from -100 to 300 and the item is
    // centred on x = 500.
    map->setPosition(-100, 0);
    frames(1); // frozen, but bodies follow the map
    // This point lay on the edge before the move. It is now 50 past the end, beyond the border of
    // 10.
    EXPECT_EQ(world()->getShapeAtPoint({350, 295}), nullptr) << "the edge now ends at x = 300";
    EXPECT_EQ(world()->getShapeAtPoint({250, 295}), edge);
    EXPECT_EQ(world()->getShapesAtPoint({500, 300}).size(), 1u);
    EXPECT_TRUE(edge->contains({-50, 299}));
    int seen = 0;
    world()->queryPoint(
        [&](PhysicsWorld&, PhysicsShape& s) {
            ++seen;
            return &s != edge;
        },
        {250, 295});
    // The item is far from this point, so the edge is the one shape handed to the callback.
    EXPECT_EQ(seen, 1);
}

TEST_F(PhysicsBodyTest, BadShapesAreRefusedWithAReason) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it must be replaced before the test ends.
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    const Vec2 one[1] = {{1, 1}};
    // Three equal points are no better than one: they leave no area for a polygon and no length
    // for a chain.
    const Vec2 same[3] = {{2, 2}, {2, 2}, {2, 2}};
    const Vec2 nan[3] = {{0, 0}, {NAN, 1}, {1, 0}};
    EXPECT_EQ(PhysicsBody::createBox({0, 10}), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(-1), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon(one, 1), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon(same, 3), nullptr);
    EXPECT_EQ(PhysicsBody::createPolygon(nan, 3), nullptr);
    EXPECT_EQ(PhysicsBody::createEdgeChain(same, 3), nullptr);
    EXPECT_EQ(PhysicsBody::createEdgeSegment({0, 0}, {1, 0}, {}, -2), nullptr);
    EXPECT_EQ(PinJoint::create(nullptr, PhysicsBody::create(), Vec2::ZERO), nullptr);
    setLogSink([](const std::string&) {});
    // Eight refused calls give eight lines, so a refusal without a message, or with two, fails.
    ASSERT_EQ(lines.size(), 8u);
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test.
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("physics: ", 0), 0u) << l;
}

} // namespace
} // namespace tarbo::test
