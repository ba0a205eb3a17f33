/*
 * Finds a group's properties and objects by exact name and returns the results by value.
 */
#include "tilemap/ObjectGroup.h"

#include <new>

namespace engine {

ObjectGroup* ObjectGroup::create() {
    auto* g = new (std::nothrow) ObjectGroup();
    return created(g, true);
}

Value ObjectGroup::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

ValueMap ObjectGroup::getObject(const std::string& name) const {
    for (const Value& o : _objects) {
        const ValueMap& m = o.asValueMap();
        auto it = m.find("name");
        // An object without a "name" entry is passed over, and the scan stops at the first match,
        // so later duplicates are not reached.
        if (it != m.end() && it->second.asString() == name) return m;
    }
    return ValueMap();
}

} // namespace engine
