#pragma once
// The scrolling base of ListView and PageView: a clipping panel whose children are laid out along
// one direction and moved by dragging. Dragging that starts on a child widget (a row's button)
// scrolls too: once the finger has moved more than a few points the child's press is cancelled.
//
// The scroll offset is how far the content has moved from its start: 0 shows the top (vertical)
// or the left end (horizontal); the largest offset shows the other end.

#include "ui/Panel.h"

namespace engine {

class ScrollView : public Panel {
public:
    bool init() override;
    enum class Direction { VERTICAL, HORIZONTAL };

    void setDirection(Direction d);
    Direction getDirection() const { return _direction; }
    /// Dragging past an end is allowed (at half speed) and springs back on release.
    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    /// After a flick the content glides on and slows down.
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void setScrollBarEnabled(bool enabled) { _scrollBar = enabled; }
    bool isScrollBarEnabled() const { return _scrollBar; }

    /// Current offset in points, and the largest one (0 when everything fits).
    float getScrollOffset() const { return _scroll; }
    float getMaxScrollOffset() const;
    /// Jumps to an offset (clamped to 0..max).
    void jumpToOffset(float offset);
    /// Glides to an offset (clamped) in `seconds`.
    void scrollToOffset(float offset, float seconds);
    void jumpToTop() { jumpToOffset(0); }
    void jumpToBottom() { jumpToOffset(getMaxScrollOffset()); }
    /// Whether a finger is dragging the content now.
    bool isDragging() const { return _dragging; }
    bool isAutoScrolling() const { return _autoScrolling; }

    /// Lays the children out again (after items change size).
    void relayout() { placeChildren(); }

    void setContentSize(const Size& size) override;
    void interceptTouch(TouchPhase type, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

    /// Movement, in points, after which a press turns into a drag.
    static constexpr float kDragThreshold = 8;

protected:
    ScrollView() = default;
    void copyOwnProperties(const Widget* model) override;

    /// Length of the content along the direction, in points.
    virtual float getContentLength() const = 0;
    /// Places the children for the current offset.
    virtual void placeChildren() = 0;
    /// Called when a finger lets go (after a drag or a tap); the base springs back or glides.
    virtual void onRelease();
    /// Called when a glide ends.
    virtual void onAutoScrollEnded() {}

    float getViewLength() const { return _direction == Direction::VERTICAL ? _contentSize.height : _contentSize.width; }
    /// The finger's movement along the direction, as a change of offset.
    float offsetDelta(const Vec2& delta) const { return _direction == Direction::VERTICAL ? delta.y : -delta.x; }
    void setOffset(float offset);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void handlePress(const Vec2& point);
    void handleMove(const Vec2& point);
    void handleRelease(const Vec2& point);

    Direction _direction = Direction::VERTICAL;
    bool _bounce = true;
    bool _inertia = true;
    bool _scrollBar = true;
    float _scroll = 0;

    bool _tracking = false; // a finger is down on the view or a child
    bool _dragging = false; // ...and has moved past the threshold
    Vec2 _pressPoint, _lastPoint;
    float _pressOffset = 0;      // the offset when the finger went down
    float _velocity = 0;         // offset change per second of the last move
    float _frameTime = 1.0f / 60; // seconds of the last frame
    bool _gliding = false;       // inertia after a flick
    bool _autoScrolling = false; // a timed glide to _autoTarget
    float _autoFrom = 0, _autoTarget = 0, _autoTime = 0, _autoDuration = 0;
};

} // namespace engine
