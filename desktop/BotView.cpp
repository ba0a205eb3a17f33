/*
 * Copies one frame of the level world into a plain BotView and, separately, the level's terrain
 * segments into a BotTerrain. A view is filled in a fixed order: level rules and camera, then the
 * hero, then the enemy and item scans, which both need the hero's x for their range and their
 * sorting. The view holds values rather than pointers into the world, so it keeps showing that
 * frame after the world has moved on.
 */
#include "desktop/BotView.h"

#include <algorithm>
#include <cmath>

#include "actors/Enemy.h"
#include "actors/MItem.h"
#include "actors/Player.h"
#include "desktop/BotTerrain.h"
#include "desktop/HeroModel.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

namespace desktop {

namespace {

// What the bot keeps an eye on: from a little behind the hero to beyond the screen's right edge.
constexpr float kLookBehind = 400;
// Both limits are measured from the hero's x and include their ends: with the hero at 1000,
// positions from 600 to 2600 pass.
constexpr float kLookAhead = 1600;
constexpr float kPhysicsPerFrame = HeroModel::kPhysicsPerFrame;

// Coins and bao cakes are recognised before the ability attribute is looked at, so an ability on
// one of them would not change its kind. An ability not listed here gives OTHER, and such an item
// still enters the view.
BotView::ItemKind kindOf(const MItem& item) {
    if (item.isCoin()) return BotView::ItemKind::COIN;
    if (item.isBaoCake()) return BotView::ItemKind::STAR;
    const std::string ability = item.getAttribute("ability");
    if (ability == "jump_the_air") return BotView::ItemKind::TAIL;
    if (ability == "sword") return BotView::ItemKind::SWORD;
    if (ability == "cloud") return BotView::ItemKind::CLOUD;
    return BotView::ItemKind::OTHER;
}

/// Where touching an enemy of this kind counts, around its position (the kinds' bodies).
engine::Rect enemyBox(const Enemy& enemy) {
    // The boxes are relative to the enemy's position and need not be centred on it. A flyer at
    // (500, 300) gets x from 440 to 550 and y from 290 to 340. The fly test comes before the
    // names, so a flyer gets this box whatever its name, and an unknown walker gets the zero box
    // that readEnemies drops.
    const std::string name = enemy.getAttribute("name");
    if (enemy.isEnemyFly()) return engine::Rect(-60, -10, 110, 50);
    if (name == "ene1") return engine::Rect(-20, 0, 40, 95);
    if (name == "ene2") return engine::Rect(-30, 0, 60, 70);
    return engine::Rect::ZERO;
}

void readEnemies(const WorldGame& world, float heroX, BotView& v) {
    for (const auto* list : {&world.getWalkers(), &world.getFlyers()})
        for (const Enemy* e : *list) {
            if (!e || !e->getSpineNode() || e->getAttributeBool("dead")) continue;
            BotView::Enemy seen;
            seen.position = e->getSpineNode()->getPosition();
            if (seen.position.x < heroX - kLookBehind || seen.position.x > heroX + kLookAhead) continue;
            seen.box = enemyBox(*e);
            if (seen.box.size.width <= 0) continue; // a kind without a body touches nothing
            // The two kinds describe their motion differently: a flyer by path, step and largest
            // step, a walker by velocity. Code that uses the view has to look at the kind before
            // choosing which of these to read.
            if (e->isEnemyFly()) {
                seen.kind = BotView::EnemyKind::FLYER;
                seen.step = e->getFlyStep();
                seen.speed = e->getSpeed();
                // Without a record the path stays empty and the index stays 0, so a flyer's path
                // can't be assumed to have points.
                if (const EnemyData* record = e->getEnemyData()) {
                    seen.path = record->path;
                    seen.pathIndex = record->pathIndex;
                }
            } else {
                seen.kind = e->isEnemy_collisionIsDie() ? BotView::EnemyKind::SPIKY : BotView::EnemyKind::STOMPABLE;
                // Physics velocities are per physics second, and the factor turns them into points
                // per frame. The hero's velocity in read() is left unconverted, so the two can't
                // be compared directly.
                if (engine::PhysicsBody* body = e->getMainBody())
                    seen.velocity = body->getVelocity() * kPhysicsPerFrame;
            }
            v.enemies.push_back(seen);
        }
    // The order is by horizontal distance on either side: an enemy 100 behind comes before one 150
    // ahead.
    std::sort(v.enemies.begin(), v.enemies.end(), [heroX](const BotView::Enemy& a, const BotView::Enemy& b) {
        return std::fabs(a.position.x - heroX) < std::fabs(b.position.x - heroX);
    });
}

void readItems(const WorldGame& world, float heroX, BotView& v) {
    for (const auto* list : {&world.getItems(), &world.getStars()})
        for (const MItem* item : *list) {
            if (!item || !item->getSpineNode()) continue;
            // An item may still be in the world's lists after it is marked dead or destroyed, so
            // the marks are checked as well as the node.
            if (item->getAttributeBool("dead") || item->getAttributeBool("destroy")) continue;
            BotView::Item seen;
            seen.position = item->getSpineNode()->getPosition();
            if (seen.position.x < heroX - kLookBehind || seen.position.x > heroX + kLookAhead) continue;
            seen.kind = kindOf(*item);
            // The half width depends on the kind, so kindOf must have run first.
            seen.halfWidth = seen.kind == BotView::ItemKind::STAR ? 40 : 10;
            v.items.push_back(seen);
        }
    // The nearest ahead first: the model follows only so many.
    std::sort(v.items.begin(), v.items.end(), [heroX](const BotView::Item& a, const BotView::Item& b) {
        return std::fabs(a.position.x - heroX) < std::fabs(b.position.x - heroX);
    });
}

} // namespace

// Each call starts from a fresh view, so a value the world can't supply keeps the default from the
// header instead of one from an earlier frame.
BotView BotView::read(const WorldGame& world) {
    BotView v;
    v.level = world.getLevelMap();
    v.scrollSpeed = world.getSpeedScrollMap();
    v.keepJumpHigher = world.getKeepJumpHigher();
    v.winX = float(world.getWinPointX());
    v.noTouchStart = world.getDisableTouchStart();
    v.noTouchEnd = world.getDisableTouchEnd();
    const engine::Size& tiles = world.getLayerSize();
    const engine::Size& tile = world.getTileSize();
    v.mapSize = engine::Size(tiles.width * tile.width, tiles.height * tile.height);
    v.visibleSize = VisibleRect::getVisibleRect().size;
    if (engine::TileMap* map = world.getTileMap()) v.mapPosition = map->getPosition();
    v.started = world.getStartGame();
    v.won = world.getWinGame();
    // Without a physics world this is false, the same answer as for a frozen one.
    v.stepping = world.getPhysicsWorld() && world.getPhysicsWorld()->isAutoStep();
    v.touching = world.getIsTouch();
    v.gates = world.getFlyZones();

    if (const Player* p = world.getPlayer()) {
        Hero& h = v.hero;
        if (p->getSpineNode()) h.feet = p->getSpineNode()->getPosition();
        if (engine::PhysicsBody* body = p->getMainBody()) h.velocity = body->getVelocity();
        h.onGround = !p->getContactsBottom().empty();
        h.grace = p->getGroundGrace();
        h.isJump = p->getIsJump();
        h.canAirJump = p->getCanJumpTheAir();
        // The wheel (radius 10) turns at the level's player speed.
        v.runSpeed = p->getPlayerSpeed() * BotTerrain::kWheelRadius;
        h.tail = p->getTail();
        h.sword = p->getSword();
        h.fly = p->getFly();
        h.flySpeed = p->getFlySpeed();
        h.againstWall = !p->getContactsRight().empty();
        h.alive = p->getTransformState() != "dead";
    } else {
        // Hero::alive starts as true, so a missing player has to be marked here. The scans below
        // then run around the default feet position.
        v.hero.alive = false;
    }
    readEnemies(world, v.hero.feet.x, v);
    readItems(world, v.hero.feet.x, v);
    return v;
}

// Rebuilds the terrain from nothing, so a second call does not pile segments on the old ones. The
// old segments are freed, and a Rest kept from before the call then holds a dangling segment
// pointer.
void BotView::readTerrain(const WorldGame& world, BotTerrain& terrain) {
    terrain = BotTerrain();
    // Idle and active segments both go in, so the bot's terrain does not depend on which list a
    // segment is in at the moment of the call.
    for (const auto* list : {&world.getIdleTerrain(), &world.getActiveTerrain()})
        for (const auto& segment : *list)
            terrain.add(segment->points.first, segment->points.second, BotTerrain::kindOfName(segment->name));
    // This has to follow the last add(), since the queries work on the columns it builds.
    terrain.finish();
}

} // namespace desktop
