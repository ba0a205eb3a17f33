#pragma once
// Touches planned by frame of play (tarbo --taps): each tap puts the touch down at a frame and keeps
// it down for a number of frames. The taps go through the event dispatcher's input queue, as the
// window's clicks do, so a headless run plays exactly as a player's fingers would.

#include <string>
#include <vector>

#include "core/Geometry.h"

namespace desktop {

class PlayClock;

class TapPlan {
public:
    struct Tap {
        int frame = 0;  ///< the frame of play whose input step sees the touch go down (1 or more)
        int length = 0; ///< frames the touch stays down (1 or more)
    };
    /// The touch id of planned taps (apart from the mouse, the Space bar, fingers and gamepads).
    static constexpr int kTouchId = 900;

    /// Reads "FRAME:LENGTH,FRAME:LENGTH,…" (taps in any order, none overlapping another). False, with
    /// one line in `error` naming the part and the fix, when the text is not such a list.
    static bool parse(const std::string& text, std::vector<Tap>& taps, std::string& error);

    /// Plays `taps` on the frames `clock` counts, touching at `point` (design space).
    TapPlan(std::vector<Tap> taps, PlayClock& clock, const engine::Vec2& point);

    const std::vector<Tap>& getTaps() const { return _taps; }

private:
    /// After frame `clock.frame()`: queues what the next frame's input step must deliver.
    void prepareNextFrame(const PlayClock& clock);

    std::vector<Tap> _taps; // sorted by frame
    engine::Vec2 _point;
};

} // namespace desktop
