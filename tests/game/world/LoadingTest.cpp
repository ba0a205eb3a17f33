// Loading a level file into the level world: the map and its nodes, the properties, the markers
// and the terrain segments, the decorations' order, the hero's start, and files that cannot be
// played.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "controls/ControllGame.h"
#include "controls/Hud.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/ParallaxNode.h"
#include "shell/GameLayer.h"
#include "shell/MenuLayer.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

constexpr int kFlat = 901;
constexpr int kHandMade = 950;

/// A map of `columns` × 15 tiles of 72 points with `properties` and the objects of `groups`
/// (whole <objectgroup> elements, y as in the file: 1080 − map y − height).
std::string tmxMap(int columns, const std::string& properties, const std::string& groups) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"" +
           std::to_string(columns) +
           "\" height=\"15\" tilewidth=\"72\" tileheight=\"72\" infinite=\"0\">\n <properties>" + properties +
           "</properties>\n" + groups + "</map>\n";
}

const char* kGroundAndHero = R"( <objectgroup id="1" name="terrain">
  <object id="1" name="ground" x="0" y="864"><polyline points="0,0 14400,0"/></object>
  <object id="2" name="player" x="300" y="862"><point/></object>
 </objectgroup>
)";

class LoadingTest : public tarbo::test::WorldFixture {};

TEST_F(LoadingTest, AFixtureLevelLoadsItsMapNodesPropertiesAndMarkers) {
    WorldGame* w = startLevel(kFlat);
    TileMap* tiles = w->getTileMap();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->getParent(), w);
    EXPECT_EQ(tiles->getDepth(), 1);
    EXPECT_EQ(w->getLayerSize(), Size(120, 15));
    EXPECT_EQ(w->getTileSize(), Size(72, 72));
    EXPECT_EQ(w->getLevelMap(), kFlat);
    // The holders and the nodes actors and markers go in, at their depths.
    struct Child {
        Node* node;
        int depth;
    };
    for (Child c : {Child{w->getNodeEdge(), 1}, Child{w->getNodeEdgeOW(), 1}, Child{w->getParallaxNode(), -2},
                    Child{w->getEnemyNode(), 11}, Child{w->getBrickNode(), 9}, Child{w->getItemNode(), 90},
                    Child{w->getMarkerNode(), 1}}) {
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(c.node->getParent(), tiles);
        EXPECT_EQ(c.node->getDepth(), c.depth);
    }
    EXPECT_EQ(w->getNodeEdge()->getName(), "nodeEdge");
    // No speed, no scroll, jumps not kept higher.
    EXPECT_FLOAT_EQ(w->getPlayerSpeedOfLevel(), 9);
    EXPECT_FLOAT_EQ(w->getSpeedScrollMap(), 0);
    EXPECT_FALSE(w->getKeepJumpHigher());
    EXPECT_EQ(w->getMusicName(), "bg_music_1");
    // The markers: the win point and the door are the middles of their cells (columns 103, 107).
    EXPECT_EQ(w->getWinPointX(), 103 * 72 + 36);
    EXPECT_EQ(w->getDoorPointX(), 107 * 72 + 36);
    EXPECT_EQ(w->getStartPoint(), Vec2(2 * 72 + 36, 218));
    // The hero: "gohan", in the map at depth 10, at the start point.
    Player* h = w->getPlayer();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getSpineNode()->getName(), "gohan");
    EXPECT_EQ(h->getSpineNode()->getParent(), tiles);
    EXPECT_EQ(h->getSpineNode()->getDepth(), 10);
    EXPECT_EQ(h->getSpineNode()->getPosition(), w->getStartPoint());
    EXPECT_EQ(h->getAnimationState(), "sleep");
    EXPECT_FLOAT_EQ(h->getPlayerSpeed(), 9);
    EXPECT_EQ(h->getWorldGame(), w);
    EXPECT_EQ(ControllGame::share()->getPlayer(), h);
    // Frozen until the intro says "done"; the music starts silent.
    EXPECT_FALSE(w->getPhysicsWorld()->isAutoStep());
    EXPECT_FLOAT_EQ(Sound::share()->getMusicVolume(), 0);
    EXPECT_EQ(w->getPhaseName(), "loaded");
}

TEST_F(LoadingTest, TheGameLayerHoldsTheWorldTheDisplayAndTheHiddenControllerAtTheirDepths) {
    startLevel(kFlat, Rect::ZERO, 250);
    GameLayer* layer = game();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getWorldGame()->getParent(), layer);
    EXPECT_EQ(layer->getWorldGame()->getDepth(), 1);
    EXPECT_EQ(layer->getHud()->getParent(), layer);
    EXPECT_EQ(layer->getHud()->getDepth(), 2);
    EXPECT_EQ(layer->getHud()->getScoreValue(), 250);
    EXPECT_EQ(layer->getHud()->getWorldGame(), layer->getWorldGame());
    EXPECT_EQ(layer->getWorldGame()->getHud(), layer->getHud());
    ControllGame* controller = ControllGame::share();
    EXPECT_EQ(controller->getParent(), layer);
    EXPECT_EQ(controller->getDepth(), 2);
    EXPECT_FALSE(controller->isVisible());
    // The next level takes the controller along.
    startLevel(kFlat);
    frames(1);
    EXPECT_EQ(controller->getParent(), game());
}

TEST_F(LoadingTest, AStartRectangleOfWidthZeroKeepsTheStartMarker) {
    WorldGame* w = startLevel(kFlat, Rect(2000, 500, 0, 72));
    EXPECT_EQ(w->getPlayer()->getSpineNode()->getPosition(), w->getStartPoint());
    EXPECT_EQ(w->getRectSavePoint(), Rect(2000, 500, 0, 72));
}

TEST_F(LoadingTest, AContinueStartsOnItsRectangleWithTheCameraThere) {
    WorldGame* w = startLevel(kFlat, Rect(3000, 216, 72, 144));
    EXPECT_EQ(w->getPlayer()->getSpineNode()->getPosition(), Vec2(3036, 226));
    EXPECT_EQ(w->getRectSavePoint(), Rect(3000, 216, 72, 144));
    // The camera's focus is the rectangle's bottom-left corner.
    EXPECT_EQ(w->getTileMap()->getPosition(), Vec2(-(3000 - 640), 0));
}

TEST_F(LoadingTest, APolylineBecomesOneSegmentPerDistinctPointInFileOrder) {
    // (200, 300) with the points (0, 0), (0, 0), (100, 0), (100, −50) as the file gives them.
    writeMap(kHandMade, tmxMap(40, "", R"( <objectgroup id="1" name="terrain">
  <object id="1" name="ledge" x="200" y="780"><polyline points="0,0 0,0 100,0 100,-50"/></object>
 </objectgroup>
)"));
    WorldGame* w = startLevel(kHandMade);
    const auto& segments = w->getIdleTerrain();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0]->name, "ledge");
    EXPECT_EQ(segments[0]->points.first, Vec2(200, 300));
    EXPECT_EQ(segments[0]->points.second, Vec2(300, 300));
    EXPECT_EQ(segments[0]->rect, Rect(200, 300, 100, 0));
    EXPECT_EQ(segments[1]->points.first, Vec2(300, 300));
    EXPECT_EQ(segments[1]->points.second, Vec2(300, 350));
    EXPECT_EQ(segments[1]->rect, Rect(300, 300, 0, 50));
    EXPECT_EQ(segments[0]->shape, nullptr);
    // Without markers the level ends 200 points before its right edge, and the hero starts at (0, 0).
    EXPECT_EQ(w->getWinPointX(), 40 * 72 - 200);
    EXPECT_EQ(w->getDoorPointX(), 40 * 72 - 200);
    EXPECT_EQ(w->getStartPoint(), Vec2::ZERO);
}

TEST_F(LoadingTest, MapPropertiesAreReadAndBackgroundsStopAtTheFirstMissingNumber) {
    writeMap(kHandMade, tmxMap(40, R"(
  <property name="speed_scroll_map" type="float" value="2.5"/>
  <property name="keep_jump_higher" type="bool" value="true"/>
  <property name="player_speed" type="float" value="0"/>
  <property name="music" value="bg_music_2"/>
  <property name="bg_1" value="[&quot;meadow_sky&quot;,-3,&quot;0.1&quot;]"/>
  <property name="bg_3" value="[&quot;meadow_near&quot;,-1,&quot;0.55&quot;]"/>
 )",
                               kGroundAndHero));
    WorldGame* w = startLevel(kHandMade);
    EXPECT_FLOAT_EQ(w->getSpeedScrollMap(), 2.5f);
    EXPECT_TRUE(w->getKeepJumpHigher());
    EXPECT_FLOAT_EQ(w->getPlayerSpeedOfLevel(), 0);
    EXPECT_FLOAT_EQ(w->getPlayer()->getPlayerSpeed(), 0);
    EXPECT_EQ(w->getMusicName(), "bg_music_2");
    ASSERT_EQ(w->getBackgrounds().size(), 1u);
    EXPECT_TRUE(w->getBackgrounds().count("meadow_sky"));
}

TEST_F(LoadingTest, ABackgroundWithoutDepthAndRatioIsLeftOutWithALogLine) {
    writeMap(kHandMade, tmxMap(40, R"(
  <property name="bg_1" value="[&quot;meadow_sky&quot;]"/>
  <property name="bg_2" value="[&quot;meadow_far&quot;,-2,&quot;0.3&quot;]"/>
 )",
                               kGroundAndHero));
    WorldGame* w = startLevel(kHandMade);
    EXPECT_TRUE(logged("background bg_1 is not [name, depth, \"ratio\"]"));
    ASSERT_EQ(w->getBackgrounds().size(), 1u);
    EXPECT_TRUE(w->getBackgrounds().count("meadow_far"));
}

TEST_F(LoadingTest, RecordsOfSpawnsGatesCheckpointsAndDecorationsComeFromTheirGroups) {
    writeMap(kHandMade, tmxMap(100, "", std::string(kGroundAndHero) + R"( <objectgroup id="2" name="enemies">
  <object id="10" name="ene2" gid="106" x="1000" y="792" width="72" height="72"/>
  <object id="11" name="ene_fly" type="300x0" gid="107" x="2000" y="600" width="72" height="72"/>
 </objectgroup>
 <objectgroup id="3" name="fly_point">
  <object id="20" name="gate" gid="108" x="3000" y="720" width="72" height="144"/>
 </objectgroup>
 <objectgroup id="4" name="save_point">
  <object id="30" name="checkpoint" gid="109" x="4000" y="720" width="72" height="144"/>
 </objectgroup>
 <objectgroup id="5" name="decor">
  <object id="40" name="a" gid="114" x="6000" y="720" width="144" height="144"/>
  <object id="41" name="b" gid="115" x="5000" y="720" width="144" height="144" rotation="15"/>
  <object id="42" name="c" gid="117" x="6000" y="720" width="144" height="144"/>
 </objectgroup>
)"));
    WorldGame* w = startLevel(kHandMade);
    // Spawns: the bottom centre of the tile object; a path only with a "type". The walker stands
    // near the start, so it is in the scene already, built from its record; the flyer waits.
    ASSERT_EQ(w->getWalkers().size(), 1u);
    ASSERT_EQ(w->getPendingEnemies().size(), 1u);
    const EnemyData& walker = *w->getWalkers()[0]->getEnemyData();
    EXPECT_EQ(walker.position, Vec2(1036, 288));
    EXPECT_EQ(walker.gid, 106);
    EXPECT_EQ(walker.direction, 0);
    EXPECT_TRUE(walker.path.empty());
    const EnemyData& flyer = *w->getPendingEnemies()[0];
    ASSERT_EQ(flyer.path.size(), 2u);
    EXPECT_EQ(flyer.path[1], flyer.position + Vec2(300, 0));
    // The gate's zone reaches from 30 below its bottom to past the top of the map.
    ASSERT_EQ(w->getFlyZones().size(), 1u);
    EXPECT_EQ(w->getFlyZones()[0], Rect(3000, 216 + 144 - 30, 72, 1080 + 300));
    // A checkpoint with its flag standing on the rectangle's bottom middle, playing "below".
    ASSERT_EQ(w->getSavePoints().size(), 1u);
    const SavePointData& save = *w->getSavePoints()[0];
    EXPECT_EQ(save.rect, Rect(4000, 360, 72, 144));
    ASSERT_NE(save.skeleton, nullptr);
    EXPECT_EQ(save.skeleton->getName(), "flag");
    EXPECT_EQ(save.skeleton->getPosition(), Vec2(4036, 360));
    EXPECT_EQ(save.skeleton->getCurrent(0)->getAnimationName(), "below");
    // Decorations by left edge; of two with the same edge the later object comes first.
    const auto& decors = w->getDecors();
    ASSERT_EQ(decors.size(), 3u);
    EXPECT_EQ(decors[0]->gid, 115);
    EXPECT_FLOAT_EQ(decors[0]->rotation, 15);
    EXPECT_EQ(decors[1]->gid, 117);
    EXPECT_EQ(decors[2]->gid, 114);
    EXPECT_EQ(decors[2]->rect, Rect(6000, 360, 144, 144));
}

TEST_F(LoadingTest, LevelTwelveOpensItsOwnFile) {
    writeMap(12, tmxMap(30, "<property name=\"music\" value=\"twelve\"/>", kGroundAndHero));
    WorldGame* w = startLevel(12);
    ASSERT_NE(w->getTileMap(), nullptr);
    EXPECT_EQ(w->getMusicName(), "twelve");
}

struct BrokenCase {
    const char* name;
    const char* tmx; ///< nullptr: no file at all
    const char* logLine;
};

class BrokenLevelTest : public LoadingTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevelTest, ALevelThatCannotBePlayedLeadsBackToTheMenuWithALogLine) {
    const BrokenCase c = GetParam();
    if (c.tmx) writeMap(kHandMade, c.tmx);
    WorldGame* w = startLevel(kHandMade);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(logged(c.logLine)) << c.name;
    EXPECT_TRUE(logged("level 950 cannot be played; back to the menu")) << c.name;
    frames(2);
    Scene* scene = Stage::getInstance()->getRunningScene();
    bool onMenu = false;
    for (Node* child : scene->getChildren()) onMenu |= dynamic_cast<MenuLayer*>(child) != nullptr;
    EXPECT_TRUE(onMenu) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenLevelTest,
    ::testing::Values(BrokenCase{"missing", nullptr, "map/lv_950.tmx"},
                      BrokenCase{"not_xml", "this is not a map", "map/lv_950.tmx"},
                      BrokenCase{"no_terrain",
                                 "<?xml version=\"1.0\"?><map version=\"1.8\" orientation=\"orthogonal\" width=\"4\" "
                                 "height=\"4\" tilewidth=\"72\" tileheight=\"72\"></map>",
                                 "has no \"terrain\" object group"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
