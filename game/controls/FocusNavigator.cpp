#include "controls/FocusNavigator.h"

#include <algorithm>
#include <new>

#include "controls/FocusScope.h"
#include "core/Resets.h"
#include "input/EventDispatcher.h"

using namespace engine;

FocusNavigator* FocusNavigator::_instance = nullptr;

namespace {
// Before every listener of a node: the navigator hears each key once, whatever the screens do.
constexpr int kListenerPriority = -100;
} // namespace

FocusNavigator* FocusNavigator::share() {
    if (!_instance) {
        _instance = new (std::nothrow) FocusNavigator();
        // A new session starts with the frame hidden, as a new run does.
        if (_instance) Resets::add(ResetStage::Game, "game.key-focus", destroyInstance);
    }
    return _instance;
}

void FocusNavigator::destroyInstance() {
    delete _instance;
    _instance = nullptr;
}

FocusNavigator::~FocusNavigator() {
    if (_listener && _listener->isRegistered())
        if (auto* dispatcher = EventDispatcher::findInstance()) dispatcher->removeListener(_listener.get());
}

void FocusNavigator::listen() {
    // The dispatcher can be made anew (tests tear the engine down); a listener it dropped is replaced.
    if (_listener && _listener->isRegistered()) return;
    auto* keys = KeyListener::create();
    if (!keys) return;
    keys->onKeyPressed = [](KeyCode key, Event*) { FocusNavigator::share()->handleKey(key); };
    _listener = Retained<KeyListener>(keys);
    EventDispatcher::getInstance()->addListenerAtPriority(keys, kListenerPriority);
}

void FocusNavigator::enter(FocusScope* scope) {
    if (!scope) return;
    _scopes.erase(std::remove(_scopes.begin(), _scopes.end(), scope), _scopes.end());
    if (!_scopes.empty()) _scopes.back()->setFrameVisible(false);
    _scopes.push_back(scope);
    scope->setFrameVisible(_showing);
    listen();
}

void FocusNavigator::leave(FocusScope* scope) {
    bool wasActive = getActiveScope() == scope;
    _scopes.erase(std::remove(_scopes.begin(), _scopes.end(), scope), _scopes.end());
    if (wasActive && !_scopes.empty()) _scopes.back()->setFrameVisible(_showing);
}

bool FocusNavigator::handleKey(KeyCode key) {
    enum class Kind { NONE, MOVE, PRESS, BACK } kind = Kind::NONE;
    FocusScope::Direction direction = FocusScope::Direction::LEFT;
    switch (key) {
    case KeyCode::LEFT_ARROW:
    case KeyCode::DPAD_LEFT: kind = Kind::MOVE, direction = FocusScope::Direction::LEFT; break;
    case KeyCode::RIGHT_ARROW:
    case KeyCode::DPAD_RIGHT: kind = Kind::MOVE, direction = FocusScope::Direction::RIGHT; break;
    case KeyCode::UP_ARROW:
    case KeyCode::DPAD_UP: kind = Kind::MOVE, direction = FocusScope::Direction::UP; break;
    case KeyCode::DOWN_ARROW:
    case KeyCode::DPAD_DOWN: kind = Kind::MOVE, direction = FocusScope::Direction::DOWN; break;
    case KeyCode::ENTER:
    case KeyCode::DPAD_CENTER: kind = Kind::PRESS; break;
    case KeyCode::BACK: kind = Kind::BACK; break;
    default: return false;
    }
    FocusScope* scope = getActiveScope();
    if (!scope) return false;
    // The scope may close itself (Back on a dialog); it stays alive until this key is handled.
    Retained<FocusScope> keep(scope);
    switch (kind) {
    case Kind::MOVE:
        if (!_showing) {
            // The first arrow of a run only shows where the focus is.
            _showing = true;
            scope->setFrameVisible(true);
            return true;
        }
        return scope->move(direction);
    case Kind::PRESS:
        if (!_showing) {
            _showing = true;
            scope->setFrameVisible(true);
        }
        return scope->pressFocus();
    case Kind::BACK: return scope->back();
    case Kind::NONE: break;
    }
    return false;
}
