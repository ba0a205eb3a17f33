#include "engine/scene/Layer.h"

#include "engine/core/Director.h"

namespace engine {

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace engine
