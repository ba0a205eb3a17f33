/*
 * Steps node updates and timers once per update(dt), after the functions queued by
 * runOnMainThread(). While _updating is set, removals only set a flag and new timers wait in
 * _newTimers, so the lists being walked keep their indexes. The end of update() then drops what is
 * flagged and joins the new timers. Pauses are kept per target as well as per entry.
 */
#include "core/Scheduler.h"

#include <algorithm>

#include "core/Resets.h"
#include "scene/Node.h"

namespace engine {

namespace {
Scheduler* g_scheduler = nullptr;
}

Scheduler* Scheduler::getInstance() {
    if (!g_scheduler) {
        g_scheduler = new Scheduler();
        Resets::add(ResetStage::Frame, "engine.scheduler", destroyInstance);
    }
    return g_scheduler;
}

Scheduler* Scheduler::findInstance() { return g_scheduler; }

void Scheduler::destroyInstance() {
    Scheduler* gone = g_scheduler;
    // Cleared before the delete, so a destructor reached from clear() gets nullptr from
    // findInstance() and not a half-destroyed scheduler.
    g_scheduler = nullptr;
    delete gone;
}

Scheduler::~Scheduler() { clear(); }

namespace {
// Timers compare accumulated frame time against their delay and interval; a sum of sixty 1/60 s
// steps must count as one second.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    for (auto& e : _updates) {
        if (e.target == target) {
            // An entry still flagged here was removed during the running update(); reviving it
            // keeps its old place.
            if (e.removed) {
                e.removed = false;
                e.paused = paused;
            }
            return;
        }
    }
    _updates.push_back({target, paused || isTargetPaused(target), false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& e : _updates)
        if (e.target == target) e.removed = true;
    if (!_updating) std::erase_if(_updates, [](const UpdateEntry& e) { return e.removed; });
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
    for (auto* t : _timers)
        if (!t->removed && t->target == target && t->key == key) return t;
    for (auto* t : _newTimers)
        if (!t->removed && t->target == target && t->key == key) return t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (Timer* t = findTimer(key, target)) {
        t->callback = std::move(callback);
        t->interval = interval;
        t->repeat = repeat;
        t->delay = delay;
        t->elapsed = 0;
        t->timesFired = 0;
        t->waitingDelay = delay > 0;
        return;
    }
    auto* t = new Timer{std::move(callback), target, key, interval, repeat, delay, 0, 0, false, false, false};
    t->paused = paused || isTargetPaused(target);
    // Without a delay the first firing waits one interval: interval 1 fires at 1 s and 2 s, while
    // a delay of 0.5 makes that 0.5 s and 1.5 s.
    t->waitingDelay = delay > 0;
    (_updating ? _newTimers : _timers).push_back(t);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    // The flag hides the timer from findTimer() at once; update() frees it in its final sweep, as
    // its callback may be running now.
    if (Timer* t = findTimer(key, target)) t->removed = true;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

template <class F>
void Scheduler::forTarget(const void* target, F mark) {
    for (auto& e : _updates)
        if (e.target == target) mark(e);
    for (auto* t : _timers)
        if (t->target == target) mark(*t);
    for (auto* t : _newTimers)
        if (t->target == target) mark(*t);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    forTarget(target, [](auto& e) { e.removed = true; });
    if (!_updating) std::erase_if(_updates, [](const UpdateEntry& e) { return e.removed; });
}

void Scheduler::pauseTarget(const void* target) {
    // Remembers the target even when nothing is scheduled for it yet, so a timer added later
    // starts paused.
    if (!isTargetPaused(target)) _pausedTargets.push_back(target);
    forTarget(target, [](auto& e) { e.paused = true; });
}

void Scheduler::resumeTarget(const void* target) {
    std::erase(_pausedTargets, target);
    forTarget(target, [](auto& e) { e.paused = false; });
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(_pausedTargets.begin(), _pausedTargets.end(), target) != _pausedTargets.end();
}

void Scheduler::runOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functions.push_back(std::move(fn));
}

void Scheduler::update(float dt) {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_functionsMutex);
        // Swapped out so the functions run without the lock: one that calls runOnMainThread() does
        // not deadlock, and what it queues waits for the next update().
        functions.swap(_functions);
    }
    for (auto& fn : functions) fn();

    _updating = true;
    // Index loop: updates may schedule further targets, which run from the next frame on.
    size_t count = _updates.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because target->update() may schedule another target and the push_back can move
        // the entries.
        UpdateEntry e = _updates[i];
        if (!e.paused && !e.removed) e.target->update(dt);
    }

    count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = _timers[i];
        if (t->paused || t->removed) continue;
        t->elapsed += dt;
        if (t->waitingDelay) {
            if (t->elapsed + kTimeEpsilon < t->delay) continue;
            t->elapsed -= t->delay;
            t->waitingDelay = false;
        } else if (t->elapsed + kTimeEpsilon < t->interval) {
            continue;
        } else {
            // Takes off one interval per frame and keeps the rest: a 3 s step with interval 1
            // fires once now and again on each of the next two frames.
            t->elapsed -= t->interval;
        }
        // The tolerance allows firing up to 1e-6 s early, which leaves a tiny negative rest.
        if (t->elapsed < 0) t->elapsed = 0;
        ++t->timesFired;
        // A copy: the callback may reschedule or unschedule its own timer.
        Callback cb = t->callback;
        bool last = t->repeat != REPEAT_FOREVER && t->timesFired > t->repeat;
        // `repeat` counts firings after the first: with 2, the third is the last. Marked before
        // the call, so a callback that schedules the same key gets a new timer, not this one about
        // to be freed.
        if (last) t->removed = true;
        cb(dt);
    }
    _updating = false;

    std::erase_if(_updates, [](const UpdateEntry& e) { return e.removed; });
    std::vector<Timer*> alive;
    alive.reserve(_timers.size() + _newTimers.size());
    for (auto* t : _timers) {
        if (t->removed)
            delete t;
        else
            alive.push_back(t);
    }
    // New timers join behind the survivors, which keeps scheduling order; one unscheduled in the
    // same frame is freed without firing.
    for (auto* t : _newTimers) {
        if (t->removed)
            delete t;
        else
            alive.push_back(t);
    }
    _newTimers.clear();
    _timers.swap(alive);
}

void Scheduler::clear() {
    for (auto* t : _timers) delete t;
    for (auto* t : _newTimers) delete t;
    _timers.clear();
    _newTimers.clear();
    _updates.clear();
    _pausedTargets.clear();
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functions.clear();
}

} // namespace engine
