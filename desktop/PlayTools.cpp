#include "desktop/PlayTools.h"

#include <cstdio>

#include "core/Files.h"
#include "platform/View.h"

namespace desktop {

bool PlayTools::start(const DesktopOptions& options, const engine::View* view, std::string& error) {
    if (options.taps.empty() && options.trace.empty() && !options.autoplay) return true;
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
    if (options.autoplay) {
        AutoPlayer::Settings settings;
        if (view) {
            engine::Rect visible = view->getVisibleRect();
            settings.touchPoint = engine::Vec2(visible.getMidX(), visible.getMidY());
        }
        _botScript = options.autoplayScript.empty()
                         ? engine::Files::getInstance()->getWritablePath() + "autoplay_script.txt"
                         : options.autoplayScript;
        settings.scriptPath = _botScript;
        _bot = std::make_unique<AutoPlayer>(*_clock, settings);
        if (!_bot->isScriptOpen()) {
            error = "tarbo: cannot write the bot's touches to '" + _botScript +
                    "'; pass --autoplay-script with a file you can write";
            _bot.reset();
            return false;
        }
        _bot->setTrace(_trace.get());
        _bot->setLevelSink([](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    }
    return true;
}

bool PlayTools::finish(const std::function<void(const std::string&)>& say) {
    if (!_bot) return true;
    const AutoPlayReport& report = _bot->getReport();
    if (!report.empty()) std::printf("%s", report.table().c_str());
    std::printf("tarbo: the bot's touches are in %s (play them again with --script)\n", _botScript.c_str());
    std::fflush(stdout);
    if (_bot->gaveUp()) {
        say("tarbo: the bot gave up: it lost level " + std::to_string(report.rows().back().level) + " " +
            std::to_string(AutoPlayer::Settings().maxTries) + " times over");
        return false;
    }
    if (!_bot->isDone()) {
        say("tarbo: the run ended before the bot was done (give it more --frames)");
        return false;
    }
    return true;
}

} // namespace desktop
