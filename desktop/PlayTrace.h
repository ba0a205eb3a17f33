#pragma once
// The play trace (tarbo --trace FILE): JSON Lines that tell the story of a run. From the program's
// first frame on, a "screen" or "dialog" record whenever a screen or a dialog opens or closes (by its
// class name); once a level runs, a "level" record whenever a new level world starts (with the
// skeleton the hero wears), one "frame"
// record per frame of play (the level's phase, the hero's place, speed, footing and state, the
// score, coins and stars, the live terrain shapes and actors), and a record for each thing that
// happens in the level: "death" (its cause and the dialog it opened), "checkpoint",
// "checkpoint_missed", "gate", "stomp", "slash", "win" and "door". Other records go through
// write(). The trace only reads the game: writing it changes nothing that happens.

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/TraceRecord.h"

class WorldGame;
struct LevelEvent;

namespace engine {
class Scene;
}

namespace desktop {

class PlayClock;

class PlayTrace {
public:
    /// Writes to `path` (replacing it) on the frames `clock` counts.
    PlayTrace(const std::string& path, PlayClock& clock);
    ~PlayTrace();
    PlayTrace(const PlayTrace&) = delete;
    PlayTrace& operator=(const PlayTrace&) = delete;

    /// Whether the file could be opened.
    bool isOpen() const { return _file != nullptr; }
    /// Appends one record as a line.
    void write(const TraceRecord& record);
    /// The "frame" record of a level world at a frame of play.
    static TraceRecord frameRecord(int frame, const WorldGame& world);
    /// The record of one thing that happened in a level, at a frame of play.
    static TraceRecord eventRecord(int frame, int level, const LevelEvent& event);
    /// The screens and dialogs shown in `scene` (its direct children), by class name, back to front.
    static std::vector<std::string> shownOn(const engine::Scene* scene);
    /// Whether a class name from shownOn() is a dialog (else a screen).
    static bool isDialog(const std::string& className);

private:
    /// A screen or dialog seen in the running scene (the node only tells it apart; never read).
    struct Shown {
        const void* node;
        std::string name;
    };
    static std::vector<Shown> screensOf(const engine::Scene* scene);
    void onFrame(const PlayClock& clock);
    /// Writes the screens and dialogs that opened or closed since the last frame.
    void noteScreens(const PlayClock& clock);

    std::FILE* _file = nullptr;
    // The world of the last line and its frame count, to tell when a new one starts (a new world
    // may stand where an old one was freed, but it counts its frames from the start again).
    const WorldGame* _lastWorld = nullptr;
    int _lastWorldFrame = 0;
    // How many of that world's events are written.
    size_t _eventsWritten = 0;
    // The scene and the screens and dialogs it showed at the last frame.
    const void* _scene = nullptr;
    std::vector<Shown> _shown;
};

} // namespace desktop
