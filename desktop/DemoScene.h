#pragma once
// The demo scene tarbo shows until the game's shell exists, built from engine objects so that the
// renderer and the input can be judged: a sky with parallax clouds and hills, a ground of tiles,
// spinning coins (a flipped scale), a turning star (a rotated sheet frame), walking skeleton
// critters, labels, and a hero
// that jumps on a touch (mouse, finger or Space; higher while held) and walks with the arrows.

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class ParallaxNode;
class Scene;
class SkeletonData;
class Sprite;
} // namespace engine

namespace desktop {

class DemoScene : public engine::Layer {
public:
    /// A scene holding the demo layer; nullptr when it cannot be built.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(DemoScene)
    bool init() override;
    /// Moves the hero, scrolls the world, turns the coins.
    void update(float dt) override;

    /// Jumps started by touches so far.
    int getJumpCount() const { return _jumps; }
    engine::Node* getHero() const;

    /// Height the hero stands at, in points.
    static constexpr float kGround = 128;
    /// The demo's picture sheet and its frame names ("demo/hero_0.png", …), made on first use.
    static void loadSheet();
    /// The critter skeleton's data (bones, slots, a walk and a blink), made on first use from the
    /// sheet; nullptr when it cannot be built.
    static engine::SkeletonData* critterData();

protected:
    DemoScene() = default;

private:
    bool onTouchBegan();
    void onKey(int key, bool pressed);
    void buildBackground(const engine::Size& visible);
    void buildGround(const engine::Size& visible);

    engine::Sprite* _hero = nullptr;
    engine::ParallaxNode* _parallax = nullptr;
    engine::Node* _ground = nullptr;
    engine::Node* _coins = nullptr;
    engine::Node* _critters = nullptr;
    engine::Label* _status = nullptr;
    float _time = 0;
    float _vy = 0;
    float _walk = 0;
    float _animTime = 0;
    int _jumps = 0;
    int _frames = 0;
    bool _held = false;
};

} // namespace desktop
