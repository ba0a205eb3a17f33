#include "desktop/DemoScene.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace desktop {

using namespace engine;

namespace {
constexpr float kGravity = -2400;   // points / s²
constexpr float kJumpSpeed = 1000;  // points / s
constexpr float kHeldGravity = 0.55f; // a held touch jumps higher
constexpr float kWalkSpeed = 300;   // points / s
} // namespace

Scene* DemoScene::createScene() {
    Scene* scene = Scene::create();
    DemoScene* layer = DemoScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool DemoScene::init() {
    if (!Layer::init()) return false;
    Size visible = Director::getInstance()->getVisibleSize();

    addChild(LayerColor::create(Color4B(92, 148, 252, 255), visible.width, visible.height), -10);

    // Hills far behind: a row of blocks that scrolls slowly and wraps.
    _hills = Node::create();
    for (int i = 0; i < 12; ++i) {
        float h = 120 + 60 * float((i * 7) % 4);
        auto* hill = LayerColor::create(Color4B(60, 160, 90, 255), 180, h);
        hill->setPosition(float(i) * 160, kGround - 20);
        _hills->addChild(hill);
    }
    addChild(_hills, -5);

    // Ground: tiles of two shades.
    for (int i = 0; i * 64 < int(visible.width) + 64; ++i) {
        auto* tile = LayerColor::create((i % 2) ? Color4B(200, 120, 60, 255) : Color4B(180, 100, 50, 255), 64, kGround);
        tile->setPosition(float(i) * 64, 0);
        addChild(tile, -1);
    }

    auto* hero = LayerColor::create(Color4B(240, 60, 50, 255), 64, 64);
    hero->setPosition(visible.width / 3, kGround);
    _hero = hero;
    addChild(hero, 1);

    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch*, Event*) { return onTouchBegan(); };
    touch->onTouchEnded = [this](Touch*, Event*) { _held = false; };
    touch->onTouchCancelled = [this](Touch*, Event*) { _held = false; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode k, Event*) { onKey(int(k), true); };
    keys->onKeyReleased = [this](KeyCode k, Event*) { onKey(int(k), false); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    scheduleUpdate();
    return true;
}

bool DemoScene::onTouchBegan() {
    _held = true;
    if (_hero->getPositionY() <= kGround && _vy <= 0) {
        _vy = kJumpSpeed;
        ++_jumps;
    }
    return true;
}

void DemoScene::onKey(int key, bool pressed) {
    float dir = key == int(KeyCode::KEY_LEFT_ARROW) ? -1.0f : key == int(KeyCode::KEY_RIGHT_ARROW) ? 1.0f : 0.0f;
    if (dir != 0) _walk = pressed ? dir : (_walk == dir ? 0 : _walk);
    if (key == int(KeyCode::KEY_ENTER) && pressed) {
        Color3B c = _hero->getColor();
        _hero->setColor(Color3B(c.b, c.r, c.g));
    }
}

void DemoScene::update(float dt) {
    Size visible = Director::getInstance()->getVisibleSize();
    Vec2 p = _hero->getPosition();
    _vy += kGravity * (_held && _vy > 0 ? kHeldGravity : 1.0f) * dt;
    p.y += _vy * dt;
    if (p.y <= kGround) {
        p.y = kGround;
        _vy = 0;
    }
    p.x = std::fmod(p.x + _walk * kWalkSpeed * dt + visible.width, visible.width);
    _hero->setPosition(p);

    float x = _hills->getPositionX() - 40 * dt;
    _hills->setPositionX(x <= -160 ? x + 160 : x);
}

} // namespace desktop
