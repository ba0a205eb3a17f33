/*
 * Changes a node over time, with progress t running from 0 to 1. Moves, scales, turns and fades
 * sample the target in start and derive their values from that sample in update, so start has to
 * come first. Sequence and Parallel turn t back into seconds and Repeat turns it into a count of
 * runs, and they pass start, update and stop on to the children they retain. Forever works through
 * step instead, since its cycles have no common end. A child may cause its container to be
 * stopped, so containers look at _target again after running one.
 */
#include "actions/TimedActions.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scene/Node.h"

namespace engine {

namespace {
// The copies are not retained here; the create that receives the vector has to retain them before
// the release pool lets them go.
template <class T>
std::vector<T*> cloned(const std::vector<T*>& actions) {
    std::vector<T*> out;
    for (auto* a : actions) out.push_back(a->clone());
    return out;
}
} // namespace

// ---- Delay -----------------------------------------------------------------------------

Delay* Delay::create(float seconds) {
    auto* a = new (std::nothrow) Delay();
    // The test of a comes first because a nothrow allocation can give null, on which
    // initWithDuration must not be called.
    return created(a, a && a->initWithDuration(seconds));
}

// ---- Sequence ------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteAction*>& actions) {
    auto* s = new (std::nothrow) Sequence();
    if (!s) return nullptr;
    // Start times are summed in double to gather less rounding error: durations 1, 0 and 2 give
    // starts 0, 1, 1 and a total of 3.
    double total = 0;
    for (auto* a : actions) {
        if (!a) continue;
        // Balanced by the release in the destructor; an action listed twice is retained twice and
        // released twice.
        a->retain();
        s->_actions.push_back(a);
        s->_starts.push_back(total);
        total += a->getDuration();
    }
    return created(s, s->initWithDuration(float(total)));
}

Sequence::~Sequence() {
    for (auto* a : _actions) a->release();
}

void Sequence::start(Node* target) {
    TimedAction::start(target);
    // No child is started here. update starts each one when its turn comes, so it samples the
    // target as the children before it left it.
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // Finished children were stopped in update and later ones have not started, so only a child in
    // progress needs stopping.
    if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
    _currentStarted = false;
    TimedAction::stop();
}

void Sequence::update(float t) {
    double time = double(t) * _duration;
    while (_current < _actions.size()) {
        FiniteAction* a = _actions[_current];
        double start = _starts[_current];
        double end = start + a->getDuration();
        // One long frame can finish several children: with durations 1, 0 and 2, t = 0.5 is time
        // 1.5, so the first two finish in this call and the third gets (1.5 - 1) / 2 = 0.25. At t
        // >= 1 all that is left finishes, whatever rounding did to the times.
        if (t >= 1 || time + kActionTimeEpsilon >= end) {
            if (!_currentStarted) a->start(_target);
            // A child gets exactly 1 before it stops, so it lands on its end value even when no
            // frame fell on its end.
            a->update(1);
            a->stop();
            ++_current;
            _currentStarted = false;
            // A finished action may have stopped this sequence (a removal of the target).
            if (!_target) return;
            continue;
        }
        if (time + kActionTimeEpsilon >= start) {
            if (!_currentStarted) {
                a->start(_target);
                _currentStarted = true;
            }
            // A child of duration 0 does not reach this division: its end equals its start, so the
            // branch above has finished it by the time its start is reached.
            a->update(float((time - start) / a->getDuration()));
        }
        break;
    }
}

Sequence* Sequence::clone() const { return create(cloned(_actions)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteAction*> rev;
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteAction* r = (*it)->reverse();
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return create(rev);
}

// ---- Parallel ---------------------------------------------------------------------------------

Parallel* Parallel::create(const std::vector<FiniteAction*>& actions) {
    auto* s = new (std::nothrow) Parallel();
    if (!s) return nullptr;
    float longest = 0;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        s->_actions.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    return created(s, s->initWithDuration(longest));
}

Parallel::~Parallel() {
    for (auto* a : _actions) a->release();
}

void Parallel::start(Node* target) {
    TimedAction::start(target);
    // Clears the flags of an earlier run, so the same object can be started again.
    _finished.assign(_actions.size(), false);
    for (auto* a : _actions) a->start(target);
}

void Parallel::stop() {
    // _finished is empty until start has run, so a stop before that reaches no child.
    for (size_t i = 0; i < _actions.size(); ++i)
        if (i < _finished.size() && !_finished[i]) _actions[i]->stop();
    TimedAction::stop();
}

void Parallel::update(float t) {
    double time = double(t) * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteAction* a = _actions[i];
        double d = a->getDuration();
        // Each child has its own progress: in a Parallel of 2 seconds at t = 0.25 the time is 0.5,
        // so a child of 1 second gets 0.5 and one of 2 seconds gets 0.25. A child without duration
        // gets 1 at the first update.
        double local = (d <= 0 || t >= 1) ? 1.0 : std::min(1.0, time / d);
        // The epsilon is in seconds and local is a fraction, hence the division by the duration;
        // the lower bound 1e-9 keeps a duration of 0 from being the divisor.
        if (local + kActionTimeEpsilon / std::max(d, 1e-9) >= 1.0) local = 1.0;
        a->update(float(local));
        if (local >= 1.0) {
            _finished[i] = true;
            a->stop();
        }
        // When a child's update led to this action being stopped, stop has already dealt with the
        // remaining children, and they must not be updated.
        if (!_target) return;
    }
}

Parallel* Parallel::clone() const { return create(cloned(_actions)); }

Parallel* Parallel::reverse() const {
    std::vector<FiniteAction*> rev;
    for (auto* a : _actions) {
        FiniteAction* r = a->reverse();
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return create(rev);
}

// ---- Repeat --------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new (std::nothrow) Repeat();
    if (!r) return nullptr;
    action->retain();
    r->_inner = action;
    r->_times = times;
    // With times at 0 the duration is 0 and the loop in update runs nothing.
    return created(r, r->initWithDuration(action->getDuration() * float(times)));
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

void Repeat::start(Node* target) {
    TimedAction::start(target);
    _done = 0;
    _innerStarted = false;
}

void Repeat::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    TimedAction::stop();
}

void Repeat::update(float t) {
    // Progress counted in runs: 3 times at t = 0.5 gives 1.5, so the first run finishes and the
    // second gets 0.5. The epsilon below is therefore a part of a run, not of a second.
    double cycles = double(t) * _times;
    while (_done < _times) {
        if (!_innerStarted) {
            // Starting the action anew for each run makes it sample the target again, so a
            // repeated MoveBy goes on from where the last run ended.
            _inner->start(_target);
            _innerStarted = true;
        }
        if (t >= 1 || cycles + kActionTimeEpsilon >= double(_done) + 1) {
            _inner->update(1);
            _inner->stop();
            _innerStarted = false;
            ++_done;
            if (!_target) return;
            continue;
        }
        _inner->update(float(cycles - _done));
        break;
    }
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

Repeat* Repeat::reverse() const {
    FiniteAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

// ---- Forever -------------------------------------------------------------------------

Forever* Forever::create(TimedAction* action) {
    if (!action) return nullptr;
    auto* r = new (std::nothrow) Forever();
    if (!r) return nullptr;
    action->retain();
    r->_inner = action;
    // The duration of 0 is only nominal: step and isDone do not read it.
    return created(r, r->initWithDuration(0));
}

Forever::~Forever() {
    if (_inner) _inner->release();
}

void Forever::start(Node* target) {
    TimedAction::start(target);
    _inner->start(target);
}

void Forever::stop() {
    _inner->stop();
    TimedAction::stop();
}

void Forever::step(float dt) {
    _inner->step(dt);
    if (!_target) return;
    if (_inner->isDone()) {
        // Time past the end is carried into the next cycle, so the loop does not fall behind: an
        // action of 1 second found at elapsed 1.25 begins its next cycle with 0.25 seconds to make
        // up.
        double overflow = _inner->getElapsed() - _inner->getDuration();
        _inner->start(_target);
        _inner->step(0); // the first step of the new cycle, at elapsed 0
        // _target is tested again because the step just taken may have ended this action.
        if (overflow > kActionTimeEpsilon && _target) _inner->step(float(overflow));
    }
}

Forever* Forever::clone() const { return create(_inner->clone()); }

Forever* Forever::reverse() const {
    TimedAction* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

// ---- MoveBy / MoveTo -----------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new (std::nothrow) MoveBy();
    if (a) a->_delta = delta;
    return created(a, a && a->initWithDuration(duration));
}

void MoveBy::start(Node* target) {
    TimedAction::start(target);
    // With _previous equal to _start, the first update finds no foreign movement unless something
    // moved the node after start.
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Another action may move the node at the same time: keep its share.
    Vec2 current = _target->getPosition();
    // Any gap between where the node is and where this move last put it was made by others, and it
    // shifts the start. If x was set to 10 and is now 13, _start moves by 3 and later positions
    // keep that 3.
    _start += current - _previous;
    Vec2 next = _start + _delta * t;
    _target->setPosition(next);
    _previous = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new (std::nothrow) MoveTo();
    if (a) a->_end = position;
    return created(a, a && a->initWithDuration(duration));
}

void MoveTo::start(Node* target) {
    MoveBy::start(target);
    // The delta can only be known now: from x = 20 to 50 it is 30. MoveBy::update does the moving,
    // so what other moves add meanwhile also shifts the point where this one ends.
    _delta = _end - target->getPosition();
}

// ---- scale, rotate, fade -------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new (std::nothrow) ScaleTo();
    if (a) {
        a->_endX = sx;
        a->_endY = sy;
    }
    return created(a, a && a->initWithDuration(duration));
}

void ScaleTo::start(Node* target) {
    TimedAction::start(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(_startX + (_endX - _startX) * t, _startY + (_endY - _startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new (std::nothrow) ScaleBy();
    if (a) {
        a->_byX = sx;
        a->_byY = sy;
    }
    return created(a, a && a->initWithDuration(duration));
}

void ScaleBy::start(Node* target) {
    ScaleTo::start(target);
    // ScaleTo::start must run first, as it fills _startX and _startY. A scale of 2 with a factor
    // of 1.5 ends at 3, and ScaleTo::update does the rest.
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new (std::nothrow) RotateBy();
    if (a) a->_delta = degrees;
    return created(a, a && a->initWithDuration(duration));
}

void RotateBy::start(Node* target) {
    TimedAction::start(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    // Worked out from the start each time rather than added up, so rounding errors do not
    // accumulate over the frames.
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new (std::nothrow) RotateTo();
    if (a) a->_end = degrees;
    return created(a, a && a->initWithDuration(duration));
}

void RotateTo::start(Node* target) {
    TimedAction::start(target);
    _start = target->getRotation();
}

void RotateTo::update(float t) {
    if (!_target) return;
    // The short way round.
    float diff = std::fmod(_end - _start, 360.0f);
    // fmod keeps the sign of the difference, so diff lies between -360 and 360. From 350 to 10 it
    // is -340, which becomes 20: the node turns forward and ends at 370, the same direction as 10.
    // A diff of exactly 180 or -180 stays as it is.
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    _target->setRotation(_start + diff * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new (std::nothrow) FadeTo();
    if (a) a->_to = opacity;
    return created(a, a && a->initWithDuration(duration));
}

void FadeTo::start(Node* target) {
    TimedAction::start(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    // From 200 to 50 at t = 0.5 this gives 125. Rounding matters at the end of a fade, where
    // cutting off 254.99 would leave 254.
    if (_target) _target->setOpacity(uint8_t(std::lround(_from + (float(_to) - float(_from)) * t)));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new (std::nothrow) FadeIn();
    if (a) a->_to = 255;
    return created(a, a && a->initWithDuration(duration));
}

// Not defined inside the class because the header declares FadeOut only after FadeIn.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new (std::nothrow) FadeOut();
    if (a) a->_to = 0;
    return created(a, a && a->initWithDuration(duration));
}

// ---- CatmullRomTo --------------------------------------------------------------------------

CatmullRomTo* CatmullRomTo::create(float duration, const std::vector<Vec2>& points) {
    auto* a = new (std::nothrow) CatmullRomTo();
    if (a) a->_points = points;
    return created(a, a && a->initWithDuration(duration));
}

void CatmullRomTo::start(Node* target) { TimedAction::start(target); }

// The four weights add up to 1. At u = 0 only b2 is left and at u = 1 only b3, so the curve passes
// through p1 and p2, while p0 and p3 merely shape the tangents. A tension of 1 makes s 0 and the
// segment straight.
Vec2 CatmullRomTo::cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
                                    float u) {
    float u2 = u * u, u3 = u2 * u;
    float s = (1 - tension) / 2;
    float b1 = s * (-u3 + 2 * u2 - u);
    float b2 = s * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
    float b3 = s * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2);
    float b4 = s * (u3 - u2);
    return {p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}

void CatmullRomTo::update(float t) {
    if (!_target || _points.empty()) return;
    size_t n = _points.size();
    // A single point has no segment, and segments - 1 below would wrap around.
    if (n == 1) {
        _target->setPosition(_points[0]);
        return;
    }
    size_t segments = n - 1;
    size_t seg;
    float u;
    if (t >= 1) {
        seg = segments - 1;
        u = 1;
    } else {
        float scaled = t * float(segments);
        // Four points make 3 segments: t = 0.5 scales to 1.5, which is segment 1 at u = 0.5. The
        // min holds the index in range should t just below 1 round up to the segment count.
        seg = std::min(segments - 1, size_t(scaled));
        u = scaled - float(seg);
    }
    // The index is signed because the first segment asks for point -1. Clamping uses the first and
    // last points again as the missing outer neighbours.
    auto at = [&](long i) { return _points[size_t(std::clamp<long>(i, 0, long(n) - 1))]; };
    long s = long(seg);
    _target->setPosition(cardinalSplineAt(at(s - 1), at(s), at(s + 1), at(s + 2), 0.5f, u));
}

CatmullRomTo* CatmullRomTo::reverse() const {
    std::vector<Vec2> rev(_points.rbegin(), _points.rend());
    return create(_duration, rev);
}

} // namespace engine
