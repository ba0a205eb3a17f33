/*
 * Allocates a listener and puts it in the release pool, or returns nullptr when allocation fails.
 */
#include "engine/physics/EventListenerPhysicsContact.h"

#include <new>

namespace engine {

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* l = new (std::nothrow) EventListenerPhysicsContact();
    if (l) l->autorelease();
    return l;
}

} // namespace engine
