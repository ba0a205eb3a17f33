#include "scene/ParallaxNode.h"

#include <algorithm>

#include "core/FrameSteps.h"

namespace engine {

ParallaxNode::~ParallaxNode() {
    FrameSteps::removeAfterPhysics(this);
}

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset) {
    if (!child) return;
    _entries.push_back({child, ratio, offset});
    Node::addChild(child, z);
    placeChildren();
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    std::erase_if(_entries, [child](const Entry& e) { return e.child == child; });
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildren(bool cleanup) {
    _entries.clear();
    Node::removeAllChildren(cleanup);
}

void ParallaxNode::placeChildren() {
    // The node's own position in world space (its origin, ignoring its rotation and scale, as the
    // backgrounds use it).
    Vec2 world = toWorld(Vec2::ZERO);
    // The child's local position that puts it at offset + ratio × world in world space.
    AffineTransform toLocal = getWorldToLocalTransform();
    for (auto& e : _entries) {
        Vec2 target(e.offset.x + e.ratio.x * world.x, e.offset.y + e.ratio.y * world.y);
        e.child->setPosition(toLocal.apply(target));
    }
}

void ParallaxNode::onEnter() {
    Node::onEnter();
    FrameSteps::addAfterPhysics(this, [this] { placeChildren(); });
    placeChildren();
}

void ParallaxNode::onExit() {
    FrameSteps::removeAfterPhysics(this);
    Node::onExit();
}

} // namespace engine
