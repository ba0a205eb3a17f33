#pragma once
// A contact between two shapes, from the step in which they begin to touch until they separate.
//
// The world owns contacts. One contact (and its data record) keeps its address from begin to
// separate, so the address of getContactData() identifies a contact in tables kept by the game.
// Its shapes stay alive at least until its separate callback has run.

#include <memory>

#include "core/Geometry.h"

namespace engine {

class PhysicsShape;
class PhysicsWorld;

/// Where two shapes touch: up to four points in world space, their count, and the unit normal that
/// points from shape A into shape B.
struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    Vec2 normal;
};

class PhysicsContact {
public:
    enum class Phase { NONE, BEGIN, PRESOLVE, POSTSOLVE, SEPARATE };

    /// The first shape of the contact (it stays first for the contact's life).
    PhysicsShape* getShapeA() const { return _shapeA; }
    /// The second shape.
    PhysicsShape* getShapeB() const { return _shapeB; }
    /// The contact's data: as at begin, refreshed before each pre-solve and post-solve callback.
    const PhysicsContactData* getContactData() const { return &_data; }
    /// The callback being run.
    Phase getPhase() const { return _phase; }
    /// The world the contact happens in.
    PhysicsWorld* getWorld() const { return _world; }
    /// A pointer the game may attach to the contact (not owned).
    void setData(void* data) { _userData = data; }
    void* getData() const { return _userData; }

    PhysicsContact(const PhysicsContact&) = delete;
    PhysicsContact& operator=(const PhysicsContact&) = delete;

    /// The physics layer's own side of the contact (its Chipmunk arbiter while a callback runs):
    /// physics/PhysicsInternal.h, for the engine's code alone.
    struct Internal;

private:
    PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b);
    ~PhysicsContact();

    std::unique_ptr<Internal> _internal; // never null
    PhysicsWorld* _world;
    PhysicsShape* _shapeA; // retained
    PhysicsShape* _shapeB; // retained
    PhysicsContactData _data;
    Phase _phase = Phase::NONE;
    void* _userData = nullptr;
};

/// What a pre-solve callback may change for this step of the contact.
class PhysicsContactPreSolve {
public:
    /// The step of `contact` that its pre-solve callbacks are called for (valid only during them).
    explicit PhysicsContactPreSolve(PhysicsContact& contact) : _contact(contact) {}
    /// The contact's restitution for this step (the product of the two shapes', unless changed).
    float getRestitution() const;
    void setRestitution(float restitution);
    /// The contact's friction for this step (the product of the two shapes', unless changed).
    float getFriction() const;
    void setFriction(float friction);
    /// Relative surface velocity of the two shapes (conveyor belts), points per second.
    Vec2 getSurfaceVelocity() const;
    void setSurfaceVelocity(const Vec2& velocity);
    /// Skips the contact until the shapes separate.
    void ignore();

private:
    PhysicsContact& _contact;
};

/// What a post-solve callback can read about the step's collision response.
class PhysicsContactPostSolve {
public:
    /// The step of `contact` that its post-solve callbacks are called for (valid only during them).
    explicit PhysicsContactPostSolve(PhysicsContact& contact) : _contact(contact) {}
    /// The restitution used this step.
    float getRestitution() const;
    /// The friction used this step.
    float getFriction() const;
    /// The surface velocity used this step, points per second.
    Vec2 getSurfaceVelocity() const;
    /// The impulse the solver applied this step (mass × points per second).
    Vec2 getTotalImpulse() const;

private:
    PhysicsContact& _contact;
};

} // namespace engine
