/*
 * Turns a text list of taps into touches queued at exact frames of play. parse checks the text and
 * guarantees sorted taps that neither overlap nor overflow; the constructor sorts again but does
 * not check. After each frame prepareNextFrame queues whatever the next one must see.
 */
#include "desktop/TapPlan.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "desktop/PlayClock.h"
#include "input/EventDispatcher.h"

namespace desktop {

namespace {
// The whole text must be one number: "12x" stops early and fails, as do a leading space, a plus
// sign, 0, negatives and values too large for int.
bool readNumber(const std::string& text, int& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out >= 1;
}
} // namespace

bool TapPlan::parse(const std::string& text, std::vector<Tap>& taps, std::string& error) {
    taps.clear();
    if (text.empty()) {
        error = "--taps needs a list such as 120:10,300:40 (FRAME:LENGTH, comma separated)";
        return false;
    }
    size_t start = 0;
    // Using <= lets a trailing comma yield an empty last part, which is then refused: "120:10," is
    // an error.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t colon = part.find(':');
        Tap tap;
        if (colon == std::string::npos || !readNumber(part.substr(0, colon), tap.frame) ||
            !readNumber(part.substr(colon + 1), tap.length)) {
            error = "--taps: '" + part + "' is not FRAME:LENGTH with two whole numbers of 1 or more";
            return false;
        }
        // Written as a subtraction because the sum could overflow; later code adds frame and
        // length freely.
        if (tap.frame > std::numeric_limits<int>::max() - tap.length) {
            error = "--taps: '" + part + "' ends beyond the last frame a run can have";
            return false;
        }
        taps.push_back(tap);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::sort(taps.begin(), taps.end(), [](const Tap& a, const Tap& b) { return a.frame < b.frame; });
    for (size_t i = 1; i < taps.size(); ++i) {
        const Tap& before = taps[i - 1];
        // Once sorted, comparing neighbours is enough. 120:10 holds frames 120 to 129, so a tap at
        // 130 is accepted and one at 129 is refused.
        if (taps[i].frame < before.frame + before.length) {
            error = "--taps: the tap at frame " + std::to_string(taps[i].frame) + " starts while the one at frame " +
                    std::to_string(before.frame) + " is still down (one finger: let taps end before the next begins)";
            return false;
        }
    }
    return true;
}

TapPlan::TapPlan(std::vector<Tap> taps, PlayClock& clock, const engine::Vec2& point)
    : _taps(std::move(taps)), _point(point) {
    std::sort(_taps.begin(), _taps.end(), [](const Tap& a, const Tap& b) { return a.frame < b.frame; });
    clock.addObserver([this](const PlayClock& c) { prepareNextFrame(c); });
}

void TapPlan::prepareNextFrame(const PlayClock& clock) {
    // Before any level world exists there is no frame of play to aim at.
    if (clock.frame() == 0 && !clock.world()) return;
    const int next = clock.frame() + 1;
    auto* events = engine::EventDispatcher::getInstance();
    for (const Tap& tap : _taps) {
        // For 120:10 the touch begins in frame 120 and ends in frame 130. All taps share one touch
        // id, so if another starts at 130 the end must be queued first; the sorted order sees to
        // that.
        if (tap.frame + tap.length == next) events->queueTouchEnded(kTouchId, _point);
        if (tap.frame == next) events->queueTouchBegan(kTouchId, _point);
    }
}

} // namespace desktop
