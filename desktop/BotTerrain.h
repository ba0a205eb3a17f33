#pragma once
// The ground of a level as the bot sees it: every straight terrain segment of the level file with
// what it does to the hero (holds it, holds it only from above, kills it), sorted into columns of
// the map so that the questions the bot asks about one place look at a few segments only.
//
// A segment's solid part is the level world's edge shape: the segment lowered by 10 points and
// thickened by 10 on every side, so its upper surface lies on the segment itself and its lower
// surface 20 points below. The hero is a wheel of radius 10 under a box 20 wide reaching 85 points
// above its feet; all heights here are of the hero's feet (the bottom of its wheel).

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"

namespace desktop {

class BotTerrain {
public:
    enum class Kind {
        GROUND,  ///< plain ground: holds the hero from every side
        ONE_WAY, ///< a plank: holds the hero's wheel from above only
        DEADLY   ///< spikes, liquids, hot floors: any touch kills
    };
    struct Segment {
        engine::Vec2 a, b; ///< the two ends, a.x <= b.x
        Kind kind = Kind::GROUND;
        /// Steep enough (more than 60 degrees) to stop the hero instead of carrying its wheel.
        bool wall = false;
        /// The solid part's bounding box (the segment lowered by 10 and thickened by 10).
        engine::Rect solid;
    };
    /// Where the hero's feet come to rest over a column of the map.
    struct Rest {
        float y = 0;                      ///< feet height
        const Segment* segment = nullptr; ///< what carries the wheel there (owned by the terrain)
    };

    /// The wheel's radius and the half width, reach and foot of the hero's box (points).
    static constexpr float kWheelRadius = 10;
    static constexpr float kHalfWidth = 10;
    static constexpr float kHeight = 85;
    /// The edge shapes' thickness on each side of their line (points).
    static constexpr float kEdgeRadius = 10;
    /// Shapes this near count as touching (the physics lets things rest a little into each other).
    static constexpr float kTouchSlack = 0.5f;
    /// How far into a ceiling's solid part the head may already be when the ceiling still stops it
    /// (points; less than the part's thickness).
    static constexpr float kLateShapeDepth = 12;

    /// The kind a terrain polyline's name gives its segments ("ow", the "die" family, else ground).
    static Kind kindOfName(const std::string& name);

    /// Adds one segment (any order of ends). Call finish() once all are in.
    void add(const engine::Vec2& a, const engine::Vec2& b, Kind kind);
    /// Sorts the segments into columns; queries work only after it.
    void finish();
    bool empty() const { return _segments.empty(); }
    size_t size() const { return _segments.size(); }
    const std::vector<Segment>& segments() const { return _segments; }

    /// Calls `visit(segment)` once for each segment whose solid part may reach into [minX, maxX].
    template <class F>
    void forEachNear(float minX, float maxX, F&& visit) const {
        if (_columns.empty() || maxX < _originX) return;
        int first = columnOf(minX), last = columnOf(maxX);
        if (++_visitMark == 0) { // after four billion questions the marks start again
            std::fill(_visited.begin(), _visited.end(), 0u);
            _visitMark = 1;
        }
        for (int c = first; c <= last; ++c)
            for (int index : _columns[size_t(c)]) {
                if (_visited[size_t(index)] == _visitMark) continue;
                _visited[size_t(index)] = _visitMark;
                visit(_segments[size_t(index)]);
            }
    }

    /// The highest rest of the wheel with its centre above x whose feet height lies in [low, high]:
    /// the surfaces a wheel between those heights would stand on there (walls excluded; one-way
    /// planks only when `withPlanks`).
    std::optional<Rest> restBetween(float x, float low, float high, bool withPlanks,
                                    const engine::Rect* shaped = nullptr) const;
    /// The feet height at which a wheel centred above x rests on `segment`, if it can touch it there.
    static std::optional<float> restOn(const Segment& segment, float x);

    /// The level world gives a segment its solid shape only while an actor's box overlaps it: a
    /// question given `shaped` (the box, map space) counts only the segments whose ends' rectangle
    /// meets it, edges included.
    static bool isShaped(const Segment& segment, const engine::Rect* shaped);
    /// Whether the hero with its feet at (x, y), grown by `margin` points, touches a deadly solid.
    bool touchesDeadly(float x, float y, float margin) const;
    /// The nearest wall face ahead of the hero's middle at (x, y) that it would meet moving right from
    /// x to toX: the largest x the hero can reach, which is behind x when it is already into the face.
    /// Nothing when the way is clear.
    std::optional<float> wallAhead(float x, float y, float toX, const engine::Rect* shaped = nullptr) const;
    /// The lowest ceiling the head meets rising from feet y to toY at x (the feet height where the
    /// head stops), planks excluded.
    std::optional<float> ceilingAbove(float x, float y, float toY, const engine::Rect* shaped = nullptr) const;
    /// The distance from the hero at (x, y) to the nearest deadly solid within `reach` points, less
    /// the touch's slack (reach when none is nearer; 0 when it touches one).
    float deadlyClearance(float x, float y, float reach) const;

    /// The farthest the hero's middle gets toward the upright `segment` at feet height y before it
    /// touches it (its wheel is round, its box square); a very large number when it passes.
    static float reachBefore(const Segment& segment, float y);

private:
    static constexpr float kColumnWidth = 64;
    int columnOf(float x) const;

    std::vector<Segment> _segments;
    std::vector<std::vector<int>> _columns;
    float _originX = 0;
    mutable std::vector<unsigned> _visited;
    mutable unsigned _visitMark = 0;
};

} // namespace desktop
