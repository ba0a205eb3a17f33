// The bot's model of the walkers: a walker in a pit turns back at the pit's walls where the game's
// does, and a hero that runs off an edge onto a walker's top corner meets its side (a death), not
// its top (a stomp).
#include <gtest/gtest.h>

#include <cmath>

#include "HandMap.h"
#include "WorldFixture.h"
#include "actors/Enemy.h"
#include "desktop/BotTerrain.h"
#include "desktop/BotView.h"
#include "desktop/HeroModel.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using desktop::BotTerrain;
using desktop::BotView;
using desktop::HeroModel;
using tarbo::test::HandMap;

namespace {

constexpr int kHandMade = 952;
constexpr float kGround = 216;
constexpr float kPitFloor = 144;
// A pit one tile deep between these, in view of a hero held at a wall before it.
constexpr float kPitLeft = 1296, kPitRight = 1800;

class WalkerModelTest : public tarbo::test::WorldFixture {};

TEST_F(WalkerModelTest, AWalkerInAPitTurnsAtItsWallsWhereTheGameTurnsIt) {
    HandMap map(40);
    // A wall at x 1000 holds the hero (no scroll here) with the pit in view.
    map.ground(0, 1000, kGround)
        .segment("ground", {1000, kGround}, {1000, kGround + 400})
        .segment("ground", {1000, kGround + 400}, {1072, kGround + 400})
        .segment("ground", {1072, kGround + 400}, {1072, kGround})
        .ground(1072, kPitLeft, kGround)
        .segment("ground", {kPitLeft, kGround}, {kPitLeft, kPitFloor})
        .ground(kPitLeft, kPitRight, kPitFloor)
        .segment("ground", {kPitRight, kPitFloor}, {kPitRight, kGround})
        .ground(kPitRight, 40 * HandMap::kTile, kGround)
        .hero(300, kGround)
        .enemy(HandMap::kEne2, {1550, kPitFloor});
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    ASSERT_GT(untilPlay(), 0);
    auto walker = [&]() -> const Enemy* {
        const auto& walkers = world()->getWalkers();
        return walkers.empty() ? nullptr : walkers.front();
    };
    // Once it walks at its pace (its wheel spun up).
    ASSERT_GT(framesUntil([&] { return walker() != nullptr; }, 600), 0);
    frames(60);

    BotTerrain terrain;
    BotView::readTerrain(*world(), terrain);
    const BotView view = BotView::read(*world());
    ASSERT_EQ(view.enemies.size(), 1u);
    const HeroModel model(terrain, view);
    // Far enough for a turn at one wall whichever way it walks.
    int turns = 0;
    float worst = 0, lastStep = view.enemies[0].velocity.x;
    for (int f = 1; f <= HeroModel::kMaxFrames; ++f) {
        frames(1);
        const float gameX = walker()->getSpineNode()->getPositionX();
        const float modelX = model.enemyAt(0, f).x;
        worst = std::max(worst, std::fabs(gameX - modelX));
        const float step = model.enemyAt(0, f).x - model.enemyAt(0, f - 1).x;
        if (step * lastStep < 0) ++turns;
        if (step != 0) lastStep = step;
    }
    EXPECT_GE(turns, 1) << "the model's walker turned at a wall";
    EXPECT_LT(worst, 20) << "the model's walker kept with the game's";
}

TEST(WalkerModel, RunningOffAnEdgeOntoAWalkersCornerIsItsSide) {
    // Ground to x 1000, then a pit one tile deep; a walker stands in the pit with its box's left side
    // 30 points past the edge and its top 2 points below the ground: the hero's feet drop below that
    // top with its middle still short of the box.
    BotTerrain terrain;
    terrain.add({0, kGround}, {1000, kGround}, BotTerrain::Kind::GROUND);
    terrain.add({1000, kGround}, {1000, kPitFloor}, BotTerrain::Kind::GROUND);
    terrain.add({1000, kPitFloor}, {2000, kPitFloor}, BotTerrain::Kind::GROUND);
    terrain.finish();
    BotView v;
    v.winX = 1900;
    v.mapSize = engine::Size(2000, 15 * 72);
    v.visibleSize = engine::Size(1280, 720);
    v.started = v.stepping = true;
    v.hero.feet = engine::Vec2(900, kGround);
    v.hero.velocity = engine::Vec2(HeroModel::kRunSpeed, 0);
    v.hero.onGround = true;
    BotView::Enemy walker;
    walker.kind = BotView::EnemyKind::STOMPABLE;
    walker.position = engine::Vec2(1060, kPitFloor);
    walker.box = engine::Rect(-30, 0, 60, 70);
    v.enemies.push_back(walker);

    const HeroModel model(terrain, v);
    HeroModel::State s = model.start();
    for (int f = 0; f < 60 && s.alive(); ++f) model.step(s, {});
    EXPECT_EQ(s.fate, HeroModel::Fate::ENEMY);
    EXPECT_LT(s.feet.x, 1030) << "met at its side";
}

} // namespace
