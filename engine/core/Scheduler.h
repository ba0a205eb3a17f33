#pragma once
// Per-node updates and timers, stepped once a frame by the Stage.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    /// The process-wide scheduler, made on first use.
    static Scheduler* getInstance();
    /// The scheduler if it exists (destructors use this so that they never make one).
    static Scheduler* findInstance();
    /// Drops the scheduler and what it holds (tests; the next getInstance() makes a new one).
    static void destroyInstance();
    /// Frees every timer still scheduled.
    ~Scheduler();

    using Callback = std::function<void(float dt)>;
    /// A timer with this repeat count fires until it is unscheduled.
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;

    /// Calls target->update(dt) every frame, after the updates scheduled before it. Scheduling a
    /// target twice keeps its first place.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);

    /// A timer: after `delay` seconds it fires, then every `interval` seconds (0: every frame),
    /// `repeat` more times (REPEAT_FOREVER: until unscheduled). The pair (target, key) names it;
    /// scheduling the same pair again replaces the old timer's settings.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    /// Removes the target's update and every timer of the target.
    void unscheduleAllForTarget(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    /// Runs `fn` at the start of the next update on the main thread; safe to call from any thread.
    void runOnMainThread(std::function<void()> fn);

    /// One frame: queued main-thread functions, then updates in scheduling order, then timers.
    void update(float dt);

    /// Drops everything (tests and shutdown).
    void clear();

private:
    struct UpdateEntry {
        Node* target;
        bool paused;
        bool removed;
    };
    struct Timer {
        Callback callback;
        const void* target;
        std::string key;
        double interval;
        unsigned repeat;
        double delay;
        double elapsed = 0;
        unsigned timesFired = 0;
        bool paused;
        bool removed = false;
        bool waitingDelay;
    };
    Timer* findTimer(const std::string& key, const void* target);
    const Timer* findTimer(const std::string& key, const void* target) const;
    /// Calls `mark` on every update entry and timer (running or just scheduled) of `target`.
    template <class F>
    void forTarget(const void* target, F mark);

    std::vector<UpdateEntry> _updates;
    std::vector<Timer*> _timers;    // owned
    std::vector<Timer*> _newTimers; // scheduled during update(); join after it
    bool _updating = false;
    std::vector<const void*> _pausedTargets;

    std::mutex _functionsMutex;
    std::vector<std::function<void()>> _functions;
};

} // namespace engine
