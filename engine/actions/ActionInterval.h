#pragma once
// Actions that last: delays, sequences, repeats, moves, scales, rotations, fades and splines.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    DelayTime* clone() const override { return create(_duration); }
    DelayTime* reverse() const override { return clone(); }
};

/// Runs its actions one after another; its duration is their sum.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

protected:
    std::vector<FiniteTimeAction*> _actions; // retained
    std::vector<double> _starts;             // start time of each action
    size_t _current = 0;                     // first action not yet finished
    bool _currentStarted = false;
};

/// Runs its actions together; its duration is the longest one's.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

protected:
    std::vector<FiniteTimeAction*> _actions; // retained
    std::vector<bool> _finished;
};

/// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

protected:
    FiniteTimeAction* _inner = nullptr; // retained
    unsigned _times = 1;
    unsigned _done = 0;
    bool _innerStarted = false;
};

/// Runs an action again and again until it is stopped.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionInterval* _inner = nullptr; // retained
};

/// Moves by a delta; moves that run together on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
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
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override { return create(_duration, _end); }
    MoveTo* reverse() const override { return nullptr; }

protected:
    Vec2 _end;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(_duration, _endX, _endY); }

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override { return create(_duration, _byX, _byY); }
    ScaleBy* reverse() const override { return create(_duration, 1 / _byX, 1 / _byY); }

protected:
    float _byX = 1, _byY = 1;
};

/// Rotates by an angle in degrees (clockwise positive).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(_duration, _delta); }
    RotateBy* reverse() const override { return create(_duration, -_delta); }

protected:
    float _delta = 0, _start = 0;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(_duration, _end); }

protected:
    float _end = 0, _start = 0;
};

/// Fades to an opacity (0..255).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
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
class CatmullRomTo : public ActionInterval {
public:
    static CatmullRomTo* create(float duration, const std::vector<Vec2>& points);
    void startWithTarget(Node* target) override;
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
