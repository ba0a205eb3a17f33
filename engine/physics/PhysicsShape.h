#pragma once
// The collision shapes a physics body is made of: circle, box, polygon, edge segment, edge chain.
//
// Coordinates of a shape are in its body's space: origin at the body's centre (its node's world
// position plus the body's position offset), axes turning with the body. A shape belongs to at
// most one body; the body keeps it alive.
//
// Filtering, per shape:
//  - group: two shapes in the same negative group never collide and never report a contact; two in
//    the same positive group always collide (whatever their masks say); 0 is no group;
//  - category and collision bitmasks: two shapes collide when each one's category meets the other's
//    collision mask (defaults: all bits);
//  - contact-test bitmask: a contact is reported to listeners only when each shape's category meets
//    the other's contact-test mask (default 0: nothing is reported).

#include <memory>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

/// Density (mass per square point), restitution and friction of a shape. A contact's friction and
/// restitution are the products of its two shapes' values.
struct PhysicsMaterial {
    float density = 0;
    float restitution = 0;
    float friction = 0.5f;
    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
};

class PhysicsShape : public RefCounted {
public:
    enum class Type { CIRCLE, BOX, POLYGON, EDGESEGMENT, EDGECHAIN };
    /// Every bit set: the default category and collision masks.
    static constexpr int ALL_BITS = -1;

    ~PhysicsShape() override;

    Type getType() const { return _type; }
    /// The body this shape is on, or nullptr. A shape taken off its body during a step still answers
    /// that body until the step ends (so contact callbacks can reach it).
    PhysicsBody* getBody() const;

    // ---- material ----------------------------------------------------------------------------
    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);
    float getDensity() const { return _material.density; }
    /// Mass per square point; the body's mass and moment follow at once.
    void setDensity(float density);
    float getRestitution() const { return _material.restitution; }
    void setRestitution(float restitution);
    float getFriction() const { return _material.friction; }
    void setFriction(float friction);
    /// Area in square points (an edge counts its border).
    float getArea() const { return _area; }
    /// density × area.
    float getMass() const { return _material.density * _area; }

    // ---- behaviour ---------------------------------------------------------------------------
    /// A sensor reports contacts but never pushes.
    void setSensor(bool sensor);
    bool isSensor() const { return _sensor; }

    // ---- filtering (see the file comment) ----------------------------------------------------
    void setGroup(int group);
    int getGroup() const { return _group; }
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setContactTestBitmask(int bitmask);
    int getContactTestBitmask() const { return _contactTestBitmask; }
    /// Whether the two shapes collide by their groups and masks (bodies and sensors aside).
    static bool collides(const PhysicsShape& a, const PhysicsShape& b);
    /// Whether a contact between the two is reported to listeners (their contact-test masks).
    static bool reports(const PhysicsShape& a, const PhysicsShape& b);

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    /// True when the world point lies inside the shape where its body stands now.
    bool contains(const Vec2& worldPoint) const;

    /// Moment of inertia about the body's centre for the given mass (used by the body).
    virtual double momentFor(double mass) const = 0;

    /// The physics layer's own side of the shape (its Chipmunk shapes, its place on a body and in a
    /// world): physics/PhysicsInternal.h, for the engine's code alone.
    struct Internal;

protected:
    PhysicsShape(Type type, const PhysicsMaterial& material);
    void applyFilter();
    void applyMaterial();

    std::unique_ptr<Internal> _internal; // never null
    Type _type;
    PhysicsMaterial _material;
    double _area = 0;
    bool _sensor = false;
    int _group = 0;
    int _categoryBitmask = ALL_BITS;
    int _collisionBitmask = ALL_BITS;
    int _contactTestBitmask = 0;
    int _tag = 0;
};

class PhysicsCircle : public PhysicsShape {
public:
    /// A circle of `radius` points centred at `offset`; nullptr (and a log line) for radius <= 0.
    static PhysicsCircle* create(float radius, const PhysicsMaterial& material = PhysicsMaterial(),
                                 const Vec2& offset = Vec2::ZERO);
    float getRadius() const { return _radius; }
    const Vec2& getOffset() const { return _offset; }
    double momentFor(double mass) const override;

private:
    PhysicsCircle(const PhysicsMaterial& m) : PhysicsShape(Type::CIRCLE, m) {}
    float _radius = 0;
    Vec2 _offset;
};

/// A convex polygon; the base of the box. Points are taken as their convex hull.
class PhysicsPolygon : public PhysicsShape {
public:
    /// A polygon of `count` points moved by `offset`. Two points make a segment without border;
    /// fewer give nullptr and a log line.
    static PhysicsPolygon* create(const Vec2* points, int count, const PhysicsMaterial& material = PhysicsMaterial(),
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsPolygon* create(const std::vector<Vec2>& points, const PhysicsMaterial& material = PhysicsMaterial(),
                                  const Vec2& offset = Vec2::ZERO) {
        return create(points.data(), int(points.size()), material, offset);
    }
    /// The hull's corners in body space, counter-clockwise.
    const std::vector<Vec2>& getPoints() const { return _points; }
    int getPointsCount() const { return int(_points.size()); }
    double momentFor(double mass) const override;

protected:
    PhysicsPolygon(Type type, const PhysicsMaterial& m) : PhysicsShape(type, m) {}
    bool build(const Vec2* points, int count, const Vec2& offset);
    std::vector<Vec2> _points;
};

class PhysicsBox : public PhysicsPolygon {
public:
    /// A `size` box centred at `offset`; nullptr (and a log line) for a size that is not positive.
    static PhysicsBox* create(const Size& size, const PhysicsMaterial& material = PhysicsMaterial(),
                              const Vec2& offset = Vec2::ZERO);
    const Size& getSize() const { return _size; }

private:
    PhysicsBox(const PhysicsMaterial& m) : PhysicsPolygon(Type::BOX, m) {}
    Size _size;
};

/// Edge segments with a border: the border width is the segment's radius, so the surface lies
/// `border` points away from the line on every side.
class PhysicsEdgeChain : public PhysicsShape {
public:
    /// Segments joining `count` points in order (at least 2; repeated points are skipped).
    static PhysicsEdgeChain* create(const Vec2* points, int count, const PhysicsMaterial& material = PhysicsMaterial(),
                                    float border = 1);
    static PhysicsEdgeChain* create(const std::vector<Vec2>& points,
                                    const PhysicsMaterial& material = PhysicsMaterial(), float border = 1) {
        return create(points.data(), int(points.size()), material, border);
    }
    const std::vector<Vec2>& getPoints() const { return _points; }
    int getPointsCount() const { return int(_points.size()); }
    float getBorder() const { return _border; }
    double momentFor(double mass) const override;

protected:
    PhysicsEdgeChain(Type type, const PhysicsMaterial& m) : PhysicsShape(type, m) {}
    bool build(const Vec2* points, int count, float border);
    std::vector<Vec2> _points;
    float _border = 0;
};

class PhysicsEdgeSegment : public PhysicsEdgeChain {
public:
    /// The segment from a to b with a border (radius) of `border` points.
    static PhysicsEdgeSegment* create(const Vec2& a, const Vec2& b, const PhysicsMaterial& material = PhysicsMaterial(),
                                      float border = 1);
    const Vec2& getPointA() const { return _points[0]; }
    const Vec2& getPointB() const { return _points[1]; }

private:
    PhysicsEdgeSegment(const PhysicsMaterial& m) : PhysicsEdgeChain(Type::EDGESEGMENT, m) {}
};

} // namespace engine
