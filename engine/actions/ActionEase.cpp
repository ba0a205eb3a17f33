/*
 * Wraps an interval action so that it follows a curved progress. Start and stop are passed on to
 * the inner action, which the wrapper retains until its destructor. One macro generates create(),
 * clone() and reverse() for the easings, so they differ only in their curve and in the easing they
 * reverse to.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <new>
#include <numbers>

namespace engine {

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    // Failing here leaves _inner null, so create() can delete the wrapper without releasing an
    // action it never retained.
    if (!action) return false;
    initWithDuration(action->getDuration());
    action->retain();
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_inner) _inner->stop();
    ActionInterval::stop();
}

// clone() wraps a copy of the inner action, since a running one holds state that two wrappers
// cannot share. An inner action without a reverse makes reverse() return nullptr.
#define ENGINE_EASE_IMPL(Name, Reverse)                                                                                \
    Name* Name::create(ActionInterval* action) {                                                                       \
        auto* e = new (std::nothrow) Name();                                                                           \
        if (e && e->initWithAction(action)) {                                                                          \
            e->autorelease();                                                                                          \
            return e;                                                                                                  \
        }                                                                                                              \
        delete e;                                                                                                      \
        return nullptr;                                                                                                \
    }                                                                                                                  \
    Name* Name::clone() const { return create(_inner->clone()); }                                                      \
    ActionInterval* Name::reverse() const {                                                                            \
        ActionInterval* r = _inner->reverse();                                                                         \
        return r ? static_cast<ActionInterval*>(Reverse::create(r)) : nullptr;                                         \
    }

// The cubic easings name each other because t³ played backwards is 1 − (1 − t)³, which equals (t −
// 1)³ + 1. The sine curve is its own mirror image: ease(0.25) is about 0.146 and ease(0.75) about
// 0.854.
ENGINE_EASE_IMPL(EaseCubicIn, EaseCubicOut)
ENGINE_EASE_IMPL(EaseCubicOut, EaseCubicIn)
ENGINE_EASE_IMPL(EaseSineInOut, EaseSineInOut)

float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(float(std::numbers::pi) * t) - 1); }

} // namespace engine
