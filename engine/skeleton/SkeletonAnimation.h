#pragma once
// The skeleton animation node: a posed skeleton of shared data, played by an animation state,
// updated every frame while it runs and drawn as one textured quad per attachment.
//
// The skeleton's root sits at the node's origin; the node's own content size stays 0 × 0 and its
// anchor (0, 0). Bones and attachments follow the format in docs/formats.md.

#include <string>
#include <vector>

#include "scene/Node.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/TrackMixer.h"

namespace engine {

class Texture;

/// One attachment as drawn: the texture (nullptr when the atlas page is missing), its region,
/// where it goes and its colour.
struct SkeletonQuad {
    const Texture* texture = nullptr;
    Rect source;
    bool rotated = false;
    /// Rectangle (0, 0, size) → the space the transform passed in maps to.
    AffineTransform transform;
    Size size;
    Rgba color;
    int slot = 0;
    const AttachmentData* attachment = nullptr;
};

class SkeletonAnimation : public Node {
public:
    /// A node that shares `data` (retained, never copied). nullptr when data is nullptr.
    static SkeletonAnimation* createWithData(SkeletonData* data);
    /// Loads its own data from a ".skel" and an ".atlas" file at `scale`; nullptr with a log
    /// line when either cannot be loaded.
    static SkeletonAnimation* createWithFile(const std::string& skelFile, const std::string& atlasFile,
                                             float scale = 1);
    ~SkeletonAnimation() override;

    SkeletonData* getSkeletonData() const { return _skeleton->getData(); }
    Skeleton& getSkeleton() { return *_skeleton; }
    const Skeleton& getSkeleton() const { return *_skeleton; }
    TrackMixer& getMixer() { return *_mixer; }

    // ---- playing -----------------------------------------------------------------------------
    /// Plays `name` on `track` now (replacing what plays there); nullptr when there is no such
    /// animation. The entry belongs to the node.
    Clip* setAnimation(int track, const std::string& name, bool loop);
    /// Queues `name` on `track` behind its last entry; with delay 0 it starts when the current
    /// cycle ends. nullptr when there is no such animation.
    Clip* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    /// The entry playing on `track`, or nullptr.
    Clip* getCurrent(int track = 0) const { return _mixer->getCurrent(track); }
    void clearTracks() { _mixer->clearTracks(); }
    void clearTrack(int track = 0) { _mixer->clearTrack(track); }
    /// Cross-fade of `seconds` whenever `to` replaces `from`.
    void setMix(const std::string& from, const std::string& to, float seconds) { _mixer->setMix(from, to, seconds); }
    /// The animation of that name in the data, or nullptr.
    const Animation* findAnimation(const std::string& name) const { return getSkeletonData()->findAnimation(name); }
    /// Play speed multiplier (1 = real time; 0 freezes the animation).
    void setTimeScale(float scale) { _timeScale = scale >= 0 ? scale : 0; }
    float getTimeScale() const { return _timeScale; }

    // ---- pose --------------------------------------------------------------------------------
    /// Switches skin; attachments missing from it come from "default". "" keeps only "default".
    /// False with a log line (and no change) when the data has no such skin.
    bool setSkin(const std::string& name);
    /// Bones and slots to the setup pose now (world transforms included); tracks keep playing
    /// from the next update.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// Advances the tracks by dt seconds (times the time scale), poses the skeleton and then calls
    /// the listeners. Runs every frame while the node is in the running scene.
    void update(float dt) override;

    // ---- listeners (for every entry, after the entry's own) --------------------------------------
    void setStartListener(Clip::Listener l) { _mixer->setStartListener(std::move(l)); }
    void setEndListener(Clip::Listener l) { _mixer->setEndListener(std::move(l)); }
    void setCompleteListener(Clip::Listener l) { _mixer->setCompleteListener(std::move(l)); }
    void setEventListener(Clip::EventListener l) { _mixer->setEventListener(std::move(l)); }
    /// Listeners of one entry (no effect when entry is nullptr).
    void setTrackStartListener(Clip* entry, Clip::Listener l);
    void setTrackEndListener(Clip* entry, Clip::Listener l);
    void setTrackCompleteListener(Clip* entry, Clip::Listener l);
    void setTrackEventListener(Clip* entry, Clip::EventListener l);

    // ---- drawn pose --------------------------------------------------------------------------
    /// Where bone `name` is in the node's space ((0, 0) for an unknown bone).
    Vec2 getBonePosition(const std::string& name) const;
    /// Bounds of the drawn attachments in the node's space.
    Rect getPoseBounds() const { return _skeleton->getBounds(); }
    /// The quads of the current pose in draw order, mapped by `toWorld` (node → target space).
    void getQuads(const AffineTransform& toWorld, std::vector<SkeletonQuad>& out) const;

    void onEnter() override;
    /// Stops actions and schedules (as every node) and drops every listener of the node and its
    /// entries: a node given back to the skeleton cache must not call into its former owner.
    /// The tracks keep playing when the node runs again.
    void cleanup() override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    SkeletonAnimation() = default;
    bool initWithData(SkeletonData* data);
    template <class F>
    void forEachQuad(const AffineTransform& toWorld, F&& fn) const;

    Skeleton* _skeleton = nullptr; // owned
    TrackMixer* _mixer = nullptr;  // owned
    float _timeScale = 1;
};

} // namespace engine
