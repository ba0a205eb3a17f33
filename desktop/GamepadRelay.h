#pragma once
// Game controllers (SDL's game-controller interface, plugged in and out while the game runs): any
// face button is the touch, the D-pad's four directions and Start are the arrow keys and Enter. Like
// the window's input, everything is queued straight into the event dispatcher's input queue.

#include <SDL2/SDL_events.h>

#include <map>
#include <set>

#include "core/Geometry.h"

struct _SDL_GameController;

namespace engine {
class View;
}

namespace desktop {

class GamepadRelay {
public:
    /// The touch id of the controllers' face buttons (apart from the mouse, Space and fingers).
    static constexpr int kTouchId = 1000;

    GamepadRelay() = default;
    ~GamepadRelay();
    GamepadRelay(const GamepadRelay&) = delete;
    GamepadRelay& operator=(const GamepadRelay&) = delete;

    /// Starts SDL's game-controller support; controllers already plugged in arrive as added events.
    /// False (and a log line) when SDL cannot start it: the game is then played without them.
    bool start();
    /// Closes every controller and stops the support.
    void stop();
    /// The touch lands in the middle of `view`'s visible area (not owned; may be replaced).
    void setView(const engine::View* view) { _view = view; }

    /// Takes one SDL event; true when it was a controller's.
    bool handleEvent(const SDL_Event& event);
    /// Ends the touch if a face button holds it (the window lost focus: the release may never come).
    void cancelAll();
    /// Controllers open now.
    size_t getOpenCount() const { return _open.size(); }
    /// Whether a face button holds the touch down.
    bool isTouchDown() const { return !_faceButtons.empty(); }

private:
    void faceButton(SDL_JoystickID controller, Uint8 button, bool down);
    void releaseController(SDL_JoystickID controller);
    engine::Vec2 centre() const;

    const engine::View* _view = nullptr;
    bool _started = false;
    std::map<SDL_JoystickID, _SDL_GameController*> _open;
    /// (controller, button) pairs held down; the touch is down while there is one.
    std::set<std::pair<SDL_JoystickID, Uint8>> _faceButtons;
};

} // namespace desktop
