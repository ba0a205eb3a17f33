/*
 * Walks the scene depth first, multiplying transforms from parent to child, and leaves the pixels
 * to the subclass, which can build its world-to-surface mapping from the static helpers.
 */
#include "render/Renderer.h"

#include "platform/View.h"
#include "scene/Scene.h"

namespace engine {

void Renderer::render(const Scene* scene) {
    beginFrame();
    if (scene) visit(scene, AffineTransform::IDENTITY);
    endFrame();
}

Rect Renderer::getVisibleWorldRect() const { return View::getCurrentVisibleRect(); }

AffineTransform Renderer::worldToPixels(const Rect& visible, int width, int height) {
    // An empty extent gets scale 1, not a division by zero. Visible (100, 0, 200, 100) on 400 ×
    // 200 pixels: scale 2, offsets -200 and 200, so world (100, 100) lands on pixel (0, 0).
    float sx = visible.size.width > 0 ? float(width) / visible.size.width : 1.0f;
    float sy = visible.size.height > 0 ? float(height) / visible.size.height : 1.0f;
    // y flips: the world's top edge is pixel row 0.
    return {sx, 0, 0, -sy, -visible.origin.x * sx, (visible.origin.y + visible.size.height) * sy};
}

Rect Renderer::visibleWorldOr(int width, int height) {
    if (View::getCurrent()) return View::getCurrentVisibleRect();
    return Rect(0, 0, float(width), float(height));
}

void Renderer::visit(const Node* node, const AffineTransform& parentTransform) {
    if (!node->isVisible()) return;
    AffineTransform world = parentTransform * node->getLocalTransform();
    const auto& children = node->getChildren();
    bool clip = node->clipsChildren();
    // Pushed before the first loop, so children behind the node are clipped too.
    if (clip) pushClip(world.applyToRect(Rect(0, 0, node->getContentSize().width, node->getContentSize().height)));
    size_t i = 0;
    // Relies on children sorted by depth: a negative one after the first non-negative would draw
    // in front of the node.
    for (; i < children.size() && children[i]->getDepth() < 0; ++i) visit(children[i], world);
    node->draw(*this, world);
    for (; i < children.size(); ++i) visit(children[i], world);
    if (clip) popClip();
}

} // namespace engine
