#include "controls/Hud.h"

#include "actors/Player.h"
#include "assets/Factory.h"
#include "core/Log.h"
#include "persistence/UserData.h"
#include "services/Utils.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {
constexpr float kPressFeel = 0.05f;

void playTimeline(Node* node, const std::string& animation) {
    if (auto* timeline = node ? dynamic_cast<Timeline*>(node->getUserObject()) : nullptr)
        timeline->play(animation, false);
}
} // namespace

bool Hud::init() {
    if (!Node::init()) return false;
    scoreValue = 0;
    coinValue = UserData::share()->getCoin();
    Node* layout = Factory::getNodeCSB("cos/hud.csb");
    if (!layout) {
        log("hud: cos/hud.csb is missing; the level shows no score, coins or stars");
    } else {
        layout->setPosition(VisibleRect::top());
        addChild(layout);
        scoreText = dynamic_cast<Text*>(layout->getChildByName("lb_score"));
        coinText = dynamic_cast<Text*>(layout->getChildByName("coin_text"));
        if (auto* pause = dynamic_cast<Widget*>(layout->getChildByName("btn_pause")))
            pause->onTouch([this](RefCounted* s, Widget::TouchPhase p) { cb_pause(s, p); });
    }
    showScore();
    showCoins();
    for (int i = 1; i <= 3; ++i) {
        Node* slot = layout ? layout->getChildByName("star_" + std::to_string(i)) : nullptr;
        Node* star = slot ? Factory::getNodeCSB("cos/banh_bao.csb") : nullptr;
        if (star) {
            slot->addChild(star);
            playTimeline(star, "disable");
        }
        starSlots.emplace_back("disable", star);
    }
    return true;
}

void Hud::showScore() {
    if (scoreText) scoreText->setString(std::to_string(scoreValue));
}

void Hud::showCoins() {
    if (coinText) coinText->setString(std::to_string(coinValue));
}

void Hud::plusScore(const int& n) {
    scoreValue += n;
    showScore();
}

void Hud::plusCoin() {
    coinValue += 1;
    showCoins();
}

void Hud::updateCoin() {
    coinValue = UserData::share()->getCoin();
    showCoins();
}

void Hud::eatStar(const int& index, std::string animation) {
    if (index < 0 || index >= int(starSlots.size())) {
        log("hud: there is no star slot %d (a level has three stars); ignored", index);
        return;
    }
    auto& [state, node] = starSlots[size_t(index)];
    if (state != "disable") return;
    state = "enable";
    playTimeline(node, animation);
}

bool Hud::haveEnableStar(const int& index) const {
    if (index < 0 || index >= int(starSlots.size())) return false;
    return starSlots[size_t(index)].first != "disable";
}

std::vector<std::string> Hud::getStars() const {
    std::vector<std::string> states;
    for (const auto& slot : starSlots) states.push_back(slot.first);
    return states;
}

bool Hud::mayPause() const {
    if (!world || !world->getStartGame() || world->getWinGame()) return false;
    Player* hero = world->getPlayer();
    return !hero || hero->getTransformState() != "dead";
}

void Hud::cb_pause(RefCounted* sender, Widget::TouchPhase phase) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), phase, kPressFeel);
    if (phase == Widget::TouchPhase::ENDED && mayPause()) openPauseDialog();
}

void Hud::openPauseDialog() {
    // The pause dialog is not part of the game yet: play simply goes on.
    log("hud: pause pressed; the pause dialog is not built yet, so play goes on");
}
