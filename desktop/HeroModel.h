#pragma once
// The bot's picture of how the hero moves: a frame-by-frame model of the hero's rules (the wheel's
// run, the jump and the cut of a held jump, the air jump, the cloud's climb and sink, the ground
// grace, walls and ceilings) and of the camera, against the level's terrain and what the bot has
// seen of the enemies, collectibles and gates. The bot tries its touches here before it makes them;
// the game itself never sees this model.
//
// Units follow the level world: positions in map points (the hero's feet), velocities in points per
// physics second (the world steps 5 physics seconds per second of play, in 10 substeps a frame).

#include <cstdint>
#include <vector>

#include "actors/Player.h"
#include "core/Geometry.h"
#include "desktop/BotTerrain.h"
#include "desktop/BotView.h"

namespace desktop {

class HeroModel {
public:
    /// The rules' figures, as the level world has them (points per physics second and per frame).
    static constexpr float kRunSpeed = 90;
    static constexpr float kJumpSpeed = Player::kJumpSpeed;
    static constexpr float kStompBounce = Player::kStompBounceSpeed;
    static constexpr float kGravity = 98;
    static constexpr float kGroundGrace = Player::kGroundGrace;
    static constexpr float kFlyClimb = Player::kFlyClimb;
    static constexpr float kFlySink = Player::kFlySink;
    static constexpr float kFrame = 1.0f / 60;
    /// Physics seconds per frame (speed 5) and per substep (10 substeps).
    static constexpr float kPhysicsPerFrame = 5.0f / 60;
    static constexpr int kSubsteps = 10;
    /// The longest forecast of the enemies (frames).
    static constexpr int kMaxFrames = 150;
    /// The most enemies and collectibles one forecast follows (the nearest ones).
    static constexpr int kMaxEnemies = 32;
    static constexpr int kMaxItems = 64;

    enum class Fate { ALIVE, WON, FELL, LEFT_BEHIND, DEADLY_GROUND, ENEMY };

    struct State {
        engine::Vec2 feet, velocity;
        engine::Vec2 camera; ///< the map's position on the screen
        bool onGround = false, touching = false, isJump = false, canAirJump = false;
        bool tail = false, sword = false, fly = false;
        bool againstWall = false, headContact = false;
        float grace = 0, flySpeed = 0;
        const BotTerrain::Segment* support = nullptr; ///< what the wheel rolls on (terrain-owned)
        int frame = 0;                                ///< frames modelled so far
        Fate fate = Fate::ALIVE;
        bool landedNow = false;    ///< this frame's step ended a flight on the ground
        bool jumpedNow = false;    ///< this frame's step made a jump
        float cutLag = 0;          ///< this frame's release cut a held jump: how far the box lags (points)
        bool landedOnEdge = false; ///< the last landing was on the rounded end of the ground
        uint32_t enemiesGone = 0;  ///< stomped enemies (bit i: the view's enemy i)
        uint64_t itemsTaken = 0;   ///< collected items (bit i: the view's item i)
        int stars = 0, coins = 0, powerUps = 0;
        float clearance = 1e9f;  ///< the nearest the hero came to deadly ground or an enemy (points)
        int wallFrames = 0;      ///< frames spent against a wall (way lost)
        int wallBumps = 0;       ///< times the hero ran into a wall in the air (the game may bounce it off)
        float leftMargin = 1e9f; ///< the nearest the hero came to the screen's left edge (points)
        bool alive() const { return fate == Fate::ALIVE; }
    };
    /// What the finger does in a frame.
    struct Input {
        bool press = false;
        bool release = false;
    };

    /// A model of `view`'s level on `terrain` (both must outlive it). The enemies' paths are
    /// forecast here, once.
    HeroModel(const BotTerrain& terrain, const BotView& view);

    /// The state the view shows.
    State start() const;
    /// One frame of play from `state` with `input`.
    void step(State& state, Input input) const;
    /// Whether a touch that begins at the hero's place now is refused (the no-touch stretch, with a
    /// little room for the frame the level is late by).
    bool touchRefused(const State& state) const;
    /// Whether the hero's wheel could stand on ground m points behind its feet (footing behind a landing).
    bool footingBehind(const State& state, float m) const;

    /// Where enemy i stands at forecast frame f (0 = as seen).
    engine::Vec2 enemyAt(size_t i, int frame) const;
    const BotView& view() const { return _view; }
    const BotTerrain& terrain() const { return _terrain; }

    /// The clearance the bot tracks beyond which nothing counts as near (points).
    static constexpr float kClearanceReach = 24;

private:
    void moveCamera(State& s) const;
    void applyTouch(State& s, Input in) const;
    void drive(State& s) const;
    void jumpRule(State& s) const;
    void physics(State& s) const;
    void touchActors(State& s, float fromY, float fromVy) const;
    /// Whether a walker at `at` (its wheel's bottom) moving `step` points this frame meets a wall face.
    bool walkerMeetsWall(const engine::Vec2& at, float step, float halfWidth) const;

    // A walker's body: half its width (the spiky one is the narrower) and the heights above its
    // wheel's bottom where a wall turns it.
    static constexpr float kTightWalkerHalfWidth = 20;
    static constexpr float kWideWalkerHalfWidth = 30;
    static constexpr float kWalkerFoot = 10;
    static constexpr float kWalkerTop = 70;

    const BotTerrain& _terrain;
    const BotView& _view;
    std::vector<std::vector<engine::Vec2>> _enemyPaths; // [enemy][frame]
};

} // namespace desktop
