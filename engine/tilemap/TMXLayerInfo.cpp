/*
 * Makes autoreleased layer records; a failed allocation gives nullptr instead of throwing.
 */
#include "engine/tilemap/TMXLayerInfo.h"

#include <new>

namespace engine {

TMXLayerInfo* TMXLayerInfo::create() {
    auto* l = new (std::nothrow) TMXLayerInfo();
    if (l) l->autorelease();
    return l;
}

} // namespace engine
