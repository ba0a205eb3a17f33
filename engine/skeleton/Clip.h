#pragma once
// One animation played on one track of an animation state: its timing, its cross-fade, and the
// listeners that hear its start, end, completions and events.

#include <functional>
#include <string>

#include "core/RefCounted.h"
#include "skeleton/Animation.h"

namespace engine {

class Clip : public RefCounted {
public:
    using Listener = std::function<void(Clip* entry)>;
    using EventListener = std::function<void(Clip* entry, const SkeletonEvent& event)>;

    const Animation* getAnimation() const { return _animation; }
    const std::string& getAnimationName() const { return _animation->getName(); }
    int getTrack() const { return _track; }
    bool getLoop() const { return _loop; }
    /// Takes effect from the next update: a looping entry made non-looping completes at the end
    /// of its cycle.
    void setLoop(bool loop) { _loop = loop; }
    /// Seconds after the previous entry's start at which a queued entry starts.
    float getDelay() const { return float(_delay); }
    /// Seconds played since the entry started (negative while an entry on an empty track waits
    /// for its delay).
    float getTrackTime() const { return float(_trackTime); }
    /// Seconds into the current cycle (0..duration); a finished non-looping entry stays at the end.
    float getAnimationTime() const;
    /// Whether at least one cycle has been played to its end.
    bool isComplete() const;
    /// The cross-fade from the entry it replaced: its length and how far it has gone (seconds).
    float getMixDuration() const { return float(_mixDuration); }
    float getMixTime() const { return float(_mixTime); }
    /// The entry being faded out under this one, or nullptr.
    Clip* getMixingFrom() const { return _mixingFrom; }
    /// The entry queued to play after this one, or nullptr.
    Clip* getNext() const { return _next; }

    /// Called on the first update in which the entry plays.
    void setStartListener(Listener l) { _onStart = std::move(l); }
    /// Called once when the entry stops being the track's entry (replaced, followed by its queued
    /// successor, or cleared); the entry's listeners are dropped after it.
    void setEndListener(Listener l) { _onEnd = std::move(l); }
    /// Called at the end of every cycle of a looping entry, and once at the end of a non-looping one.
    void setCompleteListener(Listener l) { _onComplete = std::move(l); }
    /// Called for every event the entry's animation fires, once per cycle at the event's time.
    void setEventListener(EventListener l) { _onEvent = std::move(l); }

    ~Clip() override;

private:
    friend class TrackMixer;
    Clip(const Animation* animation, int track, bool loop) : _animation(animation), _track(track), _loop(loop) {}
    void clearListeners();

    const Animation* _animation;
    int _track;
    bool _loop;
    bool _started = false; // has had its first update
    double _delay = 0;     // queued: start time relative to the previous entry's start
    double _trackTime = 0;
    double _mixDuration = 0, _mixTime = 0;
    Clip* _mixingFrom = nullptr; // retained
    Clip* _next = nullptr;       // retained
    Listener _onStart, _onEnd, _onComplete;
    EventListener _onEvent;
};

} // namespace engine
