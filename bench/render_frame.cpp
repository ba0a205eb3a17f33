// One off-screen frame of a level-like scene with the software backend: four tile layers over the
// whole 1280 × 720 view, 40 skeleton-like figures of 15 rotated parts, 60 sprites, 10 labels.
//
// Argument 0: the camera on whole pixels; 1: the camera between pixels (tiles sampled bilinearly).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;

namespace {

constexpr int kTile = 64;

/// A 512 × 512 sheet of 64 × 64 tiles: each a colour with a lighter border and a transparent corner,
/// so that blending is exercised as in real tile art.
Texture2D* makeSheet() {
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
    return Texture2D::createWithRGBA(side, side, std::move(px), "bench-sheet");
}

Sprite* tileSprite(Texture2D* sheet, int index) {
    Rect r(float((index % 8) * kTile), float(((index / 8) % 8) * kTile), kTile, kTile);
    return Sprite::createWithTexture(sheet, r);
}

struct LevelScene {
    Scene* scene = nullptr;
    Node* world = nullptr;
};

LevelScene buildScene(bool fractionalCamera) {
    LevelScene s;
    s.scene = Scene::create();
    s.scene->addChild(LayerColor::create(Color4B(92, 148, 252, 255)), -10);
    Texture2D* sheet = makeSheet();
    s.world = Node::create();
    s.world->setPosition(fractionalCamera ? -37.4f : -37.0f, fractionalCamera ? 0.6f : 0.0f);
    s.scene->addChild(s.world);

    // Four full layers, one sprite per tile as the tile layer draws them, plus a column on the right
    // for the scroll offset.
    for (int layer = 0; layer < 4; ++layer) {
        Node* l = Node::create();
        for (int row = 0; row < 720 / kTile + 1; ++row)
            for (int col = 0; col < 1280 / kTile + 2; ++col) {
                Sprite* t = tileSprite(sheet, layer * 13 + row * 7 + col);
                t->setAnchorPoint(Vec2::ZERO);
                t->setPosition(float(col * kTile), float(row * kTile));
                l->addChild(t);
            }
        s.world->addChild(l, layer);
    }

    // 40 figures of 15 parts: small rotated, scaled quads around a root, as skeleton attachments are.
    for (int i = 0; i < 40; ++i) {
        Node* figure = Node::create();
        figure->setPosition(float(60 + (i % 10) * 120), float(120 + (i / 10) * 150));
        for (int part = 0; part < 15; ++part) {
            Sprite* p = tileSprite(sheet, part + i);
            p->setScale(0.3f + 0.05f * float(part % 5));
            p->setRotation(float(part * 24 + i * 7));
            p->setPosition(float((part % 5) * 12 - 24), float((part / 5) * 20));
            figure->addChild(p);
        }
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
        Label* l = Label::createWithTTF(text, "", 28);
        if (!l) continue;
        l->setPosition(float(140 + (i % 5) * 250), float(660 - (i / 5) * 50));
        s.scene->addChild(l, 30);
    }
    return s;
}

void BM_RenderFrame(benchmark::State& state) {
    Director::destroyInstance();
    Texture2D::setKeepPixels(true);
    auto* director = Director::getInstance();
    auto view = std::make_shared<View>("bench", Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
    director->setOpenGLView(view);
    LevelScene level = buildScene(state.range(0) != 0);
    director->runWithScene(level.scene);
    ReleasePool::getInstance().clear();

    SoftwareRenderer renderer(1280, 720);
    for (auto _ : state) {
        renderer.render(level.scene);
        benchmark::DoNotOptimize(renderer.getSurface().pixels().data());
    }
    state.SetLabel(state.range(0) ? "camera between pixels" : "camera on whole pixels");
    Director::destroyInstance();
    Texture2D::setKeepPixels(false);
}

} // namespace

BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
