#pragma once
// The root of a screen's node tree. A scene may own a physics world.

#include "engine/scene/Node.h"

namespace engine {

class PhysicsWorld;

class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    /// A scene sized to the visible area.
    bool init() override;
    /// The scene's physics world, or nullptr for a scene made without one.
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    /// Advances the physics world by one frame of dt (the Director's physics step).
    virtual void stepPhysics(float dt);

protected:
    Scene() = default;
    PhysicsWorld* _physicsWorld = nullptr;
};

} // namespace engine
