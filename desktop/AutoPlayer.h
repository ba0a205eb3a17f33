#pragma once
// tarbo --autoplay: a bot that plays the levels as a player would. Every frame it looks at the
// level (BotView), tries its touches in its own model of the hero (JumpPlanner, HeroModel) and, when
// a jump is due, puts a touch down anywhere on the level through the input queue, exactly as a
// finger or `--taps` would, and lifts it when the jump has been held long enough. It never moves the
// hero nor changes the world. On the level's dialogs it presses the buttons a player would: after a
// death past a checkpoint it goes on for the video, after a game over it plays again, at the door it
// goes on to the next level. Every touch it makes is written as an input script (`--script`), so
// that its run can be played again, and what it did in each level is kept in a report.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "desktop/AutoPlayReport.h"
#include "desktop/BotTerrain.h"
#include "desktop/JumpPlanner.h"

class WorldGame;

namespace engine {
class Scene;
class Widget;
} // namespace engine

namespace desktop {

class PlayClock;
class PlayTrace;

class AutoPlayer {
public:
    struct Settings {
        engine::Vec2 touchPoint{640, 360}; ///< where jumps touch (design space)
        bool goOn = true;                  ///< at a door, go on to the next level while there is one
        std::string scriptPath;            ///< the touches made, as an input script; "" = not written
        int maxTries = 12;                 ///< game overs in one level before the bot gives up
    };
    /// The touch id of the bot's finger (apart from the mouse, fingers, --taps and scripts).
    static constexpr int kTouchId = 901;
    /// Frames a dialog is looked at before its button is pressed, and between two presses.
    static constexpr int kDialogLook = 45;
    static constexpr int kDialogPatience = 600;

    /// Plays on the frames `clock` counts (the clock must outlive the bot).
    AutoPlayer(PlayClock& clock, Settings settings);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// True once the bot has nothing more to play: the last level's door was reached (or the first
    /// level's, without goOn), or it gave up.
    bool isDone() const { return _done; }
    /// Whether the bot gave up (too many game overs in one level).
    bool gaveUp() const { return _gaveUp; }
    const AutoPlayReport& getReport() const { return _report; }
    /// Full plans the planner made in the whole run (for the benchmark).
    int getPlansMade() const { return _plansBefore + _planner.getPlansMade(); }
    /// Whether the script file could be written (true when none was asked for).
    bool isScriptOpen() const { return _settings.scriptPath.empty() || _script != nullptr; }
    /// Writes a "bot" record into `trace` (not owned; null: none) for every touch the bot makes and
    /// every time it tries jumps: where the hero was, what running on would lead to, what it chose.
    void setTrace(PlayTrace* trace) { _trace = trace; }
    /// A line a reader follows for each finished level ("autoplay: level 3: finished in ...").
    void setLevelSink(std::function<void(const std::string&)> sink) { _levelSink = std::move(sink); }

private:
    void onFrame(const PlayClock& clock);
    /// Notes a new level world, checkpoints, deaths and the door.
    void follow(WorldGame* world, int playFrame);
    void play(WorldGame& world, int playFrame);
    /// Presses what the open dialog needs; true when a dialog is open.
    bool handleDialogs(int playFrame);
    bool pressButtonIn(const char* dialog, const char* button);
    void pressAt(const engine::Vec2& point);
    void liftAt(const engine::Vec2& point);
    void finishLevel(WorldGame& world);
    bool levelExists(int level) const;
    void writeScript(const char* what, const engine::Vec2& point);
    void traceDecision(int playFrame, const char* act, const engine::Vec2& feet, int hold);

    Settings _settings;
    PlayClock& _clock;
    JumpPlanner _planner;
    int _plansBefore = 0; // plans of the level worlds before this one
    BotTerrain _terrain;
    AutoPlayReport _report;
    std::function<void(const std::string&)> _levelSink;
    std::FILE* _script = nullptr;
    PlayTrace* _trace = nullptr; // not owned

    const WorldGame* _world = nullptr; // the level world followed (not owned)
    int _worldFrame = 0;               // its frame count when last seen
    int _level = 0;
    bool _heroDead = false;                    // this world's death is counted
    bool _levelDone = false;                   // this world's door is counted
    engine::Rect _checkpoint;                  // the last checkpoint rectangle seen
    int _stretchStart = 0;                     // the frame of play the current stretch began
    int _levelStart = 0;                       // the frame of play the level began (first try)
    int _tries = 0;                            // game overs in this level
    std::vector<JumpPlanner::Lesson> _lessons; // this level's deaths
    float _pressX = 0;                         // the hero's place at this world's last jump
    int _pressHold = 0;                        // its length (0: none yet)

    bool _down = false; // the bot's finger is down
    engine::Vec2 _downAt;
    int _holdLeft = 0;        // frames of stepping play until the jump's touch lifts
    bool _flightHold = false; // the finger belongs to a flight
    bool _liftNext = false;   // a dialog press lifts in the next frame
    int _dialogSeen = -1;     // the frame of play a dialog was first seen
    int _lastPress = -100000; // the frame of play of the last dialog press
    bool _done = false, _gaveUp = false;
};

} // namespace desktop
