/*
 * Sizes a layer to the visible rectangle as it stands when init() runs.
 */
#include "scene/Layer.h"

#include "platform/View.h"

namespace engine {

bool Layer::init() {
    setContentSize(View::getCurrentVisibleRect().size);
    return true;
}

} // namespace engine
