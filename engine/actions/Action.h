#pragma once
// Actions: changes to a node spread over time, stepped once a frame by the action manager.

#include "core/RefCounted.h"

namespace engine {

class Node;

/// The base of every action: run on a node (Node::runAction), stepped by the action manager.
class Action : public RefCounted {
public:
    static constexpr int INVALID_TAG = -1;

    /// A fresh copy that has not started (in the release pool).
    virtual Action* clone() const = 0;
    /// The action that undoes this one, or nullptr when it has none (in the release pool).
    virtual Action* reverse() const { return nullptr; }
    /// True once the action has nothing left to do; the action manager then stops and drops it.
    virtual bool isDone() const { return true; }
    /// Called once before the first step.
    virtual void start(Node* target);
    /// Called when the action ends or is removed.
    virtual void stop();
    /// Advances by dt seconds of frame time.
    virtual void step(float dt) = 0;
    /// Applies progress t in 0..1.
    virtual void update(float t) { (void)t; }

    /// The node it runs on, or nullptr before start and after stop.
    Node* getTarget() const { return _target; }
    /// The node it was last started on (kept after stop).
    Node* getOriginalTarget() const { return _originalTarget; }
    /// A number to find the action by (Node::getActionByTag); INVALID_TAG by default.
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

/// An action with a duration.
class FiniteAction : public Action {
public:
    /// Seconds of frame time (0 for one that happens at once).
    float getDuration() const { return _duration; }
    /// Changes the duration (before it starts).
    void setDuration(float d) { _duration = d; }
    /// A fresh copy (in the release pool).
    FiniteAction* clone() const override = 0;
    /// The reverse, or nullptr (in the release pool).
    FiniteAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0;
};

/// The base of actions that last: progress t = elapsed / duration. The first step runs at elapsed
/// 0; the action is done on the first step at which elapsed ≥ duration.
class TimedAction : public FiniteAction {
public:
    /// Sets the duration (seconds; a negative one counts as 0) and starts the clock at 0; true.
    bool initWithDuration(float duration);
    /// True after the step at which elapsed reached the duration.
    bool isDone() const override;
    /// Starts on `target` with elapsed 0.
    void start(Node* target) override;
    /// Adds dt (nothing on the first step) and applies update(elapsed / duration).
    void step(float dt) override;
    /// Seconds since the first step.
    double getElapsed() const { return _elapsed; }
    /// A fresh copy (in the release pool).
    TimedAction* clone() const override = 0;
    /// The reverse, or nullptr (in the release pool).
    TimedAction* reverse() const override { return nullptr; }

protected:
    double _elapsed = 0;
    bool _firstTick = true;
};

/// The base of actions that happen at once: done after their one step.
class InstantAction : public FiniteAction {
public:
    /// True after its one step.
    bool isDone() const override { return _done; }
    /// Starts on `target`, not yet done.
    void start(Node* target) override;
    /// Applies update(1) once.
    void step(float dt) override;
    /// A fresh copy (in the release pool).
    InstantAction* clone() const override = 0;
    /// The reverse, or nullptr (in the release pool).
    InstantAction* reverse() const override { return nullptr; }

protected:
    bool _done = false;
};

/// Tolerance when comparing accumulated frame time with a duration: sixty steps of 1/60 s are 1 s.
inline constexpr double kActionTimeEpsilon = 1e-6;

} // namespace engine
