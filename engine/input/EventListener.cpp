#include "engine/input/EventListener.h"

#include <new>

namespace engine {

namespace {
template <class T>
T* made(T* l) {
    if (l) l->autorelease();
    return l;
}
} // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return made(new (std::nothrow) EventListenerTouchOneByOne());
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return made(new (std::nothrow) EventListenerTouchAllAtOnce());
}

EventListenerKeyboard* EventListenerKeyboard::create() { return made(new (std::nothrow) EventListenerKeyboard()); }

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    auto* l = new (std::nothrow) EventListenerCustom();
    if (l) {
        l->_eventName = eventName;
        l->_callback = std::move(callback);
    }
    return made(l);
}

} // namespace engine
