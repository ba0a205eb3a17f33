// Spawning and recycling of the level's enemies, bricks and items around the camera: tiles of the
// "items" and "bricks" layers and records of the "enemies" group become actors as they come into
// view, collectibles get a body only while the hero touches them, and items and enemies left behind
// the screen go back to their tiles and records so that they can come again.
#include "world/WorldGame.h"

#include <algorithm>

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "actors/Brick.h"
#include "actors/Enemy.h"
#include "actors/MItem.h"
#include "actors/Player.h"
#include "assets/SkeletonRendererCache.h"
#include "assets/TmxGidData.h"
#include "controls/Hud.h"
#include "core/Log.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "utils/Conversions.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
// Depths among their holders' children.
constexpr int kItemDepth = 99;
constexpr int kBrickDepth = 10;
constexpr int kEnemyDepth = 1;
// How far around the screen enemies come in, items leave, and enemies leave (points).
constexpr float kEnemySpawnMargin = 100;
constexpr float kItemRecycleMargin = 100;
constexpr float kEnemyRecycleMargin = 150;

Rect grown(Rect r, float margin) {
    r.origin -= Vec2(margin, margin);
    r.size = Size(r.size.width + 2 * margin, r.size.height + 2 * margin);
    return r;
}

std::string entryValue(const TmxGidData::Entry& entry, const char* key) {
    auto it = entry.find(key);
    return it == entry.end() ? std::string() : it->second;
}

/// The tile-gid entry of `gid` when it names a skeleton; empty otherwise (logged when the entry
/// exists but names nothing).
TmxGidData::Entry actorEntry(int gid, const char* what) {
    TmxGidData::Entry entry = TmxGidData::share()->getDataWithGid(gid);
    if (entry.empty()) return entry;
    if (entryValue(entry, "name").empty()) {
        log("level: %s gid %d has no skeleton \"name\" in the tile-gid table; it is left out", what, gid);
        entry.clear();
    }
    return entry;
}

/// The tile's centre in map space, for a column and a row counted from the bottom.
Vec2 tileCentre(const Vec2& tilePos, const Size& tile) {
    return Vec2((tilePos.x + 0.5f) * tile.width, (tilePos.y + 0.5f) * tile.height);
}

template <class T>
void eraseOne(std::vector<T*>& list, T* actor) {
    auto it = std::find(list.begin(), list.end(), actor);
    if (it != list.end()) list.erase(it);
}
} // namespace

std::vector<Rect> WorldGame::actorBoxes() const {
    std::vector<Rect> boxes;
    if (player) boxes.push_back(player->boundingBox());
    for (Enemy* walker : walkers) boxes.push_back(walker->boundingBox());
    if (spawningWalker) boxes.push_back(spawningWalker->boundingBox());
    return boxes;
}

void WorldGame::releaseSpawnedActors() {
    // The nodes belong to this level only; the actors go with it.
    auto forget = [](ObjectExt* actor) {
        if (SkeletonAnimation* node = actor->getSpineNode()) {
            if (node->getUserObject() == actor) node->setUserObject(nullptr);
            node->removeFromParent();
        }
    };
    for (MItem* item : items) {
        forget(item);
        item->release();
    }
    for (MItem* star : stars) {
        forget(star);
        star->release();
    }
    for (Brick* brick : bricks) {
        forget(brick);
        brick->release();
    }
    for (auto* list : {&walkers, &flyers})
        for (Enemy* enemy : *list) {
            if (Node* wheel = enemy->getWheelNode()) {
                wheel->setUserObject(nullptr);
                wheel->removeFromParent();
            }
            forget(enemy);
            enemy->release();
        }
    items.clear();
    stars.clear();
    bricks.clear();
    walkers.clear();
    flyers.clear();
}

// ---- the tile window ----------------------------------------------------------------------------

std::array<int, 4> WorldGame::targetTileWindow() const {
    const Rect v = visibleRectInMap();
    const float tw = tileSize.width, th = tileSize.height;
    const int W = int(layerSize.width), H = int(layerSize.height);
    if (tw <= 0 || th <= 0) return {0, 0, 0, 0};
    // The visible tiles and about one tile more on every side (int() cuts toward zero).
    return {std::max(0, int(v.getMinX() / tw - 1)), std::max(0, int(float(H) - v.getMaxY() / th - 1)),
            std::min(W, int(v.getMaxX() / tw + 1)), std::min(H, int(float(H) - v.getMinY() / th + 1))};
}

void WorldGame::matchLoadObjects() {
    if (!tileMap) return;
    const std::array<int, 4> target = targetTileWindow();
    if (tileWindow[0] < 0) tileWindow = {target[0], target[1], target[0] + 1, target[1] + 1};
    // One tile at a time, so that every column or row entering the window is on its border once.
    while (tileWindow != target) {
        for (size_t i = 0; i < 4; ++i) {
            if (tileWindow[i] < target[i])
                ++tileWindow[i];
            else if (tileWindow[i] > target[i])
                --tileWindow[i];
        }
        loadBricks();
        loadItems();
        loadEnemies();
    }
}

void WorldGame::visitWindowBorder(const std::function<void(const Vec2&)>& visit) const {
    const auto [c0, r0, c1, r1] = tileWindow;
    if (c0 >= c1 || r0 >= r1) return;
    for (int r = r0; r < r1; ++r) {
        visit(Vec2(float(c0), float(r)));
        if (c1 - 1 != c0) visit(Vec2(float(c1 - 1), float(r)));
    }
    for (int c = c0; c < c1; ++c) {
        visit(Vec2(float(c), float(r0)));
        if (r1 - 1 != r0) visit(Vec2(float(c), float(r1 - 1)));
    }
}

void WorldGame::loadBricks() {
    if (brickLayer) visitWindowBorder([this](const Vec2& tile) { loadBrickAtCoord(tile); });
}

void WorldGame::loadItems() {
    if (itemLayer) visitWindowBorder([this](const Vec2& tile) { loadItemAtCoord(tile); });
}

void WorldGame::loadItemAtCoord(const Vec2& tile) {
    if (!itemLayer) return;
    const int gid = itemLayer->getGid(tile);
    if (gid <= 0) return;
    const float H = layerSize.height;
    if (MItem* item = buildItem(gid, Vec2(tile.x, H - tile.y - 1), 0)) {
        if (item->isBaoCake()) {
            // Stars are numbered in the order they are built; one owned already shows it.
            const int index = int(stars.size());
            if (hud && hud->haveEnableStar(index)) item->setAnimationWhatever();
            stars.push_back(item);
        } else {
            items.push_back(item);
        }
    }
    itemLayer->setGid(0, tile);
}

void WorldGame::loadBrickAtCoord(const Vec2& tile) {
    if (!brickLayer) return;
    const int gid = brickLayer->getGid(tile);
    if (gid <= 0) return;
    if (Brick* brick = buildBrick(gid, Vec2(tile.x, layerSize.height - tile.y - 1))) bricks.push_back(brick);
    brickLayer->setGid(0, tile);
}

MItem* WorldGame::buildItem(int gid, const Vec2& tilePos, float rise) {
    const TmxGidData::Entry entry = actorEntry(gid, "item");
    if (entry.empty() || !itemNode) return nullptr;
    const std::string name = entryValue(entry, "name");
    SkeletonAnimation* node = SkeletonRendererCache::share()->getSkeletonAnimation(name);
    if (!node) return nullptr;
    node->setPosition(tileCentre(tilePos, tileSize));
    itemNode->addChild(node, kItemDepth, name);
    MItem* item = MItem::create(node, this);
    if (!item) {
        node->removeFromParent();
        return nullptr;
    }
    item->retain(); // the world's lists hold one reference
    item->pushAttribute("gid", gid);
    item->pushAttribute("ability", entryValue(entry, "ability"));
    item->pushAttribute("name", name);
    item->setAnimationShow();
    if (rise <= 0) {
        item->pushAttribute("nodeEdgeOW", true);
    } else {
        // It rises one tile out of its brick and only then may be collected.
        Retained<MItem> keep(item);
        node->runAction(Sequence::create(MoveBy::create(rise, Vec2(0, tileSize.height)),
                                         Call::create([keep] { keep->pushAttribute("nodeEdgeOW", true); })));
    }
    return item;
}

Brick* WorldGame::buildBrick(int gid, const Vec2& tilePos) {
    const TmxGidData::Entry entry = actorEntry(gid, "brick");
    if (entry.empty() || !brickNode) return nullptr;
    const std::string name = entryValue(entry, "name");
    SkeletonAnimation* node = SkeletonRendererCache::share()->getSkeletonAnimation(name);
    if (!node) return nullptr;
    node->setName(name);
    node->setPosition(tileCentre(tilePos, tileSize));
    brickNode->addChild(node, kBrickDepth);
    Brick* brick = Brick::create(node, this);
    if (!brick) {
        node->removeFromParent();
        return nullptr;
    }
    brick->retain();
    brick->pushAttribute("gid", gid);
    const std::string state = entryValue(entry, "state");
    brick->pushAttribute("state", state);
    if (state == "normal")
        brick->setAnimationNormal();
    else
        brick->setAnimationBlock();
    return brick;
}

// ---- enemies ------------------------------------------------------------------------------------

void WorldGame::loadEnemies() {
    if (!tileMap) return;
    const Rect v = grown(VisibleRect::getVisibleRect(), kEnemySpawnMargin);
    // The records taken are removed once the pass is over.
    std::vector<EnemyData*> taken;
    for (const auto& record : pendingEnemies) {
        if (!v.contains(tileMap->toWorld(record->position))) continue;
        // A record whose gid names no enemy is dropped all the same.
        taken.push_back(record.get());
        if (Enemy* enemy = buildEnemy(record.get())) (enemy->isEnemyFly() ? flyers : walkers).push_back(enemy);
    }
    if (taken.empty()) return;
    std::erase_if(pendingEnemies, [&](const Retained<EnemyData>& r) {
        return std::find(taken.begin(), taken.end(), r.get()) != taken.end();
    });
}

Enemy* WorldGame::buildEnemy(EnemyData* record) {
    if (!record || !enemyNode) return nullptr;
    const TmxGidData::Entry entry = actorEntry(record->gid, "enemy");
    if (entry.empty()) return nullptr;
    const std::string name = entryValue(entry, "name");
    SkeletonAnimation* node = SkeletonRendererCache::share()->getSkeletonAnimation(name);
    if (!node) return nullptr;
    node->setPosition(record->position);
    node->setName(name);
    enemyNode->addChild(node, kEnemyDepth);
    Enemy* enemy = Enemy::create(node, this);
    if (!enemy) {
        node->removeFromParent();
        return nullptr;
    }
    enemy->retain();
    enemy->pushAttribute("name", name);
    enemy->pushAttribute("sound_dead_jump", entryValue(entry, "sound_dead_jump"));
    enemy->pushAttribute("sound_dead_slice", entryValue(entry, "sound_dead_slice"));
    enemy->setSpeed(strTo<float>(entryValue(entry, "speed")));
    enemy->setEnemyData(record);
    // Ground under a new walker has its shape before the walker's body exists (the walker is not in
    // the list of walkers yet).
    spawningWalker = enemy->isEnemyFly() ? nullptr : enemy;
    buildTerrainShape();
    spawningWalker = nullptr;
    enemy->buildPhysics(nodeEdge);
    if (record->direction < 0) {
        enemy->setMoveLeft();
    } else if (record->direction > 0) {
        enemy->setMoveRight();
    } else {
        // A new enemy walks toward the hero.
        const float heroX = player ? player->getSpineNode()->getPositionX() : startPoint.x;
        if (record->position.x < heroX)
            enemy->setMoveRight();
        else
            enemy->setMoveLeft();
    }
    return enemy;
}

// ---- collectible bodies on demand ---------------------------------------------------------------

void WorldGame::matchAddShapeItems(const Rect& box) {
    for (auto* list : {&items, &stars})
        for (MItem* item : *list) {
            SkeletonAnimation* node = item->getSpineNode();
            if (!node || node->getPhysicsBody() || !item->getAttributeBool("nodeEdgeOW")) continue;
            if (item->boundingBox().intersects(box)) item->buildPhysics(nodeEdge);
        }
}

void WorldGame::matchRemoveShapeItems(const Rect& box) {
    for (auto* list : {&items, &stars})
        for (MItem* item : *list) {
            SkeletonAnimation* node = item->getSpineNode();
            if (node && node->getPhysicsBody() && !item->boundingBox().intersects(box)) node->setPhysicsBody(nullptr);
        }
}

// ---- recycling behind the screen ----------------------------------------------------------------

Rect WorldGame::toScreen(const Rect& mapRect) const {
    Rect r = mapRect;
    if (tileMap) r.origin = tileMap->toWorld(r.origin);
    return r;
}

void WorldGame::pushItemkOutOfSceneToTmxItemLayer() {
    if (!tileMap) return;
    const Rect v = grown(VisibleRect::getVisibleRect(), kItemRecycleMargin);
    const std::vector<MItem*> copy = items;
    for (MItem* item : copy) {
        SkeletonAnimation* node = item->getSpineNode();
        if (!node || toScreen(item->boundingBox()).intersects(v)) continue;
        // Back to the tile under the spot where it stands now.
        const Vec2 p = node->getPosition();
        const Vec2 tile(float(int(p.x / tileSize.width)), layerSize.height - float(int(p.y / tileSize.height)) - 1);
        if (itemLayer) itemLayer->setGid(item->getAttributeInt("gid"), tile);
        eraseOne(items, item);
        if (node->getUserObject() == item) node->setUserObject(nullptr);
        node->removeFromParent(true);
        item->release();
    }
}

void WorldGame::pushEnemykOutOfSceneToEnemyData() {
    if (!tileMap) return;
    const Rect v = grown(VisibleRect::getVisibleRect(), kEnemyRecycleMargin);
    std::vector<Enemy*> gone;
    for (auto* list : {&walkers, &flyers})
        for (Enemy* enemy : *list)
            if (!toScreen(enemy->boundingBox()).intersects(v)) gone.push_back(enemy);
    for (Enemy* enemy : gone) {
        eraseOne(walkers, enemy);
        eraseOne(flyers, enemy);
        // The record keeps where it was and which way it walked, for when it comes back.
        if (EnemyData* record = enemy->getEnemyData()) pendingEnemies.emplace_back(record);
        enemy->removeObject();
        enemy->release();
    }
}
