#pragma once
// Easing: an inner interval action driven by a curved progress.

#include "actions/Action.h"

namespace engine {

class EasedAction : public TimedAction {
public:
    ~EasedAction() override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override {
        if (_inner) _inner->update(ease(t));
    }
    TimedAction* getInnerAction() const { return _inner; }

protected:
    bool initWithAction(TimedAction* action);
    virtual float ease(float t) const = 0;
    TimedAction* _inner = nullptr; // retained
};

/// t³: starts slowly.
class EaseCubicIn : public EasedAction {
public:
    static EaseCubicIn* create(TimedAction* action);
    EaseCubicIn* clone() const override;
    TimedAction* reverse() const override;

protected:
    float ease(float t) const override { return t * t * t; }
};

/// (t − 1)³ + 1: ends slowly.
class EaseCubicOut : public EasedAction {
public:
    static EaseCubicOut* create(TimedAction* action);
    EaseCubicOut* clone() const override;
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
    static EaseSineInOut* create(TimedAction* action);
    EaseSineInOut* clone() const override;
    TimedAction* reverse() const override;

protected:
    float ease(float t) const override;
};

} // namespace engine
