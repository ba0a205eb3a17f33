/*
 * Bends the progress given to an inner action: update() passes on ease(t), and each subclass
 * supplies the curve. The curves here map 0 to 0 and 1 to 1, so only the pace in between changes.
 * Easings are built through create(), because the inner action must be set before the wrapper
 * starts.
 */
#pragma once
// Easing: an inner interval action driven by a curved progress.

#include "engine/actions/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // With EaseCubicIn, t = 0.5 reaches the inner action as 0.125.
    void update(float t) override {
        if (_inner) _inner->update(ease(t));
    }
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    bool initWithAction(ActionInterval* action);
    virtual float ease(float t) const = 0;
    ActionInterval* _inner = nullptr; // retained
};

/// t³: starts slowly.
class EaseCubicIn : public ActionEase {
public:
    static EaseCubicIn* create(ActionInterval* action);
    EaseCubicIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override { return t * t * t; }
};

/// (t − 1)³ + 1: ends slowly.
class EaseCubicOut : public ActionEase {
public:
    static EaseCubicOut* create(ActionInterval* action);
    EaseCubicOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    // At t = 0.5, u is −0.5 and the result is 0.875.
    float ease(float t) const override {
        float u = t - 1;
        return u * u * u + 1;
    }
};

/// Sine ease in and out.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

} // namespace engine
