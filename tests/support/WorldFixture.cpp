/*
 * Loads the game's tables on top of the service setup and drives a real level through its scene.
 * The helpers find the layer, world and hero again from the running scene at each call, so they
 * keep working after a restart replaces those objects. Touches go through the event queue and take
 * effect only when frames run, whereas teleportHero changes nodes and bodies at once.
 */
#include "WorldFixture.h"

#include <filesystem>
#include <fstream>

#include "GameFixture.h"
#include "actors/Player.h"
#include "assets/DataSkin.h"
#include "assets/SkeletonRendererCache.h"
#include "assets/TmxGidData.h"
#include "persistence/UserData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/SpriteFrameCache.h"
#include "shell/GameLayer.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "world/WorldGame.h"

namespace tarbo::test {

void WorldFixture::SetUp() {
    ServicesFixture::SetUp();
    auto* files = engine::Files::getInstance();
    // The fixture maps live beside the shipped data tree, in the source tree.
    files->setSearchPaths({writable().path(), TARBO_DATA_DIR "/../tests/fixtures/world", "res", "cos", "spine"});
    // The loads from here on look up relative names, so the search paths have to be set first.
    engine::SpriteFrameCache::getInstance()->addSheet("tiles.plist");
    SkeletonRendererCache::share()->setPath("spine/");
    TmxGidData::share()->load("tmx_data.xml");
    myData::DataSkin::share()->load("skin_data.xml");
    Sound::PreloadSound("sound.json");
    UserData::share()->Load();
}

void WorldFixture::TearDown() {
    ServicesFixture::TearDown();
    engine::Files::getInstance()->setSearchPaths({});
}

WorldGame* WorldFixture::startLevel(int level, const engine::Rect& startRect, int score) {
    auto* layer = GameLayer::create();
    layer->replaceScenePhysics();
    layer->newGame(level, score, {}, startRect);
    // The helpers look for the layer in the running scene, so without this frame game() would not
    // find the new one.
    frames(1);
    return layer->getWorldGame();
}

int WorldFixture::untilPlay(int maxFrames) {
    return framesUntil(
        [&] {
            // The world is fetched anew on each frame, and a null one just counts as not playing
            // yet.
            WorldGame* w = world();
            return w && w->getStartGame() && w->getPhysicsWorld()->isAutoStep();
        },
        maxFrames);
}

void WorldFixture::press() {
    engine::EventDispatcher::getInstance()->queueTouchBegan(kTouchId, engine::Vec2(640, 360));
}

void WorldFixture::release() {
    engine::EventDispatcher::getInstance()->queueTouchEnded(kTouchId, engine::Vec2(640, 360));
}

GameLayer* WorldFixture::game() const {
    engine::Scene* scene = engine::Stage::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
}

WorldGame* WorldFixture::world() const {
    GameLayer* g = game();
    return g ? g->getWorldGame() : nullptr;
}

Player* WorldFixture::hero() const {
    WorldGame* w = world();
    return w ? w->getPlayer() : nullptr;
}

// Needs a live hero: unlike hero(), this and the queries below do not check for null.
engine::Vec2 WorldFixture::heroAt() const { return hero()->getSpineNode()->getPosition(); }

engine::Vec2 WorldFixture::heroOnScreen() const { return world()->getTileMap()->toWorld(heroAt()); }

engine::Vec2 WorldFixture::heroVelocity() const { return hero()->getMainBody()->getVelocity(); }

bool WorldFixture::heroOnGround() const { return !hero()->getContactsBottom().empty(); }

void WorldFixture::teleportHero(const engine::Vec2& feet) {
    Player* h = hero();
    h->getSpineNode()->setPosition(feet);
    // The wheel sits 10 above the feet, so feet at (100, 200) put it at (100, 210). Both
    // velocities are cleared so that earlier motion does not carry on from the new place.
    if (engine::Node* wheel = h->getWheelNode()) wheel->setPosition(feet + engine::Vec2(0, 10));
    if (engine::PhysicsBody* body = h->getMainBody()) body->setVelocity(engine::Vec2());
    if (engine::PhysicsBody* body = h->getWheelBody()) body->setVelocity(engine::Vec2());
}

void WorldFixture::writeMap(int level, const std::string& tmx) {
    std::filesystem::create_directories(writable().path() + "/map");
    std::ofstream(writable().path() + "/map/lv_" + std::to_string(level) + ".tmx") << tmx;
    // Drops remembered lookups, so that a name resolved earlier can now lead to the file just
    // written. Call writeMap before startLevel.
    engine::Files::getInstance()->forgetLookups();
}

} // namespace tarbo::test
