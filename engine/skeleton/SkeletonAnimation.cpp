/*
 * Joins a skeleton and a track mixer into a scene node. Each update advances the mixer, writes its
 * result into the skeleton, recomputes the world transforms and then drains the mixer. Drawing
 * only reads that pose: one shared walk over the slots builds the quads, which are either handed
 * to the renderer or collected for a caller. The node owns both parts, and they exist only after
 * initWithData has succeeded.
 */
#include "skeleton/SkeletonAnimation.h"

#include "core/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace engine {

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    auto* node = new (std::nothrow) SkeletonAnimation();
    return created(node, node && node->initWithData(data));
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skelFile, const std::string& atlasFile,
                                                     float scale) {
    // A failed load needs no check here, since initWithData refuses null data and the failure
    // comes out as nullptr.
    return createWithData(SkeletonData::createWithFiles(skelFile, atlasFile, scale));
}

bool SkeletonAnimation::initWithData(SkeletonData* data) {
    // Both members stay null on this path, and the destructor can still delete them, as deleting
    // null does nothing.
    if (!data || !Node::init()) return false;
    _skeleton = new Skeleton(data);
    _mixer = new TrackMixer(data);
    return true;
}

SkeletonAnimation::~SkeletonAnimation() {
    delete _mixer; // entries may hold listeners that refer to the skeleton: state first
    delete _skeleton;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    // A node given back to the skeleton cache was cleaned up (its update unscheduled): every entry
    // into a running scene schedules it again.
    scheduleUpdate();
}

void SkeletonAnimation::cleanup() {
    Node::cleanup();
    _mixer->clearListeners();
}

Clip* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    Retained<SkeletonAnimation> keep(this); // an end listener may remove this node from its parent
    return _mixer->setAnimation(track, name, loop);
}

Clip* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return _mixer->addAnimation(track, name, loop, delay);
}

bool SkeletonAnimation::setSkin(const std::string& name) {
    if (_skeleton->setSkin(name)) return true;
    log("skeleton: %s: no skin \"%s\"", getSkeletonData()->getFile().c_str(), name.c_str());
    return false;
}

void SkeletonAnimation::setToSetupPose() {
    _skeleton->setToSetupPose();
    // Bone positions, bounds and drawing read the world transforms, so without this step they
    // would still show the old pose until the next update.
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    _skeleton->setBonesToSetupPose();
    _skeleton->updateWorldTransform();
}

// Slot colours and attachments play no part in the bone transforms, so nothing has to be
// recomputed.
void SkeletonAnimation::setSlotsToSetupPose() { _skeleton->setSlotsToSetupPose(); }

void SkeletonAnimation::update(float dt) {
    Retained<SkeletonAnimation> keep(this); // listeners may remove (and so release) this node
    _mixer->update(dt * _timeScale);
    _mixer->apply(*_skeleton);
    // This must follow apply, which changes the local poses, and precede drain, so that a listener
    // asking for a bone position gets this frame's answer.
    _skeleton->updateWorldTransform();
    _mixer->drain();
}

void SkeletonAnimation::setTrackStartListener(Clip* entry, Clip::Listener l) {
    if (entry) entry->setStartListener(std::move(l));
}
void SkeletonAnimation::setTrackEndListener(Clip* entry, Clip::Listener l) {
    if (entry) entry->setEndListener(std::move(l));
}
void SkeletonAnimation::setTrackCompleteListener(Clip* entry, Clip::Listener l) {
    if (entry) entry->setCompleteListener(std::move(l));
}
void SkeletonAnimation::setTrackEventListener(Clip* entry, Clip::EventListener l) {
    if (entry) entry->setEventListener(std::move(l));
}

Vec2 SkeletonAnimation::getBonePosition(const std::string& name) const { return _skeleton->getBoneWorldPosition(name); }

// Calls `fn` once for each slot that shows an attachment with a region, in slot order, which is
// the draw order. A missing texture does not skip the quad, so getQuads still reports it with a
// null texture, and draw does its own filtering.
template <class F>
void SkeletonAnimation::forEachQuad(const AffineTransform& toWorld, F&& fn) const {
    const SkeletonData* data = _skeleton->getData();
    const Texture* texture = data->getAtlas() ? data->getAtlas()->getTexture() : nullptr;
    const auto& slots = data->getSlots();
    const auto& poses = _skeleton->getSlotPoses();
    Rgb tint = getDisplayedColor();
    unsigned opacity = getDisplayedOpacity();
    for (size_t i = 0; i < slots.size(); ++i) {
        const AttachmentData* a = _skeleton->getSlotAttachment(int(i));
        if (!a || !a->region) continue;
        const Rgba& s = poses[i].color;
        const Rgba& c = a->color;
        // Multiplies three 0..255 channels as fractions: 65025 is 255 squared, and 32512, about
        // half of it, rounds to nearest. 255, 255 and 128 give 128, while 128, 128 and 255 give
        // 64. The largest product, 255 cubed, fits easily in 32 bits.
        auto mul3 = [](unsigned x, unsigned y, unsigned z) { return uint8_t((x * y * z + 32512) / 65025); };
        SkeletonQuad q;
        q.texture = texture;
        q.source = a->region->source;
        q.rotated = a->region->rotated;
        // Read from right to left: the offset places the quad on its bone, the bone's world
        // transform takes it to skeleton space, and `toWorld` takes it to the target.
        q.transform = toWorld * _skeleton->getBoneWorld(slots[i].bone) * a->offset;
        q.size = a->size();
        q.color = Rgba(mul3(tint.r, s.r, c.r), mul3(tint.g, s.g, c.g), mul3(tint.b, s.b, c.b), mul3(opacity, s.a, c.a));
        q.slot = int(i);
        q.attachment = a;
        fn(q);
    }
}

void SkeletonAnimation::getQuads(const AffineTransform& toWorld, std::vector<SkeletonQuad>& out) const {
    // Old contents are dropped, so a caller can pass the same vector every frame.
    out.clear();
    forEachQuad(toWorld, [&](const SkeletonQuad& q) { out.push_back(q); });
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& worldTransform) const {
    forEachQuad(worldTransform, [&](const SkeletonQuad& q) {
        // Quads that are fully transparent, once node, slot and attachment opacity are combined,
        // never reach the renderer.
        if (q.texture && q.color.a > 0)
            renderer.drawTexture(*q.texture, q.source, q.rotated, q.transform, q.size, q.color);
    });
}

} // namespace engine
