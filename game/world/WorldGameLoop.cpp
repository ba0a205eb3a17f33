// The level world's heartbeat: the frame's rules in their fixed order, the ready-and-go intro, the
// camera, the endless parallax backgrounds, the decorations and the level's touch.
#include "world/WorldGame.h"

#include <algorithm>
#include <cmath>

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "actors/Player.h"
#include "assets/SkeletonRendererCache.h"
#include "assets/TmxGidData.h"
#include "controls/ControllGame.h"
#include "core/Files.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "physics/PhysicsWorld.h"
#include "scene/ParallaxNode.h"
#include "scene/Sprite.h"
#include "shell/MenuLayer.h"
#include "shell/ModalDialog.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
constexpr int kReadyDepth = 10;
// The camera eases vertically by a tenth of the distance, but never by less than this.
constexpr float kCameraMinStep = 3;
// After the win point the camera may drift back towards the hero, this far per frame at most.
constexpr float kCameraBackStep = 5;

bool tutorialOpen() { return isDialogOpen(DialogName::TUTORIAL); }

/// The map's position on one axis kept so that nothing beyond its two edges shows: `low` is the
/// screen's near edge, `high` its far edge. A map shorter than the screen keeps its near edge on the
/// screen's near edge (else the two rules would take turns every frame).
float clampToScreen(float position, float mapLength, float low, float high) {
    if (position > low) return low;
    if (position + mapLength < high) return std::min(low, high - mapLength);
    return position;
}
} // namespace

// ---- the frame ----------------------------------------------------------------------------------

void WorldGame::update(float dt) {
    ++levelFrame;
    if (loadFailed) {
        unscheduleUpdate();
        if (auto* menu = MenuLayer::create()) menu->replaceScene();
        return;
    }
    if (!winGame) checkGetCoin();
    updateBg(dt);
    if (!tutorialOpen() && !isLoadReadyGo) runReadyGo();
    if (!physicsWorld || !physicsWorld->isAutoStep()) return; // the intro, a pause, a transformation

    const bool interrupted = levelOver || isEndDialogOpen() || tutorialOpen();
    if (!interrupted) {
        if (startGame && !winGame) tileMap->setPositionX(tileMap->getPositionX() - speedScrollMap * 60 * dt);
        viewPointCenter(dt);
    }

    matchLoadObjects();
    buildTerrainShape();
    removeTerrainShapeOutOfSence();

    const Rect box = heroBox();
    matchAddShapeItems(box);
    matchRemoveShapeItems(box);

    if (!tutorialOpen() && startGame) {
        if (player) player->update(dt);
        updateItem(dt);
        updateEnemies(dt);
    }

    const float heroX = player ? player->getSpineNode()->getPositionX() : startPoint.x;
    touchBlocked = disableTouchStart < heroX && heroX < disableTouchEnd;

    pushItemkOutOfSceneToTmxItemLayer();
    pushEnemykOutOfSceneToEnemyData();

    if (levelOver || isEndDialogOpen()) return;

    matchEndGame();
    // A life or the level that ended here ends the frame's rules too: a dead hero takes no
    // checkpoint, swings no sword and makes no jump.
    if (levelOver) return;
    matchAutoAttack();
    matchAttack();
    matchEndFly();
    matchSavePoint();
    updateDecor();
    if (player) player->matchJump();
}

// ---- the intro ----------------------------------------------------------------------------------

void WorldGame::runReadyGo() {
    isLoadReadyGo = true;
    runAction(Sequence::create(Delay::create(1), Call::create([this] { loadReadyGo(); })));
}

void WorldGame::loadReadyGo() {
    readyShown = true;
    auto startPlay = [this] {
        introDone = true;
        Sound::setMusicVolume(1);
        if (physicsWorld) physicsWorld->setAutoStep(true);
    };
    SkeletonAnimation* ready = SkeletonRendererCache::share()->getSkeletonAnimation("ready");
    Clip* entry = nullptr;
    if (ready) {
        ready->setName("ready");
        ready->setPosition(VisibleRect::center());
        addChild(ready, kReadyDepth); // on the world, not the map: it does not scroll
        entry = ready->setAnimation(0, "animation", false);
    }
    if (player) player->setAnimationwakeup();
    Sound::PlaySoundEffect("ready", false);
    if (!entry) {
        // Without the intro's "done" the level would stay frozen for ever.
        log("level %d: the \"ready\" skeleton has no \"animation\"; play starts at once", levelMap);
        startPlay();
        return;
    }
    ready->setTrackEventListener(entry, [startPlay](Clip*, const SkeletonEvent& event) {
        if (event.getName() == "go")
            Sound::PlaySoundEffect("go", false);
        else if (event.getName() == "done")
            startPlay();
    });
}

// ---- the camera ---------------------------------------------------------------------------------

void WorldGame::viewPointCenter(float) {
    if (!tileMap) return;
    const Vec2 focus = player ? player->getSpineNode()->getPosition() : startPoint;
    const Vec2 onScreen = tileMap->toWorld(focus);
    const Vec2 centre = VisibleRect::center();
    Vec2 map = tileMap->getPosition();

    if (onScreen.x > centre.x || winGame) {
        float dx = onScreen.x - centre.x;
        if (winGame && dx < -kCameraBackStep) dx = -kCameraBackStep;
        map.x =
            clampToScreen(map.x - dx, tileSize.width * layerSize.width, VisibleRect::left().x, VisibleRect::right().x);
    }
    if (onScreen.y != centre.y) {
        float d = onScreen.y - centre.y;
        if (std::fabs(d) > kCameraMinStep) {
            d /= 10;
            if (d > 0 && d < kCameraMinStep) d = kCameraMinStep;
            if (d < 0 && d > -kCameraMinStep) d = -kCameraMinStep;
        }
        map.y = clampToScreen(map.y - d, tileSize.height * layerSize.height, 0, VisibleRect::getVisibleHeight());
    }
    tileMap->setPosition(map);
}

// ---- backgrounds --------------------------------------------------------------------------------

void WorldGame::buildBg(const std::string& name, int depth, float ratio) {
    if (!parallaxNode) return;
    Node* strip = Node::create();
    parallaxNode->addChild(strip, depth, Vec2(ratio, 0), Vec2::ZERO);
    auto& sprites = backgrounds[name];
    Rect r;
    for (int k = 1;; ++k) {
        const std::string file = "bg/" + name + "_" + std::to_string(k) + ".png";
        if (Files::getInstance()->fullPath(file).empty()) break;
        Sprite* sprite = Sprite::create(file);
        if (!sprite) break;
        sprite->setAnchorPoint(Vec2::ZERO);
        // Each image overlaps the one before by a point, so no seam shows.
        sprite->setPosition(r.getMaxX() - 1, 0);
        strip->addChild(sprite);
        sprites.push_back(sprite);
        r = sprite->getBoundingBox();
    }
    if (sprites.empty())
        log("level %d: background \"%s\" has no images bg/%s_1.png...", levelMap, name.c_str(), name.c_str());
}

void WorldGame::updateBg(float dt) {
    const float s = 60 * dt;
    auto screenBox = [](const Sprite* sprite) {
        const Node* parent = sprite->getParent();
        return parent ? parent->getWorldTransform().applyToRect(sprite->getBoundingBox()) : sprite->getBoundingBox();
    };
    size_t sprites = 0;
    for (const auto& [name, list] : backgrounds) sprites += list.size();
    // A strip wraps by at most one image per image and pass; more would mean images too narrow to
    // cover the screen, which must not hang the frame.
    const size_t limit = 2 * sprites + 2;
    for (size_t round = 0; round < limit; ++round) {
        bool changed = false;
        for (auto& [name, list] : backgrounds) {
            if (list.empty()) continue;
            Sprite* first = list.front();
            const Rect b = screenBox(first);
            if (b.getMaxX() < -0.5f * b.size.width) {
                first->setPositionX(list.back()->getBoundingBox().getMaxX() - s);
                list.erase(list.begin());
                list.push_back(first);
                changed = true;
            }
        }
        for (auto& [name, list] : backgrounds) {
            if (list.empty()) continue;
            Sprite* first = list.front();
            const Rect b = screenBox(first);
            if (b.getMinX() > -0.25f * b.size.width) {
                Sprite* back = list.back();
                back->setPositionX(first->getBoundingBox().getMinX() - back->getBoundingBox().size.width + s);
                list.pop_back();
                list.insert(list.begin(), back);
                changed = true;
            }
        }
        if (!changed) break;
    }
}

// ---- decorations --------------------------------------------------------------------------------

void WorldGame::updateDecor() {
    if (!markerNode) return;
    const Rect v = visibleRectInMap();
    auto* cache = SkeletonRendererCache::share();
    std::vector<DecorData*> gone;
    for (auto& record : decors) {
        DecorData* r = record.get();
        if (r->skeleton) {
            if (v.getMinX() > r->rect.getMaxX() + r->rect.size.width) {
                cache->pushSkeletonAnimation(r->skeleton->getName(), r->skeleton);
                r->skeleton = nullptr;
                gone.push_back(r);
            }
        } else if (r->rect.intersects(v)) {
            TmxGidData::Entry entry = TmxGidData::share()->getDataWithGid(r->gid);
            auto name = entry.find("name");
            if (name == entry.end() || name->second.empty()) {
                log("level %d: decoration gid %d has no skeleton name in the tile-gid table; left out", levelMap,
                    r->gid);
                gone.push_back(r);
                continue;
            }
            SkeletonAnimation* node = cache->getSkeletonAnimation(name->second);
            if (!node) continue;
            node->setName(name->second);
            node->setAnimation(0, "show", true);
            r->place(node); // a node from the cache may have been mirrored for another decoration
            markerNode->addChild(node);
            r->skeleton = node;
        } else if (r->rect.getMaxX() < v.getMinX()) {
            gone.push_back(r); // passed without ever being seen
        } else if (r->rect.getMinX() > v.getMaxX()) {
            break; // ordered by left edge: nothing further is in view
        }
    }
    if (gone.empty()) return;
    std::erase_if(decors, [&](const Retained<DecorData>& d) {
        return std::find(gone.begin(), gone.end(), d.get()) != gone.end();
    });
}

// ---- the touch ----------------------------------------------------------------------------------

void WorldGame::addTouchListener() {
    if (touchListener) return;
    touchListener = TouchListener::create();
    touchListener->retain();
    touchListener->setSwallowTouches(true);
    touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A touch the system takes away (a call, a lost window focus) has ended too: the level must not
    // go on believing a finger is down, with a jump waiting for the landing.
    touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    EventDispatcher::getInstance()->addListenerForNode(touchListener, this);
}

bool WorldGame::onTouchBegan(Touch*, Event*) {
    if (touchBlocked) return false;
    if (!physicsWorld || !physicsWorld->isAutoStep()) return false;
    if (isEndDialogOpen() || levelOver) return false;
    if (player && player->getTransformState() == "dead") return false;
    if (!startGame || winGame) return false;
    ControllGame::share()->jump();
    setIsTouch(true);
    return true;
}

void WorldGame::onTouchEnded(Touch*, Event*) {
    if (keepJumpHigher) ControllGame::share()->stopJump();
    if (player) player->setIsJump(false);
    setIsTouch(false);
}
