#pragma once
// Actions that last: delays, sequences, repeats, moves, scales, rotations, fades and splines.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "core/Geometry.h"

namespace engine {

/// Does nothing for a while (in a sequence: a pause).
class Delay : public TimedAction {
public:
    /// A delay of `seconds` (in the release pool).
    static Delay* create(float seconds);
    /// A fresh delay of the same length.
    Delay* clone() const override { return create(_duration); }
    /// A delay is its own reverse: a fresh copy.
    Delay* reverse() const override { return clone(); }
};

/// Runs its actions one after another; its duration is their sum.
class Sequence : public TimedAction {
public:
    /// A sequence of `actions` (each retained; null entries are skipped), in the release pool.
    static Sequence* create(const std::vector<FiniteAction*>& actions);
    /// As above, with the actions as arguments.
    template <class... A>
    static Sequence* create(FiniteAction* first, A*... rest) {
        return create(std::vector<FiniteAction*>{first, rest...});
    }
    ~Sequence() override;
    /// Starts on `target` with the first action.
    void start(Node* target) override;
    /// Stops the action under way.
    void stop() override;
    /// Finishes every action whose time has come (instant ones included) and steps the current one.
    void update(float t) override;
    /// Fresh copies of every action, in order.
    Sequence* clone() const override;
    /// The reverses in reverse order, or nullptr when one of them has no reverse.
    Sequence* reverse() const override;

protected:
    std::vector<FiniteAction*> _actions; // retained
    std::vector<double> _starts;         // start time of each action
    size_t _current = 0;                 // first action not yet finished
    bool _currentStarted = false;
};

/// Runs its actions together; its duration is the longest one's.
class Parallel : public TimedAction {
public:
    /// Runs `actions` together (each retained; null entries are skipped), in the release pool.
    static Parallel* create(const std::vector<FiniteAction*>& actions);
    /// As above, with the actions as arguments.
    template <class... A>
    static Parallel* create(FiniteAction* first, A*... rest) {
        return create(std::vector<FiniteAction*>{first, rest...});
    }
    ~Parallel() override;
    /// Starts every action on `target`.
    void start(Node* target) override;
    /// Stops the actions that have not finished.
    void stop() override;
    /// Steps each action at its own share of the elapsed time; a shorter one finishes early.
    void update(float t) override;
    /// Fresh copies of every action.
    Parallel* clone() const override;
    /// The reverses together, or nullptr when one of them has no reverse.
    Parallel* reverse() const override;

protected:
    std::vector<FiniteAction*> _actions; // retained
    std::vector<bool> _finished;
};

/// Runs an action `times` times in a row.
class Repeat : public TimedAction {
public:
    /// `action` (retained) `times` times (in the release pool); nullptr without an action.
    static Repeat* create(FiniteAction* action, unsigned times);
    ~Repeat() override;
    /// Starts the first run on `target`.
    void start(Node* target) override;
    /// Stops the run under way.
    void stop() override;
    /// Finishes the runs whose time has come and steps the current one.
    void update(float t) override;
    /// A repeat of a fresh copy of the action.
    Repeat* clone() const override;
    /// A repeat of the action's reverse, or nullptr when it has none.
    Repeat* reverse() const override;
    /// The action repeated (owned by the repeat).
    FiniteAction* getInnerAction() const { return _inner; }

protected:
    FiniteAction* _inner = nullptr; // retained
    unsigned _times = 1;
    unsigned _done = 0;
    bool _innerStarted = false;
};

/// Runs an action again and again until it is stopped.
class Forever : public TimedAction {
public:
    /// `action` (retained) over and over (in the release pool); nullptr without an action.
    static Forever* create(TimedAction* action);
    ~Forever() override;
    /// Starts the first run on `target`.
    void start(Node* target) override;
    /// Stops the run under way.
    void stop() override;
    /// Steps the action by dt seconds, starting it again (with the time left over) when it finishes.
    void step(float dt) override;
    /// Never done: only stopping ends it.
    bool isDone() const override { return false; }
    /// Forever a fresh copy of the action.
    Forever* clone() const override;
    /// Forever the action's reverse, or nullptr when it has none.
    Forever* reverse() const override;
    /// The action repeated (owned by this action).
    TimedAction* getInnerAction() const { return _inner; }

protected:
    TimedAction* _inner = nullptr; // retained
};

/// Moves by a delta; moves that run together on one node add up.
class MoveBy : public TimedAction {
public:
    /// A move by `delta` points over `duration` seconds (in the release pool).
    static MoveBy* create(float duration, const Vec2& delta);
    /// Starts from where `target` stands.
    void start(Node* target) override;
    /// Places the node at start + delta × t, keeping what other moves did since the last step.
    void update(float t) override;
    /// A fresh move by the same delta.
    MoveBy* clone() const override { return create(_duration, _delta); }
    /// A move by −delta.
    MoveBy* reverse() const override { return create(_duration, -_delta); }

protected:
    Vec2 _delta, _start, _previous;
};

/// Moves to a position (in the parent's space).
class MoveTo : public MoveBy {
public:
    /// A move to `position` over `duration` seconds (in the release pool).
    static MoveTo* create(float duration, const Vec2& position);
    /// Starts from where `target` stands; the delta is what is left to the end position.
    void start(Node* target) override;
    /// A fresh move to the same position.
    MoveTo* clone() const override { return create(_duration, _end); }
    /// No reverse (the start is known only when it runs): nullptr.
    MoveTo* reverse() const override { return nullptr; }

protected:
    Vec2 _end;
};

/// Scales to a factor on each axis.
class ScaleTo : public TimedAction {
public:
    /// A scale to `scale` on both axes over `duration` seconds (in the release pool).
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    /// A scale to sx, sy over `duration` seconds (in the release pool).
    static ScaleTo* create(float duration, float sx, float sy);
    /// Starts from the target's scale.
    void start(Node* target) override;
    /// Sets the scale between the start and the end, linearly in t.
    void update(float t) override;
    /// A fresh scale to the same factors.
    ScaleTo* clone() const override { return create(_duration, _endX, _endY); }

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

/// Multiplies the scale by a factor on each axis.
class ScaleBy : public ScaleTo {
public:
    /// A scale by `scale` on both axes over `duration` seconds (in the release pool).
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    /// A scale by sx, sy over `duration` seconds (in the release pool).
    static ScaleBy* create(float duration, float sx, float sy);
    /// Starts from the target's scale; the end is that scale times the factors.
    void start(Node* target) override;
    /// A fresh scale by the same factors.
    ScaleBy* clone() const override { return create(_duration, _byX, _byY); }
    /// A scale by the inverse factors.
    ScaleBy* reverse() const override { return create(_duration, 1 / _byX, 1 / _byY); }

protected:
    float _byX = 1, _byY = 1;
};

/// Rotates by an angle in degrees (clockwise positive).
class RotateBy : public TimedAction {
public:
    /// A turn by `degrees` over `duration` seconds (in the release pool).
    static RotateBy* create(float duration, float degrees);
    /// Starts from the target's rotation.
    void start(Node* target) override;
    /// Sets the rotation to start + degrees × t.
    void update(float t) override;
    /// A fresh turn by the same angle.
    RotateBy* clone() const override { return create(_duration, _delta); }
    /// A turn by the opposite angle.
    RotateBy* reverse() const override { return create(_duration, -_delta); }

protected:
    float _delta = 0, _start = 0;
};

/// Turns to an angle in degrees, the short way round.
class RotateTo : public TimedAction {
public:
    /// A turn to `degrees` over `duration` seconds (in the release pool).
    static RotateTo* create(float duration, float degrees);
    /// Starts from the target's rotation.
    void start(Node* target) override;
    /// Sets the rotation between the start and the end, by the shorter way.
    void update(float t) override;
    /// A fresh turn to the same angle.
    RotateTo* clone() const override { return create(_duration, _end); }

protected:
    float _end = 0, _start = 0;
};

/// Fades to an opacity (0..255).
class FadeTo : public TimedAction {
public:
    /// A fade to `opacity` over `duration` seconds (in the release pool).
    static FadeTo* create(float duration, uint8_t opacity);
    /// Starts from the target's opacity.
    void start(Node* target) override;
    /// Sets the opacity between the start and the end, rounded.
    void update(float t) override;
    /// A fresh fade to the same opacity.
    FadeTo* clone() const override { return create(_duration, _to); }

protected:
    uint8_t _from = 255, _to = 255;
};

/// Fades to fully opaque (255).
class FadeIn : public FadeTo {
public:
    /// A fade in over `duration` seconds (in the release pool).
    static FadeIn* create(float duration);
    /// A fresh fade in.
    FadeIn* clone() const override { return create(_duration); }
    /// A fade out of the same length.
    FadeTo* reverse() const override;
};

/// Fades to fully transparent (0).
class FadeOut : public FadeTo {
public:
    /// A fade out over `duration` seconds (in the release pool).
    static FadeOut* create(float duration);
    /// A fresh fade out.
    FadeOut* clone() const override { return create(_duration); }
    /// A fade in of the same length.
    FadeTo* reverse() const override { return FadeIn::create(_duration); }
};

/// Follows a Catmull-Rom spline (cardinal spline of tension 0.5) through absolute points and ends
/// on the last one.
class CatmullRomTo : public TimedAction {
public:
    /// A path through `points` (in the parent's space) over `duration` seconds (in the release pool).
    static CatmullRomTo* create(float duration, const std::vector<Vec2>& points);
    /// Starts on `target`; the path does not depend on where the target stands.
    void start(Node* target) override;
    /// Places the node on the path at t, each segment taking an equal share of the time.
    void update(float t) override;
    /// A fresh path through the same points.
    CatmullRomTo* clone() const override { return create(_duration, _points); }
    /// The path through the points in reverse order.
    CatmullRomTo* reverse() const override;
    /// The points the path goes through.
    const std::vector<Vec2>& getPoints() const { return _points; }
    /// The point of a cardinal spline segment from p1 to p2 at u in 0..1.
    static Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
                                 float u);

protected:
    std::vector<Vec2> _points;
};

} // namespace engine
