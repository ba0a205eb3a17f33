#pragma once
// Angles, distances and point sets in the design space (points; angles in degrees, clockwise
// positive, the engine's rotation convention).

#include <vector>

#include "core/Geometry.h"

namespace engine {
class Sequence;
}

/// Signed angle from a to b in degrees, clockwise positive.
float getAngle(const engine::Vec2& a, const engine::Vec2& b);
/// Direction of v in degrees, clockwise positive from +x (a rotation that points a node along v).
float getDirectionByVector(const engine::Vec2& v);
/// Distance of p from the infinite line through a and b (from a itself when a == b).
float getDistance(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b);
/// Distance of p from the segment a–b when p projects inside it, else 1e37 (a == b: from a).
float distanse_pointToLineSegment(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b);
/// Resizes `out` to n points on the circle of radius r around the origin: point i at angle
/// startDeg + 360·i/n (counter-clockwise from +x). n ≤ 0 → empty.
void computePointsByRadius(std::vector<engine::Vec2>& out, float radius, int n, float startDeg);
/// A point on the circle of radius r around c, at an angle drawn from the standard pseudo-random
/// generator (std::rand, which the platform seeds at start), not from the engine's shared one.
engine::Vec2 getRandPointInPlace(const engine::Vec2& center, float radius);
/// Moves through points[1..n−1] one after another at `speed` points per second (the node is expected
/// at points[0]); in the release pool. Fewer than two points, or a speed that is not positive, → an empty
/// sequence that ends at once (the latter with a log line).
engine::Sequence* createRouteAction(const std::vector<engine::Vec2>& points, float speed);
