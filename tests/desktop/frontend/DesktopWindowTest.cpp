// The desktop window: the full-screen keys, its flags, and a resize reaching the view.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "EngineFixture.h"
#include "desktop/DesktopWindow.h"
#include "desktop/InputRelay.h"
#include "utils/VisibleRect.h"

using namespace engine;
using desktop::DesktopWindow;

namespace {

// Everything except the type, key and modifiers is zero, so the tests depend on those three fields
// alone.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// Either Alt key works with either Enter key. Escape and F10 stay with the game, as does Enter
// without Alt.
TEST(DesktopWindowKeys, F11AndAltEnterSwitchFullScreenAndNothingElseDoes) {
    EXPECT_TRUE(DesktopWindow::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_F11)));
    EXPECT_TRUE(DesktopWindow::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)));
    EXPECT_TRUE(DesktopWindow::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT)));
    // Its release is the window's too, so the game never hears half of Alt+Enter.
    EXPECT_TRUE(DesktopWindow::isFullscreenToggle(keyEvent(SDL_KEYUP, SDLK_RETURN, KMOD_LALT)));
    EXPECT_FALSE(DesktopWindow::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_RETURN))) << "Enter is the game's";
    EXPECT_FALSE(DesktopWindow::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)));
    EXPECT_FALSE(DesktopWindow::isFullscreenToggle(keyEvent(SDL_KEYDOWN, SDLK_F10)));
    // SDL_Event is a union, so the type has to be looked at before the key fields, which mean
    // nothing in a mouse event.
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_FALSE(DesktopWindow::isFullscreenToggle(mouse));
}

TEST(DesktopWindowKeys, TheWindowCanBeResized) {
    EXPECT_TRUE(DesktopWindow::windowFlags(false) & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(DesktopWindow::windowFlags(false) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of more than one bit, so the masked value is compared
    // with the whole flag. A plain truth test would pass with only some of the bits set.
    EXPECT_EQ(DesktopWindow::windowFlags(true) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              unsigned(SDL_WINDOW_FULLSCREEN_DESKTOP));
}

/// A real SDL window on SDL's display-less driver.
class DesktopWindowTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const char* old = std::getenv("SDL_VIDEODRIVER");
        if (old) saved = old;
        // Must be set before the video subsystem starts, because SDL picks its driver at that
        // moment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // A skip leaves SetUp early but TearDown still runs, so the cleanup has to cope with a
        // window that was never made.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
        window = SDL_CreateWindow("test", 0, 0, 1280, 720, DesktopWindow::windowFlags(false));
        if (!window) GTEST_SKIP() << "no window: " << SDL_GetError();
    }
    // Takes things down in reverse: the window before the video subsystem that it belongs to, and
    // the engine last. The VisibleRect cache is reset because a resized window would otherwise
    // leave its measurements to the next test.
    void TearDown() override {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (saved.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
        VisibleRect::resetCache();
        EngineFixture::TearDown();
    }
    SDL_Window* window = nullptr;
    // The driver named before the test. Left empty when there was none, in which case TearDown
    // removes the variable.
    std::string saved;
    desktop::InputRelay input;
};

TEST_F(DesktopWindowTest, AResizeKeepsTheDesignWidthAndCentresTheScreenOnShow) {
    DesktopWindow shape(window, input);
    // followScene comes before the first resize, so the shape the scene was built for, 720 points
    // high, is known when the window changes.
    shape.followScene();
    EXPECT_FLOAT_EQ(VisibleRect::getVisibleHeight(), 720);
    // A taller window: a 4:3 screen shows 960 points.
    SDL_SetWindowSize(window, 1024, 768);
    // The design width stays at 1280, so the visible height becomes 1280 * 768 / 1024 = 960. The
    // scene built for 720 then moves up by half the difference, (960 - 720) / 2 = 120.
    shape.fitToWindow();
    EXPECT_FLOAT_EQ(Stage::getInstance()->getView()->getFrameSize().width, 1024);
    EXPECT_FLOAT_EQ(Stage::getInstance()->getVisibleSize().width, 1280);
    EXPECT_FLOAT_EQ(Stage::getInstance()->getVisibleSize().height, 960);
    EXPECT_FLOAT_EQ(VisibleRect::getVisibleHeight(), 960) << "screens built from now on take the new shape";
    EXPECT_FLOAT_EQ(scene()->getPositionY(), 120) << "the screen built for 720 stays centred";
    // A window point maps onto the design space of the new shape: its middle is the middle.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    // One window pixel is now 1280 / 1024 = 1.25 points, so (512, 384) should arrive as (640,
    // 480).
    click.button.x = 512;
    click.button.y = 384;
    ASSERT_TRUE(input.handleEvent(click));
    EXPECT_EQ(EventDispatcher::getInstance()->getQueuedCount(), 1u);
    Vec2 where;
    // The click is already queued but not yet delivered, so a listener added now still hears it in
    // the next frame.
    auto* probe = TouchListener::create();
    probe->onTouchBegan = [&](Touch* t, Event*) {
        where = t->getLocation();
        return true;
    };
    EventDispatcher::getInstance()->addListenerAtPriority(probe, 1);
    frames(1);
    EXPECT_NEAR(where.x, 640, 1);
    EXPECT_NEAR(where.y, 480, 1);

    // Back to the shape the screen was built for: no shift.
    SDL_SetWindowSize(window, 1280, 720);
    // The shift is worked out anew from the scene's own shape on each fit and does not add up, so
    // returning to 720 gives exactly 0.
    shape.fitToWindow();
    EXPECT_FLOAT_EQ(scene()->getPositionY(), 0);
}

// A true result means the event was used up and must not be passed on. The empty queue confirms
// that the key did not reach the game by another way.
TEST_F(DesktopWindowTest, TheFullScreenKeyIsTakenByTheWindow) {
    DesktopWindow shape(window, input);
    SDL_Event f11 = keyEvent(SDL_KEYDOWN, SDLK_F11);
    EXPECT_TRUE(shape.handleEvent(f11));
    EXPECT_EQ(EventDispatcher::getInstance()->getQueuedCount(), 0u);
    SDL_Event enter = keyEvent(SDL_KEYDOWN, SDLK_RETURN);
    EXPECT_FALSE(shape.handleEvent(enter)) << "plain Enter goes on to the game";
}

// An icon that cannot be loaded is reported as false, and the window stays usable.
TEST_F(DesktopWindowTest, TheIconComesFromTheContent) {
    DesktopWindow shape(window, input);
    EXPECT_TRUE(shape.setIcon(std::string(TARBO_DATA_DIR) + "/res/icon.png"));
    EXPECT_FALSE(shape.setIcon("/no/such/icon.png"));
}

} // namespace
