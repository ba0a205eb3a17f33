/*
 * Turns SDL game-controller events into the touches and keys the game already understands, and
 * queues them in the event dispatcher. handleEvent opens and closes controllers as they come and
 * go, and sends button changes either to the shared touch or to the key queue. The set of held
 * face buttons is the touch's whole state: a touch begins when the set stops being empty and ends
 * or is cancelled when it empties. start must succeed before added controllers are opened.
 */
#include "desktop/GamepadRelay.h"

#include <SDL2/SDL.h>

#include "core/Log.h"
#include "input/EventDispatcher.h"
#include "platform/View.h"

namespace desktop {

namespace {
bool isFaceButton(Uint8 button) {
    return button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_B ||
           button == SDL_CONTROLLER_BUTTON_X || button == SDL_CONTROLLER_BUTTON_Y;
}

/// The remote's key that a D-pad direction or Start stands for; false for other buttons.
bool remoteKeyOf(Uint8 button, engine::KeyCode& key) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = engine::KeyCode::LEFT_ARROW; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = engine::KeyCode::RIGHT_ARROW; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key = engine::KeyCode::UP_ARROW; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = engine::KeyCode::DOWN_ARROW; return true;
    case SDL_CONTROLLER_BUTTON_START: key = engine::KeyCode::ENTER; return true;
    default: return false;
    }
}
} // namespace

GamepadRelay::~GamepadRelay() { stop(); }

bool GamepadRelay::start() {
    if (_started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::log("gamepads: SDL cannot start its game-controller support (%s); play with the mouse or keys",
                    SDL_GetError());
        return false;
    }
    _started = true;
    return true;
}

void GamepadRelay::stop() {
    // Controllers are closed before the subsystem that owns them shuts down.
    for (auto& [id, controller] : _open)
        if (controller) SDL_GameControllerClose(controller);
    _open.clear();
    _faceButtons.clear();
    // SDL counts subsystem starts, so one quit is made for the one successful start; this also
    // lets stop run again from the destructor.
    if (_started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        _started = false;
    }
}

engine::Vec2 GamepadRelay::centre() const {
    // With no view set, the touch still needs a place: the middle of a 1280 by 720 area.
    if (!_view) return engine::Vec2(640, 360);
    engine::Rect r = _view->getVisibleRect();
    return engine::Vec2(r.getMidX(), r.getMidY());
}

void GamepadRelay::faceButton(SDL_JoystickID controller, Uint8 button, bool down) {
    // The state before the change is compared with the state after it. With A held, pressing B
    // queues nothing; releasing A then leaves B holding the touch, and only B's release ends it.
    const bool wasDown = isTouchDown();
    if (down)
        _faceButtons.insert({controller, button});
    else
        _faceButtons.erase({controller, button});
    auto* events = engine::EventDispatcher::getInstance();
    // Several face buttons (or controllers) make one touch: down with the first, up with the last.
    if (!wasDown && isTouchDown()) events->queueTouchBegan(kTouchId, centre());
    if (wasDown && !isTouchDown()) events->queueTouchEnded(kTouchId, centre());
}

void GamepadRelay::releaseController(SDL_JoystickID controller) {
    const bool wasDown = isTouchDown();
    // An unplugged controller may never send its releases, so its buttons are dropped here.
    // Another controller's held button keeps the touch alive.
    std::erase_if(_faceButtons, [controller](const auto& held) { return held.first == controller; });
    // The touch is cancelled, not ended, because the player did not let go. This runs before the
    // lookup, so it does not depend on the controller being in the map.
    if (wasDown && !isTouchDown()) engine::EventDispatcher::getInstance()->queueTouchCancelled(kTouchId, centre());
    auto it = _open.find(controller);
    if (it == _open.end()) return;
    if (it->second) SDL_GameControllerClose(it->second);
    _open.erase(it);
}

bool GamepadRelay::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // For this event `which` is the device index; the controller is known by its instance id after.
        SDL_GameController* controller = _started ? SDL_GameControllerOpen(e.cdevice.which) : nullptr;
        if (controller) {
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // Opening a controller that is already open gives the same handle with one more
            // reference. Closing it drops that extra reference, and the handle in the map stays
            // valid.
            if (_open.count(id))
                SDL_GameControllerClose(controller);
            else
                _open[id] = controller;
            engine::log("gamepads: %s connected",
                        SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "a controller");
        }
        return true;
    }
    // Here `which` is already the instance id, the key used in the map.
    case SDL_CONTROLLERDEVICEREMOVED: releaseController(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // Set only when remoteKeyOf returns true, and read only then.
        engine::KeyCode key;
        if (isFaceButton(e.cbutton.button))
            faceButton(e.cbutton.which, e.cbutton.button, down);
        else if (remoteKeyOf(e.cbutton.button, key))
            engine::EventDispatcher::getInstance()->queueKey(key, down);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: return true; // the sticks do nothing in this game
    default: return false;
    }
}

void GamepadRelay::cancelAll() {
    if (!isTouchDown()) return;
    // Once the set is empty, a release that does arrive later finds no touch down and queues no
    // second ending.
    _faceButtons.clear();
    engine::EventDispatcher::getInstance()->queueTouchCancelled(kTouchId, centre());
}

} // namespace desktop
