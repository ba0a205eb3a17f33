#pragma once
// The desktop platform: what a phone's system does for the game, done with SDL2. It prepares the
// files and the view, calls the application's hooks, and runs the frame loop in a window or
// headless, turning mouse, finger and keys into engine input and writing screenshots.

#include <SDL2/SDL_events.h>

#include <functional>
#include <memory>
#include <string>

#include "desktop/CommandLine.h"
#include "desktop/GamepadRelay.h"
#include "desktop/InputRelay.h"
#include "desktop/InputScript.h"
#include "desktop/PlayTools.h"

struct SDL_Window;

namespace engine {
class Application;
class WindowRenderer;
} // namespace engine

namespace desktop {

class DesktopWindow;

class DesktopApp {
public:
    /// Exit codes of run().
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;        ///< could not run: no display, the game did not start, no screenshot
    static constexpr int kExitBadSetup = 2;      ///< missing data folder or files, unusable save folder, no such level
    static constexpr int kExitReplayDiffers = 3; ///< --replay: the play did not go as recorded

    /// The longest frame the game is told about, in seconds: a stall never makes play jump far.
    static constexpr double kMaxFrameTime = 0.05;

    /// `app` (not owned) receives the hooks; it must outlive this object.
    DesktopApp(DesktopOptions options, engine::Application& app);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    /// Runs the program to its end and returns the exit code. The engine is torn down at the end.
    int run();

    /// Timed input to play from the first frame (--script).
    void setInputScript(InputScript script) { _script = std::move(script); }

    /// Where error lines go (default: standard error).
    void setMessageSink(std::function<void(const std::string&)> sink) { _message = std::move(sink); }

    // ---- the parts run() is made of (tests drive them one by one) ----------------------------
    /// Checks the folders and points the files at them, seeds the random generator. kExitOk, or an
    /// exit code after one message.
    int prepareFiles();
    /// Sound through SDL_mixer in a window, silence headless or with --mute (or without a sound device).
    void prepareAudio();
    /// Gives the stage the platform's view, frameWidth × frameHeight pixels.
    void makeView(int frameWidth, int frameHeight);
    /// A focus or minimise change: calls the background or the foreground hook on a change of state.
    void handleWindowEvent(const SDL_WindowEvent& event);
    bool isInBackground() const { return _background; }
    InputRelay& getInput() { return _input; }
    GamepadRelay& getGamepads() { return _gamepads; }
    /// The play tools of this run: --taps, --trace, --record, --replay, --levels, --watch (inactive
    /// without those options).
    PlayTools& getPlayTools() { return _playTools; }
    /// Writes the PNG of the running scene as it stands, drawn off-screen at the view's frame size.
    bool writeOffScreenScreenshot(const std::string& path) const;

    /// The frame time to hand the game for a measured one (seconds): never negative, at most kMaxFrameTime.
    static double clampFrameTime(double seconds);
    /// The data folder used without --data: beside the program when installed, else the source
    /// tree's; only a folder that holds the game's files counts. "" when none does.
    static std::string defaultDataDir();
    /// The SDL video drivers to try: SDL_VIDEODRIVER when set, else only those of the displays
    /// announced ("x11", "wayland", or the console's "kmsdrm" when neither is), so that a machine
    /// without a display, or with a DISPLAY that names no server, is told so instead of getting an
    /// invisible window.
    static std::string videoDrivers();

private:
    int runHeadless();
    int runWindow();
    int openWindow();
    void closeWindow();
    void enterBackground();
    void enterForeground();
    void say(const std::string& line) const;
    /// Starts --taps and --trace; kExitOk, or kExitBadSetup after one message.
    int startPlayTools();

    DesktopOptions _options;
    engine::Application& _app;
    std::function<void(const std::string&)> _message;
    InputRelay _input;
    InputScript _script;
    std::unique_ptr<DesktopWindow> _shape; // the window's own behaviour, while there is one
    GamepadRelay _gamepads;
    PlayTools _playTools;
    SDL_Window* _window = nullptr;
    engine::WindowRenderer* _windowRenderer = nullptr; // owned by the stage
    bool _videoStarted = false;
    bool _focused = true, _minimized = false, _background = false;
};

} // namespace desktop
