#include "desktop/PlayTools.h"

#include "platform/View.h"

namespace desktop {

bool PlayTools::start(const DesktopOptions& options, const engine::View* view, std::string& error) {
    if (options.taps.empty() && options.trace.empty()) return true;
    std::vector<TapPlan::Tap> taps;
    if (!options.taps.empty() && !TapPlan::parse(options.taps, taps, error)) {
        error = "tarbo: " + error;
        return false;
    }
    _clock = std::make_unique<PlayClock>();
    if (!options.trace.empty()) {
        _trace = std::make_unique<PlayTrace>(options.trace, *_clock);
        if (!_trace->isOpen()) {
            error = "tarbo: cannot write the trace '" + options.trace + "'; pass --trace with a file you can write";
            _trace.reset();
            _clock.reset();
            return false;
        }
    }
    if (!taps.empty()) {
        // The middle of the screen: a tap anywhere on the level is a jump.
        engine::Vec2 centre(640, 360);
        if (view) {
            engine::Rect visible = view->getVisibleRect();
            centre = engine::Vec2(visible.getMidX(), visible.getMidY());
        }
        _taps = std::make_unique<TapPlan>(std::move(taps), *_clock, centre);
    }
    return true;
}

} // namespace desktop
