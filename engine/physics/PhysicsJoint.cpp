/*
 * Builds Chipmunk constraints between two bodies and ties their lifetime to reference-counted
 * joint objects. Each create function checks the bodies first, which also brings them up to date
 * with their nodes, then makes the constraint and hands it to adopted(), where init stores it and
 * retains both bodies. The setters use the constraint handle unchecked, so they rely on init
 * having succeeded.
 */
#include "physics/PhysicsJoint.h"

#include "core/Log.h"
#include "physics/PhysicsInternal.h"

namespace engine {

namespace {
cpVect cp(const Vec2& v) { return cpv(v.x, v.y); }
cpBody* handleOf(PhysicsBody* body) { return PhysicsBody::Internal::of(body).handle; }
} // namespace

PhysicsJoint::PhysicsJoint() : _internal(std::make_unique<Internal>()) {}

PhysicsJoint::~PhysicsJoint() {
    // The world retains joints while their constraint is in its space.
    if (_internal->handle) cpConstraintFree(_internal->handle);
    // Both are null when init never took a constraint. The constraint points at both Chipmunk
    // bodies, so it is freed before these references are dropped.
    if (_bodyA) _bodyA->release();
    if (_bodyB) _bodyB->release();
}

bool PhysicsJoint::Internal::init(PhysicsJoint* joint, PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint) {
    // Leaves before the bodies are stored or retained, so the destructor of a joint that failed
    // here has nothing to release.
    if (!constraint) return false;
    of(joint).handle = constraint;
    joint->_bodyA = a;
    joint->_bodyB = b;
    a->retain();
    b->retain();
    cpConstraintSetUserData(constraint, joint);
    // Chipmunk lets joined bodies collide unless told otherwise; this passes on the joint's own
    // default of false.
    cpConstraintSetCollideBodies(constraint, joint->_collisionEnabled);
    return true;
}

bool PhysicsJoint::Internal::checkBodies(const char* kind, PhysicsBody* a, PhysicsBody* b) {
    if (!a || !b) {
        log("physics: %s joint refused: it needs two bodies, got a null one", kind);
        return false;
    }
    if (a == b) {
        log("physics: %s joint refused: both ends are the same body", kind);
        return false;
    }
    PhysicsBody::Internal::of(a).syncFromNode(false);
    PhysicsBody::Internal::of(b).syncFromNode(false);
    return true;
}

void PhysicsJoint::setCollisionEnabled(bool enable) {
    _collisionEnabled = enable;
    cpConstraintSetCollideBodies(_internal->handle, enable);
}

void PhysicsJoint::setMaxForce(float force) { cpConstraintSetMaxForce(_internal->handle, force); }
float PhysicsJoint::getMaxForce() const { return float(cpConstraintGetMaxForce(_internal->handle)); }

PhysicsWorld* PhysicsJoint::getWorld() const { return _internal->world; }

void PhysicsJoint::removeFromWorld() {
    if (_internal->world) _internal->world->removeJoint(this);
}

namespace {
/// A new joint given its constraint (the joint owns it once init has taken it; freed here when
/// there is no joint), released later; null when either could not be made.
template <class Joint>
Joint* adopted(Joint* joint, PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint) {
    // The constraint exists before the joint is allocated, so a failed allocation would leak it.
    // cpConstraintFree accepts null, which covers both having failed.
    if (!joint) cpConstraintFree(constraint);
    return created(joint, joint && PhysicsJoint::Internal::init(joint, a, b, constraint));
}
} // namespace

PinJoint* PinJoint::create(PhysicsBody* a, PhysicsBody* b, const Vec2& worldAnchor) {
    if (!Internal::checkBodies("pin", a, b)) return nullptr;
    // The world point is turned into each body's own space. With unrotated bodies at (100, 50) and
    // (130, 50), the anchor (110, 50) becomes (10, 0) and (-20, 0).
    cpVect anchorA = cpBodyWorldToLocal(handleOf(a), cp(worldAnchor));
    cpVect anchorB = cpBodyWorldToLocal(handleOf(b), cp(worldAnchor));
    cpConstraint* constraint = cpPivotJointNew2(handleOf(a), handleOf(b), anchorA, anchorB);
    return adopted(new (std::nothrow) PinJoint(), a, b, constraint);
}

PinJoint* PinJoint::create(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA, const Vec2& anchorB) {
    if (!Internal::checkBodies("pin", a, b)) return nullptr;
    cpConstraint* constraint = cpPivotJointNew2(handleOf(a), handleOf(b), cp(anchorA), cp(anchorB));
    return adopted(new (std::nothrow) PinJoint(), a, b, constraint);
}

GrooveJoint* GrooveJoint::create(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA1, const Vec2& grooveA2,
                                 const Vec2& anchorB) {
    if (!Internal::checkBodies("groove", a, b)) return nullptr;
    // A groove of no length gives no direction to slide along.
    if (grooveA1 == grooveA2) {
        log("physics: groove joint refused: its two groove ends are the same point");
        return nullptr;
    }
    cpConstraint* constraint = cpGrooveJointNew(handleOf(a), handleOf(b), cp(grooveA1), cp(grooveA2), cp(anchorB));
    return adopted(new (std::nothrow) GrooveJoint(), a, b, constraint);
}

} // namespace engine
