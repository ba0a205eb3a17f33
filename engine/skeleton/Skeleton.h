#pragma once
// One posed instance of shared skeleton data: the bones' local and world transforms, the slots'
// colours and attachments, and the current skin.

#include <string>
#include <vector>

#include "core/Geometry.h"
#include "skeleton/Animation.h"
#include "skeleton/SkeletonData.h"

namespace engine {

class Skeleton {
public:
    /// Poses `data` (retained for the skeleton's life) in its setup pose with no skin.
    explicit Skeleton(SkeletonData* data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return _data; }

    /// Bones to their setup transforms and slots to their setup colours and attachments.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// Recomputes every bone's world transform (skeleton space) from the local poses.
    void updateWorldTransform();

    /// Switches skin ("" for none: only "default" is used). Attachments are looked up by name in
    /// the skin, then in "default". False (and no change) when the data has no such skin.
    bool setSkin(const std::string& name);
    /// The current skin, or nullptr.
    const SkinData* getSkin() const { return _skin; }
    /// The attachment `name` of `slot` through the skin and then "default", or nullptr.
    const AttachmentData* getAttachment(int slot, const std::string& name) const;
    /// What `slot` shows now, or nullptr.
    const AttachmentData* getSlotAttachment(int slot) const;

    std::vector<BonePose>& getBonePoses() { return _bones; }
    const std::vector<BonePose>& getBonePoses() const { return _bones; }
    std::vector<SlotPose>& getSlotPoses() { return _slots; }
    const std::vector<SlotPose>& getSlotPoses() const { return _slots; }
    /// World transform of bone `index` in skeleton space (valid after updateWorldTransform).
    const AffineTransform& getBoneWorld(int index) const { return _world[size_t(index)]; }
    /// Bone position in skeleton space, or (0, 0) for an unknown name.
    Vec2 getBoneWorldPosition(const std::string& bone) const;

    /// Bounds of every drawn attachment in skeleton space (zero rectangle when nothing draws).
    Rect getBounds() const;

private:
    SkeletonData* _data; // retained
    std::vector<BonePose> _bones;
    std::vector<AffineTransform> _world;
    std::vector<SlotPose> _slots;
    const SkinData* _skin = nullptr;
};

} // namespace engine
