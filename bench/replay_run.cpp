// What replays cost. The play-state hash of one frame against the frame itself (level 1 in play,
// headless, no drawing), and the kept replay of level 1 (tests/fixtures/replays/level_1_won.txt,
// 1888 frames of play: the level won and the next one begun) run in-process as tarbo runs it:
// played from its planned taps, replayed (every frame hashed, every hash checked), and replayed
// while it is recorded anew.
//
// Goal: a frame's hash costs at most 5 % of the frame; whole runs differ by as little (they are
// noisier: the machine's load shows in them more than the hash does).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "audio/AudioPlayer.h"
#include "core/Resets.h"
#include "desktop/DesktopApp.h"
#include "desktop/DesktopHost.h"
#include "desktop/PlayStateHash.h"
#include "engine.h"
#include "shell/AppDelegate.h"
#include "shell/GameLayer.h"
#include "support/ShippedData.h"
#include "world/WorldGame.h"

namespace {

namespace fs = std::filesystem;

const std::string kReplay = TARBO_DATA_DIR "/../tests/fixtures/replays/level_1_won.txt";
// The touches the kept replay was recorded from (scripts/record-replays.sh), so that both runs play
// the same frames.
const std::string kTaps = "273:4,458:4,564:4,674:4,782:4,1032:4,1042:40,1144:4,1242:4,1292:4,1314:40,1619:4";

std::map<std::string, double> g_seconds;
double g_frameMicros = 0, g_hashMicros = 0;

fs::path scratch(const std::string& what) {
    fs::path dir = fs::temp_directory_path() / ("tarbo-bench-replay-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

/// Level 1 in play, headless, as the loading screen starts it.
class LevelInPlay {
public:
    LevelInPlay() : _save(scratch("level")) {
        engine::Resets::resetAll();
        bench::useShippedData(_save);
        auto* game = GameLayer::create();
        game->replaceScenePhysics();
        game->newGame(1, 0, {}, engine::Rect::ZERO);
        world = game->getWorldGame();
        for (int i = 0; i < 400; ++i) frame();
    }
    ~LevelInPlay() {
        engine::Stage::destroyInstance();
        desktop::uninstallDesktopHost();
        engine::Resets::resetAll();
        fs::remove_all(_save);
    }
    void frame() { engine::Stage::getInstance()->runFrame(1.0f / 60); }
    WorldGame* world = nullptr;

private:
    fs::path _save;
};

double microsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_OneFrame(benchmark::State& state) {
    LevelInPlay level;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        level.frame();
        total += microsSince(start);
        ++n;
    }
    g_frameMicros = n ? total / n : 0;
}

void BM_HashOneFrame(benchmark::State& state) {
    LevelInPlay level;
    desktop::PlayStateHash hash;
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        level.frame(); // a frame of play between two hashes, as in a replay; not measured
        auto start = std::chrono::steady_clock::now();
        hash.addFrame(400 + n, level.world);
        total += microsSince(start);
        ++n;
    }
    benchmark::DoNotOptimize(hash.value());
    g_hashMicros = n ? total / n : 0;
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
    o.frames = 2400; // as recorded: 212 frames of splash and loading, then 2188 of play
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

BENCHMARK(BM_OneFrame)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_HashOneFrame)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_PlayTheTaps)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReplayWhileRecording)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_frameMicros > 0)
        std::printf("a frame of play %.1f us, its hash %.2f us: %.1f %% of the frame (goal: at most 5 %%)\n",
                    g_frameMicros, g_hashMicros, 100 * g_hashMicros / g_frameMicros);
    const double taps = g_seconds["taps"];
    if (taps > 0) {
        for (const char* name : {"replay", "replay+record"})
            if (g_seconds.count(name))
                std::printf("%-14s %.3f s a run, %+.1f %% against the taps (goal: at most +5 %%)\n", name,
                            g_seconds[name], 100 * (g_seconds[name] / taps - 1));
    }
    return 0;
}
