// One frame of 60 skeleton nodes of 15 bones and 15 slots each: the animation update (tracks,
// key frames, world transforms, listeners), and separately the quads they hand to the renderer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

constexpr int kNodes = 60;
constexpr int kBones = 15;

// Both clips get the same timelines, so "run" and "idle" cost the same to evaluate; only "run"
// also fires the "step" event, at 0.5 s. Slot s1 sits on bone b1 and shows attachment a1, which
// the default skin maps to the single atlas region "r".
std::string skeletonJson() {
    std::string bones = R"({"name": "b0"})", slots, skin, timelines, regions;
    // Bone i hangs from bone (i - 1) / 2: b1 and b2 from b0, b14 from b6. That makes a binary tree
    // three levels deep below the root, with each parent listed before its children.
    for (int i = 1; i < kBones; ++i)
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
                 R"(", "x": 10, "y": 4, "rotation": )" + std::to_string(i * 7) + "}";
    for (int i = 0; i < kBones; ++i) {
        std::string n = std::to_string(i);
        slots += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "a)" +
                 n + "\"}";
        skin += std::string(i ? ", " : "") + R"("s)" + n + R"(": {"a)" + n +
                R"(": {"region": "r", "x": 5, "width": 20, "height": 8}})";
        timelines += std::string(i ? ", " : "") + R"("b)" + n +
                     R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 30}, {"time": 1, "angle": 0}],
                             "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 3, "y": 2}, {"time": 1, "x": 0, "y": 0}]})";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
           R"(}}, "events": {"step": {}}, "animations": {"run": {"duration": 1, "bones": {)" + timelines +
           R"(}, "events": [{"time": 0.5, "name": "step"}]}, "idle": {"duration": 1, "bones": {)" + timelines + "}}}}";
}

struct Crowd {
    // The order matters: the log is silenced first, and the listener is set before the first
    // update. The listener captures this, so a Crowd must stay at its address while its nodes
    // live.
    Crowd() {
        setLogSink([](const std::string&) {});
        Atlas* atlas = Atlas::createWithJson(
            R"({"image": "p.png", "regions": {"r": {"x": 0, "y": 0, "w": 20, "h": 8}}})", "", "bench.atlas");
        data = SkeletonData::createWithJson(skeletonJson(), atlas, 1, "bench.skel");
        data->retain();
        for (int i = 0; i < kNodes; ++i) {
            SkeletonAnimation* n = SkeletonAnimation::createWithData(data);
            n->retain();
            // At the benchmarks' step of 1/60 s, a mix of 0.2 s lasts 12 updates.
            n->setMix("run", "idle", 0.2f);
            n->setAnimation(0, "run", true);
            n->setEventListener([this](Clip*, const SkeletonEvent&) { ++events; });
            // Spread the crowd over the cycle so that key lookups differ.
            n->update(float(i) / kNodes);
            nodes.push_back(n);
        }
        // The retains above keep the data and the nodes alive across this clear; the destructor
        // gives them back.
        ReleasePool::getInstance().clear();
    }
    // Nodes go before the data they were created from, and the log sink is reset last so that the
    // teardown stays silent too.
    ~Crowd() {
        for (auto* n : nodes) n->release();
        data->release();
        ReleasePool::getInstance().clear();
        setLogSink(nullptr);
    }
    SkeletonData* data;
    std::vector<SkeletonAnimation*> nodes;
    long events = 0;
};

// The clip lasts 1 s, so 60 iterations take each node once round the loop, past each key and the
// event.
void BM_SkeletonUpdate60(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state)
        for (auto* n : crowd.nodes) n->update(1.0f / 60);
    // items/s here are skeletons updated per second: the cost per skeleton is its inverse.
    state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_SkeletonUpdate60)->Unit(benchmark::kMicrosecond);

// The clip changes on frames 0, 60, 120 and so on: frame 0 starts "idle", frame 60 goes back to
// "run". The counter runs across iterations, so the switch is part of the measured time.
void BM_SkeletonUpdate60WithMix(benchmark::State& state) {
    Crowd crowd;
    int frame = 0;
    for (auto _ : state) {
        // Every node cross-fades for 12 of every 60 frames.
        if (frame % 60 == 0)
            for (auto* n : crowd.nodes) n->setAnimation(0, (frame / 60) % 2 ? "run" : "idle", true);
        for (auto* n : crowd.nodes) n->update(1.0f / 60);
        ++frame;
    }
}
BENCHMARK(BM_SkeletonUpdate60WithMix)->Unit(benchmark::kMicrosecond);

// No update runs in the loop, so the nodes keep the poses the constructor gave them and only the
// making of quads is timed. One vector serves all calls, which spares an allocation per node.
void BM_SkeletonQuads60(benchmark::State& state) {
    Crowd crowd;
    std::vector<SkeletonQuad> quads;
    size_t total = 0;
    for (auto _ : state)
        for (auto* n : crowd.nodes) {
            n->getQuads(AffineTransform::IDENTITY, quads);
            total += quads.size();
        }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_SkeletonQuads60)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
