#pragma once
// The demo scene tarbo shows until the game's shell exists: a sky, scrolling hills, ground tiles
// and a hero that jumps on a touch (mouse, finger or Space) and walks with the arrow keys.

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class LayerColor;
} // namespace engine

namespace desktop {

class DemoScene : public engine::Layer {
public:
    /// A scene holding the demo layer; nullptr when it cannot be built.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(DemoScene)
    bool init() override;
    /// Moves the hero and scrolls the hills.
    void update(float dt) override;

    /// Jumps started by touches so far.
    int getJumpCount() const { return _jumps; }
    engine::Node* getHero() const { return _hero; }

    /// Height the hero stands at, in points.
    static constexpr float kGround = 96;

protected:
    DemoScene() = default;

private:
    bool onTouchBegan();
    void onKey(int key, bool pressed);

    engine::Node* _hero = nullptr;
    engine::Node* _hills = nullptr;
    float _vy = 0;
    float _walk = 0;
    int _jumps = 0;
    bool _held = false;
};

} // namespace desktop
