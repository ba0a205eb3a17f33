#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
} // namespace

Node::Node() = default;

Node::~Node() {
    // A node that dies while still registered must not leave dangling targets behind.
    Director* director = Director::getInstanceIfExists();
    if (director) {
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    if (_userObject) _userObject->release();
    for (Node* c : _children) {
        c->_parent = nullptr;
        c->release();
    }
    if (_physicsBody) {
        _physicsBody->setNodeInternal(nullptr);
        _physicsBody->release();
    }
}

// ---- children ------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("node: addChild(nullptr) ignored");
        return;
    }
    if (child->_parent) {
        log("node: child \"%s\" already has a parent; remove it first", child->_name.c_str());
        return;
    }
    if (child == this) {
        log("node: a node cannot be its own child");
        return;
    }
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    _children.push_back(child);
    _childrenDirty = true;
    onChildAdded(child);
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->_name = name;
    addChild(child, localZOrder);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    // Look again: onExit may have changed the children.
    it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    child->_parent = nullptr;
    child->release();
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    children.swap(_children);
    for (Node* c : children) {
        if (c->_running) c->onExit();
        if (cleanup) c->cleanup();
        c->_parent = nullptr;
        c->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

void Node::sortChildrenIfNeeded() const {
    if (!_childrenDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenDirty = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    _childrenDirty = true;
}

void Node::setUserObject(Ref* object) {
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

// ---- transform -----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setScaleX(float sx) { _scaleX = sx; }
void Node::setScaleY(float sy) { _scaleY = sy; }
void Node::setRotation(float degrees) { _rotation = degrees; }

AffineTransform Node::getNodeToParentTransform() const {
    Vec2 ap = getAnchorPointInPoints();
    AffineTransform t = AffineTransform::translation(_position.x, _position.y);
    if (_rotation != 0) t = t * AffineTransform::rotation(_rotation);
    if (_scaleX != 1 || _scaleY != 1) t = t * AffineTransform::scale(_scaleX, _scaleY);
    if (ap.x != 0 || ap.y != 0) t = t * AffineTransform::translation(-ap.x, -ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- look ----------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) { _opacity = opacity; }
void Node::setColor(const Color3B& color) { _color = color; }

uint8_t Node::getDisplayedOpacity() const {
    unsigned o = _opacity;
    for (const Node* p = _parent; p && p->_cascadeOpacity; p = p->_parent) o = o * p->_opacity / 255;
    return uint8_t(o);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = _color.r, g = _color.g, b = _color.b;
    for (const Node* p = _parent; p && p->_cascadeColor; p = p->_parent) {
        r = r * p->_color.r / 255;
        g = g * p->_color.g / 255;
        b = b * p->_color.b / 255;
    }
    return Color3B(uint8_t(r), uint8_t(g), uint8_t(b));
}

// ---- life cycle ----------------------------------------------------------------------------

void Node::onEnter() {
    _running = true;
    // Children may be added or removed by a child's onEnter: walk a retained copy.
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* c : children) c->retain();
    for (Node* c : children)
        if (c->_parent == this && !c->_running) c->onEnter();
    for (Node* c : children) c->release();
    resume();
    attachPhysicsBody();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* c : children) c->retain();
    for (Node* c : children)
        if (c->_parent == this) c->onEnterTransitionDidFinish();
    for (Node* c : children) c->release();
}

void Node::onExit() {
    pause();
    _running = false;
    detachPhysicsBody();
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* c : children) c->retain();
    for (Node* c : children)
        if (c->_running) c->onExit();
    for (Node* c : children) c->release();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : std::vector<Node*>(_children.begin(), _children.end())) c->cleanup();
}

// ---- actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- schedules -----------------------------------------------------------------------------

void Node::scheduleUpdate() { Director::getInstance()->getScheduler()->scheduleUpdate(this, !_running); }
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(Scheduler::Callback callback, const std::string& key) {
    schedule(std::move(callback), 0, Scheduler::REPEAT_FOREVER, 0, key);
}
void Node::schedule(Scheduler::Callback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0, key);
}
void Node::schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !_running,
                                                      key);
}
void Node::scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}
void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void Node::pause() {
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    d->getEventDispatcher()->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this, false);
}

// ---- physics -------------------------------------------------------------------------------

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody) return;
    // Its old node may hold the only reference: keep the body alive while it changes hands.
    RefPtr<PhysicsBody> keep(body);
    if (body && body->getNode()) body->getNode()->setPhysicsBody(nullptr);
    if (_physicsBody) {
        detachPhysicsBody();
        _physicsBody->setNodeInternal(nullptr);
        _physicsBody->release();
    }
    _physicsBody = body;
    if (body) {
        body->retain();
        body->setNodeInternal(this);
        if (_running) attachPhysicsBody();
    }
}

void Node::attachPhysicsBody() {
    if (_physicsBody) _physicsBody->onNodeEnter();
}

void Node::detachPhysicsBody() {
    if (_physicsBody) _physicsBody->onNodeExit();
}

// ---- drawing -------------------------------------------------------------------------------

void Node::draw(Renderer&, const AffineTransform&) const {}

} // namespace engine
