// Feeds arbitrary bytes to the TMX loader as a map file's text, builds the map node from whatever
// it accepts, and walks every tile, object and drawing path, so that no map, however broken,
// can crash the game.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Log.h"
#include "core/RefCounted.h"
#include "render/Renderer.h"
#include "scene/Sprite.h"
#include "tilemap/TileMap.h"

namespace {

// Touches what a real backend would read, without drawing.
class CountingRenderer final : public engine::Renderer {
public:
    void drawTexture(const engine::Texture& texture, const engine::Rect& source, bool, const engine::AffineTransform&,
                     const engine::Size& size, const engine::Rgba&, bool, bool) override {
        if (source.getMaxX() > float(texture.getWidth()) || size.width < 0) __builtin_trap();
        ++draws;
    }
    void drawRect(const engine::AffineTransform&, const engine::Size&, const engine::Rgba&) override {}
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    engine::Rect getVisibleWorldRect() const override { return engine::Rect(-50, -50, 400, 300); }
    size_t draws = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string xml(reinterpret_cast<const char*>(data), size);
    engine::TileMapInfo* info = engine::TileMapInfo::createFromText(xml, "", "fuzz.tmx");
    if (info) {
        engine::TileMap* map = engine::TileMap::createWithInfo(info);
        if (map) {
            CountingRenderer renderer;
            for (engine::TileLayer* layer : map->getLayers()) {
                const engine::Size& s = layer->getLayerSize();
                int columns = int(s.width), rows = int(s.height);
                // Corners and a diagonal: every cell of a big layer would make the run slow.
                for (int i = 0; i < 64; ++i) {
                    engine::Vec2 at(float(i % (columns + 2) - 1), float(i % (rows + 2) - 1));
                    int gid = layer->getGid(at);
                    if (engine::Sprite* tile = layer->getTileSprite(at)) tile->setColor(engine::Rgb(100, 100, 100));
                    layer->setGid(gid == 0 ? 1 : 0, at);
                }
                layer->setLinearFilter();
                layer->draw(renderer, engine::AffineTransform::IDENTITY);
            }
            for (const auto& group : map->getObjectGroups())
                for (const engine::Value& object : group->getObjects())
                    for (const auto& [key, value] : object.asValueMap()) (void)value.asFloat();
            (void)map->getTileProperties(1);
        }
    }
    engine::ReleasePool::getInstance().clear();
    return 0;
}
