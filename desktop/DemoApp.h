#pragma once
// The application tarbo runs until the game's shell exists: the platform hooks of a real app
// around a small demo scene, so that the renderer and the input can be seen and judged.

#include "engine/platform/Application.h"

namespace desktop {

class DemoApp : public engine::Application {
public:
    /// `level` > 0 opens the preview of that level (LevelPreviewScene) instead of the demo scene.
    explicit DemoApp(int level = 0) : _level(level) {}
    /// Swaps the running scene between the demo and the preview of the data folder's level 1 (or
    /// the level asked for); stays put with a log line when that level is not at hand.
    static void toggleScene();

    /// Asks for 8-bit RGBA, 24-bit depth, 8-bit stencil and no multisampling.
    void initGLContextAttrs() override;
    /// Sets the design resolution (1280 × 720, fixed width), the frame interval and the search paths
    /// ("res", "cos", "spine"), and runs the demo scene (or the level preview).
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and pauses the sounds.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop and the sounds.
    void applicationWillEnterForeground() override;

    int getBackgroundCalls() const { return _backgroundCalls; }
    int getForegroundCalls() const { return _foregroundCalls; }

private:
    int _level;
    int _backgroundCalls = 0, _foregroundCalls = 0;
};

} // namespace desktop
