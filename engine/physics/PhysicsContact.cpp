#include "physics/PhysicsContact.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>

#include "physics/PhysicsShape.h"

namespace engine {

namespace {
Vec2 vec(const cpVect& v) { return Vec2(float(v.x), float(v.y)); }
} // namespace

PhysicsContact::PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b)
    : _world(world), _shapeA(a), _shapeB(b) {
    a->retain();
    b->retain();
}

PhysicsContact::~PhysicsContact() {
    _shapeA->release();
    _shapeB->release();
}

void PhysicsContact::read(const cpArbiter* arb) {
    cpContactPointSet set = cpArbiterGetContactPointSet(arb);
    _data.count = std::min(set.count, PhysicsContactData::POINT_MAX);
    // Chipmunk may swap two shapes of the same kind between steps; A stays A for the contact's life.
    CP_ARBITER_GET_SHAPES(arb, a, b);
    (void)b;
    bool swapped = cpShapeGetUserData(a) != static_cast<void*>(_shapeA);
    _data.normal = swapped ? -vec(set.normal) : vec(set.normal);
    // The middle of the two surface points: the same whichever shape is A.
    for (int i = 0; i < _data.count; ++i)
        _data.points[i] = vec(cpvlerp(set.points[i].pointA, set.points[i].pointB, 0.5));
    for (int i = _data.count; i < PhysicsContactData::POINT_MAX; ++i) _data.points[i] = Vec2::ZERO;
}

float PhysicsContactPreSolve::getRestitution() const { return float(cpArbiterGetRestitution(_arb)); }
void PhysicsContactPreSolve::setRestitution(float restitution) { cpArbiterSetRestitution(_arb, restitution); }
float PhysicsContactPreSolve::getFriction() const { return float(cpArbiterGetFriction(_arb)); }
void PhysicsContactPreSolve::setFriction(float friction) { cpArbiterSetFriction(_arb, friction); }
Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const { return vec(cpArbiterGetSurfaceVelocity(_arb)); }
void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& v) { cpArbiterSetSurfaceVelocity(_arb, cpv(v.x, v.y)); }
void PhysicsContactPreSolve::ignore() { cpArbiterIgnore(_arb); }

float PhysicsContactPostSolve::getRestitution() const { return float(cpArbiterGetRestitution(_arb)); }
float PhysicsContactPostSolve::getFriction() const { return float(cpArbiterGetFriction(_arb)); }
Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const { return vec(cpArbiterGetSurfaceVelocity(_arb)); }
Vec2 PhysicsContactPostSolve::getTotalImpulse() const { return vec(cpArbiterTotalImpulse(_arb)); }

} // namespace engine
