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

    /// Once, when the app has finished launching: set up the view and run the first scene.
    /// Returns false when the app cannot start.
    virtual bool onLaunch() = 0;
    /// When the app goes to the background (focus lost, minimised).
    virtual void onBackground() = 0;
    /// When the app returns to the foreground.
    virtual void onForeground() = 0;
};

} // namespace engine
