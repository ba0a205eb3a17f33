#pragma once
// What the play options add to a run: the frame-of-play clock, the planned taps (--taps), the trace
// file (--trace), the replay recorder (--record) and player (--replay), the level folder searched
// first (--levels) and the level watcher (--watch). Made by the desktop platform before the game
// starts.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/CommandLine.h"
#include "desktop/LevelWatcher.h"
#include "desktop/PlayClock.h"
#include "desktop/PlayTrace.h"
#include "desktop/ReplayFile.h"
#include "desktop/ReplayPlayer.h"
#include "desktop/ReplayRecorder.h"
#include "desktop/ScratchFolder.h"
#include "desktop/TapPlan.h"

namespace engine {
class View;
}

namespace desktop {

class PlayTools {
public:
    /// Before anything else of the run: a recording gets a seed it can write down, and a replay
    /// makes the run the recorded one (its level, seed and window, and a save folder of its own that
    /// holds the recorded save file and host settings, so the player's own progress is never
    /// touched). False, with one line in `error`, when the replay cannot be read or set up.
    bool prepare(DesktopOptions& options, std::string& error);
    /// The tools the options ask for (none when no play option is given), once the files, the seed
    /// and the view are set. False, with one line in `error`, when a file cannot be written or the
    /// taps do not read.
    bool start(const DesktopOptions& options, const engine::View* view, std::string& error);
    /// After the start-up hook: the --levels folder goes first in the search paths, a replay's skin
    /// is put on, and the level watcher starts.
    void gameLaunched();
    /// The run is over: a recording gets its end line, and a replay says how it went (through
    /// `say` when it differs, on standard output when it went as recorded). False when a replay
    /// (without --record) did not go as recorded.
    bool finish(const std::function<void(const std::string&)>& say);

    /// Whether any play option is in use (the clock counts frames of play).
    bool isActive() const { return _clock != nullptr; }
    /// True once the run should stop: a replay has reached its end, or differs.
    bool isDone() const { return _player && _player->isDone(); }
    /// Whether every frame must last exactly 1/60 s, in a window too (recording or replaying).
    bool needsFixedFrames() const { return _recorder || _player; }
    /// Whether the window's own mouse, keys and gamepads are kept from the game (a replay plays alone).
    bool ignoresWindowInput() const { return _player != nullptr; }

    /// The tools of this run, or nullptr for those not asked for (owned by these tools).
    PlayClock* getClock() const { return _clock.get(); }
    PlayTrace* getTrace() const { return _trace.get(); }
    TapPlan* getTaps() const { return _taps.get(); }
    ReplayRecorder* getRecorder() const { return _recorder.get(); }
    ReplayPlayer* getReplay() const { return _player.get(); }
    LevelWatcher* getWatcher() const { return _watcher.get(); }

private:
    std::unique_ptr<ScratchFolder> _replaySaves; // the replay's save folder
    std::optional<ReplayFile> _replayFile;       // read by prepare(), played from start()
    std::string _replayName, _recordName, _levelsDir;
    int _watchLevel = 0;
    std::unique_ptr<PlayClock> _clock;
    std::unique_ptr<TapPlan> _taps;
    std::unique_ptr<PlayTrace> _trace;
    std::unique_ptr<ReplayRecorder> _recorder;
    std::unique_ptr<ReplayPlayer> _player;
    std::unique_ptr<LevelWatcher> _watcher;
};

} // namespace desktop
