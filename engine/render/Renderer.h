#pragma once
// What draws a frame, and the primitives that nodes draw with. Drawing only reads the scene graph;
// it never changes it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class Scene;
class Node;
class Texture2D;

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
    /// node's space mapped by `transform` (node → world, in points). `rotated`: the region is stored
    /// turned 90° clockwise in the texture (`source` is then the region as it lies there: its width is
    /// the drawn height). `color` multiplies the texels; its alpha is the opacity.
    virtual void drawTexture(const Texture2D& texture, const Rect& source, bool rotated, const AffineTransform& transform,
                             const Size& size, const Color4B& color, bool flipX = false, bool flipY = false) = 0;
    /// Fills the rectangle (0, 0, size) of a node's space mapped by `transform` with `color`.
    virtual void drawRect(const AffineTransform& transform, const Size& size, const Color4B& color) = 0;
    /// Restricts drawing to a world-space rectangle (nested clips intersect) until popClip().
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    /// The part of the world (design points) that is on screen: nodes use it to skip what is off it.
    virtual Rect getVisibleWorldRect() const;

protected:
    virtual void beginFrame() {}
    virtual void endFrame() {}
    void visit(const Node* node, const AffineTransform& parentTransform);
};

/// Draws nothing: tests and plain headless runs.
class NullRenderer final : public Renderer {
public:
    void render(const Scene*) override {}
    void drawTexture(const Texture2D&, const Rect&, bool, const AffineTransform&, const Size&, const Color4B&, bool,
                     bool) override {}
    void drawRect(const AffineTransform&, const Size&, const Color4B&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

} // namespace engine
