#include "controls/FocusScope.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actions/TimedActions.h"
#include "controls/FocusNavigator.h"
#include "scene/ColorLayer.h"
#include "ui/ScrollView.h"

using namespace engine;

namespace {

constexpr float kFrameMargin = 6;    // points between a button's edge and its frame
constexpr float kFrameThickness = 5; // points of the bright ring
constexpr float kFrameEdge = 2;      // points of the dark edge on either side of it
const Rgb kFrameColour(255, 236, 90);
const Rgb kFrameEdgeColour(59, 42, 51); // the game's outline colour: the ring reads on any picture
constexpr int kFrameDepth = 1000;       // above the button's own title and children

/// Adds to `frame` a ring `thickness` wide whose outer edge lies `margin` outside the box (0, 0, size).
void addRing(Node* frame, const Size& size, float margin, float thickness, const Rgb& colour) {
    const float m = margin, t = thickness;
    const float w = size.width + 2 * m, h = size.height + 2 * m;
    struct Bar {
        float x, y, w, h;
    } bars[] = {{-m, -m, w, t},
                {-m, size.height + m - t, w, t},
                {-m, -m + t, t, h - 2 * t},
                {size.width + m - t, -m + t, t, h - 2 * t}};
    for (const Bar& b : bars) {
        if (auto* bar = ColorLayer::create(Rgba(colour, 255), b.w, b.h)) {
            bar->setPosition(b.x, b.y);
            frame->addChild(bar);
        }
    }
}

/// A pulsing ring around a box of `size` (the button's own space).
Node* makeFrame(const Size& size) {
    Node* frame = Node::create();
    frame->setName(FocusScope::kFrameName);
    frame->setCascadeOpacityEnabled(true);
    addRing(frame, size, kFrameMargin + kFrameEdge, kFrameThickness + 2 * kFrameEdge, kFrameEdgeColour);
    addRing(frame, size, kFrameMargin, kFrameThickness, kFrameColour);
    frame->runAction(Forever::create(Sequence::create(FadeTo::create(0.45f, 200), FadeTo::create(0.45f, 255))));
    return frame;
}

/// How far `to` lies along `direction` from `from`, and how far off that line.
void alongAndAcross(const Vec2& from, const Vec2& to, FocusScope::Direction direction, float& along, float& across) {
    Vec2 d = to - from;
    switch (direction) {
    case FocusScope::Direction::LEFT: along = -d.x, across = std::fabs(d.y); break;
    case FocusScope::Direction::RIGHT: along = d.x, across = std::fabs(d.y); break;
    case FocusScope::Direction::UP: along = d.y, across = std::fabs(d.x); break;
    case FocusScope::Direction::DOWN: along = -d.y, across = std::fabs(d.x); break;
    }
}

} // namespace

FocusScope::~FocusScope() {
    if (_registered) FocusNavigator::share()->leave(this);
}

FocusScope* FocusScope::attachTo(Node* owner) {
    if (!owner) return nullptr;
    if (auto* existing = dynamic_cast<FocusScope*>(owner->getChildByName(kChildName))) return existing;
    FocusScope* scope = FocusScope::create();
    if (scope) owner->addChild(scope, 0, kChildName);
    return scope;
}

FocusScope* FocusScope::of(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (auto* scope = dynamic_cast<FocusScope*>(n->getChildByName(kChildName))) return scope;
    return nullptr;
}

bool FocusScope::isUsable(const Widget* button) {
    return button && button->isRunning() && button->areAncestorsVisible() && button->isEnabled() &&
           button->isTouchEnabled();
}

Vec2 FocusScope::centreOf(const Widget* button) {
    const Size& size = button->getContentSize();
    return button->toWorld(Vec2(size.width / 2, size.height / 2));
}

const FocusScope::Entry* FocusScope::find(const Widget* button) const {
    for (const Entry& e : _buttons)
        if (e.button.get() == button) return &e;
    return nullptr;
}

bool FocusScope::hasButton(const Widget* button) const { return find(button) != nullptr; }

void FocusScope::addButton(Widget* button, Handler handler, int group) {
    if (!button) return;
    for (Entry& e : _buttons)
        if (e.button.get() == button) {
            e.handler = std::move(handler);
            e.group = group;
            return;
        }
    _buttons.push_back(Entry{Retained<Widget>(button), std::move(handler), group});
    // Keys are in use and nothing had the focus yet: the first button shown takes it.
    if (_frameVisible && !_focus && button->areAncestorsVisible() && button->isEnabled()) {
        _focus = Retained<Widget>(button);
        placeFrame();
    }
}

void FocusScope::removeButton(Widget* button) {
    if (_focus.get() == button) {
        removeFrame();
        _focus.reset();
    }
    if (_backButton.get() == button) _backButton.reset();
    _buttons.erase(
        std::remove_if(_buttons.begin(), _buttons.end(), [button](const Entry& e) { return e.button.get() == button; }),
        _buttons.end());
}

void FocusScope::setFocus(Widget* button) {
    if (!find(button) || _focus.get() == button) return;
    removeFrame();
    _focus = Retained<Widget>(button);
    if (_frameVisible) placeFrame();
}

void FocusScope::setBackButton(Widget* button) {
    if (find(button)) _backButton = Retained<Widget>(button);
}

Widget* FocusScope::currentOrFirst() const {
    if (isUsable(_focus.get())) return _focus.get();
    for (const Entry& e : _buttons)
        if (isUsable(e.button.get())) return e.button.get();
    return nullptr;
}

Widget* FocusScope::nearest(const Widget* from, Direction direction) const {
    const Entry* start = find(from);
    const Vec2 origin = centreOf(from);
    // Preferred first: the same row of buttons within 45° of the key's direction, then any button
    // within 45°, then anything on that side of the focus.
    enum Pass { SAME_GROUP_AHEAD, AHEAD, SIDE };
    for (Pass pass : {SAME_GROUP_AHEAD, AHEAD, SIDE}) {
        if (pass == SAME_GROUP_AHEAD && (!start || start->group == 0)) continue;
        Widget* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (const Entry& e : _buttons) {
            Widget* b = e.button.get();
            if (b == from || !isUsable(b)) continue;
            if (pass == SAME_GROUP_AHEAD && e.group != start->group) continue;
            float along = 0, across = 0;
            alongAndAcross(origin, centreOf(b), direction, along, across);
            if (along < 1) continue;
            if (pass != SIDE && across > along) continue;
            float score = along + 2 * across;
            if (score < bestScore) best = b, bestScore = score;
        }
        if (best) return best;
    }
    return nullptr;
}

bool FocusScope::move(Direction direction) {
    Widget* from = currentOrFirst();
    if (!from) return _fallback && _fallback(direction);
    if (from != _focus.get()) {
        // The focus had gone (its button hidden or removed): it comes back on the first one.
        focusOn(from);
        return true;
    }
    Widget* to = nearest(from, direction);
    if (!to) return _fallback && _fallback(direction);
    focusOn(to);
    return true;
}

void FocusScope::focusOn(Widget* button) {
    removeFrame();
    _focus = Retained<Widget>(button);
    if (_frameVisible) placeFrame();
    revealInScrollingParent(button);
    if (_focusListener) _focusListener(button);
}

bool FocusScope::pressFocus() {
    Widget* button = currentOrFirst();
    if (!button) return false;
    if (button != _focus.get()) focusOn(button);
    press(*find(button));
    return true;
}

bool FocusScope::back() {
    if (_backButton) {
        if (!isUsable(_backButton.get())) return false;
        press(*find(_backButton.get()));
        return true;
    }
    if (_backAction) {
        auto action = _backAction; // the action may replace itself
        action();
        return true;
    }
    return false;
}

void FocusScope::press(const Entry& entry) {
    // The handler may close the dialog this button is on: both stay alive until it returns.
    Retained<Widget> button(entry.button);
    Retained<FocusScope> self(this);
    Handler handler = entry.handler;
    if (!handler) return;
    handler(button.get(), Widget::TouchPhase::BEGAN);
    // As with a finger: a button that went away under the press reports a cancel.
    handler(button.get(), isUsable(button.get()) ? Widget::TouchPhase::ENDED : Widget::TouchPhase::CANCELED);
}

void FocusScope::setFrameVisible(bool visible) {
    _frameVisible = visible;
    if (!visible) {
        removeFrame();
        return;
    }
    if (!_focus) {
        // Buttons may not have entered the stage yet: the first shown one takes the focus.
        for (const Entry& e : _buttons)
            if (e.button->areAncestorsVisible() && e.button->isEnabled()) {
                _focus = e.button;
                break;
            }
    }
    if (!_focus) return;
    placeFrame();
    revealInScrollingParent(_focus.get());
    if (_focusListener) _focusListener(_focus.get());
}

void FocusScope::placeFrame() {
    if (!_focus || _frame) return;
    Node* frame = makeFrame(_focus->getContentSize());
    _focus->addChild(frame, kFrameDepth);
    _frame = Retained<Node>(frame);
}

void FocusScope::removeFrame() {
    if (!_frame) return;
    _frame->removeFromParent();
    _frame.reset();
}

void FocusScope::revealInScrollingParent(Widget* button) {
    ScrollView* view = nullptr;
    for (Node* n = button->getParent(); n && !view; n = n->getParent()) view = dynamic_cast<ScrollView*>(n);
    if (!view) return;
    const Size& size = button->getContentSize();
    Vec2 a = view->toLocal(button->toWorld(Vec2(0, 0)));
    Vec2 b = view->toLocal(button->toWorld(Vec2(size.width, size.height)));
    const float low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const Size& box = view->getContentSize();
    float offset = view->getScrollOffset();
    if (view->getDirection() == ScrollView::Direction::VERTICAL) {
        // A larger offset moves the content up.
        if (low < 0)
            offset += -low;
        else if (high > box.height)
            offset -= high - box.height;
    } else {
        // A larger offset moves the content left.
        if (right > box.width)
            offset += right - box.width;
        else if (left < 0)
            offset += left;
    }
    if (offset != view->getScrollOffset()) view->jumpToOffset(offset);
}

void FocusScope::onEnter() {
    Node::onEnter();
    _registered = true;
    FocusNavigator::share()->enter(this);
}

void FocusScope::onExit() {
    removeFrame();
    if (_registered) {
        _registered = false;
        FocusNavigator::share()->leave(this);
    }
    Node::onExit();
}
