/*
 * Wraps a Chipmunk body and keeps it in step with its shapes, its node and its world. Shape and
 * rotation changes mark the mass stale, and settleMass() recomputes it when a step, an impulse or
 * a getter needs it. Around a step, syncFromNode() carries node moves to the body and syncToNode()
 * carries the result back, each comparing with the values remembered at the last sync. Changes
 * that touch a space go through PhysicsWorld::Internal, which can hold them until the step ends.
 */
#include "physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "physics/PhysicsInternal.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

namespace {
constexpr double kDegreesPerRadian = 180.0 / M_PI;

cpVect cp(const Vec2& v) { return cpv(v.x, v.y); }
Vec2 vec(const cpVect& v) { return Vec2(float(v.x), float(v.y)); }

cpVect rotated(const Vec2& v, double angle) {
    // A zero offset is common, so this skips the trigonometry and gives an exact zero.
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

// Replaces the space's gravity with zero but still runs Chipmunk's own update, so damping and
// applied forces keep working.
void floatingVelocity(cpBody* body, cpVect, cpFloat damping, cpFloat dt) {
    cpBodyUpdateVelocity(body, cpvzero, damping, dt);
}

using ShapeSide = PhysicsShape::Internal;

// Bodies start out dynamic, so only the edge creators, which pass false, need the switch. A null
// body or shape gives nullptr.
PhysicsBody* withShape(PhysicsBody* body, PhysicsShape* shape, bool dynamic) {
    if (!body || !shape) return nullptr;
    body->addShape(shape);
    if (!dynamic) body->setDynamic(false);
    return body;
}
} // namespace

PhysicsBody::PhysicsBody() : _internal(std::make_unique<Internal>(*this)) {}

// The 1 and 1 are a starting mass and moment until the first settleMass(). The user data leads
// from the Chipmunk body back to this object. On failure the handle stays null, which the
// destructor checks for.
bool PhysicsBody::init() {
    _internal->handle = cpBodyNew(1, 1);
    if (!_internal->handle) return false;
    cpBodySetUserData(_internal->handle, this);
    updateMass();
    return true;
}

PhysicsBody::~PhysicsBody() {
    // Worlds and their pending changes retain bodies, so a body dies outside every space.
    for (PhysicsShape* s : _shapes) {
        // Another owner may still retain the shape, so its links to this body are cut before the
        // release, while the shape is sure to exist.
        ShapeSide& side = ShapeSide::of(s);
        for (cpShape* c : side.handles) cpShapeSetBody(c, nullptr);
        side.body = nullptr;
        side.onBody = false;
        s->release();
    }
    if (_internal->handle) cpBodyFree(_internal->handle);
}

PhysicsBody* PhysicsBody::create() {
    auto* body = new (std::nothrow) PhysicsBody();
    return created(body, body && body->init());
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsShape* shape = PhysicsCircle::create(radius, material, offset);
    // The shape is made first: if it is refused, no body is created and the caller gets nullptr.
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
    ShapeSide& side = ShapeSide::of(shape);
    if (side.body) {
        // Adding a shape twice to the same body is harmless: it is returned without a second
        // retain or a second entry.
        if (side.body == this && side.onBody) return shape;
        log("physics: addShape refused: the shape is on another body or still leaving one in this step; "
            "remove it from that body first, or add it after the step");
        return nullptr;
    }
    shape->retain();
    side.body = this;
    side.onBody = true;
    for (cpShape* c : side.handles) cpShapeSetBody(c, _internal->handle);
    // Only filters set on the body replace the shape's own; for the others the shape keeps the
    // values it came with.
    if (_groupSet) shape->setGroup(_group);
    if (_categorySet) shape->setCategoryBitmask(_categoryBitmask);
    if (_collisionSet) shape->setCollisionBitmask(_collisionBitmask);
    if (_contactTestSet) shape->setContactTestBitmask(_contactTestBitmask);
    ShapeSide::applyFilter(shape);
    _shapes.push_back(shape);
    updateMass();
    if (_internal->world) PhysicsWorld::Internal::shapeChanged(_internal->world, shape);
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape) {
    // Compares pointers only, so a null pointer or a shape of another body is ignored without
    // being touched.
    auto it = std::find(_shapes.begin(), _shapes.end(), shape);
    if (it == _shapes.end()) return;
    _shapes.erase(it);
    ShapeSide& side = ShapeSide::of(shape);
    // side.body stays set while the shape is still in the space. That pair, body set and onBody
    // false, is what makes addShape() refuse a shape that is still leaving.
    side.onBody = false;
    updateMass();
    if (side.inSpace && _internal->spaceWorld) {
        // The world takes the shape out of its space (now or after the step) and then detaches it.
        PhysicsWorld::Internal::shapeChanged(_internal->spaceWorld, shape);
        return;
    }
    // Outside a space the shape is detached at once. The release comes last because it may destroy
    // the shape.
    for (cpShape* c : side.handles) cpShapeSetBody(c, nullptr);
    side.body = nullptr;
    shape->release();
}

void PhysicsBody::removeShape(int tag) {
    if (PhysicsShape* s = getShape(tag)) removeShape(s);
}

// Each removal erases its entry at once, even inside a step, so the loop ends. Taking from the
// back avoids shifting the rest.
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
    if (_dynamic && _internal->spaceWorld && _internal->spaceWorld->isLocked()) settleMass();
}

float PhysicsBody::getMass() const {
    settleMass();
    return float(_mass);
}

float PhysicsBody::getMoment() const {
    settleMass();
    // The stored _moment stays finite; infinity is put in its place on the way out while rotation
    // is disabled.
    return float(_rotationEnabled ? _moment : INFINITY);
}

void PhysicsBody::settleMass() const {
    if (!_massStale) return;
    _massStale = false;
    double mass = 0, area = 0;
    for (const PhysicsShape* s : _shapes) {
        // One shape with mass is enough to choose the first branch below; weightless shapes then
        // add neither mass nor moment.
        if (s->getMass() > 0) mass += s->getMass();
        area += ShapeSide::area(s);
    }
    double moment = 0;
    if (mass > 0) {
        for (const PhysicsShape* s : _shapes)
            if (s->getMass() > 0) moment += s->momentFor(s->getMass());
    } else {
        // Shapes without density: a body of mass 1 spread over its shapes by area.
        mass = 1;
        // Areas of 300 and 100 give the shapes 0.75 and 0.25 of the mass of 1. With no area at all
        // the moment stays 0 and the fallback below makes it 1.
        if (area > 0)
            for (const PhysicsShape* s : _shapes) moment += s->momentFor(ShapeSide::area(s) / area);
    }
    if (!(moment > 0) || !std::isfinite(moment)) moment = mass; // a point-like body still needs a moment
    _mass = mass;
    _moment = moment;
    // Chipmunk accepts a mass only on a dynamic body. The handle's type is asked rather than
    // _dynamic, because a kind change made during a step can set the flag before the handle
    // follows; applyKind() then settles the mass again.
    if (cpBodyGetType(_internal->handle) == CP_BODY_TYPE_DYNAMIC) {
        cpBodySetMass(_internal->handle, _mass);
        cpBodySetMoment(_internal->handle, _rotationEnabled ? _moment : INFINITY);
    }
}

// Brings the Chipmunk body in line with the flags. The setters call it directly for a body outside
// a space and go through the world otherwise.
void PhysicsBody::Internal::applyKind() {
    cpBodyType type = self._dynamic  ? CP_BODY_TYPE_DYNAMIC
                      : self._static ? CP_BODY_TYPE_STATIC
                                     : CP_BODY_TYPE_KINEMATIC;
    if (cpBodyGetType(handle) != type) {
        // Chipmunk zeroes the velocities of a body that stops being dynamic, so they are saved
        // here and put back after the change. Forces gathered under the old kind are dropped.
        cpVect v = cpBodyGetVelocity(handle);
        cpFloat w = cpBodyGetAngularVelocity(handle);
        cpBodySetType(handle, type);
        self.resetForces();
        cpBodySetVelocity(handle, v);
        cpBodySetAngularVelocity(handle, w);
    }
    // Chipmunk forgets the mass of a body that turns dynamic: it gets ours back at once.
    self._massStale = true;
    self.settleMass();
}

void PhysicsBody::setDynamic(bool dynamic) {
    // Calling setDynamic(false) on a static body changes nothing: it stays static. Leaving static
    // for kinematic takes setStatic(false).
    if (dynamic == _dynamic && !(dynamic && _static)) return;
    _dynamic = dynamic;
    if (dynamic) _static = false;
    if (_internal->spaceWorld)
        PhysicsWorld::Internal::kindChanged(_internal->spaceWorld, this);
    else
        _internal->applyKind();
}

void PhysicsBody::setStatic(bool isStatic) {
    // Calling setStatic(false) on a dynamic body returns here and leaves it dynamic. On a static
    // body it gives a kinematic one, since _dynamic was cleared when it became static.
    if (isStatic == _static && (!isStatic || !_dynamic)) return;
    _static = isStatic;
    if (isStatic) _dynamic = false;
    if (_internal->spaceWorld)
        PhysicsWorld::Internal::kindChanged(_internal->spaceWorld, this);
    else
        _internal->applyKind();
}

void PhysicsBody::setRotationEnabled(bool enable) {
    _rotationEnabled = enable;
    // The shapes' totals are unchanged, but marking them stale is what makes the next settleMass()
    // hand Chipmunk the new moment.
    updateMass();
}

void PhysicsBody::setGravityEnabled(bool enable) {
    _gravityEnabled = enable;
    cpBodySetVelocityUpdateFunc(_internal->handle, enable ? cpBodyUpdateVelocity : floatingVelocity);
}

// ---- motion ---------------------------------------------------------------------------------

void PhysicsBody::setVelocity(const Vec2& velocity) { cpBodySetVelocity(_internal->handle, cp(velocity)); }
Vec2 PhysicsBody::getVelocity() const { return vec(cpBodyGetVelocity(_internal->handle)); }
void PhysicsBody::setAngularVelocity(float w) { cpBodySetAngularVelocity(_internal->handle, w); }
float PhysicsBody::getAngularVelocity() const { return float(cpBodyGetAngularVelocity(_internal->handle)); }

void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset) {
    // Chipmunk would keep a kinematic body's force until it turns dynamic again; forces never move it.
    if (!_dynamic) return;
    // The offset turns with the body, while the force keeps its world direction.
    cpBodyApplyForceAtWorldPoint(_internal->handle, cp(force), cpBodyLocalToWorld(_internal->handle, cp(offset)));
}

void PhysicsBody::resetForces() {
    // A force applied off centre leaves both a force and a torque, so both are cleared.
    cpBodySetForce(_internal->handle, cpvzero);
    cpBodySetTorque(_internal->handle, 0);
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    settleMass(); // the velocity changes by impulse / mass now
    cpBodyApplyImpulseAtWorldPoint(_internal->handle, cp(impulse), cpBodyLocalToWorld(_internal->handle, cp(offset)));
}

Vec2 PhysicsBody::getPosition() const {
    cpVect p = cpBodyGetPosition(_internal->handle);
    // Undoes the offset added in syncFromNode(), turned by the current angle, to give the point
    // where the node stands.
    cpVect off = rotated(_positionOffset, cpBodyGetAngle(_internal->handle));
    return Vec2(float(p.x - off.x), float(p.y - off.y));
}

// The sign flips because Chipmunk's angles grow counter-clockwise: an angle of pi / 2 reads as -90
// degrees.
float PhysicsBody::getRotation() const { return float(-cpBodyGetAngle(_internal->handle) * kDegreesPerRadian); }

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    _positionOffset = offset;
    // The node has not moved, so without force the sync would find nothing to do and the new
    // offset would wait.
    _internal->syncFromNode(true);
}

Vec2 PhysicsBody::toWorld(const Vec2& point) const { return vec(cpBodyLocalToWorld(_internal->handle, cp(point))); }
Vec2 PhysicsBody::toLocal(const Vec2& point) const { return vec(cpBodyWorldToLocal(_internal->handle, cp(point))); }

// ---- filtering ------------------------------------------------------------------------------

void PhysicsBody::setShapeFilter(int& field, bool& isSet, int value, void (PhysicsShape::*setter)(int)) {
    // Kept on the body as well as on its shapes, so that addShape() can give it to later ones.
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
    if (_internal->world) _internal->world->removeBody(this);
}

Node* PhysicsBody::getNode() const { return _internal->node; }
PhysicsWorld* PhysicsBody::getWorld() const { return _internal->world; }
const std::vector<PhysicsJoint*>& PhysicsBody::getJoints() const { return _internal->joints; }

void PhysicsBody::Internal::setNode(Node* carrier) {
    node = carrier;
    // The remembered position and rotation belong to the previous node, so the next sync must
    // place the body without trusting them.
    synced = false;
}

void PhysicsBody::Internal::onNodeEnter() {
    if (!node) return;
    Scene* scene = node->getScene();
    // In a scene without a physics world, or with no scene, the body simply stays out of any
    // world.
    if (PhysicsWorld* w = scene ? scene->getPhysicsWorld() : nullptr) w->addBody(&self);
}

void PhysicsBody::Internal::onNodeExit() {
    if (world) world->removeBody(&self);
}

// Maps the coordinates node->getPosition() uses into the space the body lives in. Outside a world
// that is plain world space; a node without a parent is already there, hence the identity.
AffineTransform PhysicsBody::Internal::parentToSpace() const {
    Node* parent = node ? node->getParent() : nullptr;
    if (!parent) return AffineTransform::IDENTITY;
    return world ? world->toPhysicsSpace(parent) : parent->getWorldTransform();
}

float PhysicsBody::Internal::rotationInSpace(const Node* n) const {
    return world ? world->rotationInSpace(n) : worldRotation(n);
}

void PhysicsBody::Internal::reindexStatic() {
    PhysicsWorld* w = spaceWorld;
    if (!w || cpBodyGetType(handle) != CP_BODY_TYPE_STATIC) return;
    if (w->isLocked()) {
        // The retained pointer keeps the body alive until the delayed call runs. By then it may
        // have left this world, so spaceWorld is checked again before its shapes are reindexed.
        Retained<PhysicsBody> keep(&self);
        PhysicsWorld::Internal::later(w, [keep, w] {
            Internal& side = of(keep.get());
            if (side.spaceWorld == w) cpSpaceReindexShapesForBody(PhysicsWorld::Internal::of(w).space, side.handle);
        });
        return;
    }
    cpSpaceReindexShapesForBody(PhysicsWorld::Internal::of(w).space, handle);
}

void PhysicsBody::Internal::syncFromNode(bool force) {
    // Every body is synced before its world steps: the last chance to hand Chipmunk the mass. A body
    // that is not dynamic moves as if infinitely heavy, so its mass waits until someone asks.
    if (self._dynamic) self.settleMass();
    if (!node) return;
    Vec2 wp = parentToSpace().apply(node->getPosition());
    float wr = rotationInSpace(node);
    // Exact comparison with the last synced values: if the node and its ancestors stand still, the
    // body keeps its position and angle untouched.
    bool moved = force || !synced || wp != nodeWorldPosition;
    bool turned = force || !synced || wr != nodeWorldRotation;
    if (!moved && !turned) return;
    double angle = cpBodyGetAngle(handle);
    // A node that only moved leaves the angle alone, so the body's double precision is not
    // replaced by a value rounded through the node's float degrees.
    if (turned) {
        angle = -double(wr) / kDegreesPerRadian;
        cpBodySetAngle(handle, angle);
    }
    // With the node at (100, 50), turned 90 degrees clockwise, and an offset of (10, 0), the angle
    // is -pi / 2, the turned offset (0, -10) and the body's centre (100, 40).
    cpVect off = rotated(self._positionOffset, angle);
    cpBodySetPosition(handle, cpv(wp.x + off.x, wp.y + off.y));
    nodeWorldPosition = wp;
    nodeWorldRotation = wr;
    synced = true;
    // Read back from Chipmunk as the baseline for syncToNode(): a body that the step does not move
    // matches it exactly and its node is not rewritten.
    cpVect p = cpBodyGetPosition(handle);
    bodyX = p.x;
    bodyY = p.y;
    bodyAngle = cpBodyGetAngle(handle);
    if (spaceWorld) PhysicsWorld::Internal::of(spaceWorld).indexStale = true;
    if (self._static) reindexStatic();
}

void PhysicsBody::Internal::syncToNode() {
    cpVect p = cpBodyGetPosition(handle);
    double a = cpBodyGetAngle(handle);
    // Differences from the baseline can only come from the body's side, such as the step itself,
    // so a resting body costs no node update.
    bool moved = p.x != bodyX || p.y != bodyY;
    bool turned = a != bodyAngle;
    if (!moved && !turned) return;
    // With no node to update, only the baseline moves on.
    if (!node) {
        bodyX = p.x;
        bodyY = p.y;
        bodyAngle = a;
        return;
    }
    Node* parent = node->getParent();
    AffineTransform toWorld = parentToSpace();
    if (synced &&
        (toWorld.apply(node->getPosition()) != nodeWorldPosition || rotationInSpace(node) != nodeWorldRotation)) {
        // The game moved the node during the step (in a contact callback): the node wins, as it
        // would have before the next step.
        syncFromNode(false);
        return;
    }
    bodyX = p.x;
    bodyY = p.y;
    bodyAngle = a;
    cpVect off = rotated(self._positionOffset, a);
    Vec2 wp(float(p.x - off.x), float(p.y - off.y));
    // The node stores its rotation relative to its parent: a body at 90 degrees under ancestors
    // adding up to 30 gives the node 60. A body that did not turn leaves the node's rotation as it
    // was, free of rounding.
    if (turned) node->setRotation(float(-a * kDegreesPerRadian) - (parent ? rotationInSpace(parent) : 0.f));
    // The position goes back through the inverse of the transform used in syncFromNode(), from the
    // physics space to the parent's coordinates.
    node->setPosition(parent ? toWorld.inverse().apply(wp) : wp);
    // What the node says now is the reference for telling whether the game moves it before the next step.
    nodeWorldPosition = toWorld.apply(node->getPosition());
    nodeWorldRotation = rotationInSpace(node);
    synced = true;
}

} // namespace engine
