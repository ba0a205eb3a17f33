#include "tilemap/TileLayerInfo.h"

#include <new>

namespace engine {

TileLayerInfo* TileLayerInfo::create() {
    auto* l = new (std::nothrow) TileLayerInfo();
    if (l) l->releaseLater();
    return l;
}

} // namespace engine
