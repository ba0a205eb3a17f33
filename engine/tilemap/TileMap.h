#pragma once
// A Tiled map as a node: its tile layers (and image layers) are its children in file order, so
// code can walk them; its object groups and properties are data beside them. Anchor (0, 0); the
// content size is the map's size in points. The accepted file form is in docs/formats.md.

#include <string>
#include <vector>

#include "scene/Node.h"
#include "tilemap/ObjectGroup.h"
#include "tilemap/TileLayer.h"
#include "tilemap/TileMapInfo.h"

namespace engine {

class TileMap : public Node {
public:
    /// Loads a map file (resolved through Files) with its tile sets and images. nullptr, after
    /// one log line naming the file and the reason, when it cannot be read or parsed.
    static TileMap* create(const std::string& tmxFile);
    /// As create, from the map's text; `resourcePath` is the folder its relative file names start from.
    static TileMap* createFromText(const std::string& tmxString, const std::string& resourcePath);
    /// The node of an already read map (retained).
    static TileMap* createWithInfo(TileMapInfo* mapInfo);

    /// Columns × rows.
    const Size& getMapSize() const { return _info->getMapSize(); }
    /// One tile's size in points.
    const Size& getTileSize() const { return _info->getTileSize(); }
    /// The map's custom properties (text values).
    const ValueMap& getProperties() const { return _info->getProperties(); }
    /// A custom property of the map, or a null value.
    Value getProperty(const std::string& name) const;

    /// The tile layer of that name (the first, if several share it), or nullptr.
    TileLayer* getLayer(const std::string& name) const;
    /// The tile layers in file order.
    std::vector<TileLayer*> getLayers() const;
    /// The object group of that name (the first, if several share it), or nullptr. Owned by the map.
    ObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<Retained<ObjectGroup>>& getObjectGroups() const { return _info->getObjectGroups(); }
    /// The tile's own properties from its tile set (text values); empty when it has none.
    ValueMap getTileProperties(int gid) const { return _info->getTileProperties(gid); }
    const std::vector<Retained<TileSetInfo>>& getTileSets() const { return _info->getTileSets(); }
    TileMapInfo* getMapInfo() const { return _info.get(); }

protected:
    TileMap() = default;
    bool initWithMapInfo(TileMapInfo* mapInfo);

private:
    void loadTextures();
    Retained<TileMapInfo> _info;
};

} // namespace engine
