#pragma once
// What the options --taps, --trace and --autoplay add to a run: the frame-of-play clock, the
// planned taps, the trace file and the bot. Made by the desktop platform before the game starts.

#include <functional>
#include <memory>
#include <string>

#include "desktop/AutoPlayer.h"
#include "desktop/CommandLine.h"
#include "desktop/PlayClock.h"
#include "desktop/PlayTrace.h"
#include "desktop/TapPlan.h"

namespace engine {
class View;
}

namespace desktop {

class PlayTools {
public:
    /// The tools the options ask for (none when no play option is given), once the files and the
    /// view are set. False, with one line in `error`, when a file cannot be written or the taps do
    /// not read.
    bool start(const DesktopOptions& options, const engine::View* view, std::string& error);
    /// The run is over: the bot's table and where its touches are go to standard output. False when
    /// the bot did not finish every level it started.
    bool finish(const std::function<void(const std::string&)>& say);
    bool isActive() const { return _clock != nullptr; }
    /// True once the run should stop: the bot is done.
    bool isDone() const { return _bot && _bot->isDone(); }
    /// Whether every frame must last exactly 1/60 s, in a window too (the bot's touches are kept by frame).
    bool needsFixedFrames() const { return _bot != nullptr; }
    PlayClock* getClock() const { return _clock.get(); }
    PlayTrace* getTrace() const { return _trace.get(); }
    TapPlan* getTaps() const { return _taps.get(); }
    AutoPlayer* getBot() const { return _bot.get(); }

private:
    std::unique_ptr<PlayClock> _clock;
    std::unique_ptr<TapPlan> _taps;
    std::unique_ptr<PlayTrace> _trace;
    std::unique_ptr<AutoPlayer> _bot;
    std::string _botScript;
};

} // namespace desktop
