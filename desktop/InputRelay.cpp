/*
 * Feeds window input into the engine's queue by turning each SDL event into either a numbered
 * touch or a key code. Mouse, finger and Space events become touches that all pass through one
 * gate, which drops any that do not fit the ids currently held, so the queue sees matched begins
 * and ends. Other keys skip that gate and are queued directly. Positions go from window units to
 * frame pixels to view points, so the view and window size must be set before they come out right.
 */
#include "desktop/InputRelay.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>

#include "input/EventDispatcher.h"
#include "platform/View.h"

namespace desktop {

using engine::KeyCode;
using engine::Vec2;

void InputRelay::setView(const engine::View* view, int windowWidth, int windowHeight) {
    _view = view;
    _windowW = windowWidth;
    _windowH = windowHeight;
}

Vec2 InputRelay::toPoint(float wx, float wy) const {
    // With no view the window position is returned unchanged.
    if (!_view) return Vec2(wx, wy);
    const engine::Size& frame = _view->getFrameSize();
    // Scales window units to frame pixels: in a window 1280 wide over a frame 2560 wide, 100
    // becomes 200. A zero size skips the division.
    float px = _windowW > 0 ? wx * frame.width / float(_windowW) : wx;
    float py = _windowH > 0 ? wy * frame.height / float(_windowH) : wy;
    return _view->pixelToPoint(px, py);
}

Vec2 InputRelay::centre() const {
    if (!_view) return Vec2();
    engine::Rect r = _view->getVisibleRect();
    return Vec2(r.getMidX(), r.getMidY());
}

// The held set is updated before anything is queued, and an early return leaves both the set and
// the last point as they were.
void InputRelay::touch(Kind kind, int id, const Vec2& point) {
    bool held = _held.count(id) != 0;
    switch (kind) {
    case Kind::BEGAN:
        if (held) return; // a second press without a release (two buttons, a lost event): one touch
        _held.insert(id);
        break;
    case Kind::MOVED:
        if (!held) return;
        break;
    case Kind::ENDED:
    case Kind::CANCELLED:
        if (!held) return;
        _held.erase(id);
        break;
    }
    // Kept after the end too; cancelAll and the Space release reuse it because they have no
    // position of their own.
    _lastPoint[id] = point;
    auto* dispatcher = engine::EventDispatcher::getInstance();
    switch (kind) {
    case Kind::BEGAN: dispatcher->queueTouchBegan(id, point); break;
    case Kind::MOVED: dispatcher->queueTouchMoved(id, point); break;
    case Kind::ENDED: dispatcher->queueTouchEnded(id, point); break;
    case Kind::CANCELLED: dispatcher->queueTouchCancelled(id, point); break;
    }
}

std::optional<KeyCode> InputRelay::toKeyCode(SDL_Keycode key) {
    switch (key) {
    case SDLK_LEFT: return KeyCode::LEFT_ARROW;
    case SDLK_RIGHT: return KeyCode::RIGHT_ARROW;
    case SDLK_UP: return KeyCode::UP_ARROW;
    case SDLK_DOWN: return KeyCode::DOWN_ARROW;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return KeyCode::ENTER;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::BACK;
    case SDLK_BACKSPACE: return KeyCode::BACKSPACE;
    case SDLK_TAB: return KeyCode::TAB;
    default: return std::nullopt;
    }
}

bool InputRelay::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Fingers come as finger events too; their mouse echoes would make a second touch.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        touch(e.type == SDL_MOUSEBUTTONDOWN ? Kind::BEGAN : Kind::ENDED, kMouseId,
              toPoint(float(e.button.x), float(e.button.y)));
        return true;
    case SDL_MOUSEMOTION:
        // Motion counts only while the left button is down, so hovering is reported as not
        // handled.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) return false;
        touch(Kind::MOVED, kMouseId, toPoint(float(e.motion.x), float(e.motion.y)));
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are 0..1 of the window.
        Vec2 p =
            toPoint(e.tfinger.x * float(_windowW > 0 ? _windowW : 1), e.tfinger.y * float(_windowH > 0 ? _windowH : 1));
        auto it = _fingers.find(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            if (it != _fingers.end()) return true;
            // With ids 2 and 3 in use, lifting 2 makes the next finger 2 again, not 4.
            int id = kFirstFingerId; // the lowest free one, so ids stay small
            while (std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& f) { return f.second == id; })) ++id;
            _fingers[e.tfinger.fingerId] = id;
            touch(Kind::BEGAN, id, p);
        } else if (it != _fingers.end()) {
            int id = it->second;
            if (e.type == SDL_FINGERUP) {
                // The id was copied out first, since erasing invalidates the iterator.
                _fingers.erase(it);
                touch(Kind::ENDED, id, p);
            } else {
                touch(Kind::MOVED, id, p);
            }
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        // Auto-repeat is swallowed for every key, even one without a code.
        if (e.key.repeat) return true;
        if (e.key.keysym.sym == SDLK_SPACE) {
            // The release ends where the press began, even if the view has changed since.
            touch(down ? Kind::BEGAN : Kind::ENDED, kSpaceId, down ? centre() : _lastPoint[kSpaceId]);
            return true;
        }
        auto code = toKeyCode(e.key.keysym.sym);
        if (!code) return false;
        engine::EventDispatcher::getInstance()->queueKey(*code, down);
        return true;
    }
    default: return false;
    }
}

void InputRelay::cancelAll() {
    // Loops over a copy because touch erases from the held set.
    for (int id : std::set<int>(_held)) touch(Kind::CANCELLED, id, _lastPoint[id]);
    _fingers.clear();
}

} // namespace desktop
