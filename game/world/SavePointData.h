#pragma once
// One checkpoint of the level file and its flag.

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {
class SkeletonAnimation;
}

class SavePointData : public engine::RefCounted {
public:
    /// A record for the checkpoint's rectangle, without a flag yet (autoreleased).
    static SavePointData* create(const engine::Rect& rect) {
        auto* data = new (std::nothrow) SavePointData();
        if (data) data->rect = rect;
        return engine::created(data, data != nullptr);
    }

    /// In map space, origin at the object's bottom-left corner.
    engine::Rect rect;
    /// The flag (not owned: a child of the map's marker node).
    engine::SkeletonAnimation* skeleton = nullptr;

private:
    SavePointData() = default;
};
