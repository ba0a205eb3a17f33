#pragma once
// Turns SDL's mouse, finger and keyboard events into the engine's touches and key codes, queued
// straight into the event dispatcher's input queue (which keeps a quick tap from being lost).

#include <SDL2/SDL_events.h>

#include <map>
#include <optional>
#include <set>

#include "core/Geometry.h"
#include "input/KeyCode.h"

namespace engine {
class View;
} // namespace engine

namespace desktop {

class InputRelay {
public:
    /// Touch ids: the mouse, the Space bar, then fingers from kFirstFingerId on.
    static constexpr int kMouseId = 0;
    static constexpr int kSpaceId = 1;
    static constexpr int kFirstFingerId = 2;

    /// Window coordinates are converted through `view` (not owned; may be replaced with setView).
    /// `windowWidth` × `windowHeight` is the window's size in SDL's window units, which may differ
    /// from the view's frame in pixels on high-density screens.
    void setView(const engine::View* view, int windowWidth, int windowHeight);

    /// Takes one SDL event and queues what it means; true when it was input this relay handles.
    bool handleEvent(const SDL_Event& event);
    /// Ends every held touch as cancelled (the window lost focus: its release may never come).
    void cancelAll();

    /// The engine's code for an SDL key, or nothing for keys the game does not use.
    static std::optional<engine::KeyCode> toKeyCode(SDL_Keycode key);

private:
    enum class Kind { BEGAN, MOVED, ENDED, CANCELLED };
    engine::Vec2 toPoint(float windowX, float windowY) const;
    engine::Vec2 centre() const;
    void touch(Kind kind, int id, const engine::Vec2& point);

    const engine::View* _view = nullptr;
    int _windowW = 0, _windowH = 0;
    std::set<int> _held;                    // touch ids between their began and end, as queued
    std::map<SDL_FingerID, int> _fingers;   // SDL finger → touch id
    std::map<int, engine::Vec2> _lastPoint; // where each held touch is
};

} // namespace desktop
