#pragma once
// An object layer of a map: its objects as value maps in file order, and its properties.
//
// Each object map holds "id", "name", "type", "x", "y", "width", "height", "rotation", "visible";
// "gid" for tile objects; "polylinePoints" / "polygonPoints" (a vector of {"x", "y"} maps, relative
// to the object, y down as in the file) for polylines and polygons; "ellipse" or "point" (true) for
// those shapes; "text" for text objects; and every custom property as a text value. Positions are
// in points with the map's bottom-left as origin: y = map height − y in the file − height.

#include <string>

#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "core/Value.h"

namespace engine {

class ObjectGroup : public RefCounted {
public:
    static ObjectGroup* create();

    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& name) { _groupName = name; }
    /// The group's custom properties (text values).
    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    /// A custom property, or a null value.
    Value getProperty(const std::string& name) const;
    /// The objects in file order (ValueMaps); the game may edit or remove them.
    const ValueVector& getObjects() const { return _objects; }
    ValueVector& getObjects() { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }
    /// The first object with that "name", or an empty map.
    ValueMap getObject(const std::string& name) const;
    /// The group's offset in points (y up), already included in its objects' positions.
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    uint8_t getOpacity() const { return _opacity; }
    void setOpacity(uint8_t opacity) { _opacity = opacity; }

protected:
    ObjectGroup() = default;

private:
    std::string _groupName;
    ValueMap _properties;
    ValueVector _objects;
    Vec2 _positionOffset;
    bool _visible = true;
    uint8_t _opacity = 255;
};

} // namespace engine
