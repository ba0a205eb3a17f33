#include <gtest/gtest.h>

#include <string>

#include "RecordingRenderer.h"
#include "TilemapFixture.h"
#include "scene/Sprite.h"
#include "tilemap/TileFlags.h"

using namespace engine;
using tarbo::test::RecordingRenderer;

namespace {

void expectNear(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

// A map of `columns` × `rows` tiles, all gid 1, in the fixtures' 16-pixel tile set.
std::string filledMap(int columns, int rows) {
    std::string csv;
    for (int i = 0; i < columns * rows; ++i) csv += i ? ",1" : "1";
    return "<map orientation=\"orthogonal\" width=\"" + std::to_string(columns) + "\" height=\"" +
           std::to_string(rows) +
           "\" tilewidth=\"16\" tileheight=\"16\">"
           "<tileset firstgid=\"1\" source=\"tiles.tsx\"/>"
           "<layer name=\"ground\"><data encoding=\"csv\">" +
           csv + "</data></layer></map>";
}

class TileLayerTest : public tarbo::test::TilemapFixture {
protected:
    const std::vector<RecordingRenderer::TextureDraw>& drawScene() {
        renderer.clear();
        renderer.render(scene());
        return renderer.textures;
    }
    RecordingRenderer renderer;
};

TEST_F(TileLayerTest, GetAndSetGidAtColumnAndRowFromTheTop) {
    TileMap* map = TileMap::create("layer_csv.tmx");
    ASSERT_NE(map, nullptr);
    TileLayer* layer = map->getLayer("ground");
    EXPECT_EQ(layer->getGid(Vec2(3, 0)), 3); // top row
    EXPECT_EQ(layer->getGid(Vec2(3, 2)), 8); // bottom row
    layer->setGid(7, Vec2(2, 0));
    EXPECT_EQ(layer->getGid(Vec2(2, 0)), 7);
    layer->setGid(5, Vec2(1, 1), TileFlag::HORIZONTAL);
    TileFlags flags = 0;
    EXPECT_EQ(layer->getGid(Vec2(1, 1), &flags), 5);
    EXPECT_EQ(flags, TileFlag::HORIZONTAL);
    layer->clearTile(Vec2(0, 0));
    EXPECT_EQ(layer->getGid(Vec2(0, 0)), 0);
    EXPECT_EQ(layer->getTilePosition(Vec2(1, 0)), Vec2(16, 32));

    // Outside the layer: reads give 0 quietly (the game's tile window may start off the map),
    // writes are refused with a line.
    for (Vec2 outside : {Vec2(-1, 0), Vec2(4, 0), Vec2(0, 3), Vec2(0, -10), Vec2(NAN, 0)})
        EXPECT_EQ(layer->getGid(outside), 0);
    EXPECT_TRUE(logLines.empty());
    layer->setGid(1, Vec2(4, 0));
    layer->setGid(-3, Vec2(0, 0));
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_EQ(layer->getGid(Vec2(0, 0)), 0);
}

TEST_F(TileLayerTest, DrawsOnlyTheTilesOnScreen) {
    TileMap* map = TileMap::createFromText(filledMap(100, 10), fixtures());
    ASSERT_NE(map, nullptr);
    scene()->addChild(map);
    // 1280 points wide: 80 of the 100 columns, all 10 rows.
    EXPECT_EQ(drawScene().size(), 800u);
    map->setPosition(-800, 0);
    EXPECT_EQ(drawScene().size(), 500u);
    map->setPosition(-8, 0); // half a column off the left edge still shows
    EXPECT_EQ(drawScene().size(), 810u);
    map->setPosition(0, 0);
    renderer.visible = Rect(0, 0, 100, 50);
    const auto& draws = drawScene();
    EXPECT_EQ(draws.size(), 7u * 4u); // columns 0..6, the bottom four rows
    for (const auto& d : draws) {
        Vec2 a = d.corner(0, 0), b = d.corner(1, 1);
        EXPECT_LT(std::min(a.x, b.x), 100);
        EXPECT_LT(std::min(a.y, b.y), 50);
    }
    map->setPosition(5000, 0);
    EXPECT_TRUE(drawScene().empty());
}

TEST_F(TileLayerTest, TallTilesAreDrawnWhenOnlyTheirTopIsOnScreen) {
    TileMap* map = TileMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    scene()->addChild(map);
    // The 16 × 32 tile of "Tile Layer 6" stands in the bottom-right cell (144, 0) shifted by the
    // group offset (4, -2), reaching up to y = 30.
    renderer.visible = Rect(150, 20, 5, 5);
    const auto& draws = drawScene();
    bool tall = false;
    for (const auto& d : draws)
        if (d.size == Size(16, 32)) {
            tall = true;
            expectNear(d.corner(0, 0), {148, -2});
        }
    EXPECT_TRUE(tall);
}

struct FlipDrawCase {
    int column, row;
    Vec2 topLeftTexel; // where the tile image's top-left corner is drawn
    Vec2 topRightTexel;
};

TEST_F(TileLayerTest, FlippedAndTurnedTilesAreDrawnAsTiledShowsThem) {
    TileMap* map = TileMap::create("flips.tmx");
    ASSERT_NE(map, nullptr);
    scene()->addChild(map);
    const auto& draws = drawScene();
    // Cells are 16 points; row 0 is the top one, from y 32 to 48.
    const FlipDrawCase cases[] = {
        {0, 0, {16, 48}, {0, 48}},  // H: mirrored left to right
        {1, 0, {16, 32}, {32, 32}}, // V: upside down
        {2, 0, {32, 48}, {32, 32}}, // D: mirrored on the diagonal
        {3, 0, {64, 32}, {64, 48}}, // H+V+D (the 120° bit is ignored)
        {0, 1, {16, 32}, {16, 16}}, // H+D: a quarter turn clockwise
        {1, 1, {16, 16}, {16, 32}}, // V+D: a quarter turn counter-clockwise
        {2, 1, {48, 16}, {32, 16}}, // H+V: half a turn
        {3, 1, {64, 16}, {64, 32}}, // H+V+D
        {1, 2, {16, 16}, {32, 16}}, // only the 120° bit: drawn upright
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.column << "," << c.row);
        float left = float(c.column) * 16, bottom = float(2 - c.row) * 16;
        const RecordingRenderer::TextureDraw* found = nullptr;
        for (const auto& d : draws) {
            Rect box = d.transform.applyToRect(Rect(0, 0, d.size.width, d.size.height));
            if (std::abs(box.origin.x - left) < 0.01f && std::abs(box.origin.y - bottom) < 0.01f) found = &d;
        }
        ASSERT_NE(found, nullptr);
        expectNear(found->whereTexel(0, 0), c.topLeftTexel);
        expectNear(found->whereTexel(1, 0), c.topRightTexel);
    }
}

TEST_F(TileLayerTest, TilesAsSpritesTakeColourAndLeaveTheLayersOwnDrawing) {
    TileMap* map = TileMap::create("layer_csv.tmx");
    ASSERT_NE(map, nullptr);
    scene()->addChild(map);
    TileLayer* layer = map->getLayer("ground");
    size_t before = drawScene().size();
    EXPECT_EQ(before, 8u);

    EXPECT_EQ(layer->getTileSprite(Vec2(2, 0)), nullptr); // empty
    EXPECT_EQ(layer->getTileSprite(Vec2(9, 9)), nullptr); // outside
    Sprite* tile = layer->getTileSprite(Vec2(1, 0));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(layer->getTileSprite(Vec2(1, 0)), tile);
    EXPECT_EQ(tile->getParent(), layer);
    EXPECT_EQ(tile->getPosition(), Vec2(24, 40));
    EXPECT_EQ(tile->getTextureRect(), layer->getTileSet()->getTileRect(2));
    tile->setColor(Rgb(100, 100, 100));
    tile->setOpacity(255);
    const auto& draws = drawScene();
    ASSERT_EQ(draws.size(), before); // drawn once, by the sprite
    size_t tinted = 0;
    for (const auto& d : draws) tinted += d.color == Rgba(100, 100, 100, 255);
    EXPECT_EQ(tinted, 1u);

    layer->setGid(8, Vec2(1, 0));
    EXPECT_EQ(tile->getTextureRect(), layer->getTileSet()->getTileRect(8));
    layer->setGid(0, Vec2(1, 0));
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(drawScene().size(), before - 1);
    layer->setGid(2, Vec2(1, 0));
    Sprite* again = layer->getTileSprite(Vec2(1, 0));
    ASSERT_NE(again, nullptr);
    again->removeFromParent(); // the layer draws the tile itself again
    EXPECT_EQ(drawScene().size(), before);
}

TEST_F(TileLayerTest, LayersStartCrispAndTurnSmoothOnRequest) {
    TileMap* map = TileMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    TileLayer* terrain = map->getLayer("terrain");
    ASSERT_NE(terrain->getTexture(), nullptr);
    EXPECT_FALSE(terrain->getTexture()->isLinearFilter());
    terrain->setLinearFilter();
    EXPECT_TRUE(terrain->getTexture()->isLinearFilter());
    // "Tile Layer 6" draws from the collection set's own image, which stays as it was.
    TileLayer* decor = map->getLayer("Tile Layer 6");
    EXPECT_FALSE(decor->getTileSet()->getTileTexture(1)->isLinearFilter());
    decor->setLinearFilter();
    EXPECT_TRUE(decor->getTileSet()->getTileTexture(1)->isLinearFilter());
    terrain->setNearestFilter();
    EXPECT_FALSE(terrain->getTexture()->isLinearFilter());
}

TEST_F(TileLayerTest, EveryBackgroundTileCanBeDarkened) {
    TileMap* map = TileMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    scene()->addChild(map);
    TileLayer* background = map->getLayer("background");
    int tinted = 0;
    for (int column = 0; column < 10; ++column)
        for (int row = 0; row < 5; ++row)
            if (Sprite* tile = background->getTileSprite(Vec2(float(column), float(row)))) {
                tile->setColor(Rgb(100, 100, 100));
                tile->setOpacity(255);
                ++tinted;
            }
    EXPECT_EQ(tinted, 10);
    size_t dark = 0;
    for (const auto& d : drawScene()) dark += d.color == Rgba(100, 100, 100, 255);
    EXPECT_EQ(dark, 10u);
}

} // namespace

TEST_F(TileLayerTest, AnimatedTilesShowTheFrameOfTheTimeTheLayerHasRun) {
    // Tile 1 cycles through tiles 0 (0.1 s) and 2 (0.2 s) of the sheet; tile 4 next to it stays.
    const std::string tmx = R"(<map orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="sheet" tilewidth="16" tileheight="16" spacing="1" margin="1" tilecount="8" columns="4">
  <image source="tiles.png" width="69" height="35"/>
  <tile id="0"><animation><frame tileid="0" duration="100"/><frame tileid="2" duration="200"/></animation></tile>
 </tileset>
 <layer name="ground" width="2" height="1"><data encoding="csv">1,4</data></layer>
</map>)";
    TileMap* map = TileMap::createFromText(tmx, fixtures());
    ASSERT_NE(map, nullptr);
    scene()->addChild(map);
    auto shownAt = [&](float x) {
        for (const auto& d : drawScene())
            if (std::abs(d.corner(0, 0).x - x) < 0.01f) return d.source.origin.x;
        return -1.0f;
    };
    // Texel columns of tiles 0, 2 and 3 (margin 1, 17 pixels apart).
    EXPECT_EQ(shownAt(0), 1);
    EXPECT_EQ(shownAt(16), 52);
    frames(3); // 0.05 s
    EXPECT_EQ(shownAt(0), 1);
    frames(6); // 0.15 s
    EXPECT_EQ(shownAt(0), 35);
    EXPECT_EQ(shownAt(16), 52) << "the tile without an animation does not change";
    frames(9); // 0.3 s: the cycle starts again
    EXPECT_EQ(shownAt(0), 1);
    Retained<TileLayer> ground(map->getLayer("ground"));
    ASSERT_TRUE(ground);
    map->removeFromParent();
    frames(30);
    EXPECT_NEAR(ground->getAnimationTime(), 0.3, 1e-6) << "only a running layer's clock goes on";
}
