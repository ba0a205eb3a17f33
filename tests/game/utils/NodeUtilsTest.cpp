/*
 * Builds small node trees under the fixture's scene and checks three lookups against them: a node
 * by a path of names, a node by a list of tags, and whether a world point lies in a node. Failed
 * lookups are expected to give nullptr or false, including when the start node is null.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "utils/NodeUtils.h"

using engine::Node;
using engine::Vec2;

namespace {

// scene ─ root ─┬─ a (tag 1) ─ b (tag 2)
//               └─ c (tag 3)
class NodePaths : public tarbo::test::EngineFixture {
protected:
    // The base set-up runs first, because the tree is hung below the fixture's scene.
    void SetUp() override {
        EngineFixture::SetUp();
        root = add(scene(), "root", 10);
        a = add(root, "a", 1);
        b = add(a, "b", 2);
        c = add(root, "c", 3);
    }
    static Node* add(Node* parent, const char* name, int tag) {
        Node* n = Node::create();
        n->setName(name);
        n->setTag(tag);
        parent->addChild(n);
        return n;
    }
    Node *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(NodePaths, WalksNames) {
    EXPECT_EQ(getNodeByPath(root, "a"), a);
    EXPECT_EQ(getNodeByPath(root, "a/b"), b);
    EXPECT_EQ(getNodeByPath(b, ".."), a);
    EXPECT_EQ(getNodeByPath(b, "../.."), root);
    EXPECT_EQ(getNodeByPath(b, "../../c"), c);
    EXPECT_EQ(getNodeByPath(b, "./."), b);
    EXPECT_EQ(getNodeByPath(b, ""), b);
    // Empty parts are skipped, so the doubled and the trailing slash change nothing.
    EXPECT_EQ(getNodeByPath(root, "a//b/"), b);
}

TEST_F(NodePaths, ALeadingSlashStartsAtTheScene) {
    EXPECT_EQ(getNodeByPath(b, "/"), scene());
    EXPECT_EQ(getNodeByPath(b, "/root/c"), c);
    // An absolute path needs no start node; a relative one from nullptr finds nothing.
    EXPECT_EQ(getNodeByPath(nullptr, "/root/a/b"), b);
    // A node outside every scene starts at the running one.
    Node* loose = Node::create();
    EXPECT_EQ(getNodeByPath(loose, "/root/a"), a);
}

TEST_F(NodePaths, AFailedStepGivesNothing) {
    EXPECT_EQ(getNodeByPath(root, "missing"), nullptr);
    EXPECT_EQ(getNodeByPath(root, "a/missing/.."), nullptr); // does not climb back out
    EXPECT_EQ(getNodeByPath(root, "b"), nullptr);            // direct children only
    EXPECT_EQ(getNodeByPath(scene(), ".."), nullptr);
    EXPECT_EQ(getNodeByPath(nullptr, "a"), nullptr);
}

TEST_F(NodePaths, WalksTags) {
    EXPECT_EQ(getNodeByTagsPath(root, {1, 2}), b);
    EXPECT_EQ(getNodeByTagsPath(root, {3}), c);
    // With no tags to follow, the walk ends where it began.
    EXPECT_EQ(getNodeByTagsPath(root, {}), root);
    // Tag 2 belongs to b, a grandchild of root, and each step looks at direct children only.
    EXPECT_EQ(getNodeByTagsPath(root, {2}), nullptr);
    EXPECT_EQ(getNodeByTagsPath(root, {1, 2, 5}), nullptr);
    EXPECT_EQ(getNodeByTagsPath(nullptr, {1}), nullptr);
}

class PointInNode : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        parent = Node::create();
        scene()->addChild(parent);
        box = Node::create();
        box->setContentSize({50, 50});
        box->setPosition(100, 100);
        parent->addChild(box);
    }
    Node *parent = nullptr, *box = nullptr;
};

TEST_F(PointInNode, StrictlyInsideTheBoundingBox) {
    // The box covers 100 to 150 on both axes, so this is its middle.
    EXPECT_TRUE(checkPointInNode(box, {125, 125}));
    EXPECT_TRUE(checkPointInNode(box, {100.5f, 149.5f}));
    EXPECT_FALSE(checkPointInNode(box, {100, 125})); // on the border
    EXPECT_FALSE(checkPointInNode(box, {125, 150}));
    EXPECT_FALSE(checkPointInNode(box, {99, 125}));
    EXPECT_FALSE(checkPointInNode(nullptr, {125, 125}));
}

TEST_F(PointInNode, FalseUnderAnInvisibleAncestor) {
    box->setVisible(false);
    EXPECT_FALSE(checkPointInNode(box, {125, 125}));
    // Each node is shown again before the next is hidden, so every check fails because of one node
    // alone.
    box->setVisible(true);
    parent->setVisible(false);
    EXPECT_FALSE(checkPointInNode(box, {125, 125}));
    parent->setVisible(true);
    scene()->setVisible(false);
    EXPECT_FALSE(checkPointInNode(box, {125, 125}));
}

TEST_F(PointInNode, TheWorldPointIsTakenIntoTheParentsSpace) {
    parent->setPosition(200, 0);
    parent->setScale(2);
    // The box covers (100..150, 100..150) in the parent, so (400..500, 200..300) in the world.
    EXPECT_TRUE(checkPointInNode(box, {450, 250}));
    // This point was inside while the parent stood at the origin; now it becomes ((125 - 200) / 2,
    // 125 / 2) = (-37.5, 62.5) in the parent, left of the box.
    EXPECT_FALSE(checkPointInNode(box, {125, 125}));
    box->setRotation(45); // the axis-aligned box grows around the rotated content
    // The turned 50-point square has a bounding box about 70.7 wide. The point one unit inside its
    // left edge is converted to world space, which is what checkPointInNode takes.
    Vec2 corner = parent->toWorld(Vec2(box->getBoundingBox().getMinX() + 1, box->getBoundingBox().getMidY()));
    EXPECT_TRUE(checkPointInNode(box, corner));
}

} // namespace
