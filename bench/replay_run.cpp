// What replays cost: the kept replay of level 1 (tests/fixtures/replays/level_1_won.txt, 1888
// frames of play: the level won and the next one begun) run headless in-process as tarbo runs it,
// played from its planned taps, replayed (every frame's play state hashed and checked), and
// replayed while it is recorded anew.
//
// Goal: replaying, and replaying while recording, cost at most 5 % more than playing the taps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "audio/AudioPlayer.h"
#include "core/Files.h"
#include "core/Resets.h"
#include "desktop/DesktopApp.h"
#include "shell/AppDelegate.h"

namespace {

namespace fs = std::filesystem;

const std::string kReplay = TARBO_DATA_DIR "/../tests/fixtures/replays/level_1_won.txt";
const std::string kTaps = "315:5,450:5,550:5,657:5,794:5,1024:5,1089:5,1149:5,1237:5,1244:5,1282:5,1377:5";

std::map<std::string, double> g_seconds;

fs::path scratch(const std::string& what) {
    fs::path dir = fs::temp_directory_path() / ("tarbo-bench-replay-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int runOnce(desktop::DesktopOptions o) {
    engine::Resets::resetAll();
    AppDelegate app;
    if (o.level > 0) app.setStartLevel(o.level);
    desktop::DesktopApp desktopApp(o, app);
    desktopApp.setMessageSink([](const std::string&) {});
    int rc = desktopApp.run();
    engine::AudioPlayer::stopAll();
    return rc;
}

desktop::DesktopOptions headless() {
    desktop::DesktopOptions o;
    o.headless = true;
    o.dataDir = TARBO_DATA_DIR;
    return o;
}

void measure(benchmark::State& state, const std::string& name, const desktop::DesktopOptions& o) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int rc = runOnce(o);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        if (rc != desktop::DesktopApp::kExitOk) state.SkipWithError("the run did not end well");
    }
    g_seconds[name] = runs ? total / runs : 0;
}

void BM_PlayTheTaps(benchmark::State& state) {
    fs::path save = scratch("taps");
    desktop::DesktopOptions o = headless();
    o.level = 1;
    o.seedGiven = true;
    o.seed = 1;
    o.frames = 2100; // as recorded: 212 frames of splash and loading, then 1888 of play
    o.taps = kTaps;
    o.saveDir = save.string();
    measure(state, "taps", o);
    fs::remove_all(save);
}

void BM_Replay(benchmark::State& state) {
    desktop::DesktopOptions o = headless();
    o.replay = kReplay;
    measure(state, "replay", o);
}

void BM_ReplayWhileRecording(benchmark::State& state) {
    fs::path out = scratch("record");
    desktop::DesktopOptions o = headless();
    o.replay = kReplay;
    o.record = (out / "renewed.txt").string();
    measure(state, "replay+record", o);
    fs::remove_all(out);
}

BENCHMARK(BM_PlayTheTaps)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReplayWhileRecording)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double taps = g_seconds["taps"];
    if (taps > 0) {
        for (const char* name : {"replay", "replay+record"})
            if (g_seconds.count(name))
                std::printf("%-14s %.3f s a run, %+.1f %% against the taps (goal: at most +5 %%)\n", name,
                            g_seconds[name], 100 * (g_seconds[name] / taps - 1));
    }
    return 0;
}
