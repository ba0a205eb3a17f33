/*
 * Loads small Tiled maps through TileMap or TileMapInfo and checks that tile numbers, flip flags,
 * properties, objects and tile animations come out as the engine's callers expect. The maps come
 * from fixture files by name or from XML text held here, which is loaded along with the fixtures'
 * directory so that images and tile sets can be found. Expected values mostly sit in small tables
 * that a loop walks, with a trace naming the failing row. Log lines gathered by the shared fixture
 * are the second result: a good map leaves none, and a damaged one leaves a known number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TilemapFixture.h"
#include "tilemap/TileFlags.h"

using namespace engine;

namespace {

class TmxLoadTest : public tarbo::test::TilemapFixture {};

// The expected cells in row-major order for a map 4 wide and 3 high, so the index is row × 4 +
// column: gid 6 at index 8 is column 0 of row 2. A 0 is an empty cell.
const std::vector<int> kGids = {1, 2, 0, 3, 0, 4, 5, 0, 6, 0, 7, 8};

// Reads the layer cell by cell through getGid, columns inside rows, so that the result lines up
// with kGids. Swapping the two loops would give the same numbers in another order and fail the
// comparison.
std::vector<int> gidsOf(const TileLayer* layer) {
    std::vector<int> out;
    for (int row = 0; row < int(layer->getLayerSize().height); ++row)
        for (int column = 0; column < int(layer->getLayerSize().width); ++column)
            out.push_back(layer->getGid(Vec2(float(column), float(row))));
    return out;
}

// Joins the map fixture with a file name as parameter, so one test body runs for every way of
// storing the same layer.
class EncodingTest : public TmxLoadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EncodingTest, EveryEncodingGivesTheSameTiles) {
    TileMap* map = TileMap::create(GetParam());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    EXPECT_EQ(map->getTileSize(), Size(16, 16));
    EXPECT_EQ(map->getContentSize(), Size(64, 48));
    TileLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(gidsOf(layer), kGids);
    ASSERT_NE(layer->getTexture(), nullptr);
    // Four columns of 16 pixels, three gaps of 1 and a margin of 1 on both sides: 64 + 3 + 2 = 69.
    // The tile rectangle below follows the same layout: 1 + 1 × (16 + 1) = 18 on both axes.
    EXPECT_EQ(layer->getTexture()->getWidth(), 69);
    // Tile 6 (local id 5) is column 1 of row 1 in the image, with a 1-pixel margin and spacing.
    EXPECT_EQ(layer->getTileSet()->getTileRect(6), Rect(18, 18, 16, 16));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

INSTANTIATE_TEST_SUITE_P(Files, EncodingTest,
                         ::testing::Values("layer_csv.tmx", "layer_base64.tmx", "layer_zlib.tmx", "layer_gzip.tmx",
                                           "layer_xml.tmx", "external_tileset.tmx"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // extension is cut off: "layer_csv.tmx" becomes "layer_csv". The file
                             // names must stay unique without it.
                             std::string s = info.param;
                             return s.substr(0, s.find('.'));
                         });

TEST_F(TmxLoadTest, ExternalTileSetBringsItsPropertiesAndTileProperties) {
    TileMap* map = TileMap::create("external_tileset.tmx");
    ASSERT_NE(map, nullptr);
    // A fatal check, since the next line takes the first element without looking.
    ASSERT_EQ(map->getTileSets().size(), 1u);
    const TileSetInfo* ts = map->getTileSets()[0].get();
    EXPECT_EQ(ts->name, "tiles");
    EXPECT_EQ(ts->properties.at("kind"), Value("ground"));
    // A copy of the map, which lets the lookups below use the non-const operator[].
    ValueMap coin = map->getTileProperties(5);
    EXPECT_EQ(coin["score"], Value("10")); // typed in Tiled, text here
    EXPECT_EQ(coin["type"], Value("coin"));
    // A tile that has no properties gives an empty map rather than an error.
    EXPECT_TRUE(map->getTileProperties(4).empty());
}

// One cell of the map with what getGid must return for it: the gid without its flag bits, and the
// flags by themselves.
struct FlipCase {
    int column, row;
    int gid;
    TileFlags flags;
};

TEST_F(TmxLoadTest, AllFourFlagBitsAreMaskedOffAndReported) {
    using namespace TileFlag;
    TileMap* map = TileMap::create("flips.tmx");
    ASSERT_NE(map, nullptr);
    TileLayer* layer = map->getLayer("ground");
    ASSERT_NE(layer, nullptr);
    // The first two rows of cells cover single flags and their combinations. The last row covers
    // an empty cell, which must report no flags, the 120 degree rotation bit, and a plain tile.
    const FlipCase cases[] = {
        {0, 0, 1, HORIZONTAL},
        {1, 0, 2, VERTICAL},
        {2, 0, 3, DIAGONAL},
        {3, 0, 4, ALL},
        {0, 1, 5, HORIZONTAL | DIAGONAL},
        {1, 1, 6, VERTICAL | DIAGONAL},
        {2, 1, 7, HORIZONTAL | VERTICAL},
        {3, 1, 8, HORIZONTAL | VERTICAL | DIAGONAL},
        {0, 2, 0, 0},
        {1, 2, 1, ROTATED_120},
        {3, 2, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.column << "," << c.row);
        // Filled with a junk value so that a getGid that left the flags unwritten would be caught.
        // This matters most for the two rows that expect 0, which a zeroed variable would pass by
        // accident.
        TileFlags flags = 0xdeadbeef;
        EXPECT_EQ(layer->getGid(Vec2(float(c.column), float(c.row)), &flags), c.gid);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST_F(TmxLoadTest, TiledLevelMapPropertiesAsText) {
    TileMap* map = TileMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    // Property values stay text whatever type Tiled gave them, and the as…() calls convert on
    // reading. The same property is therefore checked once as the text "2.5" and once as a number.
    EXPECT_EQ(map->getProperty("speed_scroll_map"), Value("2.5"));
    EXPECT_FLOAT_EQ(map->getProperty("speed_scroll_map").asFloat(), 2.5f);
    EXPECT_TRUE(map->getProperty("keep_jump_higher").asBool());
    EXPECT_EQ(map->getProperty("music").asString(), "bg_music_1");
    // JSON inside a property is handed over as it stands, quotes and brackets included; parsing it
    // is left to the caller.
    EXPECT_EQ(map->getProperty("bg_1").asString(), "[\"hill\",1,\"0.5\"]");
    EXPECT_EQ(map->getProperty("player_speed").asInt(), 9);
    EXPECT_EQ(map->getProperty("notes").asString(), "first line\nsecond line");
    // A property with members of its own becomes a nested map, and those members are text too.
    EXPECT_EQ(map->getProperty("spawn").asValueMap().at("count"), Value("2"));
    EXPECT_TRUE(map->getProperty("bg_2").isNull());
    EXPECT_EQ(map->getLayer("background")->getProperty("parallax"), Value("0.5"));
}

TEST_F(TmxLoadTest, TiledLevelLayersAreChildrenInFileOrder) {
    TileMap* map = TileMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    std::vector<std::string> names;
    for (Node* child : map->getChildren()) names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"background", "terrain", "items", "Tile Layer 6", "sky"}));
    // One fewer than the five children, because the image layer "sky" is a child node but not a
    // tile layer. Code that pairs children with layers by index would go wrong from there on.
    EXPECT_EQ(map->getLayers().size(), 4u);
    EXPECT_EQ(map->getLayer("terrain")->getGid(Vec2(9, 4)), 4); // zlib data
    EXPECT_EQ(map->getLayer("items")->getGid(Vec2(5, 2)), 8);
    // The group's offset and opacity reach the layer inside it: Tiled's y down becomes y up.
    TileLayer* inGroup = map->getLayer("Tile Layer 6");
    EXPECT_EQ(inGroup->getPosition(), Vec2(4, -2));
    EXPECT_EQ(inGroup->getOpacity(), 128);
    EXPECT_EQ(inGroup->getGid(Vec2(9, 4)), 1);
    // An unknown layer name gives null, so callers have to check before using the result.
    EXPECT_EQ(map->getLayer("nope"), nullptr);
    // The image layer hangs from its offset measured from the map's top-left corner.
    Node* sky = map->getChildByName("sky");
    ASSERT_NE(sky, nullptr);
    // The offset runs 20 down from the top of the 80-point map and the image is 32 high, which
    // puts its bottom edge at 80 − 20 − 32 = 28.
    EXPECT_EQ(sky->getBoundingBox(), Rect(10, 80 - 20 - 32, 16, 32));
}

// The game's y rule: y = map height − y in the file − height (map height 80 points).
struct ObjectCase {
    const char* group;
    // Position within the group's object list. Rows are found by it because several objects have
    // an empty name.
    int index;
    const char* name;
    float x, y, width, height;
    int gid; // 0: no "gid" key
};

// The expected y is already the converted one. For save_point, 24 high, a y of 16 answers to 40 in
// the file, as 80 − 40 − 24 = 16. The decor row shows that y is not clamped to the map: it may be
// negative.
TEST_F(TmxLoadTest, TiledLevelObjectsFollowTheYRule) {
    TileMap* map = TileMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    const ObjectCase cases[] = {
        {"terrain", 0, "ow", 20, 40, 0, 0, 0},       // polyline: its y is the first point's
        {"terrain", 1, "player", 24, 16, 0, 0, 0},   // point
        {"terrain", 2, "win", 120, 0, 8, 80, 0},     // rectangle: y is its bottom edge
        {"enemies", 0, "", 48, 0, 16, 16, 6},        // tile object: y + height is its bottom
        {"enemies", 1, "", 64, 16, 16, 16, 6},       // flipped tile object, flags masked off
        {"enemies", 2, "ene_fly", 96, 0, 16, 16, 7}, // from a template, gid moved to the map's set
        {"save_point", 0, "", 100, 16, 16, 24, 0},   {"decor", 0, "", 140, -32, 16, 32, 1},
        {"fly_point", 0, "", 18, 48, 16, 16, 0}, // the group's offset is included
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "[" << c.index << "]");
        ObjectGroup* group = map->getObjectGroup(c.group);
        ASSERT_NE(group, nullptr);
        // A reference into the group's own list, valid while the group is left unchanged. at()
        // throws on an index or key that does not exist, which fails the test instead of reading
        // past the end.
        const ValueMap& o = group->getObjects().at(size_t(c.index)).asValueMap();
        EXPECT_EQ(o.at("name").asString(), c.name);
        EXPECT_FLOAT_EQ(o.at("x").asFloat(), c.x);
        EXPECT_FLOAT_EQ(o.at("y").asFloat(), c.y);
        EXPECT_FLOAT_EQ(o.at("width").asFloat(), c.width);
        EXPECT_FLOAT_EQ(o.at("height").asFloat(), c.height);
        if (c.gid) {
            EXPECT_EQ(o.at("gid").asInt(), c.gid);
        } else {
            EXPECT_EQ(o.count("gid"), 0u);
        }
    }
}

TEST_F(TmxLoadTest, TiledLevelObjectShapesTypesAndCustomProperties) {
    TileMap* map = TileMap::create("level.tmx");
    ASSERT_NE(map, nullptr);
    const ValueMap& ow = map->getObjectGroup("terrain")->getObjects()[0].asValueMap();
    const ValueVector& points = ow.at("polylinePoints").asValueVector();
    // Fatal, because the loop below indexes four points without a check.
    ASSERT_EQ(points.size(), 4u);
    // Unlike the object's own y, the points are not flipped: −50 keeps the file's sign. The first
    // two points are equal and both are kept, so repeated points are not merged.
    const float expected[4][2] = {{0, 0}, {0, 0}, {100, 0}, {100, -50}}; // relative, as in the file
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(points[i].asValueMap().at("x").asFloat(), expected[i][0]);
        EXPECT_FLOAT_EQ(points[i].asValueMap().at("y").asFloat(), expected[i][1]);
    }
    EXPECT_EQ(map->getObjectGroup("terrain")->getObject("die").at("polygonPoints").asValueVector().size(), 4u);
    EXPECT_TRUE(map->getObjectGroup("terrain")->getObject("player").at("point").asBool());

    const ValueMap& enemy = map->getObjectGroup("enemies")->getObjects()[0].asValueMap();
    EXPECT_EQ(enemy.at("type"), Value("300x0"));
    EXPECT_EQ(enemy.at("hp"), Value("3"));
    EXPECT_EQ(enemy.at("boss"), Value("false"));
    // The stored value is the text "false", so asBool has to read the word; taking any non-empty
    // text as true would fail here.
    EXPECT_FALSE(enemy.at("boss").asBool());
    EXPECT_EQ(enemy.at("note").asString(), "line one\nline two");
    EXPECT_EQ(enemy.at("id").asInt(), 5);
    const ValueMap& templated = map->getObjectGroup("enemies")->getObjects()[2].asValueMap();
    EXPECT_EQ(templated.at("type"), Value("0x100"));
    EXPECT_EQ(templated.at("speed"), Value("3"));

    ObjectGroup* decor = map->getObjectGroup("decor");
    EXPECT_FLOAT_EQ(decor->getObjects()[0].asValueMap().at("rotation").asFloat(), 90);
    EXPECT_TRUE(decor->getObject("spot").at("ellipse").asBool());
    EXPECT_EQ(decor->getObject("label").at("text").asString(), "Hello");
    // Lookups differ in how they report a miss: an unknown object name gives an empty map, while
    // an unknown group name, checked below, gives null.
    EXPECT_TRUE(decor->getObject("nobody").empty());
    // The offset can still be read from the group, although the objects' positions already contain
    // it: x 18 in the object table is 10 + 8. Adding it again would shift the object twice.
    EXPECT_EQ(map->getObjectGroup("fly_point")->getPositionOffset(), Vec2(8, 4));
    EXPECT_EQ(map->getObjectGroup("bricks_info"), nullptr);
}

TEST_F(TmxLoadTest, MissingTileSetOrImageStillGivesTheMapWithALogLine) {
    // Two separate failures in one map: an external tile set that does not exist, and an inline
    // one whose image does not exist. The layer uses a gid from each.
    const std::string tmx =
        R"(<map orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">
 <tileset firstgid="1" source="nowhere.tsx"/>
 <tileset firstgid="20" name="lost" tilewidth="16" tileheight="16"><image source="lost.png" width="32" height="16"/></tileset>
 <layer name="a" width="2" height="1"><data encoding="csv">1,20</data></layer>
</map>)";
    TileMap* map = TileMap::createFromText(tmx, fixtures());
    ASSERT_NE(map, nullptr);
    // The cell keeps its number although the tile set's image is absent, so game logic that reads
    // gids still works.
    EXPECT_EQ(map->getLayer("a")->getGid(Vec2(1, 0)), 20);
    EXPECT_EQ(countLogged("tile set nowhere.tsx cannot be read"), 1u);
    EXPECT_EQ(countLogged("image lost.png not found"), 1u);
    // Exactly one line for each cause; the cells that use the broken sets add none of their own.
    EXPECT_EQ(logLines.size(), 2u);
}

// A 2 × 1 map on the fixtures' tile sheet (16-pixel tiles, spacing and margin 1): tile 0 animates
// through tiles 0, 2 and 5; two tile objects, a cloud mirrored left to right and one upside down.
const char* const kAnimatedMap = R"(<map orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="sheet" tilewidth="16" tileheight="16" spacing="1" margin="1" tilecount="8" columns="4">
  <image source="tiles.png" width="69" height="35"/>
  <tile id="0">
   <animation>
    <frame tileid="0" duration="100"/>
    <frame tileid="2" duration="200"/>
    <frame tileid="5" duration="0"/>
    <frame tileid="40" duration="100"/>
   </animation>
  </tile>
 </tileset>
 <layer name="ground" width="2" height="1"><data encoding="csv">1,4</data></layer>
 <objectgroup name="decor">
  <object id="1" name="cloud" gid="2147483653" x="0" y="16"/>
  <object id="2" name="drop" gid="1073741830" x="16" y="16" width="32" height="8"/>
  <object id="3" name="plain" gid="6" x="16" y="16"/>
  <object id="4" name="box" x="1" y="2" width="3" height="4"/>
 </objectgroup>
</map>)";

TEST_F(TmxLoadTest, TileAnimationsKeepTheirFramesAndDurations) {
    TileMapInfo* info = TileMapInfo::createFromText(kAnimatedMap, fixtures(), "animated.tmx");
    ASSERT_NE(info, nullptr);
    const TileSetInfo* sheet = info->getTileSets()[0].get();
    // Animations are keyed by the tile's id within its set, counted from 0. With firstgid 1, key 0
    // belongs to gid 1.
    ASSERT_EQ(sheet->animations.count(0), 1u);
    const auto& frames = sheet->animations.at(0);
    ASSERT_EQ(frames.size(), 3u) << "the frame naming a tile the set does not have is dropped";
    EXPECT_EQ(frames[0].tileId, 0);
    EXPECT_EQ(frames[0].durationMs, 100);
    EXPECT_EQ(frames[1].tileId, 2);
    EXPECT_EQ(frames[2].durationMs, 1) << "a frame of 0 ms still lasts a moment";
    // The set has 8 tiles, so ids run from 0 to 7 and a frame for tile 40 is reported as well as
    // dropped.
    EXPECT_EQ(countLogged("names tile 40"), 1u);
    struct At {
        double seconds;
        int gid;
    };
    // The frames last 100 + 200 + 1 = 301 ms and then repeat. A frame starts exactly on its
    // boundary: 0.1 s already shows gid 3, which is tile 2 plus firstgid 1. At 0.45 s the time
    // within the cycle is 450 − 301 = 149 ms, again in the second frame.
    for (At at : {At{0, 1}, At{0.099, 1}, At{0.1, 3}, At{0.299, 3}, At{0.3, 6}, At{0.301, 1}, At{0.45, 3}})
        EXPECT_EQ(sheet->getAnimatedGid(1, at.seconds), at.gid) << at.seconds << " s";
    EXPECT_EQ(sheet->getAnimatedGid(4, 0.2), 4) << "a tile without an animation shows itself";
}

TEST_F(TmxLoadTest, TileObjectsKeepTheirMirrorFlags) {
    TileMapInfo* info = TileMapInfo::createFromText(kAnimatedMap, fixtures(), "animated.tmx");
    ASSERT_NE(info, nullptr);
    const ValueVector& objects = info->getObjectGroups()[0]->getObjects();
    ASSERT_EQ(objects.size(), 4u);
    struct Expect {
        int gid;
        bool flipX, flipY;
    };
    // The first gid is 2147483648 + 5, the top bit for a left-right mirror, and the second is
    // 1073741824 + 6, the next bit for upside down. The first does not fit a signed 32-bit int, so
    // the flags must come off before the value is stored as one. The fourth object has no gid and
    // is checked after the loop.
    const Expect expected[3] = {{5, true, false}, {6, false, true}, {6, false, false}};
    for (size_t i = 0; i < 3; ++i) {
        const ValueMap& o = objects[i].asValueMap();
        SCOPED_TRACE(o.at("name").asString());
        EXPECT_EQ(o.at("gid").asInt(), expected[i].gid) << "flags are masked off the gid";
        // Present, and true, only for a mirrored object.
        EXPECT_EQ(o.count("flipX") ? o.at("flipX").asBool() : false, expected[i].flipX);
        EXPECT_EQ(o.count("flipY") ? o.at("flipY").asBool() : false, expected[i].flipY);
        // The two checks above treat a missing key and a false one alike; counting the keys tells
        // them apart. The plain object must have 0 of them.
        EXPECT_EQ(o.count("flipX") + o.count("flipY"), size_t(expected[i].flipX) + size_t(expected[i].flipY));
    }
    EXPECT_FLOAT_EQ(objects[0].asValueMap().at("width").asFloat(), 16) << "its tile's size, flags or not";
    EXPECT_EQ(objects[3].asValueMap().count("flipX"), 0u) << "only tile objects have flip keys";
    // The map is one 16-pixel tile high, so the box's y is 16 − 2 − 4 = 10.
    EXPECT_EQ(objects[3].asValueMap().at("y").asFloat(), 16 - 2 - 4);
}

} // namespace
