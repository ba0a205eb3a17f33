// One frame of a level-like physics world (speed 5, 10 substeps): the hero's box-on-wheel pair,
// 10 walking enemy pairs, 30 item boxes, 150 terrain segments on one kinematic body, gravity and
// contacts. The same world is built twice: through the engine's physics layer, and with raw
// Chipmunk calls. The layer's cost over raw Chipmunk is the ratio printed at the end (goal: < 1.3).
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine.h"

namespace {

// Two worlds with the same content are built and stepped in turn, and RatioReporter divides their
// times. The constants and the small functions on hills, places and spins feed both LayerWorld and
// RawWorld, so a change here keeps the two alike, while a change inside one world needs its twin
// in the other. frameOf builds a world, whose constructor also runs the warm-up, then times
// nothing but step. The track is 150 × 100 = 15000 long; the last enemy starts at 12700 and the
// last item stands at 14420, both still on it.
constexpr int kSegments = 150;
constexpr float kSegmentWidth = 100;
constexpr int kEnemies = 10;
constexpr int kItems = 30;
constexpr float kFrame = 1.0f / 60;
constexpr float kSpeed = 5;
constexpr int kSubsteps = 10;
constexpr int kWarmUpFrames = 60;

// Gentle hills, so that wheels climb and roll down.
float groundY(int i) { return 100 + 15 * std::sin(float(i) * 0.35f); }
float heroStartX() { return 300; }
float enemyX(int k) { return 1000 + 1300 * float(k); }
float itemX(int j) { return 500 + 480 * float(j); }
// Finds the segment under x, then interpolates between its two ends: x = 250 gives i = 2 and t =
// 0.5, halfway between groundY(2) and groundY(3). The index is clamped, so an x off the track
// extends the first or last segment's slope instead of asking for a segment that does not exist.
float groundAt(float x) {
    int i = std::max(0, std::min(kSegments - 1, int(x / kSegmentWidth)));
    float t = (x - float(i) * kSegmentWidth) / kSegmentWidth;
    return groundY(i) + (groundY(i + 1) - groundY(i)) * t;
}
/// A wheel of that radius with its centre at (x, y) stands on the hills.
bool rolling(float x, float y, float radius) {
    return x > 0 && x < kSegments * kSegmentWidth && std::fabs(y - radius - groundAt(x)) < 3;
}
// Walkers turn around every few seconds so the world stays busy for as long as the benchmark runs.
float heroSpin(int frame) { return (frame / 300) % 2 ? 9.f : -9.f; }
// The 7 frames per enemy stagger the turns, so no two enemies turn in the same frame. Enemy 0
// first turns at frame 60, enemy 3 at frame 39 (39 + 21 = 60), and enemy 9 starts the other way
// round, since 63 / 60 is already 1.
float enemySpin(int frame, int k) { return ((frame + 7 * k) / 60) % 2 ? 9.f : -9.f; }

constexpr int kItemTag = 1;

// ---- through the engine's layer -------------------------------------------------------------

struct LayerWorld {
    engine::Retained<engine::Scene> scene;
    // The body pointers do not own anything; the scene is the one reference held here, so they
    // must not be used after it is released.
    engine::PhysicsBody* hero = nullptr;
    engine::PhysicsBody* heroWheel = nullptr;
    std::vector<engine::PhysicsBody*> enemyWheels;
    int frame = 0;
    long begins = 0, separates = 0;

    engine::Node* place(engine::Node* parent, engine::PhysicsBody* body, const engine::Vec2& at) {
        auto* n = engine::Node::create();
        n->setPosition(at);
        n->setPhysicsBody(body);
        parent->addChild(n);
        return n;
    }

    // Builds an upright box whose lower edge runs through the centre of its wheel, the two pinned
    // together there. They overlap by design, which is why both get the same group. The x and the
    // ground height give the walker's foot, 1 above the hill, so it drops onto the ground during
    // the warm-up.
    engine::PhysicsBody* walker(engine::Node* map, float x, float halfWidth, float height, float radius, int group,
                                bool wheelTurns) {
        using namespace engine;
        const Vec2 box[4] = {{-halfWidth, 0}, {-halfWidth, height}, {halfWidth, height}, {halfWidth, 0}};
        auto* main = PhysicsBody::createPolygon(box, 4, PhysicsMaterial(0, 0, 0.5f));
        main->setRotationEnabled(false);
        // The node stands at the foot and the offset lifts the box by the wheel's radius: for the
        // hero, the box spans 10 to 85 above the foot. RawWorld adds the same radius to the body's
        // position instead.
        main->setPositionOffset({0, radius});
        main->setGroup(group);
        main->setContactTestBitmask(PhysicsShape::ALL_BITS);
        Node* node = place(map, main, {x, groundAt(x) + 1});
        auto* wheel = PhysicsBody::createCircle(radius, PhysicsMaterial(0, 0.05f, 1));
        wheel->setRotationEnabled(wheelTurns);
        wheel->setGroup(group);
        wheel->setContactTestBitmask(PhysicsShape::ALL_BITS);
        Node* wheelNode = place(map, wheel, node->getPosition() + Vec2(0, radius));
        scene->getPhysicsWorld()->addJoint(PinJoint::create(main, wheel, wheelNode->toWorld(Vec2::ZERO)));
        // The first walker built becomes the hero, so the constructor has to make the hero before
        // the enemies.
        if (!hero) {
            hero = main;
            heroWheel = wheel;
        }
        return wheel;
    }

    LayerWorld() {
        using namespace engine;
        Stage::getInstance();
        scene = Scene::createWithPhysics();
        Stage::getInstance()->runScene(scene.get());
        PhysicsWorld* world = scene->getPhysicsWorld();
        world->setSpeed(kSpeed);
        world->setSubsteps(kSubsteps);

        Node* map = Node::create();
        scene->addChild(map);
        auto* edges = PhysicsBody::create();
        edges->setDynamic(false);
        // The terrain body sits at the origin, so the points of its segments are also world
        // coordinates.
        place(map, edges, {0, 0});
        for (int i = 0; i < kSegments; ++i) {
            const Vec2 pts[2] = {{float(i) * kSegmentWidth, groundY(i) - 10},
                                 {float(i + 1) * kSegmentWidth, groundY(i + 1) - 10}};
            auto* seg = PhysicsEdgeChain::create(pts, 2, PhysicsMaterial(0, 0, 1), 10);
            seg->setGroup(-2);
            seg->setContactTestBitmask(PhysicsShape::ALL_BITS);
            edges->addShape(seg);
        }
        walker(map, heroStartX(), 10, 75, 10, -1, false);
        for (int k = 0; k < kEnemies; ++k) enemyWheels.push_back(walker(map, enemyX(k), 20, 75, 20, -3, true));
        for (int j = 0; j < kItems; ++j) {
            auto* item = PhysicsBody::createBox({20, 40}, PhysicsMaterial(0, 0, 0));
            item->setDynamic(false);
            item->setGroup(-3);
            item->setContactTestBitmask(PhysicsShape::ALL_BITS);
            item->getFirstShape()->setTag(kItemTag);
            place(map, item, {itemX(j), groundAt(itemX(j)) + 45});
        }
        auto* listener = ContactListener::create();
        listener->onContactBegin = [this](PhysicsContact& c) {
            ++begins;
            return c.getShapeA()->getTag() != kItemTag && c.getShapeB()->getTag() != kItemTag;
        };
        listener->onContactSeparate = [this](PhysicsContact&) { ++separates; };
        map->getScene()->getPhysicsWorld()->addContactListener(listener, map);
        // step goes straight to the scene's physics and not through the stage's frame, so the pool
        // is emptied by hand once everything is attached.
        ReleasePool::getInstance().clear();
        for (int i = 0; i < kWarmUpFrames; ++i) step();
    }

    ~LayerWorld() {
        // The reference held here goes first, then the stage that was running the scene. The stage
        // is a single shared instance, so two LayerWorlds must not be alive at once.
        scene.reset();
        engine::Stage::destroyInstance();
    }

    double heroX() const { return heroWheel->getPosition().x; }

    int walkersOnGround() const {
        int n = 0;
        std::vector<engine::PhysicsBody*> wheels = enemyWheels;
        wheels.push_back(heroWheel);
        for (engine::PhysicsBody* w : wheels) {
            // The cast holds because walker makes each wheel with createCircle, so its first shape
            // is a circle.
            float r = static_cast<engine::PhysicsCircle*>(w->getFirstShape())->getRadius();
            n += rolling(w->getPosition().x, w->getPosition().y, r);
        }
        return n;
    }

    void step() {
        heroWheel->setAngularVelocity(heroSpin(frame));
        for (int k = 0; k < kEnemies; ++k) enemyWheels[size_t(k)]->setAngularVelocity(enemySpin(frame, k));
        scene->stepPhysics(kFrame);
        ++frame;
    }
};

// ---- raw Chipmunk ---------------------------------------------------------------------------

struct RawWorld {
    cpSpace* space = cpSpaceNew();
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    std::vector<cpConstraint*> joints;
    cpBody* heroWheel = nullptr;
    std::vector<cpBody*> enemyWheels;
    int frame = 0;
    long begins = 0, separates = 0;

    // Friction comes before restitution here, while the PhysicsMaterial calls above put it last:
    // the wheel's (0, 0.05, 1) there is 1, 0.05 here. Each shape is also recorded, because the
    // destructor has to free it.
    cpShape* add(cpShape* s, cpGroup group, float friction, float restitution) {
        cpShapeSetFilter(s, cpShapeFilterNew(group, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES));
        cpShapeSetFriction(s, friction);
        cpShapeSetElasticity(s, restitution);
        cpSpaceAddShape(space, s);
        shapes.push_back(s);
        return s;
    }
    cpBody* body(cpBody* b, cpVect at) {
        cpSpaceAddBody(space, b);
        cpBodySetPosition(b, at);
        bodies.push_back(b);
        return b;
    }

    cpBody* walker(float x, float halfWidth, float height, float radius, cpGroup group, bool wheelTurns) {
        cpVect foot = cpv(x, groundAt(x) + 1);
        // An infinite moment keeps the box upright, as setRotationEnabled(false) does in the other
        // world.
        cpBody* main = body(cpBodyNew(1, INFINITY), cpvadd(foot, cpv(0, radius)));
        const cpVect box[4] = {{-halfWidth, 0}, {-halfWidth, height}, {halfWidth, height}, {halfWidth, 0}};
        add(cpPolyShapeNew(main, 4, box, cpTransformIdentity, 0), group, 0.5f, 0);
        // An enemy's wheel of radius 20 and mass 1 gets a moment of 0.5 × 20² = 200, so friction
        // can change its spin between two calls of step. The hero's infinite moment keeps the spin
        // it is given.
        cpFloat moment = wheelTurns ? cpMomentForCircle(1, 0, radius, cpvzero) : INFINITY;
        cpBody* wheel = body(cpBodyNew(1, moment), cpvadd(foot, cpv(0, radius)));
        add(cpCircleShapeNew(wheel, radius, cpvzero), group, 1, 0.05f);
        cpConstraint* pin = cpPivotJointNew(main, wheel, cpBodyGetPosition(wheel));
        cpConstraintSetCollideBodies(pin, cpFalse);
        cpSpaceAddConstraint(space, pin);
        joints.push_back(pin);
        return wheel;
    }

    static cpBool onBegin(cpArbiter* arb, cpSpace*, cpDataPointer data) {
        auto* w = static_cast<RawWorld*>(data);
        CP_ARBITER_GET_SHAPES(arb, a, b);
        ++w->begins;
        // Returning false makes Chipmunk ignore the pair until it separates, so walkers pass
        // through items, yet the contact is still counted.
        return cpShapeGetCollisionType(a) != kItemTag && cpShapeGetCollisionType(b) != kItemTag;
    }
    static void onSeparate(cpArbiter*, cpSpace*, cpDataPointer data) { ++static_cast<RawWorld*>(data)->separates; }

    RawWorld() {
        // LayerWorld sets no gravity of its own, so this value has to equal the engine's default
        // for the two worlds to stay comparable.
        cpSpaceSetGravity(space, cpv(0, -98));
        cpBody* edges = body(cpBodyNewKinematic(), cpvzero);
        for (int i = 0; i < kSegments; ++i) {
            cpVect a = cpv(double(i) * kSegmentWidth, groundY(i) - 10);
            cpVect b = cpv(double(i + 1) * kSegmentWidth, groundY(i + 1) - 10);
            // Shapes in one nonzero group never collide in Chipmunk. The cast turns -2 into a
            // large unsigned value, still distinct from the groups of the hero (-1) and of enemies
            // and items (-3); so enemies ignore each other and the items, and the hero meets them
            // all.
            cpShape* seg = add(cpSegmentShapeNew(edges, a, b, 10), cpGroup(uintptr_t(intptr_t(-2))), 1, 0);
            cpSegmentShapeSetNeighbors(seg, a, b);
        }
        heroWheel = walker(heroStartX(), 10, 75, 10, cpGroup(uintptr_t(intptr_t(-1))), false);
        for (int k = 0; k < kEnemies; ++k)
            enemyWheels.push_back(walker(enemyX(k), 20, 75, 20, cpGroup(uintptr_t(intptr_t(-3))), true));
        for (int j = 0; j < kItems; ++j) {
            // An item is 40 high and centred 45 above the ground, so it spans 25 to 65: clear of
            // the hills but in the way of the hero's box.
            cpBody* item = body(cpBodyNewKinematic(), cpv(itemX(j), groundAt(itemX(j)) + 45));
            cpShape* s = add(cpBoxShapeNew(item, 20, 40, 0), cpGroup(uintptr_t(intptr_t(-3))), 0, 0);
            cpShapeSetCollisionType(s, kItemTag);
        }
        cpCollisionHandler* h = cpSpaceAddDefaultCollisionHandler(space);
        h->beginFunc = onBegin;
        h->separateFunc = onSeparate;
        h->userData = this;
        for (int i = 0; i < kWarmUpFrames; ++i) step();
    }

    ~RawWorld() {
        // Joints refer to bodies and shapes hang on bodies, so they leave the space and are freed
        // in that order, with the space last; cpSpaceFree does not free what was added to it.
        for (cpConstraint* c : joints) {
            cpSpaceRemoveConstraint(space, c);
            cpConstraintFree(c);
        }
        for (cpShape* s : shapes) {
            cpSpaceRemoveShape(space, s);
            cpShapeFree(s);
        }
        for (cpBody* b : bodies) {
            cpSpaceRemoveBody(space, b);
            cpBodyFree(b);
        }
        cpSpaceFree(space);
    }

    double heroX() const { return cpBodyGetPosition(heroWheel).x; }

    int walkersOnGround() const {
        int n = 0;
        std::vector<cpBody*> wheels = enemyWheels;
        wheels.push_back(heroWheel);
        for (cpBody* w : wheels) {
            cpShape* s = nullptr;
            // The callback keeps the last shape it sees, which is enough because a wheel has
            // exactly one.
            cpBodyEachShape(
                w, [](cpBody*, cpShape* shape, void* out) { *static_cast<cpShape**>(out) = shape; }, &s);
            cpVect p = cpBodyGetPosition(w);
            n += rolling(float(p.x), float(p.y), float(cpCircleShapeGetRadius(s)));
        }
        return n;
    }

    void step() {
        cpBodySetAngularVelocity(heroWheel, heroSpin(frame));
        for (int k = 0; k < kEnemies; ++k) cpBodySetAngularVelocity(enemyWheels[size_t(k)], enemySpin(frame, k));
        // One substep is 1/60 × 5 / 10 = 1/120 s, so a frame advances the world by 1/12 s. This
        // must match the speed and substeps set on the layer's world.
        cpFloat h = cpFloat(kFrame) * kSpeed / kSubsteps;
        for (int i = 0; i < kSubsteps; ++i) cpSpaceStep(space, h);
        ++frame;
    }
};

template <class World>
void frameOf(benchmark::State& state) {
    World world;
    // Taken after the constructor, so contacts from the warm-up are left out of the count per
    // frame.
    long begins0 = world.begins;
    for (auto _ : state) world.step();
    // Evidence that both runs simulate the same busy world: contacts per frame, and how many of the
    // eleven walkers still roll on the hills at the end.
    state.counters["contact_begins_per_frame"] =
        benchmark::Counter(double(world.begins - begins0) / double(std::max<int64_t>(1, state.iterations())));
    state.counters["walkers_on_ground"] = double(world.walkersOnGround());
    state.counters["hero_x"] = world.heroX();
}

void BM_PhysicsFrame_Layer(benchmark::State& state) { frameOf<LayerWorld>(state); }
void BM_PhysicsFrame_RawChipmunk(benchmark::State& state) { frameOf<RawWorld>(state); }
// A fixed number of frames, so that both runs simulate the same stretch of the same world (the
// counters then agree); the ratio uses the medians of the repetitions.
BENCHMARK(BM_PhysicsFrame_RawChipmunk)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(7);
BENCHMARK(BM_PhysicsFrame_Layer)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(7);

/// The console report plus the layer's cost over raw Chipmunk.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the benchmark; otherwise its one run.
        for (const Run& r : runs) {
            // The function name carries no suffix for iterations or repetitions, so Finalize can
            // look it up by its plain name.
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                _times[name] = r.GetAdjustedRealTime();
                // Once a median is stored, later single runs can no longer overwrite it; before
                // that, a single run's time is merely replaced.
                _median[name] = true;
            } else if (r.run_type == Run::RT_Iteration && !_median[name]) {
                _times[name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto layer = _times.find("BM_PhysicsFrame_Layer");
        auto raw = _times.find("BM_PhysicsFrame_RawChipmunk");
        // If a filter left out one of the two benchmarks there is nothing to divide, and no ratio
        // is printed. Times of 250 and 200 µs would print 1.250.
        if (layer != _times.end() && raw != _times.end() && raw->second > 0)
            std::printf("layer / raw Chipmunk: %.3f (goal: below 1.3)\n", layer->second / raw->second);
    }

private:
    std::map<std::string, double> _times;
    std::map<std::string, bool> _median;
};

} // namespace

// Written out rather than left to BENCHMARK_MAIN because the run needs its own reporter; the empty
// log sink keeps engine messages out of the report.
int main(int argc, char** argv) {
    engine::setLogSink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
