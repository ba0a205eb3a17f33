/*
 * Makes autoreleased object groups and finds their properties and objects by exact name, returning
 * results by value.
 */
#include "engine/tilemap/TMXObjectGroup.h"

#include <new>

namespace engine {

TMXObjectGroup* TMXObjectGroup::create() {
    auto* g = new (std::nothrow) TMXObjectGroup();
    if (g) g->autorelease();
    return g;
}

Value TMXObjectGroup::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    // A linear scan on every call: objects without a "name" are skipped and the first match wins.
    for (const Value& o : _objects) {
        const ValueMap& m = o.asValueMap();
        auto it = m.find("name");
        if (it != m.end() && it->second.asString() == name) return m;
    }
    return ValueMap();
}

} // namespace engine
