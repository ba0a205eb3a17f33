/*
 * Offers a skin, shows the video and, once it is earned, stores the skin and moves on to the
 * pending action. addToScene() fills in the skin, action and level before the dialog enters the
 * scene. From there cb_menu() leads straight to close(), while cb_watch() leads through the
 * video's answer to onRewardEarned(), which grants after a short celebration and then closes.
 * Three flags keep this in order: _busy holds the menu button back during the celebration,
 * _granted makes the grant happen once, and _closing does the same for the exit.
 */
#include "screens/NodeRewardSkin.h"

#include <algorithm>
#include <cstdio>

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "assets/DataSkin.h"
#include "assets/Factory.h"
#include "controls/FocusScope.h"
#include "core/Log.h"
#include "persistence/UserData.h"
#include "scene/Scene.h"
#include "screens/LevelMapLayer.h"
#include "services/AnalyticsManager.h"
#include "services/OrvAdsManager.h"
#include "shell/LoadingLayer.h"
#include "shell/ModalDialog.h"
#include "shell/Sound.h"
#include "shell/TranScene.h"
#include "skeleton/SkeletonAnimation.h"
#include "stage/Stage.h"
#include "ui/Timeline.h"
#include "utils/NodeUtils.h"
#include "utils/UtilsAni.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
// The first depth serves twice, for the dialog in the scene and for the layout inside the dialog.
// The curtain is a child of the dialog too, so its depth must stay above the layout's for it to
// cover the buttons.
constexpr int kDepth = 11;
constexpr int kCurtainDepth = 12;
// Seconds of the winning animation before the skin is stored and the dialog closes.
constexpr float kGrantDelay = 2;

// The key of a skin in both the skin data and the progress store: 3 gives "pack_3". Even the
// longest int fits the buffer, with 5 characters of prefix, 11 of number and the terminator.
std::string packIdOf(int skin) {
    char id[32];
    std::snprintf(id, sizeof id, "pack_%d", skin);
    return id;
}
} // namespace

NodeRewardSkin* NodeRewardSkin::addToScene(int skin, int action, int level) {
    Scene* scene = Stage::getInstance()->getRunningScene();
    // The child name doubles as the "already open" mark, so the dialog must be added under exactly
    // this name below.
    if (!scene || scene->getChildByName(kChildName)) return nullptr;
    NodeRewardSkin* dialog = NodeRewardSkin::create();
    if (!dialog) return nullptr;
    dialog->setSkin(skin);
    dialog->_action = action;
    dialog->_level = level;
    scene->addChild(dialog, kDepth, kChildName);
    return dialog;
}

bool NodeRewardSkin::init() {
    if (!Node::init()) return false;
    _busy = false;
    _root = Factory::getNodeCSB("cos/reward_skin.csb");
    if (!_root) {
        log("reward skin: cos/reward_skin.csb is missing; the dialog shows nothing");
        return true;
    }
    _root->setPosition(VisibleRect::center());
    addChild(_root, kDepth, "rootNode");
    // The layout's timeline travels as its user object; a layout without one, or without "in",
    // simply appears unanimated.
    if (auto* timeline = dynamic_cast<Timeline*>(_root->getUserObject()); timeline && timeline->hasAnimation("in"))
        timeline->play("in", false);
    blockTouchesBelow(this);
    FocusScope* focus = FocusScope::attachTo(this);

    if (Node* glow = _root->getChildByName("img_glow")) glow->runAction(Forever::create(RotateBy::create(5, 360)));
    Node* node = _root->getChildByName("node");
    auto* menu = node ? dynamic_cast<Widget*>(node->getChildByName("menu_btn")) : nullptr;
    auto* watch = node ? dynamic_cast<Widget*>(node->getChildByName("watch_btn")) : nullptr;
    if (watch) {
        auto handler = [this](RefCounted* s, Widget::TouchPhase e) { cb_watch(s, e); };
        watch->onTouch(handler);
        focus->addButton(watch, handler);
    }
    if (menu) {
        auto handler = [this](RefCounted* s, Widget::TouchPhase e) { cb_menu(s, e); };
        menu->onTouch(handler);
        focus->addButton(menu, handler);
        // Back runs the menu button's handler, so it respects _busy in the same way.
        focus->setBackButton(menu);
    }
    return true;
}

SkeletonAnimation* NodeRewardSkin::getSpine() const {
    Node* node = _root ? _root->getChildByName("node") : nullptr;
    Node* holder = node ? node->getChildByName("spineNode") : nullptr;
    return holder ? dynamic_cast<SkeletonAnimation*>(holder->getChildByName("spine")) : nullptr;
}

void NodeRewardSkin::setSkin(int skin) {
    // Out-of-range numbers are pulled to the nearest pack: 0 becomes 1 and 9 becomes 6.
    _skin = std::clamp(skin, 1, 6);
    auto pack = myData::DataSkin::share()->getDataByPackId(packIdOf(_skin));
    Node* node = _root ? _root->getChildByName("node") : nullptr;
    Node* holder = node ? node->getChildByName("spineNode") : nullptr;
    if (!holder) return;
    // The old skeleton goes before the new one is looked up, so a pack without a skeleton leaves
    // the holder empty instead of showing another skin.
    if (Node* old = holder->getChildByName("spine")) old->removeFromParent();
    auto spine = pack.find("spine");
    if (spine == pack.end() || spine->second.empty()) {
        log("reward skin: pack_%d has no skeleton; the dialog shows none", _skin);
        return;
    }
    SkeletonAnimation* skeleton = UtilsAni::createSpineWithFile(spine->second, 1.0f);
    if (!skeleton) return;
    skeleton->setAnimation(0, "idle2", true);
    holder->addChild(skeleton, 1, "spine");
}

void NodeRewardSkin::cb_menu(RefCounted* sender, Widget::TouchPhase event) {
    if (event != Widget::TouchPhase::ENDED) return;
    if (auto* button = dynamic_cast<Widget*>(sender)) button->setEnabled(false);
    Sound::PlaySoundEffect("click", false);
    if (!_busy) close();
}

void NodeRewardSkin::cb_watch(RefCounted* sender, Widget::TouchPhase event) {
    if (event != Widget::TouchPhase::ENDED) return;
    // One press per dialog: the button stays disabled even when no video is ready, and the menu
    // button remains as the way on.
    if (auto* button = dynamic_cast<Widget*>(sender)) button->setEnabled(false);
    Sound::PlaySoundEffect("click", false);
    AnalyticsManager::shared()->logEvent("WATCH_AD_GET_SKIN");
    OrvAdsManager* ads = OrvAdsManager::getInstance();
    if (!ads->isRewardAdReady()) {
        flashBriefly(_root ? _root->getChildByName("img_no_video") : nullptr);
        return;
    }
    // The answer may come after the dialog has gone (its scene replaced): the reward still counts.
    Retained<NodeRewardSkin> self(this);
    ads->showRewardAd([self](bool complete, int) {
        if (!complete) return;
        // A dialog outside the running scene cannot play the delayed sequence, so the skin is
        // granted directly, with no celebration and no change of screen. An unfinished video
        // changes nothing.
        if (self->isRunning())
            self->onRewardEarned();
        else
            self->grantSkin();
    });
}

void NodeRewardSkin::onRewardEarned() {
    AnalyticsManager::shared()->logEvent("WATCH_AD_GET_SKIN_COMPLETE");
    // Set before the delay starts: leaving through the menu button during these seconds could end
    // the dialog before the sequence reaches grantSkin().
    _busy = true;
    Sound::PlayMusicF("win_boy", false);
    if (SkeletonAnimation* spine = getSpine()) {
        spine->setSkin("average");
        spine->setAnimation(0, "win", true);
    }
    runAction(Sequence::create(Delay::create(kGrantDelay), Call::create([this] {
                                   grantSkin();
                                   close();
                               })));
}

void NodeRewardSkin::grantSkin() {
    if (_granted) return;
    _granted = true;
    UserData* progress = UserData::share();
    progress->setSKinBought(packIdOf(_skin));
    progress->setSKinSelected(packIdOf(_skin));
    // Saved after both changes, so that owning and wearing the skin are stored together.
    progress->save();
}

void NodeRewardSkin::close() {
    if (_closing) return;
    _closing = true;
    // Copied out so that the closure does not depend on the dialog when it runs.
    const int action = _action, level = _level;
    auto leave = [action, level] {
        if (action == TO_WORLD_MAP) {
            LevelMapLayer::replaceScene(UserData::share()->getMapIndex());
            return;
        }
        if (auto* loading = LoadingLayer::create()) {
            loading->replaceScene();
            // With level 4, TO_NEXT_LEVEL loads 5; any other action that reaches this point,
            // REPLAY included, loads 4 again.
            loading->setLevelMap(action == TO_NEXT_LEVEL ? level + 1 : level);
        }
    };
    auto* curtain = TranScene::create();
    if (!curtain) {
        leave();
        return;
    }
    addChild(curtain, kCurtainDepth);
    curtain->goOut(leave);
}
