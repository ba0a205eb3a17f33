#pragma once
// What a physics world calls when two of its shapes touch. A listener is added to one world
// (PhysicsWorld::addContactListener), usually for a node: it then hears while that node runs and
// is not paused.

#include <functional>

#include "core/RefCounted.h"
#include "physics/PhysicsContact.h"

namespace engine {

class Node;

class ContactListener : public RefCounted {
public:
    /// An empty listener (in the release pool); set the callbacks it needs.
    static ContactListener* create();

    /// Two shapes begin to touch. Returning false rejects the contact until they separate (no
    /// collision, no pre- or post-solve). With several listeners, any false rejects.
    std::function<bool(PhysicsContact&)> onContactBegin;
    /// Each step of an accepted contact, before the solver. Returning false skips this step.
    std::function<bool(PhysicsContact&, PhysicsContactPreSolve&)> onContactPreSolve;
    /// Each step of an accepted contact, after the solver.
    std::function<void(PhysicsContact&, const PhysicsContactPostSolve&)> onContactPostSolve;
    /// The shapes stopped touching, or one of them left the world. Always follows a begin.
    std::function<void(PhysicsContact&)> onContactSeparate;

    /// A disabled listener hears nothing (enabled from the start).
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }
    /// The node it hears for (not retained), or nullptr for one that always hears.
    Node* getNode() const { return _node; }
    /// Whether it would hear a contact now: enabled, and its node (if any) running and not paused.
    bool isListening() const;

    /// The physics world's own access to the listener (the node it hears for):
    /// physics/PhysicsInternal.h, for the engine's code alone.
    struct Internal;

private:
    ContactListener() = default;
    Node* _node = nullptr; // cleared by the world when the node dies
    bool _enabled = true;
};

} // namespace engine
