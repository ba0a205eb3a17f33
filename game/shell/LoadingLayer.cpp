/*
 * Shows a layout with a tip and a running hero, counts down the length of one "run" animation,
 * then builds the game. init() finds the timeline and hero, onEnter() sets the countdown and
 * starts both animations, and update() creates the GameLayer. Without a timeline the countdown
 * stays at 0 and the level starts on the first update.
 */
#include "shell/LoadingLayer.h"

#include "assets/DataSkin.h"
#include "assets/Factory.h"
#include "assets/SkeletonRendererCache.h"
#include "core/Log.h"
#include "core/Random.h"
#include "persistence/UserData.h"
#include "scene/Scene.h"
#include "shell/GameLayer.h"
#include "shell/TranScene.h"
#include "stage/Stage.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "utils/VisibleRect.h"

using namespace engine;

// init() picks with random(0, 7), so a change in the number of tips must be made there too.
const std::array<const char*, 8> LoadingLayer::kTips = {
    "Some bananas can not eat",
    "Tap to jump",
    "Hold to jump higher",
    "Tail give you ability double jump",
    "Cloud give you ability fly",
    "Sword give you ability attack monsters",
    "Tap when jump on monster to jump higher",
    "Dangerous everywhere. Becareful!",
};

bool LoadingLayer::init() {
    if (!Layer::init()) return false;
    Node* root = Factory::share()->getNodeCSB("cos/loading.csb");
    if (root) {
        root->setPosition(VisibleRect::center());
        addChild(root);
        _timeline = dynamic_cast<Timeline*>(root->getUserObject());
        if (auto* tip = dynamic_cast<Text*>(root->getChildByName("Text_1")))
            tip->setString(kTips[size_t(random(0, 7))]);

        std::string skin = UserData::share()->getSKinSelected();
        auto* skins = myData::DataSkin::share();
        // No selected skin means the default record; a record without "spine" leaves the name
        // empty.
        auto record = skin.empty() ? skins->getDataDefault() : skins->getDataByPackId(skin);
        std::string spine = record.count("spine") ? record["spine"] : "";
        if (Node* holder = root->getChildByName("spineGohan")) {
            _hero = SkeletonRendererCache::share()->getSkeletonAnimation(spine);
            if (_hero) {
                _hero->setName(spine);
                holder->addChild(_hero);
                _hero->setSkin("average");
                _hero->setPosition(0, 0);
            }
        }
    } else {
        log("loading: cos/loading.csb is missing; the level starts without its loading screen");
    }
    if (auto* curtain = TranScene::create()) {
        addChild(curtain);
        curtain->goIn();
    }
    return true;
}

void LoadingLayer::onEnter() {
    Layer::onEnter();
    if (_timeline) {
        auto info = _timeline->findAnimation("run");
        // Frames become seconds at 60 a second: a run from 0 to 120 gives 2 seconds. The animation
        // loops, so this countdown, not its end, closes the screen.
        _timeRemaining = float(info.endIndex - info.startIndex) / 60.0f;
        _timeline->play("run", true);
    }
    if (_hero) _hero->setAnimation(0, "move", true);
    scheduleUpdate();
}

void LoadingLayer::update(float dt) {
    if (_started) return;
    if (_timeRemaining > 0) _timeRemaining -= dt;
    if (_timeRemaining <= 0) {
        // Set before anything is built, so the level starts once even if update() is called again.
        _started = true;
        unscheduleUpdate();
        auto* game = GameLayer::create();
        if (!game) return;
        // Must precede newGame(), which hands the physics world made here to the level's world.
        game->replaceScenePhysics();
        game->newGame(_levelMap, 0, {}, Rect(0, 0, 0, 0));
    }
}

void LoadingLayer::replaceScene() {
    Scene* scene = Scene::create();
    scene->addChild(this, 5);
    Stage::getInstance()->replaceScene(scene);
}
