// Mouse, finger and keys through the relay into the engine, frame by frame.
#include <SDL2/SDL.h>

#include "EngineFixture.h"
#include "desktop/InputRelay.h"

using namespace engine;
using desktop::InputRelay;

namespace {

// Drives the input relay with hand-built SDL events and checks what the engine's listeners hear.
// The builders zero an event and fill in the fields the tests need. The fixture feeds events to
// the relay between frames, then steps the stage, and its listeners log each touch or key with the
// frame count of that moment. Tests compare the log with a compact string, so the order of feeding
// and stepping is part of each expectation. In these strings the mouse is touch 0, Space is 1 and
// fingers start at 2.
SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, bool leftHeld) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    return e;
}

SDL_Event key(bool down, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

/// Records what the game hears, with the frame it heard it in.
class InputRelayTest : public tarbo::test::EngineFixture {
protected:
    struct Heard {
        // The stage's frame count while the listener runs. It is still 0 during the first step of
        // a test, so the expected strings start at 0.
        uint64_t frame;
        char what; // b m e c (touch), P R (key pressed / released)
        int id;
        Vec2 at;
        KeyCode key;
    };

    void SetUp() override {
        EngineFixture::SetUp();
        View* view = Stage::getInstance()->getView();
        relay.setView(view, 1280, 720);
        auto* touches = MultiTouchListener::create();
        // Builds one callback per letter. A single callback may carry several touches, and each
        // gets its own entry, so simultaneous fingers can be told apart.
        auto record = [this](char what) {
            return [this, what](const std::vector<Touch*>& ts, Event*) {
                for (Touch* t : ts) heard.push_back({frame(), what, t->getId(), t->getLocation(), KeyCode::NONE});
            };
        };
        touches->onTouchesBegan = record('b');
        touches->onTouchesMoved = record('m');
        touches->onTouchesEnded = record('e');
        touches->onTouchesCancelled = record('c');
        EventDispatcher::getInstance()->addListenerAtPriority(touches, 1);
        auto* keys = KeyListener::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { heard.push_back({frame(), 'P', 0, {}, k}); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { heard.push_back({frame(), 'R', 0, {}, k}); };
        EventDispatcher::getInstance()->addListenerAtPriority(keys, 1);
    }
    static uint64_t frame() { return Stage::getInstance()->getFrameCount(); }
    void step(int n = 1) { frames(n); }
    void feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) relay.handleEvent(e);
    }
    // Each entry is frame, letter, id and a space: "11e1 " means touch 1 ended in frame 11. The
    // trailing space belongs to the expected text. Points and keys are left out and need checks of
    // their own.
    std::string sequence() const {
        std::string s;
        for (const Heard& h : heard) s += std::to_string(h.frame) + h.what + std::to_string(h.id) + " ";
        return s;
    }

    InputRelay relay;
    std::vector<Heard> heard;
};

TEST_F(InputRelayTest, AClickBetweenTwoFramesReachesTheGameInConsecutiveFrames) {
    feed({mouseButton(true, 100, 100), mouseButton(false, 100, 100)});
    step(3);
    EXPECT_EQ(sequence(), "0b0 1e0 ");
}

TEST_F(InputRelayTest, MouseBecomesATouchInDesignPoints) {
    // A 640 × 360 window shows the 1280 × 720 design: window units double.
    Stage::getInstance()->getView()->setFrameSize(Size(640, 360));
    relay.setView(Stage::getInstance()->getView(), 640, 360);
    feed({mouseButton(true, 160, 90)});
    step();
    feed({mouseMotion(320, 180, true), mouseMotion(330, 190, false)}); // moves only while the button is held
    step();
    feed({mouseButton(false, 640, 360)});
    step();
    ASSERT_EQ(heard.size(), 3u) << sequence();
    EXPECT_EQ(sequence(), "0b0 1m0 2e0 ");
    // Window y runs down and design y runs up: window (160, 90) becomes x = 160 × 2 = 320 and y =
    // (360 − 90) × 2 = 540.
    EXPECT_TRUE(heard[0].at.nearlyEquals(Vec2(320, 540), 0.01f));
    EXPECT_TRUE(heard[1].at.nearlyEquals(Vec2(640, 360), 0.01f));
    EXPECT_TRUE(heard[2].at.nearlyEquals(Vec2(1280, 0), 0.01f));
}

TEST_F(InputRelayTest, SpaceHoldsATouchAtTheCentreUntilReleased) {
    feed({key(true, SDLK_SPACE)});
    step();
    feed({key(true, SDLK_SPACE, true), key(true, SDLK_SPACE, true)}); // auto-repeat is not a new touch
    step(10);
    feed({key(false, SDLK_SPACE)});
    step();
    // The first step is frame 0 and the next ten are frames 1 to 10, so the release lands in frame
    // 11. A repeat taken as a new touch would add entries in between.
    EXPECT_EQ(sequence(), "0b1 11e1 ");
    EXPECT_TRUE(heard[0].at.nearlyEquals(Vec2(640, 360), 0.01f));
}

TEST_F(InputRelayTest, KeysBecomeEngineKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        int engine;
    };
    const Case cases[] = {{SDLK_LEFT, 26},    {SDLK_RIGHT, 27},     {SDLK_UP, 28},   {SDLK_DOWN, 29},
                          {SDLK_RETURN, 164}, {SDLK_KP_ENTER, 164}, {SDLK_ESCAPE, 6}};
    for (const Case& c : cases) {
        heard.clear();
        // Press and release are both heard within a single step, unlike a click, whose two halves
        // are spread over two frames.
        feed({key(true, c.sdl), key(false, c.sdl)});
        step();
        ASSERT_EQ(heard.size(), 2u) << c.sdl;
        EXPECT_EQ(heard[0].what, 'P');
        EXPECT_EQ(int(heard[0].key), c.engine) << c.sdl;
        EXPECT_EQ(heard[1].what, 'R');
    }
    heard.clear();
    EXPECT_FALSE(relay.handleEvent(key(true, SDLK_q)));
    step();
    EXPECT_TRUE(heard.empty());
}

TEST_F(InputRelayTest, FingersAreTouchesOfTheirOwnAndTheirMouseEchoesAreIgnored) {
    // SDL gives finger positions as fractions of the window: 0.25 × 1280 = 320 and 0.5 × 720 =
    // 360. The button events carry SDL's touch-mouse id, so they repeat a finger already reported.
    // If they were relayed, the sequence would also show touch 0.
    feed({finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), mouseButton(true, 320, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f)});
    step();
    feed({finger(SDL_FINGERUP, 77, 0.25f, 0.5f), mouseButton(false, 320, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
    step();
    feed({finger(SDL_FINGERUP, 78, 0.75f, 0.5f)});
    step();
    EXPECT_EQ(sequence(), "0b2 0b3 1e2 2e3 ");
    EXPECT_TRUE(heard[0].at.nearlyEquals(Vec2(320, 360), 0.01f));
    // Freed ids are used again.
    heard.clear();
    feed({finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f)});
    step();
    EXPECT_EQ(sequence(), "3b2 ");
}

TEST_F(InputRelayTest, OtherButtonsAndStrayReleasesAreNotTouches) {
    // Three inputs with no touch behind them: a button other than the left one, a left release
    // without a press, and the lifting of a finger that was not down.
    feed({mouseButton(true, 5, 5, SDL_BUTTON_RIGHT), mouseButton(false, 5, 5), finger(SDL_FINGERUP, 5, 0, 0)});
    step(2);
    EXPECT_TRUE(heard.empty()) << sequence();
}

TEST_F(InputRelayTest, CancelAllEndsHeldTouchesEvenOneBegunThisFrame) {
    feed({key(true, SDLK_SPACE)});
    step();
    feed({mouseButton(true, 50, 50)});
    // Space was already heard, so its cancel goes out in frame 1. The mouse press is still queued:
    // its begin is heard in frame 1 and its cancel waits for frame 2, so listeners get a begin
    // before the cancel.
    relay.cancelAll();
    step(2);
    EXPECT_EQ(sequence(), "0b1 1b0 1c1 2c0 ");
    // The release that follows a cancel is dropped.
    feed({mouseButton(false, 50, 50), key(false, SDLK_SPACE)});
    step();
    EXPECT_EQ(sequence(), "0b1 1b0 1c1 2c0 ");
    EXPECT_EQ(EventDispatcher::getInstance()->getActiveTouchCount(), 0u);
}

} // namespace
