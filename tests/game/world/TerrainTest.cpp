// The terrain's physics shapes: made for the segments under the hero near the screen, on the right
// holder, as the level's edge; taken away one a frame once the hero has left; and, over a level of
// 100 screens, never more than a handful alive.
#include <gtest/gtest.h>

#include <algorithm>

#include "WorldFixture.h"
#include "actors/Player.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

constexpr int kFlat = 901;
constexpr int kPlanks = 903;
constexpr int kLong = 910;
constexpr int kHandMade = 950;
constexpr float kPlankY = 432;

/// A map of 200 × 15 tiles with flat ground at y 216, the hero at x 100, and `extra` polylines
/// (objects of the "terrain" group, y as in the file: 1080 − map y).
std::string handMadeMap(const std::string& extra) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="200" height="15" tilewidth="72" tileheight="72" infinite="0">
 <objectgroup id="1" name="terrain">
  <object id="1" name="ground" x="0" y="864"><polyline points="0,0 14400,0"/></object>
  <object id="2" name="player" x="100" y="862"><point/></object>
)" + extra +
           R"(
 </objectgroup>
</map>
)";
}

class TerrainTest : public tarbo::test::WorldFixture {
protected:
    size_t shapesOn(Node* holder) const { return holder->getPhysicsBody()->getShapes().size(); }
    const TerrainMapData* segmentNamed(const std::string& name) const {
        for (const auto& s : world()->getActiveTerrain())
            if (s->name == name) return s.get();
        for (const auto& s : world()->getIdleTerrain())
            if (s->name == name) return s.get();
        return nullptr;
    }
    /// Moves the hero (both its nodes) by dx along the map.
    void shiftHero(float dx) {
        for (Node* n : {static_cast<Node*>(hero()->getSpineNode()), hero()->getWheelNode()})
            n->setPositionX(n->getPositionX() + dx);
    }
};

TEST_F(TerrainTest, TheGroundUnderTheHeroIsAnEdgeOnTheStaticHolderWithItsSurfaceOnThePolyline) {
    startLevel(kFlat);
    ASSERT_EQ(world()->getActiveTerrain().size(), 1u);
    const TerrainMapData& ground = *world()->getActiveTerrain().front();
    ASSERT_NE(ground.shape, nullptr);
    auto* edge = dynamic_cast<PhysicsEdgeChain*>(ground.shape);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getType(), PhysicsShape::Type::EDGECHAIN);
    ASSERT_EQ(edge->getPointsCount(), 2);
    EXPECT_EQ(edge->getPoints()[0], ground.points.first - Vec2(0, 10));
    EXPECT_EQ(edge->getPoints()[1], ground.points.second - Vec2(0, 10));
    EXPECT_FLOAT_EQ(edge->getBorder(), 10);
    EXPECT_FLOAT_EQ(edge->getFriction(), 1);
    EXPECT_FLOAT_EQ(edge->getDensity(), 0);
    EXPECT_FLOAT_EQ(edge->getRestitution(), 0);
    EXPECT_EQ(edge->getGroup(), -2);
    EXPECT_EQ(edge->getContactTestBitmask(), PhysicsShape::ALL_BITS);
    PhysicsBody* holder = world()->getNodeEdge()->getPhysicsBody();
    EXPECT_EQ(edge->getBody(), holder);
    EXPECT_FALSE(holder->isDynamic());
    EXPECT_EQ(world()->getNodeEdge()->getParent(), world()->getTileMap());
    EXPECT_EQ(world()->getNodeEdgeOW()->getName(), "nodeEdgeOW");
}

TEST_F(TerrainTest, APlankOnScreenHasNoShapeUntilTheHerosBoxReachesIt) {
    startLevel(kPlanks);
    ASSERT_GT(untilPlay(), 0);
    frames(30);
    const TerrainMapData* plank = segmentNamed("ow");
    ASSERT_NE(plank, nullptr);
    EXPECT_EQ(plank->shape, nullptr); // on screen, but the hero's box ends below it
    EXPECT_EQ(shapesOn(world()->getNodeEdgeOW()), 0u);
    ASSERT_GT(framesUntil([&] { return heroAt().x > 760; }, 300), 0);
    press();
    frames(1);
    release();
    // It gains its shape on the frame the box (140 high, 30 below the feet) first reaches it.
    ASSERT_GT(framesUntil([&] { return plank->shape != nullptr; }, 60), 0);
    EXPECT_GE(hero()->boundingBox().getMaxY(), kPlankY);
    EXPECT_LT(hero()->boundingBox().getMaxY() - kPlankY, 20);
    EXPECT_EQ(plank->shape->getBody(), world()->getNodeEdgeOW()->getPhysicsBody());
    auto* edge = static_cast<PhysicsEdgeChain*>(plank->shape);
    EXPECT_EQ(edge->getPoints()[0].y, kPlankY - 10);
}

TEST_F(TerrainTest, OnlyASegmentNamedExactlyOwIsOneWay) {
    // Three short segments just under the ground, inside the hero's box at its start.
    writeMap(kHandMade, handMadeMap(R"(
  <object id="3" name="ow" x="90" y="890"><polyline points="0,0 4,0"/></object>
  <object id="4" name="ow2" x="100" y="890"><polyline points="0,0 4,0"/></object>
  <object id="5" name="OW" x="110" y="890"><polyline points="0,0 4,0"/></object>)"));
    startLevel(kHandMade);
    for (const char* name : {"ow", "ow2", "OW"}) {
        const TerrainMapData* s = segmentNamed(name);
        ASSERT_NE(s, nullptr) << name;
        ASSERT_NE(s->shape, nullptr) << name;
        Node* holder = std::string(name) == "ow" ? world()->getNodeEdgeOW() : world()->getNodeEdge();
        EXPECT_EQ(s->shape->getBody(), holder->getPhysicsBody()) << name;
    }
}

TEST_F(TerrainTest, TenSegmentsLeftBehindAtOnceLoseTheirShapesOneAFrame) {
    std::string small;
    for (int k = 0; k < 10; ++k)
        small += "  <object id=\"" + std::to_string(10 + k) + "\" name=\"bit\" x=\"" + std::to_string(82 + 4 * k) +
                 "\" y=\"890\"><polyline points=\"0,0 2,0\"/></object>\n";
    writeMap(kHandMade, handMadeMap(small));
    startLevel(kHandMade);
    ASSERT_GT(untilPlay(), 0);
    frames(2);
    auto bits = [&] {
        return std::count_if(world()->getActiveTerrain().begin(), world()->getActiveTerrain().end(),
                             [](const auto& s) { return s->name == "bit"; });
    };
    ASSERT_EQ(bits(), 10);
    shiftHero(3000);
    for (int expected = 9; expected >= 0; --expected) {
        frames(1);
        ASSERT_EQ(bits(), expected);
    }
    // The long ground segment under the hero keeps its shape all along.
    EXPECT_EQ(world()->getActiveTerrain().size(), 1u);
    EXPECT_EQ(shapesOn(world()->getNodeEdge()), 1u);
}

TEST_F(TerrainTest, AcrossALevelOfAHundredScreensOnlyAFewShapesAreEverAlive) {
    startLevel(kLong);
    const size_t segments = world()->getIdleTerrain().size() + world()->getActiveTerrain().size();
    ASSERT_GT(segments, 2000u);
    ASSERT_GT(untilPlay(), 0);
    const float mapWidth = world()->getTileSize().width * world()->getLayerSize().width;
    ASSERT_GT(mapWidth, 100 * 1280);
    size_t most = 0;
    int frame = 0;
    while (heroAt().x < mapWidth - 2000) {
        frames(1);
        ASSERT_LT(++frame, 30000) << "the hero stopped at x " << heroAt().x;
        const auto& active = world()->getActiveTerrain();
        most = std::max(most, active.size());
        ASSERT_LE(active.size(), 4u) << "at x " << heroAt().x;
        ASSERT_EQ(shapesOn(world()->getNodeEdge()) + shapesOn(world()->getNodeEdgeOW()), active.size());
        // Every live shape is under the hero, or is the one being let go this frame.
        size_t away = std::count_if(active.begin(), active.end(),
                                    [&](const auto& s) { return !s->rect.intersects(hero()->boundingBox()); });
        ASSERT_LE(away, 1u) << "at x " << heroAt().x;
    }
    EXPECT_GE(most, 2u);
    EXPECT_EQ(world()->getIdleTerrain().size() + world()->getActiveTerrain().size(), segments);
    EXPECT_TRUE(heroOnGround());
}

} // namespace
