// Game controllers on the desktop: any face button is the one touch, the D-pad and Start are the
// remote's arrows and Enter, and a controller unplugged (or a lost focus) ends a held touch.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "EngineFixture.h"
#include "desktop/GamepadRelay.h"

using namespace engine;
using desktop::GamepadRelay;

namespace {

// Listeners on the fixture's scene write down what the game would hear, in order. Each test feeds
// SDL events to the relay, runs frames, and compares that record.
class GamepadRelayTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* touches = TouchListener::create();
        // Claims the touch by returning true, without which its end or cancellation would never be
        // reported here. The id is recorded to show which touch the relay uses.
        touches->onTouchBegan = [this](Touch* t, Event*) {
            heard.push_back("began " + std::to_string(t->getId()));
            return true;
        };
        touches->onTouchEnded = [this](Touch*, Event*) { heard.push_back("ended"); };
        touches->onTouchCancelled = [this](Touch*, Event*) { heard.push_back("cancelled"); };
        EventDispatcher::getInstance()->addListenerForNode(touches, scene());
        auto* keys = KeyListener::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { heard.push_back("key " + std::to_string(int(k))); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { heard.push_back("up " + std::to_string(int(k))); };
        EventDispatcher::getInstance()->addListenerForNode(keys, scene());
    }
    // Builds a press or release as SDL would send it. The controller number matters, since the
    // relay tracks held buttons for each controller.
    static SDL_Event button(SDL_JoystickID controller, Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = controller;
        e.cbutton.button = which;
        return e;
    }
    void deliver() {
        frames(2); // a press and its release may need two frames to both arrive
    }
    GamepadRelay pads;
    std::vector<std::string> heard;
};

// Three buttons on two controllers give one "began". The touch lasts until the final one is let
// go: after A on controller 3 and Y on controller 4 are released, B on controller 3 still holds
// it, and only its release gives "ended".
TEST_F(GamepadRelayTest, FaceButtonsOfEveryControllerMakeOneTouch) {
    EXPECT_TRUE(pads.handleEvent(button(3, SDL_CONTROLLER_BUTTON_A, true)));
    pads.handleEvent(button(3, SDL_CONTROLLER_BUTTON_B, true));
    pads.handleEvent(button(4, SDL_CONTROLLER_BUTTON_Y, true));
    deliver();
    EXPECT_EQ(heard, std::vector<std::string>{"began " + std::to_string(GamepadRelay::kTouchId)});
    pads.handleEvent(button(3, SDL_CONTROLLER_BUTTON_A, false));
    pads.handleEvent(button(4, SDL_CONTROLLER_BUTTON_Y, false));
    deliver();
    EXPECT_EQ(heard.size(), 1u) << "B still holds the touch";
    EXPECT_TRUE(pads.isTouchDown());
    pads.handleEvent(button(3, SDL_CONTROLLER_BUTTON_B, false));
    deliver();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], "ended");
    EXPECT_FALSE(pads.isTouchDown());
}

TEST_F(GamepadRelayTest, TheDPadAndStartAreTheRemotesKeys) {
    struct Case {
        Uint8 button;
        KeyCode key;
    };
    for (Case c : {Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LEFT_ARROW},
                   Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RIGHT_ARROW},
                   Case{SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UP_ARROW},
                   Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DOWN_ARROW},
                   Case{SDL_CONTROLLER_BUTTON_START, KeyCode::ENTER}}) {
        // Starts each case with an empty record, so the comparison also proves that a key button
        // does not make a touch as well.
        heard.clear();
        pads.handleEvent(button(1, c.button, true));
        // Press and release are queued together, yet both must be heard, and in that order.
        pads.handleEvent(button(1, c.button, false));
        deliver();
        EXPECT_EQ(heard,
                  (std::vector<std::string>{"key " + std::to_string(int(c.key)), "up " + std::to_string(int(c.key))}))
            << int(c.button);
    }
    // Other buttons and the sticks do nothing, though they are the controller's.
    heard.clear();
    // The result tells whether the event belongs to a controller, not whether it did something, so
    // an unused button still gives true and a mouse event below gives false.
    EXPECT_TRUE(pads.handleEvent(button(1, SDL_CONTROLLER_BUTTON_BACK, true)));
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    EXPECT_TRUE(pads.handleEvent(stick));
    deliver();
    EXPECT_TRUE(heard.empty());
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_FALSE(pads.handleEvent(mouse));
}

TEST_F(GamepadRelayTest, UnpluggingTheControllerThatHoldsTheTouchCancelsIt) {
    pads.handleEvent(button(5, SDL_CONTROLLER_BUTTON_X, true));
    deliver();
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // In a removal event this is the controller's instance id, the same number its button events
    // carry, so it finds the buttons held on controller 5.
    removed.cdevice.which = 5;
    EXPECT_TRUE(pads.handleEvent(removed));
    deliver();
    // The player did not let go, so the game must hear a cancellation and not an ordinary end.
    EXPECT_EQ(heard.back(), "cancelled");
    EXPECT_FALSE(pads.isTouchDown());
    // A release that comes after it changes nothing.
    pads.handleEvent(button(5, SDL_CONTROLLER_BUTTON_X, false));
    deliver();
    // Still just "began" and "cancelled": the late release finds no held button and must not end
    // the touch a second time.
    EXPECT_EQ(heard.size(), 2u);
}

// cancelAll forgets the held buttons without waiting for their release events, so calling it again
// finds nothing and the record stays at two entries.
TEST_F(GamepadRelayTest, LosingTheFocusEndsAHeldTouch) {
    pads.handleEvent(button(2, SDL_CONTROLLER_BUTTON_A, true));
    deliver();
    pads.cancelAll();
    deliver();
    EXPECT_EQ(heard.back(), "cancelled");
    pads.cancelAll(); // nothing held: nothing more
    deliver();
    EXPECT_EQ(heard.size(), 2u);
}

} // namespace
