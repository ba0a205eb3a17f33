/*
 * Turns a text script into a list of events sorted by frame, then replays it through the engine's
 * input queue. Parsing makes two passes: the first checks each line on its own, the second walks
 * the sorted events to check that the touch goes down and up in a sensible order. Only a script
 * that passes both replaces the current one and rewinds the cursor. After that, the per-frame call
 * moves the cursor forward and never back, so each event is queued once per successful parse.
 */
#include "desktop/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "core/Files.h"
#include "input/EventDispatcher.h"

namespace desktop {

using engine::KeyCode;

namespace {

struct NamedKey {
    const char* name;
    KeyCode key;
};
// Names must be lower case, since a lookup lowers only the script's word. The order here is the
// order shown in messages.
constexpr NamedKey kKeys[] = {
    {"left", KeyCode::LEFT_ARROW},
    {"right", KeyCode::RIGHT_ARROW},
    {"up", KeyCode::UP_ARROW},
    {"down", KeyCode::DOWN_ARROW},
    {"enter", KeyCode::ENTER},
    {"back", KeyCode::BACK},
    {"escape", KeyCode::ESCAPE},
    {"backspace", KeyCode::BACKSPACE},
    {"tab", KeyCode::TAB},
    {"dpad-left", KeyCode::DPAD_LEFT},
    {"dpad-right", KeyCode::DPAD_RIGHT},
    {"dpad-up", KeyCode::DPAD_UP},
    {"dpad-down", KeyCode::DPAD_DOWN},
    {"dpad-center", KeyCode::DPAD_CENTER},
};

// Longer than any run anyone waits for (about 13 days at 60 frames a second).
constexpr double kLastFrame = 1e8;

/// A whole-text number (no trailing characters); false otherwise.
bool readNumber(const std::string& text, double& out) {
    // strtod reads an empty text as 0 and stops at its end, which would pass the check below.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The finite check turns away "inf", "nan" and numbers too large for a double.
    return end && *end == '\0' && std::isfinite(out);
}

/// WHEN: a frame number from 1, or seconds followed by "s".
bool readWhen(const std::string& text, int& frame, std::string& why) {
    double value = 0;
    if (!text.empty() && (text.back() == 's' || text.back() == 'S')) {
        // The upper bound is tested before rounding, so the result always fits an int.
        if (!readNumber(text.substr(0, text.size() - 1), value) || value < 0 || value * 60 > kLastFrame) {
            why = "'" + text + "' is not a time (seconds from the start, such as 2.5s)";
            return false;
        }
        // 0s is frame 1, and 2.5s is 1 + 150 = frame 151.
        frame = 1 + int(std::lround(value * 60));
        return true;
    }
    // A fraction without the "s", such as 2.5, is refused rather than rounded.
    if (!readNumber(text, value) || value != std::floor(value) || value < 1 || value > kLastFrame) {
        why = "'" + text + "' is not a frame number (1 or more) nor a time such as 2.5s";
        return false;
    }
    frame = int(value);
    return true;
}

} // namespace

std::optional<KeyCode> InputScript::keyNamed(const std::string& name) {
    std::string lower = name;
    // The unsigned char matters: tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const NamedKey& k : kKeys)
        if (lower == k.name) return k.key;
    return std::nullopt;
}

std::string InputScript::keyNames() {
    std::string out;
    for (const NamedKey& k : kKeys) {
        if (!out.empty()) out += ' ';
        out += k.name;
    }
    return out;
}

bool InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
    std::vector<Event> events;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    // Reads lineNo by reference, so the second pass can point it at an earlier line. It always
    // returns false, letting callers report and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = "tarbo: script " + name + " line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(lines, raw)) {
        ++lineNo;
        // Cut before splitting, so a comment may follow an event. Blank and comment-only lines
        // still count in the line number.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        Event e;
        e.line = lineNo;
        std::string why;
        if (!readWhen(w[0], e.frame, why)) return fail(why);
        if (w.size() < 2) return fail("a time needs an event after it (down, move, up, press or release)");
        const std::string& what = w[1];
        if (what == "down" || what == "move" || what == "up") {
            // The count includes WHEN and WHAT, so a point makes four words and a key three.
            if (w.size() != 4) return fail("'" + what + "' takes a point: X Y in design points (such as 640 160)");
            double x = 0, y = 0;
            if (!readNumber(w[2], x) || !readNumber(w[3], y))
                return fail("'" + w[2] + " " + w[3] + "' is not a point (two numbers, such as 640 160)");
            e.kind = what == "down" ? Kind::TOUCH_DOWN : what == "move" ? Kind::TOUCH_MOVE : Kind::TOUCH_UP;
            e.point = engine::Vec2(float(x), float(y));
        } else if (what == "press" || what == "release") {
            if (w.size() != 3) return fail("'" + what + "' takes one key name (" + keyNames() + ")");
            auto key = keyNamed(w[2]);
            if (!key) return fail("'" + w[2] + "' is not a key the game knows (" + keyNames() + ")");
            e.kind = what == "press" ? Kind::KEY_PRESS : Kind::KEY_RELEASE;
            e.key = *key;
        } else {
            return fail("'" + what + "' is not an event (down, move, up, press or release)");
        }
        events.push_back(e);
    }

    // Lines may come in any order; a frame's events keep theirs.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // Checked after sorting because time decides, not line order: "20 up 5 5" written above "10
    // down 5 5" is valid. Keys are not paired, and a touch may still be down when the script ends.
    bool down = false;
    for (const Event& e : events) {
        lineNo = e.line;
        if (e.kind == Kind::TOUCH_DOWN) {
            if (down) return fail("the touch goes down again before it went up");
            down = true;
        } else if (e.kind == Kind::TOUCH_MOVE || e.kind == Kind::TOUCH_UP) {
            if (!down)
                return fail(std::string("the touch ") + (e.kind == Kind::TOUCH_UP ? "goes up" : "moves") +
                            " but is not down");
            // A move keeps the touch down; an up frees it for another down.
            down = e.kind == Kind::TOUCH_MOVE;
        }
    }
    // Reached only when every check has passed; a failed parse leaves the earlier events and
    // cursor untouched.
    _events = std::move(events);
    _next = 0;
    error.clear();
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::string text;
    // A failed read also leaves the loaded script as it was.
    if (engine::Files::readRegular(path, text) != engine::Files::ReadStatus::OK) {
        error = "tarbo: cannot read the script '" + path + "'; pass --script with a text file of input events";
        return false;
    }
    return parse(text, path, error);
}

// A repeated or lower frame number queues nothing new. After a jump from frame 10 to 15, the
// events of 11 to 15 all go in this call.
void InputScript::queueFrame(int frame) {
    auto* dispatcher = engine::EventDispatcher::getInstance();
    // Events of frames already run (a script that starts late) go at once, in order.
    while (_next < _events.size() && _events[_next].frame <= frame) {
        const Event& e = _events[_next++];
        switch (e.kind) {
        case Kind::TOUCH_DOWN: dispatcher->queueTouchBegan(kTouchId, e.point); break;
        case Kind::TOUCH_MOVE: dispatcher->queueTouchMoved(kTouchId, e.point); break;
        case Kind::TOUCH_UP: dispatcher->queueTouchEnded(kTouchId, e.point); break;
        case Kind::KEY_PRESS: dispatcher->queueKey(e.key, true); break;
        case Kind::KEY_RELEASE: dispatcher->queueKey(e.key, false); break;
        }
    }
}

} // namespace desktop
