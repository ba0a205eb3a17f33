#pragma once
// Plays animations of one skeleton on numbered tracks: set and queued entries, loops, cross-fades,
// and the start / end / completion / event notifications of each entry.
//
// Timing rules (all times in seconds of the state's clock):
// - an entry's first update covers [0, dt]: events at time 0 fire then;
// - an event at time t fires once per cycle, in the update whose time span reaches t;
// - completion fires at the end of every cycle of a looping entry and once at the end of a
//   non-looping one, which then holds its last pose;
// - a queued entry with delay ≤ 0 starts when the cycle that plays when it is queued ends (for an
//   entry queued behind another queued entry: one full cycle after that one starts), plus the
//   delay; with delay > 0 it starts that many seconds after the previous entry started;
// - with a mix duration d for (from, to), the new entry fades in over d seconds while the old one
//   keeps playing beneath it; the old entry fires nothing more after its end notification.
// Notifications are collected during update() and delivered after the pose is applied, entry
// listener first, then the state's listener.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "skeleton/Clip.h"

namespace engine {

class Skeleton;
class SkeletonData;

class TrackMixer {
public:
    /// Plays animations of `data` (not retained: the owner keeps it alive).
    explicit TrackMixer(const SkeletonData* data);
    ~TrackMixer();
    TrackMixer(const TrackMixer&) = delete;
    TrackMixer& operator=(const TrackMixer&) = delete;

    static constexpr int kMaxTracks = 32;

    /// Plays `name` on `track` now, replacing its entry and dropping its queue. nullptr (and a
    /// log line) when the animation does not exist or the track is out of 0..kMaxTracks-1. The
    /// returned entry stays valid at least until its end notification.
    Clip* setAnimation(int track, const std::string& name, bool loop);
    Clip* setAnimation(int track, const Animation* animation, bool loop);
    /// Queues `name` behind the last entry of `track` (see the timing rules); on an empty track it
    /// starts after `delay` seconds. nullptr when the animation does not exist.
    Clip* addAnimation(int track, const std::string& name, bool loop, float delay);
    Clip* addAnimation(int track, const Animation* animation, bool loop, float delay);
    /// The entry playing on `track`, or nullptr.
    Clip* getCurrent(int track) const;
    /// Ends every track's entry (end notifications) and drops the queues.
    void clearTracks();
    void clearTrack(int track);

    /// Cross-fade length in seconds when `to` replaces `from` (names of animations of the data).
    /// False (with a log line) when either animation does not exist.
    bool setMix(const std::string& from, const std::string& to, float seconds);
    /// Cross-fade for pairs without their own mix (default 0: switch at once).
    void setDefaultMix(float seconds) { _defaultMix = seconds > 0 ? seconds : 0; }
    float getMix(const Animation* from, const Animation* to) const;

    /// Advances every track by dt seconds and collects notifications (delivered by drain()).
    void update(float dt);
    /// Poses `skeleton`: setup pose, then each track in order (higher tracks over lower ones).
    void apply(Skeleton& skeleton);
    /// Delivers the collected notifications (listeners may call back into the state).
    void drain();

    // The state's own listeners, called after the entry's for every entry.
    void setStartListener(Clip::Listener l) { _onStart = std::move(l); }
    void setEndListener(Clip::Listener l) { _onEnd = std::move(l); }
    void setCompleteListener(Clip::Listener l) { _onComplete = std::move(l); }
    void setEventListener(Clip::EventListener l) { _onEvent = std::move(l); }
    /// Drops every listener: the state's own and those of every entry (playing, queued, fading).
    void clearListeners();

private:
    enum class Note { START, END, COMPLETE, EVENT };
    struct Notification {
        Note type;
        Clip* entry; // retained until delivered
        const SkeletonEvent* event;
    };
    void queue(Note type, Clip* entry, const SkeletonEvent* event = nullptr);
    bool checkTrack(int track, const char* what) const;
    /// The data's animation called `name`, or nullptr with a log line naming the file.
    const Animation* findNamed(const std::string& name) const;
    void advance(int track, double dt);
    void advanceMix(Clip* entry, double dt);
    void collectTimedNotes(Clip* entry, double last, double now, bool first);
    void applyEntry(Clip* entry, BonePose* bones, SlotPose* slots, size_t depth);
    void endEntry(Clip* entry);
    /// Ends `from`, the track's current entry, for `to`: with mix > 0 (seconds) `to` fades in over it and
    /// takes the track's reference to it; otherwise `from` is released with its own fades.
    void handOver(Clip* from, Clip* to, float mix);
    void limitMixDepth(Clip* entry);
    /// Releases every entry that follows `owner` along `link` (its queue or its fades) and cuts the link.
    static void releaseChain(Clip* owner, Clip* Clip::*link);

    const SkeletonData* _data;
    std::vector<Clip*> _tracks; // retained; nullptr for an empty track
    std::map<std::pair<const Animation*, const Animation*>, float> _mixes;
    float _defaultMix = 0;
    std::vector<Notification> _notes;
    bool _draining = false;
    // Scratch poses for cross-fades, one pair per depth of fading entries.
    std::vector<std::vector<BonePose>> _scratchBones;
    std::vector<std::vector<SlotPose>> _scratchSlots;
    Clip::Listener _onStart, _onEnd, _onComplete;
    Clip::EventListener _onEvent;
};

} // namespace engine
