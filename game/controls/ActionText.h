#pragma once
// A number label counting from what it shows now to a target: the result dialogs count the score up
// with it. It works on a label or a UI text (a bitmap text too), reading the start from its text.

#include <string>

#include "actions/Action.h"

class ActionText : public engine::TimedAction {
public:
    /// Counts to `to` over `duration` seconds, writing prefix + number + suffix; the number is cut
    /// to an integer when `asInteger`, else written with two decimals. In the release pool.
    static ActionText* create(float duration, float to, bool asInteger, const std::string& prefix,
                              const std::string& suffix);

    /// Reads the start value from the target's text (0 when it shows no number).
    void start(engine::Node* target) override;
    /// Shows start + (to − start) × t.
    void update(float t) override;
    /// The same count, not started.
    ActionText* clone() const override;
    /// A count back to this one's start value (0 before this one has started).
    ActionText* reverse() const override;

    float getFrom() const { return _from; }
    float getTo() const { return _to; }

private:
    ActionText() = default;
    /// The target's text, or "" when it has none.
    std::string textOfTarget() const;
    void setTextOfTarget(const std::string& text) const;

    float _from = 0;
    float _to = 0;
    bool _asInteger = true;
    std::string _prefix;
    std::string _suffix;
};
