#pragma once
// What draws a frame. Drawing only reads the scene graph; it never changes it.

namespace engine {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws the running scene (nullptr: nothing runs yet) as one frame.
    virtual void render(const Scene* scene) = 0;
};

/// Draws nothing: tests and plain headless runs.
class NullRenderer final : public Renderer {
public:
    void render(const Scene*) override {}
};

} // namespace engine
