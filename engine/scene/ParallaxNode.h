#pragma once
// Children that move at a fraction of the parallax node's own movement.

#include <vector>

#include "scene/Node.h"

namespace engine {

class ParallaxNode : public Node {
public:
    static ParallaxNode* create() { return engine::created(new (std::nothrow) ParallaxNode()); }
    ~ParallaxNode() override;
    /// Adds a child that stands, in world space, at offset + ratio × this node's world position
    /// (per axis: ratio y 0 keeps it at its offset's height whatever the ancestors do).
    void addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset);
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup) override;
    /// Places the children for the current position; the Stage calls it each frame after physics.
    void placeChildren();
    void onEnter() override;
    void onExit() override;

    using Node::addChild;

protected:
    ParallaxNode() = default;

private:
    struct Entry {
        Node* child;
        Vec2 ratio;
        Vec2 offset;
    };
    std::vector<Entry> _entries;
};

} // namespace engine
