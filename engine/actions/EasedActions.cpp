/*
 * Runs an inner timed action along a curve, using the wrapper's own clock. start() and stop()
 * reach the inner action, but its step() is not called, only its update() with the eased progress.
 * create() retains the inner action and the destructor releases it.
 */
#include "actions/EasedActions.h"

#include <cmath>
#include <new>
#include <numbers>

namespace engine {

EasedAction::~EasedAction() {
    if (_inner) _inner->release();
}

bool EasedAction::initWithAction(TimedAction* action) {
    if (!action) return false;
    // The duration is copied once, so changing the inner action's later does not alter the easing.
    initWithDuration(action->getDuration());
    action->retain();
    _inner = action;
    return true;
}

void EasedAction::start(Node* target) {
    TimedAction::start(target);
    _inner->start(target);
}

void EasedAction::stop() {
    if (_inner) _inner->stop();
    TimedAction::stop();
}

EaseCubicIn* EaseCubicIn::create(TimedAction* action) {
    auto* e = new (std::nothrow) EaseCubicIn();
    return created(e, e && e->initWithAction(action));
}

EaseCubicIn* EaseCubicIn::clone() const { return create(_inner->clone()); }

TimedAction* EaseCubicIn::reverse() const {
    TimedAction* r = _inner->reverse();
    // In becomes out because t³ played backwards is the ease-out curve, so the reversed motion
    // retraces the original pace.
    return r ? EaseCubicOut::create(r) : nullptr;
}

EaseCubicOut* EaseCubicOut::create(TimedAction* action) {
    auto* e = new (std::nothrow) EaseCubicOut();
    return created(e, e && e->initWithAction(action));
}

EaseCubicOut* EaseCubicOut::clone() const { return create(_inner->clone()); }

TimedAction* EaseCubicOut::reverse() const {
    TimedAction* r = _inner->reverse();
    return r ? EaseCubicIn::create(r) : nullptr;
}

EaseSineInOut* EaseSineInOut::create(TimedAction* action) {
    auto* e = new (std::nothrow) EaseSineInOut();
    return created(e, e && e->initWithAction(action));
}

EaseSineInOut* EaseSineInOut::clone() const { return create(_inner->clone()); }

TimedAction* EaseSineInOut::reverse() const {
    TimedAction* r = _inner->reverse();
    return r ? EaseSineInOut::create(r) : nullptr;
}

// The cosine runs from 1 to −1, giving 0 at t = 0, 0.5 at 0.5 and 1 at 1.
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(float(std::numbers::pi) * t) - 1); }

} // namespace engine
