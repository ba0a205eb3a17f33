#pragma once
// A rectangle of one colour.

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    /// A layer of `color` (its alpha is the opacity) covering the visible area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create() { return create(Color4B(0, 0, 0, 0)); }
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    LayerColor() = default;
};

} // namespace engine
