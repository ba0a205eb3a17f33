#pragma once
// A node that draws one texture region over its content rectangle: the smallest textured thing,
// so that the backends can be checked before sprites exist.

#include "engine.h"

namespace tarbo::test {

class TestQuad : public engine::Node {
public:
    static TestQuad* create(engine::Texture* texture, const engine::Rect& source, bool rotated = false) {
        auto* q = new (std::nothrow) TestQuad();
        if (q) {
            q->_texture = texture;
            q->_source = source;
            q->_rotated = rotated;
            q->setContentSize(rotated ? engine::Size(source.size.height, source.size.width) : source.size);
        }
        return engine::created(q, q != nullptr);
    }
    bool flipX = false, flipY = false;

    void draw(engine::Renderer& r, const engine::AffineTransform& world) const override {
        engine::Rgb c = getDisplayedColor();
        r.drawTexture(*_texture.get(), _source, _rotated, world, getContentSize(),
                      engine::Rgba(c, getDisplayedOpacity()), flipX, flipY);
    }

private:
    engine::Retained<engine::Texture> _texture;
    engine::Rect _source;
    bool _rotated = false;
};

/// A node whose children are drawn only inside its bounds.
class ClipNode : public engine::Node {
public:
    static ClipNode* create() { return engine::created(new (std::nothrow) ClipNode()); }
    bool clipsChildren() const override { return true; }
};

} // namespace tarbo::test
