#pragma once
// `tarbo --script FILE`: timed input from the program's first frame, for tests, bug reports and
// demos. Each event is queued into the event dispatcher's input queue right before its frame, the
// same way the window's mouse and keys are, so a script plays exactly like a player would.
//
// The format (also in docs/formats.md and `tarbo --help`), one event a line, '#' starts a comment:
//
//     WHEN   WHAT     ARGUMENTS
//     120    down     640 160     a touch goes down at (640, 160) of the 1280 × 720 design space
//     121    move     700 160     the touch moves there
//     122    up       700 160     the touch lifts there
//     2.5s   press    enter       a key goes down (left right up down enter back …)
//     2.6s   release  enter       and up
//
// WHEN is a frame number (1 = the program's first frame) or seconds from the start followed by "s"
// (frame 1 + seconds × 60, rounded). Points are design points, origin at the bottom left, y up.

#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "input/KeyCode.h"

namespace desktop {

class InputScript {
public:
    enum class Kind { TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP, KEY_PRESS, KEY_RELEASE };
    struct Event {
        int frame = 1; ///< delivered at the start of this frame (1 = the first)
        Kind kind = Kind::TOUCH_DOWN;
        engine::Vec2 point;                          ///< touches: design points
        engine::KeyCode key = engine::KeyCode::NONE; ///< keys
        int line = 0;                                ///< where it stands in the script
    };

    /// The touch id a script's touches use (apart from the mouse's, the fingers' and a game
    /// controller's, so that a controller in use during a script does not end the script's touch).
    static constexpr int kTouchId = 1001;

    /// Reads a script; `name` stands for it in errors. False, with one line naming the script's line
    /// and what is wrong with it in `error`, for a broken script (nothing is kept then).
    bool parse(const std::string& text, const std::string& name, std::string& error);
    /// Reads the script file at `path`; false with the error when it cannot be read or is broken.
    bool load(const std::string& path, std::string& error);

    /// Queues the events of `frame` into the input queue, in script order. Call it once per frame,
    /// before the frame runs, with frames counted from 1.
    void queueFrame(int frame);

    const std::vector<Event>& getEvents() const { return _events; }
    /// The frame of the last event (0 for an empty script).
    int getLastFrame() const { return _events.empty() ? 0 : _events.back().frame; }
    bool isEmpty() const { return _events.empty(); }

    /// The key a script names ("enter", "left", "dpad-up", …), or nothing.
    static std::optional<engine::KeyCode> keyNamed(const std::string& name);
    /// The key names a script may use, space-separated (for messages and help).
    static std::string keyNames();

private:
    std::vector<Event> _events; // sorted by frame, script order kept within a frame
    size_t _next = 0;           // the first event not queued yet
};

} // namespace desktop
