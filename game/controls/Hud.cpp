/*
 * Loads the level layout, keeps pointers to its score and coin texts, and redraws a text when the
 * methods here change its number. Star slots hold a state string beside their node, so the game
 * can ask which stars are lit even where the artwork failed to load. The world is given later
 * through a setter, so progress and pause checks first test whether it is there. The pause button
 * and the Back action share one test of whether play may be interrupted.
 */
#include "controls/Hud.h"

#include <algorithm>

#include "actors/Player.h"
#include "assets/Factory.h"
#include "controls/FocusScope.h"
#include "core/Log.h"
#include "persistence/UserData.h"
#include "scene/ColorLayer.h"
#include "screens/PauseLayer.h"
#include "screens/TutorialLayer.h"
#include "services/Utils.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {
constexpr float kPressFeel = 0.05f;
// The progress bar: a dark track along the screen's top with a gold fill.
constexpr float kProgressBarHeight = 6;
constexpr float kProgressBarInset = 4;
constexpr Rgba kProgressTrack(30, 24, 40, 120);
constexpr Rgba kProgressFill(255, 204, 51, 230);

// The timeline is looked up as the node's user object. A null node or one without a timeline is
// passed over, so callers need not check first.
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
    // An entry is added even when the slot or its artwork is missing, which keeps three entries
    // and index 0 matched to star_1.
    for (int i = 1; i <= 3; ++i) {
        Node* slot = layout ? layout->getChildByName("star_" + std::to_string(i)) : nullptr;
        Node* star = slot ? Factory::getNodeCSB("cos/banh_bao.csb") : nullptr;
        if (star) {
            slot->addChild(star);
            playTimeline(star, "disable");
        }
        starSlots.emplace_back("disable", star);
    }
    buildProgressBar();
    // Back during play pauses, as the pause button does.
    FocusScope::attachTo(this)->setBackAction([this] { pauseIfPlaying(); });
    scheduleUpdate();
    return true;
}

void Hud::buildProgressBar() {
    auto* track = ColorLayer::create(kProgressTrack, kProgressBarWidth, kProgressBarHeight);
    if (!track) return;
    const Vec2 top = VisibleRect::top();
    // The position is the track's lower left corner: half the width left of centre, and 4 + 6 = 10
    // points below the top, which leaves a 4 point gap above the bar.
    track->setPosition(top.x - kProgressBarWidth / 2, top.y - kProgressBarInset - kProgressBarHeight);
    addChild(track, 1, "progress_bar");
    progressFill = ColorLayer::create(kProgressFill, 0, kProgressBarHeight);
    if (progressFill) track->addChild(progressFill, 0, "progress_fill");
}

// With the start at 200 and the door at 2200, a hero at 700 gives 500 / 2000 = 0.25, so update()
// makes the fill 310 of 1240 points wide.
float Hud::getLevelProgress() const {
    const Player* hero = world ? world->getPlayer() : nullptr;
    if (!hero || !hero->getSpineNode()) return 0;
    const float from = world->getStartPoint().x;
    const float to = float(world->getDoorPointX());
    // Keeps the division below from a zero or negative distance.
    if (to <= from) return 0;
    return std::clamp((hero->getSpineNode()->getPositionX() - from) / (to - from), 0.0f, 1.0f);
}

void Hud::update(float) {
    if (progressFill) progressFill->setContentSize(Size(kProgressBarWidth * getLevelProgress(), kProgressBarHeight));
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

// Raises the number on display only; UserData is not written here, and updateCoin() later replaces
// the number with the stored one.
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
    // A second call for a lit slot ends here, so its animation does not restart.
    if (state != "disable") return;
    // The state changes even when the node is null, so haveEnableStar() and getStars() do not
    // depend on the artwork.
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
    // A world without a hero still allows a pause; only the state "dead" forbids it.
    return !hero || hero->getTransformState() != "dead";
}

void Hud::cb_pause(RefCounted* sender, Widget::TouchPhase phase) {
    // The press feel gets every phase, also when pausing is not allowed, so the button still
    // reacts to the finger.
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), phase, kPressFeel);
    if (phase == Widget::TouchPhase::ENDED && mayPause()) PauseLayer::addToCurrentScene();
}

bool Hud::pauseIfPlaying() {
    if (!mayPause() || PauseLayer::have() || TutorialLayer::have()) return false;
    return PauseLayer::addToCurrentScene() != nullptr;
}
