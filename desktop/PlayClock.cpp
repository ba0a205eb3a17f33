/*
 * After the physics of a frame it looks up the running level world, counts the frame and then
 * calls the observers in the order they were added.
 */
#include "desktop/PlayClock.h"

#include "core/FrameSteps.h"
#include "scene/Scene.h"
#include "shell/GameLayer.h"
#include "stage/Stage.h"
#include "world/WorldGame.h"

namespace desktop {

PlayClock::PlayClock() {
    engine::FrameSteps::addAfterPhysics(this, [this] { tick(); });
}

PlayClock::~PlayClock() { engine::FrameSteps::removeAfterPhysics(this); }

WorldGame* PlayClock::runningWorld() {
    auto* stage = engine::Stage::findInstance();
    engine::Scene* scene = stage ? stage->getRunningScene() : nullptr;
    auto* game = scene ? dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer")) : nullptr;
    return game ? game->getWorldGame() : nullptr;
}

void PlayClock::tick() {
    ++_programFrame;
    _world = runningWorld();
    // Starts from the world's own number, not blindly from 1: if getLevelFrame says 3 at first
    // sight, the count starts at 3. From then on it rises even without a world.
    if (_frame > 0)
        ++_frame;
    else if (_world && _world->getLevelFrame() > 0)
        _frame = _world->getLevelFrame();
    for (const Observer& observer : _observers) observer(*this);
}

} // namespace desktop
