#pragma once
// One tile set of a map: where its tiles lie in its image (or, for a collection of images, which
// image each tile is), its properties and those of its tiles.

#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "core/Value.h"
#include "render/Texture.h"

namespace engine {

class TileSetInfo : public RefCounted {
public:
    /// One tile's own image, in a tile set that is a collection of images.
    struct TileImage {
        std::string source;        ///< as written in the file
        std::string path;          ///< full path; "" when the file was not found
        Size size;                 ///< pixels (0 × 0 until known)
        Retained<Texture> texture; ///< loaded by the map node
    };

    static TileSetInfo* create();

    std::string name;
    /// The gid of the tile set's first tile (≥ 1).
    int firstGid = 1;
    /// Size of a tile in the image, pixels.
    Size tileSize;
    int spacing = 0; ///< pixels between tiles in the image
    int margin = 0;  ///< pixels around the tiles in the image
    /// Drawing offset of every tile, pixels, as Tiled writes it (y down).
    Vec2 tileOffset;
    /// Tiles per row of the image (0 until known from the file or the image).
    int columns = 0;
    /// Number of tiles (0 when the file does not say; then known from the image).
    int tileCount = 0;
    /// The external file it came from ("" when embedded in the map).
    std::string sourceFile;
    std::string imageSource;   ///< the image as written in the file ("" for a collection of images)
    std::string imagePath;     ///< its full path; "" when not found
    Size imageSize;            ///< pixels (0 × 0 until known)
    Retained<Texture> texture; ///< loaded by the map node
    ValueMap properties;
    /// Properties of single tiles by local id (text values; a tile's class is its "type").
    std::map<int, ValueMap> tileProperties;
    /// Images of single tiles by local id (a collection of images).
    std::map<int, TileImage> tileImages;
    /// One picture of an animated tile: the local id of the tile shown, and for how long.
    struct AnimationFrame {
        int tileId = 0;
        int durationMs = 0;
    };
    /// Animated tiles by local id: the frames they cycle through (each lasting at least 1 ms).
    std::map<int, std::vector<AnimationFrame>> animations;

    /// True when the gid (flags masked off) lies in this tile set's range.
    bool containsGid(int gid) const;
    /// The tile's region in its texture (pixels, origin top-left); zero size when there is none.
    Rect getTileRect(int gid) const;
    /// The texture a tile is drawn from (the sheet, or the tile's own image); may be null.
    Texture* getTileTexture(int gid) const;
    /// Size of the tile's picture in pixels.
    Size getTileImageSize(int gid) const;
    /// The gid shown for `gid` (flags masked off) `seconds` after its animation started: the
    /// frame of that moment in its cycle, or `gid` itself when the tile is not animated.
    int getAnimatedGid(int gid, double seconds) const;
    /// Fills columns and tile count from the image size where the file left them out.
    void deriveGridFromImage();

protected:
    TileSetInfo() = default;
};

} // namespace engine
