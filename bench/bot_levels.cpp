// The bot plays every level of the game once, as `tarbo --headless --autoplay --level 1` does: the
// splash, each level through its loading screen and its dialogs, level after level, headless and
// without drawing, on one thread.
//
// Measured: the wall time of the whole run and its frames (60 to a second of play), and from them
// how many times faster than real time it plays; also the levels won, the deaths, and how often the
// bot tried jumps in its model (its full looks ahead).
//
// Goal: at least 100 times faster than real time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "desktop/AutoPlayer.h"
#include "desktop/DesktopApp.h"
#include "desktop/PlayClock.h"
#include "shell/AppDelegate.h"

namespace {

using Clock = std::chrono::steady_clock;

void BotPlaysEveryLevel(benchmark::State& state) {
    namespace fs = std::filesystem;
    double seconds = 0, frames = 0, levels = 0, finished = 0, deaths = 0, looks = 0;
    for (auto _ : state) {
        // A first run every time: no stars or progress from the run before.
        const fs::path save = fs::temp_directory_path() / ("tarbo-bench-bot-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(save, ec);
        fs::create_directories(save);

        desktop::DesktopOptions options;
        options.headless = true;
        options.mute = true;
        options.level = 1;
        options.autoplay = true;
        options.frames = INT_MAX;
        options.seedGiven = true;
        options.dataDir = TARBO_DATA_DIR;
        options.saveDir = save.string();
        AppDelegate app;
        AppDelegate::setStartLevel(1);
        desktop::DesktopApp desktopApp(options, app);
        desktopApp.setMessageSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });

        const auto t0 = Clock::now();
        const int rc = desktopApp.run();
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (rc != desktop::DesktopApp::kExitOk) state.SkipWithError("the bot did not win every level");

        desktop::PlayTools& tools = desktopApp.getPlayTools();
        frames = tools.getClock() ? tools.getClock()->programFrame() : 0;
        if (const desktop::AutoPlayer* bot = tools.getBot()) {
            looks = bot->getPlansMade();
            for (const auto& row : bot->getReport().rows()) {
                levels += 1;
                finished += row.finished ? 1 : 0;
                deaths += row.deaths;
            }
        }
        AppDelegate::setStartLevel(0);
        fs::remove_all(save, ec);
    }
    state.counters["frames"] = frames;
    state.counters["levels"] = levels;
    state.counters["finished"] = finished;
    state.counters["deaths"] = deaths;
    state.counters["looks"] = looks;
    state.counters["x_real_time"] = seconds > 0 ? frames / 60.0 / seconds : 0;
    std::printf(
        "bot run: %.0f levels (%.0f finished, %.0f deaths), %.0f frames (%.1f s of play) in %.2f s: %.0fx real time\n",
        levels, finished, deaths, frames, frames / 60.0, seconds, seconds > 0 ? frames / 60.0 / seconds : 0);
}

BENCHMARK(BotPlaysEveryLevel)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
