#pragma once
// The application tarbo runs until the game's shell exists: the platform hooks of a real app
// around a small demo scene, so that the renderer and the input can be seen and judged.

#include "engine/platform/Application.h"

namespace desktop {

class DemoApp : public engine::Application {
public:
    /// Asks for 8-bit RGBA, 24-bit depth, 8-bit stencil and no multisampling.
    void initGLContextAttrs() override;
    /// Sets the design resolution (1280 × 720, fixed width), the frame interval and the search paths
    /// ("res", "cos", "spine"), and runs the demo scene.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and pauses the sounds.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop and the sounds.
    void applicationWillEnterForeground() override;

    int getBackgroundCalls() const { return _backgroundCalls; }
    int getForegroundCalls() const { return _foregroundCalls; }

private:
    int _backgroundCalls = 0, _foregroundCalls = 0;
};

} // namespace desktop
