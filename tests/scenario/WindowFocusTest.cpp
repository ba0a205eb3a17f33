// The desktop window loses its focus in the middle of a level: the level waits under its pause
// dialog, and coming back the player finds it there to resume.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "EngineFixture.h"
#include "audio/AudioPlayer.h"
#include "core/Resets.h"
#include "desktop/DesktopApp.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "screens/PauseLayer.h"
#include "shell/AppDelegate.h"
#include "shell/GameLayer.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

// Derives from the plain gtest class because the test builds its own DesktopApp, view and
// AppDelegate, so the set-up and clean-up of the engine are done here by hand.
class WindowFocusTest : public ::testing::Test {
protected:
    void TearDown() override {
        Resets::resetAll();
        // The Files singleton outlives the test, so its paths are put back. This happens before
        // the save member is destroyed and deletes its folder.
        Files::getInstance()->setWritablePath("");
        Files::getInstance()->setSearchPaths({});
        Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
        Texture::setKeepPixels(false);
    }
    // Looks the world up afresh on each call and gives nullptr until a running scene holds a
    // GameLayer, so it can be polled during start-up.
    static WorldGame* world() {
        Scene* scene = Stage::getInstance()->getRunningScene();
        auto* game = scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
        return game ? game->getWorldGame() : nullptr;
    }
    // Hands a zeroed event straight to the app's handler, so no real window has to change focus.
    static void window(desktop::DesktopApp& app, Uint8 event) {
        SDL_WindowEvent e{};
        e.type = SDL_WINDOWEVENT;
        e.event = event;
        app.handleWindowEvent(e);
    }
    tarbo::test::TempDir save;
};

TEST_F(WindowFocusTest, ALevelInPlayPausesWhenTheWindowLosesItsFocus) {
    Resets::resetAll();
    desktop::DesktopOptions o;
    o.headless = true;
    o.seedGiven = true;
    o.dataDir = TARBO_DATA_DIR;
    o.saveDir = save.path();
    AppDelegate game;
    // The start level is static and has to be set before onLaunch() starts the game.
    AppDelegate::setStartLevel(1);
    desktop::DesktopApp program(o, game);
    program.setMessageSink([](const std::string&) {});
    ASSERT_EQ(program.prepareFiles(), desktop::DesktopApp::kExitOk);
    program.prepareAudio();
    program.makeView(1280, 720);
    ASSERT_TRUE(game.onLaunch());
    auto* stage = Stage::getInstance();
    // Waits at most 900 frames, or 15 seconds, and tests world() first because it is null until
    // the game scene is up.
    for (int i = 0; i < 900 && !(world() && world()->getPhaseName() == "play"); ++i) stage->runFrame(1.0f / 60);
    ASSERT_NE(world(), nullptr);
    ASSERT_EQ(world()->getPhaseName(), "play");

    window(program, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(program.isInBackground());
    EXPECT_TRUE(PauseLayer::have());
    window(program, SDL_WINDOWEVENT_FOCUS_GAINED);
    // A full second passes after focus returns, so a dialog that closed by itself would be
    // noticed.
    for (int i = 0; i < 60; ++i) stage->runFrame(1.0f / 60);
    EXPECT_TRUE(PauseLayer::have()) << "it waits for the player";
    EXPECT_EQ(world()->getPhaseName(), "paused");
    EXPECT_FALSE(world()->getPhysicsWorld()->isAutoStep());
    AudioPlayer::stopAll();
}

} // namespace
