/*
 * Builds the map's overlay from three layouts and turns each press into a score submission, a
 * dialog or a change of screen. init() wires the buttons through bind(), which also keeps each
 * button with its handler so that onEnter() can pass the same pairs to the page's focus scope.
 * setup() has to come after setMapIndex(), since the page number decides which page buttons stay
 * visible. Handlers pass through pressed() first; those that leave the map then go through
 * leaveThroughCurtain(), whose flag lets just the first of them win.
 */
#include "screens/LevelMap_Hud.h"

#include "assets/Factory.h"
#include "controls/ControllTivi.h"
#include "controls/FocusScope.h"
#include "core/Log.h"
#include "persistence/UserData.h"
#include "screens/LevelMapLayer.h"
#include "screens/SkinLayer.h"
#include "screens/TutorialLayer.h"
#include "services/OrvGameServices.h"
#include "services/Utils.h"
#include "shell/MenuLayer.h"
#include "shell/Sound.h"
#include "shell/TranScene.h"
#include "ui/Text.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {

/// A click, then true on the touch-ended event; the press feel on every event.
bool pressed(RefCounted* sender, Widget::TouchPhase event) {
    // Comes before the phase test so that the button also gets the phases that end or cancel a
    // press; returning first could leave it in its pressed look.
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, 0.05f);
    if (event != Widget::TouchPhase::ENDED) return false;
    Sound::PlaySoundEffect("click", false);
    return true;
}

} // namespace

// A null layout and a child that is absent or not a Widget end the same way, with a log line and
// nullptr. init() can therefore bind without checking its layouts, and a missing file costs just
// the buttons it held.
Widget* LevelMap_Hud::bind(Node* layout, const char* name, Widget::TouchCallback handler) {
    auto* button = layout ? dynamic_cast<Widget*>(layout->getChildByName(name)) : nullptr;
    if (!button) {
        log("world map: the HUD has no button \"%s\"; it cannot be pressed", name);
        return nullptr;
    }
    button->onTouch(handler);
    // The move comes last because onTouch() needs the handler too; moved earlier, it could reach
    // the widget empty.
    _bound.push_back(Bound{button, std::move(handler)});
    return button;
}

bool LevelMap_Hud::init() {
    if (!Node::init()) return false;
    Node* top = Factory::getNodeCSB("cos/selectlevel_hud_top.csb");
    Node* bottom = Factory::getNodeCSB("cos/selectlevel_hud_bot.csb");
    Node* centre = Factory::getNodeCSB("cos/selectlevel_hud_center.csb");
    if (top) {
        top->setPosition(VisibleRect::top());
        addChild(top, 0, "hud_top");
    }
    if (bottom) {
        bottom->setPosition(VisibleRect::bottom());
        addChild(bottom, 0, "hud_bot");
    }
    if (centre) {
        centre->setPosition(VisibleRect::center());
        addChild(centre, 0, "hud_center");
    }

    Widget* leaderboards = bind(top, "btn_lb", [this](RefCounted* s, Widget::TouchPhase e) { cb_lb(s, e); });
    Widget* tutorial = bind(top, "btn_tut", [this](RefCounted* s, Widget::TouchPhase e) { cb_tut(s, e); });
    bind(top, "skin_btn", [this](RefCounted* s, Widget::TouchPhase e) { cb_ui_bottom(s, e, "skin"); });
    _homeButton = bind(bottom, "btn_back", [this](RefCounted* s, Widget::TouchPhase e) { cb_ui_bottom(s, e, "menu"); });
    _backButton = bind(centre, "back_btn", [this](RefCounted* s, Widget::TouchPhase e) { cb_backMap(s, e); });
    _nextButton = bind(centre, "next_btn", [this](RefCounted* s, Widget::TouchPhase e) { cb_nextMap(s, e); });

    _coinText = top ? dynamic_cast<Text*>(top->getChildByName("Text_1_1")) : nullptr;
    updateCoin();

    // Group 1 gets its buttons here. Group -1 is filled in setup(), because the page buttons
    // depend on a page number that is not set yet while init() runs.
    ControllTivi* tivi = ControllTivi::share();
    tivi->setTrackType(1, 2);
    tivi->setTrackType(-1, 2);
    tivi->getCurrentGroup().selectActions[1] = 2;
    tivi->getCurrentGroup().selectActions[-1] = 2;
    if (leaderboards) tivi->pushButton(1, leaderboards, [this](RefCounted* s, Widget::TouchPhase e) { cb_lb(s, e); });
    if (tutorial) tivi->pushButton(1, tutorial, [this](RefCounted* s, Widget::TouchPhase e) { cb_tut(s, e); });

    if (auto* curtain = TranScene::create()) {
        addChild(curtain);
        curtain->goIn();
    }
    return true;
}

void LevelMap_Hud::onEnter() {
    Node::onEnter();
    // The scope is looked up here and not in init(), where the HUD has no parent yet through which
    // a page could be found.
    FocusScope* focus = FocusScope::of(this);
    if (!focus) return;
    for (const Bound& b : _bound) focus->addButton(b.button, b.handler);
    if (_homeButton) focus->setBackButton(_homeButton);
}

void LevelMap_Hud::setup() {
    ControllTivi* tivi = ControllTivi::share();
    // Page 1 hides the back button, page 2 keeps both and page 3 hides the next one. A hidden
    // button is not pushed to the remote's group either. Nothing here makes a button visible
    // again, so one HUD suits one page.
    if (_backButton) {
        if (_mapIndex == 1)
            _backButton->setVisible(false);
        else
            tivi->pushButton(-1, _backButton, [this](RefCounted* s, Widget::TouchPhase e) { cb_backMap(s, e); });
    }
    if (_nextButton) {
        if (_mapIndex < 3)
            tivi->pushButton(-1, _nextButton, [this](RefCounted* s, Widget::TouchPhase e) { cb_nextMap(s, e); });
        else
            _nextButton->setVisible(false);
    }
    UserData::share()->setMapIndex(_mapIndex);
}

void LevelMap_Hud::updateCoin() {
    if (_coinText) _coinText->setString(std::to_string(UserData::share()->getCoin()));
}

void LevelMap_Hud::leaveThroughCurtain(std::function<void()> then) {
    // The flag is never cleared, as the HUD is about to go with its scene. Two quick taps on the
    // next button therefore turn one page, not two.
    if (_leaving) return;
    _leaving = true;
    auto* curtain = TranScene::create();
    // Without a curtain the change of screen still happens, just at once.
    if (!curtain) {
        then();
        return;
    }
    addChild(curtain);
    curtain->goOut(std::move(then));
}

void LevelMap_Hud::cb_lb(RefCounted* sender, Widget::TouchPhase event) {
    if (!pressed(sender, event)) return;
    UserData* progress = UserData::share();
    OrvGameServices* services = OrvGameServices::getInstance();
    services->submitScore(OrvGameServices::LEADERBOARD_HIGHSCORE, progress->getTotalScore());
    services->submitScore(OrvGameServices::LEADERBOARD_DUMPLINGS, progress->getTotalStar());
    services->showLeaderBoardIntent(OrvGameServices::LEADERBOARD_ALL);
}

void LevelMap_Hud::cb_tut(RefCounted* sender, Widget::TouchPhase event) {
    // pressed() stands first in the test so that the button reacts and clicks even while a
    // tutorial is open.
    if (!pressed(sender, event) || TutorialLayer::have()) return;
    TutorialLayer::addToCurrentScene();
}

void LevelMap_Hud::cb_ui_bottom(RefCounted* sender, Widget::TouchPhase event, const std::string& name) {
    if (!pressed(sender, event)) return;
    if (name == "skin") {
        if (SkinLayer::have()) return;
        // The callback captures the bare HUD pointer, so the HUD must still exist whenever the
        // skin list calls it.
        if (SkinLayer* skins = SkinLayer::addToCurrentScene()) skins->setUpdateCoinFunc([this] { updateCoin(); });
    } else if (name == "menu") {
        leaveThroughCurtain([] {
            if (auto* menu = MenuLayer::create()) menu->replaceScene();
        });
    }
}

void LevelMap_Hud::cb_backMap(RefCounted* sender, Widget::TouchPhase event) {
    if (!pressed(sender, event)) return;
    // Worked out now and captured by value, so that the closure needs nothing from the HUD once
    // the curtain has closed: on page 3 it carries 2.
    const int page = _mapIndex - 1;
    leaveThroughCurtain([page] { LevelMapLayer::replaceScene(page); });
}

void LevelMap_Hud::cb_nextMap(RefCounted* sender, Widget::TouchPhase event) {
    if (!pressed(sender, event)) return;
    const int page = _mapIndex + 1;
    leaveThroughCurtain([page] { LevelMapLayer::replaceScene(page); });
}
