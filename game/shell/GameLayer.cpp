#include "shell/GameLayer.h"

#include "controls/ControllGame.h"
#include "controls/ControllTivi.h"
#include "controls/Hud.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "input/EventDispatcher.h"
#include "persistence/UserData.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "screens/PlayContinue.h"
#include "services/AnalyticsManager.h"
#include "services/OrvAdsManager.h"
#include "services/Utils.h"
#include "shell/TranScene.h"
#include "stage/Stage.h"
#include "utils/Kit.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;

PhysicsWorld* GameLayer::_physicsWorld = nullptr;

namespace {
// The world belongs to the game scene, which the stage's reset (an earlier stage) has let go.
[[maybe_unused]] const bool g_physicsWorldListed =
    (Resets::add(ResetStage::Game, "game.physics-world", [] { GameLayer::_physicsWorld = nullptr; }), true);
} // namespace

bool GameLayer::init() {
    if (!Layer::init()) return false;
    // The layer still covers the screen from its origin, but scales about the screen's middle:
    // the hero's win zooms the level towards the middle, not towards the top-right corner.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setPosition(VisibleRect::center());
    // A level starts with a clean TV-remote registry: the screens before it registered their own.
    ControllTivi::share()->groups.clear();
    if (auto* curtain = TranScene::create()) {
        addChild(curtain, 10);
        curtain->goIn();
    }
    return true;
}

void GameLayer::replaceScenePhysics() {
    Scene* scene = Scene::createWithPhysics();
    _physicsWorld = scene->getPhysicsWorld();
    _physicsWorld->setSpeed(5.0f);
    _physicsWorld->setSubsteps(10);
    scene->addChild(this, 0, "GameLayer");
    Stage::getInstance()->replaceScene(scene);
}

void GameLayer::newGame(int level, int score, std::vector<std::string> stars, const Rect& startRect) {
    _level = level;
    _score = score;
    _startRect = startRect;

    _hud = Hud::create();
    if (_hud) {
        addChild(_hud, 2);
        _hud->plusScore(score);
    }

    auto* ads = OrvAdsManager::getInstance();
    if (!ads->isRewardAdReady()) ads->loadRewardAd("");
    ads->loadInterstitial("");
    Utils::checkAndSetNotificationOffline();
    AnalyticsManager::shared()->missionStart(level);

    // A fresh start (not a continue) gives back both ways of continuing.
    if (score == 0) {
        PlayContinue::_canWatch = true;
        PlayContinue::_canInvited = true;
    }
    if (stars.empty()) stars = Kit::convertJsonArrayStrToList(UserData::share()->getNumberStar(level));
    _stars = std::move(stars);
    for (size_t i = 0; i < _stars.size(); ++i)
        if (_hud && _stars[i] == "enable") _hud->eatStar(int(i), "enable");

    _world = WorldGame::create();
    if (_world) {
        _world->setPhysicsWorld(_physicsWorld);
        addChild(_world, 1);
        _world->setHud(_hud);
        _world->newGame(level, startRect);
    }

    // The controller follows the game from level to level; here it only lends the world its calls.
    if (ControllGame* controller = ControllGame::share()) {
        controller->removeFromParent();
        addChild(controller, 2);
        controller->setVisible(false);
    }
    if (_hud) _hud->setWorldGame(_world);
    enableKeyHandling();
}

GameLayer* GameLayer::playLevel(int level, int score, std::vector<std::string> stars, const Rect& startRect) {
    GameLayer* game = GameLayer::create();
    if (!game) return nullptr;
    game->replaceScenePhysics();
    game->newGame(level, score, std::move(stars), startRect);
    return game;
}

bool GameLayer::pauseRunningLevel() {
    Scene* scene = Stage::getInstance()->getRunningScene();
    auto* game = scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
    Hud* hud = game ? game->getHud() : nullptr;
    return hud && hud->pauseIfPlaying();
}

void GameLayer::forwardKeyToNavigator(KeyCode key) {
    ControllTivi* tivi = ControllTivi::share();
    switch (key) {
    case KeyCode::LEFT_ARROW: tivi->selectButtonLeft(); break;
    case KeyCode::RIGHT_ARROW: tivi->selectButtonRight(); break;
    case KeyCode::UP_ARROW: tivi->selectButtonTop(); break;
    case KeyCode::DOWN_ARROW: tivi->selectButtonBot(); break;
    case KeyCode::ENTER: tivi->runCallBack(); break;
    default: break;
    }
}

void GameLayer::enableKeyHandling() {
    if (_keysEnabled) return;
    _keysEnabled = true;
    auto* keys = KeyListener::create();
    keys->onKeyPressed = [](KeyCode key, Event*) { forwardKeyToNavigator(key); };
    EventDispatcher::getInstance()->addListenerForNode(keys, this);
}
