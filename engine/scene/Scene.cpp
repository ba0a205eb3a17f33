#include "engine/scene/Scene.h"

#include "engine/core/Director.h"

namespace engine {

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Scene::stepPhysics(float) {}

} // namespace engine
