#pragma once
// Work that runs at a fixed point of every frame, added by the parts of the engine that need it;
// the stage runs it in its place. One point exists: after physics, before drawing, for nodes that
// place themselves where physics left things (a parallax node).

#include <functional>
#include <vector>

namespace engine {

class FrameSteps {
public:
    /// Adds `step`, named by `owner` (one step per owner: a second add replaces the first). Steps
    /// run in the order they were added.
    static void addAfterPhysics(const void* owner, std::function<void()> step);
    /// Removes the owner's step; safe inside a step (a removed step does not run again).
    static void removeAfterPhysics(const void* owner);
    /// Runs every step (the stage calls it once a frame, after the physics step).
    static void runAfterPhysics();
    /// Drops every step (the reset of every process-wide thing calls it).
    static void clear();
};

} // namespace engine
