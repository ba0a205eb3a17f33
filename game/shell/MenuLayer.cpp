/*
 * Builds the main menu with its animated figures, play button, music and curtain, and leads from
 * it into the game. init() gives one handler to both touch and key focus, so both ways of pressing
 * play reach cb_play(). That method animates the button and, on release, starts a curtain and goes
 * to the level map or to level 1. replaceScene() and runScene() put the layer into a new scene of
 * its own.
 */
#include "shell/MenuLayer.h"

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "assets/Factory.h"
#include "assets/SkeletonRendererCache.h"
#include "controls/FocusScope.h"
#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "persistence/UserData.h"
#include "scene/Scene.h"
#include "screens/LevelMapLayer.h"
#include "services/AnalyticsManager.h"
#include "services/Utils.h"
#include "shell/GameLayer.h"
#include "shell/LoadingLayer.h"
#include "shell/Sound.h"
#include "shell/TranScene.h"
#include "stage/Stage.h"
#include "ui/Button.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {

// The name serves both to fetch the skeleton and as its node name; one that can't be fetched is
// left out.
void addLoopingSkeleton(Node* parent, const char* name, const char* animation) {
    SkeletonAnimation* skeleton = SkeletonRendererCache::share()->getSkeletonAnimation(name);
    if (!skeleton) return;
    skeleton->setName(name);
    skeleton->setAnimation(0, animation, true);
    parent->addChild(skeleton);
}

/// The play button's wiggle: a pause, a quick shake, a longer pause.
Action* wiggle() {
    // The turns add up to 5 - 10 + 10 - 10 + 5 = 0 degrees, so the button does not drift as the
    // cycle repeats. One cycle lasts 1 + 0.4 + 2 = 3.4 seconds.
    return Forever::create(Sequence::create(Delay::create(1), RotateBy::create(0.05f, 5), RotateBy::create(0.1f, -10),
                                            RotateBy::create(0.1f, 10), RotateBy::create(0.1f, -10),
                                            RotateBy::create(0.05f, 5), Delay::create(2)));
}

} // namespace

bool MenuLayer::init() {
    if (!Layer::init()) return false;
    AnalyticsManager::shared()->logEvent("LAYER_MENU_MAIN");

    // Keys: Enter plays, Back leaves the game (the menu is the first screen a returning player meets).
    FocusScope* focus = FocusScope::attachTo(this);
    focus->setBackAction([] { Stage::getInstance()->end(); });

    Node* root = Factory::share()->getNodeCSB("cos/menu.csb");
    if (root) {
        root->setPosition(VisibleRect::center());
        addChild(root, 1, "rootNode");
        if (Node* spineNode = root->getChildByName("spineNode")) {
            addLoopingSkeleton(spineNode, "menu_board", "stand");
            addLoopingSkeleton(spineNode, "dragon_menu", "stand");
            addLoopingSkeleton(spineNode, "gohan_menu", "animation");
        }
        if (Node* facebook = root->getChildByName("facebook_btn")) facebook->setVisible(false);
        if (auto* play = dynamic_cast<Button*>(root->getChildByName("play_btn"))) {
            // Captures the layer, so the handler must not be called after the layer is gone.
            auto handler = [this](RefCounted* sender, Widget::TouchPhase event) { cb_play(sender, event); };
            play->onTouch(handler);
            focus->addButton(play, handler);
            play->runAction(wiggle());
        }
    } else {
        log("menu: cos/menu.csb is missing; the menu shows nothing to press");
    }

    Sound::PlayMusicF("bg_music_menu", true);
    if (auto* curtain = TranScene::create()) {
        addChild(curtain);
        curtain->goIn();
    }

    auto* keys = KeyListener::create();
    keys->onKeyPressed = [](KeyCode key, Event*) { GameLayer::forwardKeyToNavigator(key); };
    EventDispatcher::getInstance()->addListenerForNode(keys, this);
    return true;
}

void MenuLayer::replaceScene() {
    Scene* scene = Scene::create();
    scene->addChild(this);
    Stage::getInstance()->replaceScene(scene);
}

void MenuLayer::runScene() {
    Scene* scene = Scene::create();
    scene->addChild(this);
    Stage::getInstance()->runScene(scene);
}

void MenuLayer::cb_play(RefCounted* sender, Widget::TouchPhase event) {
    auto* button = dynamic_cast<Widget*>(sender);
    // Runs for every phase, before the check below: a press takes 0.05 off the scale, and a
    // release or cancel puts it back.
    Utils::touchNodeLikeBtn(button, event, 0.05f);
    if (event != Widget::TouchPhase::ENDED) return;
    // Leaving the menu: one press is enough.
    if (button) button->setEnabled(false);
    Sound::PlaySoundEffect("click", false);
    auto* curtain = TranScene::create();
    // Captures nothing, so the curtain can run it without relying on this layer or the button.
    // Progress is read when it runs, not when play is pressed.
    auto leave = [] {
        UserData* progress = UserData::share();
        if (progress->getLevelMapComplete() != 0) {
            LevelMapLayer::replaceScene(progress->getMapIndex());
            return;
        }
        if (auto* loading = LoadingLayer::create()) {
            loading->replaceScene();
            loading->setLevelMap(1);
        }
    };
    // Without a curtain the change happens at once; the button is already disabled, so the player
    // could not press again.
    if (!curtain) {
        leave();
        return;
    }
    addChild(curtain, 5);
    curtain->goOut(leave);
}
