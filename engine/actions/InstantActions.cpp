/*
 * Each action here does its whole work in one update call and ignores the progress value, so a
 * second update in the same run repeats the effect.
 */
#include "actions/InstantActions.h"

#include <new>

#include "scene/Node.h"

namespace engine {

Call* Call::create(std::function<void()> fn) {
    auto* a = new (std::nothrow) Call();
    if (a) a->_fn = std::move(fn);
    return created(a, true);
}

void Call::update(float) {
    if (_fn) _fn();
}

// The new action gets its own copy of the std::function: state captured by value is separate from
// then on, while captured pointers and references stay shared.
Call* Call::clone() const { return create(_fn); }

Show* Show::create() { return created(new (std::nothrow) Show(), true); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}
InstantAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return created(new (std::nothrow) Hide(), true); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

RemoveFromParent* RemoveFromParent::create(bool cleanup) {
    auto* a = new (std::nothrow) RemoveFromParent();
    if (a) a->_cleanup = cleanup;
    return created(a, true);
}

void RemoveFromParent::update(float) {
    if (_target) _target->removeFromParent(_cleanup);
}

} // namespace engine
