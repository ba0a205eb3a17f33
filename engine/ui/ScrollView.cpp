/*
 * Turns finger movement and elapsed frames into one scroll offset along a single axis, and has the
 * subclass place its children for that offset. Touches arrive either directly or from a child
 * widget through interceptTouch, and both routes meet in handlePress, handleMove and
 * handleRelease. On release the view springs back, glides on or stays, and update advances the
 * chosen motion frame by frame. Both motions wait while a finger is tracked. setOffset stores the
 * offset without limiting it to the range, so callers clamp where they need to.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "input/Touch.h"
#include "render/Renderer.h"

namespace engine {

namespace {
constexpr float kBounceBackSeconds = 0.2f;
// A glide loses this share of its speed per second.
constexpr float kGlideKeepPerSecond = 0.04f;
constexpr float kGlideStopSpeed = 10; // points per second
} // namespace

bool ScrollView::init() {
    if (!Panel::init()) return false;
    _clipping = true;
    setTouchEnabled(true);
    return true;
}

void ScrollView::onEnter() {
    Panel::onEnter();
    scheduleUpdate(); // glides, bounce-backs and page snaps run on frames
}

void ScrollView::setDirection(Direction d) {
    _direction = d;
    setOffset(_scroll);
}

void ScrollView::setContentSize(const Size& size) {
    Panel::setContentSize(size);
    setOffset(_scroll);
}

float ScrollView::getMaxScrollOffset() const { return std::max(0.0f, getContentLength() - getViewLength()); }

void ScrollView::setOffset(float offset) {
    // A NaN or infinite offset becomes 0, so it cannot reach the children's positions.
    _scroll = std::isfinite(offset) ? offset : 0;
    placeChildren();
}

void ScrollView::jumpToOffset(float offset) {
    // Both motions stop first, or the next update would carry the content away from the chosen
    // offset.
    _gliding = _autoScrolling = false;
    setOffset(std::clamp(offset, 0.0f, getMaxScrollOffset()));
}

void ScrollView::scrollToOffset(float offset, float seconds) {
    _gliding = false;
    _autoFrom = _scroll;
    _autoTarget = std::clamp(offset, 0.0f, getMaxScrollOffset());
    _autoTime = 0;
    _autoDuration = std::max(seconds, 0.0f);
    _autoScrolling = true;
    // A scroll without duration finishes at once instead of on the next frame, unless a finger is
    // tracked, when update returns early.
    if (_autoDuration <= 0) update(0);
}

// Copies settings only; the offset and any running motion are not taken from the model.
void ScrollView::copyOwnProperties(const Widget* model) {
    Panel::copyOwnProperties(model);
    auto* m = static_cast<const ScrollView*>(model);
    _direction = m->_direction;
    _bounce = m->_bounce;
    _inertia = m->_inertia;
    _scrollBar = m->_scrollBar;
}

// ---- touches -------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Panel::onTouchBegan(touch, event)) return false;
    handlePress(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Panel::onTouchMoved(touch, event);
    handleMove(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Panel::onTouchEnded(touch, event);
    handleRelease(touch->getLocation());
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Panel::onTouchCancelled(touch, event);
    handleRelease(touch->getLocation());
}

// Ends the upward chain: unlike the base version, this one does not call the parent widget, even
// when the view is disabled.
void ScrollView::interceptTouch(TouchPhase type, Widget* sender, Touch* touch) {
    if (!_enabled || !_touchEnabled) return;
    Vec2 p = touch->getLocation();
    switch (type) {
    case TouchPhase::BEGAN: handlePress(p); break;
    case TouchPhase::MOVED:
        handleMove(p);
        // The drag belongs to the list now: the row's button will report CANCELED.
        if (_dragging) sender->takeOverTouch();
        break;
    case TouchPhase::ENDED:
    case TouchPhase::CANCELED: handleRelease(p); break;
    }
}

void ScrollView::handlePress(const Vec2& point) {
    _tracking = true;
    _dragging = false;
    _gliding = _autoScrolling = false;
    _pressPoint = _lastPoint = point;
    _pressOffset = _scroll;
    _velocity = 0;
}

void ScrollView::handleMove(const Vec2& point) {
    if (!_tracking) return;
    // Going on would set the velocity to 0 just before onRelease reads it, and a flick would not
    // glide.
    if (point == _lastPoint) return; // the release repeats the last move's point
    float delta = offsetDelta(point - _lastPoint);
    _lastPoint = point;
    // The threshold is measured from the press, the shift from the last point: two moves of 5
    // points start a drag on the second and scroll by 5, not 10.
    if (!_dragging && std::fabs(offsetDelta(point - _pressPoint)) > kDragThreshold) _dragging = true;
    if (!_dragging) return;
    float max = getMaxScrollOffset();
    float next = _scroll + delta;
    // With bounce the whole step is halved, even the part before the end: from offset 4, a delta
    // of -10 leads to -1, not -6.
    if (_bounce) {
        // Past an end the content follows the finger at half speed.
        if (next < 0 || next > max) next = _scroll + delta * 0.5f;
    } else {
        next = std::clamp(next, 0.0f, max);
    }
    // Uses the finger's full movement, not the halved or clamped one: 10 points in a frame of 1/60
    // s give 600 points per second.
    _velocity = delta / _frameTime;
    setOffset(next);
}

void ScrollView::handleRelease(const Vec2& point) {
    if (!_tracking) return;
    handleMove(point);
    // Tracking ends before onRelease because update, which a scroll started there may call, does
    // nothing while a finger is tracked. Dragging is cleared afterwards because onRelease reads
    // it.
    _tracking = false;
    onRelease();
    _dragging = false;
}

void ScrollView::onRelease() {
    float max = getMaxScrollOffset();
    // Springing back takes precedence over gliding, however fast the flick was.
    if (_scroll < 0 || _scroll > max) {
        scrollToOffset(std::clamp(_scroll, 0.0f, max), kBounceBackSeconds);
    } else if (_dragging && _inertia && std::fabs(_velocity) > kGlideStopSpeed) {
        _gliding = true;
    }
}

// ---- frames --------------------------------------------------------------------------------

void ScrollView::update(float dt) {
    // A dt of 0, as scrollToOffset passes, is not stored, because handleMove divides by this
    // value.
    if (dt > 0) _frameTime = dt; // a drag's speed is measured per frame
    if (_tracking) return;
    if (_autoScrolling) {
        _autoTime += dt;
        float t = _autoDuration > 0 ? std::min(_autoTime / _autoDuration, 1.0f) : 1.0f;
        // Halfway through the time, 1 - 0.5 cubed = 0.875 of the distance is covered.
        float eased = 1 - (1 - t) * (1 - t) * (1 - t); // ease out
        setOffset(_autoFrom + (_autoTarget - _autoFrom) * eased);
        if (t >= 1) {
            // Cleared before the hook, so a new scroll started in onAutoScrollEnded stays active.
            _autoScrolling = false;
            onAutoScrollEnded();
        }
        return;
    }
    if (_gliding) {
        float max = getMaxScrollOffset();
        float next = _scroll + _velocity * dt;
        // The power makes the slowdown independent of frame length: 1000 points per second drop to
        // 200 after half a second and to 40 after a whole one.
        _velocity *= std::pow(kGlideKeepPerSecond, dt);
        if (next < 0 || next > max) {
            _gliding = false;
            setOffset(std::clamp(next, 0.0f, max));
            return;
        }
        setOffset(next);
        if (std::fabs(_velocity) < kGlideStopSpeed) _gliding = false;
    }
}

void ScrollView::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    Panel::draw(renderer, worldTransform);
    float view = getViewLength(), content = getContentLength();
    if (!_scrollBar || content <= view || view <= 0) return;
    // The bar's share of the view equals the view's share of the content, but is at least 12
    // points: a view of 200 over content of 800 gives 50. At offset 300 of 600 the ratio is 0.5
    // and the bar sits 75 points along.
    float length = std::max(view * view / content, 12.0f);
    float ratio = std::clamp(_scroll / std::max(content - view, 1.0f), 0.0f, 1.0f);
    float along = (view - length) * ratio;
    Rgba color(80, 80, 80, uint8_t(150u * getDisplayedOpacity() / 255));
    const float thickness = 4;
    // The vertical bar is measured down from the top edge, so offset 0 puts it at the top.
    if (_direction == Direction::VERTICAL)
        renderer.drawRect(worldTransform *
                              AffineTransform::translation(_contentSize.width - thickness - 2, view - along - length),
                          Size(thickness, length), color);
    else
        renderer.drawRect(worldTransform * AffineTransform::translation(along, 2), Size(length, thickness), color);
}

} // namespace engine
