// The splash's skeleton preload: every skeleton that data/res/spineData.json lists, with its atlas
// and page image, from the game's own data folder, as a drawing front end loads them (pixels kept).
// Each run starts from empty caches; it reports how many skeletons and page textures it ended with
// and the pixel memory those textures hold.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "assets/SkeletonRendererCache.h"
#include "core/Files.h"
#include "core/Log.h"
#include "render/TextureCache.h"
#include "shell/AppDelegate.h"

using namespace engine;

namespace {

void emptyCaches() {
    SkeletonRendererCache::share()->purge();
    ReleasePool::getInstance().clear();
    TextureCache::destroyInstance();
}

/// The skeleton names the list file gives (every array member; "folder_spine" is the cache's path).
std::vector<std::string> listedSkeletons() {
    std::vector<std::string> names;
    std::ifstream in(std::string(TARBO_DATA_DIR) + "/res/spineData.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (!doc.IsObject()) return names;
    for (const auto& member : doc.GetObject())
        if (member.value.IsArray())
            for (const auto& v : member.value.GetArray())
                if (v.IsString()) names.emplace_back(v.GetString());
    return names;
}

void BM_PreloadSkeletons(benchmark::State& state) {
    Files* files = Files::getInstance();
    files->setResourceRoot(TARBO_DATA_DIR);
    files->setSearchPaths({AppDelegate::kSearchPaths[0], AppDelegate::kSearchPaths[1], AppDelegate::kSearchPaths[2]});
    Texture::setKeepPixels(true);
    const std::vector<std::string> names = listedSkeletons();
    if (names.empty()) {
        state.SkipWithError("spineData.json lists no skeleton");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        emptyCaches();
        state.ResumeTiming();
        SkeletonRendererCache::share()->loadAllSkeletonData("spineData.json");
    }
    // What the last run holds: how many distinct page textures the skeletons draw from, and their pixels.
    std::set<uint64_t> pages;
    double pixelBytes = 0;
    size_t drawn = 0;
    for (const std::string& name : names) {
        SkeletonData* data = SkeletonRendererCache::share()->getSkeletonData(name);
        Texture* page = data && data->getAtlas() ? data->getAtlas()->getTexture() : nullptr;
        if (!page) continue;
        ++drawn;
        if (pages.insert(page->getUniqueId()).second) pixelBytes += double(page->getPixels().size());
    }
    state.counters["skeletons"] = double(names.size());
    state.counters["skeletons_with_page"] = double(drawn);
    state.counters["page_textures"] = double(pages.size());
    state.counters["page_pixels_MB"] = pixelBytes / (1 << 20);
    emptyCaches();
    Texture::setKeepPixels(false);
}
BENCHMARK(BM_PreloadSkeletons)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    setLogSink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident set of the whole run: %.1f MB\n", double(usage.ru_maxrss) / 1024);
    benchmark::Shutdown();
    return 0;
}
