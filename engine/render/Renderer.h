#pragma once
// What draws a frame, and the primitives that nodes draw with. Drawing only reads the scene graph;
// it never changes it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"

namespace engine {

class Scene;
class Node;
class Texture;

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Draws the running scene (nullptr: nothing runs yet) as one frame: begins the frame, walks the
    /// tree in draw order (children with z < 0, the node, children with z ≥ 0; invisible subtrees
    /// skipped; nodes that clip push their world bounds as a clip) calling each node's draw(), and
    /// ends the frame.
    virtual void render(const Scene* scene);

    // ---- primitives (called by Node::draw) -------------------------------------------------
    /// Draws `source` (pixels in the texture, origin top-left) onto the rectangle (0, 0, size) of a
    /// node's space mapped by `transform` (node → world, in points). `source` is the area the region
    /// occupies in the texture; with `rotated` the region is stored turned 90° clockwise, so
    /// `source` is size.height wide and size.width high in proportion (as a sprite sheet's "frame"
    /// with its width and height swapped). `color` multiplies the texels (premultiplied: its alpha,
    /// the opacity, scales all four channels). flipX / flipY mirror the picture inside the rectangle.
    /// The texture's filter (linear or nearest) picks the sampling.
    virtual void drawTexture(const Texture& texture, const Rect& source, bool rotated, const AffineTransform& transform,
                             const Size& size, const Rgba& color, bool flipX = false, bool flipY = false) = 0;
    /// Fills the rectangle (0, 0, size) of a node's space mapped by `transform` with `color`.
    virtual void drawRect(const AffineTransform& transform, const Size& size, const Rgba& color) = 0;
    /// Restricts drawing to a world-space rectangle (nested clips intersect) until popClip().
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    /// The part of the world (design points) that is on screen: nodes use it to skip what is off it.
    virtual Rect getVisibleWorldRect() const;

protected:
    /// Called by render() before the tree walk (clear the target) and after it (present it).
    virtual void beginFrame() {}
    virtual void endFrame() {}
    void visit(const Node* node, const AffineTransform& parentTransform);
    /// Maps world points onto a surface of width × height pixels (origin top-left, y down) so that
    /// `visibleWorld` fills it.
    static AffineTransform worldToPixels(const Rect& visibleWorld, int width, int height);
    /// The stage's visible rectangle, or (0, 0, width, height) when there is no view.
    static Rect visibleWorldOr(int width, int height);
};

/// Draws nothing: tests and plain headless runs.
class NullRenderer final : public Renderer {
public:
    void render(const Scene*) override {}
    void drawTexture(const Texture&, const Rect&, bool, const AffineTransform&, const Size&, const Rgba&, bool,
                     bool) override {}
    void drawRect(const AffineTransform&, const Size&, const Rgba&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

} // namespace engine
