/*
 * Builds a node tree from parsed map data. The file and text entry points both parse into a
 * TMXMapInfo and meet in createWithMapInfo, where the tile sets' images are loaded first and then
 * one child is added per tile layer and per image layer. Properties and object groups are not
 * turned into nodes; lookups for them read the retained map info.
 */
#include "engine/tilemap/TMXTiledMap.h"

#include <new>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// Settles ownership after two-step creation: a good map goes to the autorelease pool, a failed one
// is deleted directly because the pool never received it. A null map passes through as nullptr.
TMXTiledMap* finish(TMXTiledMap* map, bool ok) {
    if (map && ok) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

// An empty path means there is no image to load, so it gives nullptr without a log line; a path
// that fails to load is logged with its owner.
Texture2D* loadImage(const std::string& path, const std::string& owner, const std::string& mapName) {
    if (path.empty()) return nullptr;
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    if (!texture)
        log("tmx: %s: %s: image %s cannot be loaded; its tiles are not drawn", mapName.c_str(), owner.c_str(),
            path.c_str());
    return texture;
}
} // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    TMXMapInfo* info = TMXMapInfo::create(tmxFile);
    return info ? createWithMapInfo(info) : nullptr;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    TMXMapInfo* info = TMXMapInfo::createWithXML(tmxString, resourcePath);
    return info ? createWithMapInfo(info) : nullptr;
}

TMXTiledMap* TMXTiledMap::createWithMapInfo(TMXMapInfo* mapInfo) {
    if (!mapInfo) return nullptr;
    auto* map = new (std::nothrow) TMXTiledMap();
    return finish(map, map && map->initWithMapInfo(mapInfo));
}

bool TMXTiledMap::initWithMapInfo(TMXMapInfo* mapInfo) {
    _info = mapInfo;
    const Size& tiles = mapInfo->getMapSize();
    const Size& tile = mapInfo->getTileSize();
    setContentSize(Size(tiles.width * tile.width, tiles.height * tile.height));
    // Comes before the layers are created, so that they are built from tile sets whose image sizes
    // and grids are already filled in.
    loadTextures();
    for (const auto& layerInfo : mapInfo->getLayers()) {
        TMXLayer* layer = TMXLayer::create(mapInfo, layerInfo.get());
        if (layer) addChild(layer, layerInfo->order, layerInfo->name);
    }
    for (const TMXImageLayerInfo& image : mapInfo->getImageLayers()) {
        Texture2D* texture = loadImage(image.imagePath, "image layer \"" + image.name + "\"", mapInfo->getSourceName());
        // An image that cannot be loaded still gets an empty sprite, so the layer keeps its name
        // and place among the children.
        Sprite* sprite = texture ? Sprite::createWithTexture(texture) : Sprite::create();
        if (!sprite) continue;
        // Tiled places the image's top-left corner at the layer's offset from the map's top-left.
        sprite->setAnchorPoint(Vec2(0, 1));
        // The file measures y downwards and the node upwards: in a map 320 points high, an offset
        // of 32 puts the image's top edge at y = 288.
        sprite->setPosition(image.offset.x, getContentSize().height - image.offset.y);
        sprite->setVisible(image.visible);
        sprite->setOpacity(image.opacity);
        addChild(sprite, image.order, image.name);
    }
    return true;
}

// The textures are stored in the shared map info, so a second node made from the same info skips
// those already loaded and retries those that failed.
void TMXTiledMap::loadTextures() {
    const std::string& mapName = _info->getSourceName();
    for (const auto& ts : _info->getTilesets()) {
        const std::string owner = "tile set \"" + ts->name + "\"";
        if (!ts->imagePath.empty() && !ts->texture) {
            ts->texture = loadImage(ts->imagePath, owner, mapName);
            if (ts->texture) {
                ts->imageSize = ts->texture->getContentSize();
                ts->deriveGridFromImage();
                // Tiles butt against each other: smoothing would bleed neighbours' pixels into the
                // seams, so tile sets start crisp and layers ask for smoothing where they want it.
                ts->texture->setAliasTexParameters();
            }
        }
        // Tiles with an image of their own take their size from it; there is no grid to derive.
        for (auto& [id, image] : ts->tileImages) {
            if (image.path.empty() || image.texture) continue;
            image.texture = loadImage(image.path, owner, mapName);
            if (image.texture) {
                image.size = image.texture->getContentSize();
                image.texture->setAliasTexParameters();
            }
        }
    }
}

Value TMXTiledMap::getProperty(const std::string& name) const {
    const ValueMap& props = _info->getProperties();
    auto it = props.find(name);
    return it == props.end() ? Value() : it->second;
}

// The cast passes over image layers, which are children too and may carry the same name.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child); layer && layer->getLayerName() == name) return layer;
    return nullptr;
}

std::vector<TMXLayer*> TMXTiledMap::getLayers() const {
    std::vector<TMXLayer*> layers;
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child)) layers.push_back(layer);
    return layers;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const auto& group : _info->getObjectGroups())
        if (group->getGroupName() == name) return group.get();
    return nullptr;
}

} // namespace engine
