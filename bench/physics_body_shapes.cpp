// Building one body out of many shapes (a terrain holder of edge segments, a row of coins on one
// body): the cost of n addShape calls and the mass they end with, for a body that is dynamic and
// for one that is not. Growth with n shows whether each shape costs the same.
#include <benchmark/benchmark.h>

#include "core/Log.h"
#include "core/RefCounted.h"
#include "physics/PhysicsBody.h"

using namespace engine;

namespace {

void addShapes(benchmark::State& state, bool dynamic) {
    const int n = int(state.range(0));
    double mass = 0;
    for (auto _ : state) {
        Retained<PhysicsBody> body(PhysicsBody::create());
        if (!dynamic) body->setDynamic(false);
        for (int i = 0; i < n; ++i) {
            if (dynamic)
                body->addShape(PhysicsBox::create({4, 4}, PhysicsMaterial(1, 0, 0), {float(i * 4), 0}));
            else
                body->addShape(PhysicsEdgeSegment::create({float(i * 100), 0}, {float(i * 100 + 100), 5},
                                                          PhysicsMaterial(0, 0, 1), 10));
        }
        mass = body->getMass();
        body.reset();
        state.PauseTiming();
        ReleasePool::getInstance().clear();
        state.ResumeTiming();
    }
    state.counters["mass"] = mass;
    state.SetComplexityN(n);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void BM_AddShapesDynamic(benchmark::State& state) { addShapes(state, true); }
void BM_AddShapesKinematic(benchmark::State& state) { addShapes(state, false); }
BENCHMARK(BM_AddShapesDynamic)->RangeMultiplier(4)->Range(16, 4096)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_AddShapesKinematic)->RangeMultiplier(4)->Range(16, 4096)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace

int main(int argc, char** argv) {
    setLogSink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
