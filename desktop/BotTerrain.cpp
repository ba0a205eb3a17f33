#include "desktop/BotTerrain.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr float kContact = BotTerrain::kWheelRadius + BotTerrain::kEdgeRadius; // wheel centre to edge line
// A contact whose push points less than 45 degrees from level stops the hero (sin 45).
constexpr float kSteepest = 0.7071f;
// A segment rising more steeply than this stops the hero (60 degrees: tan 60 = 1.73).
constexpr float kWallSlope = 1.73f;

/// The squared distance from p to the segment a–b.
float distanceSquared(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b) {
    engine::Vec2 ab = b - a, ap = p - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    engine::Vec2 d = ap - ab * t;
    return d.x * d.x + d.y * d.y;
}

bool segmentsCross(const engine::Vec2& p1, const engine::Vec2& p2, const engine::Vec2& q1, const engine::Vec2& q2) {
    auto cross = [](const engine::Vec2& o, const engine::Vec2& a, const engine::Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    float d1 = cross(q1, q2, p1), d2 = cross(q1, q2, p2), d3 = cross(p1, p2, q1), d4 = cross(p1, p2, q2);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

/// The distance from the segment a–b to the box [x0, x1] × [y0, y1] (0 when they meet).
float boxDistance(const engine::Vec2& a, const engine::Vec2& b, float x0, float y0, float x1, float y1) {
    auto inside = [&](const engine::Vec2& p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
    if (inside(a) || inside(b)) return 0;
    const engine::Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i)
        if (segmentsCross(a, b, corners[i], corners[(i + 1) % 4])) return 0;
    float best = 1e30f;
    for (const engine::Vec2& c : corners) best = std::min(best, distanceSquared(c, a, b));
    for (const engine::Vec2& p : {a, b}) {
        float dx = std::max({x0 - p.x, 0.0f, p.x - x1}), dy = std::max({y0 - p.y, 0.0f, p.y - y1});
        best = std::min(best, dx * dx + dy * dy);
    }
    return std::sqrt(best);
}

} // namespace

BotTerrain::Kind BotTerrain::kindOfName(const std::string& name) {
    if (name == "ow") return Kind::ONE_WAY;
    if (name == "die" || name == "die_top" || name == "die_bot" || name == "die_left" || name == "die_right")
        return Kind::DEADLY;
    return Kind::GROUND;
}

void BotTerrain::add(const engine::Vec2& a, const engine::Vec2& b, Kind kind) {
    Segment s;
    s.a = a.x <= b.x ? a : b;
    s.b = a.x <= b.x ? b : a;
    s.kind = kind;
    float dx = s.b.x - s.a.x, dy = std::fabs(s.b.y - s.a.y);
    s.wall = dy > dx * kWallSlope;
    float minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    s.solid =
        engine::Rect(s.a.x - kEdgeRadius, minY - 2 * kEdgeRadius, dx + 2 * kEdgeRadius, maxY - minY + 2 * kEdgeRadius);
    _segments.push_back(s);
}

int BotTerrain::columnOf(float x) const {
    int c = int(std::floor((x - _originX) / kColumnWidth));
    return std::clamp(c, 0, int(_columns.size()) - 1);
}

void BotTerrain::finish() {
    _columns.clear();
    _visited.assign(_segments.size(), 0);
    _visitMark = 0;
    if (_segments.empty()) return;
    float minX = 1e30f, maxX = -1e30f;
    for (const Segment& s : _segments) {
        minX = std::min(minX, s.solid.getMinX());
        maxX = std::max(maxX, s.solid.getMaxX());
    }
    _originX = minX;
    _columns.resize(size_t((maxX - minX) / kColumnWidth) + 1);
    for (size_t i = 0; i < _segments.size(); ++i) {
        int first = columnOf(_segments[i].solid.getMinX()), last = columnOf(_segments[i].solid.getMaxX());
        for (int c = first; c <= last; ++c) _columns[size_t(c)].push_back(int(i));
    }
}

std::optional<float> BotTerrain::restOn(const Segment& s, float x) {
    // The wheel touches the edge when its centre is kContact from the lowered line a'–b'.
    const engine::Vec2 a(s.a.x, s.a.y - kEdgeRadius), b(s.b.x, s.b.y - kEdgeRadius);
    std::optional<float> centre;
    float dx = b.x - a.x;
    if (dx > 0) {
        float m = (b.y - a.y) / dx, root = std::sqrt(1 + m * m);
        float footX = x + kContact * m / root;
        if (footX >= a.x && footX <= b.x) centre = a.y + m * (footX - a.x) + kContact / root;
    }
    for (const engine::Vec2& end : {a, b}) {
        float off = x - end.x;
        if (std::fabs(off) < kContact) {
            float h = end.y + std::sqrt(kContact * kContact - off * off);
            if (!centre || h > *centre) centre = h;
        }
    }
    if (!centre) return std::nullopt;
    return *centre - kWheelRadius;
}

bool BotTerrain::isShaped(const Segment& s, const engine::Rect* shaped) {
    if (!shaped) return true;
    const float minY = std::min(s.a.y, s.b.y), maxY = std::max(s.a.y, s.b.y);
    return s.a.x <= shaped->getMaxX() && s.b.x >= shaped->getMinX() && minY <= shaped->getMaxY() &&
           maxY >= shaped->getMinY();
}

std::optional<BotTerrain::Rest> BotTerrain::restBetween(float x, float low, float high, bool withPlanks,
                                                        const engine::Rect* shaped) const {
    std::optional<Rest> best;
    forEachNear(x - kContact, x + kContact, [&](const Segment& s) {
        if (s.wall || (!withPlanks && s.kind == Kind::ONE_WAY) || !isShaped(s, shaped)) return;
        std::optional<float> y = restOn(s, x);
        if (!y || *y < low || *y > high) return;
        if (!best || *y > best->y) best = Rest{*y, &s};
    });
    return best;
}

bool BotTerrain::touchesDeadly(float x, float y, float margin) const {
    bool hit = false;
    const float x0 = x - kHalfWidth - margin, x1 = x + kHalfWidth + margin;
    forEachNear(x0 - kEdgeRadius, x1 + kEdgeRadius, [&](const Segment& s) {
        if (hit || s.kind != Kind::DEADLY) return;
        const engine::Vec2 a(s.a.x, s.a.y - kEdgeRadius), b(s.b.x, s.b.y - kEdgeRadius);
        hit = boxDistance(a, b, x0, y - margin, x1, y + kHeight + margin) < kEdgeRadius + kTouchSlack;
    });
    return hit;
}

float BotTerrain::deadlyClearance(float x, float y, float reach) const {
    float best = reach;
    forEachNear(x - kHalfWidth - reach - kEdgeRadius, x + kHalfWidth + reach + kEdgeRadius, [&](const Segment& s) {
        if (s.kind != Kind::DEADLY) return;
        const engine::Vec2 a(s.a.x, s.a.y - kEdgeRadius), b(s.b.x, s.b.y - kEdgeRadius);
        float d = boxDistance(a, b, x - kHalfWidth, y, x + kHalfWidth, y + kHeight) - kEdgeRadius - kTouchSlack;
        best = std::min(best, std::max(d, 0.0f));
    });
    return best;
}

float BotTerrain::reachBefore(const Segment& s, float y) {
    // The face's edge shape: the upright segment lowered, thickened by kEdgeRadius.
    const float X = s.a.x, low = std::min(s.a.y, s.b.y) - kEdgeRadius, high = std::max(s.a.y, s.b.y) - kEdgeRadius;
    float limit = 1e30f;
    // The wheel: its centre stays kContact from the segment. Over the face's top end, a contact
    // that pushes more up than back is ground the wheel rolls onto, not a wall.
    const float cy = y + kWheelRadius, dy = cy - std::clamp(cy, low, high);
    if (std::fabs(dy) < kContact * kSteepest) limit = std::min(limit, X - std::sqrt(kContact * kContact - dy * dy));
    // The box above the wheel: its edge stays kEdgeRadius from the segment (likewise at the ends).
    const float boxLow = y + kWheelRadius, boxHigh = y + kHeight;
    const float gap = std::max({low - boxHigh, boxLow - high, 0.0f});
    if (gap < kEdgeRadius * kSteepest)
        limit = std::min(limit, X - kHalfWidth - std::sqrt(kEdgeRadius * kEdgeRadius - gap * gap));
    return limit;
}

std::optional<float> BotTerrain::wallAhead(float x, float y, float toX, const engine::Rect* shaped) const {
    std::optional<float> stop;
    forEachNear(x, toX + kHalfWidth + 2 * kEdgeRadius, [&](const Segment& s) {
        if (!s.wall || s.kind == Kind::ONE_WAY || !isShaped(s, shaped)) return;
        float reach;
        if (s.b.x - s.a.x < 0.5f) {
            if (s.a.x <= x) return; // behind the hero's middle: not in its way
            reach = reachBefore(s, y);
        } else {
            // A steep slope: its edge shape's box.
            if (s.solid.getMaxY() <= y || s.solid.getMinY() >= y + kHeight) return;
            reach = s.solid.getMinX() - kHalfWidth;
            if (s.solid.getMaxX() <= x) return;
        }
        // A face the hero is already a little into (its shape came a frame late) pushes it back out.
        if (reach >= toX) return;
        if (!stop || reach < *stop) stop = reach;
    });
    return stop;
}

std::optional<float> BotTerrain::ceilingAbove(float x, float y, float toY, const engine::Rect* shaped) const {
    std::optional<float> stop;
    const float head = y + kHeight, toHead = toY + kHeight;
    forEachNear(x - kHalfWidth - kEdgeRadius, x + kHalfWidth + kEdgeRadius, [&](const Segment& s) {
        if (s.wall || s.kind == Kind::ONE_WAY || !isShaped(s, shaped)) return;
        const float x0 = x - kHalfWidth, x1 = x + kHalfWidth;
        const float dx = s.b.x - s.a.x;
        auto lineAt = [&](float px) {
            float t = dx > 0 ? std::clamp((px - s.a.x) / dx, 0.0f, 1.0f) : 0.0f;
            return s.a.y + (s.b.y - s.a.y) * t - kEdgeRadius;
        };
        float under;
        if (x1 > s.a.x && x0 < s.b.x) {
            // Over the box: the lowest point of the line above it, less the edge's thickness.
            under = std::min(lineAt(std::max(x0, s.a.x)), lineAt(std::min(x1, s.b.x))) - kEdgeRadius;
        } else {
            // Beside the box: the rounded end.
            const float h = x1 <= s.a.x ? s.a.x - x1 : x0 - s.b.x;
            if (h >= kEdgeRadius) return;
            under = (x1 <= s.a.x ? s.a.y : s.b.y) - kEdgeRadius - std::sqrt(kEdgeRadius * kEdgeRadius - h * h);
        }
        // A ceiling whose shape comes while the head is already a little into it (the level builds
        // shapes around the hero's box a frame late) pushes the head back down all the same.
        if (under < head - kLateShapeDepth || under > toHead) return;
        float feet = under - kHeight;
        if (!stop || feet < *stop) stop = feet;
    });
    return stop;
}

} // namespace desktop
