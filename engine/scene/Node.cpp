/*
 * Keeps a tree of retained children and carries running state, transforms, colour and opacity
 * through it. Adding a child to a running node enters it at once, while removing one exits it,
 * optionally cleans it up, and then drops the parent's reference. Child order is repaired lazily:
 * changes set a dirty flag and getChildren() sorts. Actions, schedules and listeners live in
 * shared managers keyed by the node, so onEnter() and onExit() resume and pause them there, and
 * the destructor unregisters them.
 */
#include "scene/Node.h"

#include <algorithm>

#include "actions/ActionManager.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "physics/PhysicsInternal.h"
#include "scene/Scene.h"

namespace engine {

namespace {
// Starts at 1 and is shared by all parents, so 0 remains the mark of a node that has not been
// added yet.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
} // namespace

Node::Node() = default;

Node::~Node() {
    // A node that dies while still registered must not leave dangling targets behind.
    if (auto* actions = ActionManager::findInstance()) actions->removeAllActionsFromTarget(this);
    if (auto* scheduler = Scheduler::findInstance()) scheduler->unscheduleAllForTarget(this);
    if (auto* dispatcher = EventDispatcher::findInstance()) dispatcher->removeListenersOf(this);
    PhysicsWorld::forgetNode(this);
    if (_userObject) _userObject->release();
    // Children retained elsewhere outlive this node, so their parent pointer is cleared before the
    // reference is dropped.
    for (Node* c : _children) {
        c->_parent = nullptr;
        c->release();
    }
    if (_physicsBody) {
        // The body may also have other owners; without this it would keep pointing at a destroyed
        // node.
        PhysicsBody::Internal::of(_physicsBody).setNode(nullptr);
        _physicsBody->release();
    }
}

// ---- children ------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_depth : 0); }

void Node::addChild(Node* child, int depth) {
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
    // The links, depth and order are complete before onChildAdded() and onEnter() run, so both
    // hooks can already use getParent() and getDepth().
    child->retain();
    child->_parent = this;
    child->_depth = depth;
    child->_addOrder = nextOrderOfArrival();
    _children.push_back(child);
    _childrenDirty = true;
    onChildAdded(child);
    if (_running) child->onEnter();
}

void Node::addChild(Node* child, int depth, int tag) {
    // The tag is set first so that it is in place when onChildAdded() and onEnter() run.
    if (child) child->_tag = tag;
    addChild(child, depth);
}

void Node::addChild(Node* child, int depth, const std::string& name) {
    if (child) child->_name = name;
    addChild(child, depth);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    // The parent link stays valid through onExit() and cleanup(). The release comes last because
    // it may destroy the child.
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

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> children;
    // Emptying the member first means the loop walks a private list. A child added by an onExit()
    // callback goes into the fresh _children and is not removed here.
    children.swap(_children);
    for (Node* c : children) {
        if (c->_running) c->onExit();
        if (cleanup) c->cleanup();
        c->_parent = nullptr;
        c->release();
    }
}

void Node::removeFromParent(bool cleanup) {
    // The parent gives up its reference, so this node may already be destroyed when the call
    // returns.
    if (_parent) _parent->removeChild(this, cleanup);
}

Node* Node::getChildByName(const std::string& name) const {
    // Scans the stored order without sorting first, so with duplicate names the match depends on
    // the list's current order.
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
    // Lower depth comes first, ties by arrival. For example, (depth 1, order 5), (depth 0, order
    // 7), (depth 1, order 6) becomes orders 7, 5, 6.
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_depth != b->_depth) return a->_depth < b->_depth;
        return a->_addOrder < b->_addOrder;
    });
    _childrenDirty = false;
}

// Returns the live list, not a copy: adding or removing children while iterating over it
// invalidates the iterators.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // The climb ends at the topmost node, which may be this one. The cast yields nullptr when that
    // root is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setDepth(int z) {
    // The parent must handle the change, since its list needs the dirty flag and the node a new
    // arrival number. Without a parent, storing the value is enough.
    if (_parent)
        _parent->setChildDepth(this, z);
    else
        _depth = z;
}

void Node::setChildDepth(Node* child, int depth) {
    if (!child || child->_parent != this) return;
    child->_depth = depth;
    child->_addOrder = nextOrderOfArrival();
    _childrenDirty = true;
}

void Node::setUserObject(RefCounted* object) {
    // Retaining before releasing keeps the object alive when the same one is set again.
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

// The rightmost factor acts on a point first. With size 100×50, anchor (0.5, 0.5), scale 2 and
// position (200, 100), the corner (0, 0) goes to (-50, -25), then (-100, -50), then (100, 50).
// Steps that would be the identity are skipped.
AffineTransform Node::getLocalTransform() const {
    Vec2 ap = getAnchorPointInPoints();
    AffineTransform t = AffineTransform::translation(_position.x, _position.y);
    if (_rotation != 0) t = t * AffineTransform::rotation(_rotation);
    if (_scaleX != 1 || _scaleY != 1) t = t * AffineTransform::scale(_scaleX, _scaleY);
    if (ap.x != 0 || ap.y != 0) t = t * AffineTransform::translation(-ap.x, -ap.y);
    return t;
}

AffineTransform Node::getWorldTransform() const {
    AffineTransform t = getLocalTransform();
    // Each ancestor is multiplied on the left, so a point passes through the nearest parent first
    // and the root last. Nothing is cached; the cost grows with the node's depth in the tree.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getLocalTransform() * t;
    return t;
}

Vec2 Node::toWorld(const Vec2& nodePoint) const { return getWorldTransform().apply(nodePoint); }
Vec2 Node::toLocal(const Vec2& worldPoint) const { return getWorldToLocalTransform().apply(worldPoint); }

// The result is in the parent's space and covers this node's own content size, not its children.
Rect Node::getBoundingBox() const {
    return getLocalTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- look ----------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) { _opacity = opacity; }
void Node::setColor(const Rgb& color) { _color = color; }

uint8_t Node::getDisplayedOpacity() const {
    unsigned o = _opacity;
    // The walk stops at the first ancestor that does not cascade, even if one above it does. The
    // node's own flag matters only to its children. For example, opacity 128 under a cascading
    // parent of 128 gives 128 * 128 / 255 = 64, rounded down.
    for (const Node* p = _parent; p && p->_cascadeOpacity; p = p->_parent) o = o * p->_opacity / 255;
    return uint8_t(o);
}

Rgb Node::getDisplayedColor() const {
    unsigned r = _color.r, g = _color.g, b = _color.b;
    // Same walk as for opacity, but governed by the separate colour flag and done per channel: red
    // 200 under a parent's red 128 gives 100.
    for (const Node* p = _parent; p && p->_cascadeColor; p = p->_parent) {
        r = r * p->_color.r / 255;
        g = g * p->_color.g / 255;
        b = b * p->_color.b / 255;
    }
    return Rgb(uint8_t(r), uint8_t(g), uint8_t(b));
}

// ---- life cycle ----------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a callback is entered by addChild()
    // itself. The loop's _running test then keeps a child from entering twice, and its parent test
    // skips one that was removed meanwhile.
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

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added during their callbacks is not entered
    // into a node that is leaving.
    _running = false;
    detachPhysicsBody();
    std::vector<Node*> children(_children.begin(), _children.end());
    for (Node* c : children) c->retain();
    for (Node* c : children)
        if (c->_running) c->onExit();
    for (Node* c : children) c->release();
}

// Recurses through the subtree but leaves parent links and running state alone; removeChild()
// calls it after onExit().
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (Node* c : std::vector<Node*>(_children.begin(), _children.end())) c->cleanup();
}

// ---- actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused, and resume() in onEnter() starts
    // it.
    ActionManager::getInstance()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { ActionManager::getInstance()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { ActionManager::getInstance()->removeAction(action); }
void Node::stopActionByTag(int tag) { ActionManager::getInstance()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { ActionManager::getInstance()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return ActionManager::getInstance()->getActionByTag(tag, this); }
size_t Node::countRunningActions() const { return ActionManager::getInstance()->countActions(this); }

// ---- schedules -----------------------------------------------------------------------------

void Node::scheduleUpdate() { Scheduler::getInstance()->scheduleUpdate(this, !_running); }
void Node::unscheduleUpdate() { Scheduler::getInstance()->unscheduleUpdate(this); }

void Node::schedule(Scheduler::Callback callback, const std::string& key) {
    // An interval of 0 with no delay, repeated forever; the other overloads likewise end in the
    // full form below.
    schedule(std::move(callback), 0, Scheduler::REPEAT_FOREVER, 0, key);
}
void Node::schedule(Scheduler::Callback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0, key);
}
void Node::schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // As with actions, a callback scheduled before the node runs starts out paused until resume().
    Scheduler::getInstance()->schedule(std::move(callback), this, interval, repeat, delay, !_running, key);
}
void Node::scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}
void Node::unschedule(const std::string& key) { Scheduler::getInstance()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return Scheduler::getInstance()->isScheduled(key, this); }
void Node::unscheduleAll() { Scheduler::getInstance()->unscheduleAllForTarget(this); }

// Stops the three managers for this node and does not walk the children; onExit() reaches them
// through their own onExit(). _running is unchanged, so a node can be paused while in the running
// scene.
void Node::pause() {
    _paused = true;
    Scheduler::getInstance()->pauseTarget(this);
    ActionManager::getInstance()->pauseTarget(this);
    EventDispatcher::getInstance()->pauseListenersOf(this, false);
}

void Node::resume() {
    _paused = false;
    Scheduler::getInstance()->resumeTarget(this);
    ActionManager::getInstance()->resumeTarget(this);
    EventDispatcher::getInstance()->resumeListenersOf(this, false);
}

// ---- physics -------------------------------------------------------------------------------

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == _physicsBody) return;
    // Its old node may hold the only reference: keep the body alive while it changes hands.
    Retained<PhysicsBody> keep(body);
    // A body belongs to one node at a time. The nested call makes the old node detach it, clear
    // its back pointer and release it.
    if (body && body->getNode()) body->getNode()->setPhysicsBody(nullptr);
    if (_physicsBody) {
        // Detaching comes before the back pointer is cleared and the reference released, while the
        // body still knows its node.
        detachPhysicsBody();
        PhysicsBody::Internal::of(_physicsBody).setNode(nullptr);
        _physicsBody->release();
    }
    _physicsBody = body;
    if (body) {
        body->retain();
        PhysicsBody::Internal::of(body).setNode(this);
        // On a node that is not running this is left to onEnter(), which attaches the body later.
        if (_running) attachPhysicsBody();
    }
}

void Node::attachPhysicsBody() {
    if (_physicsBody) PhysicsBody::Internal::of(_physicsBody).onNodeEnter();
}

void Node::detachPhysicsBody() {
    if (_physicsBody) PhysicsBody::Internal::of(_physicsBody).onNodeExit();
}

// ---- drawing -------------------------------------------------------------------------------

void Node::draw(Renderer&, const AffineTransform&) const {}

} // namespace engine
