#pragma once
// The game scene's host: it owns the scene's physics world and starts a level.

#include <string>
#include <vector>

#include "core/Geometry.h"
#include "input/KeyCode.h"
#include "scene/Layer.h"

namespace engine {
class PhysicsWorld;
}

class Hud;
class WorldGame;

class GameLayer : public engine::Layer {
public:
    static GameLayer* create() { return engine::created(new (std::nothrow) GameLayer()); }
    /// Empties the TV-remote registry and opens a curtain at depth 10.
    bool init() override;

    /// The physics world of the current game scene (set by every replaceScenePhysics).
    static engine::PhysicsWorld* _physicsWorld;

    /// Makes a scene with a physics world (speed 5, 10 substeps), adds this layer to it at depth 0
    /// as "GameLayer", and has it replace the running scene.
    void replaceScenePhysics();
    /// Starts `level` with a carried-over score, star flags ("enable"/"disable"; empty: the level's
    /// saved ones) and a start rectangle (all zero: the level's own start).
    void newGame(int level, int score, std::vector<std::string> stars, const engine::Rect& startRect);
    /// A new game layer in a new physics scene that replaces the running one, started with newGame
    /// (a replay: score 0, no stars, a zero rectangle; a continue: the checkpoint's). Returns it
    /// (owned by its scene), or nullptr.
    static GameLayer* playLevel(int level, int score, std::vector<std::string> stars, const engine::Rect& startRect);
    /// Opens the pause dialog as the display's pause button does, when the level runs here and is
    /// being played (started, the hero alive, not won, no dialog open); whether it opened one.
    static bool pauseRunningLevel();

    int getLevel() const { return _level; }
    int getStartScore() const { return _score; }
    /// The star flags the level started with, after the saved ones were filled in.
    const std::vector<std::string>& getStars() const { return _stars; }
    const engine::Rect& getStartRect() const { return _startRect; }
    /// The level's display and level world (children of this layer), or nullptr before newGame.
    Hud* getHud() const { return _hud; }
    WorldGame* getWorldGame() const { return _world; }

    /// Forwards the TV remote's arrows and Enter to the navigator; other keys do nothing.
    static void forwardKeyToNavigator(engine::KeyCode key);

private:
    void enableKeyHandling();
    int _level = 0;
    int _score = 0;
    std::vector<std::string> _stars;
    engine::Rect _startRect;
    bool _keysEnabled = false;
    Hud* _hud = nullptr;         // a child
    WorldGame* _world = nullptr; // a child
};
