// One off-screen frame of a level-like scene with the software backend: four tile layers of a
// Tiled map over the whole 1280 × 720 view, 40 skeletons of 15 bones and 15 slots, 60 sprites,
// 10 labels.
//
// Argument 0: the camera on whole pixels; 1: the camera between pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine.h"
#include "render/PixelBuffer.h"
#include "render/SoftwareRenderer.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"
#include "tilemap/TileMap.h"

using namespace engine;

namespace {

constexpr int kTile = 64;

/// A 512 × 512 sheet of 64 × 64 tiles: each a colour with a lighter border and a transparent corner,
/// so that blending is exercised as in real tile art.
Texture* makeSheet() {
    const int side = 512;
    std::vector<uint8_t> px(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int tx = x / kTile, ty = y / kTile, lx = x % kTile, ly = y % kTile;
            uint8_t* p = &px[(size_t(y) * side + size_t(x)) * 4];
            bool border = lx < 4 || ly < 4 || lx >= kTile - 4 || ly >= kTile - 4;
            bool hole = lx + ly < 12;
            p[0] = uint8_t(40 * tx + (border ? 60 : 0));
            p[1] = uint8_t(30 * ty + (border ? 60 : 0));
            p[2] = uint8_t(120 + 10 * (tx ^ ty));
            p[3] = hole ? 0 : 255;
        }
    return Texture::createWithPixels(side, side, std::move(px), "bench-sheet");
}

/// A map of 40 × 12 tiles (a level's width on screen and then some) with four full layers; the tile
/// set is the sheet, written beside the map.
TileMap* makeMap(Texture* sheet, const std::string& folder) {
    PixelBuffer image(sheet->getWidth(), sheet->getHeight());
    std::memcpy(image.pixels().data(), sheet->getPixels().data(), sheet->getPixels().size());
    if (!image.savePNG(folder + "/bench-tiles.png")) return nullptr;
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="40" height="12" tilewidth="64" tileheight="64">
 <tileset firstgid="1" name="bench" tilewidth="64" tileheight="64" tilecount="64" columns="8">
  <image source="bench-tiles.png" width="512" height="512"/>
 </tileset>
)";
    for (int layer = 0; layer < 4; ++layer) {
        xml += " <layer name=\"layer" + std::to_string(layer) + "\" width=\"40\" height=\"12\"><data encoding=\"csv\">";
        for (int i = 0; i < 40 * 12; ++i)
            xml += std::to_string(1 + (layer * 13 + i * 7) % 64) + (i + 1 < 40 * 12 ? "," : "");
        xml += "</data></layer>\n";
    }
    xml += "</map>\n";
    return TileMap::createFromText(xml, folder);
}

/// A figure of 15 bones (a spine of 5 with two limbs of 5) and one slot per bone, on a copy of the
/// tile sheet written by makeMap; every attachment a 28 × 28 quad at its bone, turned.
SkeletonData* makeSkeleton(const std::string& folder) {
    std::string regions, bones = R"({"name": "b0", "y": 20})", slots, skin;
    for (int i = 0; i < 15; ++i) {
        std::string n = std::to_string(i);
        regions += std::string(i ? "," : "") + "\"r" + n + "\": {\"x\": " + std::to_string((i % 8) * kTile) +
                   ", \"y\": " + std::to_string((i / 8) * kTile) + ", \"w\": 64, \"h\": 64}";
        if (i > 0) {
            int parent = i < 5 ? i - 1 : i < 10 ? (i == 5 ? 2 : i - 1) : (i == 10 ? 2 : i - 1);
            bones += ", {\"name\": \"b" + n + "\", \"parent\": \"b" + std::to_string(parent) +
                     "\", \"x\": 10, \"y\": 6, \"rotation\": " + std::to_string(i * 17 % 90 - 45) + "}";
        }
        slots += std::string(i ? "," : "") + "{\"name\": \"s" + n + "\", \"bone\": \"b" + n +
                 "\", \"attachment\": \"r" + n + "\"}";
        skin += std::string(i ? "," : "") + "\"s" + n + "\": {\"r" + n +
                "\": {\"width\": 28, \"height\": 28, \"rotation\": 30}}";
    }
    // The figures' page is an image of its own, as in the game: a texture shares its filter with
    // every user, and the tiles stay crisp.
    std::error_code ec;
    std::filesystem::copy_file(folder + "/bench-tiles.png", folder + "/bench-figures.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
    Atlas* atlas = Atlas::createWithJson(
        R"({"version": 1, "image": "bench-figures.png", "regions": {)" + regions + "}}", folder, "bench.atlas");
    if (!atlas || !atlas->getTexture()) return nullptr;
    std::string skel = R"({"version": 1, "bones": [)" + bones + "], \"slots\": [" + slots +
                       "], \"skins\": {\"default\": {" + skin + "}}}";
    return SkeletonData::createWithJson(skel, atlas, 1, "bench.skel");
}

Sprite* tileSprite(Texture* sheet, int index) {
    Rect r(float((index % 8) * kTile), float(((index / 8) % 8) * kTile), kTile, kTile);
    return Sprite::createWithTexture(sheet, r);
}

struct LevelScene {
    Scene* scene = nullptr;
    Node* world = nullptr;
};

LevelScene buildScene(bool fractionalCamera, const std::string& folder) {
    LevelScene s;
    s.scene = Scene::create();
    s.scene->addChild(ColorLayer::create(Rgba(92, 148, 252, 255)), -10);
    Texture* sheet = makeSheet();
    Node* world = Node::create();
    world->setPosition(fractionalCamera ? -37.4f : -37.0f, fractionalCamera ? 0.6f : 0.0f);
    s.scene->addChild(world);

    // Four full layers; the camera is some way into the level.
    TileMap* map = makeMap(sheet, folder);
    if (!map) return s;
    map->setPosition(-700, 0);
    world->addChild(map);
    s.world = world;

    // 40 skeletons sharing one data, some facing left.
    SkeletonData* figureData = makeSkeleton(folder);
    if (!figureData) {
        s.world = nullptr;
        return s;
    }
    for (int i = 0; i < 40; ++i) {
        SkeletonAnimation* figure = SkeletonAnimation::createWithData(figureData);
        figure->setPosition(float(60 + (i % 10) * 120), float(120 + (i / 10) * 150));
        if (i % 2) figure->setScaleX(-1);
        s.world->addChild(figure, 10);
    }

    // 60 sprites: coins and items, some turned and scaled.
    for (int i = 0; i < 60; ++i) {
        Sprite* sp = tileSprite(sheet, i * 3);
        sp->setPosition(float(30 + (i % 15) * 85), float(80 + (i / 15) * 160));
        sp->setScale(i % 3 == 0 ? 0.75f : 1.0f);
        sp->setRotation(i % 4 == 0 ? 15.0f : 0.0f);
        s.world->addChild(sp, 20);
    }

    // 10 labels: the HUD's counters and a title.
    for (int i = 0; i < 10; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Score %d", 1000 * i + 57);
        Label* l = Label::createWithFontFile(text, "", 28);
        if (!l) continue;
        l->setPosition(float(140 + (i % 5) * 250), float(660 - (i / 5) * 50));
        s.scene->addChild(l, 30);
    }
    return s;
}

void BM_RenderFrame(benchmark::State& state) {
    Stage::destroyInstance();
    Texture::setKeepPixels(true);
    auto* stage = Stage::getInstance();
    auto view = std::make_shared<View>("bench", Size(1280, 720));
    view->setDesignSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
    stage->setView(view);
    std::string folder = (std::filesystem::temp_directory_path() / "tarbo-bench-render").string();
    std::filesystem::create_directories(folder);
    LevelScene level = buildScene(state.range(0) != 0, folder);
    if (!level.world) {
        state.SkipWithError("the bench map or skeleton could not be made");
        return;
    }
    stage->runScene(level.scene);
    stage->runFrame(1.0f / 60); // poses the skeletons (drawn by the null renderer)

    SoftwareRenderer renderer(1280, 720);
    for (auto _ : state) {
        renderer.render(level.scene);
        benchmark::DoNotOptimize(renderer.getSurface().pixels().data());
    }
    state.SetLabel(state.range(0) ? "camera between pixels" : "camera on whole pixels");
    Stage::destroyInstance();
    Texture::setKeepPixels(false);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace

BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
