#include "physics/PhysicsJoint.h"

#include <chipmunk/chipmunk.h>

#include "core/Log.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace engine {

namespace {
cpVect cp(const Vec2& v) { return cpv(v.x, v.y); }
} // namespace

PhysicsJoint::~PhysicsJoint() {
    // The world retains joints while their constraint is in its space.
    if (_constraint) cpConstraintFree(_constraint);
    if (_bodyA) _bodyA->release();
    if (_bodyB) _bodyB->release();
}

bool PhysicsJoint::init(PhysicsBody* a, PhysicsBody* b, cpConstraint* constraint) {
    if (!constraint) return false;
    _constraint = constraint;
    _bodyA = a;
    _bodyB = b;
    a->retain();
    b->retain();
    cpConstraintSetUserData(constraint, this);
    cpConstraintSetCollideBodies(constraint, _collisionEnabled);
    return true;
}

bool PhysicsJoint::checkBodies(const char* kind, PhysicsBody* a, PhysicsBody* b) {
    if (!a || !b) {
        log("physics: %s joint refused: it needs two bodies, got a null one", kind);
        return false;
    }
    if (a == b) {
        log("physics: %s joint refused: both ends are the same body", kind);
        return false;
    }
    a->syncFromNode(false);
    b->syncFromNode(false);
    return true;
}

void PhysicsJoint::setCollisionEnabled(bool enable) {
    _collisionEnabled = enable;
    cpConstraintSetCollideBodies(_constraint, enable);
}

void PhysicsJoint::setMaxForce(float force) { cpConstraintSetMaxForce(_constraint, force); }
float PhysicsJoint::getMaxForce() const { return float(cpConstraintGetMaxForce(_constraint)); }

void PhysicsJoint::removeFromWorld() {
    if (_world) _world->removeJoint(this);
}

PinJoint* PinJoint::create(PhysicsBody* a, PhysicsBody* b, const Vec2& worldAnchor) {
    if (!checkBodies("pin", a, b)) return nullptr;
    cpVect anchorA = cpBodyWorldToLocal(a->getCPBody(), cp(worldAnchor));
    cpVect anchorB = cpBodyWorldToLocal(b->getCPBody(), cp(worldAnchor));
    cpConstraint* constraint = cpPivotJointNew2(a->getCPBody(), b->getCPBody(), anchorA, anchorB);
    auto* joint = new (std::nothrow) PinJoint();
    if (!joint) cpConstraintFree(constraint); // once init has taken it, the joint owns it
    return created(joint, joint && joint->init(a, b, constraint));
}

PinJoint* PinJoint::create(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA, const Vec2& anchorB) {
    if (!checkBodies("pin", a, b)) return nullptr;
    cpConstraint* constraint = cpPivotJointNew2(a->getCPBody(), b->getCPBody(), cp(anchorA), cp(anchorB));
    auto* joint = new (std::nothrow) PinJoint();
    if (!joint) cpConstraintFree(constraint); // once init has taken it, the joint owns it
    return created(joint, joint && joint->init(a, b, constraint));
}

GrooveJoint* GrooveJoint::create(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA1, const Vec2& grooveA2,
                                 const Vec2& anchorB) {
    if (!checkBodies("groove", a, b)) return nullptr;
    if (grooveA1 == grooveA2) {
        log("physics: groove joint refused: its two groove ends are the same point");
        return nullptr;
    }
    cpConstraint* constraint =
        cpGrooveJointNew(a->getCPBody(), b->getCPBody(), cp(grooveA1), cp(grooveA2), cp(anchorB));
    auto* joint = new (std::nothrow) GrooveJoint();
    if (!joint) cpConstraintFree(constraint); // once init has taken it, the joint owns it
    return created(joint, joint && joint->init(a, b, constraint));
}

} // namespace engine
