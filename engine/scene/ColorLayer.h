#pragma once
// A rectangle of one colour.

#include "scene/Layer.h"

namespace engine {

class ColorLayer : public Layer {
public:
    /// A layer of `color` (its alpha is the opacity) covering the visible area.
    static ColorLayer* create(const Rgba& color);
    static ColorLayer* create(const Rgba& color, float width, float height);
    static ColorLayer* create() { return create(Rgba(0, 0, 0, 0)); }
    bool initWithColor(const Rgba& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    ColorLayer() = default;
};

} // namespace engine
