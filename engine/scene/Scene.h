#pragma once
// The root of a screen's node tree. A scene may own a physics world.

#include "scene/Node.h"

namespace engine {

class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create() { return engine::created(new (std::nothrow) Scene()); }
    /// A scene that owns a physics world (in the release pool, or nullptr).
    static Scene* createWithPhysics();
    ~Scene() override;
    /// A scene sized to the visible area.
    bool init() override;
    /// init, plus a physics world with the default settings.
    virtual bool initWithPhysics();
    /// The scene's physics world (owned by the scene), or nullptr for a scene made without one.
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    /// Advances the physics world by one frame of dt (the Stage's physics step): bodies follow
    /// their nodes, the world steps when automatic stepping is on, nodes follow their bodies.
    virtual void stepPhysics(float dt);

protected:
    Scene() = default;
    PhysicsWorld* _physicsWorld = nullptr; // owned
};

} // namespace engine
