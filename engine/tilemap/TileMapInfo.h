#pragma once
// A Tiled map file read into plain data: map size and properties, tile sets, tile layers, image
// layers and object groups. The accepted form is in docs/formats.md. Reading never loads images;
// the map node does that.

#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "core/Value.h"
#include "tilemap/ObjectGroup.h"
#include "tilemap/TileLayerInfo.h"
#include "tilemap/TileSetInfo.h"

namespace engine {

/// A layer that shows one image.
struct ImageLayerInfo {
    std::string name;
    std::string imageSource; ///< as written
    std::string imagePath;   ///< full path; "" when not found
    ValueMap properties;
    bool visible = true;
    uint8_t opacity = 255;
    Vec2 offset;   ///< pixels, y down, groups' offsets included
    int order = 0; ///< among the drawn layers, as TileLayerInfo::order
};

class TileMapInfo : public RefCounted {
public:
    /// Reads a map file (resolved through Files). Returns nullptr, after one log line naming
    /// the file and the reason, when it cannot be read or is not a map this engine can show.
    /// Problems that leave the map usable (a missing image or tile-set file) get a log line each.
    static TileMapInfo* create(const std::string& tmxFile);
    /// Reads a map from its text; `resourcePath` is the folder that its relative file names start
    /// from; `sourceName` names it in log lines.
    static TileMapInfo* createFromText(const std::string& xml, const std::string& resourcePath,
                                       const std::string& sourceName = "");

    /// The name the map was loaded under (the file as asked for).
    const std::string& getSourceName() const { return _sourceName; }
    /// The folder relative names in the map start from, ending in '/' (or "").
    const std::string& getResourcePath() const { return _resourcePath; }
    /// Columns × rows.
    const Size& getMapSize() const { return _mapSize; }
    /// One tile's size in pixels (= points).
    const Size& getTileSize() const { return _tileSize; }
    const ValueMap& getProperties() const { return _properties; }
    /// Tile sets in ascending first gid.
    const std::vector<Retained<TileSetInfo>>& getTileSets() const { return _tilesets; }
    /// Tile layers in file order (those inside groups flattened in place).
    const std::vector<Retained<TileLayerInfo>>& getLayers() const { return _layers; }
    const std::vector<ImageLayerInfo>& getImageLayers() const { return _imageLayers; }
    /// Object groups in file order.
    const std::vector<Retained<ObjectGroup>>& getObjectGroups() const { return _objectGroups; }
    /// The tile set a gid (flags masked off) belongs to, or nullptr.
    TileSetInfo* getTileSetFor(int gid) const;
    /// The tile's own properties from its tile set (text values); empty when it has none.
    ValueMap getTileProperties(int gid) const;

private:
    friend class TmxParser;
    TileMapInfo() = default;

    std::string _sourceName;
    std::string _resourcePath;
    Size _mapSize;
    Size _tileSize;
    ValueMap _properties;
    std::vector<Retained<TileSetInfo>> _tilesets;
    std::vector<Retained<TileLayerInfo>> _layers;
    std::vector<ImageLayerInfo> _imageLayers;
    std::vector<Retained<ObjectGroup>> _objectGroups;
};

} // namespace engine
