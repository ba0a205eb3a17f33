#pragma once
// One enemy spawn of the level file. It outlives its enemy, which writes its position and walking
// direction back here, so that an enemy pushed out of the scene comes back where and how it left.

#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"

class EnemyData : public engine::RefCounted {
public:
    /// An empty record (autoreleased).
    static EnemyData* create() { return engine::created(new (std::nothrow) EnemyData(), true); }

    /// Spawn point in map space: the bottom centre of the object; the live enemy keeps it current.
    engine::Vec2 position;
    /// The object's gid: its entry in the tile-gid table says which enemy it is.
    int gid = 0;
    /// −1 walking left, 0 standing or not known yet, +1 walking right.
    int direction = 0;
    /// The path point a flying enemy reached last (it heads for the next one).
    int pathIndex = 0;
    /// Empty, or the spawn point and the spawn point plus the object's "type" offset.
    std::vector<engine::Vec2> path;

private:
    EnemyData() = default;
};
