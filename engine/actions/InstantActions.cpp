#include "actions/InstantActions.h"

#include <new>

#include "scene/Node.h"

namespace engine {

namespace {
template <class T>
T* made(T* a) {
    if (a) a->releaseLater();
    return a;
}
} // namespace

Call* Call::create(std::function<void()> fn) {
    auto* a = new (std::nothrow) Call();
    if (a) a->_fn = std::move(fn);
    return made(a);
}

void Call::update(float) {
    if (_fn) _fn();
}

Call* Call::clone() const { return create(_fn); }

Show* Show::create() { return made(new (std::nothrow) Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
InstantAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return made(new (std::nothrow) Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

RemoveFromParent* RemoveFromParent::create(bool cleanup) {
    auto* a = new (std::nothrow) RemoveFromParent();
    if (a) a->_cleanup = cleanup;
    return made(a);
}

void RemoveFromParent::update(float) {
    if (_target) _target->removeFromParent(_cleanup);
}

} // namespace engine
