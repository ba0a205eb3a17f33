/*
 * Calls a function, shows or hides a node, or detaches it, in each case from update(). The actions
 * that work on a node do nothing without a target.
 */
#include "engine/actions/ActionInstant.h"

#include <new>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Puts a new action in the release pool, so a caller that keeps it must retain it; a failed
// allocation passes through as nullptr.
template <class T>
T* made(T* a) {
    if (a) a->autorelease();
    return a;
}
} // namespace

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new (std::nothrow) CallFunc();
    if (a) a->_fn = std::move(fn);
    return made(a);
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw.
    if (_fn) _fn();
}

CallFunc* CallFunc::clone() const { return create(_fn); }

Show* Show::create() { return made(new (std::nothrow) Show()); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return made(new (std::nothrow) Hide()); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new (std::nothrow) RemoveSelf();
    if (a) a->_cleanup = cleanup;
    return made(a);
}

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

} // namespace engine
