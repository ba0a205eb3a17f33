#pragma once
// A full-screen node that screens are built on.

#include "scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create() { return engine::created(new (std::nothrow) Layer()); }
    /// Sized to the visible area, anchored at its origin.
    bool init() override;

protected:
    Layer() = default;
};

} // namespace engine
