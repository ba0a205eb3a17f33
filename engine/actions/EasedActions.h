#pragma once
// Easing: an inner interval action driven by a curved progress.

#include "actions/Action.h"

namespace engine {

/// The base of the easings: runs an inner action (retained) with progress ease(t).
class EasedAction : public TimedAction {
public:
    ~EasedAction() override;
    /// Starts the inner action on `target` too.
    void start(Node* target) override;
    /// Stops the inner action too.
    void stop() override;
    /// Steps the inner action at ease(t).
    void update(float t) override {
        if (_inner) _inner->update(ease(t));
    }
    /// The action eased (owned by this action).
    TimedAction* getInnerAction() const { return _inner; }

protected:
    bool initWithAction(TimedAction* action);
    virtual float ease(float t) const = 0;
    TimedAction* _inner = nullptr; // retained
};

/// t³: starts slowly.
class EaseCubicIn : public EasedAction {
public:
    /// `action` (retained) eased, with its duration (in the release pool); nullptr without one.
    static EaseCubicIn* create(TimedAction* action);
    /// The same easing of a fresh copy of the action.
    EaseCubicIn* clone() const override;
    /// The opposite easing of the action's reverse, or nullptr when it has none.
    TimedAction* reverse() const override;

protected:
    float ease(float t) const override { return t * t * t; }
};

/// (t − 1)³ + 1: ends slowly.
class EaseCubicOut : public EasedAction {
public:
    /// `action` (retained) eased, with its duration (in the release pool); nullptr without one.
    static EaseCubicOut* create(TimedAction* action);
    /// The same easing of a fresh copy of the action.
    EaseCubicOut* clone() const override;
    /// The opposite easing of the action's reverse, or nullptr when it has none.
    TimedAction* reverse() const override;

protected:
    float ease(float t) const override {
        float u = t - 1;
        return u * u * u + 1;
    }
};

/// Sine ease in and out.
class EaseSineInOut : public EasedAction {
public:
    /// `action` (retained) eased, with its duration (in the release pool); nullptr without one.
    static EaseSineInOut* create(TimedAction* action);
    /// The same easing of a fresh copy of the action.
    EaseSineInOut* clone() const override;
    /// The same easing of the action's reverse, or nullptr when it has none.
    TimedAction* reverse() const override;

protected:
    float ease(float t) const override;
};

} // namespace engine
