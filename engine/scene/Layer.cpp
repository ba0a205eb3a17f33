#include "scene/Layer.h"

#include "stage/Stage.h"

namespace engine {

bool Layer::init() {
    setContentSize(Stage::getInstance()->getVisibleSize());
    return true;
}

} // namespace engine
