// The continue dialog (its allowances across continues, its price, its close) and the pause (what
// it stops, what goes on under it, its buttons, and how keys and a lost window focus open it).
#include <gtest/gtest.h>

#include "HandMap.h"
#include "WorldFixture.h"
#include "actors/MItem.h"
#include "actors/Player.h"
#include "controls/FocusScope.h"
#include "controls/Hud.h"
#include "input/EventDispatcher.h"
#include "persistence/UserData.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "screens/LayerGameOver.h"
#include "screens/LevelMapLayer.h"
#include "screens/PauseLayer.h"
#include "screens/PlayContinue.h"
#include "screens/TutorialLayer.h"
#include "shell/AppDelegate.h"
#include "shell/GameLayer.h"
#include "shell/Sound.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "ui/Text.h"
#include "world/WorldGame.h"

using namespace engine;
using tarbo::test::HandMap;

namespace {

// The number the hand-made map is saved under in SetUp. Tests that need the hero to die start this
// level, because its run ends in the pit without any input.
constexpr int kCheckpointThenPit = 953;
// The pause tests play this level, and count on it for three coins and for a transformation of the
// hero.
constexpr int kItems = 912;
// Height of the ground's surface. The checkpoint stands on it, and a hero put back at the
// checkpoint is expected 10 above it.
constexpr float kGround = 216;

// Input helpers feed the event queue and then run frames, so a test sees the effect of a press or
// a key as soon as the helper returns. The lookups by name return null when a dialog is absent,
// which the tests use to tell open from closed.
class ContinueAndPauseTest : public tarbo::test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // These are the starting answers of the host. A test that needs another one changes single
        // fields later, as the rewarded video test does.
        host().settings() = instantSettings();
        // A star, then a checkpoint, then a pit: every life after the first ends in the pit too.
        HandMap map(60);
        // The ground runs from 0 to 900 and from 1200 to 60 * 72 = 4320, the map's end, so the pit
        // is 300 wide.
        map.ground(0, 900, kGround).ground(1200, 60 * 72, kGround).hero(200, kGround);
        // The order along x matters: the hero starts at 200, the checkpoint covers 500 to 572 and
        // the pit opens at 900. The first life therefore passes the checkpoint before it ends, and
        // a life begun there still has the pit ahead.
        map.item(HandMap::kStar, 5, 11).checkpoint(Rect(500, kGround, 72, 400));
        writeMap(kCheckpointThenPit, map.text());
    }
    /// Plays from the start (or the current scene) until the continue dialog is up.
    PlayContinue* untilContinueOffered() {
        // A negative result means that 1200 frames passed without the dialog. Null is returned
        // then, so callers have to assert on the pointer before using it.
        if (framesUntil([] { return PlayContinue::have(); }, 1200) < 0) return nullptr;
        frames(30); // its "in" has played
        return dynamic_cast<PlayContinue*>(running()->getChildByName(PlayContinue::kChildName));
    }
    Scene* running() const { return Stage::getInstance()->getRunningScene(); }
    // Handles two layouts: buttons under "rootNode" and its "node", or directly under "csb" when
    // that path is missing. The dialog must have one of them, since the result is used at once.
    static Widget* button(Node* dialog, const char* name) {
        Node* root = dialog->getChildByName("rootNode");
        Node* node = root ? root->getChildByName("node") : nullptr;
        return dynamic_cast<Widget*>((node ? node : dialog->getChildByName("csb"))->getChildByName(name));
    }
    // The position is read once, so the release lands on the same point even if the button moves
    // during the frame between. The began and ended events share a finger id, which makes them one
    // touch.
    void press(Widget* button) {
        const Vec2 at = FocusScope::centreOf(button);
        EventDispatcher::getInstance()->queueTouchBegan(kFinger, at);
        frames(1);
        EventDispatcher::getInstance()->queueTouchEnded(kFinger, at);
        frames(1);
    }
    void key(KeyCode code) {
        EventDispatcher::getInstance()->queueKey(code, true);
        frames(1);
        EventDispatcher::getInstance()->queueKey(code, false);
        frames(1);
    }
    PauseLayer* pauseDialog() const {
        return dynamic_cast<PauseLayer*>(running()->getChildByName(PauseLayer::kChildName));
    }
    // The button is looked up in the HUD's first child, so a change in the order of the HUD's
    // children breaks this helper.
    Widget* pauseButton() const {
        return dynamic_cast<Widget*>(world()->getHud()->getChildren().front()->getChildByName("btn_pause"));
    }
    static constexpr int kFinger = 4;
};

// ---- continue -------------------------------------------------------------------------------------

TEST_F(ContinueAndPauseTest, TheInvitationIsSpentByItsContinueTheVideoNeverAndAFreshStartGivesBothBack) {
    startLevel(kCheckpointThenPit);
    // Both allowances are static, so they outlive the scene change that a continue makes. That is
    // why this test follows them through several worlds.
    EXPECT_TRUE(PlayContinue::_canWatch);
    EXPECT_TRUE(PlayContinue::_canInvited);
    PlayContinue* offer = untilContinueOffered();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(button(offer, "invite_btn")->isEnabled());
    EXPECT_TRUE(button(offer, "watch_btn")->isEnabled());
    // The label has to agree with the price that is really taken, which BuyContinueTest checks
    // with 50 and 49 coins.
    EXPECT_EQ(dynamic_cast<Text*>(button(offer, "buy_btn")->getChildByName("Text_2"))->getString(), "50");

    // Friends invited: the level goes on from the checkpoint.
    WorldGame* lost = world();
    press(button(offer, "invite_btn"));
    // A continue builds a new world, so a changed pointer is the sign that it happened. The old
    // pointer is only compared from here on, not followed.
    ASSERT_GT(framesUntil([&] { return world() != lost; }, 120), 0);
    EXPECT_FALSE(PlayContinue::_canInvited);
    EXPECT_EQ(host().countReceived("facebookSendRequest"), 1);
    EXPECT_EQ(game()->getStartScore(), 200);
    // The second life starts at the checkpoint and runs into the same pit, which brings the dialog
    // up again without input.
    offer = untilContinueOffered();
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(button(offer, "invite_btn")->isEnabled()) << "spent in this run";
    EXPECT_TRUE(button(offer, "watch_btn")->isEnabled());

    // A video: on again, and videos stay on offer.
    frames(2);
    lost = world();
    press(button(offer, "watch_btn"));
    // The limit is 300 frames instead of 120, which leaves room for the video before the scene
    // changes.
    ASSERT_GT(framesUntil([&] { return world() != lost; }, 300), 0);
    EXPECT_TRUE(PlayContinue::_canWatch);
    EXPECT_FALSE(PlayContinue::_canInvited);
    offer = untilContinueOffered();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(button(offer, "watch_btn")->isEnabled());

    // Started again from its beginning: both ways are back.
    GameLayer::playLevel(kCheckpointThenPit, 0, {}, Rect::ZERO);
    // The zero score, empty stars and zero rectangle passed above mean a start from the beginning,
    // whereas a continue carries the score, the stars and the checkpoint over.
    frames(1);
    EXPECT_TRUE(PlayContinue::_canWatch);
    EXPECT_TRUE(PlayContinue::_canInvited);
}

// The coins owned before the press, and whether they are enough for the level to go on.
struct BuyCase {
    int coins;
    bool continues;
};

class BuyContinueTest : public ContinueAndPauseTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyContinueTest, FiftyCoinsBuyAContinueFromTheCheckpointWithItsScoreAndStars) {
    UserData::share()->setCoin(GetParam().coins);
    startLevel(kCheckpointThenPit);
    PlayContinue* offer = untilContinueOffered();
    ASSERT_NE(offer, nullptr);
    WorldGame* lost = world();
    const Rect checkpoint = lost->getRectSavePoint();
    // Proves that the hero had passed the checkpoint before dying. Without that the later
    // comparisons with this rectangle would say little.
    ASSERT_EQ(checkpoint, Rect(500, kGround, 72, 400));
    press(button(offer, "buy_btn"));
    if (!GetParam().continues) {
        // A refused purchase has no event to wait for, so 60 frames are given in which nothing may
        // change: same world, same dialog, same coins.
        frames(60);
        EXPECT_EQ(world(), lost);
        EXPECT_TRUE(PlayContinue::have());
        EXPECT_EQ(UserData::share()->getCoin(), GetParam().coins);
        return;
    }
    ASSERT_GT(framesUntil([&] { return world() != lost; }, 120), 0);
    EXPECT_EQ(UserData::share()->getCoin(), GetParam().coins - 50);
    // reset() drops unsaved changes and goes back to the file's values, so the reduced amount
    // survives only if the purchase was saved. With 50 coins, 0 must remain; an unsaved purchase
    // would show 50 again.
    UserData::share()->reset();
    EXPECT_EQ(UserData::share()->getCoin(), GetParam().coins - 50) << "saved";
    // The new scene goes on from the checkpoint with what the player had there.
    EXPECT_EQ(game()->getStartScore(), 200);
    EXPECT_EQ(game()->getStartRect(), checkpoint);
    EXPECT_EQ(world()->getHud()->getScoreValue(), 200);
    EXPECT_EQ(world()->getHud()->getStars(), (std::vector<std::string>{"enable", "disable", "disable"}));
    EXPECT_EQ(world()->getHud()->getCoinValue(), GetParam().coins - 50);
    // The hero stands in the middle of the checkpoint, 500 + 72 / 2 = 536, and 10 above the
    // ground, 216 + 10 = 226.
    EXPECT_EQ(heroAt(), Vec2(536, kGround + 10));
    EXPECT_EQ(world()->getRectSavePoint(), checkpoint) << "dying again offers the continue again";
}

// The two cases sit on either side of the price: 50 is just enough and 49 is one short.
INSTANTIATE_TEST_SUITE_P(ThePrice, BuyContinueTest, ::testing::Values(BuyCase{50, true}, BuyCase{49, false}),
                         [](const auto& info) { return std::to_string(info.param.coins) + "coins"; });

TEST_F(ContinueAndPauseTest, ClosingTheContinueShowsTheGameOverAtOnceWithTheRunsScore) {
    startLevel(kCheckpointThenPit);
    // The stored best is above the 200 of this run, so the dialog must show two different numbers
    // and the stored 900 must stay.
    UserData::share()->setScore(kCheckpointThenPit, 900);
    PlayContinue* offer = untilContinueOffered();
    ASSERT_NE(offer, nullptr);
    // Forgets the calls made during play, so that the count of "logEvent" below covers only what
    // closing the dialog causes.
    host().clearReceived();
    press(button(offer, "btn_close"));
    ASSERT_GT(framesUntil([] { return LayerGameOver::have(); }, 60), 0);
    auto* over = dynamic_cast<LayerGameOver*>(running()->getChildByName(LayerGameOver::kChildName));
    frames(1);
    EXPECT_TRUE(over->getChildByName("rootNode")->isVisible()) << "no two-second wait";
    seconds(1.1);
    EXPECT_EQ(over->getScoreText()->getString(), "200");
    EXPECT_EQ(over->getBestScoreText()->getString(), "900");
    EXPECT_EQ(UserData::share()->getScore(kCheckpointThenPit), 900);
    EXPECT_EQ(host().countReceived("logEvent"), 0) << "nothing is reported from here";
    EXPECT_TRUE(PlayContinue::have()) << "the continue stays under it";
}

TEST_F(ContinueAndPauseTest, WithoutAVideoOrWithOneClosedEarlyTheContinueWaits) {
    for (bool available : {false, true}) {
        SCOPED_TRACE(available ? "closed early" : "no video");
        host().settings().rewardedVideo.available = available;
        // This matters only in the pass where a video is available; in the other there is nothing
        // to watch.
        host().settings().rewardedVideo.watchToEnd = false;
        startLevel(kCheckpointThenPit);
        PlayContinue* offer = untilContinueOffered();
        ASSERT_NE(offer, nullptr);
        WorldGame* lost = world();
        press(button(offer, "watch_btn"));
        Node* notice = offer->getChildByName("rootNode")->getChildByName("img_no_video");
        EXPECT_EQ(notice->isVisible(), !available);
        // An accepted invitation changes the world within this many frames in the test above, so
        // an unchanged world here means that no continue was granted.
        frames(120);
        EXPECT_EQ(world(), lost);
        EXPECT_TRUE(PlayContinue::have());
        EXPECT_TRUE(offer->isShown());
    }
}

// ---- pause ----------------------------------------------------------------------------------------

TEST_F(ContinueAndPauseTest, ThePauseFreezesPlayWhileFlyingCoinsStillArriveAndResumeRestoresTheMusic) {
    startLevel(kItems);
    ASSERT_GT(untilPlay(), 0);
    Hud* hud = world()->getHud();
    const int coins = hud->getCoinValue();
    // Marks the items as collected without steering the hero to them; the next frame turns them
    // into coins flying to the HUD.
    for (MItem* coin : world()->getItems()) coin->pushAttribute("dead", true);
    frames(1);
    // The coins must still be in flight when the pause opens, or their arrival under it would
    // prove nothing.
    ASSERT_EQ(world()->getFlyingCoins().size(), 3u);
    press(pauseButton());
    PauseLayer* pause = pauseDialog();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(world()->getPhysicsWorld()->isAutoStep());
    EXPECT_FLOAT_EQ(Sound::share()->getMusicVolume(), 0.1f);
    // Taken after the pause has opened, so movement from the frames of the press itself does not
    // count against the freeze.
    const Vec2 hero = heroAt();
    const Vec2 map = world()->getTileMap()->getPosition();
    ASSERT_GT(framesUntil([&] { return world()->getFlyingCoins().empty(); }, 120), 0);
    EXPECT_EQ(hud->getCoinValue(), coins + 3) << "coins on their way arrive under the pause";
    frames(30);
    EXPECT_EQ(heroAt(), hero);
    EXPECT_EQ(world()->getTileMap()->getPosition(), map);
    EXPECT_EQ(world()->getPhaseName(), "paused");
    // Touches go to the dialog, not to the hero.
    EXPECT_FALSE(world()->getIsTouch());
    press(button(pause, "btn_resume"));
    EXPECT_EQ(pauseDialog(), nullptr);
    EXPECT_TRUE(world()->getPhysicsWorld()->isAutoStep());
    EXPECT_FLOAT_EQ(Sound::share()->getMusicVolume(), 0.5f);
    frames(10);
    EXPECT_GT(heroAt().x, hero.x);
}

TEST_F(ContinueAndPauseTest, APauseDuringTheTransformationKeepsPlayStoppedUntilResume) {
    startLevel(kItems);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return hero()->getTail(); }, 600), 0);
    // The transformation stops the physics by itself, so a pause now adds a second reason to stand
    // still. When the first ends, it must not start the physics while the second holds.
    ASSERT_FALSE(world()->getPhysicsWorld()->isAutoStep());
    PauseLayer::addToCurrentScene();
    frames(120); // the transformation ends under the pause
    EXPECT_FALSE(world()->getPhysicsWorld()->isAutoStep());
    press(button(pauseDialog(), "btn_resume"));
    EXPECT_TRUE(world()->getPhysicsWorld()->isAutoStep());
}

TEST_F(ContinueAndPauseTest, ThePausesHelpButtonShowsTheTutorialOverItAndItsMapButtonTheWorldMap) {
    startLevel(kItems);
    ASSERT_GT(untilPlay(), 0);
    press(pauseButton());
    PauseLayer* pause = pauseDialog();
    ASSERT_NE(pause, nullptr);
    press(button(pause, "btn_tutorial"));
    ASSERT_TRUE(TutorialLayer::have());
    // The tutorial has the keys; Back closes it, and the pause is still there.
    key(KeyCode::BACK);
    ASSERT_GT(framesUntil([] { return !TutorialLayer::have(); }, 60), 0);
    // The same dialog object is still there, so Back was used up by the tutorial and did not also
    // resume the game.
    ASSERT_EQ(pauseDialog(), pause);
    EXPECT_FALSE(world()->getPhysicsWorld()->isAutoStep());
    press(button(pause, "btn_menu"));
    EXPECT_FLOAT_EQ(Sound::share()->getMusicVolume(), 0.5f);
    // The world map is recognised by its type among the scene's children, and has 120 frames to
    // appear.
    ASSERT_GT(framesUntil(
                  [&] {
                      for (Node* child : running()->getChildren())
                          if (dynamic_cast<LevelMapLayer*>(child)) return true;
                      return false;
                  },
                  120),
              0);
}

TEST_F(ContinueAndPauseTest, EscapeDuringPlayPausesAndEscapeAgainResumes) {
    startLevel(kItems);
    key(KeyCode::ESCAPE);
    EXPECT_EQ(pauseDialog(), nullptr) << "not before play has started";
    ASSERT_GT(untilPlay(), 0);
    key(KeyCode::ESCAPE);
    ASSERT_NE(pauseDialog(), nullptr);
    EXPECT_FALSE(world()->getPhysicsWorld()->isAutoStep());
    // The same key now reaches the open dialog, which takes it as resume instead of opening
    // another pause.
    key(KeyCode::ESCAPE);
    EXPECT_EQ(pauseDialog(), nullptr);
    EXPECT_TRUE(world()->getPhysicsWorld()->isAutoStep());
}

TEST_F(ContinueAndPauseTest, LosingTheWindowDuringPlayPausesTheLevel) {
    AppDelegate app;
    startLevel(kItems);
    app.onBackground();
    app.onForeground();
    EXPECT_EQ(pauseDialog(), nullptr) << "the intro is not play";
    ASSERT_GT(untilPlay(), 0);
    app.onBackground();
    // No frame is run between losing the window and this check: the pause has to be in place at
    // once, because the stage stops running frames.
    EXPECT_NE(pauseDialog(), nullptr);
    EXPECT_FALSE(Stage::getInstance()->isRunningFrames());
    app.onForeground();
    EXPECT_TRUE(Stage::getInstance()->isRunningFrames());
    frames(30);
    ASSERT_NE(pauseDialog(), nullptr) << "the player resumes";
    EXPECT_FALSE(world()->getPhysicsWorld()->isAutoStep());
    // Losing it again under the pause opens no second one.
    app.onBackground();
    app.onForeground();
    // Counts by type, because a lookup by name returns a single child and would hide a second
    // pause.
    int pauses = 0;
    for (Node* child : running()->getChildren())
        if (dynamic_cast<PauseLayer*>(child)) ++pauses;
    EXPECT_EQ(pauses, 1);
}

} // namespace
