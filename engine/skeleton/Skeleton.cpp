/*
 * Holds the changing pose of one skeleton over shared, unchanging data. Local bone poses and slot
 * values are written first, by the setup methods or from outside, and updateWorldTransform then
 * derives the world transforms that bounds and bone positions read. Until it runs again, those
 * reads answer for the older pose. Slots store attachment names rather than attachments, and each
 * lookup resolves the name through the current skin.
 */
#include "skeleton/Skeleton.h"

#include <cmath>
#include <numbers>

namespace engine {

Skeleton::Skeleton(SkeletonData* data) : _data(data) {
    _data->retain();
    // The pose arrays run parallel to the data's bones and slots, so one index serves both. They
    // are sized before the setup pose is written into them.
    _bones.resize(_data->getBones().size());
    _world.resize(_bones.size());
    _slots.resize(_data->getSlots().size());
    setToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton() { _data->release(); }

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    const auto& bones = _data->getBones();
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& b = bones[i];
        _bones[i] = BonePose{b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
}

void Skeleton::setSlotsToSetupPose() {
    const auto& slots = _data->getSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        _slots[i].color = slots[i].color;
        _slots[i].attachment = slots[i].hasAttachment ? &slots[i].attachment : nullptr;
    }
}

void Skeleton::updateWorldTransform() {
    const auto& bones = _data->getBones();
    // Parents must come before their children in the data, because a child multiplies by the
    // parent's world transform already computed in this pass.
    for (size_t i = 0; i < _bones.size(); ++i) {
        const BonePose& p = _bones[i];
        // translate · rotate (clockwise positive) · scale, written out: this runs for every bone of
        // every skeleton on screen each frame.
        double r = -double(p.rotation) * std::numbers::pi / 180.0;
        float cs = float(std::cos(r)), sn = float(std::sin(r));
        AffineTransform local{cs * p.scaleX, sn * p.scaleX, -sn * p.scaleY, cs * p.scaleY, p.x, p.y};
        int parent = bones[i].parent;
        _world[i] = parent < 0 ? local : _world[size_t(parent)] * local;
    }
}

bool Skeleton::setSkin(const std::string& name) {
    if (name.empty()) {
        _skin = nullptr;
        return true;
    }
    const SkinData* skin = _data->findSkin(name);
    if (!skin) return false;
    // The slots need no update: their names are looked up afresh each time, so the new skin shows
    // at the next lookup.
    _skin = skin;
    return true;
}

const AttachmentData* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (_skin)
        if (const AttachmentData* a = _skin->find(slot, name)) return a;
    const SkinData* def = _data->getDefaultSkin();
    // When "default" is itself the current skin it has already been searched, so it is not
    // searched again.
    return def && def != _skin ? def->find(slot, name) : nullptr;
}

const AttachmentData* Skeleton::getSlotAttachment(int slot) const {
    const std::string* name = _slots[size_t(slot)].attachment;
    return name ? getAttachment(slot, *name) : nullptr;
}

Vec2 Skeleton::getBoneWorldPosition(const std::string& bone) const {
    int i = _data->findBoneIndex(bone);
    if (i < 0) return Vec2();
    const AffineTransform& w = _world[size_t(i)];
    return Vec2(w.tx, w.ty);
}

Rect Skeleton::getBounds() const {
    Rect bounds;
    bool any = false;
    const auto& slots = _data->getSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const AttachmentData* a = getSlotAttachment(int(i));
        if (!a) continue;
        Rect r = (_world[size_t(slots[i].bone)] * a->offset).applyToRect(Rect(0, 0, a->width, a->height));
        // The first rectangle is taken as it is. A union with the initial zero rectangle could
        // stretch the bounds to the origin.
        bounds = any ? bounds.unionWith(r) : r;
        any = true;
    }
    return bounds;
}

} // namespace engine
