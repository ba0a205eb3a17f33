#pragma once
// Actions: changes to a node spread over time, stepped once a frame by the action manager.

#include "core/RefCounted.h"

namespace engine {

class Node;

class Action : public RefCounted {
public:
    static constexpr int INVALID_TAG = -1;

    /// A fresh copy that has not started (autoreleased).
    virtual Action* clone() const = 0;
    /// The action that undoes this one, or nullptr when it has none (autoreleased).
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const { return true; }
    /// Called once before the first step.
    virtual void start(Node* target);
    /// Called when the action ends or is removed.
    virtual void stop();
    /// Advances by dt seconds of frame time.
    virtual void step(float dt) = 0;
    /// Applies progress t in 0..1.
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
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
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteAction* clone() const override = 0;
    FiniteAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0;
};

/// The base of actions that last: progress t = elapsed / duration. The first step runs at elapsed
/// 0; the action is done on the first step at which elapsed ≥ duration.
class TimedAction : public FiniteAction {
public:
    bool initWithDuration(float duration);
    bool isDone() const override;
    void start(Node* target) override;
    void step(float dt) override;
    double getElapsed() const { return _elapsed; }
    TimedAction* clone() const override = 0;
    TimedAction* reverse() const override { return nullptr; }

protected:
    double _elapsed = 0;
    bool _firstTick = true;
};

/// The base of actions that happen at once: done after their one step.
class InstantAction : public FiniteAction {
public:
    bool isDone() const override { return _done; }
    void start(Node* target) override;
    void step(float dt) override;
    InstantAction* clone() const override = 0;
    InstantAction* reverse() const override { return nullptr; }

protected:
    bool _done = false;
};

/// Tolerance when comparing accumulated frame time with a duration: sixty steps of 1/60 s are 1 s.
inline constexpr double kActionTimeEpsilon = 1e-6;

} // namespace engine
