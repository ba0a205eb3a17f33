// Contacts: filtering by groups and masks, rejecting in begin (one-way platforms), contact data
// (points, count, normal from A to B), and listeners that follow their node.
#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;

namespace tarbo::test {
namespace {

// Every bit set: as a mask it meets any category other than zero.
constexpr int ALL = PhysicsShape::ALL_BITS;

class PhysicsContactTest : public PhysicsFixture {
protected:
    /// A 20 × 20 box dropped from y = 160 onto a kinematic 400 × 20 slab whose top is at y = 110.
    struct Drop {
        PhysicsShape* box;
        PhysicsShape* slab;
        Node* boxNode;
    };
    // The box must fall 40 before it lands, its lower side going from 150 to 110, and then rests
    // with its centre at 120. Rotation is off so that it lands flat.
    Drop drop() {
        auto* slab = PhysicsBody::createBox({400, 20});
        slab->setDynamic(false);
        place(slab, {640, 100});
        auto* box = PhysicsBody::createBox({20, 20});
        box->setRotationEnabled(false);
        Node* n = place(box, {640, 160});
        return {box->getFirstShape(), slab->getFirstShape(), n};
    }
};

// One row of the filter table. A is the falling box and B the slab; the last two fields say
// whether the box must be held up and whether a begin must be reported.
struct FilterCase {
    const char* name;
    int groupA, categoryA, collisionA, testA;
    int groupB, categoryB, collisionB, testB;
    bool sensorA;
    // Separate from reporting, because either can happen without the other: a silent collision, or
    // a sensor that reports and lets the box through.
    bool collide;
    bool report;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// Takes the drop set-up from the contact fixture and adds the table row through the parameter
// interface, since a fixture may have just one testing::Test base.
class PhysicsFilterTest : public PhysicsContactTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(PhysicsFilterTest, GroupsAndMasksDecideCollisionAndReporting) {
    const FilterCase& c = GetParam();
    gameSettings();
    ContactLog log;
    // Listening starts before the bodies exist, so the first contact cannot be missed.
    listen(log);
    Drop d = drop();
    // Both bodies are already placed, but the filters are set before the frames below, so they
    // apply from the first touch.
    d.box->setGroup(c.groupA);
    d.box->setCategoryBitmask(c.categoryA);
    d.box->setCollisionBitmask(c.collisionA);
    d.box->setContactTestBitmask(c.testA);
    d.box->setSensor(c.sensorA);
    d.slab->setGroup(c.groupB);
    d.slab->setCategoryBitmask(c.categoryB);
    d.slab->setCollisionBitmask(c.collisionB);
    d.slab->setContactTestBitmask(c.testB);
    frames(90);
    // The two outcomes are far apart: a held box stays near 120, while one that fell through is
    // below 60 after 90 frames.
    if (c.collide) {
        EXPECT_NEAR(d.boxNode->getPositionY(), 120, 0.5) << "rests on the slab";
    } else {
        EXPECT_LT(d.boxNode->getPositionY(), 60) << "falls through";
    }
    // A resting contact must report one begin for the whole run, not one for each step.
    EXPECT_EQ(log.beginsBetween(d.box, d.slab), c.report ? 1 : 0);
}

// Equal groups decide first: a shared negative group blocks the collision and a shared positive
// one forces it. Otherwise each category must meet the other's collision mask, so mask 2 against
// category 1 gives 2 & 1 = 0 and the box falls. Reporting needs the contact test masks to meet in
// both directions too, as the rows with one failing side show.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsFilterTest,
    ::testing::Values(
        FilterCase{"SameNegativeGroup", -1, ALL, ALL, ALL, -1, ALL, ALL, ALL, false, false, false},
        FilterCase{"DifferentNegativeGroups", -1, ALL, ALL, ALL, -2, ALL, ALL, ALL, false, true, true},
        FilterCase{"SamePositiveGroupBeatsMasks", 3, 1, 0, ALL, 3, 2, 0, ALL, false, true, true},
        FilterCase{"DifferentPositiveGroupsUseMasks", 3, 1, 0, ALL, 4, 2, 0, ALL, false, false, false},
        FilterCase{"ContactTestZeroSilencesButCollides", 0, ALL, ALL, ALL, 0, ALL, ALL, 0, false, true, false},
        FilterCase{"ContactTestMustMeetTheOthersCategory", 0, ALL, ALL, 2, 0, 1, ALL, ALL, false, true, false},
        FilterCase{"CollisionMaskMissesCategory", 0, 1, 2, ALL, 0, 1, ALL, ALL, false, false, false},
        FilterCase{"DefaultsCollideSilently", 0, ALL, ALL, 0, 0, ALL, ALL, 0, false, true, false},
        FilterCase{"SensorReportsWithoutPushing", 0, ALL, ALL, ALL, 0, ALL, ALL, ALL, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The one-way platform rule: a begin callback that rejects a body moving up lets it pass; falling
// back, the contact begins anew and holds.
TEST_F(PhysicsContactTest, ABodyRisingThroughARejectingSegmentPassesAndLandsOnItFromAbove) {
    gameSettings();
    PhysicsShape* platform = ground(300, 0, 1280);
    // Density 0 leaves the ball with the fallback mass of 1, so it still falls.
    auto* ballBody = PhysicsBody::createCircle(10, PhysicsMaterial(0, 0, 1));
    ballBody->setContactTestBitmask(ALL);
    ballBody->setRotationEnabled(false);
    Node* ball = place(ballBody, {640, 200});
    // Launched upwards from 100 below the platform, fast enough to carry it through and well
    // above.
    ballBody->setVelocity({0, 250});
    ContactLog log;
    listen(log, [&](PhysicsContact& c) {
        // Either shape may be the platform, because Chipmunk chooses which one is A.
        bool platformInvolved = c.getShapeA() == platform || c.getShapeB() == platform;
        // Rejects just while the ball rises faster than 5. On the way down the velocity is
        // negative, so the new contact is accepted.
        return !(platformInvolved && ballBody->getVelocity().y > 5);
    });
    float highest = 0;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        // The peak has to be tracked frame by frame, as the ball is back on the platform by the
        // time of the checks.
        highest = std::max(highest, ball->getPositionY());
    }
    // A ball of radius 10 at 330 has its lowest point 20 above the platform, so it has cleared it.
    EXPECT_GT(highest, 330) << "it came out on top";
    EXPECT_NEAR(ball->getPositionY(), 310, 0.5) << "resting on the platform";
    EXPECT_NEAR(ballBody->getVelocity().y, 0, 0.5);
    // Rejecting once must cover the whole pass: asking again on later steps would add more begins.
    ASSERT_EQ(log.beginsBetween(ballBody->getFirstShape(), platform), 2) << "rejected going up, accepted coming down";
    // The second contact is still holding when the run ends, so it adds no separate.
    EXPECT_EQ(log.separates.size(), 1u) << "the rejected contact ended when the ball came out";
}

struct NormalCase {
    const char* name;
    bool circleOnTop;  // else a 20 × 20 box
    bool segmentBelow; // else a box slab
};
void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }

class PhysicsNormalTest : public PhysicsContactTest, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(PhysicsNormalTest, TheNormalPointsFromShapeAToShapeB) {
    const NormalCase& c = GetParam();
    gameSettings();
    PhysicsShape* below;
    if (c.segmentBelow) {
        // The segment's surface and the top of the slab are both at y = 100, so the checks below
        // serve all four rows.
        below = ground(100);
    } else {
        auto* slab = PhysicsBody::createBox({400, 20});
        slab->setDynamic(false);
        slab->setContactTestBitmask(ALL);
        place(slab, {640, 90});
        below = slab->getFirstShape();
    }
    PhysicsBody* topBody = c.circleOnTop ? PhysicsBody::createCircle(10) : PhysicsBody::createBox({20, 20});
    topBody->setRotationEnabled(false);
    // The mask is needed on both sides, or the landing would happen without a begin.
    topBody->setContactTestBitmask(ALL);
    place(topBody, {640, 140});
    ContactLog log;
    listen(log);
    frames(60);
    // Exactly one begin, so the entry read next is the landing itself.
    ASSERT_EQ(log.begins.size(), 1u);
    const auto& e = log.begins[0];
    // The order is read from the record and not assumed, and the expected sign follows from it.
    bool aIsTop = e.a == topBody->getFirstShape();
    EXPECT_EQ(aIsTop ? e.b : e.a, below);
    // From A into B: down when A is on top, up when A is below.
    EXPECT_NEAR(e.data.normal.y, aIsTop ? -1 : 1, 1e-4);
    EXPECT_NEAR(e.data.normal.x, 0, 1e-4);
    // A circle touches at one point. A box that lands flat touches at two, its lower corners.
    EXPECT_EQ(e.data.count, c.circleOnTop ? 1 : 2);
    for (int i = 0; i < e.data.count; ++i) EXPECT_NEAR(e.data.points[i].y, 100, 0.5);
    if (!c.circleOnTop) {
        // Rotation is off, so both corners must arrive at the same height; a larger gap would mean
        // the points are wrong.
        EXPECT_LT(std::fabs(e.data.points[0].y - e.data.points[1].y), 0.01) << "a flat landing";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PhysicsNormalTest,
                         ::testing::Values(NormalCase{"BoxOnSegment", false, true},
                                           NormalCase{"CircleOnSegment", true, true},
                                           NormalCase{"BoxOnBox", false, false},
                                           NormalCase{"CircleOnBox", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which shape is A is Chipmunk's choice; the table above must contain both orders so that the sign
// of the normal is shown to follow it.
TEST_F(PhysicsContactTest, TheShapeOrderDiffersBetweenKindsOfPairs) {
    // Two separate pairs run side by side: a box falls 20 onto the segment, and a circle falls 30
    // onto a box slab that stands clear of it.
    gameSettings();
    PhysicsShape* segment = ground(100);
    auto* slab = PhysicsBody::createBox({100, 20});
    slab->setDynamic(false);
    slab->setContactTestBitmask(ALL);
    place(slab, {900, 190}); // clear of the ground below
    auto* box = PhysicsBody::createBox({20, 20});
    auto* circle = PhysicsBody::createCircle(10);
    for (PhysicsBody* b : {box, circle}) {
        b->setRotationEnabled(false);
        b->setContactTestBitmask(ALL);
    }
    place(box, {300, 130});
    place(circle, {900, 240});
    ContactLog log;
    listen(log);
    frames(60);
    ASSERT_EQ(log.begins.size(), 2u);
    int aOnTop = 0;
    for (const auto& e : log.begins) {
        bool top = e.a == box->getFirstShape() || e.a == circle->getFirstShape();
        // Counts the pairs in which the falling body is A. A count of 0 or 2 would mean both pairs
        // came in the same order, and the sign would be shown for one order only.
        aOnTop += top;
        EXPECT_NEAR(e.data.normal.y, top ? -1 : 1, 1e-4);
    }
    EXPECT_EQ(aOnTop, 1) << "box on segment and circle on box come in opposite orders";
    (void)segment;
}

TEST_F(PhysicsContactTest, TheRecordKeepsItsAddressFromBeginToSeparate) {
    gameSettings();
    ContactLog log;
    listen(log);
    ground(100);
    auto* ballBody = PhysicsBody::createCircle(10);
    ballBody->setContactTestBitmask(ALL);
    Node* ball = place(ballBody, {500, 130});
    // The ball has 20 to fall, so it is in contact well before these frames are over.
    frames(30);
    ASSERT_EQ(log.begins.size(), 1u);
    // Moving the node must carry the body away, and the next frame must notice that the pair no
    // longer touches.
    ball->setPosition(500, 600); // lifted off by hand
    frames(1);
    ASSERT_EQ(log.separates.size(), 1u);
    // Equal keys let a listener match a separate to its begin, for example to find data it stored
    // under that key.
    EXPECT_EQ(log.separates[0].key, log.begins[0].key);
    EXPECT_EQ(log.separates[0].a, log.begins[0].a);
}

TEST_F(PhysicsContactTest, ANodeMovedInsideACallbackTakesItsBodyAlong) {
    gameSettings();
    ground(100);
    auto* ballBody = PhysicsBody::createCircle(10);
    ballBody->setContactTestBitmask(ALL);
    // The ball's lowest point is 2 above the ground, so it touches early and most of the six
    // frames run after the move.
    Node* ball = place(ballBody, {500, 112});
    ContactLog log;
    listen(log, [&](PhysicsContact&) {
        // The move happens in the middle of a physics step, while the contact being reported still
        // exists. The new position must win over the one that the step was about to give the node.
        ball->setPosition(800, 500);
        return true;
    });
    frames(6);
    ASSERT_EQ(log.begins.size(), 1u);
    EXPECT_EQ(ball->getPositionX(), 800);
    EXPECT_GT(ball->getPositionY(), 450) << "it falls from where the callback put it";
    EXPECT_NEAR(ballBody->getPosition().x, 800, 1e-3);
    // The callback accepted the contact, but the ball is now far away, so the contact has to end.
    EXPECT_EQ(log.separates.size(), 1u);
}

TEST_F(PhysicsContactTest, TwoBodiesThatAreNotDynamicNeverReport) {
    gameSettings();
    ContactLog log;
    listen(log);
    ground(100);
    auto* item = PhysicsBody::createBox({20, 40});
    item->setDynamic(false);
    item->setContactTestBitmask(ALL);
    // The item covers y from 80 to 120 across the ground at 100, and its mask would allow a
    // report. The silence therefore comes from neither body being dynamic.
    place(item, {500, 100}); // overlapping the ground
    frames(10);
    EXPECT_TRUE(log.begins.empty());
}

TEST_F(PhysicsContactTest, ListenersHearOnlyWhileTheirNodeRunsUnpaused) {
    gameSettings();
    ContactLog heard, offstage, paused;
    Node* stage = Node::create();
    physicsScene()->addChild(stage);
    // No parent owns this node, so the test must hold it for as long as its listener is
    // registered.
    Retained<Node> away(Node::create()); // never added to the scene
    Node* sleeper = Node::create();
    physicsScene()->addChild(sleeper);
    // The three listeners differ just in the state of their node. None of these nodes carries a
    // body, so hearing a contact does not depend on taking part in it.
    listen(heard, {}, stage);
    listen(offstage, {}, away.get());
    listen(paused, {}, sleeper);
    // Paused before the first frame, so the listener is silent from the beginning.
    sleeper->pause();
    ground(100);
    auto* ball = PhysicsBody::createCircle(10);
    ball->setContactTestBitmask(ALL);
    place(ball, {500, 130});
    frames(30);
    EXPECT_EQ(heard.begins.size(), 1u);
    EXPECT_TRUE(offstage.begins.empty());
    EXPECT_TRUE(paused.begins.empty());
}

TEST_F(PhysicsContactTest, AnyListenerRejectingBeginRejectsTheContact) {
    gameSettings();
    ContactLog yes, no;
    // This listener accepts and the next one refuses. Acceptance must not outvote a refusal,
    // whichever is asked first.
    listen(yes);
    listen(no, [](PhysicsContact&) { return false; });
    Drop d = drop();
    d.box->setContactTestBitmask(ALL);
    d.slab->setContactTestBitmask(ALL);
    frames(60);
    EXPECT_LT(d.boxNode->getPositionY(), 60);
    // Both logs hold one begin: neither listener is skipped, and a rejected contact is not offered
    // again while the box passes through.
    EXPECT_EQ(yes.begins.size(), 1u);
    EXPECT_EQ(no.begins.size(), 1u);
}

TEST_F(PhysicsContactTest, PreAndPostSolveRunEachStepOfAnAcceptedContact) {
    gameSettings();
    Drop d = drop();
    d.box->setContactTestBitmask(ALL);
    d.slab->setContactTestBitmask(ALL);
    int pre = 0, post = 0;
    float impulse = 0;
    auto* l = ContactListener::create();
    l->onContactPreSolve = [&](PhysicsContact& c, PhysicsContactPreSolve& s) {
        EXPECT_EQ(c.getPhase(), PhysicsContact::Phase::PRESOLVE);
        // Set again on each step before it is solved, so the box settles without bouncing.
        s.setRestitution(0);
        ++pre;
        return true;
    };
    l->onContactPostSolve = [&](PhysicsContact&, const PhysicsContactPostSolve& s) {
        ++post;
        // Overwritten on each step, so the check sees the last one, when the box is at rest and
        // the slab is still pushing back.
        impulse = s.getTotalImpulse().length();
    };
    world()->addContactListener(l);
    frames(60);
    // Sixty frames of ten steps make 600, less the time spent falling, so 100 leaves a wide margin
    // and still rules out one call per frame.
    EXPECT_GT(pre, 100) << "ten steps a frame while resting";
    // Equal counts mean that each step passing through pre-solve was followed by its post-solve.
    EXPECT_EQ(pre, post);
    EXPECT_GT(impulse, 0);
    EXPECT_NEAR(d.boxNode->getPositionY(), 120, 0.5);
}

} // namespace
} // namespace tarbo::test
