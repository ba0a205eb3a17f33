#include "scene/Scene.h"

#include "physics/PhysicsWorld.h"
#include "platform/View.h"

namespace engine {

Scene* Scene::createWithPhysics() {
    auto* scene = new (std::nothrow) Scene();
    return created(scene, scene && scene->initWithPhysics());
}

Scene::~Scene() {
    // Bodies of a scene that ran have left the world on exit; the world lets go of any others.
    delete _physicsWorld;
}

bool Scene::init() {
    setContentSize(View::getCurrentVisibleRect().size);
    return true;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    _physicsWorld = new (std::nothrow) PhysicsWorld(this);
    return _physicsWorld != nullptr;
}

void Scene::stepPhysics(float dt) {
    if (_physicsWorld) _physicsWorld->update(dt);
}

} // namespace engine
