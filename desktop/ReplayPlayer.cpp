/*
 * Plays recorded input into the game and judges the play by its recorded hashes. The clock calls
 * onFrame once a frame has run; it hashes that frame, compares the result, and only then queues
 * input for the frame to come. The cursors _nextInput and _nextHash move forward only, so both
 * recorded lists must be in frame order. runEnded settles a replay that is still PLAYING, and
 * report puts the collected state into words.
 */
#include "desktop/ReplayPlayer.h"

#include <algorithm>

#include "desktop/PlayClock.h"
#include "input/EventDispatcher.h"
#include "world/WorldGame.h"

namespace desktop {

using Kind = ReplayFile::Input::Kind;

namespace {

/// The last frame a replay covers: its end, or (a run that broke off) its last line.
int lastFrameOf(const ReplayFile& replay) {
    // A recording without an end line has endFrame 0, and its last line may be input or a hash.
    // With the last input at frame 130 and the last hash at 120, the result is 130; with neither,
    // it is 0.
    if (replay.endFrame > 0) return replay.endFrame;
    int last = 0;
    if (!replay.inputs.empty()) last = replay.inputs.back().frame;
    if (!replay.hashes.empty()) last = std::max(last, replay.hashes.back().frame);
    return last;
}

} // namespace

ReplayPlayer::ReplayPlayer(ReplayFile replay, PlayClock& clock, std::string name)
    : _replay(std::move(replay)), _name(std::move(name)) {
    // The callback holds this player's address, so the player must stay in place and alive for as
    // long as the clock calls its observers.
    clock.addObserver([this](const PlayClock& c) { onFrame(c); });
}

bool ReplayPlayer::isDone() const {
    if (_outcome == Outcome::AS_RECORDED || _outcome == Outcome::CUT_SHORT) return true;
    // When the replay plays on past a difference, the outcome is already DIFFERS, so only
    // _endReached can tell that it is over.
    if (_outcome == Outcome::DIFFERS) return _stopAtDifference || _endReached;
    return false;
}

void ReplayPlayer::runEnded() {
    if (_outcome == Outcome::PLAYING) _outcome = Outcome::CUT_SHORT;
}

void ReplayPlayer::queueThrough(int frame) {
    auto* events = engine::EventDispatcher::getInstance();
    // Stops at the first later input and keeps its place, so a repeated call queues nothing twice.
    // For inputs at frames 1, 1 and 5, queueThrough(1) takes two and leaves the third.
    for (; _nextInput < _replay.inputs.size() && _replay.inputs[_nextInput].frame <= frame; ++_nextInput) {
        const ReplayFile::Input& input = _replay.inputs[_nextInput];
        // Finger numbers start at 1: finger 1 becomes touch 800 and finger 2 becomes 801. Keys
        // have no use for the id.
        const int id = kFirstTouchId + input.finger - 1;
        switch (input.kind) {
        case Kind::DOWN: events->queueTouchBegan(id, input.point); break;
        case Kind::MOVE: events->queueTouchMoved(id, input.point); break;
        case Kind::UP: events->queueTouchEnded(id, input.point); break;
        case Kind::CANCEL: events->queueTouchCancelled(id, input.point); break;
        case Kind::PRESS: events->queueKey(input.key, true); break;
        case Kind::RELEASE: events->queueKey(input.key, false); break;
        }
    }
}

void ReplayPlayer::check(int frame, uint64_t recorded) {
    ++_hashesChecked;
    if (_hash.value() == recorded) {
        // Matches after the first difference are counted but no longer move _lastMatch, which must
        // stay before _firstDifference for the range in report to make sense.
        if (_firstDifference == 0) _lastMatch = frame;
        return;
    }
    if (_firstDifference == 0) {
        _firstDifference = frame;
        _differentHash = _hash.value();
        _recordedHash = recorded;
    }
    _outcome = Outcome::DIFFERS;
}

void ReplayPlayer::onFrame(const PlayClock& clock) {
    if (isDone() || _endReached) return;
    const int frame = clock.frame();
    if (frame == 0) {
        // A level that never starts (its file is missing or broken) ends the replay.
        if (++_framesBeforePlay > kMostFramesBeforePlay) _outcome = Outcome::CUT_SHORT;
        // The level world is there and runs its first frame next: its input goes in now.
        if (clock.world()) queueThrough(1);
        return;
    }
    _lastFrame = frame;
    _hash.addFrame(frame, clock.world());
    if (frame == 1 && _replay.hasMapHash) {
        bool found = false;
        _levelFileChanged = PlayStateHash::ofLevelFile(_replay.level, found) != _replay.mapHash;
    }
    // Hashes for frames already gone by are stepped over without a comparison, as the state they
    // describe is no longer there.
    for (; _nextHash < _replay.hashes.size() && _replay.hashes[_nextHash].frame <= frame; ++_nextHash)
        if (_replay.hashes[_nextHash].frame == frame) check(frame, _replay.hashes[_nextHash].value);
    if (frame >= lastFrameOf(_replay)) {
        // The end hash is a check of its own, so a last frame that also has an ordinary hash
        // counts twice in _hashesChecked.
        if (_replay.endFrame > 0) check(frame, _replay.endHash);
        _endReached = true;
        if (_outcome == Outcome::PLAYING) _outcome = Outcome::AS_RECORDED;
        return;
    }
    // A difference found just above may have ended the replay; then no more input goes into the
    // queue.
    if (isDone()) return;
    queueThrough(frame + 1);
}

std::string ReplayPlayer::report() const {
    const std::string head = "tarbo: replay " + _name + ": ";
    const int end = lastFrameOf(_replay);
    switch (_outcome) {
    case Outcome::PLAYING: return head + "still playing at frame " + std::to_string(_lastFrame) + " of play";
    case Outcome::AS_RECORDED:
        return head + std::to_string(_lastFrame) + " frames of play, " + std::to_string(_hashesChecked) +
               (_hashesChecked == 1 ? " hash" : " hashes") + " as recorded";
    case Outcome::DIFFERS: {
        // With a match at frame 60 and a difference at 120, this says frames 61 to 120. Without
        // any match, the range starts at frame 1.
        std::string since = _lastMatch > 0 ? "it was as recorded at frame " + std::to_string(_lastMatch) +
                                                 ", so it changed in frames " + std::to_string(_lastMatch + 1) +
                                                 " to " + std::to_string(_firstDifference)
                                           : "it changed in frames 1 to " + std::to_string(_firstDifference);
        std::string line = head + "the play differs from the recording at frame " + std::to_string(_firstDifference) +
                           " of play (hash " + PlayStateHash::hex(_differentHash) + ", recorded " +
                           PlayStateHash::hex(_recordedHash) + "); " + since;
        if (_levelFileChanged) line += "; the level file has been edited since the recording";
        return line;
    }
    case Outcome::CUT_SHORT:
        if (_lastFrame == 0)
            return head + "no frame of play ran (level " + std::to_string(_replay.level) + " did not start)";
        return head + "the run ended at frame " + std::to_string(_lastFrame) +
               " of play, before the recording's end at frame " + std::to_string(end);
    }
    return head;
}

} // namespace desktop
