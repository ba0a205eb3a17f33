/*
 * Draws a grid of tiles straight from the layer's array of raw gids, without a node per tile.
 * getTileQuad turns one cell into a texture, source rectangle, flips and placement, and both draw
 * and placeSprite use it, so a tile looks the same either way. A cell gets a real Sprite when
 * getTileSprite asks for it; from then on _tileSprites lists the cell, draw leaves it to the
 * child, and setGid keeps the sprite in step with the array. Removing the sprite hands the cell
 * back to draw.
 */
#include "tilemap/TileLayer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <set>

#include "core/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Sprite.h"
#include "tilemap/TileMapInfo.h"
#include "tilemap/TileSetInfo.h"

namespace engine {

namespace {
// A quarter turn clockwise, exact (the general rotation leaves rounding dust in tile corners).
constexpr AffineTransform kQuarterTurn{0, -1, 1, 0, 0, 0};

// Rounds down, not towards zero, so (2.7, -0.3) becomes column 2, row -1, which inside() then
// rejects instead of taking it for row 0. The layer's bounds are not checked here.
bool toCell(const Vec2& coordinate, int& column, int& row) {
    if (!std::isfinite(coordinate.x) || !std::isfinite(coordinate.y)) return false;
    // Keeps the conversion to int in range; beyond it the cast would be undefined.
    if (std::fabs(coordinate.x) > 1e9f || std::fabs(coordinate.y) > 1e9f) return false;
    column = int(std::floor(coordinate.x));
    row = int(std::floor(coordinate.y));
    return true;
}
} // namespace

TileLayer* TileLayer::create(TileMapInfo* mapInfo, TileLayerInfo* layerInfo) {
    auto* layer = new (std::nothrow) TileLayer();
    return created(layer, layer && layer->initWith(mapInfo, layerInfo));
}

TileLayer::~TileLayer() = default;

bool TileLayer::initWith(TileMapInfo* mapInfo, TileLayerInfo* layerInfo) {
    if (!mapInfo || !layerInfo) return false;
    _map = mapInfo;
    _info = layerInfo;
    _mapTileSize = mapInfo->getTileSize();
    setName(layerInfo->name);
    setContentSize(
        Size(layerInfo->layerSize.width * _mapTileSize.width, layerInfo->layerSize.height * _mapTileSize.height));
    // The layer's offset has y down and the node has y up, hence the sign change.
    setPosition(layerInfo->offset.x, -layerInfo->offset.y);
    setVisible(layerInfo->visible);
    setOpacity(layerInfo->opacity);
    // Tile sprites fade and tint with their layer.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Gathers how far any picture can reach beyond its cell, for draw's search area. Width and
    // height are maximised separately: pictures of 64 x 32 and 32 x 96 give 64 x 96.
    _largestTile = _mapTileSize;
    for (const auto& ts : mapInfo->getTileSets()) {
        auto grow = [this](const Size& s) {
            _largestTile = Size(std::max(_largestTile.width, s.width), std::max(_largestTile.height, s.height));
        };
        grow(ts->tileSize);
        for (const auto& [id, image] : ts->tileImages) grow(image.size);
        _tileOffsetReach = Vec2(std::max(_tileOffsetReach.x, std::fabs(ts->tileOffset.x)),
                                std::max(_tileOffsetReach.y, std::fabs(ts->tileOffset.y)));
        _animated = _animated || !ts->animations.empty();
    }
    if (_animated) scheduleUpdate(); // runs only while the layer is in the running scene
    return true;
}

// getTileQuad uses this clock to choose the frame of an animated tile.
void TileLayer::update(float dt) { _animationTime += double(dt); }

Value TileLayer::getProperty(const std::string& name) const {
    auto it = _info->properties.find(name);
    return it == _info->properties.end() ? Value() : it->second;
}

bool TileLayer::inside(int column, int row) const {
    return column >= 0 && row >= 0 && column < int(_info->layerSize.width) && row < int(_info->layerSize.height);
}

int TileLayer::getGid(int column, int row, TileFlags* flags) const {
    // Cleared before the bounds check, so a caller that gets 0 for an outside cell does not read
    // stale flags.
    if (flags) *flags = 0;
    if (!inside(column, row)) return 0;
    // Cells are stored row by row from the top: with 10 columns, column 3 of row 2 is entry 23. A
    // raw value of 0x80000005 splits into the HORIZONTAL flag and gid 5.
    uint32_t raw = _info->tiles[size_t(row) * size_t(_info->layerSize.width) + size_t(column)];
    if (flags) *flags = raw & TileFlag::ALL;
    return int(raw & TileFlag::GID_MASK);
}

int TileLayer::getGid(const Vec2& tileCoordinate, TileFlags* flags) const {
    int column = 0, row = 0;
    if (!toCell(tileCoordinate, column, row)) {
        if (flags) *flags = 0;
        return 0;
    }
    return getGid(column, row, flags);
}

// Writes into the layer info given to initWith, so everything else that reads that info sees the
// change. Bad coordinates or gids are logged and leave the cell as it was.
void TileLayer::setGid(int gid, const Vec2& tileCoordinate, TileFlags flags) {
    int column = 0, row = 0;
    if (!toCell(tileCoordinate, column, row) || !inside(column, row)) {
        log("tmx layer \"%s\": tile (%g, %g) is outside the %d x %d layer; not set", getLayerName().c_str(),
            double(tileCoordinate.x), double(tileCoordinate.y), int(_info->layerSize.width),
            int(_info->layerSize.height));
        return;
    }
    // A larger gid would spill into the four flag bits and be read back as a flipped tile with
    // another gid.
    if (gid < 0 || uint32_t(gid) > TileFlag::GID_MASK) {
        log("tmx layer \"%s\": %d is not a gid; tile (%d, %d) not set", getLayerName().c_str(), gid, column, row);
        return;
    }
    int index = row * int(_info->layerSize.width) + column;
    // An empty cell is stored as plain 0, dropping the flags passed with it.
    _info->tiles[size_t(index)] = gid == 0 ? 0 : (uint32_t(gid) | (flags & TileFlag::ALL));
    auto it = _tileSprites.find(index);
    // Without a sprite there is nothing to refresh: draw reads the array afresh each time.
    if (it == _tileSprites.end()) return;
    // The removal goes through this class's removeChild, which also drops the cell's entry from
    // _tileSprites.
    if (gid == 0)
        removeChild(it->second, true);
    else
        placeSprite(it->second, column, row);
}

void TileLayer::clearTile(const Vec2& tileCoordinate) { setGid(0, tileCoordinate); }

// Gives the cell's bottom-left corner, counting rows from the top: with 10 rows of 32-point tiles,
// (2, 3) gives (64, 192). Coordinates outside the layer are not rejected.
Vec2 TileLayer::getTilePosition(const Vec2& tileCoordinate) const {
    return Vec2(std::floor(tileCoordinate.x) * _mapTileSize.width,
                (_info->layerSize.height - 1 - std::floor(tileCoordinate.y)) * _mapTileSize.height);
}

// Returns false for whatever cannot be shown: an outside or empty cell, a gid without a tile set,
// a missing texture or an unusable source rectangle. The quad may be left untouched then, so
// callers must check the result before using it.
bool TileLayer::getTileQuad(int column, int row, TileQuad& quad) const {
    if (!inside(column, row)) return false;
    uint32_t raw = _info->tiles[size_t(row) * size_t(_info->layerSize.width) + size_t(column)];
    int gid = int(raw & TileFlag::GID_MASK);
    if (gid == 0) return false;
    TileSetInfo* ts = _map->getTileSetFor(gid);
    if (!ts) return false;
    if (_animated) gid = ts->getAnimatedGid(gid, _animationTime); // a frame of the same tile set
    Texture* texture = ts->getTileTexture(gid);
    Rect source = ts->getTileRect(gid);
    if (!texture || source.size.width <= 0 || source.size.height <= 0) return false;
    // A tile set that claims more tiles than its image holds must not read past the image.
    if (source.getMaxX() > float(texture->getWidth()) || source.getMaxY() > float(texture->getHeight())) return false;
    quad.texture = texture;
    quad.source = source;
    quad.size = source.size;
    // Pictures stand on their cell's bottom-left corner and may reach up and right beyond it.
    Vec2 origin(float(column) * _mapTileSize.width + ts->tileOffset.x,
                (_info->layerSize.height - 1 - float(row)) * _mapTileSize.height - ts->tileOffset.y);
    bool h = raw & TileFlag::HORIZONTAL, v = raw & TileFlag::VERTICAL;
    quad.turned = raw & TileFlag::DIAGONAL;
    if (!quad.turned) {
        quad.transform = AffineTransform::translation(origin.x, origin.y);
        quad.flipX = h;
        quad.flipY = v;
        quad.centre = origin + Vec2(source.size.width / 2, source.size.height / 2);
    } else {
        // The diagonal mirror (then the other two) is a quarter turn clockwise with a mirror inside
        // the picture: D = turn + flipY, HD = turn, VD = turn + both, VHD = turn + flipX.
        quad.centre = origin + Vec2(source.size.height / 2, source.size.width / 2);
        // Read from right to left: the picture's centre moves to zero, the picture turns about it,
        // then goes to its place in the layer.
        quad.transform = AffineTransform::translation(quad.centre.x, quad.centre.y) * kQuarterTurn *
                         AffineTransform::translation(-source.size.width / 2, -source.size.height / 2);
        // The flips act inside the picture before it turns, so the cell's vertical mirror becomes
        // flipX and the horizontal one goes into flipY. DIAGONAL alone gives flipX false and flipY
        // true; with HORIZONTAL added both are false.
        quad.flipX = v;
        quad.flipY = !h;
    }
    return true;
}

// Sets every property that depends on the tile in both branches, because setGid reuses sprites and
// a former tile's flip or turn would otherwise remain. Colour and opacity are not touched, so a
// tint set by the game survives a change of gid.
void TileLayer::placeSprite(Sprite* sprite, int column, int row) const {
    TileQuad quad;
    if (getTileQuad(column, row, quad)) {
        sprite->setTexture(quad.texture);
        sprite->setTextureRect(quad.source);
        sprite->setFlippedX(quad.flipX);
        sprite->setFlippedY(quad.flipY);
        // The same clockwise quarter turn that kQuarterTurn gives draw.
        sprite->setRotation(quad.turned ? 90 : 0);
        sprite->setPosition(quad.centre);
    } else {
        // A tile without a picture (its image is missing) can still be tinted and moved.
        sprite->setTexture(static_cast<Texture*>(nullptr));
        sprite->setContentSize(_mapTileSize);
        sprite->setFlippedX(false);
        sprite->setFlippedY(false);
        sprite->setRotation(0);
        sprite->setPosition(getTilePosition(Vec2(float(column), float(row))) +
                            Vec2(_mapTileSize.width / 2, _mapTileSize.height / 2));
    }
}

// Creates the sprite on the first request and returns the same one until it is removed. Outside
// and empty cells give nullptr.
Sprite* TileLayer::getTileSprite(const Vec2& tileCoordinate) {
    int column = 0, row = 0;
    if (!toCell(tileCoordinate, column, row) || !inside(column, row)) return nullptr;
    int index = row * int(_info->layerSize.width) + column;
    auto it = _tileSprites.find(index);
    if (it != _tileSprites.end()) return it->second;
    if (getGid(column, row) == 0) return nullptr;
    Sprite* sprite = Sprite::create();
    if (!sprite) return nullptr;
    placeSprite(sprite, column, row);
    addChild(sprite, 0, index);
    // From here on draw skips this cell; without the entry the tile would be painted twice.
    _tileSprites.emplace(index, sprite);
    return sprite;
}

// The entry is dropped before the base class lets go of the child, so the map does not keep a
// pointer to a removed sprite. If the cell still holds a gid, draw paints it again. Children that
// are not tile sprites match no entry and are simply passed on.
void TileLayer::removeChild(Node* child, bool cleanup) {
    for (auto it = _tileSprites.begin(); it != _tileSprites.end(); ++it) {
        if (it->second == child) {
            _tileSprites.erase(it);
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

void TileLayer::removeAllChildren(bool cleanup) {
    _tileSprites.clear();
    Node::removeAllChildren(cleanup);
}

// The first filled cell with a known tile set decides, even if later cells use others. A layer
// without such a cell falls back to the map's first tile set, or nullptr if the map has none.
TileSetInfo* TileLayer::getTileSet() const {
    for (uint32_t raw : _info->tiles) {
        int gid = int(raw & TileFlag::GID_MASK);
        if (gid == 0) continue;
        if (TileSetInfo* ts = _map->getTileSetFor(gid)) return ts;
    }
    return _map->getTileSets().empty() ? nullptr : _map->getTileSets().front().get();
}

Texture* TileLayer::getTexture() const {
    TileSetInfo* ts = getTileSet();
    return ts ? ts->texture.get() : nullptr;
}

void TileLayer::forEachUsedTexture(void (Texture::*apply)()) {
    // Collected in a set first, so a tile set used by thousands of cells is handled once. The
    // textures belong to the map's tile sets, so other layers drawing from them change too.
    std::set<TileSetInfo*> used;
    for (uint32_t raw : _info->tiles)
        if (TileSetInfo* ts = _map->getTileSetFor(int(raw & TileFlag::GID_MASK))) used.insert(ts);
    for (TileSetInfo* ts : used) {
        if (ts->texture) (ts->texture.get()->*apply)();
        for (auto& [id, image] : ts->tileImages)
            if (image.texture) (image.texture.get()->*apply)();
    }
}

void TileLayer::setLinearFilter() { forEachUsedTexture(&Texture::setLinearFilter); }
void TileLayer::setNearestFilter() { forEachUsedTexture(&Texture::setNearestFilter); }

void TileLayer::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    int columns = int(_info->layerSize.width), rows = int(_info->layerSize.height);
    if (_info->tiles.empty() || columns <= 0 || rows <= 0) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    float det = worldTransform.a * worldTransform.d - worldTransform.b * worldTransform.c;
    // A layer scaled to nothing has no inverse transform, which the visibility test below needs.
    if (std::fabs(det) < 1e-12f) return;

    // The part of the layer on screen, grown by how far a picture may reach beyond its cell.
    Rect local(0, 0, getContentSize().width, getContentSize().height);
    Rect visible = renderer.getVisibleWorldRect();
    // The screen rectangle is brought into the layer's own coordinates. If the renderer reports an
    // empty rectangle, the whole layer counts as visible.
    if (visible.size.width > 0 && visible.size.height > 0) local = worldTransform.inverse().applyToRect(visible);
    float reach = std::max(_largestTile.width, _largestTile.height) + std::max(_tileOffsetReach.x, _tileOffsetReach.y);
    // Clamps as doubles before converting, so a far-away view cannot overflow int. With 10 cells
    // of 32 points, -20 to 100 gives cells 0 to 4. The lower limit of -1 for last lets a range
    // well before the first cell come out empty.
    auto cellRange = [](float from, float to, float cell, int count, int& first, int& last) {
        double a = std::floor((double(from)) / double(cell)), b = std::ceil(double(to) / double(cell));
        first = int(std::clamp(a, 0.0, double(count - 1)));
        last = int(std::clamp(b, -1.0, double(count - 1)));
    };
    int c0, c1, k0, k1; // k counts cells from the bottom
    cellRange(local.getMinX() - reach, local.getMaxX() + reach, _mapTileSize.width, columns, c0, c1);
    cellRange(local.getMinY() - reach, local.getMaxY() + reach, _mapTileSize.height, rows, k0, k1);
    if (c1 < c0 || k1 < k0) return;

    Rgba color(getDisplayedColor(), opacity);
    TileQuad quad;
    // Top rows first, as Tiled draws them, so that tall pictures overlap the row above.
    for (int k = k1; k >= k0; --k) {
        // The array counts rows from the top: of 10 rows, k = 0 is row 9.
        int row = rows - 1 - k;
        for (int column = c0; column <= c1; ++column) {
            if (!getTileQuad(column, row, quad)) continue;
            // This cell has a sprite, which is drawn as a child of the layer.
            if (!_tileSprites.empty() && _tileSprites.count(row * columns + column)) continue;
            // quad.size is the picture before turning, so a turned one needs its sides swapped for
            // the bounds.
            Size shown = quad.turned ? Size(quad.size.height, quad.size.width) : quad.size;
            Rect bounds(quad.centre.x - shown.width / 2, quad.centre.y - shown.height / 2, shown.width, shown.height);
            // The cell range was widened by reach, so it takes in cells whose pictures miss the
            // screen; this test uses each picture's real bounds.
            if (bounds.getMaxX() <= local.getMinX() || bounds.getMinX() >= local.getMaxX() ||
                bounds.getMaxY() <= local.getMinY() || bounds.getMinY() >= local.getMaxY())
                continue; // touching the screen's edge is not on it
            renderer.drawTexture(*quad.texture, quad.source, false, worldTransform * quad.transform, quad.size, color,
                                 quad.flipX, quad.flipY);
        }
    }
}

} // namespace engine
