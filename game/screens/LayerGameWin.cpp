/*
 * Wires the level-complete layout to its handlers, then records the run and routes the player
 * onward. init() finds the nodes and starts the entry animation without touching progress; setup()
 * is a separate step that reads _world and _level, so both must be set before it is called.
 * setup() fills _previousBest, which decides the visible buttons and whether this counts as a
 * first completion. The replay, next and map handlers meet in leave(), which may detour to the
 * skin dialog and otherwise shuts a curtain before runLeaveAction() changes the scene. Reward
 * coins take their own path through cb_watchAd() and payReward().
 */
#include "screens/LayerGameWin.h"

#include <cstdio>

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "assets/Factory.h"
#include "assets/SkeletonRendererCache.h"
#include "controls/ActionText.h"
#include "controls/FocusScope.h"
#include "controls/Hud.h"
#include "core/Files.h"
#include "core/Log.h"
#include "persistence/UserData.h"
#include "screens/LevelMapLayer.h"
#include "screens/NodeRewardSkin.h"
#include "services/AnalyticsManager.h"
#include "services/FbRemoteConfig.h"
#include "services/OrvAdsManager.h"
#include "services/OrvUtils.h"
#include "services/Utils.h"
#include "shell/GameLayer.h"
#include "shell/LoadingLayer.h"
#include "shell/Sound.h"
#include "shell/TranScene.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "utils/NodeUtils.h"
#include "utils/UtilsAni.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {
constexpr float kPressFeel = 0.05f;
constexpr int kLayoutDepth = 11;
// One above kLayoutDepth, so the curtain is drawn over the dialog it closes.
constexpr int kCurtainDepth = 12;
constexpr float kCountSeconds = 1;
constexpr float kFadeSeconds = 0.5f;
constexpr float kRewardDelay = 1;
// Passed to addClaimCoin for the flying coins only; the sum credited to the player comes from
// getCoinWatchAd().
constexpr int kRewardCoins = 20;

/// Fades a button in from opacity 0 after `delay` seconds; `show` makes it visible first (else it
/// keeps the visibility the layout gave it).
void fadeIn(Node* button, float delay, bool show = true) {
    if (!button) return;
    if (show) button->setVisible(true);
    // Opacity drops to 0 at once, so nothing shows during the delay. With a delay of 2 the button
    // starts to appear at 2 s and is opaque at 2.5 s.
    button->setOpacity(0);
    button->runAction(Sequence::create(Delay::create(delay), FadeTo::create(kFadeSeconds, 255)));
}

void hide(Node* node) {
    if (node) node->setVisible(false);
}

// A node's position is given in its parent's space, so it is the parent that converts it. A null
// node, or one without a parent, yields a default Vec2.
Vec2 worldPositionOf(const Node* node) {
    const Node* parent = node ? node->getParent() : nullptr;
    return parent ? parent->toWorld(node->getPosition()) : Vec2();
}

std::string packIdOf(int skin) {
    // "pack_", the longest int and the terminator need 17 bytes, so the id is not cut short.
    char id[32];
    std::snprintf(id, sizeof id, "pack_%d", skin);
    return id;
}
} // namespace

bool LayerGameWin::init() {
    if (!Layer::init()) return false;
    FocusScope* focus = FocusScope::attachTo(this);
    focus->setBackAction([this] { back(); });
    _root = Factory::getNodeCSB("cos/game_win.csb");
    if (!_root) {
        log("level complete: cos/game_win.csb is missing; Back leads to the world map");
        // Success is still reported, with _node and the labels left null. getButton() then returns
        // nullptr, and setup() checks each of these before use.
        return true;
    }
    _root->setPosition(VisibleRect::center());
    addChild(_root, kLayoutDepth, "rootNode");
    // The timeline travels as the root's user object. If it is absent or of another type this is
    // null, and show() returns 0 without playing.
    _timeline = dynamic_cast<Timeline*>(_root->getUserObject());
    blockTouchesBelow(this);

    _node = _root->getChildByName("node");
    if (!_node) {
        log("level complete: cos/game_win.csb has no \"node\"; the dialog shows no result");
        return true;
    }
    // Missing pictures are skipped, so _stars holds between zero and three entries.
    for (int i = 1; i <= 3; ++i)
        if (Node* star = _node->getChildByName("ui_banh_bao_end_" + std::to_string(i))) _stars.emplace_back(star);
    _scoreText = dynamic_cast<Text*>(_node->getChildByName("lb_score"));
    _bestText = dynamic_cast<Text*>(_node->getChildByName("lb_best"));

    using Handler = void (LayerGameWin::*)(RefCounted*, Widget::TouchPhase);
    // The two watch buttons share one handler; setup() shows one of them and hides the other.
    const std::pair<const char*, Handler> buttons[] = {
        {"watch_btn_1", &LayerGameWin::cb_watchAd}, {"watch_btn", &LayerGameWin::cb_watchAd},
        {"menu_btn", &LayerGameWin::cb_menu},       {"replay_btn", &LayerGameWin::cb_replay},
        {"next_btn", &LayerGameWin::cb_next},       {"fb_btn", &LayerGameWin::cb_facebook},
        {"rate_btn", &LayerGameWin::cb_rate},       {"ld_btn", &LayerGameWin::cb_lb},
    };
    for (const auto& [name, handler] : buttons) {
        Widget* button = getButton(name);
        if (!button) continue;
        // The init-capture copies the handler out of the structured binding, so the callback does
        // not depend on the loop's variables. The same callback serves touches and the focus
        // scope, which keeps both kinds of press identical.
        Widget::TouchCallback callback = [this, handler = handler](RefCounted* s, Widget::TouchPhase e) {
            (this->*handler)(s, e);
        };
        button->onTouch(callback);
        focus->addButton(button, callback);
    }

    Node* holder = _node->getChildByName("spineNode");
    if (SkeletonAnimation* hero =
            holder ? SkeletonRendererCache::share()->getSkeletonAnimation("gohan_win") : nullptr) {
        holder->addChild(hero);
        hero->setAnimation(0, "show", true);
    }
    show();
    return true;
}

Widget* LayerGameWin::getButton(const char* name) const {
    return _node ? dynamic_cast<Widget*>(_node->getChildByName(name)) : nullptr;
}

float LayerGameWin::show() {
    if (!_timeline || !_timeline->hasAnimation("in")) return 0;
    _timeline->play("in", false);
    return _timeline->getAnimationDuration("in");
}

void LayerGameWin::setup() {
    Hud* hud = _world ? _world->getHud() : nullptr;
    std::vector<std::string> stars = hud ? hud->getStars() : std::vector<std::string>{};
    // Exactly three entries from here on: a shorter list is padded with "disable" and a longer one
    // is cut. The loops below index it up to 2 without further checks.
    stars.resize(3, "disable");
    const int score = hud ? hud->getScoreValue() : 0;
    UserData* progress = UserData::share();
    FbRemoteConfig* remote = FbRemoteConfig::shared();
    // Must be read before setScore() further down. It stands for the best before this run, and the
    // button choice, the best label and the first-completion event rely on that.
    _previousBest = progress->getScore(_level);

    std::string reward = "+";
    reward += std::to_string(remote->getCoinWatchAd());
    for (const char* name : {"watch_btn_1", "watch_btn"})
        if (Widget* button = getButton(name))
            if (auto* text = dynamic_cast<Text*>(button->getChildByName("text_coin"))) text->setString(reward);

    // Seconds before the ways on begin to appear. With 2, "next" starts fading in at 2 s, replay
    // at 2.5 s and the map button at 3 s.
    const float t = float(remote->getTimeShowNoThanks());
    Widget* menu = getButton("menu_btn");
    Widget* next = getButton("next_btn");
    Widget* replay = getButton("replay_btn");
    FocusScope* focus = FocusScope::of(this);
    if (_previousBest < 1 && _level < 2) {
        // The very first level, the very first time: only the free reward, which brings "next".
        hide(menu);
        hide(next);
        hide(replay);
        hide(getButton("watch_btn"));
        if (Widget* first = getButton("watch_btn_1")) {
            first->setVisible(true);
            if (focus) focus->setFocus(first);
        }
    } else {
        if (Widget* watch = getButton("watch_btn")) watch->setVisible(true);
        hide(getButton("watch_btn_1"));
        // On a first completion of level 2 or 3 the map button stays hidden; from level 4 on, or
        // once a best score exists, it fades in last. Passing false keeps whatever visibility the
        // layout gave it.
        if (_previousBest < 1 && _level < 4)
            hide(menu);
        else
            fadeIn(menu, t + 1, false);
        fadeIn(next, t);
        // Replay is offered only when a score of at least 1 was stored before this run.
        if (_previousBest < 1)
            hide(replay);
        else
            fadeIn(replay, t + 0.5f);
        if (focus && next) focus->setFocus(next);
    }

    if (_scoreText) {
        _scoreText->setString("0");
        _scoreText->runAction(ActionText::create(kCountSeconds, float(score), true, "", ""));
    }
    // Shows the old best even when this run has just beaten it; the new one is stored on the next
    // line.
    if (_bestText) _bestText->setString(std::to_string(_previousBest));
    if (_previousBest < score) progress->setScore(_level, score);

    // Builds a JSON array by hand, for example ["enable","enable","disable"]. The world map reads
    // this string back to show the stars on its level button, so the format and the word "enable"
    // must match there.
    std::string starText = "[";
    for (size_t i = 0; i < 3; ++i) {
        if (i) starText += ',';
        starText += '"';
        starText += stars[i];
        starText += '"';
    }
    starText += ']';

    for (size_t i = 0; i < _stars.size(); ++i) {
        Node* star = _stars[i].get();
        // Every picture starts at scale 0, so a star that was not collected stays invisible.
        star->setScale(0);
        if (stars[i] != "enable") continue;
        const std::string sound = "map_" + std::to_string(i + 1) + "stars";
        // The stars start at 1.0, 1.2 and 1.4 s. Each jumps to triple size, holds for 0.03 s,
        // plays its own sound ("map_1stars" for the first) and shrinks to normal in 0.07 s.
        star->runAction(Sequence::create(
            Delay::create(1 + 0.2f * float(i)), ScaleTo::create(0, 3), Delay::create(0.03f),
            Call::create([sound] { Sound::PlaySoundEffect(sound, false); }), ScaleTo::create(0.07f, 1)));
    }

    progress->setNumberStar(_level, starText);
    progress->setNumberReplay(_level, 0);
    // The highest completed level only grows: replaying level 3 with 10 completed leaves it at 10.
    if (progress->getLevelMapComplete() < _level) progress->setLevelMapComplete(_level);
    progress->save();

    AnalyticsManager* analytics = AnalyticsManager::shared();
    analytics->missionComplete(_level);
    // A stored best of 0 marks a first completion, so this event is logged in addition to
    // missionComplete(), for example as COMPLETE_LEVEL_7.
    if (_previousBest == 0) {
        char event[48];
        std::snprintf(event, sizeof event, "COMPLETE_LEVEL_%d", _level);
        analytics->logEvent(event);
    }
}

// ---- the ways on --------------------------------------------------------------------------------

void LayerGameWin::cb_replay(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event == Widget::TouchPhase::ENDED) leave(sender, REPLAY);
}

void LayerGameWin::cb_next(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event == Widget::TouchPhase::ENDED) leave(sender, TO_NEXT_LEVEL);
}

void LayerGameWin::cb_menu(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event == Widget::TouchPhase::ENDED) leave(sender, TO_WORLD_MAP);
}

void LayerGameWin::leave(RefCounted* sender, LeaveAction action) {
    if (_leaving) return;
    if (auto* button = dynamic_cast<Widget*>(sender)) button->setTouchEnabled(false);
    Sound::PlaySoundEffect("click", false);

    FbRemoteConfig* remote = FbRemoteConfig::shared();
    int skin = 0;
    // If both reward levels are the same number, the first skin wins. A skin id of 0 or less means
    // no detour.
    if (_level == remote->getLevelRewardSkin())
        skin = remote->getSkinIdRewarded();
    else if (_level == remote->getLevelRewardSkin2())
        skin = remote->getSkinIdRewarded2();
    if (skin > 0 && !UserData::share()->isBoughtSkin(packIdOf(skin))) {
        // That dialog does what was asked once it closes; the other buttons stay usable meanwhile.
        NodeRewardSkin::addToScene(skin, action, _level);
        // _leaving is still false here, because the dialog has not begun to close.
        return;
    }

    // Strictly greater: with a limit of 5, level 6 is the first to show an interstitial.
    if (remote->getLevelShowInters() < _level) OrvAdsManager::getInstance()->showInterstitial(nullptr);
    // Set before the curtain starts, so a second press cannot queue another scene change.
    _leaving = true;
    TranScene::closeOver(this, kCurtainDepth, [this, action] { runLeaveAction(action); });
}

void LayerGameWin::runLeaveAction(LeaveAction action) const {
    const int level = _level;
    switch (action) {
    case REPLAY: GameLayer::playLevel(level, 0, {}, Rect::ZERO); return;
    case TO_NEXT_LEVEL:
        // The next level exists if its file does, so adding a level file extends the game without
        // a count to update here.
        if (!Files::getInstance()->exists(WorldGame::levelFile(level + 1))) {
            // Past the last level there is nothing to load: the map shows what is done.
            log("level complete: level %d is the last one; back to the world map", level);
            break;
        }
        if (auto* loading = LoadingLayer::create()) {
            loading->replaceScene();
            loading->setLevelMap(level + 1);
        }
        return;
    case TO_WORLD_MAP: break;
    }
    // Reached by the map action and by "next" after the last level; the other paths have returned.
    LevelMapLayer::replaceScene(UserData::share()->getMapIndex());
}

void LayerGameWin::back() {
    Widget* menu = getButton("menu_btn");
    Widget* next = getButton("next_btn");
    // The map button is preferred. If neither button is usable, Back does nothing.
    Widget* target = FocusScope::isUsable(menu) ? menu : FocusScope::isUsable(next) ? next : nullptr;
    if (!target) return;
    if (target == menu) {
        // Both phases are sent, so the press effect sees a complete touch and ENDED triggers the
        // action.
        cb_menu(target, Widget::TouchPhase::BEGAN);
        cb_menu(target, Widget::TouchPhase::ENDED);
    } else {
        cb_next(target, Widget::TouchPhase::BEGAN);
        cb_next(target, Widget::TouchPhase::ENDED);
    }
}

// ---- the reward ---------------------------------------------------------------------------------

void LayerGameWin::cb_watchAd(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event != Widget::TouchPhase::ENDED) return;
    auto* button = dynamic_cast<Widget*>(sender);
    if (button) button->setTouchEnabled(false);
    Sound::PlaySoundEffect("click", false);
    const Vec2 from = worldPositionOf(button);
    if (_level == 1) {
        // The first level pays without a video, and shows the way on.
        fadeIn(getButton("next_btn"), 1);
        payReward(from, false);
        return;
    }
    OrvAdsManager* ads = OrvAdsManager::getInstance();
    if (!ads->isRewardAdReady()) {
        flashBriefly(_root ? _root->getChildByName("img_no_video") : nullptr);
        return;
    }
    AnalyticsManager::shared()->logEvent("WATCH_AD_X2");
    // The answer may come after the dialog has gone: the coins still count.
    Retained<LayerGameWin> self(this);
    ads->showRewardAd([self, from](bool complete, int) {
        if (!complete) return;
        AnalyticsManager::shared()->logEvent("WATCH_AD_X2_COMPLETE");
        // Off the scene there is nowhere to fly coins from, so they are credited and saved
        // directly.
        if (!self->isRunning()) {
            UserData* progress = UserData::share();
            progress->setCoin(progress->getCoin() + FbRemoteConfig::shared()->getCoinWatchAd());
            progress->save();
            return;
        }
        self->runAction(
            Sequence::create(Delay::create(kRewardDelay), Call::create([self, from] { self->payReward(from, true); })));
    });
}

void LayerGameWin::payReward(const Vec2& from, bool save) {
    UtilsAni::addClaimCoin(from, Vec2::ZERO, kRewardCoins, true);
    UserData* progress = UserData::share();
    progress->setCoin(progress->getCoin() + FbRemoteConfig::shared()->getCoinWatchAd());
    // With save false the coins are added to UserData but not written out by this call.
    if (save) progress->save();
}

void LayerGameWin::cb_rate(RefCounted*, Widget::TouchPhase event) {
    if (event != Widget::TouchPhase::ENDED) return;
    Sound::PlaySoundEffect("click", false);
    OrvUtils::getInstance()->rateGame();
}

void LayerGameWin::cb_lb(RefCounted*, Widget::TouchPhase event) {
    if (event == Widget::TouchPhase::ENDED) Sound::PlaySoundEffect("click", false);
}

void LayerGameWin::cb_facebook(RefCounted*, Widget::TouchPhase) {}

void LayerGameWin::shareFacebook(const std::string&) {}
