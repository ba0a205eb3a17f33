#pragma once
// The loading screen: the hero in the chosen skin runs in place under a gameplay tip, and when the
// "run" animation has played once the game scene of its level is built.

#include <array>

#include "scene/Layer.h"

namespace engine {
class Timeline;
class SkeletonAnimation;
} // namespace engine

class LoadingLayer : public engine::Layer {
public:
    static LoadingLayer* create() { return engine::created(new (std::nothrow) LoadingLayer()); }
    /// The layout, a random tip, the hero's skeleton in the selected (or default) skin, the curtain.
    bool init() override;
    /// Starts the countdown: the length of the "run" animation.
    void onEnter() override;
    /// Counts down; on the frame it runs out the game scene of the level is made, once.
    void update(float dt) override;

    /// Puts this layer (depth 5) in a new scene that replaces the running one.
    void replaceScene();
    int getLevelMap() const { return _levelMap; }
    void setLevelMap(int level) { _levelMap = level; }
    /// Seconds left before the level starts.
    float getTimeRemaining() const { return _timeRemaining; }

    /// The gameplay tips, in table order.
    static const std::array<const char*, 8> kTips;

private:
    int _levelMap = 0;
    engine::Timeline* _timeline = nullptr;      // the layout's, owned by it
    engine::SkeletonAnimation* _hero = nullptr; // owned by the layout
    float _timeRemaining = 0;
    bool _started = false;
};
