// Loading a long level: a 400 × 12 tile map with four layers and 300 objects, stored as CSV and
// as base64 + zlib, from its file to a ready map node; and one frame of drawing it. Each run
// reports the C++ heap at its peak during a load, what the loaded map keeps, and of that what its
// objects keep.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/resource.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "engine.h"
#include "render/TextureCache.h"
#include "tilemap/TileMap.h"

// ---- heap accounting: every C++ allocation of the process goes through here ---------------------
namespace {
// Live bytes as callers asked for them, without the headers, and their high-water mark. loadLevel
// sets the peak back to the current level before each load. Both are constant-initialized, so
// allocations made by static constructors before main are counted correctly.
std::atomic<size_t> g_current{0}, g_peak{0};

// The header is as large as max_align_t so that the returned address keeps malloc's alignment.
// Where that is 16 bytes, a request for 100 takes 116 from malloc and adds 100 to the count.
void* counted(size_t n) {
    // The size is kept in front of the block so that delete can subtract it.
    auto* p = static_cast<size_t*>(std::malloc(n + sizeof(std::max_align_t)));
    if (!p) throw std::bad_alloc();
    *p = n;
    size_t now = g_current += n;
    size_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends once this thread has stored its value or
    // another has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
// Takes only pointers that counted returned, or null, which delete allows. The size is read from
// the header, so the size passed to the sized delete forms isn't needed.
void uncounted(void* q) {
    if (!q) return;
    auto* p = reinterpret_cast<size_t*>(static_cast<char*>(q) - sizeof(std::max_align_t));
    g_current -= *p;
    std::free(p);
}
} // namespace

void* operator new(size_t n) { return counted(n); }
void* operator new[](size_t n) { return counted(n); }
// The nothrow forms must report failure as null, so the bad_alloc from counted is caught here.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { uncounted(p); }

namespace {

// 4,800 cells a layer. The same 400 and 12 are written out as literals in levelText, so a change
// here must be made there too.
constexpr int kColumns = 400, kRows = 12;

// Three bytes become four characters, and a short last group is filled up with '='. The single
// byte 0x4D gives v = 0x4D0000, whose sextets 19 and 16 are "TQ", so the result is "TQ==".
std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v = uint32_t(in[i]) << 16 | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                     (i + 2 < in.size() ? in[i + 2] : 0);
        out += abc[v >> 18 & 63];
        out += abc[v >> 12 & 63];
        out += i + 1 < in.size() ? abc[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? abc[v & 63] : '=';
    }
    return out;
}

// Gids of one layer: ground in the bottom rows, scattered items above, background everywhere.
std::vector<uint32_t> layerGids(int layer) {
    std::vector<uint32_t> g(size_t(kColumns) * kRows, 0);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Cells are stored row by row: column 3 of row 6 is index 2403. Gid 0 means an empty
            // cell.
            uint32_t& t = g[size_t(r) * kColumns + size_t(c)];
            switch (layer) {
            case 0: t = 1 + uint32_t((c + r) % 8); break;                                       // background
            // Rows 10 and 11 are solid ground with gids 9 to 12; row 7 has platforms five tiles
            // long, starting every 13 columns.
            case 1: t = r >= 10 ? 9 + uint32_t(c % 4) : (r == 7 && c % 13 < 5 ? 13 : 0); break; // terrain
            case 2: t = (r == 6 && c % 3 == 0) ? 20 : 0; break;                                 // items
            // Pairs of tiles every 17 columns. The top bit is the TMX flag for a horizontal flip,
            // set here in odd columns, so the loader has to split it from gid 30: column 0 is
            // plain, column 1 flipped.
            default: t = (r == 4 && c % 17 < 2) ? 30 | (c % 2 ? 0x80000000u : 0) : 0; break;    // bricks
            }
        }
    return g;
}

std::string layerData(const std::vector<uint32_t>& gids, bool compressed) {
    if (!compressed) {
        std::string csv;
        for (size_t i = 0; i < gids.size(); ++i) {
            csv += std::to_string(gids[i]);
            // Each value but the last is followed by a comma, and each full row by a line break:
            // after i = 399, 400 % 400 is 0.
            if (i + 1 < gids.size()) csv += (i + 1) % kColumns ? "," : ",\n";
        }
        return "<data encoding=\"csv\">\n" + csv + "\n</data>";
    }
    std::vector<uint8_t> raw(gids.size() * 4);
    // TMX stores gids as little-endian 32-bit values. Shifting them out byte by byte gives that on
    // any host: 0x8000001E becomes 1E 00 00 80.
    for (size_t i = 0; i < gids.size(); ++i)
        for (int b = 0; b < 4; ++b) raw[i * 4 + size_t(b)] = uint8_t(gids[i] >> (8 * b));
    // compressBound gives the worst-case size for the 19,200 raw bytes; compress then writes the
    // true size back into size, and the buffer is cut to it before encoding.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    return "<data encoding=\"base64\" compression=\"zlib\">\n   " + base64(packed) + "\n  </data>";
}

// Only the layer data depends on compressed; properties and objects are the same in both files, so
// the two load benchmarks differ by the encoding alone. Object ids start at 1, 200, 400 and 500,
// which keeps the groups from overlapping.
std::string levelText(bool compressed) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" tiledversion=\"1.10.2\" "
        "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"400\" height=\"12\" tilewidth=\"64\" "
        "tileheight=\"64\" infinite=\"0\">\n <properties>\n"
        "  <property name=\"speed_scroll_map\" type=\"float\" value=\"2.5\"/>\n"
        "  <property name=\"music\" value=\"bg_music_1\"/>\n"
        "  <property name=\"bg_1\" value=\"[&quot;hill&quot;,1,&quot;0.5&quot;]\"/>\n </properties>\n"
        " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"64\" "
        "columns=\"8\">\n  <image source=\"tiles.png\" width=\"512\" height=\"512\"/>\n </tileset>\n";
    const char* names[4] = {"background", "terrain", "items", "bricks"};
    for (int l = 0; l < 4; ++l)
        s += " <layer id=\"" + std::to_string(l + 1) + "\" name=\"" + names[l] + "\" width=\"400\" height=\"12\">\n  " +
             layerData(layerGids(l), compressed) + "\n </layer>\n";
    // 300 objects: 100 terrain polylines, 120 enemies, 20 checkpoints, 60 decorations.
    s += " <objectgroup id=\"5\" name=\"terrain\">\n";
    // Each polyline is 256 wide and starts where the one before ends, so 100 of them cover 25,600
    // pixels, the full 400 tiles of 64. Every tenth is named "ow".
    for (int i = 0; i < 100; ++i)
        s += "  <object id=\"" + std::to_string(i + 1) + "\" name=\"" + (i % 10 ? "ground" : "ow") + "\" x=\"" +
             std::to_string(i * 256) +
             "\" y=\"640\">\n   <polyline points=\"0,0 64,0 128,-32 192,-32 256,0\"/>\n"
             "  </object>\n";
    s += " </objectgroup>\n <objectgroup id=\"6\" name=\"enemies\">\n";
    // Every third enemy has the type "300x0", the others an empty one; gids run from 40 to 43.
    for (int i = 0; i < 120; ++i)
        s += "  <object id=\"" + std::to_string(200 + i) + "\" gid=\"" + std::to_string(40 + i % 4) + "\" x=\"" +
             std::to_string(300 + i * 200) + "\" y=\"640\" width=\"64\" height=\"64\" type=\"" +
             (i % 3 ? "" : "300x0") +
             "\">\n   <properties>\n    <property name=\"speed\" value=\"2\"/>\n"
             "   </properties>\n  </object>\n";
    s += " </objectgroup>\n <objectgroup id=\"7\" name=\"save_point\">\n";
    // These have no gid, so they are plain rectangles, unlike the enemies and decorations.
    for (int i = 0; i < 20; ++i)
        s += "  <object id=\"" + std::to_string(400 + i) + "\" x=\"" + std::to_string(1000 + i * 1200) +
             "\" y=\"500\" width=\"64\" height=\"140\"/>\n";
    s += " </objectgroup>\n <objectgroup id=\"8\" name=\"decor\">\n";
    // Rotation cycles through 0, 90, 180 and 270 degrees.
    for (int i = 0; i < 60; ++i)
        s += "  <object id=\"" + std::to_string(500 + i) + "\" gid=\"" + std::to_string(50 + i % 6) + "\" x=\"" +
             std::to_string(100 + i * 420) + "\" y=\"640\" width=\"128\" height=\"128\" rotation=\"" +
             std::to_string(i % 4 * 90) + "\"/>\n";
    s += " </objectgroup>\n</map>\n";
    return s;
}

// The files and engine state that the benchmarks share. The process id in the folder name keeps
// two runs at the same time apart.
struct World {
    std::string dir;
    World() {
        dir = (std::filesystem::temp_directory_path() / ("tarbo-bench-tmx-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        // 512 x 512 pixels hold 8 x 8 tiles of 64, matching the tileset's 64 tiles in 8 columns.
        SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 90, 160, 60, 255));
        IMG_SavePNG(sheet, (dir + "/tiles.png").c_str());
        SDL_FreeSurface(sheet);
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before anything loads it.
        std::ofstream(dir + "/level_csv.tmx") << levelText(false);
        std::ofstream(dir + "/level_zlib.tmx") << levelText(true);
        engine::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        auto* stage = engine::Stage::getInstance();
        auto view = std::make_shared<engine::View>("bench", engine::Size(1280, 720));
        view->setDesignSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
        stage->setView(view);
        engine::TextureCache::getInstance()->load(dir + "/tiles.png"); // image decoding is not the map's cost
    }
    ~World() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Built on the first call and destroyed at exit. main calls it before the benchmarks so that no
// timed loop pays for the setup.
World& world() {
    static World w;
    return w;
}

// Measures each load against the heap level just before it. The peak reported is the highest of
// all iterations; the other figures are those of the last. Memory that C libraries take straight
// from malloc is not in these counts.
void loadLevel(benchmark::State& state, const char* file) {
    std::string path = world().dir + "/" + file;
    size_t peakAbove = 0, kept = 0, objects = 0, objectBytes = 0;
    for (auto _ : state) {
        size_t base = g_current.load();
        g_peak = base;
        engine::TileMap* map = engine::TileMap::create(path);
        if (!map) {
            state.SkipWithError("the level did not load");
            return;
        }
        map->retain();
        // Dropping what the pool still holds leaves only what the map itself keeps; the retain
        // above carries the map through it.
        engine::ReleasePool::getInstance().clear();
        kept = g_current.load() - base;
        peakAbove = std::max(peakAbove, g_peak.load() - base);
        objects = 0;
        for (const auto& g : map->getObjectGroups()) objects += g->getObjects().size();
        // Column 3 of row 6 holds an item, since 3 % 3 is 0, so the lookup hits a filled cell.
        benchmark::DoNotOptimize(map->getLayer("items")->getGid(engine::Vec2(3, 6)));
        // What the objects alone keep: the heap they give back when dropped.
        size_t withObjects = g_current.load();
        // Swapping with an empty temporary frees the vector's storage as well when the temporary
        // dies; clear() would keep its capacity and make the figure too small.
        for (const auto& g : map->getObjectGroups()) engine::ValueVector().swap(g->getObjects());
        objectBytes = withObjects - g_current.load();
        map->release();
    }
    state.counters["peak_heap_MB"] = double(peakAbove) / (1 << 20);
    state.counters["kept_heap_MB"] = double(kept) / (1 << 20);
    state.counters["objects"] = double(objects);
    state.counters["objects_heap_KB"] = double(objectBytes) / 1024;
    state.counters["file_KB"] = double(std::filesystem::file_size(path)) / 1024;
}

void BM_LoadLevelCsv(benchmark::State& state) { loadLevel(state, "level_csv.tmx"); }
void BM_LoadLevelZlib(benchmark::State& state) { loadLevel(state, "level_zlib.tmx"); }

// What a frame of play costs the map: the visible 20 × 12 tiles of each of the four layers.
class CountingRenderer final : public engine::Renderer {
public:
    // Counts the call and paints nothing, so the draw benchmarks time the walk over the scene and
    // its tiles rather than any pixel work.
    void drawTexture(const engine::Texture&, const engine::Rect&, bool, const engine::AffineTransform&,
                     const engine::Size&, const engine::Rgba&, bool, bool) override {
        ++draws;
    }
    void drawRect(const engine::AffineTransform&, const engine::Size&, const engine::Rgba&) override {}
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    size_t draws = 0;
};

// One frame per iteration while scrolling along the level.
void drawScrolling(benchmark::State& state, engine::TileMap* map) {
    engine::Retained<engine::Scene> scene(engine::Scene::create());
    scene->addChild(map);
    CountingRenderer renderer;
    float x = 0;
    for (auto _ : state) {
        map->setPositionX(-x);
        // Scrolls 9 pixels a frame. The furthest position is 24,003, where a view 1,280 wide ends
        // at 25,283, still inside the map's 25,600; the next frame starts again at 0.
        x = x > 24000 ? 0 : x + 9;
        renderer.render(scene.get());
    }
    state.counters["draws_per_frame"] = double(renderer.draws) / double(state.iterations());
}

void BM_DrawVisibleTiles(benchmark::State& state) {
    engine::Retained<engine::TileMap> map(engine::TileMap::create(world().dir + "/level_zlib.tmx"));
    drawScrolling(state, map.get());
}

// The level loader darkens every tile of the background layers by making it a sprite; this is
// what that costs once, and what a frame costs afterwards with 4,800 tile sprites in the layer.
void BM_DarkenBackgroundTiles(benchmark::State& state) {
    // Loading and teardown happen with the clock stopped, so only the making and colouring of the
    // sprites counts. Each iteration needs a new map, because the tiles of the last one are
    // sprites already.
    for (auto _ : state) {
        state.PauseTiming();
        engine::Retained<engine::TileMap> map(engine::TileMap::create(world().dir + "/level_zlib.tmx"));
        engine::TileLayer* background = map->getLayer("background");
        state.ResumeTiming();
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                if (engine::Sprite* tile = background->getTileSprite(engine::Vec2(float(c), float(r)))) {
                    tile->setColor(engine::Rgb(100, 100, 100));
                    tile->setOpacity(255);
                }
        state.PauseTiming();
        // The map is let go and the pool emptied while the clock is stopped; otherwise its
        // destruction could fall into timed code.
        map.reset();
        engine::ReleasePool::getInstance().clear();
        state.ResumeTiming();
    }
}

// Darkens the layer once, before the loop, then scrolls just as BM_DrawVisibleTiles does, so the
// difference between the two is the per-frame cost of the tile sprites.
void BM_DrawWithDarkenedBackground(benchmark::State& state) {
    engine::Retained<engine::TileMap> map(engine::TileMap::create(world().dir + "/level_zlib.tmx"));
    engine::TileLayer* background = map->getLayer("background");
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (engine::Sprite* tile = background->getTileSprite(engine::Vec2(float(c), float(r))))
                tile->setColor(engine::Rgb(100, 100, 100));
    drawScrolling(state, map.get());
}

BENCHMARK(BM_LoadLevelCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevelZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawVisibleTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DarkenBackgroundTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWithDarkenedBackground)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    world();
    benchmark::RunSpecifiedBenchmarks();
    // ru_maxrss is the high-water mark of the whole process, setup and all benchmarks included.
    // Linux gives it in kilobytes, hence the division by 1024.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident set of the whole run: %.1f MB\n", double(usage.ru_maxrss) / 1024);
    benchmark::Shutdown();
    return 0;
}
