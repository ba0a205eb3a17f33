// The level's display: score, coins, the three star slots and their animations, the stars carried
// into a level, and the pause button's press.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "controls/Hud.h"
#include "persistence/UserData.h"
#include "shell/GameLayer.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

// Holds what the display tests share: a display built outside any scene, and two helpers that
// reach its inner nodes through the node tree.
class HudTest : public tarbo::test::WorldFixture {
protected:
    // EXPECT is used because a function that returns a value cannot use ASSERT, so a failed create
    // still returns null to the caller. The display has no parent here, so keep holds the
    // reference for the length of the test.
    Hud* makeHud() {
        Hud* hud = Hud::create();
        EXPECT_NE(hud, nullptr);
        keep = hud;
        return hud;
    }
    // Relies on the layout being the first child; front() on a display without children would be
    // undefined.
    Node* layout(Hud* hud) const { return hud->getChildren().front(); }
    // Slots count from 0 but the nodes are named from 1, so slot 1 is looked up as "star_2". The
    // timeline hangs as the user object on the holder's first child. The result is null when the
    // holder is not found or the object is no Timeline.
    Timeline* slotTimeline(Hud* hud, int slot) const {
        Node* holder = layout(hud)->getChildByName("star_" + std::to_string(slot + 1));
        return holder ? dynamic_cast<Timeline*>(holder->getChildren().front()->getUserObject()) : nullptr;
    }
    Retained<Hud> keep;
};

TEST_F(HudTest, ANewDisplayShowsNoScoreTheStoredCoinsAndThreeEmptySlots) {
    // Stored before the display is made, because creation is what picks the coins up.
    UserData::share()->setCoin(42);
    Hud* hud = makeHud();
    EXPECT_EQ(layout(hud)->getPosition(), VisibleRect::top());
    EXPECT_EQ(hud->getScoreValue(), 0);
    ASSERT_NE(hud->getScoreText(), nullptr);
    EXPECT_EQ(hud->getScoreText()->getString(), "0");
    EXPECT_EQ(hud->getCoinValue(), 42);
    ASSERT_NE(hud->getCoinText(), nullptr);
    EXPECT_EQ(hud->getCoinText()->getString(), "42");
    EXPECT_EQ(hud->getStars(), (std::vector<std::string>{"disable", "disable", "disable"}));
    for (int i = 0; i < 3; ++i) {
        Timeline* t = slotTimeline(hud, i);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->getPlayingAnimationName(), "disable");
        EXPECT_FALSE(hud->haveEnableStar(i));
    }
}

TEST_F(HudTest, ScoreAndCoinsCountUpAndCoinsComeBackFromTheStore) {
    UserData::share()->setCoin(5);
    Hud* hud = makeHud();
    hud->plusScore(10);
    // The second call adds to the first: 10 + 200 gives 210.
    hud->plusScore(200);
    EXPECT_EQ(hud->getScoreValue(), 210);
    EXPECT_EQ(hud->getScoreText()->getString(), "210");
    hud->plusCoin();
    EXPECT_EQ(hud->getCoinValue(), 6);
    EXPECT_EQ(hud->getCoinText()->getString(), "6");
    // The new amount replaces the shown 6; it is not added to it.
    UserData::share()->setCoin(99);
    hud->updateCoin();
    EXPECT_EQ(hud->getCoinValue(), 99);
    EXPECT_EQ(hud->getCoinText()->getString(), "99");
}

TEST_F(HudTest, AStarLightsItsSlotOnceAndALitSlotNeitherChangesNorReplays) {
    Hud* hud = makeHud();
    // The second argument names the animation to play, not the slot's state: the state becomes
    // "enable" while the timeline plays "animation".
    hud->eatStar(1, "animation");
    EXPECT_EQ(hud->getStars(), (std::vector<std::string>{"disable", "enable", "disable"}));
    EXPECT_TRUE(hud->haveEnableStar(1));
    Timeline* t = slotTimeline(hud, 1);
    EXPECT_EQ(t->getPlayingAnimationName(), "animation");
    hud->retain(); // shown in a running scene, so that its timelines advance
    Stage::getInstance()->runScene(Scene::create());
    // One frame passes before getRunningScene() is used, so that the scene handed to runScene has
    // taken over.
    frames(1);
    Stage::getInstance()->getRunningScene()->addChild(hud);
    hud->release();
    frames(10);
    // Taken after ten frames of play, so a replay would show as a different frame number even if
    // the animation's name stayed the same.
    const int frame = t->getCurrentFrame();
    hud->eatStar(1, "enable");
    EXPECT_EQ(t->getPlayingAnimationName(), "animation");
    EXPECT_EQ(t->getCurrentFrame(), frame);
}

TEST_F(HudTest, ASlotThatDoesNotExistIsIgnoredWithALogLine) {
    Hud* hud = makeHud();
    // Valid slots are 0 to 2, so 3 is just past the end and -1 just before the start.
    hud->eatStar(3, "animation");
    hud->eatStar(-1, "animation");
    EXPECT_TRUE(logged("hud: there is no star slot 3"));
    EXPECT_EQ(hud->getStars(), (std::vector<std::string>{"disable", "disable", "disable"}));
    EXPECT_FALSE(hud->haveEnableStar(3));
    EXPECT_FALSE(hud->haveEnableStar(-1));
}

TEST_F(HudTest, ALevelShowsTheCarriedScoreAndTheStarsAlreadyOwned) {
    auto* layer = GameLayer::create();
    layer->replaceScenePhysics();
    layer->newGame(901, 300, {"enable", "disable", "enable"}, Rect::ZERO);
    Hud* hud = layer->getHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getScoreValue(), 300);
    EXPECT_EQ(hud->getStars(), (std::vector<std::string>{"enable", "disable", "enable"}));
    // A star owned from the beginning rests in "enable"; the "animation" clip is not played for
    // it.
    EXPECT_EQ(slotTimeline(hud, 0)->getPlayingAnimationName(), "enable");
    EXPECT_EQ(slotTimeline(hud, 1)->getPlayingAnimationName(), "disable");
}

TEST_F(HudTest, WithoutCarriedStarsTheLevelsSavedOnesAreShown) {
    // Saved stars are a JSON array in text form. They must be stored before newGame, which turns
    // to them when it is given an empty list.
    UserData::share()->setNumberStar(901, "[\"disable\",\"enable\",\"disable\"]");
    auto* layer = GameLayer::create();
    layer->replaceScenePhysics();
    layer->newGame(901, 0, {}, Rect::ZERO);
    EXPECT_EQ(layer->getHud()->getStars(), (std::vector<std::string>{"disable", "enable", "disable"}));
}

TEST_F(HudTest, ThePauseButtonGivesThePressFeel) {
    Hud* hud = makeHud();
    auto* pause = dynamic_cast<Button*>(layout(hud)->getChildByName("btn_pause"));
    ASSERT_NE(pause, nullptr);
    const float scale = pause->getScale();
    // The handler is called directly, without a real touch. A press takes 0.05 off the scale, so
    // 1.0 would become 0.95, and the release must bring back the exact starting size or repeated
    // presses would shrink the button.
    hud->cb_pause(pause, Widget::TouchPhase::BEGAN);
    EXPECT_FLOAT_EQ(pause->getScale(), scale - 0.05f);
    hud->cb_pause(pause, Widget::TouchPhase::ENDED);
    EXPECT_FLOAT_EQ(pause->getScale(), scale);
}

} // namespace
