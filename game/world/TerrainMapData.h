#pragma once
// One straight segment of a terrain polyline of the level file, and its edge shape while it has one.

#include <string>
#include <utility>

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {
class PhysicsShape;
}

class TerrainMapData : public engine::RefCounted {
public:
    /// A segment named after its polyline ("ow", "die", ... or any plain name), with its bounding
    /// rectangle, its shape (nullptr while idle; not retained: the holder's body owns it) and its
    /// two ends in file order, in map space. Autoreleased.
    static TerrainMapData* create(const std::string& name, const engine::Rect& rect, engine::PhysicsShape* shape,
                                  const std::pair<engine::Vec2, engine::Vec2>& points) {
        auto* data = new (std::nothrow) TerrainMapData();
        if (data) {
            data->name = name;
            data->rect = rect;
            data->shape = shape;
            data->points = points;
        }
        return engine::created(data, data != nullptr);
    }

    /// The edge shape while the segment is active; nullptr while idle.
    engine::PhysicsShape* shape = nullptr;
    /// Bounding rectangle of the two ends (zero height or width for a level or upright segment).
    engine::Rect rect;
    std::string name;
    std::pair<engine::Vec2, engine::Vec2> points;

private:
    TerrainMapData() = default;
};
