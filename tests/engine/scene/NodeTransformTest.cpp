/*
 * Checks how nodes are placed, ordered, looked up and kept alive, mostly on small trees built by
 * hand. Geometry is tested by comparing converted points and boxes with worked values, within a
 * tolerance because rotation leaves rounding errors. Nodes from create() start with a share held
 * by the release pool, which is why the tests seldom release anything themselves. A tree takes
 * part in the running state only once it hangs under the fixture's scene, and work tied to the
 * passing of a frame needs frames(1) before it can be checked.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;

namespace {

class NodeTransformTest : public tarbo::test::EngineFixture {};

void expectNear(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

void expectRectNear(const Rect& a, const Rect& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.origin.x, b.origin.x, eps);
    EXPECT_NEAR(a.origin.y, b.origin.y, eps);
    EXPECT_NEAR(a.size.width, b.size.width, eps);
    EXPECT_NEAR(a.size.height, b.size.height, eps);
}

// One row of the table below, filled in member order. The rotation is in degrees, clockwise, and
// the expected box is in the parent's space.
struct BoxCase {
    const char* what;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    Rect expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase;
// without it a failure would print the struct's raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.what; }

class BoundingBoxTest : public NodeTransformTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, ContentRectThroughNodeToParent) {
    const BoxCase& c = GetParam();
    auto* n = Node::create();
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    expectRectNear(n->getBoundingBox(), c.expected);
}

// The position places the anchor, and scale and rotation work about it. Scaled 2 × 3, the 40 × 20
// box becomes 80 × 60 round (100, 100), so its corner is (60, 70). In the eighth turn, corner (10,
// 0) goes to (7.07, -7.07) and (10, 10) to (14.14, 0), which gives the lowest y and the width. A
// mirrored box still has a positive width.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBoxTest,
    ::testing::Values(
        BoxCase{"plain node anchored at origin", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {10, 20, 100, 50}},
        BoxCase{"centre anchor", {100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {80, 90, 40, 20}},
        BoxCase{"scaled about the anchor", {100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, {60, 70, 80, 60}},
        BoxCase{"quarter turn swaps the sides", {100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, {90, 80, 20, 40}},
        BoxCase{"negative scale mirrors in place", {100, 100}, {0.5f, 0.5f}, {40, 20}, -1, 1, 0, {80, 90, 40, 20}},
        BoxCase{"eighth turn grows the box", {0, 0}, {0, 0}, {10, 10}, 1, 1, 45, {0, -7.0711f, 14.1421f, 14.1421f}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must be
        // unique: descriptions that differ only in punctuation would collide.
        std::string s = info.param.what;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(NodeTransformTest, RotationIsClockwise) {
    auto* n = Node::create();
    n->setRotation(90);
    // The node's +x axis points down in the parent after a clockwise quarter turn.
    expectNear(n->toWorld({10, 0}), {0, -10});
}

// Both ancestors turn and one scales, so a conversion that skips a level or applies the steps in
// the wrong order fails here.
TEST_F(NodeTransformTest, WorldAndNodeSpaceRoundTripThroughAncestors) {
    auto* parent = Node::create();
    parent->setPosition(200, 100);
    parent->setScale(2);
    parent->setRotation(30);
    auto* child = Node::create();
    child->setContentSize({50, 50});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 5);
    child->setRotation(-75);
    parent->addChild(child);
    scene()->addChild(parent);

    // The child's anchor stands at its position in the parent's space.
    expectNear(child->toWorld(child->getAnchorPointInPoints()), parent->toWorld({10, 5}));
    // This point is far outside the child's 50 × 50 box: conversion must not clamp to it. The
    // tolerance is looser because the point goes through the inverse and back in floats.
    Vec2 p(333, -44);
    expectNear(child->toWorld(child->toLocal(p)), p, 1e-2f);
}

// Setting a depth the node already has still moves it: a goes behind c in the list although its
// depth stays 1. Skipping the call when the value is unchanged would break this.
TEST_F(NodeTransformTest, ChildrenSortByZThenOrderOfAdding) {
    auto* root = Node::create();
    auto* a = Node::create();
    auto* b = Node::create();
    auto* c = Node::create();
    auto* d = Node::create();
    root->addChild(a, 1, "a");
    root->addChild(b, -1, "b");
    root->addChild(c, 1, "c");
    root->addChild(d, 0, "d");
    std::string order;
    for (Node* n : root->getChildren()) order += n->getName();
    EXPECT_EQ(order, "bdac");
    // Re-ordering puts the node last among its new equals.
    a->setDepth(1);
    order.clear();
    for (Node* n : root->getChildren()) order += n->getName();
    EXPECT_EQ(order, "bdca");
}

TEST_F(NodeTransformTest, ChildLookupIsDirectOnly) {
    auto* root = Node::create();
    auto* mid = Node::create();
    auto* leaf = Node::create();
    root->addChild(mid, 0, "mid");
    mid->addChild(leaf, 0, "leaf");
    EXPECT_EQ(root->getChildByName("mid"), mid);
    EXPECT_EQ(root->getChildByName("leaf"), nullptr);
    EXPECT_EQ(mid->getChildByName("leaf"), leaf);
}

// Adding is no move: the first parent keeps the child and the second stays empty. To change
// parents, a node must be removed first.
TEST_F(NodeTransformTest, AddingANodeThatHasAParentIsRefused) {
    auto* p1 = Node::create();
    auto* p2 = Node::create();
    auto* c = Node::create();
    p1->addChild(c);
    p2->addChild(c);
    EXPECT_EQ(c->getParent(), p1);
    EXPECT_EQ(p2->getChildrenCount(), 0u);
}

// The child joins n before n joins the scene, so the running state has to pass down the whole
// subtree, both on entering and on leaving.
TEST_F(NodeTransformTest, RunningFollowsTheRunningScene) {
    auto* n = Node::create();
    auto* child = Node::create();
    n->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene()->addChild(n);
    EXPECT_TRUE(child->isRunning());
    // Holds n, and through it the child, whatever happens to the parent's share on removal; the
    // release at the end matches it.
    n->retain();
    n->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    n->release();
}

TEST_F(NodeTransformTest, OpacityAndColourCascadeOnlyWhenAsked) {
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // With full opacity and an untouched colour of its own, the child must display exactly the
    // parent's values.
    child->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Rgb(255, 0, 128));
}

TEST_F(NodeTransformTest, UserObjectIsRetained) {
    auto* n = Node::create();
    auto* obj = Node::create();
    obj->retain();
    n->setUserObject(obj);
    EXPECT_EQ(obj->getReferenceCount(), 3u); // creator's pool share + ours + the node's
    // Replacing the object gives up the node's share, 3 down to 2. No frame may run before these
    // counts, or the pool's share would be gone too.
    n->setUserObject(nullptr);
    EXPECT_EQ(obj->getReferenceCount(), 2u);
    obj->release();
}

TEST_F(NodeTransformTest, ReleasePoolDrainsAtTheEndOfTheFrame) {
    bool deleted = false;
    // The destructor writes through flag, so it must be set before the object can die, and the
    // bool must outlive it.
    struct Probe : Node {
        bool* flag = nullptr;
        ~Probe() override { *flag = true; }
    };
    auto* p = new Probe();
    p->flag = &deleted;
    // Hands the only reference, the one from new, to the pool; p must not be used after the next
    // frame.
    p->releaseLater();
    EXPECT_FALSE(deleted);
    frames(1);
    EXPECT_TRUE(deleted);
}

TEST_F(NodeTransformTest, ParallaxChildStandsAtOffsetPlusRatioTimesWorldPosition) {
    auto* world = Node::create();
    auto* parallax = ParallaxNode::create();
    auto* far = Node::create();
    auto* ground = Node::create();
    parallax->addChild(far, 0, Vec2(0.5f, 0), Vec2(100, 300));
    parallax->addChild(ground, 1, Vec2(1, 1), Vec2(0, 0));
    world->addChild(parallax);
    scene()->addChild(world);

    // The far layer moves at half speed across and not at all upwards: x is 100 - 200 = -100, y
    // stays 300. The ground, with ratio 1 and no offset, lands exactly on the world's position.
    world->setPosition(-400, -50); // the camera moved right and up
    frames(1);
    expectNear(far->toWorld(Vec2::ZERO), {100 + 0.5f * -400, 300});
    expectNear(ground->toWorld(Vec2::ZERO), {-400, -50});
}

} // namespace
