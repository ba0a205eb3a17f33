/*
 * Computes signed angles, point-to-line distances and points on circles, and turns a point list
 * into a chain of timed moves.
 */
#include "utils/GeometryUtils.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "actions/TimedActions.h"
#include "core/Log.h"

namespace {
constexpr double kToDegreesCw = -180.0 / std::numbers::pi;
}

float getAngle(const engine::Vec2& a, const engine::Vec2& b) {
    // The cross and dot products both carry the factor |a||b|, so neither vector needs
    // normalising; from (1, 0) to (0, 1) gives -90.
    return float(std::atan2(double(a.x) * b.y - double(b.x) * a.y, double(a.x) * b.x + double(a.y) * b.y) *
                 kToDegreesCw);
}

float getDirectionByVector(const engine::Vec2& v) { return float(std::atan2(double(v.y), double(v.x)) * kToDegreesCw); }

float getDistance(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b) {
    engine::Vec2 ab = b - a;
    float length = ab.length();
    if (length == 0) return p.distance(a);
    // The cross product is base times height: for a (0, 0), b (10, 0) and p (3, 4) it is 40, and
    // 40 / 10 = 4.
    return std::fabs(ab.cross(p - a)) / length;
}

float distanse_pointToLineSegment(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b) {
    engine::Vec2 ab = b - a;
    float lengthSq = ab.lengthSquared();
    if (lengthSq == 0) return p.distance(a);
    float t = (p - a).dot(ab) / lengthSq;
    // t is the projection's place along the segment, 0 at a and 1 at b; for a (0, 0), b (10, 0), p
    // (12, 4) it is 1.2, so p lies outside.
    if (t < 0 || t > 1) return 1e37f;
    return getDistance(p, a, b);
}

void computePointsByRadius(std::vector<engine::Vec2>& out, float radius, int n, float startDeg) {
    out.resize(n > 0 ? size_t(n) : 0);
    double start = double(startDeg) * std::numbers::pi / 180.0;
    for (int i = 0; i < n; ++i) {
        // Dividing by n keeps the last point off the first: n = 4 steps by 90 degrees.
        double theta = start + 2.0 * std::numbers::pi * i / n;
        out[size_t(i)] = {float(radius * std::cos(theta)), float(radius * std::sin(theta))};
    }
}

engine::Vec2 getRandPointInPlace(const engine::Vec2& center, float radius) {
    // The added 1.0 keeps the fraction below 1.
    double theta = double(std::rand()) / (double(RAND_MAX) + 1.0) * 2.0 * std::numbers::pi;
    return {center.x + float(radius * std::cos(theta)), center.y + float(radius * std::sin(theta))};
}

engine::Sequence* createRouteAction(const std::vector<engine::Vec2>& points, float speed) {
    std::vector<engine::FiniteAction*> moves;
    // The negated test also refuses NaN, for which speed > 0 is false.
    if (points.size() >= 2 && !(speed > 0 && std::isfinite(speed))) {
        engine::log("createRouteAction: speed %g is not a positive number; the route stays still", double(speed));
        return engine::Sequence::create(moves);
    }
    for (size_t i = 1; i < points.size(); ++i)
        moves.push_back(engine::MoveTo::create(points[i].distance(points[i - 1]) / speed, points[i]));
    return engine::Sequence::create(moves);
}
