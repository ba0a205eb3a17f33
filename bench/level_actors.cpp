// Level 1 as shipped, played from its start to its door with the taps of the play-through test:
// enemies walking and stomped, coins and stars collected, checkpoints, a win, headless, no drawing.
//
// Measured: the median, 99th percentile and worst frame of play (the level world's update with its
// spawning, recycling, contacts and rules, the physics step, the steps after physics), and the most
// actors, terrain shapes and physics bodies alive at once; apart from them, the door's frame, which
// builds the level-complete dialog and writes the save file. Run: build/release/bench_level_actors.
//
// Goals: the 99th percentile frame ≤ 10 × the median (spawning a column of tiles or a burst of coins
// never stalls play); live actors ≤ 60 (what is behind the screen is dropped). The worst frames are
// the first uses of a sound or a layout, read from disk then; they are shown, not judged.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/SkeletonRendererCache.h"
#include "desktop/DesktopHost.h"
#include "desktop/PlayClock.h"
#include "desktop/TapPlan.h"
#include "engine.h"
#include "persistence/UserData.h"
#include "physics/PhysicsWorld.h"
#include "screens/LayerGameWin.h"
#include "shell/GameLayer.h"
#include "support/ShippedData.h"
#include "world/WorldGame.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr const char* kTaps = "273:4,458:4,564:4,674:4,782:4,1032:4,1042:40,1144:4,1242:4,1292:4,1314:40,1619:4";
using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_LevelOnePlayedThrough(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path save = fs::temp_directory_path() / ("tarbo-bench-actors-" + std::to_string(::getpid()));
    std::vector<double> frames;
    size_t mostActors = 0, mostShapes = 0, mostBodies = 0;
    bool won = false;
    double doorFrame = 0;
    for (auto _ : state) {
        fs::create_directories(save);
        bench::useShippedData(save);
        SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
        UserData::share()->Load();
        {
            desktop::PlayClock clock;
            std::vector<desktop::TapPlan::Tap> taps;
            std::string error;
            desktop::TapPlan::parse(kTaps, taps, error);
            desktop::TapPlan plan(taps, clock, engine::Vec2(640, 360));
            GameLayer::playLevel(1, 0, {}, engine::Rect::ZERO);
            auto* stage = engine::Stage::getInstance();
            for (int i = 0; i < 3000 && !LayerGameWin::have(); ++i) {
                // The whole frame as the stage runs it (no renderer: nothing is drawn).
                const auto t0 = Clock::now();
                stage->runFrame(kFrame);
                const double us = micros(Clock::now() - t0);
                WorldGame* world = clock.world();
                if (!world || !world->getStartGame()) continue;
                if (LayerGameWin::have()) {
                    // The door's frame builds the dialog and writes the save file: not a frame of play.
                    doorFrame = std::max(doorFrame, us);
                    continue;
                }
                frames.push_back(us);
                mostActors = std::max(mostActors, world->getActorCount());
                mostShapes = std::max(mostShapes, world->getActiveTerrain().size());
                mostBodies = std::max(mostBodies, world->getPhysicsWorld()->getBodies().size());
            }
            won = LayerGameWin::have();
        }
        engine::Stage::destroyInstance();
        desktop::uninstallDesktopHost();
        std::error_code ec;
        fs::remove_all(save, ec);
    }
    const double median = percentile(frames, 0.5), p99 = percentile(frames, 0.99), worst = percentile(frames, 1);
    state.counters["frames"] = double(frames.size()) / double(state.iterations());
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["worst_us"] = worst;
    state.counters["most_actors"] = double(mostActors);
    state.counters["most_shapes"] = double(mostShapes);
    state.counters["most_bodies"] = double(mostBodies);
    state.counters["door_frame_us"] = doorFrame;
    std::printf("\nlevel 1 %s: median frame %.1f us, 99th percentile %.1f us (%.1f x the median, goal <= 10), worst "
                "%.1f us; at most %zu actors (goal <= 60), %zu terrain shapes, %zu bodies; the door's frame (the "
                "level-complete dialog built, the save file written) %.0f us\n",
                won ? "won" : "NOT won", median, p99, median > 0 ? p99 / median : 0, worst, mostActors, mostShapes,
                mostBodies, doorFrame);
}

BENCHMARK(BM_LevelOnePlayedThrough)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
