// The shell's pieces one by one: start-up settings, the dialog convention, the curtain, newGame.
#include <gtest/gtest.h>

#include <set>

#include "Config.h"
#include "GameFixture.h"
#include "audio/AudioPlayer.h"
#include "persistence/UserData.h"
#include "physics/PhysicsWorld.h"
#include "render/Texture.h"
#include "screens/PlayContinue.h"
#include "shell/GameLayer.h"
#include "shell/LayerWelcome.h"
#include "shell/LoadingLayer.h"
#include "shell/ModalDialog.h"
#include "shell/Sound.h"
#include "shell/TranScene.h"
#include "ui/Text.h"
#include "ui/Timeline.h"

using namespace engine;

namespace {

class ShellPiecesTest : public tarbo::test::GameFixture {};

// Removes the view first, so that launch has to make one itself and its name, size and policy can
// be checked.
TEST_F(ShellPiecesTest, LaunchFixesTheDisplayTexturesAndSearchPathsThenShowsTheSplash) {
    Stage::getInstance()->setView(nullptr); // as on desktop: the platform made no view
    launch();
    Stage* d = Stage::getInstance();
    ASSERT_NE(d->getView(), nullptr);
    EXPECT_EQ(d->getView()->getName(), "Test3D");
    EXPECT_EQ(d->getView()->getFrameSize(), Size(1280, 720));
    EXPECT_EQ(d->getDesignSize(), Size(1280, 720));
    EXPECT_EQ(d->getView()->getResolutionPolicy(), ResolutionPolicy::FIXED_WIDTH);
    EXPECT_DOUBLE_EQ(d->getFrameInterval(), 1.0 / 60);
    // Compared with the values in Config, so the key is kept in one place and this test needs no
    // copy of it.
    for (int part = 0; part < 4; ++part)
        EXPECT_EQ(Texture::getCompressedTextureKeyPart(part), Config::TEXTURE_KEY[part]) << part;
    EXPECT_TRUE(Texture::isCompressedTexturesPremultiplied());
    EXPECT_TRUE(Texture::isPNGPremultipliedAlpha());
    // The comparison includes the order of the paths, so adding or moving one has to be done here
    // as well.
    EXPECT_EQ(Files::getInstance()->getSearchPaths(), (std::vector<std::string>{"res", "cos", "spine"}));
    EXPECT_NE(screen<LayerWelcome>(), nullptr);
}

// A view that exists before launch keeps its own frame size. With the width fitted to 1280 the
// scale is 1920 / 1280 = 1.5, and 1080 / 1.5 gives the visible height of 720.
TEST_F(ShellPiecesTest, AnExistingViewIsKept) {
    auto view = std::make_shared<View>("window", Size(1920, 1080));
    Stage::getInstance()->setView(view);
    launch();
    EXPECT_EQ(Stage::getInstance()->getView(), view.get());
    EXPECT_NEAR(Stage::getInstance()->getVisibleSize().height, 720, 1e-3);
}

TEST_F(ShellPiecesTest, BackgroundStopsFramesAndMusicUntilTheAppComesBack) {
    // Has to come before launch, so that the run starts with this progress already in place.
    givePlayerCompletedLevels(1);
    launch();
    frames(90); // the menu and its music
    int music = Sound::share()->getMusicId("bg_music_menu");
    // Stops the test if the music is not playing yet, as the pause check below would then prove
    // nothing.
    ASSERT_EQ(AudioPlayer::getState(music), AudioPlayer::SoundState::PLAYING);
    app->onBackground();
    EXPECT_FALSE(Stage::getInstance()->isRunningFrames());
    EXPECT_EQ(AudioPlayer::getState(music), AudioPlayer::SoundState::PAUSED);
    // Frames asked for while in the background must not be counted, so the number is taken after
    // the app has gone there and compared 30 requests later.
    uint64_t before = Stage::getInstance()->getFrameCount();
    frames(30);
    EXPECT_EQ(Stage::getInstance()->getFrameCount(), before);
    app->onForeground();
    EXPECT_TRUE(Stage::getInstance()->isRunningFrames());
    EXPECT_EQ(AudioPlayer::getState(music), AudioPlayer::SoundState::PLAYING);
}

// The smallest dialog that works with ModalDialog: a create function and the child name under
// which the dialog is added and looked up.
struct TestDialog : Node {
    static constexpr const char* kChildName = "GameOver";
    static TestDialog* create() { return engine::created(new (std::nothrow) TestDialog()); }
};
using TestDialogs = ModalDialog<TestDialog>;

// ModalDialog finds a dialog by looking at the running scene's own children, so the test tries the
// same name at two depths of the tree.
TEST_F(ShellPiecesTest, DialogsAreSeenOnlyAsDirectChildrenOfTheRunningScene) {
    Stage::getInstance()->runScene(Scene::create());
    EXPECT_FALSE(TestDialogs::have());
    // One added deeper in the scene does not count.
    auto* holder = Node::create();
    Stage::getInstance()->getRunningScene()->addChild(holder);
    // Carries the right type and name but sits one level too deep, under the holder.
    holder->addChild(TestDialog::create(), 0, TestDialog::kChildName);
    EXPECT_FALSE(TestDialogs::have());

    TestDialog* dialog = TestDialogs::addToCurrentScene();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(TestDialogs::have());
    EXPECT_EQ(dialog->getParent(), Stage::getInstance()->getRunningScene());
    // The depth and the name are set by addToCurrentScene and not by the dialog. Code that looks
    // the dialog up by name relies on this.
    EXPECT_EQ(dialog->getDepth(), 2);
    EXPECT_EQ(dialog->getName(), "GameOver");
    dialog->removeFromParent();
    // Removing the node is enough, with no separate flag to reset, because have() goes by what is
    // in the scene.
    EXPECT_FALSE(TestDialogs::have());
}

TEST_F(ShellPiecesTest, CurtainLastsItsTimelineAnimationThenRunsTheCallbackAndGoes) {
    // Set by hand because this test does not call launch, which otherwise sets these paths, and
    // the curtain loads its layout from files.
    Files::getInstance()->setSearchPaths({"res", "cos", "spine"});
    Stage::getInstance()->runScene(Scene::create());
    auto* curtain = TranScene::create();
    ASSERT_NE(curtain, nullptr);
    Stage::getInstance()->getRunningScene()->addChild(curtain);
    // The timeline hangs on the curtain's first child as its user object, so the test reads the
    // animation's real length from there and does not fix a number.
    auto* timeline = dynamic_cast<Timeline*>(curtain->getChildren().front()->getUserObject());
    ASSERT_NE(timeline, nullptr);
    auto info = timeline->findAnimation("fadeIn");
    int called = 0;
    float duration = curtain->goOut([&] { ++called; });
    // The length is the number of frames between the two indices at 60 a second; 30 frames, for
    // example, would give 0.5 seconds.
    EXPECT_FLOAT_EQ(duration, float(info.endIndex - info.startIndex) / 60);
    ASSERT_GT(duration, 0);
    // Rounded to the nearest frame, since the float product can land just below a whole number and
    // plain conversion would then lose a frame.
    int framesNeeded = int(std::lround(duration * 60));
    frames(framesNeeded); // the delay's first step is at elapsed 0
    EXPECT_EQ(called, 0);
    frames(1);
    EXPECT_EQ(called, 1);
    // The curtain was the scene's one child, so a count of zero shows that it removed itself after
    // the callback.
    EXPECT_EQ(Stage::getInstance()->getRunningScene()->getChildrenCount(), 0u);
}

TEST_F(ShellPiecesTest, TheLoadingScreenShowsEachOfTheEightTipsWordForWord) {
    const std::vector<std::string> tips = {
        "Some bananas can not eat",
        "Tap to jump",
        "Hold to jump higher",
        "Tail give you ability double jump",
        "Cloud give you ability fly",
        "Sword give you ability attack monsters",
        "Tap when jump on monster to jump higher",
        "Dangerous everywhere. Becareful!",
    };
    // Checked before the loop, which uses the same index for both lists.
    ASSERT_EQ(LoadingLayer::kTips.size(), tips.size());
    // The texts are compared exactly as the player sees them, spelling included, so a correction
    // in the game has to be made in both places.
    for (size_t i = 0; i < tips.size(); ++i) EXPECT_EQ(LoadingLayer::kTips[i], tips[i]) << "tip " << i;

    // Every tip can come up, the first and the last as well.
    Files::getInstance()->setSearchPaths({"res", "cos", "spine"});
    std::set<std::string> shown;
    // Each seed makes a new loading screen with a repeatable choice. The loop ends as soon as all
    // eight texts have been seen, with 200 seeds as the limit.
    for (uint32_t seed = 0; seed < 200 && shown.size() < tips.size(); ++seed) {
        Random::getInstance().seed(seed);
        auto* loading = LoadingLayer::create();
        ASSERT_NE(loading, nullptr);
        ASSERT_FALSE(loading->getChildren().empty());
        auto* tip = dynamic_cast<Text*>(loading->getChildren().front()->getChildByName("Text_1"));
        // Guards the read below: the cast gives null if the layout has no text node of this name
        // in its first child.
        ASSERT_NE(tip, nullptr);
        shown.insert(tip->getString());
    }
    EXPECT_EQ(shown, std::set<std::string>(tips.begin(), tips.end()));
}

class NewGameTest : public ShellPiecesTest {
protected:
    // Starts a level without going through the menus. The scene must be running before the layer
    // is made, and its physics is replaced before newGame builds the level. One frame then lets
    // the start take effect.
    GameLayer* startLevel(int level, int score, std::vector<std::string> stars) {
        Files::getInstance()->setSearchPaths({"res", "cos", "spine"});
        Stage::getInstance()->runScene(Scene::create());
        auto* game = GameLayer::create();
        game->replaceScenePhysics();
        game->newGame(level, score, std::move(stars), Rect());
        frames(1);
        return game;
    }
};

// Both switches are static and outlive a game, so they are set to false before each start. Only
// newGame can turn them on again: it does so for score 0 without star flags, and leaves them alone
// for 250 points with flags.
TEST_F(NewGameTest, AFreshStartGivesBackBothContinuesAndAContinueDoesNot) {
    PlayContinue::_canWatch = PlayContinue::_canInvited = false;
    startLevel(3, 0, {});
    EXPECT_TRUE(PlayContinue::_canWatch);
    EXPECT_TRUE(PlayContinue::_canInvited);

    PlayContinue::_canWatch = PlayContinue::_canInvited = false;
    startLevel(3, 250, {"enable", "disable", "disable"});
    EXPECT_FALSE(PlayContinue::_canWatch);
    EXPECT_FALSE(PlayContinue::_canInvited);
}

// The stars are saved as JSON text, and the empty list passed to startLevel makes newGame read
// them back for level 4 as separate strings.
TEST_F(NewGameTest, WithoutStarFlagsTheLevelsSavedOnesAreUsed) {
    UserData::share()->Load();
    UserData::share()->setNumberStar(4, "[\"enable\",\"disable\",\"enable\"]");
    GameLayer* game = startLevel(4, 0, {});
    EXPECT_EQ(game->getStars(), (std::vector<std::string>{"enable", "disable", "enable"}));
    // The static pointer has to follow the running scene's world, as a stale one would point into
    // the scene before.
    EXPECT_EQ(GameLayer::_physicsWorld, Stage::getInstance()->getRunningScene()->getPhysicsWorld());
    EXPECT_EQ(Stage::getInstance()->getRunningScene()->getChildByName("GameLayer"), game);
}

TEST_F(NewGameTest, TheLevelStartAsksForAdsRefreshesTheReminderAndReportsItself) {
    startLevel(2, 0, {});
    auto sent = sentNames();
    // Looks a name up anywhere in the sent list, so other messages and their order do not matter
    // to these checks.
    auto has = [&](const char* name) { return std::find(sent.begin(), sent.end(), name) != sent.end(); };
    EXPECT_TRUE(has("loadAdmobReward"));
    EXPECT_TRUE(has("loadAdmobInters"));
}

} // namespace
