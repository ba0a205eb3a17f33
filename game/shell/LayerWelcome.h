#pragma once
// The splash screen: a picture for a little over a second, then every shared table and the
// player's progress are loaded in one frame and the first real screen takes over.

#include "scene/Layer.h"

namespace engine {
class Scene;
}

class LayerWelcome : public engine::Layer {
public:
    static LayerWelcome* create() { return engine::created(new (std::nothrow) LayerWelcome()); }
    /// An empty scene holding a new splash layer.
    static engine::Scene* createScene();
    /// White layer, the splash picture, remote configuration fetched, banner hidden.
    bool init() override;
    /// Counts the splash time; past 1 s (and below 20 s) hands off, once per process.
    void update(float dt) override;
    /// The preload and hand-off: sprite frames, skeletons, tile gids, skins, sounds, progress; then
    /// the menu, or on a first run the loading screen of level 1.
    static void changeSceneMenu();

    /// The splash time accumulated over frames, for the whole process.
    static float _timeSplash;
};
