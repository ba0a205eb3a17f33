#pragma once
// One animated decoration of the level file, and its skeleton node while it is shown.

#include "core/Geometry.h"
#include "core/RefCounted.h"

namespace engine {
class Node;
class SkeletonAnimation;
} // namespace engine

class DecorData : public engine::RefCounted {
public:
    /// A record without a skeleton (autoreleased).
    static DecorData* create(const engine::Rect& rect, int gid, float rotation) {
        auto* data = new (std::nothrow) DecorData();
        if (data) {
            data->rect = rect;
            data->gid = gid;
            data->rotation = rotation;
        }
        return engine::created(data, data != nullptr);
    }

    /// The object's true rectangle in map space (origin at its bottom-left corner).
    engine::Rect rect;
    /// Its tile-gid entry names the skeleton.
    int gid = 0;
    /// Degrees, clockwise, applied to the skeleton node.
    float rotation = 0;
    /// Mirrored left to right / top to bottom inside its rectangle (a flipped tile object in Tiled).
    bool flipX = false, flipY = false;

    /// Puts `node` where the decoration stands: its rectangle's corner, turned by `rotation`, and
    /// mirrored inside the rectangle as Tiled draws a flipped tile object (mirror first, then turn).
    void place(engine::Node* node) const;
    /// The node while the decoration is shown (not owned: a child of the map's marker node).
    engine::SkeletonAnimation* skeleton = nullptr;

private:
    DecorData() = default;
};
