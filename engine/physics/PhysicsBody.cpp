#include "physics/PhysicsBody.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

namespace {
constexpr double kDegreesPerRadian = 180.0 / M_PI;

cpVect cp(const Vec2& v) { return cpv(v.x, v.y); }
Vec2 vec(const cpVect& v) { return Vec2(float(v.x), float(v.y)); }

cpVect rotated(const Vec2& v, double angle) {
    if (v.x == 0 && v.y == 0) return cpvzero;
    double c = std::cos(angle), s = std::sin(angle);
    return cpv(v.x * c - v.y * s, v.x * s + v.y * c);
}

/// Clockwise degrees of a node in world space (the sum along its ancestors).
float worldRotation(const Node* node) {
    float r = 0;
    for (; node; node = node->getParent()) r += node->getRotation();
    return r;
}

void floatingVelocity(cpBody* body, cpVect, cpFloat damping, cpFloat dt) {
    cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

PhysicsBody* withShape(PhysicsBody* body, PhysicsShape* shape, bool dynamic) {
    if (!body || !shape) return nullptr;
    body->addShape(shape);
    if (!dynamic) body->setDynamic(false);
    return body;
}
} // namespace

PhysicsBody::PhysicsBody() = default;

bool PhysicsBody::init() {
    _cpBody = cpBodyNew(1, 1);
    if (!_cpBody) return false;
    cpBodySetUserData(_cpBody, this);
    updateMass();
    return true;
}

PhysicsBody::~PhysicsBody() {
    // Worlds and their pending changes retain bodies, so a body dies outside every space.
    for (PhysicsShape* s : _shapes) {
        for (cpShape* c : s->_cpShapes) cpShapeSetBody(c, nullptr);
        s->_body = nullptr;
        s->_onBody = false;
        s->release();
    }
    if (_cpBody) cpBodyFree(_cpBody);
}

PhysicsBody* PhysicsBody::create() {
    auto* body = new (std::nothrow) PhysicsBody();
    if (body && body->init()) {
        body->releaseLater();
        return body;
    }
    delete body;
    return nullptr;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsShape* shape = PhysicsCircle::create(radius, material, offset);
    return shape ? withShape(create(), shape, true) : nullptr;
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsShape* shape = PhysicsBox::create(size, material, offset);
    return shape ? withShape(create(), shape, true) : nullptr;
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    PhysicsShape* shape = PhysicsPolygon::create(points, count, material, offset);
    return shape ? withShape(create(), shape, true) : nullptr;
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border) {
    PhysicsShape* shape = PhysicsEdgeSegment::create(a, b, material, border);
    return shape ? withShape(create(), shape, false) : nullptr;
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count, const PhysicsMaterial& material,
                                          float border) {
    PhysicsShape* shape = PhysicsEdgeChain::create(points, count, material, border);
    return shape ? withShape(create(), shape, false) : nullptr;
}

// ---- shapes ---------------------------------------------------------------------------------

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape) {
    if (!shape) return nullptr;
    if (shape->_body) {
        if (shape->_body == this && shape->_onBody) return shape;
        log("physics: addShape refused: the shape is on another body or still leaving one in this step; "
            "remove it from that body first, or add it after the step");
        return nullptr;
    }
    shape->retain();
    shape->_body = this;
    shape->_onBody = true;
    for (cpShape* c : shape->_cpShapes) cpShapeSetBody(c, _cpBody);
    if (_groupSet) shape->_group = _group;
    if (_categorySet) shape->_categoryBitmask = _categoryBitmask;
    if (_collisionSet) shape->_collisionBitmask = _collisionBitmask;
    if (_contactTestSet) shape->_contactTestBitmask = _contactTestBitmask;
    shape->applyFilter();
    _shapes.push_back(shape);
    updateMass();
    if (_world) _world->shapeChanged(shape);
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape) {
    auto it = std::find(_shapes.begin(), _shapes.end(), shape);
    if (it == _shapes.end()) return;
    _shapes.erase(it);
    shape->_onBody = false;
    updateMass();
    if (shape->_inSpace && _spaceWorld) {
        // The world takes the shape out of its space (now or after the step) and then detaches it.
        _spaceWorld->shapeChanged(shape);
        return;
    }
    for (cpShape* c : shape->_cpShapes) cpShapeSetBody(c, nullptr);
    shape->_body = nullptr;
    shape->release();
}

void PhysicsBody::removeShape(int tag) {
    if (PhysicsShape* s = getShape(tag)) removeShape(s);
}

void PhysicsBody::removeAllShapes() {
    while (!_shapes.empty()) removeShape(_shapes.back());
}

PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (PhysicsShape* s : _shapes)
        if (s->getTag() == tag) return s;
    return nullptr;
}

// ---- kind and mass --------------------------------------------------------------------------

void PhysicsBody::updateMass() {
    _massStale = true;
    // A change made inside a step (a contact callback) takes effect for the next substep, as Chipmunk's would.
    if (_dynamic && _spaceWorld && _spaceWorld->isLocked()) settleMass();
}

float PhysicsBody::getMass() const {
    settleMass();
    return float(_mass);
}

float PhysicsBody::getMoment() const {
    settleMass();
    return float(_rotationEnabled ? _moment : INFINITY);
}

void PhysicsBody::settleMass() const {
    if (!_massStale) return;
    _massStale = false;
    double mass = 0, area = 0;
    for (const PhysicsShape* s : _shapes) {
        if (s->getMass() > 0) mass += s->getMass();
        area += s->_area;
    }
    double moment = 0;
    if (mass > 0) {
        for (const PhysicsShape* s : _shapes)
            if (s->getMass() > 0) moment += s->momentFor(s->getMass());
    } else {
        // Shapes without density: a body of mass 1 spread over its shapes by area.
        mass = 1;
        if (area > 0)
            for (const PhysicsShape* s : _shapes) moment += s->momentFor(s->_area / area);
    }
    if (!(moment > 0) || !std::isfinite(moment)) moment = mass; // a point-like body still needs a moment
    _mass = mass;
    _moment = moment;
    if (cpBodyGetType(_cpBody) == CP_BODY_TYPE_DYNAMIC) {
        cpBodySetMass(_cpBody, _mass);
        cpBodySetMoment(_cpBody, _rotationEnabled ? _moment : INFINITY);
    }
}

void PhysicsBody::applyKind() {
    cpBodyType type = _dynamic ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC;
    if (cpBodyGetType(_cpBody) != type) {
        cpVect v = cpBodyGetVelocity(_cpBody);
        cpFloat w = cpBodyGetAngularVelocity(_cpBody);
        cpBodySetType(_cpBody, type);
        resetForces();
        cpBodySetVelocity(_cpBody, v);
        cpBodySetAngularVelocity(_cpBody, w);
    }
    // Chipmunk forgets the mass of a body that turns dynamic: it gets ours back at once.
    _massStale = true;
    settleMass();
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == _dynamic) return;
    _dynamic = dynamic;
    if (_spaceWorld)
        _spaceWorld->kindChanged(this);
    else
        applyKind();
}

void PhysicsBody::setRotationEnabled(bool enable) {
    _rotationEnabled = enable;
    updateMass();
}

void PhysicsBody::setGravityEnabled(bool enable) {
    _gravityEnabled = enable;
    cpBodySetVelocityUpdateFunc(_cpBody, enable ? cpBodyUpdateVelocity : floatingVelocity);
}

// ---- motion ---------------------------------------------------------------------------------

void PhysicsBody::setVelocity(const Vec2& velocity) { cpBodySetVelocity(_cpBody, cp(velocity)); }
Vec2 PhysicsBody::getVelocity() const { return vec(cpBodyGetVelocity(_cpBody)); }
void PhysicsBody::setAngularVelocity(float w) { cpBodySetAngularVelocity(_cpBody, w); }
float PhysicsBody::getAngularVelocity() const { return float(cpBodyGetAngularVelocity(_cpBody)); }

void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset) {
    // Chipmunk would keep a kinematic body's force until it turns dynamic again; forces never move it.
    if (!_dynamic) return;
    cpBodyApplyForceAtWorldPoint(_cpBody, cp(force), cpBodyLocalToWorld(_cpBody, cp(offset)));
}

void PhysicsBody::resetForces() {
    cpBodySetForce(_cpBody, cpvzero);
    cpBodySetTorque(_cpBody, 0);
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    settleMass(); // the velocity changes by impulse / mass now
    cpBodyApplyImpulseAtWorldPoint(_cpBody, cp(impulse), cpBodyLocalToWorld(_cpBody, cp(offset)));
}

Vec2 PhysicsBody::getPosition() const {
    cpVect p = cpBodyGetPosition(_cpBody);
    cpVect off = rotated(_positionOffset, cpBodyGetAngle(_cpBody));
    return Vec2(float(p.x - off.x), float(p.y - off.y));
}

float PhysicsBody::getRotation() const { return float(-cpBodyGetAngle(_cpBody) * kDegreesPerRadian); }

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    _positionOffset = offset;
    syncFromNode(true);
}

Vec2 PhysicsBody::toWorld(const Vec2& point) const { return vec(cpBodyLocalToWorld(_cpBody, cp(point))); }
Vec2 PhysicsBody::toLocal(const Vec2& point) const { return vec(cpBodyWorldToLocal(_cpBody, cp(point))); }

// ---- filtering ------------------------------------------------------------------------------

void PhysicsBody::setShapeFilter(int& field, bool& isSet, int value, void (PhysicsShape::*setter)(int)) {
    field = value;
    isSet = true;
    for (PhysicsShape* s : _shapes) (s->*setter)(value);
}

void PhysicsBody::setGroup(int group) { setShapeFilter(_group, _groupSet, group, &PhysicsShape::setGroup); }
void PhysicsBody::setCategoryBitmask(int bitmask) {
    setShapeFilter(_categoryBitmask, _categorySet, bitmask, &PhysicsShape::setCategoryBitmask);
}
void PhysicsBody::setCollisionBitmask(int bitmask) {
    setShapeFilter(_collisionBitmask, _collisionSet, bitmask, &PhysicsShape::setCollisionBitmask);
}
void PhysicsBody::setContactTestBitmask(int bitmask) {
    setShapeFilter(_contactTestBitmask, _contactTestSet, bitmask, &PhysicsShape::setContactTestBitmask);
}

// ---- node and world -------------------------------------------------------------------------

void PhysicsBody::removeFromWorld() {
    if (_world) _world->removeBody(this);
}

void PhysicsBody::setNodeInternal(Node* node) {
    _node = node;
    _synced = false;
}

void PhysicsBody::onNodeEnter() {
    if (!_node) return;
    Scene* scene = _node->getScene();
    if (PhysicsWorld* world = scene ? scene->getPhysicsWorld() : nullptr) world->addBody(this);
}

void PhysicsBody::onNodeExit() {
    if (_world) _world->removeBody(this);
}

void PhysicsBody::syncFromNode(bool force) {
    // Every body is synced before its world steps: the last chance to hand Chipmunk the mass. A body
    // that is not dynamic moves as if infinitely heavy, so its mass waits until someone asks.
    if (_dynamic) settleMass();
    if (!_node) return;
    Node* parent = _node->getParent();
    Vec2 wp = parent ? parent->toWorld(_node->getPosition()) : _node->getPosition();
    float wr = worldRotation(_node);
    bool moved = force || !_synced || wp != _nodeWorldPosition;
    bool turned = force || !_synced || wr != _nodeWorldRotation;
    if (!moved && !turned) return;
    double angle = cpBodyGetAngle(_cpBody);
    if (turned) {
        angle = -double(wr) / kDegreesPerRadian;
        cpBodySetAngle(_cpBody, angle);
    }
    cpVect off = rotated(_positionOffset, angle);
    cpBodySetPosition(_cpBody, cpv(wp.x + off.x, wp.y + off.y));
    _nodeWorldPosition = wp;
    _nodeWorldRotation = wr;
    _synced = true;
    cpVect p = cpBodyGetPosition(_cpBody);
    _bodyX = p.x;
    _bodyY = p.y;
    _bodyAngle = cpBodyGetAngle(_cpBody);
    if (_spaceWorld) _spaceWorld->_indexStale = true;
}

void PhysicsBody::syncToNode() {
    cpVect p = cpBodyGetPosition(_cpBody);
    double a = cpBodyGetAngle(_cpBody);
    bool moved = p.x != _bodyX || p.y != _bodyY;
    bool turned = a != _bodyAngle;
    if (!moved && !turned) return;
    if (!_node) {
        _bodyX = p.x;
        _bodyY = p.y;
        _bodyAngle = a;
        return;
    }
    Node* parent = _node->getParent();
    AffineTransform toWorld = parent ? parent->getWorldTransform() : AffineTransform::IDENTITY;
    if (_synced &&
        (toWorld.apply(_node->getPosition()) != _nodeWorldPosition || worldRotation(_node) != _nodeWorldRotation)) {
        // The game moved the node during the step (in a contact callback): the node wins, as it
        // would have before the next step.
        syncFromNode(false);
        return;
    }
    _bodyX = p.x;
    _bodyY = p.y;
    _bodyAngle = a;
    cpVect off = rotated(_positionOffset, a);
    Vec2 wp(float(p.x - off.x), float(p.y - off.y));
    if (turned) _node->setRotation(float(-a * kDegreesPerRadian) - (parent ? worldRotation(parent) : 0.f));
    _node->setPosition(parent ? toWorld.inverse().apply(wp) : wp);
    // What the node says now is the reference for telling whether the game moves it before the next step.
    _nodeWorldPosition = toWorld.apply(_node->getPosition());
    _nodeWorldRotation = worldRotation(_node);
    _synced = true;
}

} // namespace engine
