#pragma once
// A tile layer of a map, as a node: its gids, the tiles it draws (only those on screen), and
// sprites for the tiles that code wants to colour, fade or move.

#include <string>
#include <unordered_map>
#include <vector>

#include "scene/Node.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TileLayerInfo.h"

namespace engine {

class Sprite;
class Texture;
class TileMapInfo;
class TileSetInfo;

class TileLayer : public Node {
public:
    /// The node of one layer of a read map (both retained); made by TileMap.
    static TileLayer* create(TileMapInfo* mapInfo, TileLayerInfo* layerInfo);
    ~TileLayer() override;

    const std::string& getLayerName() const { return _info->name; }
    /// Columns × rows.
    const Size& getLayerSize() const { return _info->layerSize; }
    /// The map's tile size in points.
    const Size& getMapTileSize() const { return _mapTileSize; }
    /// The layer's custom properties (text values).
    const ValueMap& getProperties() const { return _info->properties; }
    /// A custom property, or a null value.
    Value getProperty(const std::string& name) const;

    /// The gid at (column, row), row 0 at the top, flags masked off; 0 for an empty tile or a
    /// coordinate outside the layer. `flags` (optional) receives the tile's flip bits.
    int getGid(const Vec2& tileCoordinate, TileFlags* flags = nullptr) const;
    int getGid(int column, int row, TileFlags* flags = nullptr) const;
    /// Puts `gid` (0: no tile) at (column, row) with `flags`; a sprite already made for the tile
    /// shows the new tile (or is removed for 0). Outside the layer: ignored with a log line.
    void setGid(int gid, const Vec2& tileCoordinate, TileFlags flags = 0);
    /// As setGid(0, tileCoordinate).
    void clearTile(const Vec2& tileCoordinate);
    /// The tile at (column, row) as a sprite, made on first ask and kept as a child of the layer
    /// (which stops drawing that tile itself); nullptr for an empty tile or outside the layer. The
    /// sprite is centred on the tile's picture (anchor 0.5, 0.5); removing it from the layer puts
    /// the tile back in the layer's own drawing.
    Sprite* getTileSprite(const Vec2& tileCoordinate);
    /// Bottom-left corner of the tile (column, row) in the layer's space, in points.
    Vec2 getTilePosition(const Vec2& tileCoordinate) const;

    /// The tile set of the layer's first tile (or the map's first tile set); may be null.
    TileSetInfo* getTileSet() const;
    /// That tile set's texture; may be null.
    Texture* getTexture() const;
    /// Smooth (linear) or crisp (nearest) scaling of the layer's textures. Layers that share a
    /// tile-set image share its texture, so they share this setting.
    void setLinearFilter();
    void setNearestFilter();

    /// The gids as in the file, flags included, row by row from the top-left.
    const std::vector<uint32_t>& getTiles() const { return _info->tiles; }
    const TileLayerInfo* getLayerInfo() const { return _info.get(); }

    /// Draws the tiles whose pictures reach into the renderer's visible world rectangle; an animated
    /// tile shows the frame of the time the layer has been running.
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;
    /// Advances the clock of the animated tiles by dt seconds (scheduled while the layer runs, when
    /// its tile sets have animations).
    void update(float dt) override;
    /// Seconds of animation played so far.
    double getAnimationTime() const { return _animationTime; }
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup) override;

    /// Where one tile is drawn: the texture, its region, and the quad (the layer's space) with flips.
    struct TileQuad {
        Texture* texture = nullptr;
        Rect source;               ///< pixels in the texture
        Size size;                 ///< the picture's size before turning
        AffineTransform transform; ///< picture quad → layer space
        bool flipX = false, flipY = false;
        Vec2 centre;         ///< centre of the drawn picture in the layer's space
        bool turned = false; ///< the diagonal flag turns it a quarter clockwise
    };
    /// The quad of tile (column, row); false when it draws nothing (empty, no tile set or image).
    bool getTileQuad(int column, int row, TileQuad& quad) const;

protected:
    TileLayer() = default;
    bool initWith(TileMapInfo* mapInfo, TileLayerInfo* layerInfo);

private:
    bool inside(int column, int row) const;
    void placeSprite(Sprite* sprite, int column, int row) const;
    /// Calls `apply` on every texture of the tile sets this layer's tiles use.
    void forEachUsedTexture(void (Texture::*apply)());

    Retained<TileMapInfo> _map;
    Retained<TileLayerInfo> _info;
    Size _mapTileSize;
    Size _largestTile;                             // the biggest tile picture of the map's tile sets, for culling
    Vec2 _tileOffsetReach;                         // the largest tile offset in either direction
    std::unordered_map<int, Sprite*> _tileSprites; // index → child sprite (the children keep them)
    bool _animated = false;                        // some tile set of the map has animated tiles
    double _animationTime = 0;                     // seconds, by the frames the layer ran
};

} // namespace engine
