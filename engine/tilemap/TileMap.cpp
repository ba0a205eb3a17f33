/*
 * Turns a read map into a node tree. The factories read a file or text into a TileMapInfo and hand
 * it to initWithMapInfo, which loads the images first and then adds tile layers and image layers
 * as children at their order in the file. The textures are stored in the tile sets of that shared
 * info, so whoever holds the info sees them too. Lookups walk the current children for tile layers
 * and the info for object groups.
 */
#include "tilemap/TileMap.h"

#include <new>

#include "core/Log.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "scene/Sprite.h"

namespace engine {

namespace {
// An empty path gives nullptr without a log line, since the parser has already warned when it
// could not find a named image.
Texture* loadImage(const std::string& path, const std::string& owner, const std::string& mapName) {
    if (path.empty()) return nullptr;
    Texture* texture = TextureCache::getInstance()->load(path);
    if (!texture)
        log("tmx: %s: %s: image %s cannot be loaded; its tiles are not drawn", mapName.c_str(), owner.c_str(),
            path.c_str());
    return texture;
}
} // namespace

TileMap* TileMap::create(const std::string& tmxFile) {
    TileMapInfo* info = TileMapInfo::create(tmxFile);
    return info ? createWithInfo(info) : nullptr;
}

TileMap* TileMap::createFromText(const std::string& tmxString, const std::string& resourcePath) {
    TileMapInfo* info = TileMapInfo::createFromText(tmxString, resourcePath);
    return info ? createWithInfo(info) : nullptr;
}

TileMap* TileMap::createWithInfo(TileMapInfo* mapInfo) {
    if (!mapInfo) return nullptr;
    auto* map = new (std::nothrow) TileMap();
    return created(map, map && map->initWithMapInfo(mapInfo));
}

bool TileMap::initWithMapInfo(TileMapInfo* mapInfo) {
    _info = mapInfo;
    const Size& tiles = mapInfo->getMapSize();
    const Size& tile = mapInfo->getTileSize();
    setContentSize(Size(tiles.width * tile.width, tiles.height * tile.height));
    // Must come before the layers are made: it replaces the image sizes written in the file with
    // the real ones and has the tile sets derive their grids again.
    loadTextures();
    for (const auto& layerInfo : mapInfo->getLayers()) {
        TileLayer* layer = TileLayer::create(mapInfo, layerInfo.get());
        if (layer) addChild(layer, layerInfo->order, layerInfo->name);
    }
    for (const ImageLayerInfo& image : mapInfo->getImageLayers()) {
        Texture* texture = loadImage(image.imagePath, "image layer \"" + image.name + "\"", mapInfo->getSourceName());
        // A missing image still gets a sprite, so its name and place in the order are kept.
        Sprite* sprite = texture ? Sprite::createWithTexture(texture) : Sprite::create();
        if (!sprite) continue;
        // Tiled places the image's top-left corner at the layer's offset from the map's top-left.
        sprite->setAnchorPoint(Vec2(0, 1));
        // Flips Tiled's downward y: on a map 240 high, an offset of 16 puts the top edge at 224.
        sprite->setPosition(image.offset.x, getContentSize().height - image.offset.y);
        sprite->setVisible(image.visible);
        sprite->setOpacity(image.opacity);
        addChild(sprite, image.order, image.name);
    }
    return true;
}

void TileMap::loadTextures() {
    const std::string& mapName = _info->getSourceName();
    for (const auto& ts : _info->getTileSets()) {
        const std::string owner = "tile set \"" + ts->name + "\"";
        // A set that already has its texture is skipped, so a second node made from the same info
        // does not load it again.
        if (!ts->imagePath.empty() && !ts->texture) {
            ts->texture = loadImage(ts->imagePath, owner, mapName);
            if (ts->texture) {
                ts->imageSize = ts->texture->getContentSize();
                ts->deriveGridFromImage();
                // Tiles butt against each other: smoothing would bleed neighbours' pixels into the
                // seams, so tile sets start crisp and layers ask for smoothing where they want it.
                ts->texture->setNearestFilter();
            }
        }
        // Sets made of separate images have one texture per tile, each with its own size.
        for (auto& [id, image] : ts->tileImages) {
            if (image.path.empty() || image.texture) continue;
            image.texture = loadImage(image.path, owner, mapName);
            if (image.texture) {
                image.size = image.texture->getContentSize();
                image.texture->setNearestFilter();
            }
        }
    }
}

Value TileMap::getProperty(const std::string& name) const {
    const ValueMap& props = _info->getProperties();
    auto it = props.find(name);
    return it == props.end() ? Value() : it->second;
}

TileLayer* TileMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TileLayer*>(child); layer && layer->getLayerName() == name) return layer;
    return nullptr;
}

std::vector<TileLayer*> TileMap::getLayers() const {
    std::vector<TileLayer*> layers;
    // Image layers are sprites, so the cast passes over them.
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TileLayer*>(child)) layers.push_back(layer);
    return layers;
}

ObjectGroup* TileMap::getObjectGroup(const std::string& name) const {
    for (const auto& group : _info->getObjectGroups())
        if (group->getGroupName() == name) return group.get();
    return nullptr;
}

} // namespace engine
