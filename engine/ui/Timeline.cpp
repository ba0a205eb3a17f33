/*
 * Plays ranges of key frames onto a tree of nodes. play or playFrames picks a range, step turns
 * elapsed time into a frame number, and applyFrame finds each track's node and sets its property
 * for that frame. Reaching the end of the range leads to reachedEnd, which runs the callbacks. The
 * key-frame data is shared and read-only, while the range, play time, speed and callbacks belong
 * to each instance.
 */
#include "ui/Timeline.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "scene/Node.h"
#include "ui/LayoutLoader.h"

namespace engine {

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    if (!data) return nullptr;
    auto* t = new (std::nothrow) Timeline();
    if (!t) return nullptr;
    t->_data = std::move(data);
    // Reads the duration through the member, because the parameter is empty after the move.
    t->initWithDuration(float(t->_data->duration) / kFramesPerSecond);
    return created(t, true);
}

Timeline* Timeline::clone() const {
    // The copy shares the data and takes over the speed, but not the range, the play state or the
    // callbacks.
    Timeline* t = create(_data);
    if (t) t->_speed = _speed;
    return t;
}

void Timeline::start(Node* target) {
    TimedAction::start(target);
    // A frame chosen before the timeline ran (pauseAt on a fresh copy) shows now.
    if (_frameChosen) applyFrame(_currentFrame);
}

void Timeline::play(const std::string& name, bool loop) {
    auto it = _data->animations.find(name);
    if (it == _data->animations.end()) {
        log("timeline: no animation \"%s\" (the layout's timeline has %zu)", name.c_str(), _data->animations.size());
        return;
    }
    playFrames(it->second.startIndex, it->second.endIndex, loop);
    // Set after playFrames, which clears the name.
    _animationName = name;
}

void Timeline::playFrames(int startIndex, int endIndex, bool loop) {
    int last = std::max(_data->duration, 0);
    // The end is clamped against the start, so the range never runs backwards: in a timeline of 60
    // frames, 50..90 becomes 50..60 and 40..10 becomes 40..40.
    _startFrame = std::clamp(startIndex, 0, last);
    _endFrame = std::clamp(endIndex, _startFrame, last);
    _loop = loop;
    _time = 0;
    _animationName.clear();
    _playing = true;
    _frameChosen = true;
    _currentFrame = _startFrame;
    applyFrame(_currentFrame);
}

void Timeline::pauseAt(int frame) {
    _playing = false;
    _frameChosen = true;
    _currentFrame = std::clamp(frame, 0, std::max(_data->duration, 0));
    applyFrame(_currentFrame);
}

void Timeline::resume() {
    // A one-shot range that has reached its end stays stopped.
    if (_currentFrame < _endFrame || _loop) _playing = true;
}

TimelineAnimation Timeline::findAnimation(const std::string& name) const {
    auto it = _data->animations.find(name);
    if (it != _data->animations.end()) return it->second;
    log("timeline: no animation \"%s\"", name.c_str());
    return TimelineAnimation{name, 0, 0};
}

float Timeline::getAnimationDuration(const std::string& name) const {
    auto it = _data->animations.find(name);
    if (it == _data->animations.end()) return 0;
    // The speed is not considered: frames 30 to 90 count as 1 second even at speed 2.
    return float(it->second.endIndex - it->second.startIndex) / kFramesPerSecond;
}

void Timeline::onAnimationEnd(const std::string& name, std::function<void()> callback) {
    if (callback)
        _animationEndCallbacks[name] = std::move(callback);
    else
        _animationEndCallbacks.erase(name);
}

void Timeline::step(float dt) {
    if (!_playing || !_target) return;
    // A NaN, infinite or negative step counts as no time. The small amount added before the floor
    // below absorbs rounding, so 29.99999 frames still show frame 30.
    _time += double(std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f) * _speed;
    // Frames advance by play time, so a slow device skips frames rather than slowing down.
    long frame = _startFrame + long(std::floor(_time * kFramesPerSecond + 1e-4));
    int span = _endFrame - _startFrame;
    if (frame < _endFrame) {
        if (frame != _currentFrame) applyFrame(int(frame));
        _currentFrame = int(frame);
        return;
    }
    // A range of one frame ends here even when looping, since the cycle count below divides by the
    // span.
    if (!_loop || span <= 0) {
        // The state is settled before reachedEnd, so a callback that starts another animation is
        // not overwritten.
        _playing = false;
        _currentFrame = _endFrame;
        applyFrame(_endFrame);
        reachedEnd();
        return;
    }
    // Looping: the end frame's moment is the next cycle's start; a long step may pass several.
    long cycles = (frame - _startFrame) / span;
    // Only whole cycles are taken off, and the remainder carries over, so loops do not drift. For
    // the range 10..40 after 100 frames of play, frame is 110, cycles is 3 and the remainder 10,
    // which shows frame 20.
    _time -= double(cycles) * span / kFramesPerSecond;
    _currentFrame = int(_startFrame + (frame - _startFrame) % span);
    applyFrame(_currentFrame);
    // One long step reports at most 8 cycles, and fewer if a callback pauses play or turns looping
    // off.
    for (long i = 0; i < std::min(cycles, 8L) && _playing && _loop; ++i) reachedEnd();
}

void Timeline::reachedEnd() {
    // Callbacks may play another animation or drop this timeline: copy before calling.
    std::string name = _animationName;
    Retained<Timeline> keep(this);
    if (_lastFrameCallback) {
        auto cb = _lastFrameCallback;
        cb();
    }
    // Looked up after the last-frame callback, so an end callback that one adds or removes already
    // counts; the name is still that of the animation that ended.
    auto it = _animationEndCallbacks.find(name);
    if (!name.empty() && it != _animationEndCallbacks.end()) {
        auto cb = it->second;
        cb();
    }
}

namespace {

template <class T>
T lerp(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}

uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    // Adding 0.5 rounds to the nearest value: halfway from 0 to 255 is 127.5 and gives 128.
    return uint8_t(std::clamp(float(a) + (float(b) - float(a)) * t + 0.5f, 0.0f, 255.0f));
}

} // namespace

void Timeline::applyFrame(int frame) {
    Node* root = _target;
    if (!root) return;
    for (const auto& track : _data->tracks) {
        Node* node = LayoutLoader::findNodeByPath(root, track.path);
        if (!node) continue;
        const auto& keys = track.keys;
        // Finds the first key after the frame; the key before it is in force. With keys at 0, 10
        // and 20, frames 10 to 19 use the key at 10. A frame before the first key uses the first,
        // so the list must not be empty.
        auto it = std::upper_bound(keys.begin(), keys.end(), frame,
                                   [](int f, const TimelineData::Key& k) { return f < k.frame; });
        size_t i = it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
        const TimelineData::Key& k = keys[i];
        float t = 0;
        // Frame 15 between keys at 10 and 20 gives t = 0.5. Without tween, t stays 0 and the key's
        // value holds until the next key.
        if (k.tween && i + 1 < keys.size() && frame > k.frame) {
            const TimelineData::Key& n = keys[i + 1];
            t = n.frame > k.frame ? std::min(float(frame - k.frame) / float(n.frame - k.frame), 1.0f) : 1.0f;
        }
        const TimelineData::Key& n = i + 1 < keys.size() ? keys[i + 1] : k;
        switch (track.property) {
        case TimelineData::Property::POSITION: node->setPosition(t > 0 ? lerp(k.vec, n.vec, t) : k.vec); break;
        case TimelineData::Property::SCALE: {
            Vec2 s = t > 0 ? lerp(k.vec, n.vec, t) : k.vec;
            node->setScaleX(s.x);
            node->setScaleY(s.y);
            break;
        }
        case TimelineData::Property::ROTATION: node->setRotation(t > 0 ? lerp(k.number, n.number, t) : k.number); break;
        case TimelineData::Property::OPACITY: {
            float o = t > 0 ? lerp(k.number, n.number, t) : k.number;
            node->setOpacity(uint8_t(std::clamp(o + 0.5f, 0.0f, 255.0f)));
            break;
        }
        // Visibility has no values in between, so it switches at the key itself.
        case TimelineData::Property::VISIBLE: node->setVisible(k.flag); break;
        case TimelineData::Property::COLOR:
            node->setColor(t > 0 ? Rgb(lerp8(k.color.r, n.color.r, t), lerp8(k.color.g, n.color.g, t),
                                       lerp8(k.color.b, n.color.b, t))
                                 : k.color);
            break;
        }
    }
}

} // namespace engine
