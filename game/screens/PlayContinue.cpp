/*
 * Leads from a button press to either a new run of the level or the game-over dialog, with the
 * closing animation in between. init() binds the buttons to their handlers, and the handlers all
 * finish through leave(), which plays "out" and only then runs the callback it was given. The
 * world has to be set with setWorldGame() before a button is used, because the checkpoint is read
 * from it at the very end. The static allowances are read while init() runs, so they must be
 * settled before the dialog is created.
 */
#include "screens/PlayContinue.h"

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "assets/Factory.h"
#include "assets/SkeletonRendererCache.h"
#include "controls/ControllTivi.h"
#include "controls/FocusScope.h"
#include "controls/Hud.h"
#include "core/Log.h"
#include "core/Resets.h"
#include "persistence/UserData.h"
#include "screens/LayerGameOver.h"
#include "services/AnalyticsManager.h"
#include "services/OrvAdsManager.h"
#include "services/OrvFacebook.h"
#include "services/Orvlog.h"
#include "services/Utils.h"
#include "shell/GameLayer.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "utils/NodeUtils.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;

bool PlayContinue::_canWatch = false;
bool PlayContinue::_canInvited = false;

namespace {
constexpr float kPressFeel = 0.05f;
// The variable exists for its initializer: the comma expression registers the reset during static
// initialization and then yields true. Both flags therefore return to false at the Game reset
// stage without a dialog ever having been made.
[[maybe_unused]] const bool g_allowancesListed =
    (Resets::add(ResetStage::Game, "game.continue-allowances",
                 [] { PlayContinue::_canWatch = PlayContinue::_canInvited = false; }),
     true);
} // namespace

bool PlayContinue::init() {
    if (!Node::init()) return false;
    _shown = false;
    _root = Factory::getNodeCSB("cos/play_continue_1.csb");
    FocusScope* focus = FocusScope::attachTo(this);
    if (!_root) {
        log("continue: cos/play_continue_1.csb is missing; Back gives up");
        // With no layout there are no buttons to press, so Back calls the close handler directly
        // with a finished touch. hide() then returns 0 for want of a timeline, and the game-over
        // dialog follows without a wait.
        focus->setBackAction([this] { cb_close(nullptr, Widget::TouchPhase::ENDED); });
        return true;
    }
    _root->setPosition(VisibleRect::center());
    addChild(_root, 1, "rootNode");
    _timeline = dynamic_cast<Timeline*>(_root->getUserObject());
    blockTouchesBelow(this);

    if (Widget* buy = button("buy_btn"))
        if (auto* price = dynamic_cast<Text*>(buy->getChildByName("Text_2"))) price->setString(std::to_string(kPrice));
    // Gives one callback to both the touch handler and the focus scope, so a key press and a tap
    // take the same path. An unusable button is disabled and returns early, which leaves it
    // without a handler and out of the focus order.
    auto wire = [&](Widget* b, bool usable, void (PlayContinue::*handler)(RefCounted*, Widget::TouchPhase)) {
        if (!b) return;
        if (!usable) {
            b->setEnabled(false);
            return;
        }
        Widget::TouchCallback callback = [this, handler](RefCounted* s, Widget::TouchPhase e) {
            (this->*handler)(s, e);
        };
        b->onTouch(callback);
        focus->addButton(b, callback);
    };
    // The flags are looked at once, here; changing them later does not enable or disable a button
    // of an open dialog.
    wire(button("watch_btn"), _canWatch, &PlayContinue::cb_watch);
    wire(button("invite_btn"), _canInvited, &PlayContinue::cb_invite);
    wire(button("buy_btn"), true, &PlayContinue::cb_buy);
    wire(button("btn_close"), true, &PlayContinue::cb_close);
    if (Widget* close = button("btn_close")) focus->setBackButton(close);

    Node* node = _root->getChildByName("node");
    Node* holder = node ? node->getChildByName("spineNode") : nullptr;
    // The character is optional: without a "spineNode" the cache is not asked, and without a
    // skeleton the dialog works as usual.
    if (SkeletonAnimation* hero =
            holder ? SkeletonRendererCache::share()->getSkeletonAnimation("gohan_help") : nullptr) {
        holder->addChild(hero);
        hero->setAnimation(0, "show", true);
    }
    Sound::PlaySoundEffect("fall", false);
    return true;
}

// Looks under the layout's "node" child and returns nullptr when the layout, that child or the
// name is missing, or when the node found is not a widget. Callers have to check the result.
Widget* PlayContinue::button(const char* name) const {
    Node* node = _root ? _root->getChildByName("node") : nullptr;
    return node ? dynamic_cast<Widget*>(node->getChildByName(name)) : nullptr;
}

void PlayContinue::onEnter() {
    Node::onEnter();
    show();
}

void PlayContinue::setup() { UserData::share()->save(); }

void PlayContinue::show() {
    if (_timeline && _timeline->hasAnimation("in")) _timeline->play("in", false);
    _shown = true;
}

float PlayContinue::hide() {
    _shown = false;
    // A layout without "out" reports a length of 0, so leave() still runs its callback, just
    // without a visible wait.
    if (!_timeline || !_timeline->hasAnimation("out")) return 0;
    _timeline->play("out", false);
    return _timeline->getAnimationDuration("out");
}

// The first call wins: _leaving is never cleared, so a later call returns and its callback is
// dropped. hide() is evaluated while the sequence is being built, which starts "out" at once and
// makes the delay exactly as long as the animation.
void PlayContinue::leave(std::function<void()> then) {
    if (_leaving) return;
    _leaving = true;
    runAction(Sequence::create(Delay::create(hide()), Call::create(std::move(then))));
}

void PlayContinue::restartFromCheckpoint() {
    if (!_world) {
        log("continue: the dialog knows no level to go on with");
        return;
    }
    // Read the lost level before its scene goes.
    const int level = _world->getLevelMap();
    // The checkpoint values are copied into locals, so the call that starts the new scene does not
    // depend on data inside the old world.
    const int score = _world->getScoreSavePoint();
    const std::vector<std::string> stars = _world->getStarSavePoint();
    const Rect rect = _world->getRectSavePoint();
    GameLayer::playLevel(level, score, stars, rect);
}

void PlayContinue::cb_watch(RefCounted* sender, Widget::TouchPhase event) {
    // The press effect needs every touch phase, so it comes before the test that lets only a
    // finished touch through.
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event != Widget::TouchPhase::ENDED || _leaving) return;
    Sound::PlaySoundEffect("click", false);
    // Sent for each accepted press, before it is known whether a video is ready. Level 0 is
    // reported when no world was set.
    AnalyticsManager::shared()->watchAdRevive(_world ? _world->getLevelMap() : 0);
    OrvAdsManager* ads = OrvAdsManager::getInstance();
    if (!ads->isRewardAdReady()) {
        flashBriefly(_root ? _root->getChildByName("img_no_video") : nullptr);
        // _leaving is still false here, so the player can try again or pick another button.
        return;
    }
    // The answer comes later; the dialog may be gone by then (its scene replaced).
    Retained<PlayContinue> self(this);
    // The captured reference keeps the dialog's memory valid until the answer arrives, and
    // isRunning() tells whether it is still on stage. Both are needed: the object can outlive its
    // scene. A video that was not completed leaves the dialog open.
    ads->showRewardAd([self](bool complete, int) {
        if (!complete || !self->isRunning()) return;
        self->leave([self] { self->restartFromCheckpoint(); });
    });
}

void PlayContinue::cb_invite(RefCounted*, Widget::TouchPhase event) {
    if (event != Widget::TouchPhase::ENDED || _leaving) return;
    Sound::PlaySoundEffect("click", false);
    ControllTivi::share()->backGroup();
    ValueMap request{{"title", Value("You're Invited")},
                     {"message", Value("CLICK HERE to play Tarbo with me!")},
                     {"data", Value("invite")},
                     {"to", Value("")}};
    Retained<PlayContinue> self(this);
    OrvFacebook::getInstance()->sendRequest(Value(std::move(request)), this, [self](const ValueMap& answer) {
        auto data = answer.find("data");
        // The content of the answer is only logged. An answer without "data" logs as an empty text
        // and still earns the continue.
        Orvlog::d("sendRequestSuccess data:%s", data == answer.end() ? "" : data->second.asString().c_str());
        if (!self->isRunning()) return;
        self->leave([self] {
            // The allowance is spent inside the callback, so it is lost only if this answer really
            // leads to the restart. If another button had already begun to close the dialog,
            // leave() drops the callback and the flag stays set.
            PlayContinue::_canInvited = false;
            self->restartFromCheckpoint();
        });
    });
}

void PlayContinue::cb_buy(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event != Widget::TouchPhase::ENDED || _leaving) return;
    Sound::PlaySoundEffect("click", false);
    UserData* progress = UserData::share();
    // Exactly kPrice is enough: 50 coins become 0, while 49 leave the dialog open and nothing
    // changed.
    if (progress->getCoin() < kPrice) return;
    // Payment happens before the closing animation, and leave() sets _leaving in the same call. A
    // second press during "out" stops at the check above, so 120 coins drop to 70 and not to 20.
    progress->setCoin(progress->getCoin() - kPrice);
    progress->save();
    if (Hud* hud = _world ? _world->getHud() : nullptr) hud->updateCoin();
    Retained<PlayContinue> self(this);
    leave([self] { self->restartFromCheckpoint(); });
}

void PlayContinue::cb_close(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, kPressFeel);
    if (event != Widget::TouchPhase::ENDED || _leaving) return;
    Retained<PlayContinue> self(this);
    // The game-over dialog is added only after "out" has ended, so the two animations don't
    // overlap. The captured reference keeps this dialog, and its world pointer, readable until
    // then.
    leave([self] {
        LayerGameOver* over = LayerGameOver::addToCurrentScene();
        if (!over) return;
        WorldGame* world = self->getWorldGame();
        over->setLevelMap(world ? world->getLevelMap() : 0);
        over->show(0);
        // The run's score and the level's best, though nothing is saved or reported from here.
        over->showResult(world);
    });
}
