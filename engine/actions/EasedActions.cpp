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

#define ENGINE_EASE_IMPL(Name, Reverse)                                                                                \
    Name* Name::create(TimedAction* action) {                                                                          \
        auto* e = new (std::nothrow) Name();                                                                           \
        if (e && e->initWithAction(action)) {                                                                          \
            e->releaseLater();                                                                                         \
            return e;                                                                                                  \
        }                                                                                                              \
        delete e;                                                                                                      \
        return nullptr;                                                                                                \
    }                                                                                                                  \
    Name* Name::clone() const { return create(_inner->clone()); }                                                      \
    TimedAction* Name::reverse() const {                                                                               \
        TimedAction* r = _inner->reverse();                                                                            \
        return r ? static_cast<TimedAction*>(Reverse::create(r)) : nullptr;                                            \
    }

ENGINE_EASE_IMPL(EaseCubicIn, EaseCubicOut)
ENGINE_EASE_IMPL(EaseCubicOut, EaseCubicIn)
ENGINE_EASE_IMPL(EaseSineInOut, EaseSineInOut)

float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(float(std::numbers::pi) * t) - 1); }

} // namespace engine
