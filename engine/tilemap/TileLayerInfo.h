#pragma once
// One tile layer as read from a map file, before it becomes a node.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "core/Value.h"

namespace engine {

class TileLayerInfo : public RefCounted {
public:
    static TileLayerInfo* create();

    std::string name;
    /// Columns × rows.
    Size layerSize;
    /// The gids as in the file, flags included, row by row from the top-left (columns × rows entries).
    std::vector<uint32_t> tiles;
    ValueMap properties;
    bool visible = true;
    /// 0..255, the file's opacity times that of the groups around the layer.
    uint8_t opacity = 255;
    /// Drawing offset in pixels as Tiled writes it (y down), groups' offsets included.
    Vec2 offset;
    /// Position among the map's drawn layers, in file order: the layer node's depth.
    int order = 0;

protected:
    TileLayerInfo() = default;
};

} // namespace engine
