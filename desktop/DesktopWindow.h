#pragma once
// What players of desktop games expect of the window: it can be resized (the design width always
// fills it, and the visible height follows its shape, as on a device of that shape), F11 and
// Alt+Enter switch full screen on and off, and it carries the game's icon.
//
// Screens are laid out for the shape they were built in; a screen already shown when the window
// changes shape stays centred in the new height, and the next screen is built for the new shape.

#include <SDL2/SDL_events.h>

#include <string>

struct SDL_Window;

namespace engine {
class Scene;
}

namespace desktop {

class InputRelay;

class DesktopWindow {
public:
    /// The smallest window, in window units.
    static constexpr int kMinWidth = 480;
    static constexpr int kMinHeight = 270;

    /// The SDL window flags of the game's window.
    static unsigned windowFlags(bool fullscreen);
    /// Whether the event is the full-screen switch: F11, or Enter with Alt held (pressed or released).
    static bool isFullscreenToggle(const SDL_Event& event);

    /// `window` and `input` (not owned) must outlive this object.
    DesktopWindow(SDL_Window* window, InputRelay& input);

    /// Takes the window's own keys (the full-screen switch; true: the game never sees them) and
    /// follows its size changes (false: others may look at them too).
    bool handleEvent(const SDL_Event& event);
    /// Switches between full screen and the window.
    void toggleFullscreen();
    bool isFullscreen() const;
    /// Gives the window the picture at `path` as its icon; false with a log line when it cannot be read.
    bool setIcon(const std::string& path);
    /// Notes which scene is shown and the height it was built for; call once a frame.
    void followScene();
    /// The view, the input mapping and the screen helpers take the window's current size.
    void fitToWindow();

private:
    SDL_Window* _window;
    InputRelay& _input;
    const engine::Scene* _scene = nullptr; // not owned: only compared
    float _sceneHeight = 0;                // the visible height the shown scene was built for
};

} // namespace desktop
