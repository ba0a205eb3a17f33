#pragma once
// The engine's key codes.

namespace engine {

enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_ESCAPE = 6,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_SPACE = 59,
    KEY_LEFT_ARROW = 26,
    KEY_RIGHT_ARROW = 27,
    KEY_UP_ARROW = 28,
    KEY_DOWN_ARROW = 29,
    KEY_DPAD_LEFT = 159,
    KEY_DPAD_RIGHT = 160,
    KEY_DPAD_UP = 161,
    KEY_DPAD_DOWN = 162,
    KEY_DPAD_CENTER = 163,
    KEY_ENTER = 164,
};

} // namespace engine
