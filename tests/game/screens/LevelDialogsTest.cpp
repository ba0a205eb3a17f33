// The dialogs at the end of a level and in it: level complete (its buttons per level, the result
// it writes, its reward, its interstitial, the reward-skin hand-off), game over, the continue
// (its allowances and its price) and the pause.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "actors/Player.h"
#include "controls/FocusScope.h"
#include "controls/Hud.h"
#include "input/EventDispatcher.h"
#include "persistence/UserData.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "screens/LayerGameOver.h"
#include "screens/LayerGameWin.h"
#include "screens/LevelMapLayer.h"
#include "screens/NodeRewardSkin.h"
#include "screens/PlayContinue.h"
#include "services/OrvPlatform.h"
#include "shell/GameLayer.h"
#include "shell/LoadingLayer.h"
#include "ui/Text.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

// Opens the win and game-over dialogs over a running level, presses their buttons by simulated
// touch and checks the screens, stored progress and host messages that follow. The tests set the
// remote values first, then start the level, then write the stored progress, and open the dialog
// after that, because opening it reads the old result and writes the new one. UserData is shared
// by the test and the dialog, so expectations are read from the same store the dialog writes. The
// host's message log grows until it is cleared, which is why some tests clear it just before the
// step they measure.
constexpr int kFlat = 901;

class LevelDialogsTest : public tarbo::test::WorldFixture {
protected:
    // The settings are replaced after the base set-up, so what a test changes later is on top of
    // the instant ones.
    void SetUp() override {
        WorldFixture::SetUp();
        host().settings() = instantSettings();
    }
    /// The remote values take `values` (on top of the desktop's defaults, or alone).
    void remote(std::map<std::string, double> values, bool keepDefaults = true) {
        // Clearing first makes a value that is not in `values` absent, which is a different case
        // from a value of 0.
        if (!keepDefaults) host().settings().remoteConfig.values.clear();
        for (const auto& [k, v] : values) host().settings().remoteConfig.values[k] = v;
        // Changing the host's settings is not enough: the game takes them by a fetch, and one
        // frame runs before the caller goes on. Call this before the level starts.
        OrvPlatform::getInstance()->fbremote_fetchAndActive();
        frames(1);
    }
    /// A level running, with the display showing `score` and `stars`.
    void levelWith(int score, std::vector<std::string> stars = {"disable", "disable", "disable"}) {
        startLevel(kFlat);
        Hud* hud = world()->getHud();
        // plusScore adds to what is shown, so the difference is passed: a display at 0 gets 640 to
        // show 640, one at 40 would get 600.
        hud->plusScore(score - hud->getScoreValue());
        // The position in the list is the star's index. {"enable", "disable", "enable"} collects
        // stars 0 and 2 and leaves star 1 as the level started it.
        for (size_t i = 0; i < stars.size(); ++i)
            if (stars[i] == "enable") hud->eatStar(int(i), "enable");
    }
    /// The level-complete dialog over the running level, as the door opens it, for `level`.
    LayerGameWin* openWin(int level) {
        world()->setWinGame(true); // past the win point: the level no longer counts coins
        LayerGameWin* win = LayerGameWin::addToCurrentScene();
        win->setWorldGame(world());
        // The dialog's level is independent of the map being played, which stays kFlat. That lets
        // one flat map stand in for levels 1, 5 or 999. World and level are both handed over
        // before setup(), which works from them.
        win->setLevelMap(level);
        win->setup();
        return win;
    }
    // Chosen for a LayerGameWin pointer as the exact match; other dialogs convert to Node and take
    // the overload below, which walks the node tree by name.
    static Widget* button(LayerGameWin* win, const char* name) { return win->getButton(name); }
    static Widget* button(Node* dialog, const char* name) {
        Node* node = dialog->getChildByName("rootNode")->getChildByName("node");
        // The cast gives null when the named child is missing or is no widget, but "rootNode" and
        // "node" must exist, as they are followed unchecked.
        return dynamic_cast<Widget*>(node->getChildByName(name));
    }
    /// A finger on the button's middle, lifted on the next frame.
    void press(Widget* button) {
        // The point is taken once, so the finger lifts where it went down even if the button moves
        // or scales in between.
        const Vec2 at = FocusScope::centreOf(button);
        EventDispatcher::getInstance()->queueTouchBegan(kFinger, at);
        frames(1);
        EventDispatcher::getInstance()->queueTouchEnded(kFinger, at);
        frames(1);
    }
    // Both events of a press carry this id, which makes them one touch.
    static constexpr int kFinger = 3;
    /// Whether a request naming `event` (an analytics event) went to the Java side.
    bool eventSent(const std::string& event) const {
        // The name is searched with its quotes, so "WATCH_AD_X2" is not found inside
        // "WATCH_AD_X2_COMPLETE". All messages since the last clear are looked through.
        for (const auto& m : host().getReceivedMessages())
            if (m.find("\"" + event + "\"") != std::string::npos) return true;
        return false;
    }
    Scene* running() const { return Stage::getInstance()->getRunningScene(); }
    // Looks only at direct children of the scene running at the time of the call and gives null if
    // none is a T. Calling it again after a scene change therefore searches the new scene, which
    // is what the waiting loops rely on.
    template <class T>
    T* runningScreen() const {
        for (Node* child : running()->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
};

// ---- level complete: the buttons ----------------------------------------------------------------

struct FadeIn {
    const char* button;
    float after; // seconds; < 0: hidden
};

struct WinButtonsCase {
    const char* name;
    int level;
    // Stored before the dialog opens. With 0 the level counts as completed for the first time and
    // "replay_btn" stays hidden; with 120 it is a repeat and the button appears.
    int previousBest;
    int noThanks; // remote "time_show_no_thanks"
    // When true, the test ends after the visibility checks, so `fades` is left empty.
    bool onlyFirstReward;
    std::vector<FadeIn> fades;
};

class WinButtonsTest : public LevelDialogsTest, public ::testing::WithParamInterface<WinButtonsCase> {};

TEST_P(WinButtonsTest, TheButtonsShowAndFadeInAsTheLevelAndItsBestSay) {
    const WinButtonsCase c = GetParam();
    remote({{"time_show_no_thanks", c.noThanks}});
    levelWith(500);
    // The old best has to be in place before openWin(), since the dialog writes the 500 points on
    // display as the new result.
    UserData::share()->setScore(c.level, c.previousBest);
    LayerGameWin* win = openWin(c.level);
    EXPECT_EQ(button(win, "watch_btn_1")->isVisible(), c.onlyFirstReward);
    EXPECT_EQ(button(win, "watch_btn")->isVisible(), !c.onlyFirstReward);
    // A first completion of level 1 offers nothing but its reward, so there are no fades to
    // follow.
    if (c.onlyFirstReward) {
        for (const char* hidden : {"menu_btn", "next_btn", "replay_btn"})
            EXPECT_FALSE(button(win, hidden)->isVisible()) << hidden;
        return;
    }
    for (const FadeIn& f : c.fades) {
        Widget* b = button(win, f.button);
        if (f.after < 0) {
            EXPECT_FALSE(b->isVisible()) << f.button;
            continue;
        }
        EXPECT_TRUE(b->isVisible()) << f.button;
        // Read before any frame runs: the button is already visible and merely transparent, so
        // visibility alone does not tell whether the player can see it.
        EXPECT_EQ(b->getOpacity(), 0) << f.button;
    }
    // Frame by frame: each button starts its fade at its time and ends it half a second later.
    for (int frame = 1; frame <= 5 * 60; ++frame) {
        frames(1);
        const float t = frame / 60.0f;
        for (const FadeIn& f : c.fades) {
            if (f.after < 0) continue;
            const uint8_t o = button(win, f.button)->getOpacity();
            // The 0.02 seconds of slack are a little more than one frame (1/60, about 0.017). For
            // a fade at 3.5 the opacity must be 0 before 3.48 and 255 after 4.02; in between it is
            // not checked.
            if (t < f.after - 0.02f) {
                EXPECT_EQ(o, 0) << f.button << " at " << t;
            } else if (t > f.after + 0.52f) {
                EXPECT_EQ(o, 255) << f.button << " at " << t;
            }
        }
    }
}

// The times follow from the remote value: "next_btn" comes at that time, "replay_btn" half a
// second later and "menu_btn" a full second later. With 3 that gives 3, 3.5 and 4. Level 3 has no
// "menu_btn" on a first completion, level 4 has.
INSTANTIATE_TEST_SUITE_P(
    ThePartsCases, WinButtonsTest,
    ::testing::Values(
        WinButtonsCase{"first_level_1", 1, 0, 2, true, {}},
        WinButtonsCase{"first_level_3", 3, 0, 1, false, {{"next_btn", 1}, {"menu_btn", -1}, {"replay_btn", -1}}},
        WinButtonsCase{"first_level_4", 4, 0, 1, false, {{"next_btn", 1}, {"menu_btn", 2}, {"replay_btn", -1}}},
        WinButtonsCase{"again_level_5", 5, 120, 3, false, {{"next_btn", 3}, {"replay_btn", 3.5f}, {"menu_btn", 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelDialogsTest, TheFirstRewardOfLevelOnePaysWithoutAVideoAndBringsTheNextButton) {
    remote({});
    levelWith(300);
    // A known start makes the sum exact: 40 stored and 100 paid give 140.
    UserData::share()->setCoin(40);
    LayerGameWin* win = openWin(1);
    Widget* first = button(win, "watch_btn_1");
    ASSERT_TRUE(first->isVisible());
    EXPECT_EQ(dynamic_cast<Text*>(first->getChildByName("text_coin"))->getString(), "+100");
    // Messages from starting the level and opening the dialog are dropped, so the count below
    // belongs to the press.
    host().clearReceived();
    press(first);
    EXPECT_EQ(UserData::share()->getCoin(), 140);
    EXPECT_EQ(host().countReceived("showAdmobReward"), 0) << "no video on level 1";
    EXPECT_FALSE(first->isTouchEnabled()) << "a reward is paid once";
    // The coins fly to a counter at the top, which shows the new total.
    Node* counter = nullptr;
    int coins = 0;
    // The counter and the flying coins are added to the scene, not to the dialog. The counter is
    // known by its "lbgold" child, the coins by being sprites at depth 999.
    for (Node* child : running()->getChildren()) {
        if (auto* total = dynamic_cast<Text*>(child->getChildByName("lbgold"))) {
            counter = child;
            EXPECT_EQ(total->getString(), "140") << "the stored coins and the reward on its way";
        }
        if (dynamic_cast<Sprite*>(child) && child->getDepth() == 999) ++coins;
    }
    EXPECT_NE(counter, nullptr);
    EXPECT_EQ(coins, 20);
    Widget* next = button(win, "next_btn");
    EXPECT_TRUE(next->isVisible());
    // The press makes the button visible but still transparent; its fade is over within the 1.6
    // seconds that follow.
    EXPECT_EQ(next->getOpacity(), 0);
    seconds(1.6);
    EXPECT_EQ(next->getOpacity(), 255);
}

TEST_F(LevelDialogsTest, AVideoWatchedToTheEndPaysTheRewardASecondLater) {
    remote({});
    levelWith(300);
    frames(2); // the video the level asked for has loaded
    UserData::share()->setCoin(10);
    LayerGameWin* win = openWin(3);
    press(button(win, "watch_btn"));
    EXPECT_TRUE(eventSent("WATCH_AD_X2"));
    EXPECT_EQ(host().countReceived("showAdmobReward"), 1);
    // The wait is bounded to 60 frames and must end with the event seen, or the coin checks would
    // time the delay from the wrong moment.
    ASSERT_GT(framesUntil([&] { return eventSent("WATCH_AD_X2_COMPLETE"); }, 60), 0);
    // The end of the video alone pays nothing yet; the 100 coins arrive about a second after it,
    // and 0.05 seconds are added as slack.
    EXPECT_EQ(UserData::share()->getCoin(), 10);
    seconds(1.05);
    EXPECT_EQ(UserData::share()->getCoin(), 110);
    // reset() brings back the stored values, so 110 can only come from a save made when the reward
    // was paid.
    UserData::share()->reset();
    EXPECT_EQ(UserData::share()->getCoin(), 110) << "saved";
}

TEST_F(LevelDialogsTest, WithoutAVideoTheNoticeFlashesAndTheButtonStaysDisabled) {
    // Set before the level starts, because the level itself asks for the video ahead of the
    // dialog.
    host().settings().rewardedVideo.available = false;
    remote({});
    levelWith(300);
    UserData::share()->setCoin(10);
    LayerGameWin* win = openWin(3);
    Widget* watch = button(win, "watch_btn");
    press(watch);
    Node* notice = win->getChildByName("rootNode")->getChildByName("img_no_video");
    EXPECT_TRUE(notice->isVisible());
    seconds(0.5);
    // The notice is fully opaque half a second in and gone after 1.6 seconds altogether.
    EXPECT_EQ(notice->getOpacity(), 255);
    seconds(1.1);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(watch->isTouchEnabled());
    EXPECT_EQ(UserData::share()->getCoin(), 10);
}

// ---- level complete: the result ------------------------------------------------------------------

TEST_F(LevelDialogsTest, ALevelCompleteWritesTheBestScoreStarsAndProgressAndCountsTheScoreUp) {
    remote({});
    levelWith(640, {"enable", "disable", "enable"});
    // This pointer is used again after reset(), which reloads the same object instead of replacing
    // it.
    UserData* progress = UserData::share();
    // Both values are chosen to change: the 3 replays go back to 0 and the highest level rises
    // from 3 to 4.
    progress->setNumberReplay(4, 3);
    progress->setLevelMapComplete(3);
    LayerGameWin* win = openWin(4);
    EXPECT_EQ(win->getScoreText()->getString(), "0");
    EXPECT_EQ(win->getBestScoreText()->getString(), "0");
    seconds(0.5);
    // The count up takes about a second, so halfway it is near 320 of 640. The wide range leaves
    // room for easing and frame rounding.
    const int halfway = strTo<int>(win->getScoreText()->getString());
    EXPECT_GT(halfway, 200);
    EXPECT_LT(halfway, 450);
    seconds(0.55);
    EXPECT_EQ(win->getScoreText()->getString(), "640");
    UserData::share()->reset(); // what was saved
    EXPECT_EQ(progress->getScore(4), 640);
    EXPECT_EQ(progress->getNumberStar(4), R"(["enable","disable","enable"])");
    EXPECT_EQ(progress->getNumberReplay(4), 0);
    EXPECT_EQ(progress->getLevelMapComplete(), 4);
    EXPECT_TRUE(eventSent("MISSION_COMPLETE"));
    EXPECT_TRUE(eventSent("COMPLETE_LEVEL_4"));
    // The stars that were collected pop in one after another; the others stay away.
    seconds(0.5);
    const auto& stars = win->getStarImages();
    ASSERT_EQ(stars.size(), 3u);
    // Scale tells the stars apart: a collected one has grown to 1, while the missing one stays at
    // 0.
    EXPECT_FLOAT_EQ(stars[0]->getScale(), 1);
    EXPECT_FLOAT_EQ(stars[1]->getScale(), 0);
    EXPECT_FLOAT_EQ(stars[2]->getScale(), 1);
}

TEST_F(LevelDialogsTest, ALowerScoreNeverLowersTheBestNorACompletionTheHighestLevel) {
    remote({});
    levelWith(90, {"disable", "enable", "disable"});
    UserData* progress = UserData::share();
    // The stored state beats the new result in both respects: 700 against 90 points, and level 14
    // against level 10.
    progress->setScore(10, 700);
    progress->setLevelMapComplete(14);
    progress->setNumberReplay(10, 2);
    // Cleared before the dialog opens, since a completion event would be sent during its set-up.
    host().clearReceived();
    LayerGameWin* win = openWin(10);
    EXPECT_EQ(win->getPreviousBest(), 700);
    EXPECT_EQ(win->getBestScoreText()->getString(), "700");
    UserData::share()->reset();
    EXPECT_EQ(progress->getScore(10), 700);
    EXPECT_EQ(progress->getLevelMapComplete(), 14);
    // The stars are replaced rather than kept at their best, even though the lower score is not
    // taken.
    EXPECT_EQ(progress->getNumberStar(10), R"(["disable","enable","disable"])") << "the star text is still written";
    EXPECT_EQ(progress->getNumberReplay(10), 0);
    EXPECT_FALSE(eventSent("COMPLETE_LEVEL_10")) << "only a first completion";
}

// ---- level complete: the ways on -----------------------------------------------------------------

TEST_F(LevelDialogsTest, NextReplayAndMapLeadOnBehindTheCurtain) {
    struct Way {
        const char* button;
        int level;
    };
    for (Way way : {Way{"next_btn", 2}, Way{"replay_btn", 2}, Way{"menu_btn", 2}}) {
        SCOPED_TRACE(way.button);
        remote({});
        levelWith(300);
        // A stored score makes this a repeat of level 2, without which "replay_btn" would be
        // hidden.
        UserData::share()->setScore(way.level, 50);
        UserData::share()->setMapIndex(1);
        LayerGameWin* win = openWin(way.level);
        seconds(4);
        Widget* b = button(win, way.button);
        press(b);
        EXPECT_FALSE(b->isTouchEnabled());
        // The old dialog disappears with its scene once the curtain has closed, so its absence
        // marks the moment the next screen is running.
        ASSERT_GT(framesUntil([&] { return runningScreen<LayerGameWin>() == nullptr; }, 120), 0);
        if (std::string(way.button) == "next_btn") {
            ASSERT_NE(runningScreen<LoadingLayer>(), nullptr);
            EXPECT_EQ(runningScreen<LoadingLayer>()->getLevelMap(), 3);
        } else if (std::string(way.button) == "replay_btn") {
            ASSERT_NE(runningScreen<GameLayer>(), nullptr);
            // A replay skips the loading screen and starts afresh: no score carried over and no
            // start rectangle, unlike a run that resumes partway.
            EXPECT_EQ(runningScreen<GameLayer>()->getLevel(), way.level);
            EXPECT_EQ(runningScreen<GameLayer>()->getStartScore(), 0);
            EXPECT_EQ(runningScreen<GameLayer>()->getStartRect(), Rect::ZERO);
        } else {
            EXPECT_NE(runningScreen<LevelMapLayer>(), nullptr);
        }
    }
}

TEST_F(LevelDialogsTest, NextAfterTheLastLevelLeadsToTheWorldMap) {
    remote({});
    levelWith(300);
    UserData::share()->setScore(999, 50);
    LayerGameWin* win = openWin(999); // there is no level 1000
    // Pressed while still transparent: the button takes touches before its fade begins.
    press(button(win, "next_btn"));
    ASSERT_GT(framesUntil([&] { return runningScreen<LevelMapLayer>() != nullptr; }, 120), 0);
    EXPECT_EQ(runningScreen<LoadingLayer>(), nullptr);
}

struct RewardSkinCase {
    const char* button;
    // The number handed to the reward-skin dialog, telling it which way to lead on after it
    // closes: 1 for the map, 2 for the next level, 3 for a replay.
    int action;
};

class RewardSkinHandOffTest : public LevelDialogsTest, public ::testing::WithParamInterface<RewardSkinCase> {};

TEST_P(RewardSkinHandOffTest, OnLevelFiveWithoutPackTwoEveryWayOnOpensTheRewardSkinDialog) {
    remote({}, false); // the defaults: level 5 offers pack 2
    levelWith(300);
    // Level 5 has to be a repeat here too, so that all three buttons are there to press.
    UserData::share()->setScore(5, 100);
    LayerGameWin* win = openWin(5);
    seconds(4);
    Widget* pressed = button(win, GetParam().button);
    press(pressed);
    // The offer is a named child of the running scene, laid over the win dialog, so it is found
    // right after the press without a scene change.
    auto* offer = dynamic_cast<NodeRewardSkin*>(running()->getChildByName(NodeRewardSkin::kChildName));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getSkin(), 2);
    EXPECT_EQ(offer->getAction(), GetParam().action);
    EXPECT_EQ(offer->getLevel(), 5);
    frames(60);
    EXPECT_NE(runningScreen<LayerGameWin>(), nullptr) << "that dialog leaves, not this one";
    EXPECT_FALSE(pressed->isTouchEnabled());
    // Compared as std::string, because comparing two char pointers would compare addresses instead
    // of text.
    for (const char* other : {"next_btn", "replay_btn", "menu_btn"})
        if (other != std::string(GetParam().button)) {
            EXPECT_TRUE(button(win, other)->isTouchEnabled()) << other;
        }
}

INSTANTIATE_TEST_SUITE_P(EachWayOn, RewardSkinHandOffTest,
                         ::testing::Values(RewardSkinCase{"replay_btn", 3}, RewardSkinCase{"next_btn", 2},
                                           RewardSkinCase{"menu_btn", 1}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(LevelDialogsTest, WithTheRewardSkinOwnedLevelFiveLeadsOnAsAnyOther) {
    remote({}, false);
    levelWith(300);
    // Owning the pack must be stored before the button is pressed, as that is what turns the offer
    // off.
    UserData::share()->setSKinBought("pack_2");
    UserData::share()->setScore(5, 100);
    LayerGameWin* win = openWin(5);
    press(button(win, "menu_btn"));
    EXPECT_EQ(running()->getChildByName(NodeRewardSkin::kChildName), nullptr);
    ASSERT_GT(framesUntil([&] { return runningScreen<LevelMapLayer>() != nullptr; }, 120), 0);
}

struct IntersCase {
    const char* name;
    // Separates a value that was never sent from one sent as 0; both turn the interstitial off.
    bool remoteSet;
    int minLevel;
    int level;
    bool asks;
};

class WinInterstitialTest : public LevelDialogsTest, public ::testing::WithParamInterface<IntersCase> {};

// The level must be strictly greater than a threshold above 0: with 3, level 4 asks; with 4, level
// 4 does not; with 0, even level 40 does not.
TEST_P(WinInterstitialTest, TheLevelCompleteAsksForAnInterstitialOnlyPastTheRemoteLevel) {
    const IntersCase c = GetParam();
    if (c.remoteSet)
        remote({{"min_level_to_show_inters", c.minLevel}}, false);
    else
        remote({}, false);
    levelWith(300);
    UserData::share()->setScore(c.level, 100);
    frames(2); // the interstitial the level asked for has loaded
    LayerGameWin* win = openWin(c.level);
    // Anything sent while the dialog opened is dropped, so the request counted is the one made by
    // leaving it.
    host().clearReceived();
    press(button(win, "replay_btn"));
    EXPECT_EQ(host().countReceived("showAdmobInters"), c.asks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, WinInterstitialTest,
                         ::testing::Values(IntersCase{"absent", false, 0, 40, false},
                                           IntersCase{"zero", true, 0, 40, false},
                                           IntersCase{"atTheLevel", true, 4, 4, false},
                                           IntersCase{"pastTheLevel", true, 3, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- game over -----------------------------------------------------------------------------------

TEST_F(LevelDialogsTest, TheGameOverShowsAfterItsDelayCountsTheScoreAndAsksForAnInterstitialEveryTime) {
    remote({}, false);
    // Each way out ends the level, so the whole set-up is repeated for the second button.
    for (const char* way : {"replay_btn", "menu_btn"}) {
        SCOPED_TRACE(way);
        levelWith(210);
        // The best is above the 210 points played, so a shown 500 proves the stored best survives
        // the lost level.
        UserData::share()->setScore(2, 500);
        UserData::share()->setNumberReplay(2, 4);
        frames(2);
        LayerGameOver* over = LayerGameOver::addToCurrentScene();
        over->setWorldGame(world());
        over->setLevelMap(2);
        // The returned time is the delay plus 24 frames at 60 a second: 2 + 0.4 = 2.4 seconds.
        EXPECT_NEAR(over->show(2.0f), 2.0f + 24 / 60.0f, 1e-4f);
        over->setup();
        Node* root = over->getChildByName("rootNode");
        EXPECT_FALSE(root->isVisible());
        EXPECT_TRUE(eventSent("MISSION_FAIL"));
        // Checked on both sides of the two seconds, at 1.9 and at 2.1, so a dialog that appears
        // early or late fails.
        seconds(1.9);
        EXPECT_FALSE(root->isVisible());
        seconds(0.2);
        EXPECT_TRUE(root->isVisible());
        EXPECT_EQ(over->getScoreText()->getString(), "210");
        EXPECT_EQ(over->getBestScoreText()->getString(), "500");
        host().clearReceived();
        press(button(over, way));
        EXPECT_EQ(host().countReceived("showAdmobInters"), 1) << "no level threshold here";
        if (std::string(way) == "replay_btn") {
            // A replay counts one more try, 4 to 5; leaving for the map keeps the 4.
            EXPECT_EQ(UserData::share()->getNumberReplay(2), 5);
            // There may be no world while the scenes change, so it is tested before its frame is
            // read. Frame 1 means the new level has just begun.
            ASSERT_GT(framesUntil([&] { return world() && world()->getLevelFrame() == 1; }, 120), 0);
            EXPECT_EQ(game()->getLevel(), 2);
            EXPECT_EQ(game()->getStartScore(), 0);
        } else {
            EXPECT_EQ(UserData::share()->getNumberReplay(2), 4);
            ASSERT_GT(framesUntil([&] { return runningScreen<LevelMapLayer>() != nullptr; }, 120), 0);
        }
        UserData::share()->save();
    }
}

} // namespace
