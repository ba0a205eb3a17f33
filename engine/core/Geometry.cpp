/*
 * Computes rectangle unions, transformed bounds, and inverse and rotation transforms.
 */
#include "core/Geometry.h"

#include <algorithm>
#include <numbers>

namespace engine {

Rect Rect::unionWith(const Rect& r) const {
    float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
    float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    // A transform that flattens an axis, such as scale(0, 1), has no inverse; the identity is
    // returned instead of dividing by zero.
    if (det == 0) return IDENTITY;
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // After a rotation any corner can be the extreme one, so all four are transformed.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::rotation(float degrees) {
    // Clockwise positive in a y-up space: a negative mathematical angle.
    double r = -degrees * std::numbers::pi / 180.0;
    // For 90 degrees sn is -1, so b = -1 and (1, 0) maps to about (0, -1), a clockwise turn.
    float cs = float(std::cos(r)), sn = float(std::sin(r));
    return {cs, sn, -sn, cs, 0, 0};
}

} // namespace engine
