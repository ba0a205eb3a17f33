/*
 * Connects taps, traces, recordings, replays and level watching to one run of the game. The calls
 * build on one another: prepare loads a replay and rewrites the options, start makes the tools
 * from those options, gameLaunched does what needs the game's files and save, and finish reports
 * the result. A loaded replay waits in _replayFile until start moves it into the player. Taps,
 * trace, player and recorder are all handed the same PlayClock, so it is made before them.
 */
#include "desktop/PlayTools.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "assets/DataSkin.h"
#include "core/Files.h"
#include "core/Log.h"
#include "desktop/DesktopHost.h"
#include "persistence/UserData.h"
#include "platform/View.h"
#include "shell/AppDelegate.h"

namespace desktop {

namespace {

// Every line gets a newline, the last one too; an empty list writes an empty file.
bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return engine::Files::getInstance()->writeText(text, path);
}

/// Puts the replay's skin on the hero-to-be: the recorded pack becomes the selected one (and an
/// owned one) unless the save already wears it.
void wearSkin(const std::string& skin) {
    auto* skins = myData::DataSkin::share();
    skins->load("skin_data.xml");
    // A skin that the table does not know is only logged, and the replay goes on with the one in
    // the save.
    if (!skins->count(skin)) {
        engine::log("replay: the recorded skin %s is not in the skin table; the hero wears the save's", skin.c_str());
        return;
    }
    UserData* user = UserData::share();
    user->Load();
    std::string worn = user->getSKinSelected();
    // No selection in the save means the default pack. If that is the recorded skin, the function
    // returns without writing the save.
    if (worn.empty()) worn = skins->getPackIdDefault();
    if (worn == skin) return;
    user->setSKinSelected(skin);
    if (!user->isBoughtSkin(skin)) user->setSKinBought(skin);
    user->save();
}

} // namespace

bool PlayTools::prepare(DesktopOptions& options, std::string& error) {
    // A window otherwise plays a fresh game each time; a recording has to know its seed.
    if (!options.record.empty() && !options.seedGiven) {
        // The seed is drawn here and put back into the options, so that the recorder, which start
        // builds from them, notes the same number.
        options.seed = std::random_device{}();
        options.seedGiven = true;
    }
    _recordName = options.record;
    _levelsDir = options.levelsDir;
    // 0 stands for no watching; gameLaunched makes a watcher only for a level above 0.
    _watchLevel = options.watch ? options.level : 0;
    if (options.replay.empty()) return true;

    ReplayFile replay;
    if (!replay.load(options.replay, error)) return false;
    _replaySaves = std::make_unique<ScratchFolder>("tarbo-replay");
    if (!_replaySaves->isMade()) {
        error =
            "tarbo: cannot make a save folder for the replay in the temporary folder; set TMPDIR to one you can write";
        return false;
    }
    const std::string folder = _replaySaves->path();
    // Stays true when the replay carries neither file, since nothing had to be written. A failure
    // of the first write skips the second.
    bool written = true;
    if (replay.hasSaveFile)
        written = writeLines((std::filesystem::path(folder) / ReplayRecorder::kSaveFile).string(), replay.saveLines);
    if (written && replay.hasHostSettings)
        written = writeLines((std::filesystem::path(folder) / DesktopHost::SETTINGS_FILE).string(), replay.hostLines);
    if (!written) {
        error = "tarbo: cannot write the replay's save folder " + folder + "; set TMPDIR to a folder you can write";
        return false;
    }
    // From here on the replay decides: save folder, level, seed and window size replace whatever
    // the command line gave.
    options.saveDir = folder;
    options.level = replay.level;
    options.seed = replay.seed;
    options.seedGiven = true;
    options.windowWidth = replay.windowWidth;
    options.windowHeight = replay.windowHeight;
    // The replay says when the run ends.
    if (options.headless) options.frames = std::numeric_limits<int>::max();
    AppDelegate::setStartLevel(replay.level);
    _replayName = options.replay;
    _replayFile = std::move(replay);
    return true;
}

bool PlayTools::start(const DesktopOptions& options, const engine::View* view, std::string& error) {
    const bool wanted = !options.taps.empty() || !options.trace.empty() || !options.record.empty() || _replayFile;
    // When none of these tools is asked for, no clock is made and the run starts without them.
    if (!wanted) return true;
    std::vector<TapPlan::Tap> taps;
    // Parsed before anything is built, so a faulty list of taps leaves no tools behind.
    if (!options.taps.empty() && !TapPlan::parse(options.taps, taps, error)) {
        error = "tarbo: " + error;
        return false;
    }
    _clock = std::make_unique<PlayClock>();
    if (!options.trace.empty()) {
        _trace = std::make_unique<PlayTrace>(options.trace, *_clock);
        if (!_trace->isOpen()) {
            error = "tarbo: cannot write the trace '" + options.trace + "'; pass --trace with a file you can write";
            // The trace was built on the clock, so it is let go before the clock.
            _trace.reset();
            _clock.reset();
            return false;
        }
    }
    if (!taps.empty()) {
        // The middle of the screen: a tap anywhere on the level is a jump.
        engine::Vec2 centre(640, 360);
        // Without a view the point stays at 640, 360. A visible area of 1600 by 720 starting at 0,
        // 0 gives 800, 360.
        if (view) {
            engine::Rect visible = view->getVisibleRect();
            centre = engine::Vec2(visible.getMidX(), visible.getMidY());
        }
        _taps = std::make_unique<TapPlan>(std::move(taps), *_clock, centre);
    }
    if (_replayFile) {
        // Moving out of an optional leaves it engaged, hence the reset afterwards: _replayFile
        // then no longer claims to hold a replay.
        _player = std::make_unique<ReplayPlayer>(std::move(*_replayFile), *_clock, _replayName);
        _replayFile.reset();
        // Re-recording plays every frame, whatever changed.
        _player->setStopAtDifference(options.record.empty());
    }
    if (!options.record.empty()) {
        // The recorded size is the view's actual frame if there is a view, and the size from the
        // options otherwise.
        engine::Size frame =
            view ? view->getFrameSize() : engine::Size(float(options.windowWidth), float(options.windowHeight));
        _recorder = std::make_unique<ReplayRecorder>(options.record, *_clock, options.seed, int(frame.width),
                                                     int(frame.height));
        if (!_recorder->isOpen()) {
            error = "tarbo: cannot write the replay '" + options.record + "'; pass --record with a file you can write";
            return false;
        }
    }
    return true;
}

void PlayTools::gameLaunched() {
    // Has to come before the watcher is made, because its constructor looks the level up through
    // the search paths. A relative folder is tied to the current directory now; if that fails, it
    // is added as given.
    if (!_levelsDir.empty()) {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::absolute(_levelsDir, ec);
        engine::Files::getInstance()->addSearchPath(ec ? _levelsDir : folder.lexically_normal().string(), true);
    }
    if (_player && !_player->getReplay().skin.empty()) wearSkin(_player->getReplay().skin);
    if (_watchLevel > 0) _watcher = std::make_unique<LevelWatcher>(_watchLevel);
}

bool PlayTools::finish(const std::function<void(const std::string&)>& say) {
    // Tells the player that the run is over before its outcome is read below.
    if (_player) _player->runEnded();
    bool recorded = false;
    if (_recorder) {
        _recorder->finish();
        recorded = true;
        const ReplayFile& r = _recorder->getRecording();
        if (r.endFrame > 0)
            std::printf("tarbo: recorded %d frames of play of level %d into %s\n", r.endFrame, r.level,
                        _recordName.c_str());
        else
            say("tarbo: --record: the run ended before its first frame of play; " + _recordName + " holds no input");
    }
    // Without a replay there is nothing to compare, so the run counts as a success even if the
    // recording stayed empty.
    if (!_player) return true;
    // AS_RECORDED gives true. DIFFERS gives true only if a recording was made as well, and false
    // otherwise. Any other outcome gives false, with or without a recording, and its report goes
    // through say.
    const bool asRecorded = _player->getOutcome() == ReplayPlayer::Outcome::AS_RECORDED;
    if (asRecorded) {
        std::printf("%s\n", _player->report().c_str());
    } else if (recorded && _player->getOutcome() == ReplayPlayer::Outcome::DIFFERS) {
        // Re-recording: the new outcome is the point.
        std::printf("%s; recorded anew\n", _player->report().c_str());
        return true;
    } else {
        say(_player->report());
    }
    return asRecorded;
}

} // namespace desktop
