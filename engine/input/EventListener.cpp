#include "input/EventListener.h"

#include <new>

namespace engine {

namespace {
template <class T>
T* made(T* l) {
    if (l) l->releaseLater();
    return l;
}
} // namespace

TouchListener* TouchListener::create() { return made(new (std::nothrow) TouchListener()); }

MultiTouchListener* MultiTouchListener::create() { return made(new (std::nothrow) MultiTouchListener()); }

KeyListener* KeyListener::create() { return made(new (std::nothrow) KeyListener()); }

NamedEventListener* NamedEventListener::create(const std::string& eventName,
                                               std::function<void(NamedEvent*)> callback) {
    auto* l = new (std::nothrow) NamedEventListener();
    if (l) {
        l->_eventName = eventName;
        l->_callback = std::move(callback);
    }
    return made(l);
}

} // namespace engine
