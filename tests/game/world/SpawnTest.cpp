// Enemies, bricks and items come into the level as the camera nears them and go back behind it: the
// tile window's catch-up, spawn distances, recycling, tiles written back, stars owned before.
#include <gtest/gtest.h>

#include <map>

#include "HandMap.h"
#include "WorldFixture.h"
#include "actors/Brick.h"
#include "actors/Enemy.h"
#include "actors/MItem.h"
#include "actors/Player.h"
#include "persistence/UserData.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;
using tarbo::test::HandMap;

namespace {

constexpr int kHandMade = 951;
constexpr float kGround = 216;

class SpawnTest : public tarbo::test::WorldFixture {
protected:
    /// A flat level of `columns` with the hero at x 300.
    static HandMap flat(int columns) {
        HandMap map(columns);
        map.ground(0, columns * HandMap::kTile, kGround).hero(300, kGround);
        return map;
    }
    /// The screen's left edge in map space.
    float screenLeftInMap() const { return world()->getTileMap()->toLocal(VisibleRect::leftBottom()).x; }
    float screenRightInMap() const { return world()->getTileMap()->toLocal(VisibleRect::rightBottom()).x; }
    /// Items standing in `column` (by their node's x).
    int itemsInColumn(int column) const {
        int n = 0;
        for (MItem* item : world()->getItems())
            if (int(item->getSpineNode()->getPositionX() / HandMap::kTile) == column) ++n;
        return n;
    }
};

TEST_F(SpawnTest, ACameraJumpOfFiveColumnsCatchesUpInFiveStepsSpawningEachNewColumnOnce) {
    HandMap map = flat(80);
    for (int c = 0; c < 80; ++c) map.item(HandMap::kCoin, c, 6);
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    WorldGame* w = world();
    const auto before = w->getTileWindow();
    ASSERT_EQ(before, w->targetTileWindow());
    for (int c = before[0]; c < before[2]; ++c) ASSERT_EQ(itemsInColumn(c), 1) << "column " << c;

    w->getTileMap()->setPositionX(w->getTileMap()->getPositionX() - 5 * HandMap::kTile);
    w->matchLoadObjects();

    const auto after = w->getTileWindow();
    EXPECT_EQ(after, w->targetTileWindow());
    EXPECT_EQ(after[2], before[2] + 5);
    // Every column that entered was on the border at one of the steps, and became one coin.
    for (int c = before[2]; c < after[2]; ++c) {
        EXPECT_EQ(itemsInColumn(c), 1) << "column " << c;
        EXPECT_EQ(w->getItemLayer()->getGid(Vec2(float(c), 6)), 0) << "column " << c;
    }
    EXPECT_GT(w->getItemLayer()->getGid(Vec2(float(after[2]), 6)), 0) << "beyond the window nothing is spawned";
}

TEST_F(SpawnTest, ATileWhoseGidHasNoEntryBecomesNothingAndIsStillCleared) {
    HandMap map = flat(40);
    map.item(110, 6, 10).item(HandMap::kCoin, 7, 10);
    writeMap(kHandMade, map.text());
    WorldGame* w = startLevel(kHandMade);
    EXPECT_EQ(w->getItemLayer()->getGid(Vec2(6, 10)), 0);
    EXPECT_EQ(w->getItemLayer()->getGid(Vec2(7, 10)), 0);
    ASSERT_EQ(w->getItems().size(), 1u);
    EXPECT_EQ(w->getItems()[0]->getAttribute("name"), "tien");
}

TEST_F(SpawnTest, AnItemStandsAtItsTileCentreWithItsAttributes) {
    HandMap map = flat(40);
    map.item(HandMap::kSword, 6, 10).brick(HandMap::kBrick, 8, 9).brick(HandMap::kBlock, 9, 9);
    writeMap(kHandMade, map.text());
    WorldGame* w = startLevel(kHandMade);
    ASSERT_EQ(w->getItems().size(), 1u);
    MItem* sword = w->getItems()[0];
    // Column 6, the fifth row from the bottom (row 10 of 15 from the top).
    EXPECT_EQ(sword->getSpineNode()->getPosition(), Vec2(6.5f * 72, 4.5f * 72));
    EXPECT_EQ(sword->getSpineNode()->getParent(), w->getItemNode());
    EXPECT_EQ(sword->getAttribute("gid"), "100");
    EXPECT_EQ(sword->getAttribute("ability"), "sword");
    EXPECT_TRUE(sword->getAttributeBool("nodeEdgeOW")) << "placed without a rise";
    EXPECT_EQ(sword->getSpineNode()->getCurrent(0)->getAnimationName(), "show");
    // Bricks show their kind; a block stands for the next gid.
    ASSERT_EQ(w->getBricks().size(), 2u);
    Brick* normal = w->getBricks()[0];
    Brick* block = w->getBricks()[1];
    EXPECT_EQ(normal->getAnimationState(), "normal");
    EXPECT_EQ(normal->getAttribute("gid"), "102");
    EXPECT_EQ(block->getAnimationState(), "block");
    EXPECT_EQ(block->getAttribute("gid"), "103") << "already a block: the gid stays";
    EXPECT_EQ(block->getSpineNode()->getCurrent(0)->getAnimationName(), "transform");
    EXPECT_EQ(w->getBrickLayer()->getGid(Vec2(8, 9)), 0);
}

TEST_F(SpawnTest, AnEnemy90PointsRightOfTheScreenSpawnsAndOne120PointsRightWaits) {
    HandMap map = flat(60);
    map.enemy(HandMap::kEne2, {1280 + 90, kGround}).enemy(HandMap::kEne2, {1280 + 120, kGround});
    writeMap(kHandMade, map.text());
    WorldGame* w = startLevel(kHandMade);
    ASSERT_FLOAT_EQ(screenRightInMap(), 1280);
    ASSERT_EQ(w->getWalkers().size(), 1u);
    EXPECT_FLOAT_EQ(w->getWalkers()[0]->getSpineNode()->getPositionX(), 1370);
    ASSERT_EQ(w->getPendingEnemies().size(), 1u);
    EXPECT_FLOAT_EQ(w->getPendingEnemies()[0]->position.x, 1400);
    // A new enemy walks toward the hero.
    EXPECT_EQ(w->getWalkers()[0]->getTransformState(), "move_left");
    // Once the camera has come 20 points nearer and the window moves, the second one comes.
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return w->getWalkers().size() == 2; }, 300), 0);
    EXPECT_GE(screenRightInMap() + 100, 1400 - 0.01f);
    EXPECT_TRUE(w->getPendingEnemies().empty());
}

struct RecycleCase {
    float leftOfScreen; // where the box's right edge ends, left of the screen's left edge
    bool stays;
};

class EnemyRecycleTest : public SpawnTest, public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(EnemyRecycleTest, AnEnemyFarEnoughBehindTheScreenGoesBackToItsRecord) {
    HandMap map = flat(60);
    map.enemy(HandMap::kEne2, {900, kGround});
    writeMap(kHandMade, map.text());
    WorldGame* w = startLevel(kHandMade);
    ASSERT_EQ(w->getWalkers().size(), 1u);
    Enemy* enemy = w->getWalkers()[0];
    Retained<EnemyData> record(enemy->getEnemyData());
    // The box of an ene2 reaches 50 points right of its node.
    enemy->getSpineNode()->setPositionX(screenLeftInMap() - GetParam().leftOfScreen - 50);
    w->pushEnemykOutOfSceneToEnemyData();
    if (GetParam().stays) {
        EXPECT_EQ(w->getWalkers().size(), 1u);
        EXPECT_TRUE(w->getPendingEnemies().empty());
    } else {
        EXPECT_TRUE(w->getWalkers().empty());
        ASSERT_EQ(w->getPendingEnemies().size(), 1u);
        EXPECT_EQ(w->getPendingEnemies()[0].get(), record.get());
    }
}

INSTANTIATE_TEST_SUITE_P(BehindTheScreen, EnemyRecycleTest,
                         ::testing::Values(RecycleCase{140, true}, RecycleCase{160, false}),
                         [](const auto& info) { return std::to_string(int(info.param.leftOfScreen)) + "points"; });

TEST_F(SpawnTest, AWalkerLeftBehindKeepsWhereItWasAndWhichWayItWalked) {
    HandMap map = flat(120);
    map.enemy(HandMap::kEne2, {60, kGround});
    writeMap(kHandMade, map.text());
    WorldGame* w = startLevel(kHandMade);
    ASSERT_EQ(w->getWalkers().size(), 1u);
    Enemy* walker = w->getWalkers()[0];
    Retained<EnemyData> record(walker->getEnemyData());
    ASSERT_GT(untilPlay(), 0);
    // It walks after the hero, who runs away from it.
    EXPECT_EQ(walker->getTransformState(), "move_right");
    Vec2 last;
    ASSERT_GT(framesUntil(
                  [&] {
                      if (w->getWalkers().empty()) return true;
                      last = w->getWalkers()[0]->getSpineNode()->getPosition();
                      return false;
                  },
                  900),
              0);
    ASSERT_EQ(w->getPendingEnemies().size(), 1u);
    EXPECT_EQ(w->getPendingEnemies()[0].get(), record.get());
    EXPECT_EQ(record->direction, 1);
    EXPECT_GT(record->position.x, 60);
    EXPECT_NEAR(record->position.x, last.x, 0.01f);
}

TEST_F(SpawnTest, AnItemLeftBehindGoesBackToTheTileUnderWhereItStands) {
    HandMap map = flat(120);
    map.item(HandMap::kCoin, 8, 5).item(HandMap::kCoin, 10, 5);
    writeMap(kHandMade, map.text());
    WorldGame* w = startLevel(kHandMade);
    ASSERT_EQ(w->getItems().size(), 2u);
    // The second coin has risen one tile since it was placed.
    MItem* risen = w->getItems()[1];
    risen->getSpineNode()->setPositionY(risen->getSpineNode()->getPositionY() + HandMap::kTile);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return w->getItems().empty(); }, 900), 0);
    EXPECT_EQ(w->getItemLayer()->getGid(Vec2(8, 5)), HandMap::kCoin);
    EXPECT_EQ(w->getItemLayer()->getGid(Vec2(10, 4)), HandMap::kCoin);
    EXPECT_EQ(w->getItemLayer()->getGid(Vec2(10, 5)), 0);
    // The last to go was more than 100 points behind the screen's left edge (its box ends 28 points
    // right of its centre).
    EXPECT_LT(10.5f * 72 + 28, screenLeftInMap() - 100);
}

TEST_F(SpawnTest, StarsAreNumberedByColumnAndOneOwnedBeforeShowsItsOwnedLook) {
    HandMap map = flat(60);
    map.item(HandMap::kStar, 40, 9).item(HandMap::kStar, 10, 9).item(HandMap::kStar, 25, 9);
    writeMap(kHandMade, map.text());
    UserData::share()->setNumberStar(kHandMade, R"(["disable","enable","disable"])");
    WorldGame* w = startLevel(kHandMade);
    ASSERT_EQ(w->getStars().size(), 3u);
    const float columns[] = {10, 25, 40};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(w->getStars()[i]->getSpineNode()->getPositionX(), (columns[i] + 0.5f) * 72) << i;
        const std::string look = w->getStars()[i]->getSpineNode()->getCurrent(0)->getAnimationName();
        EXPECT_EQ(look, i == 1 ? "whatever" : "show") << "star " << i;
    }
    EXPECT_TRUE(w->getItems().empty()) << "stars are not items";
    for (int c : {10, 25, 40}) EXPECT_EQ(w->getItemLayer()->getGid(Vec2(float(c), 9)), 0);
}

TEST_F(SpawnTest, ACollectibleHasABodyOnlyWhileItOverlapsTheHero) {
    HandMap map = flat(60);
    map.item(HandMap::kTail, 8, 11).item(HandMap::kCoin, 14, 5);
    writeMap(kHandMade, map.text());
    WorldGame* w = startLevel(kHandMade);
    ASSERT_EQ(w->getItems().size(), 2u);
    MItem* tail = w->getItems()[0];
    MItem* high = w->getItems()[1];
    const Rect heroBox = hero()->boundingBox();
    ASSERT_FALSE(tail->boundingBox().intersects(heroBox));
    EXPECT_EQ(tail->getSpineNode()->getPhysicsBody(), nullptr);
    // Right beside the hero: a body, a still polygon 20 wide.
    tail->getSpineNode()->setPosition(hero()->getSpineNode()->getPosition() + Vec2(30, 40));
    w->matchAddShapeItems(hero()->boundingBox());
    PhysicsBody* body = tail->getSpineNode()->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isStatic());
    EXPECT_EQ(body->getGroup(), -3);
    EXPECT_EQ(tail->getSpineNode()->getUserObject(), tail);
    // Away again: no body.
    tail->getSpineNode()->setPosition(Vec2(2000, 600));
    w->matchRemoveShapeItems(hero()->boundingBox());
    EXPECT_EQ(tail->getSpineNode()->getPhysicsBody(), nullptr);
    EXPECT_EQ(high->getSpineNode()->getPhysicsBody(), nullptr);
}

} // namespace
