#pragma once
// tarbo --replay FILE: plays a replay's input back through the input queue, at the frames of play
// it was recorded at, and checks the play-state hash after every frame that has one. The first
// hash that differs names the frame where the outcome changed; by default the replay stops there.

#include <cstdint>
#include <string>

#include "desktop/PlayStateHash.h"
#include "desktop/ReplayFile.h"

namespace desktop {

class PlayClock;

class ReplayPlayer {
public:
    /// Where a replay stands.
    enum class Outcome {
        PLAYING,     ///< frames of play still to come
        AS_RECORDED, ///< it reached the recording's end with every hash as recorded
        DIFFERS,     ///< a hash differs (firstDifference() says where)
        CUT_SHORT,   ///< the run ended before the recording's end
    };
    /// The touch id of the replay's first finger (the second is one more, and so on).
    static constexpr int kFirstTouchId = 800;
    /// The most frames a replay waits for its level's first frame of play (a minute).
    static constexpr int kMostFramesBeforePlay = 3600;

    /// Plays `replay` on the frames `clock` counts; `name` stands for it in messages.
    ReplayPlayer(ReplayFile replay, PlayClock& clock, std::string name);

    /// Whether to stop at the first hash that differs (the default) or play on to the end.
    void setStopAtDifference(bool stop) { _stopAtDifference = stop; }
    /// True once the run should stop: the end is reached, or a hash differed and it stops there.
    bool isDone() const;
    /// Tells the player the run is over (the program quit or ran out of frames); a replay that had
    /// not reached its end is cut short.
    void runEnded();

    /// Where the replay stands now.
    Outcome getOutcome() const { return _outcome; }
    /// The first frame whose hash differs from the recording's; 0 when none did.
    int firstDifference() const { return _firstDifference; }
    /// The last frame of play that ran.
    int lastFrame() const { return _lastFrame; }
    /// Whether the level file differs from the one recorded (known from the first frame of play).
    bool levelFileChanged() const { return _levelFileChanged; }
    /// One line on how the replay went (outcome, frames, and where it changed).
    std::string report() const;
    /// The replay being played (owned by the player).
    const ReplayFile& getReplay() const { return _replay; }

private:
    void onFrame(const PlayClock& clock);
    /// Compares the hash after `frame` with the recorded one.
    void check(int frame, uint64_t recorded);
    /// Queues the input of frame `frame` and of any earlier frame not queued yet.
    void queueThrough(int frame);

    ReplayFile _replay;
    std::string _name;
    PlayStateHash _hash;
    Outcome _outcome = Outcome::PLAYING;
    bool _stopAtDifference = true;
    bool _endReached = false;
    size_t _nextInput = 0;
    size_t _nextHash = 0;
    int _lastFrame = 0;
    int _lastMatch = 0; // the last frame whose hash was as recorded
    int _firstDifference = 0;
    uint64_t _differentHash = 0, _recordedHash = 0;
    int _hashesChecked = 0;
    int _framesBeforePlay = 0;
    bool _levelFileChanged = false;
};

} // namespace desktop
