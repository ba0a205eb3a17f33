#include "world/DecorData.h"

#include <cmath>

#include "scene/Node.h"

using namespace engine;

void DecorData::place(Node* node) const {
    if (!node) return;
    node->setRotation(rotation);
    node->setScaleX(flipX ? -1.0f : 1.0f);
    node->setScaleY(flipY ? -1.0f : 1.0f);
    // A mirrored picture stays inside its rectangle: the node's corner moves to the far side, turned
    // with the picture (clockwise degrees, y up).
    const double a = double(rotation) * M_PI / 180.0;
    const double sx = flipX ? rect.size.width : 0, sy = flipY ? rect.size.height : 0;
    node->setPosition(rect.origin +
                      Vec2(float(sx * std::cos(a) + sy * std::sin(a)), float(-sx * std::sin(a) + sy * std::cos(a))));
}
