/*
 * Runs the dialog for a lost level, from its entrance to the scene that follows. init() builds the
 * layout and gives touch and focus the same button handlers; show() schedules the entrance;
 * setup() fills the labels, saves progress and reports the loss. setup() reads the world and the
 * level number, so both must be set before it. Either exit goes through startLeaving(), which lets
 * a single departure pass, and then hands the curtain a callback that opens the next scene.
 */
#include "screens/LayerGameOver.h"

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "assets/Factory.h"
#include "assets/SkeletonRendererCache.h"
#include "controls/ActionText.h"
#include "controls/FocusScope.h"
#include "controls/Hud.h"
#include "core/Log.h"
#include "persistence/UserData.h"
#include "screens/LevelMapLayer.h"
#include "services/AnalyticsManager.h"
#include "services/OrvAdsManager.h"
#include "services/Utils.h"
#include "shell/GameLayer.h"
#include "shell/Sound.h"
#include "shell/TranScene.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {
constexpr float kPressFeel = 0.05f;
constexpr int kCurtainDepth = 12;
constexpr float kCountSeconds = 1;
} // namespace

bool LayerGameOver::init() {
    if (!Layer::init()) return false;
    FocusScope* focus = FocusScope::attachTo(this);
    Sound::PlaySoundEffect("gameover", false);
    Sound::StopMusic();
    _root = Factory::getNodeCSB("cos/game_over.csb");
    if (!_root) {
        log("game over: cos/game_over.csb is missing; Back leads to the world map");
        // No button exists on this path, so the sender is null; ENDED is passed because cb_menu()
        // ignores every other phase.
        focus->setBackAction([this] { cb_menu(nullptr, Widget::TouchPhase::ENDED); });
        return true;
    }
    _root->setPosition(VisibleRect::center());
    addChild(_root, 1, "rootNode");
    _timeline = dynamic_cast<Timeline*>(_root->getUserObject());
    blockTouchesBelow(this);

    Node* node = _root->getChildByName("node");
    if (!node) return true;
    _scoreText = dynamic_cast<Text*>(node->getChildByName("lb_score"));
    _bestText = dynamic_cast<Text*>(node->getChildByName("lb_best"));
    // Looks up a button under "node" and hooks it up; a missing one yields null, which is why the
    // focus calls below test their pointers.
    auto wire = [&](const char* name, void (LayerGameOver::*handler)(RefCounted*, Widget::TouchPhase)) {
        auto* button = dynamic_cast<Widget*>(node->getChildByName(name));
        if (!button) return button;
        Widget::TouchCallback callback = [this, handler](RefCounted* s, Widget::TouchPhase e) {
            (this->*handler)(s, e);
        };
        button->onTouch(callback);
        focus->addButton(button, callback);
        return button;
    };
    Widget* replay = wire("replay_btn", &LayerGameOver::cb_replay);
    Widget* menu = wire("menu_btn", &LayerGameOver::cb_menu);
    if (replay) focus->setFocus(replay);
    if (menu) focus->setBackButton(menu);

    Node* holder = node->getChildByName("spineNode");
    if (SkeletonAnimation* hero =
            holder ? SkeletonRendererCache::share()->getSkeletonAnimation("gohan_cry") : nullptr) {
        holder->addChild(hero);
        hero->setAnimation(0, "show", true);
    }
    return true;
}

// Without a layout or timeline there is nothing to play, so the result is just `delay`. Otherwise,
// frames 0 to 30 with a delay of 0.5 give 0.5 + 30 / kFramesPerSecond.
float LayerGameOver::show(float delay) {
    if (!_root || !_timeline) return delay;
    const auto in = _timeline->findAnimation("in");
    _timeline->pauseAt(in.startIndex);
    _root->setVisible(false);
    Node* root = _root;
    Timeline* timeline = _timeline;
    runAction(Sequence::create(Delay::create(delay), Call::create([root, timeline] {
                                   root->setVisible(true);
                                   timeline->play("in", false);
                               })));
    return delay + float(in.endIndex - in.startIndex) / Timeline::kFramesPerSecond;
}

void LayerGameOver::showResult(WorldGame* world) {
    Hud* hud = world ? world->getHud() : nullptr;
    if (!hud) return;
    if (_scoreText) {
        _scoreText->setString("0");
        _scoreText->runAction(ActionText::create(kCountSeconds, float(hud->getScoreValue()), true, "", ""));
    }
    // The best score comes from the store by level number, not from the world, and is only read
    // here.
    if (_bestText) _bestText->setString(std::to_string(UserData::share()->getScore(_level)));
}

void LayerGameOver::setup() {
    showResult(_world);
    UserData::share()->save();
    AnalyticsManager::shared()->missionfailed(_level);
}

// _leaving is set before the sound and the ad and is not cleared here, so a second press on either
// button is refused. The ad's outcome does not affect the result.
bool LayerGameOver::startLeaving(RefCounted* sender) {
    if (_leaving) return false;
    _leaving = true;
    if (auto* button = dynamic_cast<Widget*>(sender)) button->setEnabled(false);
    Sound::PlaySoundEffect("click", false);
    OrvAdsManager::getInstance()->showInterstitial(nullptr);
    return true;
}

void LayerGameOver::cb_replay(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    // The phase is tested first because startLeaving() uses up the one departure; in the other
    // order, merely pressing down would block the release.
    if (event != Widget::TouchPhase::ENDED || !startLeaving(sender)) return;
    UserData* progress = UserData::share();
    progress->setNumberReplay(_level, progress->getNumberReplay(_level) + 1);
    progress->save();
    // Copied so that the callback needs nothing from this dialog when it runs.
    const int level = _level;
    TranScene::closeOver(this, kCurtainDepth, [level] { GameLayer::playLevel(level, 0, {}, Rect::ZERO); });
}

void LayerGameOver::cb_menu(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event != Widget::TouchPhase::ENDED || !startLeaving(sender)) return;
    // The page is read when the callback runs, not at the press.
    TranScene::closeOver(this, kCurtainDepth, [] { LevelMapLayer::replaceScene(UserData::share()->getMapIndex()); });
}
