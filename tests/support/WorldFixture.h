#pragma once
// A level of its own for each test: the game's tables loaded as the splash loads them, the fixture
// maps of tests/fixtures/world/map/ found before the shipped ones, and a level started as the
// loading screen starts it (a new game scene with physics, then newGame), headless, 1/60 s frames.

#include <string>

#include "ServicesFixture.h"
#include "core/Geometry.h"

class GameLayer;
class Player;
class WorldGame;

namespace tarbo::test {

class WorldFixture : public ServicesFixture {
protected:
    bool startsWithScene() const override { return false; }
    void SetUp() override;
    void TearDown() override;

    /// Starts `level` (a fixture map or a shipped one) and runs one frame, so its scene runs.
    WorldGame* startLevel(int level, const engine::Rect& startRect = engine::Rect::ZERO, int score = 0);
    /// Runs frames until play has started (the hero woke up and the physics steps); the frames run.
    int untilPlay(int maxFrames = 900);
    /// Runs frames until `done()`; the frames run, or -1 after `maxFrames`.
    template <class F>
    int framesUntil(F done, int maxFrames = 3600) {
        for (int i = 1; i <= maxFrames; ++i) {
            frames(1);
            if (done()) return i;
        }
        return -1;
    }

    /// The touch through the input queue, as a click: down (delivered at the next frame) and up.
    void press();
    void release();

    /// The running game scene's layer and level world (the latest ones, after a restart too).
    GameLayer* game() const;
    WorldGame* world() const;
    Player* hero() const;
    /// The hero's feet in map space.
    engine::Vec2 heroAt() const;
    /// The hero's feet on the screen.
    engine::Vec2 heroOnScreen() const;
    /// The main body's velocity.
    engine::Vec2 heroVelocity() const;
    bool heroOnGround() const;

    /// Puts the hero's feet at `feet` (map space), standing still: both bodies move with it.
    void teleportHero(const engine::Vec2& feet);
    /// Writes `tmx` as "map/lv_<level>.tmx" of a folder searched before the fixtures.
    void writeMap(int level, const std::string& tmx);

    static constexpr int kTouchId = 7;
};

} // namespace tarbo::test
