#pragma once
// A full-screen node that screens are built on.

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    ENGINE_CREATE_FUNC(Layer)
    /// Sized to the visible area, anchored at its origin.
    bool init() override;

protected:
    Layer() = default;
};

} // namespace engine
