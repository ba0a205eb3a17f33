// Spawning and recycling of the level's enemies, bricks and items around the camera. Only the hero
// exists yet: the streaming below keeps its place in the frame and its names, and comes with the
// enemies, bricks and items themselves.
#include "world/WorldGame.h"

#include "actors/Player.h"

using namespace engine;

std::vector<Rect> WorldGame::actorBoxes() const {
    // The hero's box; walking enemies add theirs once they are spawned.
    std::vector<Rect> boxes;
    if (player) boxes.push_back(player->boundingBox());
    return boxes;
}

void WorldGame::releaseSpawnedActors() {
    // Nothing is spawned yet, so the actor lists are empty.
}

// The tile window and the border visits: enemies, bricks and items are not spawned yet.
void WorldGame::matchLoadObjects() {}
void WorldGame::loadBricks() {}
void WorldGame::loadItems() {}
void WorldGame::loadEnemies() {}
// A dumpling star or item tile stays drawn by its layer until items are spawned as actors.
void WorldGame::loadItemAtCoord(const Vec2&) {}
void WorldGame::loadBrickAtCoord(const Vec2&) {}
MItem* WorldGame::buildItem(int, const Vec2&, float) { return nullptr; }
Brick* WorldGame::buildBrick(int, const Vec2&) { return nullptr; }
Enemy* WorldGame::buildEnemy(EnemyData*) { return nullptr; }
// Collectibles get bodies only while the hero touches them; none exist yet.
void WorldGame::matchAddShapeItems(const Rect&) {}
void WorldGame::matchRemoveShapeItems(const Rect&) {}
// Recycling behind the screen: nothing to recycle yet.
void WorldGame::pushItemkOutOfSceneToTmxItemLayer() {}
void WorldGame::pushEnemykOutOfSceneToEnemyData() {}
