#pragma once
// One skeleton animation: key frames per bone and slot, and timed events; plus the pose values an
// animation writes and the events it fires.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Color.h"

namespace engine {

struct BoneData;

/// An event a skeleton document declares, with its default values.
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

/// An event fired by an animation (`time` in seconds within the cycle).
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    const std::string& getName() const { return data->name; }
};

/// A bone's local transform relative to its parent.
struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

/// A slot's colour and attachment name (nullptr: the slot shows nothing). The name points into the
/// skeleton data, which outlives every pose.
struct SlotPose {
    Rgba color = Rgba::WHITE;
    const std::string* attachment = nullptr;
};

enum class KeyCurve : uint8_t { LINEAR, STEPPED };

struct BoneKey {
    float time = 0;
    float x = 0, y = 0; ///< rotate keys keep their angle in x
    KeyCurve curve = KeyCurve::LINEAR;
};

struct BoneTimeline {
    enum class Type : uint8_t { ROTATE, TRANSLATE, SCALE };
    Type type = Type::ROTATE;
    int bone = 0;
    std::vector<BoneKey> keys; ///< sorted by time, never empty
};

struct ColorKey {
    float time = 0;
    Rgba color;
    KeyCurve curve = KeyCurve::LINEAR;
};

struct SlotColorTimeline {
    int slot = 0;
    std::vector<ColorKey> keys; ///< sorted by time, never empty
};

struct AttachmentKey {
    float time = 0;
    bool hasAttachment = false;
    std::string name;
};

struct SlotAttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys; ///< sorted by time, never empty
};

class Animation {
public:
    Animation(std::string name, float duration) : _name(std::move(name)), _duration(duration) {}

    const std::string& getName() const { return _name; }
    /// One cycle, in seconds.
    float getDuration() const { return _duration; }

    /// Writes the keyed properties at `time` (seconds within a cycle, clamped to 0..duration) over
    /// the poses; bone keys are relative to the setup values in `setup`. Unkeyed properties are left.
    void apply(float time, const std::vector<BoneData>& setup, BonePose* bones, SlotPose* slots) const;

    const std::vector<BoneTimeline>& getBoneTimelines() const { return _bones; }
    const std::vector<SlotColorTimeline>& getColorTimelines() const { return _colors; }
    const std::vector<SlotAttachmentTimeline>& getAttachmentTimelines() const { return _attachments; }
    /// Timed events, sorted by time.
    const std::vector<SkeletonEvent>& getEvents() const { return _events; }

private:
    friend class SkeletonJsonLoader;
    std::string _name;
    float _duration = 0;
    std::vector<BoneTimeline> _bones;
    std::vector<SlotColorTimeline> _colors;
    std::vector<SlotAttachmentTimeline> _attachments;
    std::vector<SkeletonEvent> _events;
};

} // namespace engine
