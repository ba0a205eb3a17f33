#pragma once
// Actions that happen at once.

#include <functional>

#include "actions/Action.h"

namespace engine {

/// Calls a function.
class Call : public InstantAction {
public:
    static Call* create(std::function<void()> fn);
    void update(float t) override;
    Call* clone() const override;
    Call* reverse() const override { return clone(); }

protected:
    std::function<void()> _fn;
};

class Show : public InstantAction {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override { return create(); }
    InstantAction* reverse() const override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override { return create(); }
    InstantAction* reverse() const override { return Show::create(); }
};

/// Removes the target from its parent (with cleanup by default).
class RemoveFromParent : public InstantAction {
public:
    static RemoveFromParent* create(bool cleanup = true);
    void update(float t) override;
    RemoveFromParent* clone() const override { return create(_cleanup); }
    RemoveFromParent* reverse() const override { return clone(); }

protected:
    bool _cleanup = true;
};

} // namespace engine
