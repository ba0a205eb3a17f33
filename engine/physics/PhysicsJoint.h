#pragma once
// Joints between two bodies: the pin (the bodies share a point and turn freely about it) and the
// groove (a point of body B slides along a line fixed on body A).
//
// A joint acts once it is added to the world of its bodies (PhysicsWorld::addJoint); it leaves the
// world, and is released by it, when either body leaves. The two bodies of a joint do not collide
// with each other unless collision is enabled.

#include <memory>

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

class PhysicsJoint : public RefCounted {
public:
    ~PhysicsJoint() override;

    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    /// The world the joint acts in, or nullptr.
    PhysicsWorld* getWorld() const;
    /// Whether the two bodies collide with each other (false by default).
    void setCollisionEnabled(bool enable);
    bool isCollisionEnabled() const { return _collisionEnabled; }
    /// The largest force the joint may use (infinite by default), in physics units.
    void setMaxForce(float force);
    float getMaxForce() const;
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    /// Takes the joint out of its world (inside a step, at the end of the step).
    void removeFromWorld();

    /// The physics layer's own side of the joint (its Chipmunk constraint, its place in a world):
    /// physics/PhysicsInternal.h, for the engine's code alone.
    struct Internal;

protected:
    PhysicsJoint();

private:
    std::unique_ptr<Internal> _internal; // never null
    PhysicsBody* _bodyA = nullptr;       // retained
    PhysicsBody* _bodyB = nullptr;       // retained
    bool _collisionEnabled = false;
    int _tag = 0;
};

class PinJoint : public PhysicsJoint {
public:
    /// Joins a and b at a point given in world space (read from where the bodies stand now).
    /// nullptr (and a log line) when a body is missing or both are the same.
    static PinJoint* create(PhysicsBody* a, PhysicsBody* b, const Vec2& worldAnchor);
    /// Joins the point anchorA of a to the point anchorB of b (each in its body's space).
    static PinJoint* create(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA, const Vec2& anchorB);

private:
    PinJoint() = default;
};

class GrooveJoint : public PhysicsJoint {
public:
    /// The point anchorB of b (in b's space) slides on the line grooveA1–grooveA2 of a (in a's space).
    static GrooveJoint* create(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA1, const Vec2& grooveA2,
                               const Vec2& anchorB);

private:
    GrooveJoint() = default;
};

} // namespace engine
