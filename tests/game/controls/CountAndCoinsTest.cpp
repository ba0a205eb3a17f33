// The display's helpers: the number that counts up, the burst of reward coins, and the bar that
// shows how far the hero has come; and the pause button that only pauses a level being played.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "actors/Player.h"
#include "controls/ActionText.h"
#include "controls/Hud.h"
#include "persistence/UserData.h"
#include "scene/ColorLayer.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "screens/PauseLayer.h"
#include "skeleton/SkeletonAnimation.h"
#include "ui/Text.h"
#include "utils/UtilsAni.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

class CountAndCoinsTest : public tarbo::test::WorldFixture {
protected:
    // The helpers below look through the children of scene(), so these tests need one from the
    // start.
    bool startsWithScene() const override { return true; }
    /// The running scene's children made by the coin burst: coin sprites and the counter.
    int burstCoins() const {
        // Coins are told from other children by being sprites at depth 999; a change of that depth
        // in the burst must be made here too.
        int n = 0;
        for (Node* child : scene()->getChildren())
            if (dynamic_cast<Sprite*>(child) && child->getDepth() == 999) ++n;
        return n;
    }
    // The counter has no name to search for, so it is found by its child "lbgold". Null means it
    // is not in the scene, either not made or already gone.
    Node* burstCounter() const {
        for (Node* child : scene()->getChildren())
            if (child->getChildByName("lbgold")) return child;
        return nullptr;
    }
};

// One count: the text shown at first, the target, how the number is written, and the texts
// expected half way and at the end.
struct CountCase {
    // Becomes part of the test's name through the lambda below, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    std::string start;
    float to;
    bool asInteger;
    std::string prefix, suffix;
    std::string halfway, end;
};

// Runs the same count once for each CountCase, with the scene and helpers of the fixture above.
class ActionTextTest : public CountAndCoinsTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ActionTextTest, ANumberCountsFromWhatItShowsToItsTarget) {
    const CountCase c = GetParam();
    Text* text = Text::create();
    text->setString(c.start);
    scene()->addChild(text);
    text->runAction(ActionText::create(1.0f, c.to, c.asInteger, c.prefix, c.suffix));
    frames(1); // the first step shows the start
    EXPECT_EQ(text->getString(),
              c.prefix + (c.asInteger ? std::to_string(strTo<int>(c.start)) : toStr<float>(strTo<float>(c.start))) +
                  c.suffix);
    // The action lasts one second and 30 frames are half of it: from 12 to 20 the text is then 12
    // + 8 × 0.5 = 16, and from 100 down to 0 it is 50.
    frames(30);
    EXPECT_EQ(text->getString(), c.halfway);
    // Runs past the end of the second on purpose: the text must stop at the target and not
    // overshoot.
    frames(40);
    EXPECT_EQ(text->getString(), c.end);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionTextTest,
                         ::testing::Values(CountCase{"integers", "12", 20, true, "", "", "16", "20"},
                                           CountCase{"wrapped", "12", 20, true, "x", " pts", "x16 pts", "x20 pts"},
                                           CountCase{"down", "100", 0, true, "", "", "50", "0"},
                                           CountCase{"decimals", "0", 1, false, "", "", "0.50", "1.00"},
                                           CountCase{"fromNothing", "", 10, true, "", "", "5", "10"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountAndCoinsTest, ACountOnALabelCountsEveryNumberOnTheWayAndItsReverseCountsBack) {
    Label* label = Label::create();
    label->setString("12");
    scene()->addChild(label);
    // Held here because the label may let go of the action once it is done, while reverse() and
    // clone() are still called on it afterwards.
    Retained<ActionText> count(ActionText::create(0.5f, 20, true, "", ""));
    label->runAction(count.get());
    std::vector<std::string> seen;
    // Half a second is 30 frames for 8 steps up, so each number stays for more than one frame and
    // none is missed. Only changes of the text are recorded.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        if (seen.empty() || seen.back() != label->getString()) seen.push_back(label->getString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"12", "13", "14", "15", "16", "17", "18", "19", "20"}));
    // Back to where it started, and a copy that counts to the same target.
    label->runAction(count->reverse());
    frames(40);
    EXPECT_EQ(label->getString(), "12");
    // The copy starts from what the label shows now, the 12 the reverse count left, and so has to
    // reach 20 again.
    label->runAction(count->clone());
    frames(40);
    EXPECT_EQ(label->getString(), "20");
}

TEST_F(CountAndCoinsTest, TheCoinBurstSendsAtMostTwentyCoinsToTheCounterWhichThenGoes) {
    UserData::share()->setCoin(7);
    // 35 coins are asked for and 20 sprites are made: the cap is on the pictures that fly.
    UtilsAni::addClaimCoin(Vec2(640, 200), Vec2::ZERO, 35, true);
    EXPECT_EQ(burstCoins(), 20);
    Node* counter = burstCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(dynamic_cast<Text*>(counter->getChildByName("lbgold"))->getString(), "107");
    // The coins fly to the counter's coin picture, then the counter goes.
    const Node* gold = counter->getChildByName("img_gold");
    // The picture's position is in the counter's own space, while the coins are children of the
    // scene, so it is turned into world coordinates before the two are compared.
    const Vec2 target = counter->toWorld(gold->getPosition());
    // Keeps the counter, and with it the coin picture, alive after it leaves the scene: its parent
    // and the picture's scale are read after that.
    Retained<Node> keep(counter);
    Sprite* coin = nullptr;
    // Each match replaces the one before, so the coin followed is the last one among the scene's
    // children.
    for (Node* child : scene()->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(child); s && child->getDepth() == 999) coin = s;
    Retained<Sprite> keepCoin(coin);
    Vec2 last = coin->getPosition();
    ASSERT_GT(framesUntil(
                  [&] {
                      // Tested before the position is read, so `last` stays at the place the coin
                      // had on the last check while it was still in the scene.
                      if (!coin->getParent()) return true;
                      last = coin->getPosition();
                      return false;
                  },
                  120),
              0);
    // Its last frame shown was one quick eased step before the picture (it left 500 points away).
    EXPECT_GT(Vec2(640, 200).distance(target), 400);
    EXPECT_LT(last.distance(target), 60);
    ASSERT_GT(framesUntil([&] { return counter->getParent() == nullptr; }, 120), 0);
    EXPECT_FLOAT_EQ(gold->getScale(), 0.9f) << "it took the first coin's arrival";
    EXPECT_EQ(burstCoins(), 0);
}

TEST_F(CountAndCoinsTest, ABurstOfNoCoinsTakesItsCounterAwayAtOnce) {
    // With no coins there is no arrival to take the counter away, so it must be gone when the call
    // returns; no frame runs before the checks.
    UtilsAni::addClaimCoin(Vec2(640, 200), Vec2::ZERO, 0, true);
    EXPECT_EQ(burstCoins(), 0);
    EXPECT_EQ(burstCounter(), nullptr);
}

TEST_F(CountAndCoinsTest, WithoutTheCounterTheCoinsFlyWhereTheyAreSent) {
    // Without a counter the second point is the target, and 3 is below the cap, so there are
    // exactly 3 sprites.
    UtilsAni::addClaimCoin(Vec2(640, 200), Vec2(100, 600), 3, false);
    EXPECT_EQ(burstCounter(), nullptr);
    EXPECT_EQ(burstCoins(), 3);
    frames(90);
    EXPECT_EQ(burstCoins(), 0);
}

// Uses a real level, because progress is measured between that level's start point and its door.
class ProgressBarTest : public tarbo::test::WorldFixture {};

TEST_F(ProgressBarTest, TheBarFillsAsTheHeroGoesFromTheStartToTheDoor) {
    startLevel(901);
    Hud* hud = world()->getHud();
    ColorLayer* fill = hud->getProgressFill();
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(hud->getLevelProgress(), 0);
    EXPECT_FLOAT_EQ(fill->getContentSize().width, 0);
    ASSERT_GT(untilPlay(), 0);
    const float start = world()->getStartPoint().x, door = float(world()->getDoorPointX());
    // Waits until the hero is past the middle, so the progress read below must be over 0.5.
    ASSERT_GT(framesUntil([&] { return heroAt().x > (start + door) / 2; }, 1200), 0);
    // One frame more lets the display catch up with the hero's position.
    frames(1);
    // The share of the way covered: with a start at 100, a door at 1100 and the hero at 650, it
    // would be 550 / 1000 = 0.55.
    const float expected = (heroAt().x - start) / (door - start);
    EXPECT_NEAR(hud->getLevelProgress(), expected, 0.01f);
    // The bar is set where the hero stood as the frame began: a step of the run behind at most.
    EXPECT_NEAR(fill->getContentSize().width, Hud::kProgressBarWidth * hud->getLevelProgress(), 2);
    EXPECT_GT(hud->getLevelProgress(), 0.5f);
    // It lies along the top of the screen.
    const Rect bar = fill->getParent()->getBoundingBox();
    EXPECT_GT(bar.getMinY(), 700);
    EXPECT_FLOAT_EQ(bar.size.width, Hud::kProgressBarWidth);
}

TEST_F(ProgressBarTest, ThePauseButtonPausesOnlyALevelBeingPlayed) {
    startLevel(901);
    Hud* hud = world()->getHud();
    EXPECT_FALSE(hud->pauseIfPlaying()) << "not during the intro";
    ASSERT_GT(untilPlay(), 0);
    EXPECT_TRUE(hud->pauseIfPlaying());
    EXPECT_TRUE(PauseLayer::have());
    EXPECT_FALSE(hud->pauseIfPlaying()) << "one pause at a time";
    // The pause layer is taken away first, so the refusal below can only come from the hero's
    // death and not from a pause already open.
    Stage::getInstance()->getRunningScene()->getChildByName(PauseLayer::kChildName)->removeFromParent();
    hero()->setTransformState("dead");
    EXPECT_FALSE(hud->pauseIfPlaying()) << "not once the hero is dead";
}

} // namespace
