/*
 * Shows a splash picture while counting frame time, then loads the shared tables and the player's
 * progress and switches to the next screen. createScene() wraps the layer in a scene, init()
 * builds the picture and schedules update(), and update() calls changeSceneMenu() once the time is
 * past one second. The time is static, so it outlives the layer; a reset of the Game stage sets it
 * back to 0.
 */
#include "shell/LayerWelcome.h"

#include "assets/DataSkin.h"
#include "assets/SkeletonRendererCache.h"
#include "assets/TmxGidData.h"
#include "core/Resets.h"
#include "persistence/UserData.h"
#include "scene/ColorLayer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "services/OrvAdsManager.h"
#include "services/OrvPlatform.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingLayer.h"
#include "shell/MenuLayer.h"
#include "shell/Sound.h"
#include "utils/VisibleRect.h"

using namespace engine;

float LayerWelcome::_timeSplash = 0;

namespace {
[[maybe_unused]] const bool g_splashTimeListed =
    (engine::Resets::add(engine::ResetStage::Game, "game.splash-time", [] { LayerWelcome::_timeSplash = 0; }), true);
} // namespace

Scene* LayerWelcome::createScene() {
    Scene* scene = Scene::create();
    if (scene) {
        if (auto* layer = LayerWelcome::create()) scene->addChild(layer);
    }
    return scene;
}

bool LayerWelcome::init() {
    if (!Layer::init()) return false;
    if (auto* white = ColorLayer::create(Rgba(255, 255, 255, 255))) addChild(white);
    OrvPlatform::getInstance()->fbremote_fetchAndActive();
    if (auto* splash = Sprite::create("res/splash.png")) {
        splash->setPosition(VisibleRect::center());
        addChild(splash, 10);
    }
    OrvAdsManager::getInstance()->setBannerVisible(false);
    scheduleUpdate();
    return true;
}

void LayerWelcome::update(float dt) {
    _timeSplash += dt;
    if (_timeSplash > 1 && _timeSplash < 20) {
        changeSceneMenu();
        // 99 lies outside the 1 to 20 window, so neither this layer nor a later splash hands off
        // again until the time is reset.
        _timeSplash = 99;
        unscheduleUpdate();
    }
}

void LayerWelcome::changeSceneMenu() {
    SpriteFrameCache::getInstance()->addSheet("tiles.plist");
    SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
    TmxGidData::share()->load("tmx_data.xml");
    myData::DataSkin::share()->load("skin_data.xml");
    Sound::PreloadSound("sound.json");
    UserData::share();
    // Must come before the choice below, which reads the saved progress.
    UserData::share()->Load();

    if (int level = AppDelegate::getStartLevel(); level > 0) {
        // Asked for on the command line: straight to that level's loading screen.
        if (auto* loading = LoadingLayer::create()) {
            loading->replaceScene();
            // Setting the level after the scene change is early enough: LoadingLayer uses it when
            // its countdown ends.
            loading->setLevelMap(level);
        }
    } else if (UserData::share()->getLevelMapComplete() != 0) {
        if (auto* menu = MenuLayer::create()) menu->replaceScene();
    } else if (auto* loading = LoadingLayer::create()) {
        loading->replaceScene();
        loading->setLevelMap(1);
    }
}
