#pragma once
// A layout's timeline: named animations (frame ranges at 60 frames a second) over key frames of
// node properties. It is an action run on the layout's root node and kept as that node's user
// object; play() and pauseAt() drive it. Key frames name their nodes by path from the
// root, looked up whenever a frame is applied, so a node removed from the layout is simply skipped.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actions/Action.h"
#include "core/Color.h"
#include "core/Geometry.h"

namespace engine {

class Node;

/// One named animation: frames startIndex..endIndex (inclusive).
struct TimelineAnimation {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

/// What a timeline is made of, shared between its copies.
struct TimelineData {
    enum class Property { POSITION, SCALE, ROTATION, OPACITY, VISIBLE, COLOR };
    struct Key {
        int frame = 0;
        bool tween = true;
        Vec2 vec;         ///< position, scale
        float number = 0; ///< rotation, opacity
        bool flag = true; ///< visible
        Rgb color;        ///< color
    };
    struct Track {
        std::vector<std::string> path; ///< names from the root; empty: the root
        Property property = Property::POSITION;
        std::vector<Key> keys; ///< sorted by frame, never empty
    };
    int duration = 0; ///< frames
    std::map<std::string, TimelineAnimation> animations;
    std::vector<Track> tracks;
};

class Timeline : public TimedAction {
public:
    /// Frames per second of every timeline, whatever the real frame rate.
    static constexpr int kFramesPerSecond = 60;

    /// A timeline over `data` (shared with its clones); nullptr for null data.
    static Timeline* create(std::shared_ptr<const TimelineData> data);

    /// Plays the animation `name` from its start frame; a looping one starts again at the start
    /// when it reaches its end frame. Unknown names log and change nothing.
    void play(const std::string& name, bool loop);
    /// Plays frames start..end (clamped to the timeline), looping or not.
    void playFrames(int startIndex, int endIndex, bool loop);
    /// Plays from `startIndex` to the last frame of the timeline.
    void playFrames(int startIndex, bool loop) { playFrames(startIndex, _data->duration, loop); }
    /// Shows `frame` now and stops.
    void pauseAt(int frame);
    /// Stops where it is / goes on from there.
    void pause() { _playing = false; }
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }

    /// The animation's frame range; {name, 0, 0} with a log line when there is none.
    TimelineAnimation findAnimation(const std::string& name) const;
    bool hasAnimation(const std::string& name) const { return _data->animations.count(name) != 0; }
    /// Seconds the animation lasts: (end − start) / 60; 0 for an unknown name.
    float getAnimationDuration(const std::string& name) const;
    /// The frame shown now.
    int getCurrentFrame() const { return _currentFrame; }
    /// The frame range being played.
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    /// Length of the whole timeline in frames.
    int getDuration() const { return _data->duration; }
    /// The animation last started by play() ("" for a plain frame range).
    const std::string& getPlayingAnimationName() const { return _animationName; }
    /// Speed multiplier of play (1 = 60 frames a second).
    void setSpeed(float speed) { _speed = speed >= 0 ? speed : 0; }
    float getSpeed() const { return _speed; }

    /// Called each time play reaches the end frame (every cycle when looping).
    void onLastFrame(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallback() { _lastFrameCallback = nullptr; }
    /// Called each time the animation `name` reaches its end frame (after the last-frame callback).
    void onAnimationEnd(const std::string& name, std::function<void()> callback);

    const TimelineData& getData() const { return *_data; }

    Timeline* clone() const override;
    Timeline* reverse() const override { return nullptr; }
    /// Never done: the timeline stays on its node until the node is cleaned up.
    bool isDone() const override { return false; }
    void start(Node* target) override;
    void step(float dt) override;

private:
    Timeline() = default;
    void applyFrame(int frame);
    void reachedEnd();

    std::shared_ptr<const TimelineData> _data;
    bool _playing = false;
    bool _loop = false;
    bool _frameChosen = false; // a frame was asked for (shown as soon as there is a target)
    int _startFrame = 0, _endFrame = 0, _currentFrame = 0;
    double _time = 0; // play time since _startFrame, seconds
    float _speed = 1;
    std::string _animationName;
    std::function<void()> _lastFrameCallback;
    std::map<std::string, std::function<void()>> _animationEndCallbacks;
};

} // namespace engine
