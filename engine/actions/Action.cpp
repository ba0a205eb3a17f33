/*
 * Turns frame times into progress for update(). A timed action ignores dt on its first step: with
 * duration 1 and dt 0.25 it applies 0, 0.25, 0.5, 0.75 and 1, and is then done. An instant action
 * applies 1 straight away.
 */
#include "actions/Action.h"

#include <algorithm>

namespace engine {

void Action::start(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() { _target = nullptr; }

bool TimedAction::initWithDuration(float duration) {
    _duration = std::max(duration, 0.0f);
    _elapsed = 0;
    _firstTick = true;
    return true;
}

// _firstTick keeps even a zero-duration action unfinished until it has stepped once.
bool TimedAction::isDone() const { return !_firstTick && _elapsed + kActionTimeEpsilon >= _duration; }

void TimedAction::start(Node* target) {
    Action::start(target);
    _elapsed = 0;
    _firstTick = true;
}

void TimedAction::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    double t = _duration > 0 ? _elapsed / _duration : 1.0;
    // Snaps to exactly 1 when rounding leaves elapsed just short of the duration.
    if (_elapsed + kActionTimeEpsilon >= _duration) t = 1.0;
    update(float(std::clamp(t, 0.0, 1.0)));
}

void InstantAction::start(Node* target) {
    Action::start(target);
    _done = false;
}

void InstantAction::step(float) {
    _done = true;
    update(1);
}

} // namespace engine
