#pragma once
// A rigid body made of shapes, attached to at most one node.
//
// Following: while its node runs in a scene that has a physics world, the body is in that world.
// Moving the node or any ancestor (up to the world's space node, when it has one) moves the body at
// the next physics step (its velocity is kept); after each step the node takes the body's position
// minus the position offset, and its rotation.
//
// Kinds: a dynamic body (the default) moves under gravity, forces and contacts; a body that is not
// dynamic is kinematic: infinitely heavy, moved only by its node (or a velocity set on it). A static
// body is not dynamic either, and is meant to stand still in its world's space: a step costs
// nothing for its shapes (a kinematic body's are re-indexed every step), and moving its node
// re-indexes them once. Two bodies that are both not dynamic never touch.
//
// Mass: each shape weighs density × area; a body whose shapes weigh nothing has mass 1. The moment
// follows from the shapes about the body's centre; with rotation disabled it is infinite (an
// angular velocity set on the body is then kept, and friction turns it into linear motion).
//
// Units: points, and seconds of physics time (a frame of dt advances the world by dt × speed).
// Angular velocities are in radians per second, counter-clockwise positive; rotations in degrees,
// clockwise positive, as for nodes.

#include <cmath>
#include <memory>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "physics/PhysicsShape.h"

namespace engine {

class Node;
class PhysicsJoint;
class PhysicsWorld;

class PhysicsBody : public RefCounted {
public:
    ~PhysicsBody() override;

    // ---- creation (in the release pool, or nullptr with a log line for bad sizes) ------------------------
    /// A dynamic body without shapes.
    static PhysicsBody* create();
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = PhysicsMaterial(),
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = PhysicsMaterial(),
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material = PhysicsMaterial(),
                                      const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const std::vector<Vec2>& points,
                                      const PhysicsMaterial& material = PhysicsMaterial(),
                                      const Vec2& offset = Vec2::ZERO) {
        return createPolygon(points.data(), int(points.size()), material, offset);
    }
    /// Edge bodies are ground: they are made not dynamic.
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PhysicsMaterial(), float border = 1);
    static PhysicsBody* createEdgeChain(const Vec2* points, int count,
                                        const PhysicsMaterial& material = PhysicsMaterial(), float border = 1);
    static PhysicsBody* createEdgeChain(const std::vector<Vec2>& points,
                                        const PhysicsMaterial& material = PhysicsMaterial(), float border = 1) {
        return createEdgeChain(points.data(), int(points.size()), material, border);
    }

    // ---- shapes ----------------------------------------------------------------------------------
    /// Adds a shape (retained); its mass and moment count toward the body. Returns the shape, or
    /// nullptr (with a log line) when it is on a body already.
    PhysicsShape* addShape(PhysicsShape* shape);
    /// Takes a shape off (released); its mass and moment leave the body. Inside a step the shape
    /// stays in the world until the step ends.
    void removeShape(PhysicsShape* shape);
    void removeShape(int tag);
    void removeAllShapes();
    /// Shapes in the order they were added.
    const std::vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.front(); }
    /// The first shape with that tag, or nullptr.
    PhysicsShape* getShape(int tag) const;

    // ---- kind ------------------------------------------------------------------------------------
    /// Dynamic (true, the default) or kinematic (false).
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    /// Static (true: not dynamic, indexed once; see the file comment) or back to kinematic (false).
    void setStatic(bool isStatic);
    bool isStatic() const { return _static; }
    /// With rotation disabled the moment is infinite: contacts and joints never turn the body.
    void setRotationEnabled(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    /// A body with gravity disabled floats (forces and contacts still act on it).
    void setGravityEnabled(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }

    // ---- motion ----------------------------------------------------------------------------------
    /// Points per second of physics time.
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    /// Radians per second of physics time, counter-clockwise positive.
    void setAngularVelocity(float radiansPerSecond);
    float getAngularVelocity() const;
    /// Applies a force for the next substep only (then it is cleared), at `offset` from the centre
    /// in body space. Mass × points per second², in physics time. No effect on a kinematic body.
    void applyForce(const Vec2& force, const Vec2& offset = Vec2::ZERO);
    /// Forgets forces applied since the last substep.
    void resetForces();
    /// Changes the velocity at once by impulse / mass, applied at `offset` from the centre.
    void applyImpulse(const Vec2& impulse, const Vec2& offset = Vec2::ZERO);
    /// Position of the body without its offset (where its node stands) in its world's space, in points.
    Vec2 getPosition() const;
    /// Rotation in degrees, clockwise positive.
    float getRotation() const;
    /// The body's centre relative to its node's position (turns with the body).
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _positionOffset; }
    /// A body-space point in world space, and back.
    Vec2 toWorld(const Vec2& point) const;
    Vec2 toLocal(const Vec2& point) const;

    // ---- mass ------------------------------------------------------------------------------------
    /// See the file comment; a kinematic body reports the same value but moves as if infinitely heavy.
    float getMass() const;
    /// Infinite while rotation is disabled.
    float getMoment() const;

    // ---- filtering of every shape ------------------------------------------------------------------
    // These set the value on every shape the body has and on shapes added later.
    void setGroup(int group);
    int getGroup() const { return _group; }
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setContactTestBitmask(int bitmask);
    int getContactTestBitmask() const { return _contactTestBitmask; }

    // ---- place in the scene ----------------------------------------------------------------------
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    /// The node this body is attached to, or nullptr.
    Node* getNode() const;
    /// The world the body is in, or nullptr.
    PhysicsWorld* getWorld() const;
    /// Takes the body out of its world (with its joints); it stays on its node and comes back only
    /// when the node enters a scene again. Inside a step it leaves at the end of the step.
    void removeFromWorld();
    /// Joints in the world that hold this body.
    const std::vector<PhysicsJoint*>& getJoints() const;

    /// The physics layer's own side of the body (its Chipmunk body, its place in a world, its
    /// following of the node): physics/PhysicsInternal.h, for the engine's code alone.
    struct Internal;

protected:
    PhysicsBody();
    bool init();

private:
    /// Marks the mass for recomputing: adding many shapes costs one pass over them, not one per shape.
    void updateMass();
    /// Recomputes the mass and moment from the shapes when they changed since the last time.
    void settleMass() const;
    /// Stores a filter value for the body (marking it set, so that shapes added later take it too) and
    /// hands it to every shape through `setter`.
    void setShapeFilter(int& field, bool& isSet, int value, void (PhysicsShape::*setter)(int));

    std::unique_ptr<Internal> _internal; // never null
    std::vector<PhysicsShape*> _shapes;  // retained
    bool _dynamic = true;
    bool _static = false;
    bool _rotationEnabled = true;
    bool _gravityEnabled = true;
    Vec2 _positionOffset;
    // Settled on demand: before a step or an impulse moves a dynamic body, or when asked.
    mutable double _mass = 1;
    mutable double _moment = 1;
    mutable bool _massStale = false;
    int _group = 0;
    int _categoryBitmask = PhysicsShape::ALL_BITS;
    int _collisionBitmask = PhysicsShape::ALL_BITS;
    int _contactTestBitmask = 0;
    bool _groupSet = false, _categorySet = false, _collisionSet = false, _contactTestSet = false;
    int _tag = 0;
};

} // namespace engine
