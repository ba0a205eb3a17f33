/*
 * Builds layers that hold no more than a size and a colour and draws each as one filled rectangle;
 * the creation colour's alpha is stored as node opacity, so draw puts the colour together again
 * from displayed colour and displayed opacity.
 */
#include "scene/ColorLayer.h"

#include <new>

#include "render/Renderer.h"
#include "platform/View.h"

namespace engine {

ColorLayer* ColorLayer::create(const Rgba& color) {
    Size s = View::getCurrentVisibleRect().size;
    return create(color, s.width, s.height);
}

ColorLayer* ColorLayer::create(const Rgba& color, float width, float height) {
    auto* layer = new (std::nothrow) ColorLayer();
    // The null test comes first, so a failed allocation never reaches initWithColor.
    return created(layer, layer && layer->initWithColor(color, width, height));
}

bool ColorLayer::initWithColor(const Rgba& color, float width, float height) {
    setContentSize(Size(width, height));
    setColor(Rgb(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    Rgb c = getDisplayedColor();
    renderer.drawRect(worldTransform, getContentSize(), Rgba(c.r, c.g, c.b, getDisplayedOpacity()));
}

} // namespace engine
