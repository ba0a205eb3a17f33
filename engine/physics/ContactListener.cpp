/*
 * Creates contact listeners and tells whether one hears now; without a node, being enabled is
 * enough.
 */
#include "physics/ContactListener.h"

#include <new>

#include "scene/Node.h"

namespace engine {

ContactListener* ContactListener::create() { return created(new (std::nothrow) ContactListener(), true); }

bool ContactListener::isListening() const {
    if (!_enabled) return false;
    return !_node || (_node->isRunning() && !_node->isPaused());
}

} // namespace engine
