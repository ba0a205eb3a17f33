#pragma once
// The application tarbo runs until the game's shell exists: the platform hooks of a real app
// around a small demo scene, so that the renderer and the input can be seen and judged.

#include "engine/platform/Application.h"

namespace desktop {

class DemoApp : public engine::Application {
public:
    /// Asks for 8-bit RGBA, 24-bit depth, 8-bit stencil and no multisampling.
    void initGLContextAttrs() override;
    /// Sets the design resolution (1280 × 720, fixed width) and the frame interval, runs the demo scene.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop.
    void applicationWillEnterForeground() override;

    int getBackgroundCalls() const { return _backgroundCalls; }
    int getForegroundCalls() const { return _foregroundCalls; }

private:
    int _backgroundCalls = 0, _foregroundCalls = 0;
};

} // namespace desktop
