/*
 * Creates empty tile layer records for the parser to fill.
 */
#include "tilemap/TileLayerInfo.h"

#include <new>

namespace engine {

TileLayerInfo* TileLayerInfo::create() {
    auto* l = new (std::nothrow) TileLayerInfo();
    return created(l, true);
}

} // namespace engine
