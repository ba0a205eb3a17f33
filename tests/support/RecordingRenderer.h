#pragma once
// A renderer that remembers what it was asked to draw, so that tests can check nodes' draw calls
// without a window.

#include <optional>
#include <vector>

#include "render/Renderer.h"
#include "render/Texture.h"

namespace tarbo::test {

class RecordingRenderer final : public engine::Renderer {
public:
    struct TextureDraw {
        const engine::Texture* texture;
        engine::Rect source;
        bool rotated;
        engine::AffineTransform transform;
        engine::Size size;
        engine::Rgba color;
        bool flipX, flipY;

        /// World position of the quad's corner (u, v) in 0..1 of its size (0, 0 bottom-left), after flips.
        engine::Vec2 corner(float u, float v) const { return transform.apply({u * size.width, v * size.height}); }
        /// Where the texture's pixel corner (s, t) of `source` lands, s and t in 0..1 with (0, 0) the
        /// top-left of the source region as it lies in the texture.
        engine::Vec2 whereTexel(float s, float t) const {
            float u, v;
            if (!rotated) {
                u = s;
                v = 1 - t;
            } else {
                // Stored turned 90° clockwise: the picture's top edge runs down the region's right side.
                u = t;
                v = s;
            }
            if (flipX) u = 1 - u;
            if (flipY) v = 1 - v;
            return corner(u, v);
        }
    };
    struct RectDraw {
        engine::AffineTransform transform;
        engine::Size size;
        engine::Rgba color;
    };

    void drawTexture(const engine::Texture& texture, const engine::Rect& source, bool rotated,
                     const engine::AffineTransform& transform, const engine::Size& size, const engine::Rgba& color,
                     bool flipX, bool flipY) override {
        textures.push_back({&texture, source, rotated, transform, size, color, flipX, flipY});
    }
    void drawRect(const engine::AffineTransform& transform, const engine::Size& size,
                  const engine::Rgba& color) override {
        rects.push_back({transform, size, color});
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    engine::Rect getVisibleWorldRect() const override {
        return visible ? *visible : engine::Renderer::getVisibleWorldRect();
    }

    void clear() {
        textures.clear();
        rects.clear();
    }

    std::vector<TextureDraw> textures;
    std::vector<RectDraw> rects;
    /// When set, what the renderer reports as on screen.
    std::optional<engine::Rect> visible;
};

} // namespace tarbo::test
