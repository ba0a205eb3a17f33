// The level world: loading a level file into records, the hero, and what the world holds.
#include "world/WorldGame.h"

#include <algorithm>
#include <cmath>

#include "actors/Player.h"
#include "assets/DataSkin.h"
#include "assets/SkeletonRendererCache.h"
#include "assets/TmxGidData.h"
#include "controls/ControllGame.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "persistence/UserData.h"
#include "physics/ContactListener.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/ParallaxNode.h"
#include "scene/Sprite.h"
#include "shell/ModalDialog.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "utils/Kit.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
// Depths inside the map: backgrounds behind the tile layers, then markers, bricks, the hero,
// enemies and items in front.
constexpr int kParallaxDepth = -2;
constexpr int kEdgeDepth = 1;
constexpr int kMarkerDepth = 1;
constexpr int kBrickDepth = 9;
constexpr int kHeroDepth = 10;
constexpr int kEnemyDepth = 11;
constexpr int kItemDepth = 90;
// How dark the back walls are drawn.
constexpr Rgb kBackgroundShade(100, 100, 100);

// A missing attribute reads as 0, so callers cannot tell it from a written 0; an object without a
// width is simply centred on its x.
float numberOf(const ValueMap& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? 0.0f : it->second.asFloat();
}

// A missing attribute reads as an empty string, which loadDataEnemy takes to mean that the enemy
// has no path.
std::string textOf(const ValueMap& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? std::string() : it->second.asString();
}

// The static empty vector outlives the call, so a null map or a missing group still yields a valid
// reference and the loaders' loops run zero times. That makes every group read through here
// optional.
const ValueVector& objectsOf(TileMap* map, const char* group) {
    static const ValueVector none;
    ObjectGroup* g = map ? map->getObjectGroup(group) : nullptr;
    return g ? g->getObjects() : none;
}
} // namespace

WorldGame::~WorldGame() {
    // The hero's nodes belong to this level only; decorations and flags go back to the cache.
    if (player) {
        // Both nodes are reached through the hero, so they must be detached before its reference
        // is given up. Clearing the user object first keeps a node from referring to the hero
        // afterwards.
        if (SkeletonAnimation* node = player->getSpineNode()) {
            node->setUserObject(nullptr);
            node->removeFromParent();
        }
        if (Node* wheel = player->getWheelNode()) {
            wheel->setUserObject(nullptr);
            wheel->removeFromParent();
        }
        player->release();
        player = nullptr;
    }
    releaseSpawnedActors();
    auto* cache = SkeletonRendererCache::share();
    for (auto& decor : decors)
        if (decor->skeleton) {
            cache->pushSkeletonAnimation(decor->skeleton->getName(), decor->skeleton);
            decor->skeleton = nullptr;
        }
    for (auto& save : savePoints)
        if (save->skeleton) {
            // The name loadSavePoint gave the flag is also the key it was fetched under, so the
            // cache gets it back under the name it is asked for.
            cache->pushSkeletonAnimation(save->skeleton->getName(), save->skeleton);
            // The record is reference-counted and may outlive this world, so it must not keep a
            // pointer to a skeleton that has gone back to the cache.
            save->skeleton = nullptr;
        }
    // The physics world lets go of this node's contact listener by itself (it may be gone already:
    // a scene takes its world down before its nodes).
    if (contactListener) contactListener->release();
    if (touchListener) {
        // When there is no dispatcher any more, only the world's own reference is left to drop.
        if (auto* events = EventDispatcher::findInstance()) events->removeListener(touchListener);
        touchListener->release();
    }
}

// The world holds exactly one reference to its hero. The new one is retained before the old one is
// released, and passing nullptr just drops the current hero. The destructor gives up the last
// reference.
void WorldGame::setPlayer(Player* hero) {
    if (hero == player) return;
    if (hero) hero->retain();
    if (player) player->release();
    player = hero;
}

// ---- newGame ------------------------------------------------------------------------------------

void WorldGame::newGame(int level, const Rect& startRect) {
    // These lines reset flags and counters but not the record lists, to which the loaders append,
    // so a world object loads one level only.
    scoreSavePoint = 0;
    // First column, first row, end column, end row. The window starts off the map at negative
    // indices, so that matchLoadObjects, moving it a tile at a time, meets the visible tiles as
    // new ones.
    tileWindow = {-10, -10, 0, 0};
    levelMap = level;
    startGame = winGame = isTouch = isLoadReadyGo = false;
    // The default speed; loadMapProperties replaces it only if the map has a "player_speed"
    // property.
    playerSpeed = 9;
    rectSavePoint = Rect::ZERO;

    // Physics stands still through loading and the intro. getPhaseName therefore looks at this
    // switch only after the intro is done.
    if (physicsWorld) physicsWorld->setAutoStep(false);
    Sound::StopMusic();

    if (!loadTmxMap(level)) {
        // A level that cannot be played must not leave the player in an empty scene: the first
        // frame leads back to the menu.
        log("level %d cannot be played; back to the menu", level);
        // The frame loop still has to run to leave the level, hence scheduleUpdate before the
        // return. Nothing below has happened by then: there is no hero and no contact or touch
        // listener, and getPhaseName already says "ended".
        levelOver = loadFailed = true;
        scheduleUpdate();
        return;
    }
    loadMapProperties();
    loadDataEnemy();
    // Must come before the camera is placed and the hero is built: it fills startPoint, which both
    // use on a fresh start, and the idle segments that buildTerrainShape draws on.
    loadTerrain();

    const Vec2 focus = startRect.size.width > 0 ? startRect.origin : startPoint;
    const Size visible = VisibleRect::getVisibleRect().size;
    // Centres the focus on the screen by moving the map the opposite way. With a visible width of
    // 960, a focus at x 1500 puts the map at -1020; a focus at x 300 would give +180, so the clamp
    // leaves it at 0 and no gap opens at the left. The same holds for the bottom edge.
    tileMap->setPosition(-std::max(0.0f, focus.x - visible.width / 2), -std::max(0.0f, focus.y - visible.height / 2));

    loadFlyPoint();
    loadSavePoint();
    loadDataDecor();
    loadStars();
    buildPlayer(startRect);

    // Streaming depends on what is visible, so it can only start once the map has its position.
    matchLoadObjects();
    updateDecor();
    // buildPlayer has already done this for the ground under the hero; this pass covers walkers
    // spawned since then.
    buildTerrainShape();
    removeTerrainShapeOutOfSence();

    // The music starts silent and comes up when the intro says "done".
    Sound::setMusicVolume(0);
    Sound::PlayMusicF(musicName, true);

    // The controller is shared, so it has to be pointed at this level's hero before it is given a
    // command.
    ControllGame::share()->setPlayer(player);
    ControllGame::share()->moveRight();

    if (physicsWorld) {
        contactListener = ContactListener::create();
        // This reference belongs to the member pointer and is given up in the destructor. The
        // callbacks capture this world, which is why the listener is registered together with this
        // node.
        contactListener->retain();
        contactListener->onContactBegin = [this](PhysicsContact& c) { return onContactBegin(c); };
        contactListener->onContactSeparate = [this](PhysicsContact& c) { onContactSeparate(c); };
        physicsWorld->addContactListener(contactListener, this);
    }
    addTouchListener();
    scheduleUpdate();
}

// ---- the map ------------------------------------------------------------------------------------

bool WorldGame::loadTmxMap(int level) {
    const std::string file = levelFile(level);
    tileMap = TileMap::create(file);
    if (!tileMap) return false; // the loader said why
    // Checked before the map is attached, so a rejected map never becomes a child or the physics
    // space. Resetting tileMap keeps the null tests elsewhere meaningful.
    if (!tileMap->getObjectGroup("terrain")) {
        log("level: %s has no \"terrain\" object group, so it has no ground", file.c_str());
        tileMap = nullptr;
        return false;
    }
    addChild(tileMap, 1);
    // The physics works in the map's space: the camera moves the map, never a body, and the ground
    // can stay static however far the level scrolls.
    if (physicsWorld) physicsWorld->setSpaceNode(tileMap);
    setUpMap();
    return true;
}

// The body starts without shapes; activateSegment adds them as terrain comes into use. One-way
// edges get a holder of their own, apart from plain and deadly ones. The map owns the holder.
Node* WorldGame::makeEdgeHolder(const std::string& name) {
    Node* holder = Node::create();
    PhysicsBody* body = PhysicsBody::create();
    body->setStatic(true);
    holder->setPhysicsBody(body);
    tileMap->addChild(holder, kEdgeDepth, name);
    return holder;
}

void WorldGame::setUpMap() {
    // The map size is in tiles and the tile size in points, so their product is the map's extent
    // in points, as loadTerrain and loadFlyPoint compute it.
    layerSize = tileMap->getMapSize();
    tileSize = tileMap->getTileSize();
    nodeEdge = makeEdgeHolder("nodeEdge");
    nodeEdgeOW = makeEdgeHolder("nodeEdgeOW");

    // A layer may be missing, which leaves its pointer null; loadStars tests for that.
    itemLayer = tileMap->getLayer("items");
    brickLayer = tileMap->getLayer("bricks");
    bricksInfo = tileMap->getObjectGroup("bricks_info");

    for (const char* name : {"terrain", "decor", "background", "Tile Layer 6"})
        if (TileLayer* layer = tileMap->getLayer(name)) layer->setLinearFilter();
    for (TileLayer* layer : tileMap->getLayers()) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: "background_2" is shaded, "old background" is not.
        if (layer->getLayerName().rfind("background", 0) != 0) continue;
        const Size size = layer->getLayerSize();
        for (int column = 0; column < int(size.width); ++column)
            for (int row = 0; row < int(size.height); ++row) {
                // Empty cells have no tile to shade, so no sprite is asked for.
                if (layer->getGid(column, row) == 0) continue;
                if (Sprite* tile = layer->getTileSprite(Vec2(float(column), float(row)))) {
                    tile->setColor(kBackgroundShade);
                    tile->setOpacity(255);
                }
            }
    }

    // These containers are children of the map and scroll with it. They must exist before the
    // loaders run, since gates and flags are added to markerNode.
    parallaxNode = ParallaxNode::create();
    tileMap->addChild(parallaxNode, kParallaxDepth);
    enemyNode = Node::create();
    tileMap->addChild(enemyNode, kEnemyDepth);
    brickNode = Node::create();
    tileMap->addChild(brickNode, kBrickDepth);
    itemNode = Node::create();
    tileMap->addChild(itemNode, kItemDepth);
    markerNode = Node::create();
    tileMap->addChild(markerNode, kMarkerDepth);
}

void WorldGame::loadMapProperties() {
    speedScrollMap = tileMap->getProperty("speed_scroll_map").asFloat();
    keepJumpHigher = tileMap->getProperty("keep_jump_higher").asBool();
    Value speed = tileMap->getProperty("player_speed");
    // Without the null test a map lacking the property would lose the default set in newGame.
    if (!speed.isNull()) playerSpeed = speed.asFloat();
    musicName = tileMap->getProperty("music").asString();
    // Backgrounds are numbered from 1 without gaps: with bg_1, bg_2 and bg_4 the loop ends at the
    // missing bg_3 and bg_4 is never read. A malformed entry is skipped, but the count goes on.
    for (int k = 1;; ++k) {
        const std::string key = "bg_" + std::to_string(k);
        Value bg = tileMap->getProperty(key);
        if (bg.isNull()) break;
        std::vector<std::string> entry = Kit::convertJsonArrayStrToList(bg.asString());
        if (entry.size() < 3) {
            log("level %d: background %s is not [name, depth, \"ratio\"]; it is left out", levelMap, key.c_str());
            continue;
        }
        buildBg(entry[0], strTo<int>(entry[1]), strTo<float>(entry[2]));
    }
}

// ---- records ------------------------------------------------------------------------------------

void WorldGame::loadDataEnemy() {
    for (const Value& v : objectsOf(tileMap, "enemies")) {
        const ValueMap& o = v.asValueMap();
        auto* record = EnemyData::create();
        // An object at x 100, y 200, 40 wide and 60 high spawns its enemy at (120, 260). The sum y
        // + height is the object's base, as for gates, flags and decorations.
        record->position = Vec2(numberOf(o, "x") + numberOf(o, "width") / 2, numberOf(o, "y") + numberOf(o, "height"));
        record->gid = int(numberOf(o, "gid"));
        const std::string path = textOf(o, "type");
        // The text is an offset, not a point: a spawn at (120, 260) with an offset of (0, 80)
        // gives the path (120, 260) to (120, 340).
        if (!path.empty()) record->path = {record->position, record->position + strTo<Vec2>(path)};
        pendingEnemies.emplace_back(record);
    }
}

void WorldGame::loadTerrain() {
    // Defaults for a map without "win" or "door" markers: 200 points before the right edge, so 100
    // columns of 48 points give 4600.
    winPointX = doorPointX = int(tileSize.width * layerSize.width - 200);
    disableTouchStart = disableTouchEnd = 0;
    for (const Value& v : objectsOf(tileMap, "terrain")) {
        const ValueMap& o = v.asValueMap();
        // The marker names are reserved: an object bearing one is read as a position only, and any
        // polyline it has is ignored.
        const std::string name = textOf(o, "name");
        const float x = numberOf(o, "x");
        if (name == "win") {
            winPointX = int(x);
        } else if (name == "player") {
            startPoint = Vec2(x, numberOf(o, "y"));
        } else if (name == "door") {
            doorPointX = int(x);
        } else if (name == "disable_touch_start") {
            disableTouchStart = x;
        } else if (name == "disable_touch_end") {
            disableTouchEnd = x;
        } else {
            std::vector<Vec2> points = Kit::convertPolyLine(o);
            // Neighbouring points are paired, so n points give up to n - 1 segments, and fewer
            // than two give none.
            for (size_t i = 1; i < points.size(); ++i) {
                const Vec2& a = points[i - 1];
                const Vec2& b = points[i];
                // Two equal points have no length and would make an edge without a direction.
                if (a == b) continue;
                // The rectangle is normalised, while the two ends keep their file order. From
                // (100, 50) to (40, 80) the origin is (40, 50) and the size 60 by 30.
                Rect rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y));
                idleTerrain.emplace_back(TerrainMapData::create(name, rect, nullptr, {a, b}));
            }
        }
    }
}

void WorldGame::loadFlyPoint() {
    const float mapHeight = layerSize.height * tileSize.height;
    for (const Value& v : objectsOf(tileMap, "fly_point")) {
        const ValueMap& o = v.asValueMap();
        const float x = numberOf(o, "x"), y = numberOf(o, "y"), w = numberOf(o, "width"), h = numberOf(o, "height");
        // From a little below the gate's bottom up past the top of the map.
        flyZones.emplace_back(x, y + h - 30, w, mapHeight + 300);
        // The zone is already recorded, so a gate works even when the cache has no skeleton to
        // show for it.
        if (SkeletonAnimation* gate = SkeletonRendererCache::share()->getSkeletonAnimation("gate")) {
            gate->setName("gate");
            gate->setPosition(x + w / 2, y + h);
            markerNode->addChild(gate);
            gate->setAnimation(0, "show", true);
        }
    }
}

void WorldGame::loadSavePoint() {
    for (const Value& v : objectsOf(tileMap, "save_point")) {
        const ValueMap& o = v.asValueMap();
        const float x = numberOf(o, "x"), y = numberOf(o, "y"), w = numberOf(o, "width"), h = numberOf(o, "height");
        auto* record = SavePointData::create(Rect(x, y + h, w, h));
        // Without a flag skeleton the checkpoint is still recorded, with a null skeleton that
        // users of the record must test for.
        if (SkeletonAnimation* flag = SkeletonRendererCache::share()->getSkeletonAnimation("flag")) {
            markerNode->addChild(flag);
            flag->setPosition(x + w / 2, y + h);
            flag->setAnimation(0, "below", true);
            flag->setName("flag");
            record->skeleton = flag;
        }
        savePoints.emplace_back(record);
    }
}

void WorldGame::loadDataDecor() {
    for (const Value& v : objectsOf(tileMap, "decor")) {
        const ValueMap& o = v.asValueMap();
        const float x = numberOf(o, "x"), y = numberOf(o, "y"), w = numberOf(o, "width"), h = numberOf(o, "height");
        // Held by a Retained from the start, so the record stays alive until the list takes its
        // own reference. A record that could not be made is skipped.
        Retained<DecorData> record(
            DecorData::create(Rect(x, y + h, w, h), int(numberOf(o, "gid")), numberOf(o, "rotation")));
        if (!record) continue;
        // A decoration mirrored in Tiled is drawn mirrored.
        auto flag = [&o](const char* key) {
            auto it = o.find(key);
            return it != o.end() && it->second.asBool();
        };
        record->flipX = flag("flipX");
        record->flipY = flag("flipY");
        // Ordered by left edge; among equal edges the later object comes first.
        auto at = std::find_if(decors.begin(), decors.end(),
                               [&](const Retained<DecorData>& d) { return d->rect.getMinX() >= x; });
        // Inserting in place keeps the list sorted after every object: a left edge of 200 goes
        // between 100 and 300.
        decors.insert(at, record);
    }
}

void WorldGame::loadStars() {
    if (!itemLayer) return;
    auto* table = TmxGidData::share();
    // All stars of the map are built at once, wherever the camera is. Columns form the outer loop
    // because the stars are numbered in this order; swapping the loops would renumber them.
    for (int column = 0; column < int(layerSize.width); ++column)
        for (int row = 0; row < int(layerSize.height); ++row) {
            int gid = itemLayer->getGid(column, row);
            if (gid <= 0) continue;
            TmxGidData::Entry entry = table->getDataWithGid(gid);
            auto name = entry.find("name");
            if (name != entry.end() && name->second == "bao_cake") loadItemAtCoord(Vec2(float(column), float(row)));
        }
}

void WorldGame::buildPlayer(const Rect& startRect) {
    const std::string skin = UserData::share()->getSKinSelected();
    auto* skins = myData::DataSkin::share();
    auto record = skin.empty() ? skins->getDataDefault() : skins->getDataByPackId(skin);
    // The key is tested first because operator[] would insert an empty entry.
    const std::string spine = record.count("spine") ? record["spine"] : std::string();
    if (spine.empty()) log("level %d: the hero's skin \"%s\" names no skeleton", levelMap, skin.c_str());
    heroSkeleton = spine;

    // Set before the early return below. After a continue, the same checkpoint stays in force
    // until another is reached.
    rectSavePoint = startRect;
    SkeletonAnimation* node = SkeletonRendererCache::share()->getSkeletonAnimation(spine);
    // The level then has no hero: player stays null, and heroBox answers with a zero rectangle.
    if (!node) return;
    // A continue at a rectangle with origin (1000, 200) and width 60 puts the hero at (1030, 210),
    // 10 points above its bottom edge.
    node->setPosition(startRect.size.width != 0 ? Vec2(startRect.getMidX(), startRect.getMinY() + 10) : startPoint);
    tileMap->addChild(node, kHeroDepth);
    node->setSkin("average");
    node->setName("gohan");

    // The hero must be set before terrain is built, because buildTerrainShape looks for segments
    // under it.
    setPlayer(Player::create(node, this));
    buildTerrainShape(); // ground exists under the hero before its body does
    player->buildPhysics();
    // The hero sleeps until loadReadyGo wakes it.
    player->setAnimationSleep();
    player->setPlayerSpeed(playerSpeed);
}

// ---- what the level holds -----------------------------------------------------------------------

size_t WorldGame::getActorCount() const {
    return bricks.size() + items.size() + stars.size() + walkers.size() + flyers.size();
}

Rect WorldGame::heroBox() const { return player ? player->boundingBox() : Rect::ZERO; }

Rect WorldGame::visibleRectInMap() const {
    Rect visible = VisibleRect::getVisibleRect();
    // Only the origin is converted, so the size stays in screen points. With the map at x -1020, a
    // screen origin of 0 becomes 1020. Without a map the rectangle stays in screen space.
    if (tileMap) visible.origin = tileMap->toLocal(visible.origin);
    return visible;
}

bool WorldGame::isEndDialogOpen() {
    return isDialogOpen(DialogName::GAME_OVER) || isDialogOpen(DialogName::GAME_WIN) ||
           isDialogOpen(DialogName::PLAY_CONTINUE);
}

std::string WorldGame::getPhaseName() const {
    // The tests run from the end of the level back to its start and then forward, and the first
    // match wins. An open end dialog therefore hides every other phase, and "won" is reported only
    // while physics runs and play has started.
    if (levelOver || isEndDialogOpen()) return "ended";
    if (!isLoadReadyGo) return "loaded";
    if (!readyShown) return "intro_scheduled";
    if (!introDone) return "intro";
    if (physicsWorld && !physicsWorld->isAutoStep()) return "paused";
    if (!startGame) return "frozen";
    if (winGame) return "won";
    return "play";
}
