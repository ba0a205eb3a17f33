/*
 * One-shot actions whose whole effect is in update(). Show and Hide reverse into each other, while
 * CallFunc and RemoveSelf have no opposite and reverse into a copy of themselves.
 */
#pragma once
// Actions that happen at once.

#include <functional>

#include "engine/actions/Action.h"

namespace engine {

/// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

protected:
    // clone() copies it, so captured values are duplicated while captured pointers still lead to
    // the same objects.
    std::function<void()> _fn;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override { return create(); }
    // Defined in the .cpp because Hide is not declared yet at this point.
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override { return Show::create(); }
};

/// Removes the target from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override { return create(_cleanup); }
    RemoveSelf* reverse() const override { return clone(); }

protected:
    bool _cleanup = true;
};

} // namespace engine
