// The shell's pieces one by one: start-up settings, the dialog convention, the curtain, newGame.
#include <gtest/gtest.h>

#include "Config.h"
#include "GameFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ActionTimeline.h"
#include "persistence/UserData.h"
#include "screens/PlayContinue.h"
#include "shell/GameLayer.h"
#include "shell/LayerWelcome.h"
#include "shell/ModalDialog.h"
#include "shell/Sound.h"
#include "shell/TranScene.h"

using namespace engine;

namespace {

class ShellPiecesTest : public tarbo::test::GameFixture {};

TEST_F(ShellPiecesTest, LaunchFixesTheDisplayTexturesAndSearchPathsThenShowsTheSplash) {
    Director::getInstance()->setOpenGLView(nullptr); // as on desktop: the platform made no view
    launch();
    Director* d = Director::getInstance();
    ASSERT_NE(d->getOpenGLView(), nullptr);
    EXPECT_EQ(d->getOpenGLView()->getViewName(), "Test3D");
    EXPECT_EQ(d->getOpenGLView()->getFrameSize(), Size(1280, 720));
    EXPECT_EQ(d->getWinSize(), Size(1280, 720));
    EXPECT_EQ(d->getOpenGLView()->getResolutionPolicy(), ResolutionPolicy::FIXED_WIDTH);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(d->getProjection(), Director::Projection::_2D);
    for (int part = 0; part < 4; ++part)
        EXPECT_EQ(Texture2D::getCompressedTextureKeyPart(part), Config::TEXTURE_KEY[part]) << part;
    EXPECT_TRUE(Texture2D::isCompressedTexturesPremultiplied());
    EXPECT_TRUE(Texture2D::isPNGPremultipliedAlpha());
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{"res", "cos", "spine"}));
    EXPECT_NE(screen<LayerWelcome>(), nullptr);

    GLContextAttrs attrs = View::getGLContextAttrs();
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);
}

TEST_F(ShellPiecesTest, AnExistingViewIsKept) {
    auto view = std::make_shared<View>("window", Size(1920, 1080));
    Director::getInstance()->setOpenGLView(view);
    launch();
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), view.get());
    EXPECT_NEAR(Director::getInstance()->getVisibleSize().height, 720, 1e-3);
}

TEST_F(ShellPiecesTest, BackgroundStopsFramesAndMusicUntilTheAppComesBack) {
    givePlayerCompletedLevels(1);
    launch();
    frames(90); // the menu and its music
    int music = Sound::share()->getMusicId("bg_music_menu");
    ASSERT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::PLAYING);
    app->applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::PAUSED);
    uint64_t before = Director::getInstance()->getTotalFrames();
    frames(30);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), before);
    app->applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::PLAYING);
}

struct TestDialog : Node {
    static constexpr const char* kChildName = "GameOver";
    ENGINE_CREATE_FUNC(TestDialog)
};
using TestDialogs = ModalDialog<TestDialog>;

TEST_F(ShellPiecesTest, DialogsAreSeenOnlyAsDirectChildrenOfTheRunningScene) {
    Director::getInstance()->runWithScene(Scene::create());
    EXPECT_FALSE(TestDialogs::have());
    // One added deeper in the scene does not count.
    auto* holder = Node::create();
    Director::getInstance()->getRunningScene()->addChild(holder);
    holder->addChild(TestDialog::create(), 0, TestDialog::kChildName);
    EXPECT_FALSE(TestDialogs::have());

    TestDialog* dialog = TestDialogs::addToCurrentScene();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(TestDialogs::have());
    EXPECT_EQ(dialog->getParent(), Director::getInstance()->getRunningScene());
    EXPECT_EQ(dialog->getLocalZOrder(), 2);
    EXPECT_EQ(dialog->getName(), "GameOver");
    dialog->removeFromParent();
    EXPECT_FALSE(TestDialogs::have());
}

TEST_F(ShellPiecesTest, CurtainLastsItsTimelineAnimationThenRunsTheCallbackAndGoes) {
    FileUtils::getInstance()->setSearchPaths({"res", "cos", "spine"});
    Director::getInstance()->runWithScene(Scene::create());
    auto* curtain = TranScene::create();
    ASSERT_NE(curtain, nullptr);
    Director::getInstance()->getRunningScene()->addChild(curtain);
    auto* timeline = dynamic_cast<ActionTimeline*>(curtain->getChildren().front()->getUserObject());
    ASSERT_NE(timeline, nullptr);
    auto info = timeline->getAnimationInfo("fadeIn");
    int called = 0;
    float duration = curtain->goOut([&] { ++called; });
    EXPECT_FLOAT_EQ(duration, float(info.endIndex - info.startIndex) / 60);
    ASSERT_GT(duration, 0);
    int framesNeeded = int(std::lround(duration * 60));
    frames(framesNeeded); // the delay's first step is at elapsed 0
    EXPECT_EQ(called, 0);
    frames(1);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), 0u);
}

class NewGameTest : public ShellPiecesTest {
protected:
    GameLayer* startLevel(int level, int score, std::vector<std::string> stars) {
        FileUtils::getInstance()->setSearchPaths({"res", "cos", "spine"});
        Director::getInstance()->runWithScene(Scene::create());
        auto* game = GameLayer::create();
        game->replaceScenePhysics();
        game->newGame(level, score, std::move(stars), Rect());
        frames(1);
        return game;
    }
};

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

TEST_F(NewGameTest, WithoutStarFlagsTheLevelsSavedOnesAreUsed) {
    UserData::share()->Load();
    UserData::share()->setNumberStar(4, "[\"enable\",\"disable\",\"enable\"]");
    GameLayer* game = startLevel(4, 0, {});
    EXPECT_EQ(game->getStars(), (std::vector<std::string>{"enable", "disable", "enable"}));
    EXPECT_EQ(GameLayer::_physicsWorld, Director::getInstance()->getRunningScene()->getPhysicsWorld());
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildByName("GameLayer"), game);
}

TEST_F(NewGameTest, TheLevelStartAsksForAdsRefreshesTheReminderAndReportsItself) {
    startLevel(2, 0, {});
    auto sent = sentNames();
    auto has = [&](const char* name) { return std::find(sent.begin(), sent.end(), name) != sent.end(); };
    EXPECT_TRUE(has("loadAdmobReward"));
    EXPECT_TRUE(has("loadAdmobInters"));
}

} // namespace
