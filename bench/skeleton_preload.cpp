// The splash's skeleton preload: every skeleton that data/res/spineData.json lists, with its atlas
// and page image, from the game's own data folder, as a drawing front end loads them (pixels kept).
// Each run starts from empty caches; it reports how many skeletons and page textures it ended with
// and the pixel memory those textures hold. Pages are decoded when first drawn, not by the preload:
// the second benchmark times the preload followed by the first draw of every page.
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

void useGameData() {
    Files* files = Files::getInstance();
    files->setResourceRoot(TARBO_DATA_DIR);
    files->setSearchPaths({AppDelegate::kSearchPaths[0], AppDelegate::kSearchPaths[1], AppDelegate::kSearchPaths[2]});
    Texture::setKeepPixels(true);
}

/// The distinct page textures of the listed skeletons.
std::vector<Texture*> pagesOf(const std::vector<std::string>& names, size_t& skeletonsWithPage) {
    std::vector<Texture*> pages;
    std::set<uint64_t> seen;
    skeletonsWithPage = 0;
    for (const std::string& name : names) {
        SkeletonData* data = SkeletonRendererCache::share()->getSkeletonData(name);
        Texture* page = data && data->getAtlas() ? data->getAtlas()->getTexture() : nullptr;
        if (!page) continue;
        ++skeletonsWithPage;
        if (seen.insert(page->getUniqueId()).second) pages.push_back(page);
    }
    return pages;
}

void report(benchmark::State& state, const std::vector<std::string>& names) {
    size_t withPage = 0;
    std::vector<Texture*> pages = pagesOf(names, withPage);
    double heldBytes = 0, decodes = 0;
    for (Texture* page : pages) {
        if (page->hasPixels()) heldBytes += double(page->getPixels().size());
        decodes += page->getDecodeCount();
    }
    state.counters["skeletons"] = double(names.size());
    state.counters["skeletons_with_page"] = double(withPage);
    state.counters["page_textures"] = double(pages.size());
    state.counters["page_decodes"] = decodes;
    state.counters["page_pixels_MB"] = heldBytes / (1 << 20);
}

void BM_PreloadSkeletons(benchmark::State& state) {
    useGameData();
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
    // What the last run holds: the page textures the skeletons draw from, and their pixels.
    report(state, names);
    emptyCaches();
    Texture::setKeepPixels(false);
}
BENCHMARK(BM_PreloadSkeletons)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

/// The preload, then every page's pixels as the first draw asks for them: what the pages cost when
/// a run ends up showing all of them.
void BM_PreloadAndDecodeEveryPage(benchmark::State& state) {
    useGameData();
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
        size_t withPage = 0;
        for (Texture* page : pagesOf(names, withPage)) benchmark::DoNotOptimize(page->getPixels().data());
    }
    report(state, names);
    emptyCaches();
    Texture::setKeepPixels(false);
}
BENCHMARK(BM_PreloadAndDecodeEveryPage)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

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
