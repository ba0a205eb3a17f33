/*
 * Gives scene nodes touch handling, press states, deep copying and shared drawing of pictures and
 * text. A touch listener passes its events to four handlers, which update the highlight, offer the
 * touch to the parent widgets through interceptTouch and then call the touch callback. A scrolling
 * parent can answer with takeOverTouch, which turns the final release into a cancel. Cloning makes
 * a blank widget, copies the properties and then recreates the children recursively.
 */
#include "ui/Widget.h"

#include <algorithm>

#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/ColorLayer.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace engine {

bool Widget::init() {
    if (!Node::init()) return false;
    _cascadeOpacity = true;
    _cascadeColor = true;
    return true;
}

Widget::~Widget() {
    if (_touchListener) {
        // The lookup may give null, in which case only the widget's own reference is released.
        if (auto* dispatcher = EventDispatcher::findInstance()) dispatcher->removeListener(_touchListener);
        _touchListener->release();
    }
}

// ---- switches ------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    // Repeated calls stop here, so a second listener cannot replace the first without it being
    // removed.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = EventDispatcher::getInstance();
    if (enabled) {
        _touchListener = TouchListener::create();
        _touchListener->retain();
        _touchListener->setSwallowTouches(_swallowTouches);
        // The callbacks hold a plain pointer to this widget, so the listener must leave the
        // dispatcher before the widget dies; the destructor sees to that.
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        dispatcher->addListenerForNode(_touchListener, this);
    } else if (_touchListener) {
        dispatcher->removeListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    // Enabling or disabling also resets the dimmed look, so a differing look must be set with
    // setDimmed afterwards.
    _dimmed = !enabled;
    // Written directly, because setHighlighted would call onPressStateChanged a second time.
    if (!enabled) _highlighted = false;
    onPressStateChanged();
}

void Widget::setDimmed(bool dimmed) {
    _dimmed = dimmed;
    onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const { return _swallowTouches; }

// ---- hit testing ---------------------------------------------------------------------------

bool Widget::hitTest(const Vec2& worldPoint) const {
    // The test runs in the widget's own space, so the box also fits a widget that is moved, scaled
    // or rotated.
    Vec2 p = toLocal(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).contains(p);
}

bool Widget::areAncestorsVisible() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::isInsideClipping(const Vec2& worldPoint) const {
    // Starts at the parent, so the widget's own clipping does not count. Every clipping ancestor
    // must contain the point: a row scrolled halfway out of a list reacts only in the half still
    // showing.
    for (const Node* n = getParent(); n; n = n->getParent())
        if (n->clipsChildren()) {
            Vec2 p = n->toLocal(worldPoint);
            const Size& s = n->getContentSize();
            if (!Rect(0, 0, s.width, s.height).contains(p)) return false;
        }
    return true;
}

Widget* Widget::getWidgetParent() const {
    // Passes over plain nodes, so a widget nested inside them still finds the widget further up.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    return nullptr;
}

// ---- touches -------------------------------------------------------------------------------

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Reset without a notification, so that setHighlighted(true) below counts as a change and
    // refreshes the look even if the flag was still set.
    _highlighted = false;
    Vec2 p = touch->getLocation();
    // Returning false declines the touch before any highlight, propagation or callback.
    if (!_touchEnabled || !_enabled || !areAncestorsVisible() || !hitTest(p) || !isInsideClipping(p)) return false;
    _touchBeganPosition = p;
    _touchTakenOver = false;
    Retained<Widget> keep(this); // a callback may remove this widget
    setHighlighted(true);
    propagate(TouchPhase::BEGAN, touch);
    fireTouchEvent(TouchPhase::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    _touchMovePosition = touch->getLocation();
    Retained<Widget> keep(this);
    // Sliding off the widget drops the highlight and sliding back restores it, unless a parent has
    // taken the touch over.
    setHighlighted(!_touchTakenOver && hitTest(_touchMovePosition));
    propagate(TouchPhase::MOVED, touch);
    fireTouchEvent(TouchPhase::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    _touchEndPosition = touch->getLocation();
    Retained<Widget> keep(this);
    // Parents are told before the press is judged, so a takeover during this call still results in
    // a cancel.
    propagate(TouchPhase::ENDED, touch);
    // Inside and not taken over by a scrolling parent: a press; otherwise a cancel.
    bool pressed = !_touchTakenOver && hitTest(_touchEndPosition);
    setHighlighted(false);
    // The enabled flag is read again because the widget may have been disabled since the touch
    // began. The click callback runs after the touch callback has received ENDED.
    if (pressed && _enabled) {
        fireTouchEvent(TouchPhase::ENDED);
        if (_clickCallback) _clickCallback(this);
    } else {
        fireTouchEvent(TouchPhase::CANCELED);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    Retained<Widget> keep(this);
    setHighlighted(false);
    propagate(TouchPhase::CANCELED, touch);
    fireTouchEvent(TouchPhase::CANCELED);
}

void Widget::takeOverTouch() {
    // Stays set until the next accepted touch. Moves are still propagated and reported meanwhile,
    // but the highlight stays off.
    _touchTakenOver = true;
    setHighlighted(false);
}

void Widget::fireTouchEvent(TouchPhase type) {
    if (_touchCallback) {
        auto callback = _touchCallback; // the callback may replace itself
        callback(this, type);
    }
}

void Widget::propagate(TouchPhase type, Touch* touch) {
    // With propagation off, a scrolling parent does not hear of touches on this widget and cannot
    // be dragged from it.
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouch(type, this, touch);
}

void Widget::interceptTouch(TouchPhase type, Widget* sender, Touch* touch) {
    // The sender is passed on unchanged, so a takeover higher up reaches the touched widget and
    // not one in between.
    if (Widget* parent = getWidgetParent()) parent->interceptTouch(type, sender, touch);
}

Rgba Widget::getDrawColor() const { return Rgba(getDisplayedColor(), getDisplayedOpacity()); }

// ---- cloning -------------------------------------------------------------------------------

namespace {

void copyNodeProperties(Node* dst, const Node* src) {
    dst->setName(src->getName());
    dst->setTag(src->getTag());
    dst->setAnchorPoint(src->getAnchorPoint());
    dst->setContentSize(src->getContentSize());
    dst->setPosition(src->getPosition());
    dst->setScaleX(src->getScaleX());
    dst->setScaleY(src->getScaleY());
    dst->setRotation(src->getRotation());
    dst->setVisible(src->isVisible());
    dst->setOpacity(src->getOpacity());
    dst->setColor(src->getColor());
    dst->setDepth(src->getDepth());
    dst->setCascadeOpacityEnabled(src->isCascadeOpacityEnabled());
    dst->setCascadeColorEnabled(src->isCascadeColorEnabled());
}

void cloneChildren(Node* dst, const Node* src) {
    // A child that cannot be cloned is left out together with everything below it.
    for (Node* c : src->getChildren())
        if (Node* copy = Widget::cloneNode(c)) dst->addChild(copy, c->getDepth());
}

} // namespace

Widget* Widget::clone() const {
    Widget* copy = createBlank();
    if (!copy) return nullptr;
    // The properties come before the children, so these are added to a widget that is already set
    // up.
    copy->copyProperties(this);
    for (Node* c : getChildren())
        if (Node* child = cloneNode(c)) copy->addClonedChild(child);
    return copy;
}

// The touch and click callbacks and the highlight are not copied here; a user of the copy sets its
// own callbacks.
void Widget::copyProperties(const Widget* model) {
    copyNodeProperties(this, model);
    setTouchEnabled(model->_touchEnabled);
    setSwallowTouches(model->_swallowTouches);
    _propagateTouchEvents = model->_propagateTouchEvents;
    // The flags are assigned directly because setEnabled would overwrite the dimmed state and
    // refresh the look before the class's own properties are in place. The single refresh comes at
    // the end.
    _enabled = model->_enabled;
    _dimmed = model->_dimmed;
    copyOwnProperties(model);
    // Special properties may resize (a new image): the model's size wins, as it was laid out.
    setContentSize(model->getContentSize());
    onPressStateChanged();
}

Node* Widget::cloneNode(const Node* node) {
    if (!node) return nullptr;
    // Widgets copy themselves, children included, so they return before the generic copying at the
    // end.
    if (auto* w = dynamic_cast<const Widget*>(node)) return w->clone();
    Node* copy = nullptr;
    if (auto* s = dynamic_cast<const Sprite*>(node)) {
        Sprite* sprite = Sprite::create();
        if (s->getTexture()) sprite->setSpriteFrame(s->getSpriteFrame());
        sprite->setFlippedX(s->isFlippedX());
        sprite->setFlippedY(s->isFlippedY());
        copy = sprite;
    } else if (auto* l = dynamic_cast<const Label*>(node)) {
        Label* label = Label::createWithFontName(l->getString(), l->getFontName(), l->getFontSize(), l->getDimensions(),
                                                 l->getHorizontalAlignment(), l->getVerticalAlignment());
        if (label) label->setTextColor(l->getTextColor());
        copy = label;
    } else if (auto* c = dynamic_cast<const ColorLayer*>(node)) {
        copy = ColorLayer::create(Rgba(c->getColor(), c->getOpacity()), c->getContentSize().width,
                                  c->getContentSize().height);
    } else if (typeid(*node) == typeid(Node)) {
        // The type must match exactly: another subclass of Node would lose its own data as a plain
        // node, so it goes to the log branch instead.
        copy = Node::create();
    } else {
        log("ui: clone: a child \"%s\" of a kind layouts do not make is left out of the copy", node->getName().c_str());
        return nullptr;
    }
    if (!copy) return nullptr;
    // Runs after creation, so the source's size, anchor and other node properties replace those
    // the factory call chose.
    copyNodeProperties(copy, node);
    cloneChildren(copy, node);
    return copy;
}

// ---- pictures ------------------------------------------------------------------------------

Sprite* Widget::makePicture(const std::string& name, ImageSource type) {
    if (name.empty()) return nullptr;
    Sprite* s = type == ImageSource::SPRITE_FRAME ? Sprite::createWithFrameName(name) : Sprite::create(name);
    // The caller owns this reference and must release it, as Panel does for its background. Null
    // means an empty name or a sprite that could not be made.
    if (s) s->retain();
    return s;
}

Sprite* Widget::copyPicture(const Sprite* picture) {
    // A sprite without a texture has nothing to show, so the result is null rather than an empty
    // sprite.
    if (!picture || !picture->getTexture()) return nullptr;
    Sprite* s = Sprite::createWithFrame(picture->getSpriteFrame());
    if (s) s->retain();
    return s;
}

void Widget::drawPicture(Renderer& renderer, const AffineTransform& world, const Sprite* picture, const Size& box,
                         const Rgba& color) {
    if (!picture || !picture->getTexture() || color.a == 0) return;
    const Size& natural = picture->getContentSize();
    // Keeps the divisions by the natural size below from dividing by zero.
    if (natural.width <= 0 || natural.height <= 0) return;
    // The quad is placed within the natural size first and then scaled to the box. A picture of
    // 100 x 50 in a box of 200 x 200 is scaled by 2 and 4, so a quad at (10, 5) lands at (20, 20).
    Rect quad = picture->getDrawnRect();
    const Rect& rect = picture->getTextureRect();
    bool rotated = picture->isTextureRectRotated();
    AffineTransform t = world * AffineTransform::scale(box.width / natural.width, box.height / natural.height) *
                        AffineTransform::translation(quad.origin.x, quad.origin.y);
    // A rotated region lies on its side in the texture, so its width and height swap: 30 x 80 is
    // read as 80 x 30.
    Rect source = rotated ? Rect(rect.origin, Size(rect.size.height, rect.size.width)) : rect;
    renderer.drawTexture(*picture->getTexture(), source, rotated, t, quad.size, color, picture->isFlippedX(),
                         picture->isFlippedY());
}

void Widget::drawText(Renderer& renderer, const AffineTransform& world, const Label* label, const Vec2& origin,
                      const Rgba& color) {
    if (!label || !label->getTexture()) return;
    const Rgba& tc = label->getTextColor();
    // The text's own colour is multiplied by the given one, alpha included: 200 under 128 gives
    // 25600 / 255 = 100.
    Rgba c(uint8_t(unsigned(tc.r) * color.r / 255), uint8_t(unsigned(tc.g) * color.g / 255),
           uint8_t(unsigned(tc.b) * color.b / 255), uint8_t(unsigned(tc.a) * color.a / 255));
    if (c.a == 0) return;
    const Texture* tex = label->getTexture();
    Size size(float(tex->getWidth()), float(tex->getHeight()));
    // As a label draws itself: a picture cut to the largest texture shows the top of the text.
    float lift = std::max(0.0f, label->getContentSize().height - size.height);
    // The lift is 0 while the texture is as tall as the label. For a label 3000 high with a
    // texture of 2048 it is 952, which moves the picture up to the label's top edge.
    AffineTransform t = world * AffineTransform::translation(origin.x, origin.y + lift);
    renderer.drawTexture(*tex, Rect(Vec2::ZERO, size), false, t, size, c);
}

} // namespace engine
