/*
 * Builds a rectangle whose colour and alpha are kept as the node's colour and opacity, so draw()
 * paints with the values cascaded from its ancestors.
 */
#include "engine/scene/LayerColor.h"

#include <new>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    // Reached when allocation or init failed; the layer was not autoreleased, so it is deleted
    // directly, and deleting nullptr does nothing.
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    Color3B c = getDisplayedColor();
    renderer.drawRect(worldTransform, getContentSize(), Color4B(c.r, c.g, c.b, getDisplayedOpacity()));
}

} // namespace engine
