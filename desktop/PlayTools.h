#pragma once
// What the options --taps and --trace add to a run: the frame-of-play clock, the planned taps and
// the trace file. Made by the desktop platform before the game starts.

#include <memory>
#include <string>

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
    /// The tools the options ask for (none when neither --taps nor --trace is given). False, with
    /// one line in `error`, when the trace file cannot be written or the taps do not read.
    bool start(const DesktopOptions& options, const engine::View* view, std::string& error);
    bool isActive() const { return _clock != nullptr; }
    PlayClock* getClock() const { return _clock.get(); }
    PlayTrace* getTrace() const { return _trace.get(); }
    TapPlan* getTaps() const { return _taps.get(); }

private:
    std::unique_ptr<PlayClock> _clock;
    std::unique_ptr<TapPlan> _taps;
    std::unique_ptr<PlayTrace> _trace;
};

} // namespace desktop
