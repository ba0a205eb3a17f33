/*
 * Builds circles, convex polygons, boxes and edge chains as Chipmunk shapes, and keeps their
 * material and collision filter in step with the settings stored here. Creation validates the
 * input, makes the Chipmunk shapes with no body, passes them to adopt, and only then applies
 * material and filter, because those loop over the handles adopted so far. Areas and moments are
 * worked out here too, with any offset from the body's origin included.
 */
#include "physics/PhysicsShape.h"

#include <cmath>
#include <cstdint>

#include "core/Log.h"
#include "physics/PhysicsInternal.h"

namespace engine {

namespace {
cpVect cp(const Vec2& v) { return cpv(v.x, v.y); }
Vec2 vec(const cpVect& v) { return Vec2(float(v.x), float(v.y)); }
} // namespace

PhysicsShape::PhysicsShape(Type type, const PhysicsMaterial& material)
    : _internal(std::make_unique<Internal>()), _type(type), _material(material) {}

PhysicsShape::~PhysicsShape() {
    for (cpShape* s : _internal->handles) cpShapeFree(s);
}

void PhysicsShape::Internal::adopt(PhysicsShape* shape, cpShape* handle) {
    // Leads from a Chipmunk shape back to this object; PhysicsContact::Internal::read compares it
    // to recognise shape A.
    cpShapeSetUserData(handle, shape);
    of(shape).handles.push_back(handle);
}

PhysicsBody* PhysicsShape::getBody() const { return _internal->body; }

void PhysicsShape::applyMaterial() {
    for (cpShape* s : _internal->handles) {
        cpShapeSetElasticity(s, _material.restitution);
        cpShapeSetFriction(s, _material.friction);
        cpShapeSetSensor(s, _sensor);
    }
}

void PhysicsShape::applyFilter() {
    // Chipmunk rejects pairs of one non-zero group and pairs whose masks do not meet. That is our
    // rule for negative groups; a positive group must instead override the masks, so such a shape
    // lets every pair through here and the world's begin callback decides by the rules above.
    cpShapeFilter f;
    if (_group > 0) {
        f = cpShapeFilterNew(CP_NO_GROUP, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES);
    } else {
        // Group -2 widens to a large non-zero value, the same for each shape of that group, so
        // Chipmunk drops pairs within it. The masks keep their bits through uint32_t: -1 stays all
        // ones.
        cpGroup g = _group < 0 ? cpGroup(uintptr_t(intptr_t(_group))) : CP_NO_GROUP;
        f = cpShapeFilterNew(g, cpBitmask(uint32_t(_categoryBitmask)), cpBitmask(uint32_t(_collisionBitmask)));
    }
    for (cpShape* s : _internal->handles) cpShapeSetFilter(s, f);
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    bool massChanged = material.density != _material.density;
    _material = material;
    applyMaterial();
    // Only density affects mass. A shape that is leaving its body can still have body set while
    // onBody is false, and must not set off a recount.
    if (massChanged && _internal->body && _internal->onBody) PhysicsBody::Internal::of(_internal->body).updateMass();
}

void PhysicsShape::setDensity(float density) {
    PhysicsMaterial m = _material;
    m.density = density;
    setMaterial(m);
}

void PhysicsShape::setRestitution(float restitution) {
    _material.restitution = restitution;
    applyMaterial();
}

void PhysicsShape::setFriction(float friction) {
    _material.friction = friction;
    applyMaterial();
}

void PhysicsShape::setSensor(bool sensor) {
    _sensor = sensor;
    applyMaterial();
}

void PhysicsShape::setGroup(int group) {
    _group = group;
    applyFilter();
}

void PhysicsShape::setCategoryBitmask(int bitmask) {
    _categoryBitmask = bitmask;
    applyFilter();
}

void PhysicsShape::setCollisionBitmask(int bitmask) {
    _collisionBitmask = bitmask;
    applyFilter();
}

// Stored only: Chipmunk's filter has no such mask, and reports() reads the field directly.
void PhysicsShape::setContactTestBitmask(int bitmask) { _contactTestBitmask = bitmask; }

bool PhysicsShape::collides(const PhysicsShape& a, const PhysicsShape& b) {
    // A shared non-zero group settles the matter before the masks: 2 and 2 collide whatever their
    // masks, -2 and -2 do not. Groups 2 and 3, or a group of 0, fall through to the masks.
    if (a._group != 0 && a._group == b._group) return a._group > 0;
    // Both directions must agree: with categories 1 and 2, a's collision mask needs the bit of
    // value 2 and b's the bit of value 1.
    return (a._categoryBitmask & b._collisionBitmask) != 0 && (b._categoryBitmask & a._collisionBitmask) != 0;
}

bool PhysicsShape::reports(const PhysicsShape& a, const PhysicsShape& b) {
    // Groups play no part here. If either contact test mask is 0, the result is false.
    return (a._categoryBitmask & b._contactTestBitmask) != 0 && (b._categoryBitmask & a._contactTestBitmask) != 0;
}

bool PhysicsShape::contains(const Vec2& worldPoint) const {
    // Without a body the shape has no place in the world, and cpShapeCacheBB below needs the
    // body's transform.
    if (!_internal->body) return false;
    for (cpShape* s : _internal->handles) {
        cpShapeCacheBB(s); // its body may have moved since the last step
        cpPointQueryInfo info;
        // The query gives a signed distance, negative inside, so a point exactly on the outline
        // counts as contained.
        if (cpShapePointQuery(s, cp(worldPoint), &info) <= 0) return true;
    }
    return false;
}

// ---- circle ---------------------------------------------------------------------------------

PhysicsCircle* PhysicsCircle::create(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    // The negated test also refuses NaN, which fails every ordered comparison.
    if (!(radius > 0)) {
        log("physics: circle shape with radius %g refused; give a radius above 0", radius);
        return nullptr;
    }
    auto* s = new (std::nothrow) PhysicsCircle(material);
    if (!s) return nullptr;
    s->_radius = radius;
    s->_offset = offset;
    s->_area = cpAreaForCircle(0, radius);
    Internal::adopt(s, cpCircleShapeNew(nullptr, radius, cp(offset)));
    s->applyMaterial();
    s->applyFilter();
    return created(s, true);
}

// An inner radius of 0 means a solid disc.
double PhysicsCircle::momentFor(double mass) const { return cpMomentForCircle(mass, 0, _radius, cp(_offset)); }

// ---- polygon and box ------------------------------------------------------------------------

bool PhysicsPolygon::build(const Vec2* points, int count, const Vec2& offset) {
    if (!points || count < 2) {
        log("physics: polygon shape with %d point(s) refused; it needs at least 3 (2 make a segment)", count);
        return false;
    }
    std::vector<cpVect> in;
    in.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            log("physics: polygon shape refused: point %d is not a finite number", i);
            return false;
        }
        in.push_back(cp(points[i] + offset));
    }
    // The hull may keep all the points, so the buffer starts at full size and is cut to n
    // afterwards. Inner points vanish: the corners of a square plus its centre give 4.
    std::vector<cpVect> hull(in.size());
    int n = cpConvexHull(int(in.size()), in.data(), hull.data(), nullptr, 0.0);
    hull.resize(size_t(n));
    if (n < 2) {
        log("physics: polygon shape refused: its %d points are all the same", count);
        return false;
    }
    // Points on one line end up here: (0, 0), (5, 0), (10, 0) leave only the two ends.
    if (n == 2) {
        // Chipmunk's polygons need an area; a two-point polygon is the plain segment it describes.
        _area = 0;
        Internal::adopt(this, cpSegmentShapeNew(nullptr, hull[0], hull[1], 0));
    } else {
        _area = std::fabs(cpAreaForPoly(n, hull.data(), 0));
        Internal::adopt(this, cpPolyShapeNewRaw(nullptr, n, hull.data(), 0));
    }
    // Keeps the hull, not the caller's points: momentFor chooses the segment formula when exactly
    // two remain, and passes no offset because these already contain it.
    for (const cpVect& v : hull) _points.push_back(vec(v));
    applyMaterial();
    applyFilter();
    return true;
}

PhysicsPolygon* PhysicsPolygon::create(const Vec2* points, int count, const PhysicsMaterial& material,
                                       const Vec2& offset) {
    auto* s = new (std::nothrow) PhysicsPolygon(Type::POLYGON, material);
    return created(s, s && s->build(points, count, offset));
}

double PhysicsPolygon::momentFor(double mass) const {
    if (_points.size() == 2) return cpMomentForSegment(mass, cp(_points[0]), cp(_points[1]), 0);
    std::vector<cpVect> v;
    v.reserve(_points.size());
    for (const Vec2& p : _points) v.push_back(cp(p));
    return cpMomentForPoly(mass, int(v.size()), v.data(), cpvzero, 0);
}

PhysicsBox* PhysicsBox::create(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    if (!(size.width > 0) || !(size.height > 0)) {
        log("physics: box shape of %g x %g refused; give a width and height above 0", size.width, size.height);
        return nullptr;
    }
    auto* s = new (std::nothrow) PhysicsBox(material);
    if (!s) return nullptr;
    s->_size = size;
    float w = size.width / 2, h = size.height / 2;
    // A box of 20 x 10 at offset (5, 0) spans x from -5 to 15 and y from -5 to 5.
    const Vec2 corners[4] = {{-w, -h}, {-w, h}, {w, h}, {w, -h}};
    return created(s, s->build(corners, 4, offset));
}

// ---- edges ----------------------------------------------------------------------------------

bool PhysicsEdgeChain::build(const Vec2* points, int count, float border) {
    if (!(border >= 0) || !std::isfinite(border)) {
        log("physics: edge shape with border %g refused; give a border of 0 or more", border);
        return false;
    }
    for (int i = 0; points && i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            log("physics: edge shape refused: point %d is not a finite number", i);
            return false;
        }
        // Drops repeats that follow each other, which would make segments of no length: (0, 0),
        // (10, 0), (10, 0), (20, 0) becomes three points and two segments. A null array skips the
        // loop and is refused below.
        if (_points.empty() || _points.back() != points[i]) _points.push_back(points[i]);
    }
    if (_points.size() < 2) {
        log("physics: edge shape refused: it needs two different points, got %d distinct", int(_points.size()));
        return false;
    }
    _border = border;
    _area = 0;
    size_t n = _points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        cpShape* seg = cpSegmentShapeNew(nullptr, cp(_points[i]), cp(_points[i + 1]), border);
        // Neighbours let a body slide over the joints of a chain without catching on them.
        cpVect prev = cp(i > 0 ? _points[i - 1] : _points[i]);
        // At either end of the chain the segment's own endpoint stands in, which gives Chipmunk no
        // neighbour direction there.
        cpVect next = cp(i + 2 < n ? _points[i + 2] : _points[i + 1]);
        cpSegmentShapeSetNeighbors(seg, prev, next);
        _area += cpAreaForSegment(cp(_points[i]), cp(_points[i + 1]), border);
        Internal::adopt(this, seg);
    }
    applyMaterial();
    applyFilter();
    return true;
}

PhysicsEdgeChain* PhysicsEdgeChain::create(const Vec2* points, int count, const PhysicsMaterial& material,
                                           float border) {
    auto* s = new (std::nothrow) PhysicsEdgeChain(Type::EDGECHAIN, material);
    return created(s, s && s->build(points, count, border));
}

double PhysicsEdgeChain::momentFor(double mass) const {
    // A border of 0 gives an area of 0; leaving here avoids dividing by it below.
    if (_area <= 0) return 0;
    // The mass spreads over the segments by their areas.
    double moment = 0;
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        cpVect a = cp(_points[i]), b = cp(_points[i + 1]);
        // With border 1, segments of length 10 and 30 have areas of about 23.1 and 63.1, so a mass
        // of 8 splits into about 2.15 and 5.85. The partial moments share one origin, so they can
        // be added.
        double m = mass * cpAreaForSegment(a, b, _border) / _area;
        moment += cpMomentForSegment(m, a, b, _border);
    }
    return moment;
}

PhysicsEdgeSegment* PhysicsEdgeSegment::create(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                               float border) {
    auto* s = new (std::nothrow) PhysicsEdgeSegment(material);
    if (!s) return nullptr;
    const Vec2 pts[2] = {a, b};
    // Two equal ends collapse to one point in build, which then refuses the segment.
    return created(s, s->build(pts, 2, border));
}

} // namespace engine
