#pragma once
// A Tiled map as a node: its tile layers (and image layers) are its children in file order, so
// code can walk them; its object groups and properties are data beside them. Anchor (0, 0); the
// content size is the map's size in points. The accepted file form is in docs/formats.md.

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "engine/tilemap/TMXObjectGroup.h"

namespace engine {

class TMXTiledMap : public Node {
public:
    /// Loads a map file (resolved through FileUtils) with its tile sets and images. nullptr, after
    /// one log line naming the file and the reason, when it cannot be read or parsed.
    static TMXTiledMap* create(const std::string& tmxFile);
    /// As create, from the map's text; `resourcePath` is the folder its relative file names start from.
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);
    /// The node of an already read map (retained).
    static TMXTiledMap* createWithMapInfo(TMXMapInfo* mapInfo);

    /// Columns × rows.
    const Size& getMapSize() const { return _info->getMapSize(); }
    /// One tile's size in points.
    const Size& getTileSize() const { return _info->getTileSize(); }
    /// The map's custom properties (text values).
    const ValueMap& getProperties() const { return _info->getProperties(); }
    /// A custom property of the map, or a null value.
    Value getProperty(const std::string& name) const;

    /// The tile layer of that name (the first, if several share it), or nullptr.
    TMXLayer* getLayer(const std::string& name) const;
    /// The tile layers in file order.
    std::vector<TMXLayer*> getLayers() const;
    /// The object group of that name (the first, if several share it), or nullptr. Owned by the map.
    TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<RefPtr<TMXObjectGroup>>& getObjectGroups() const { return _info->getObjectGroups(); }
    /// The tile's own properties from its tile set (text values); empty when it has none.
    ValueMap getPropertiesForGID(int gid) const { return _info->getPropertiesForGID(gid); }
    const std::vector<RefPtr<TMXTilesetInfo>>& getTilesets() const { return _info->getTilesets(); }
    TMXMapInfo* getMapInfo() const { return _info.get(); }

protected:
    TMXTiledMap() = default;
    bool initWithMapInfo(TMXMapInfo* mapInfo);

private:
    void loadTextures();
    RefPtr<TMXMapInfo> _info;
};

} // namespace engine
