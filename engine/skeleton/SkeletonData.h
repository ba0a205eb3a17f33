#pragma once
// Shared, read-only skeleton data: bones, slots, skins, events and animations loaded from a ".skel"
// document and its atlas (docs/formats.md). Many animation nodes share one SkeletonData.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Color.h"
#include "core/Geometry.h"
#include "core/RefCounted.h"
#include "skeleton/Animation.h"
#include "skeleton/Atlas.h"

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1; ///< index of an earlier bone; -1 only for the root (index 0)
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Rgba color = Rgba::WHITE;
    bool hasAttachment = false; ///< false: the setup pose shows nothing in this slot
    std::string attachment;
};

/// A textured rectangle centred on (x, y) in its bone's space.
struct AttachmentData {
    std::string name;
    std::string regionName;
    const Atlas::Region* region = nullptr; ///< nullptr: nothing is drawn
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Rgba color = Rgba::WHITE;
    /// Bone space ← the rectangle (0, 0, width, height).
    AffineTransform offset;
    Size size() const { return Size(width, height); }
};

struct SkinData {
    std::string name;
    /// Per slot index: attachment name → attachment.
    std::vector<std::unordered_map<std::string, AttachmentData>> attachments;
    const AttachmentData* find(int slot, const std::string& name) const;
};

class SkeletonData : public RefCounted {
public:
    /// Loads `skelFile` with `atlasFile` (both resolved through the search paths) at `scale`.
    /// nullptr with one log line naming the file and the reason when either is missing or broken.
    static SkeletonData* createWithFiles(const std::string& skelFile, const std::string& atlasFile, float scale = 1);
    /// Builds the data from the text of a ".skel" document and an atlas (retained; may be nullptr:
    /// then no attachment draws). `file` names the document in log lines.
    static SkeletonData* createWithJson(const std::string& json, Atlas* atlas, float scale, const std::string& file);
    ~SkeletonData() override;

    const std::vector<BoneData>& getBones() const { return _bones; }
    const std::vector<SlotData>& getSlots() const { return _slots; }
    const std::vector<std::unique_ptr<SkinData>>& getSkins() const { return _skins; }
    const std::vector<std::unique_ptr<EventData>>& getEvents() const { return _events; }
    const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return _animations; }
    /// Index of the bone or slot, or -1.
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    /// nullptr when there is none of that name.
    const SkinData* findSkin(const std::string& name) const;
    const SkinData* getDefaultSkin() const { return _defaultSkin; }
    const EventData* findEvent(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    Atlas* getAtlas() const { return _atlas; }
    const std::string& getFile() const { return _file; }

private:
    SkeletonData() = default;
    friend class SkeletonJsonLoader;

    std::string _file;
    Atlas* _atlas = nullptr; // retained
    std::vector<BoneData> _bones;
    std::vector<SlotData> _slots;
    std::vector<std::unique_ptr<SkinData>> _skins;
    const SkinData* _defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> _events;
    std::vector<std::unique_ptr<Animation>> _animations;
    std::unordered_map<std::string, int> _boneIndex, _slotIndex;
    std::unordered_map<std::string, const Animation*> _animationIndex;
};

} // namespace engine
