/*
 * Small value types for 2D layout, passed and combined by copy. Rect is built from a Vec2 origin
 * and a Size, and AffineTransform maps Vec2 points. Nothing here validates its input: zero
 * divisors, negative sizes and NaN pass straight through the arithmetic.
 */
#pragma once
// 2D points, sizes, rectangles and affine transforms, in points (origin bottom-left, y up).

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // There is no check for s == 0, which gives infinities or NaN with IEEE floats.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison, so rounding differences count; use nearlyEquals for computed values.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing: a distance below 5 is a squared length below 25.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counter-clockwise from this vector: (1, 0) with (0, 1) gives 1.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vec2 normalized() const {
        float l = length();
        // Testing the length first avoids 0 / 0 for the zero vector.
        return l > 0 ? Vec2(x / l, y / l) : Vec2();
    }
    /// Angle of the vector in radians, counter-clockwise from +x.
    float getAngle() const { return std::atan2(y, x); }
    bool isZero() const { return x == 0 && y == 0; }
    // The tolerance applies to each axis separately: with eps 1, (1, 1) nearly equals (0, 0)
    // although they are about 1.41 apart.
    bool nearlyEquals(const Vec2& o, float eps) const { return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps; }
    // Only declared here because Vec2 is still incomplete inside its own definition; the constexpr
    // values follow the struct.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }
inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0, 0};

// The origin is the bottom-left corner only while both sides are non-negative. A negative width is
// not normalised: x 5 with width -2 has minimum 5 and maximum 3, and contains() then matches no
// point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    /// True when p lies inside or on the border.
    bool contains(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    /// True when the two rectangles overlap (touching borders count).
    bool intersects(const Rect& r) const {
        // They are apart only if one ends strictly before the other begins on some axis. Spans
        // 0..10 and 10..20 therefore meet, since 10 < 10 is false.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    /// The smallest rectangle holding both.
    Rect unionWith(const Rect& r) const;
    bool equals(const Rect& r) const { return *this == r; }
    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

/// 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    // (a, b) is where the x axis goes, (c, d) where the y axis goes, and (tx, ty) where the origin
    // lands. The defaults form the identity.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This transform applied after `inner`: (this · inner)(p) = this(inner(p)).
    AffineTransform operator*(const AffineTransform& inner) const {
        // Order matters: translation(10, 0) * scale(2, 2) sends (1, 1) to (12, 2), while the
        // reverse product sends it to (22, 2).
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // Gives IDENTITY when the determinant is zero, so the result alone does not tell a caller that
    // there was no inverse.
    AffineTransform inverse() const;
    /// Axis-aligned bounds of `r` after the transform.
    Rect applyToRect(const Rect& r) const;
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // Scales about the origin; a negative factor mirrors that axis.
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Rotation by `degrees`, clockwise positive (the engine's convention).
    static AffineTransform rotation(float degrees);
    static const AffineTransform IDENTITY;
};
// Empty braces take the member defaults above.
inline constexpr AffineTransform AffineTransform::IDENTITY{};

} // namespace engine
