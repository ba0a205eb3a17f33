/*
 * Plays clips on numbered tracks, with queues and cross-fades, and writes the resulting pose into
 * a skeleton. Each track holds its current clip, which links forward to the clips queued after it
 * and backward to those it is fading out from; the track and the links each own one reference.
 * update moves time on and only records what happened as notes, drain delivers the notes to
 * listeners, and apply computes the pose from the times update left behind. Keeping listeners out
 * of the time step means they cannot change the tracks while update walks them.
 */
#include "skeleton/TrackMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Log.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonData.h"

namespace engine {

namespace {
// Frame times are sums of float steps: sixty steps of 1/60 s count as one second.
constexpr double kEps = 1e-6;
// A burst of cycles in one update (a tiny animation, a long step) is capped to the latest ones.
constexpr double kMaxCyclesPerUpdate = 64;
// Cross-fades stacked deeper than this drop their oldest entry.
constexpr size_t kMaxMixDepth = 8;

// Adding 0.5 rounds to the nearest value, as the cast truncates: 10 to 20 at t = 0.25 is 12.5,
// plus 0.5 gives 13. With t within 0..1 the result stays in the range of a byte.
uint8_t lerp8(uint8_t a, uint8_t b, float t) { return uint8_t(float(a) + (float(b) - float(a)) * t + 0.5f); }
} // namespace

TrackMixer::TrackMixer(const SkeletonData* data) : _data(data) {
    // Sized once: applyEntry keeps references into these while it recurses.
    _scratchBones.resize(kMaxMixDepth + 1);
    _scratchSlots.resize(kMaxMixDepth + 1);
}

// Walks from the newest clip to the oldest and cuts the chain at the eighth link, so the new clip
// and seven older ones remain. That keeps the recursion in applyEntry within its scratch buffers.
void TrackMixer::limitMixDepth(Clip* entry) {
    size_t depth = 0;
    for (Clip* e = entry; e->_mixingFrom; e = e->_mixingFrom)
        if (++depth >= kMaxMixDepth) {
            releaseChain(e, &Clip::_mixingFrom);
            break;
        }
}

TrackMixer::~TrackMixer() {
    for (Clip* e : _tracks)
        if (e) {
            releaseChain(e, &Clip::_next);
            releaseChain(e, &Clip::_mixingFrom);
            e->release();
        }
    for (auto& n : _notes) n.entry->release();
}

// Releases everything reachable from `owner` over one kind of link, but not `owner` itself. Each
// link is cleared before the release, because a clip may live on through a note and must not keep
// pointing at a neighbour it no longer owns.
void TrackMixer::releaseChain(Clip* owner, Clip* Clip::*link) {
    // Iterative, so that a long queue cannot recurse deeply through destructors.
    Clip* first = owner->*link;
    while (first) {
        Clip* next = first->*link;
        first->*link = nullptr;
        first->release();
        first = next;
    }
    owner->*link = nullptr;
}

bool TrackMixer::checkTrack(int track, const char* what) const {
    if (track >= 0 && track < kMaxTracks) return true;
    log("skeleton: %s: %s on track %d: tracks are 0..%d", _data->getFile().c_str(), what, track, kMaxTracks - 1);
    return false;
}

// The note holds its own reference, since the clip may leave its track before delivery. drain
// gives it back, or the destructor for notes never delivered.
void TrackMixer::queue(Note type, Clip* entry, const SkeletonEvent* event) {
    entry->retain();
    _notes.push_back({type, entry, event});
}

const Animation* TrackMixer::findNamed(const std::string& name) const {
    const Animation* a = _data->findAnimation(name);
    if (!a) log("skeleton: %s: no animation \"%s\"", _data->getFile().c_str(), name.c_str());
    return a;
}

Clip* TrackMixer::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* a = findNamed(name);
    return a ? setAnimation(track, a, loop) : nullptr;
}

// Replaces the current clip at once and drops its queue. A clip that never started has shown
// nothing, so there is no fade from it.
Clip* TrackMixer::setAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || !checkTrack(track, "setAnimation")) return nullptr;
    if (size_t(track) >= _tracks.size()) _tracks.resize(size_t(track) + 1, nullptr);
    auto* entry = new Clip(animation, track, loop);
    if (Clip* cur = _tracks[size_t(track)]) {
        releaseChain(cur, &Clip::_next);
        handOver(cur, entry, cur->_started ? getMix(cur->_animation, animation) : 0);
    }
    _tracks[size_t(track)] = entry;
    // Runs after the new clip is in place, so a listener told of the old one's end already sees
    // its successor. The START of the new clip is queued only by the next update.
    drain();
    return entry;
}

Clip* TrackMixer::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const Animation* a = findNamed(name);
    return a ? addAnimation(track, a, loop, delay) : nullptr;
}

Clip* TrackMixer::addAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || !checkTrack(track, "addAnimation")) return nullptr;
    if (size_t(track) >= _tracks.size()) _tracks.resize(size_t(track) + 1, nullptr);
    if (!std::isfinite(delay)) delay = 0;
    Clip* last = _tracks[size_t(track)];
    auto* entry = new Clip(animation, track, loop);
    if (!last) {
        // Nothing plays: the entry becomes current and waits out its delay.
        entry->_trackTime = -std::max(double(delay), 0.0);
        _tracks[size_t(track)] = entry;
        return entry;
    }
    bool lastIsCurrent = true;
    while (last->_next) {
        last = last->_next;
        lastIsCurrent = false;
    }
    // The start is measured in the track time of the clip before it. A delay of 0 or less counts
    // from that clip's end, so negative values overlap. Take a looping clip of 2 s that has played
    // 4.5 s: its current cycle ends at 2 * (1 + 2) = 6, and a delay of -0.5 gives 5.5. A clip that
    // is itself still queued has played nothing, so its plain duration is used.
    double start = delay;
    if (delay <= 0) {
        double d = last->_animation->getDuration();
        if (lastIsCurrent) {
            double played = std::max(last->_trackTime, 0.0);
            if (d <= kEps)
                start += played;
            else if (last->_loop)
                start += d * (1 + std::floor(played / d));
            else
                start += std::max(d, played);
        } else {
            start += d;
        }
        start = std::max(start, 0.0);
    }
    entry->_delay = start;
    last->_next = entry; // the chain holds the reference
    return entry;
}

Clip* TrackMixer::getCurrent(int track) const {
    return track >= 0 && size_t(track) < _tracks.size() ? _tracks[size_t(track)] : nullptr;
}

void TrackMixer::endEntry(Clip* entry) { queue(Note::END, entry); }

// Ends `from` and either passes the track's reference on to the fade or gives it up. END is queued
// when the fade begins, not when it finishes. Clips that `from` was itself fading out stay linked
// beneath it, unless there is no fade.
void TrackMixer::handOver(Clip* from, Clip* to, float mix) {
    endEntry(from);
    if (mix > 0) {
        to->_mixingFrom = from; // takes the track's reference
        to->_mixDuration = mix;
        limitMixDepth(to);
    } else {
        releaseChain(from, &Clip::_mixingFrom);
        from->release();
    }
}

void TrackMixer::clearTrack(int track) {
    Clip* cur = getCurrent(track);
    if (!cur) return;
    _tracks[size_t(track)] = nullptr;
    // Queued clips are dropped without an END note; only the current clip gets one.
    releaseChain(cur, &Clip::_next);
    releaseChain(cur, &Clip::_mixingFrom);
    endEntry(cur);
    cur->release();
    drain();
}

void TrackMixer::clearTracks() {
    // Saved rather than reset to false, so that a call from inside a listener leaves the outer
    // drain in charge of delivery.
    bool wasDraining = _draining;
    _draining = true; // deliver once, after every track is cleared
    for (size_t i = 0; i < _tracks.size(); ++i) clearTrack(int(i));
    _draining = wasDraining;
    drain();
}

bool TrackMixer::setMix(const std::string& from, const std::string& to, float seconds) {
    const Animation* a = _data->findAnimation(from);
    const Animation* b = _data->findAnimation(to);
    if (!a || !b) {
        log("skeleton: %s: setMix(\"%s\", \"%s\"): no animation \"%s\"", _data->getFile().c_str(), from.c_str(),
            to.c_str(), (!a ? from : to).c_str());
        return false;
    }
    // The pair is directional, and a stored 0 is not the same as no entry: it forces a hard switch
    // even when the default mix is longer.
    _mixes[{a, b}] = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return true;
}

float TrackMixer::getMix(const Animation* from, const Animation* to) const {
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? _defaultMix : it->second;
}

// ---- time ----------------------------------------------------------------------------------

void TrackMixer::update(float dt) {
    // A step of 0 still runs advance, which starts waiting clips and queues their events at time
    // 0.
    double step = std::isfinite(dt) && dt > 0 ? dt : 0;
    for (size_t i = 0; i < _tracks.size(); ++i)
        if (_tracks[i]) advance(int(i), step);
}

void TrackMixer::advance(int track, double remaining) {
    for (;;) {
        Clip* e = _tracks[size_t(track)];
        // Negative time is the delay left to wait. With 0.5 s left and a step of 0.6 s the clip
        // starts now and plays the surplus 0.1 s.
        if (e->_trackTime < 0) {
            // Waiting for its delay on a track that was empty.
            e->_trackTime += remaining;
            if (e->_trackTime < -kEps) return;
            remaining = std::max(e->_trackTime, 0.0);
            e->_trackTime = 0;
        }
        bool first = !e->_started;
        if (first) {
            e->_started = true;
            queue(Note::START, e);
        }
        double last = e->_trackTime, now = last + remaining;
        Clip* next = e->_next;
        if (!next || now + kEps < next->_delay) {
            collectTimedNotes(e, last, now, first);
            e->_trackTime = now;
            advanceMix(e, remaining);
            return;
        }
        // The queued entry takes over inside this update; the rest of the time goes to it.
        double switchAt = std::max(next->_delay, last);
        // The old clip plays exactly up to the switch. At 0.9 s with a step of 0.2 s and a
        // successor due at 1.0, it gets 0.1 s and the successor the other 0.1 s in the next turn
        // of the loop, which may switch again.
        collectTimedNotes(e, last, switchAt, first);
        e->_trackTime = switchAt;
        advanceMix(e, switchAt - last);
        remaining = std::max(now - switchAt, 0.0);

        e->_next = nullptr; // the track takes over the chain's reference to `next`
        handOver(e, next, getMix(e->_animation, next->_animation));
        _tracks[size_t(track)] = next;
    }
}

// Moves every clip in the fade chain on, deepest first, without collecting notes for them. When
// this fade is complete, the whole chain under it goes, including older fades still unfinished.
void TrackMixer::advanceMix(Clip* entry, double dt) {
    Clip* from = entry->_mixingFrom;
    if (!from) return;
    from->_trackTime += dt;
    advanceMix(from, dt);
    entry->_mixTime += dt;
    if (entry->_mixTime + kEps >= entry->_mixDuration) {
        releaseChain(entry, &Clip::_mixingFrom);
    }
}

void TrackMixer::collectTimedNotes(Clip* e, double last, double now, bool first) {
    const Animation* a = e->_animation;
    const auto& events = a->getEvents();
    double d = a->getDuration();
    // Covers the times after `last` up to and including `now`, so consecutive updates neither
    // repeat nor miss an event. The first step also includes `last`, or events at time 0 would
    // never fire.
    auto reached = [&](double t) { return (first ? t >= last - kEps : t > last + kEps) && t <= now + kEps; };
    // Handled apart because the cycle arithmetic below divides by the duration.
    if (d <= kEps) {
        // A zero-length animation: one "cycle" per update when looping, else just the first.
        if (!first && !e->_loop) return;
        for (const auto& ev : events) queue(Note::EVENT, e, &ev);
        queue(Note::COMPLETE, e);
        return;
    }
    if (!e->_loop) {
        for (const auto& ev : events)
            if (reached(ev.time)) queue(Note::EVENT, e, &ev);
        if (d > last + kEps && d <= now + kEps) queue(Note::COMPLETE, e);
        return;
    }
    // Walks each cycle the step touches. For a 1 s loop going from 0.9 to 2.1 these are cycles 0
    // to 2: an event at 0.5 fires once, at 1.5, and COMPLETE is queued for 1 and for 2.
    double firstCycle = std::floor(last / d), lastCycle = std::floor((now + kEps) / d);
    firstCycle = std::max(firstCycle, lastCycle - kMaxCyclesPerUpdate);
    for (double k = firstCycle; k <= lastCycle; k += 1) {
        double base = k * d;
        for (const auto& ev : events)
            if (reached(base + ev.time)) queue(Note::EVENT, e, &ev);
        double end = base + d;
        if (end > last + kEps && end <= now + kEps) queue(Note::COMPLETE, e);
    }
}

void TrackMixer::clearListeners() {
    _onStart = _onEnd = _onComplete = nullptr;
    _onEvent = nullptr;
    for (Clip* e : _tracks) {
        for (Clip* q = e; q; q = q->_next) q->clearListeners();
        for (Clip* f = e ? e->_mixingFrom : nullptr; f; f = f->_mixingFrom) f->clearListeners();
    }
}

namespace {
// A listener may drop the very listeners it belongs to (its node given back to the skeleton cache
// and cleaned up from inside its own completion): each is called through a copy that lives until
// it returns.
template <class F, class... A>
void notify(const F& listener, A&&... args) {
    if (!listener) return;
    F keep = listener;
    keep(std::forward<A>(args)...);
}
} // namespace

void TrackMixer::drain() {
    if (_draining) return;
    _draining = true;
    // Listeners may queue more (a completion that sets the next animation): deliver until empty.
    for (size_t i = 0; i < _notes.size(); ++i) {
        // A copy, because a listener may queue more notes and make the vector reallocate.
        Notification n = _notes[i];
        Clip* e = n.entry;
        switch (n.type) {
        case Note::START:
            notify(e->_onStart, e);
            notify(_onStart, e);
            break;
        case Note::END:
            notify(e->_onEnd, e);
            notify(_onEnd, e);
            // END is the last note a clip receives, so its own listeners, and whatever they
            // captured, can go now even if the clip lives on in a fade.
            e->clearListeners();
            break;
        case Note::COMPLETE:
            notify(e->_onComplete, e);
            notify(_onComplete, e);
            break;
        case Note::EVENT:
            notify(e->_onEvent, e, *n.event);
            notify(_onEvent, e, *n.event);
            break;
        }
    }
    // References are returned only after the last delivery, so clips named by any note stay valid
    // throughout.
    for (auto& n : _notes) n.entry->release();
    _notes.clear();
    _draining = false;
}

// ---- pose ----------------------------------------------------------------------------------

void TrackMixer::apply(Skeleton& skeleton) {
    // Each call starts over from the setup pose, and tracks are then applied in ascending order,
    // later ones on top of earlier ones.
    skeleton.setToSetupPose();
    BonePose* bones = skeleton.getBonePoses().data();
    SlotPose* slots = skeleton.getSlotPoses().data();
    for (Clip* e : _tracks)
        if (e && e->_started) applyEntry(e, bones, slots, 0);
}

// Poses the clip on top of what `bones` and `slots` already hold. Each nested fade uses the
// scratch buffers of its own depth, so an inner call cannot overwrite the copy its caller still
// has to blend.
void TrackMixer::applyEntry(Clip* e, BonePose* bones, SlotPose* slots, size_t depth) {
    const auto& setup = _data->getBones();
    Clip* from = e->_mixingFrom;
    if (!from || depth >= _scratchBones.size()) {
        e->_animation->apply(e->getAnimationTime(), setup, bones, slots);
        return;
    }
    size_t nb = setup.size(), ns = _data->getSlots().size();
    // The outgoing pose, computed on a copy of what lies beneath this track...
    std::vector<BonePose>& fb = _scratchBones[depth];
    std::vector<SlotPose>& fs = _scratchSlots[depth];
    fb.assign(bones, bones + nb);
    fs.assign(slots, slots + ns);
    applyEntry(from, fb.data(), fs.data(), depth + 1);
    // ...and the incoming one in place; then blend by how far the fade has gone.
    e->_animation->apply(e->getAnimationTime(), setup, bones, slots);
    // The share of the incoming pose. After 0.1 s of a 0.4 s fade t is 0.25, so a bone at x = 10
    // in the old pose and 30 in the new one is placed at 15.
    float t = e->_mixDuration > 0 ? float(std::clamp(e->_mixTime / e->_mixDuration, 0.0, 1.0)) : 1.0f;
    for (size_t i = 0; i < nb; ++i) {
        BonePose& p = bones[i];
        const BonePose& f = fb[i];
        p.x = f.x + (p.x - f.x) * t;
        p.y = f.y + (p.y - f.y) * t;
        p.rotation = f.rotation + (p.rotation - f.rotation) * t;
        p.scaleX = f.scaleX + (p.scaleX - f.scaleX) * t;
        p.scaleY = f.scaleY + (p.scaleY - f.scaleY) * t;
    }
    for (size_t i = 0; i < ns; ++i) {
        SlotPose& p = slots[i];
        const SlotPose& f = fs[i];
        p.color = Rgba(lerp8(f.color.r, p.color.r, t), lerp8(f.color.g, p.color.g, t), lerp8(f.color.b, p.color.b, t),
                       lerp8(f.color.a, p.color.a, t));
        // Attachments cannot blend: they switch halfway through the fade.
        if (t < 0.5f) p.attachment = f.attachment;
    }
}

} // namespace engine
