#pragma once
// A listener for physics contacts. Register it with the Stage's event dispatcher, usually with
// a node's scene-graph priority: it then hears the contacts of the world of that node's scene while
// the node runs and is not paused. A fixed-priority one hears every world that steps.

#include <functional>

#include "input/EventListener.h"
#include "physics/PhysicsContact.h"

namespace engine {

class ContactListener : public EventListener {
public:
    /// An empty listener (autoreleased); set the callbacks it needs.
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

protected:
    ContactListener() : EventListener(Type::PHYSICS_CONTACT) {}
};

} // namespace engine
