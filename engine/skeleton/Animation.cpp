/*
 * Samples key frames into a pose. Each timeline finds the key in force at a time, works out how
 * far to go towards the next key, and writes the blended value over the pose of one bone or slot.
 * Nothing is kept between calls, so times may be asked for in any order.
 */
#include "skeleton/Animation.h"

#include <algorithm>

#include "skeleton/SkeletonData.h"

namespace engine {

namespace {

/// Index of the last key at or before `time` (0 when time is before the first key).
template <class Key>
size_t keyAt(const std::vector<Key>& keys, float time) {
    // With keys at 0, 0.5 and 1, time 0.5 finds the key at 1 and steps back to index 1, so a key
    // takes effect exactly at its own time.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

/// 0..1 progress from key i towards key i + 1 (0 when held).
template <class Key>
float progress(const std::vector<Key>& keys, size_t i, float time) {
    // Returning 0 here also tells callers not to read key i + 1, which does not exist after the
    // last key. The time test covers times before the first key, where keyAt still answers 0.
    if (i + 1 >= keys.size() || keys[i].curve == KeyCurve::STEPPED || time <= keys[i].time) return 0;
    float span = keys[i + 1].time - keys[i].time;
    if (span <= 0) return 1;
    return std::min((time - keys[i].time) / span, 1.0f);
}

// Adding 0.5 makes the cast round to nearest: halfway from 0 to 255 is 127.5, stored as 128.
uint8_t mixChannel(uint8_t a, uint8_t b, float t) { return uint8_t(float(a) + (float(b) - float(a)) * t + 0.5f); }

} // namespace

void Animation::apply(float time, const std::vector<BoneData>& setup, BonePose* bones, SlotPose* slots) const {
    time = std::clamp(time, 0.0f, _duration);
    for (const BoneTimeline& tl : _bones) {
        size_t i = keyAt(tl.keys, time);
        float t = progress(tl.keys, i, time);
        const BoneKey& k = tl.keys[i];
        float x = k.x, y = k.y;
        if (t > 0) {
            const BoneKey& n = tl.keys[i + 1];
            // Angles blend as plain numbers, with no shortest way round: halfway from 350 to 10 is
            // 180.
            x += (n.x - x) * t;
            y += (n.y - y) * t;
        }
        const BoneData& s = setup[size_t(tl.bone)];
        BonePose& p = bones[tl.bone];
        switch (tl.type) {
        case BoneTimeline::Type::ROTATE: p.rotation = s.rotation + x; break;
        case BoneTimeline::Type::TRANSLATE:
            p.x = s.x + x;
            p.y = s.y + y;
            break;
        case BoneTimeline::Type::SCALE:
            // Scale keys multiply the setup value where the other types add to it, so a key of 1
            // leaves the setup scale as it is.
            p.scaleX = s.scaleX * x;
            p.scaleY = s.scaleY * y;
            break;
        }
    }
    for (const SlotColorTimeline& tl : _colors) {
        size_t i = keyAt(tl.keys, time);
        float t = progress(tl.keys, i, time);
        Rgba c = tl.keys[i].color;
        if (t > 0) {
            const Rgba& n = tl.keys[i + 1].color;
            c = Rgba(mixChannel(c.r, n.r, t), mixChannel(c.g, n.g, t), mixChannel(c.b, n.b, t),
                     mixChannel(c.a, n.a, t));
        }
        slots[tl.slot].color = c;
    }
    for (const SlotAttachmentTimeline& tl : _attachments) {
        const AttachmentKey& k = tl.keys[keyAt(tl.keys, time)];
        // The pose borrows the key's own string, so the animation must outlive the pose's use of
        // it.
        slots[tl.slot].attachment = k.hasAttachment ? &k.name : nullptr;
    }
}

} // namespace engine
