// Frames of play on a level of 100 screens (tests/fixtures/world/map/lv_910.tmx: flat ground in
// one-tile segments under planks and floating blocks), the hero alone on streamed terrain, headless.
//
// Measured: the median frame (the level world's update, the physics step, the steps after physics;
// no drawing) near the level's start and near its far end, and the physics step alone, for the
// physics world working in the scene's space (the camera moves every body, so the ground must be
// kinematic) and in the map's space (the camera moves no body, the ground is static). The floor:
// the same hero bodies and the same ground, as static shapes, stepped by raw Chipmunk.
//
// Goals: far end / start ≤ 1.1; our physics step ≤ 1.5 × the raw Chipmunk floor.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "actions/ActionManager.h"
#include "actors/Player.h"
#include "core/FrameSteps.h"
#include "core/Scheduler.h"
#include "desktop/DesktopHost.h"
#include "engine.h"
#include "shell/GameLayer.h"
#include "support/ShippedData.h"
#include "tilemap/TileMap.h"
#include "world/WorldGame.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kLevel = 910;
constexpr int kMeasuredFrames = 600;
using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Medians by benchmark name, for the summary printed at the end.
std::map<std::string, double> g_frameMedians, g_physicsMedians;

// ---- the game, headless ----------------------------------------------------------------------

class LevelRun {
public:
    explicit LevelRun(bool mapSpace) {
        namespace fs = std::filesystem;
        _save = fs::temp_directory_path() / ("tarbo-bench-world-" + std::to_string(::getpid()));
        fs::create_directories(_save);
        bench::useShippedData(_save, std::string(TARBO_DATA_DIR) + "/../tests/fixtures/world");

        auto* game = GameLayer::create();
        game->replaceScenePhysics();
        game->newGame(kLevel, 0, {}, engine::Rect::ZERO);
        world = game->getWorldGame();
        if (!mapSpace) {
            // As the engine was before the world could work in the map's space: the camera moves
            // every body, and the ground has to be kinematic.
            world->getPhysicsWorld()->setSpaceNode(nullptr);
            world->getNodeEdge()->getPhysicsBody()->setDynamic(false);
            world->getNodeEdgeOW()->getPhysicsBody()->setDynamic(false);
        }
        // Until the hero runs.
        for (int i = 0; i < 600 && !(world->getStartGame() && world->getPhaseName() == "play"); ++i)
            engine::Stage::getInstance()->runFrame(kFrame);
        for (int i = 0; i < 60; ++i) engine::Stage::getInstance()->runFrame(kFrame);
    }

    ~LevelRun() {
        engine::Stage::destroyInstance();
        desktop::uninstallDesktopHost();
        std::error_code ec;
        std::filesystem::remove_all(_save, ec);
    }

    float heroX() const { return world->getPlayer()->getSpineNode()->getPositionX(); }
    float mapWidth() const { return world->getTileSize().width * world->getLayerSize().width; }

    /// One frame as the stage runs it (without drawing); returns (whole frame, physics) in µs.
    std::pair<double, double> frame() {
        auto* stage = engine::Stage::getInstance();
        auto t0 = Clock::now();
        engine::EventDispatcher::getInstance()->deliverQueuedInput();
        engine::ActionManager::getInstance()->update(kFrame);
        engine::Scheduler::getInstance()->update(kFrame);
        auto t1 = Clock::now();
        stage->getRunningScene()->stepPhysics(kFrame);
        auto t2 = Clock::now();
        engine::FrameSteps::runAfterPhysics();
        engine::ReleasePool::getInstance().clear();
        auto t3 = Clock::now();
        return {micros(t3 - t0), micros(t2 - t1)};
    }

    /// Runs frames without measuring until the hero is past `x`.
    void runTo(float x) {
        while (heroX() < x) frame();
    }

    WorldGame* world = nullptr;

private:
    std::filesystem::path _save;
};

void measure(benchmark::State& state, const std::string& name, bool nearEnd, bool mapSpace) {
    LevelRun run(mapSpace);
    if (nearEnd) run.runTo(run.mapWidth() - 8000);
    std::vector<double> frames, physics;
    for (auto _ : state) {
        auto [f, p] = run.frame();
        frames.push_back(f);
        physics.push_back(p);
        state.SetIterationTime(f * 1e-6);
    }
    g_frameMedians[name] = median(frames);
    g_physicsMedians[name] = median(physics);
    state.counters["frame_median_us"] = g_frameMedians[name];
    state.counters["physics_median_us"] = g_physicsMedians[name];
    state.counters["live_shapes"] = double(run.world->getActiveTerrain().size());
    state.counters["hero_x"] = run.heroX();
}

// ---- the floor: raw Chipmunk ------------------------------------------------------------------

/// The hero's two bodies and the ground near it as static segments, in the map's space.
class RawHero {
public:
    RawHero(const WorldGame& world) {
        _space = cpSpaceNew();
        cpSpaceSetGravity(_space, cpv(0, -98));
        cpSpaceSetIterations(_space, 10);
        const Player* hero = world.getPlayer();
        engine::Vec2 feet = hero->getSpineNode()->getPosition();
        const cpShapeFilter heroFilter = cpShapeFilterNew(1, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES);
        _main = cpSpaceAddBody(_space, cpBodyNew(1, INFINITY));
        cpBodySetPosition(_main, cpv(feet.x, feet.y + 10));
        cpVect box[4] = {{-10, 0}, {-10, 75}, {10, 75}, {10, 0}};
        cpShape* s = cpSpaceAddShape(_space, cpPolyShapeNewRaw(_main, 4, box, 0));
        cpShapeSetFriction(s, 0.5);
        cpShapeSetFilter(s, heroFilter);
        _wheel = cpSpaceAddBody(_space, cpBodyNew(1, INFINITY));
        cpBodySetPosition(_wheel, cpv(feet.x, feet.y + 10));
        s = cpSpaceAddShape(_space, cpCircleShapeNew(_wheel, 10, cpvzero));
        cpShapeSetFriction(s, 1);
        cpShapeSetElasticity(s, 0.05);
        cpShapeSetFilter(s, heroFilter);
        cpSpaceAddConstraint(_space, cpPivotJointNew2(_main, _wheel, cpvzero, cpvzero));
        // The ground the hero crosses while it is measured, all of it static.
        cpBody* ground = cpSpaceGetStaticBody(_space);
        auto add = [&](const TerrainMapData& t) {
            if (t.rect.getMaxX() < feet.x - 1000 || t.rect.getMinX() > feet.x + 8000) return;
            cpShape* g = cpSpaceAddShape(_space, cpSegmentShapeNew(ground, cpv(t.points.first.x, t.points.first.y - 10),
                                                                   cpv(t.points.second.x, t.points.second.y - 10), 10));
            cpShapeSetFriction(g, 1);
        };
        for (const auto& t : world.getIdleTerrain()) add(*t);
        for (const auto& t : world.getActiveTerrain()) add(*t);
    }
    ~RawHero() {
        std::vector<cpShape*> shapes;
        cpSpaceEachShape(
            _space, [](cpShape* s, void* out) { static_cast<std::vector<cpShape*>*>(out)->push_back(s); }, &shapes);
        std::vector<cpConstraint*> joints;
        cpSpaceEachConstraint(
            _space, [](cpConstraint* c, void* out) { static_cast<std::vector<cpConstraint*>*>(out)->push_back(c); },
            &joints);
        for (cpConstraint* c : joints) {
            cpSpaceRemoveConstraint(_space, c);
            cpConstraintFree(c);
        }
        for (cpShape* s : shapes) {
            cpSpaceRemoveShape(_space, s);
            cpShapeFree(s);
        }
        for (cpBody* b : {_main, _wheel}) {
            cpSpaceRemoveBody(_space, b);
            cpBodyFree(b);
        }
        cpSpaceFree(_space);
    }
    void frame() {
        cpBodySetAngularVelocity(_wheel, -9);
        const cpFloat h = cpFloat(kFrame) * 5 / 10;
        for (int i = 0; i < 10; ++i) cpSpaceStep(_space, h);
    }

private:
    cpSpace* _space;
    cpBody* _main;
    cpBody* _wheel;
};

void rawFloor(benchmark::State& state, const std::string& name, bool nearEnd) {
    std::vector<double> frames;
    {
        LevelRun run(true);
        if (nearEnd) run.runTo(run.mapWidth() - 8000);
        RawHero raw(*run.world);
        for (auto _ : state) {
            auto t0 = Clock::now();
            raw.frame();
            double us = micros(Clock::now() - t0);
            frames.push_back(us);
            state.SetIterationTime(us * 1e-6);
        }
    }
    g_physicsMedians[name] = median(frames);
    state.counters["physics_median_us"] = median(frames);
}

void BM_LevelFrameStart(benchmark::State& s) { measure(s, "BM_LevelFrameStart", false, true); }
void BM_LevelFrameEnd(benchmark::State& s) { measure(s, "BM_LevelFrameEnd", true, true); }
void BM_LevelFrameStartSceneSpace(benchmark::State& s) { measure(s, "BM_LevelFrameStartSceneSpace", false, false); }
void BM_LevelFrameEndSceneSpace(benchmark::State& s) { measure(s, "BM_LevelFrameEndSceneSpace", true, false); }
void BM_RawChipmunkStart(benchmark::State& s) { rawFloor(s, "BM_RawChipmunkStart", false); }
void BM_RawChipmunkEnd(benchmark::State& s) { rawFloor(s, "BM_RawChipmunkEnd", true); }

BENCHMARK(BM_LevelFrameStart)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameEnd)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameStartSceneSpace)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelFrameEndSceneSpace)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawChipmunkStart)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawChipmunkEnd)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

void summary() {
    auto get = [](std::map<std::string, double>& m, const char* name) { return m.count(name) ? m[name] : 0.0; };
    double fs = get(g_frameMedians, "BM_LevelFrameStart"), fe = get(g_frameMedians, "BM_LevelFrameEnd");
    double ps = get(g_physicsMedians, "BM_LevelFrameStart"), pe = get(g_physicsMedians, "BM_LevelFrameEnd");
    double rs = get(g_physicsMedians, "BM_RawChipmunkStart"), re = get(g_physicsMedians, "BM_RawChipmunkEnd");
    std::printf("\nmedian frame: start %.1f us, far end %.1f us, far end / start %.2f (goal <= 1.1)\n", fs, fe,
                fs > 0 ? fe / fs : 0);
    std::printf("median physics step: start %.1f us, far end %.1f us; raw Chipmunk %.1f / %.1f us; "
                "ours / raw %.2f / %.2f (goal <= 1.5)\n",
                ps, pe, rs, re, rs > 0 ? ps / rs : 0, re > 0 ? pe / re : 0);
    double ss = get(g_physicsMedians, "BM_LevelFrameStartSceneSpace");
    double se = get(g_physicsMedians, "BM_LevelFrameEndSceneSpace");
    std::printf("physics in the scene's space (kinematic ground): start %.1f us, far end %.1f us; "
                "in the map's space (static ground) it is %.2f / %.2f of that\n",
                ss, se, ss > 0 ? ps / ss : 0, se > 0 ? pe / se : 0);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary();
    return 0;
}
