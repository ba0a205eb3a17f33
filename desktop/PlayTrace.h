#pragma once
// The play trace (tarbo --trace FILE): JSON Lines, one "frame" record per frame of play with what a
// reader needs to follow a run (the level's phase, the hero's place, speed, footing and state, the
// score, coins and stars, the live terrain shapes and actors), and a "level" record whenever a new
// level world starts. Other records go through write(). The trace only reads the game: writing it
// changes nothing that happens.

#include <cstdio>
#include <string>

#include "desktop/TraceRecord.h"

class WorldGame;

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

private:
    void onFrame(const PlayClock& clock);

    std::FILE* _file = nullptr;
    // The world of the last line and its frame count, to tell when a new one starts (a new world
    // may stand where an old one was freed, but it counts its frames from the start again).
    const WorldGame* _lastWorld = nullptr;
    int _lastWorldFrame = 0;
};

} // namespace desktop
