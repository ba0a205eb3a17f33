/*
 * Copies what Chipmunk's arbiter reports about a touching pair into the contact's own record, and
 * passes the callback wrappers' getters and setters on to that same arbiter. Internal::read has to
 * run before a wrapper is used, since it stores the arbiter pointer they work through. The contact
 * holds a reference to both shapes for its whole life.
 */
#include "physics/PhysicsContact.h"

#include <algorithm>

#include "physics/PhysicsInternal.h"

namespace engine {

namespace {
Vec2 vec(const cpVect& v) { return Vec2(float(v.x), float(v.y)); }
cpArbiter* arbiterOf(const PhysicsContact& contact) { return PhysicsContact::Internal::of(&contact).arbiter; }
} // namespace

PhysicsContact::PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b)
    : _internal(std::make_unique<Internal>()), _world(world), _shapeA(a), _shapeB(b) {
    // Neither pointer is checked, so both shapes must be non-null.
    a->retain();
    b->retain();
}

PhysicsContact::~PhysicsContact() {
    _shapeA->release();
    _shapeB->release();
}

void PhysicsContact::Internal::read(PhysicsContact* contact, cpArbiter* arb) {
    of(contact).arbiter = arb;
    PhysicsContactData& data = contact->_data;
    cpContactPointSet set = cpArbiterGetContactPointSet(arb);
    data.count = std::min(set.count, PhysicsContactData::POINT_MAX);
    // Chipmunk may swap two shapes of the same kind between steps; A stays A for the contact's life.
    CP_ARBITER_GET_SHAPES(arb, a, b);
    (void)b;
    // Chipmunk's normal runs from its own first shape to its second. If it lists (B, A) with
    // normal (0, 1), the stored normal becomes (0, -1), still pointing from A into B.
    bool swapped = cpShapeGetUserData(a) != static_cast<void*>(contact->_shapeA);
    data.normal = swapped ? -vec(set.normal) : vec(set.normal);
    // The middle of the two surface points: the same whichever shape is A.
    for (int i = 0; i < data.count; ++i) data.points[i] = vec(cpvlerp(set.points[i].pointA, set.points[i].pointB, 0.5));
    // Clears what an earlier step left: when two points become one, points[1] would otherwise keep
    // its old position.
    for (int i = data.count; i < PhysicsContactData::POINT_MAX; ++i) data.points[i] = Vec2::ZERO;
}

float PhysicsContactPreSolve::getRestitution() const { return float(cpArbiterGetRestitution(arbiterOf(_contact))); }
// Chipmunk works this value out again in each step the shapes touch, so a change has to be
// repeated in every pre-solve callback.
void PhysicsContactPreSolve::setRestitution(float restitution) {
    cpArbiterSetRestitution(arbiterOf(_contact), restitution);
}
float PhysicsContactPreSolve::getFriction() const { return float(cpArbiterGetFriction(arbiterOf(_contact))); }
void PhysicsContactPreSolve::setFriction(float friction) { cpArbiterSetFriction(arbiterOf(_contact), friction); }
Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const {
    return vec(cpArbiterGetSurfaceVelocity(arbiterOf(_contact)));
}
void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& v) {
    cpArbiterSetSurfaceVelocity(arbiterOf(_contact), cpv(v.x, v.y));
}
void PhysicsContactPreSolve::ignore() { cpArbiterIgnore(arbiterOf(_contact)); }

float PhysicsContactPostSolve::getRestitution() const { return float(cpArbiterGetRestitution(arbiterOf(_contact))); }
float PhysicsContactPostSolve::getFriction() const { return float(cpArbiterGetFriction(arbiterOf(_contact))); }
Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const {
    return vec(cpArbiterGetSurfaceVelocity(arbiterOf(_contact)));
}
Vec2 PhysicsContactPostSolve::getTotalImpulse() const { return vec(cpArbiterTotalImpulse(arbiterOf(_contact))); }

} // namespace engine
