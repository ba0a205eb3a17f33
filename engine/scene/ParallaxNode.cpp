#include "engine/scene/ParallaxNode.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace engine {

ParallaxNode::~ParallaxNode() {
    if (Director* d = Director::getInstanceIfExists()) d->unregisterParallax(this);
}

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset) {
    if (!child) return;
    _entries.push_back({child, ratio, offset});
    Node::addChild(child, z);
    updateParallax();
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    std::erase_if(_entries, [child](const Entry& e) { return e.child == child; });
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _entries.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void ParallaxNode::updateParallax() {
    // The node's own position in world space (its origin, ignoring its rotation and scale, as the
    // backgrounds use it).
    Vec2 world = convertToWorldSpace(Vec2::ZERO);
    // The child's local position that puts it at offset + ratio × world in world space.
    AffineTransform toLocal = getWorldToNodeTransform();
    for (auto& e : _entries) {
        Vec2 target(e.offset.x + e.ratio.x * world.x, e.offset.y + e.ratio.y * world.y);
        e.child->setPosition(toLocal.apply(target));
    }
}

void ParallaxNode::onEnter() {
    Node::onEnter();
    Director::getInstance()->registerParallax(this);
    updateParallax();
}

void ParallaxNode::onExit() {
    Director::getInstance()->unregisterParallax(this);
    Node::onExit();
}

} // namespace engine
