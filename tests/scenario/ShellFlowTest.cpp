// The chain of screens from start-up, played headless as a player would meet it.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "audio/AudioPlayer.h"
#include "controls/ControllTivi.h"
#include "physics/PhysicsWorld.h"
#include "screens/LevelMapLayer.h"
#include "screens/LevelMap_Hud.h"
#include "shell/GameLayer.h"
#include "shell/LayerWelcome.h"
#include "shell/LoadingLayer.h"
#include "shell/MenuLayer.h"
#include "shell/Sound.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/Timeline.h"

using namespace engine;

namespace {

class ShellFlowTest : public tarbo::test::GameFixture {
protected:
    // Also false when no scene is running, because screen() returns nullptr then.
    bool onSplash() const { return screen<LayerWelcome>() != nullptr; }
};

TEST_F(ShellFlowTest, FirstRunGoesFromTheSplashThroughLoadingIntoLevelOneWithoutTheMenu) {
    launch();
    ASSERT_TRUE(onSplash());
    bool sawMenu = false, sawLoading = false;
    int frame = framesUntil([&] {
        // The predicate runs after every frame, so the two flags gather what appeared on the way;
        // looking only at the end would miss a screen that had already come and gone.
        sawMenu |= screen<MenuLayer>() != nullptr;
        if (auto* loading = screen<LoadingLayer>()) {
            sawLoading = true;
            EXPECT_EQ(loading->getLevelMap(), 1);
        }
        return screen<GameLayer>() != nullptr;
    });
    // framesUntil returns -1 on a timeout and at least 1 on success, so a positive number means
    // the scene came. The check is an ASSERT because the lines below dereference the game layer.
    ASSERT_GT(frame, 0) << "the game scene never came";
    EXPECT_TRUE(sawLoading);
    EXPECT_FALSE(sawMenu);

    auto* game = screen<GameLayer>();
    EXPECT_EQ(game->getLevel(), 1);
    EXPECT_EQ(game->getName(), "GameLayer");
    ASSERT_NE(GameLayer::_physicsWorld, nullptr);
    // The static pointer must name the world of the scene now running, not one kept from an
    // earlier scene.
    EXPECT_EQ(GameLayer::_physicsWorld, Stage::getInstance()->getRunningScene()->getPhysicsWorld());
    EXPECT_FLOAT_EQ(GameLayer::_physicsWorld->getSpeed(), 5.0f);
    EXPECT_EQ(GameLayer::_physicsWorld->getSubsteps(), 10);
    // The level start asked for ads and reported itself.
    auto sent = sentNames();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "loadAdmobInters"), sent.end());
}

TEST_F(ShellFlowTest, APlayerWithACompletedLevelMeetsTheMenuAndItsMusic) {
    // The save has to be on disk before launch(), since having a completed level is what turns the
    // start-up path towards the menu.
    givePlayerCompletedLevels(1);
    launch();
    // 200 frames are about 3.3 seconds, enough for the splash, which hands off just after one
    // second.
    int frame = framesUntil([&] { return screen<MenuLayer>() != nullptr; }, 200);
    ASSERT_GT(frame, 0);
    EXPECT_EQ(screen<LoadingLayer>(), nullptr);
    int music = Sound::share()->getMusicId("bg_music_menu");
    EXPECT_EQ(AudioPlayer::getState(music), AudioPlayer::SoundState::PLAYING);

    auto* root = screen<MenuLayer>()->getChildByName("rootNode");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->getChildByName("facebook_btn")->isVisible());
    EXPECT_EQ(root->getChildByName("spineNode")->getChildrenCount(), 3u);
    // The play button wiggles for ever.
    EXPECT_EQ(root->getChildByName("play_btn")->countRunningActions(), 1u);
}

TEST_F(ShellFlowTest, ThePlayButtonLeadsAReturningPlayerToTheMapAtTheSavedPageOnce) {
    givePlayerCompletedLevels(12, 2);
    launch();
    ASSERT_GT(framesUntil([&] { return screen<MenuLayer>() != nullptr; }, 200), 0);
    frames(60); // the curtain has opened
    auto* play = dynamic_cast<Button*>(screen<MenuLayer>()->getChildByName("rootNode")->getChildByName("play_btn"));
    ASSERT_NE(play, nullptr);
    // The anchor point is in the button's own space; toWorld turns it into the point that tap()
    // queues.
    Vec2 at = play->toWorld(play->getAnchorPointInPoints());
    tap(at);
    EXPECT_FALSE(play->isEnabled()); // one press is enough to leave
    // The second tap lands on the same spot while the button is disabled, and must not start
    // another change of scene.
    tap(at);
    int maps = 0;
    ASSERT_GT(framesUntil(
                  [&] {
                      if (auto* map = screen<LevelMapLayer>()) {
                          ++maps;
                          EXPECT_EQ(map->getHud()->getMapIndex(), 2);
                          EXPECT_EQ(map->getStartLevel(), 11);
                      }
                      return screen<LevelMapLayer>() != nullptr;
                  },
                  300),
              0);
    // Another second of frames lets a late scene change show itself before the map is checked
    // again.
    frames(60);
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(screen<LoadingLayer>(), nullptr);
    EXPECT_EQ(Stage::getInstance()->getRunningScene()->getChildByName("LevelMapLayer"), screen<LevelMapLayer>());
}

TEST_F(ShellFlowTest, OnAFirstRunTheMenusPlayButtonLeadsToLevelOne) {
    launch();
    // A first run skips the menu, so the test waits for the splash to go and then puts up a menu
    // by hand.
    ASSERT_GT(framesUntil([&] { return !onSplash(); }), 0);
    auto* menu = MenuLayer::create();
    menu->replaceScene();
    frames(60);
    auto* play = dynamic_cast<Button*>(menu->getChildByName("rootNode")->getChildByName("play_btn"));
    tap(play->toWorld(play->getAnchorPointInPoints()));
    ASSERT_GT(framesUntil([&] { return screen<LoadingLayer>() != nullptr; }, 300), 0);
    // With no completed level the play button goes to loading for level 1, and the map is passed
    // over.
    EXPECT_EQ(screen<LoadingLayer>()->getLevelMap(), 1);
    EXPECT_EQ(screen<LevelMapLayer>(), nullptr);
}

TEST_F(ShellFlowTest, SplashHandsOffOnTheFirstFramePastOneSecondAndNeverAgain) {
    launch();
    // The splash counts frame time as the engine gives it.
    float sum = 0;
    int expected = 0;
    // Repeats the float additions instead of assuming 60 frames: sixty additions of 1/60 can end
    // just above or just below 1, so the count may come out as 60 or 61.
    while (sum <= 1) {
        sum += kFrame;
        ++expected;
    }
    // After expected - 1 frames the sum is still at most 1, so the splash must be there; the
    // single frame after that takes it past 1.
    frames(expected - 1);
    EXPECT_TRUE(onSplash()) << "handed off before a second had passed";
    frames(1);
    EXPECT_FALSE(onSplash());
    // The counter is static, so this value is still in place when the second splash is created
    // below.
    EXPECT_EQ(LayerWelcome::_timeSplash, 99);

    // A second splash in the same process never hands off.
    Scene* again = LayerWelcome::createScene();
    Stage::getInstance()->replaceScene(again);
    // Three seconds, well past the one second that was enough for the first splash.
    frames(180);
    EXPECT_EQ(Stage::getInstance()->getRunningScene(), again);
}

TEST_F(ShellFlowTest, LoadingLastsTheRunAnimationWhateverTheFrameRate) {
    launch();
    ASSERT_GT(framesUntil([&] { return screen<LoadingLayer>() != nullptr; }), 0);
    auto* loading = screen<LoadingLayer>();
    // The layout is taken as the loading layer's first child, and its timeline hangs on it as the
    // user object; the cast gives nullptr if something else is there.
    Node* layout = loading->getChildren().front();
    auto* timeline = dynamic_cast<Timeline*>(layout->getUserObject());
    ASSERT_NE(timeline, nullptr);
    auto run = timeline->findAnimation("run");
    // Animation indices count frames at 60 a second, so a run from 0 to 90 would last 1.5 seconds.
    float length = float(run.endIndex - run.startIndex) / 60.0f;
    ASSERT_GT(length, 0);
    EXPECT_FLOAT_EQ(loading->getTimeRemaining(), length);
    EXPECT_EQ(timeline->getPlayingAnimationName(), "run");
    // A tip from the table is shown.
    auto* tip = dynamic_cast<Text*>(layout->getChildByName("Text_1"));
    ASSERT_NE(tip, nullptr);
    // Any entry of the table passes, so the test does not depend on which tip was picked.
    EXPECT_NE(std::find(LoadingLayer::kTips.begin(), LoadingLayer::kTips.end(), tip->getString()),
              LoadingLayer::kTips.end());

    // At 30 frames a second it still takes the animation's length.
    const float dt = 1.0f / 30;
    float elapsed = 0;
    // Steps the stage directly because frames() is fixed at 1/60. The 60-second limit ends the
    // loop if the game never comes, and the assertion after it then fails.
    while (!screen<GameLayer>() && elapsed < 60) {
        Stage::getInstance()->runFrame(dt);
        elapsed += dt;
    }
    ASSERT_NE(screen<GameLayer>(), nullptr);
    // The change can only happen on a frame boundary, so it may come up to one step of 1/30 second
    // late; the extra 1e-4 absorbs rounding in the summed time.
    EXPECT_NEAR(elapsed, length, dt + 1e-4);
}

TEST_F(ShellFlowTest, KeysInTheGameSceneReachTheNavigatorAndMoveNothing) {
    launch();
    ASSERT_GT(framesUntil([&] { return screen<GameLayer>() != nullptr; }), 0);
    frames(120); // the curtain has opened
    auto* game = screen<GameLayer>();
    ControllTivi::share()->setTrackType(1, 2);
    // A copy, so whatever the keys do to the navigator's groups leaves this value alone.
    auto before = ControllTivi::share()->groups;
    Vec2 position = game->getPosition();
    size_t children = game->getChildrenCount();

    std::vector<std::string> forwarded;
    ControllTivi::share()->setOperationObserver([&](const char* operation) { forwarded.push_back(operation); });
    auto* events = EventDispatcher::getInstance();
    for (KeyCode key : {KeyCode::LEFT_ARROW, KeyCode::RIGHT_ARROW, KeyCode::UP_ARROW, KeyCode::DOWN_ARROW,
                        KeyCode::ENTER, KeyCode::SPACE}) {
        // Press and release are both queued for six keys, which makes twelve events, of which five
        // should come out as operations, in the order the keys were queued.
        events->queueKey(key, true);
        events->queueKey(key, false);
    }
    frames(2);
    // Each arrow and Enter as its own operation; Space and releases go nowhere.
    EXPECT_EQ(forwarded, (std::vector<std::string>{"selectButtonLeft", "selectButtonRight", "selectButtonTop",
                                                   "selectButtonBot", "runCallBack"}));
    EXPECT_EQ(game->getPosition(), position);
    EXPECT_EQ(game->getChildrenCount(), children);
    EXPECT_EQ(ControllTivi::share()->groups.size(), before.size());
}

} // namespace
