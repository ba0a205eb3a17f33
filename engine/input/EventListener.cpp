/*
 * Builds each kind of listener with a non-throwing new, so a failed allocation reaches created()
 * as a null pointer rather than an exception.
 */
#include "input/EventListener.h"

#include <new>

namespace engine {

TouchListener* TouchListener::create() { return created(new (std::nothrow) TouchListener(), true); }

MultiTouchListener* MultiTouchListener::create() { return created(new (std::nothrow) MultiTouchListener(), true); }

KeyListener* KeyListener::create() { return created(new (std::nothrow) KeyListener(), true); }

NamedEventListener* NamedEventListener::create(const std::string& eventName,
                                               std::function<void(NamedEvent*)> callback) {
    auto* l = new (std::nothrow) NamedEventListener();
    // The name and callback are filled in before created() takes over, and skipped when allocation
    // failed.
    if (l) {
        l->_eventName = eventName;
        l->_callback = std::move(callback);
    }
    return created(l, true);
}

} // namespace engine
