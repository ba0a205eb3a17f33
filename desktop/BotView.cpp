#include "desktop/BotView.h"

#include "actors/Player.h"
#include "desktop/BotTerrain.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

namespace desktop {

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
        h.tail = p->getTail();
        h.sword = p->getSword();
        h.fly = p->getFly();
        h.flySpeed = p->getFlySpeed();
        h.againstWall = !p->getContactsRight().empty();
        h.alive = p->getTransformState() != "dead";
    } else {
        v.hero.alive = false;
    }
    return v;
}

void BotView::readTerrain(const WorldGame& world, BotTerrain& terrain) {
    terrain = BotTerrain();
    for (const auto* list : {&world.getIdleTerrain(), &world.getActiveTerrain()})
        for (const auto& segment : *list)
            terrain.add(segment->points.first, segment->points.second, BotTerrain::kindOfName(segment->name));
    terrain.finish();
}

} // namespace desktop
