#pragma once
// A physics body attached to a node.

#include "engine/core/Ref.h"

namespace engine {

class Node;

class PhysicsBody : public Ref {
public:
    /// The node this body is attached to, or nullptr.
    Node* getNode() const { return _node; }

    // Called by Node; not for game code.
    void setNodeInternal(Node* node) { _node = node; }
    /// The node joined the running scene: the body joins that scene's world.
    virtual void onNodeEnter() {}
    /// The node left the running scene: the body leaves its world.
    virtual void onNodeExit() {}

protected:
    PhysicsBody() = default;
    Node* _node = nullptr;
};

} // namespace engine
