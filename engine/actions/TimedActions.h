#pragma once
// Actions that last: delays, sequences, repeats, moves, scales, rotations, fades and splines.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "core/Geometry.h"

namespace engine {

class Delay : public TimedAction {
public:
    static Delay* create(float seconds);
    Delay* clone() const override { return create(_duration); }
    Delay* reverse() const override { return clone(); }
};

/// Runs its actions one after another; its duration is their sum.
class Sequence : public TimedAction {
public:
    static Sequence* create(const std::vector<FiniteAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteAction* first, A*... rest) {
        return create(std::vector<FiniteAction*>{first, rest...});
    }
    ~Sequence() override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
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
    static Parallel* create(const std::vector<FiniteAction*>& actions);
    template <class... A>
    static Parallel* create(FiniteAction* first, A*... rest) {
        return create(std::vector<FiniteAction*>{first, rest...});
    }
    ~Parallel() override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
    Parallel* clone() const override;
    Parallel* reverse() const override;

protected:
    std::vector<FiniteAction*> _actions; // retained
    std::vector<bool> _finished;
};

/// Runs an action `times` times in a row.
class Repeat : public TimedAction {
public:
    static Repeat* create(FiniteAction* action, unsigned times);
    ~Repeat() override;
    void start(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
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
    static Forever* create(TimedAction* action);
    ~Forever() override;
    void start(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    Forever* clone() const override;
    Forever* reverse() const override;
    TimedAction* getInnerAction() const { return _inner; }

protected:
    TimedAction* _inner = nullptr; // retained
};

/// Moves by a delta; moves that run together on one node add up.
class MoveBy : public TimedAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void start(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(_duration, _delta); }
    MoveBy* reverse() const override { return create(_duration, -_delta); }

protected:
    Vec2 _delta, _start, _previous;
};

/// Moves to a position (in the parent's space).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void start(Node* target) override;
    MoveTo* clone() const override { return create(_duration, _end); }
    MoveTo* reverse() const override { return nullptr; }

protected:
    Vec2 _end;
};

class ScaleTo : public TimedAction {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void start(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(_duration, _endX, _endY); }

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float sx, float sy);
    void start(Node* target) override;
    ScaleBy* clone() const override { return create(_duration, _byX, _byY); }
    ScaleBy* reverse() const override { return create(_duration, 1 / _byX, 1 / _byY); }

protected:
    float _byX = 1, _byY = 1;
};

/// Rotates by an angle in degrees (clockwise positive).
class RotateBy : public TimedAction {
public:
    static RotateBy* create(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(_duration, _delta); }
    RotateBy* reverse() const override { return create(_duration, -_delta); }

protected:
    float _delta = 0, _start = 0;
};

class RotateTo : public TimedAction {
public:
    static RotateTo* create(float duration, float degrees);
    void start(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(_duration, _end); }

protected:
    float _end = 0, _start = 0;
};

/// Fades to an opacity (0..255).
class FadeTo : public TimedAction {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void start(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(_duration, _to); }

protected:
    uint8_t _from = 255, _to = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(_duration); }
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(_duration); }
    FadeTo* reverse() const override { return FadeIn::create(_duration); }
};

/// Follows a Catmull-Rom spline (cardinal spline of tension 0.5) through absolute points and ends
/// on the last one.
class CatmullRomTo : public TimedAction {
public:
    static CatmullRomTo* create(float duration, const std::vector<Vec2>& points);
    void start(Node* target) override;
    void update(float t) override;
    CatmullRomTo* clone() const override { return create(_duration, _points); }
    CatmullRomTo* reverse() const override;
    const std::vector<Vec2>& getPoints() const { return _points; }
    /// The point of a cardinal spline segment from p1 to p2 at u in 0..1.
    static Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
                                 float u);

protected:
    std::vector<Vec2> _points;
};

} // namespace engine
