#pragma once
// The application object: the hooks the platform calls as the app starts, goes to the background
// and comes back.

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    /// The application object the platform runs (the last one constructed), or nullptr.
    static Application* getInstance();

    /// Before the drawing surface is made: ask for its format (View::setGLContextAttrs).
    virtual void initGLContextAttrs() {}
    /// Once, when the app has finished launching: set up the view and run the first scene.
    /// Returns false when the app cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    /// When the app goes to the background (focus lost, minimised).
    virtual void applicationDidEnterBackground() = 0;
    /// When the app returns to the foreground.
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
