#pragma once
// Actions that happen at once.

#include <functional>

#include "actions/Action.h"

namespace engine {

/// Calls a function.
class Call : public InstantAction {
public:
    /// An action that calls `fn` (in the release pool); an empty function calls nothing.
    static Call* create(std::function<void()> fn);
    /// Calls the function.
    void update(float t) override;
    /// A fresh call of the same function.
    Call* clone() const override;
    /// A call is its own reverse: a fresh copy.
    Call* reverse() const override { return clone(); }

protected:
    std::function<void()> _fn;
};

/// Makes the target visible.
class Show : public InstantAction {
public:
    /// A new show (in the release pool).
    static Show* create();
    /// Makes the target visible.
    void update(float t) override;
    /// A fresh show.
    Show* clone() const override { return create(); }
    /// A hide.
    InstantAction* reverse() const override;
};

/// Makes the target invisible.
class Hide : public InstantAction {
public:
    /// A new hide (in the release pool).
    static Hide* create();
    /// Makes the target invisible.
    void update(float t) override;
    /// A fresh hide.
    Hide* clone() const override { return create(); }
    /// A show.
    InstantAction* reverse() const override { return Show::create(); }
};

/// Removes the target from its parent (with cleanup by default).
class RemoveFromParent : public InstantAction {
public:
    /// A removal (in the release pool); with cleanup the target's actions and schedules stop.
    static RemoveFromParent* create(bool cleanup = true);
    /// Removes the target from its parent.
    void update(float t) override;
    /// A fresh removal with the same cleanup.
    RemoveFromParent* clone() const override { return create(_cleanup); }
    /// Its own reverse: a fresh copy.
    RemoveFromParent* reverse() const override { return clone(); }

protected:
    bool _cleanup = true;
};

} // namespace engine
