/*
 * Numbers the keys that key listeners receive; BACK and ESCAPE share the value 6, so one switch
 * cannot list both.
 */
#pragma once
// The engine's key codes.

namespace engine {

enum class KeyCode : int {
    NONE = 0,
    BACK = 6,
    ESCAPE = 6,
    BACKSPACE = 7,
    TAB = 8,
    SPACE = 59,
    LEFT_ARROW = 26,
    RIGHT_ARROW = 27,
    UP_ARROW = 28,
    DOWN_ARROW = 29,
    DPAD_LEFT = 159,
    DPAD_RIGHT = 160,
    DPAD_UP = 161,
    DPAD_DOWN = 162,
    DPAD_CENTER = 163,
    ENTER = 164,
};

} // namespace engine
