#pragma once
// One list of everything that lives for the whole process (singletons, caches, global settings of
// a subsystem) and how to put it back as it was at start, so that one process can run many
// independent sessions (the tests do, one per case). Each owner adds its reset when it is first
// made (a plain global, when the program starts); resetAll() runs them all.
//
// Order: what a scene's nodes hold on to (listeners, actions, timers, a service's stored
// completion) must still exist while the scenes go, and anything a reset destroys may be made
// again by a later reset's destructors. So resets run by stage, in the order of ResetStage; within
// one stage they run in the order they were added, and must not depend on each other.

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class ResetStage {
    /// The stage: the running and the next scene, and the release pool (first: scenes hold the rest).
    Scenes,
    /// The game's own state: screens' statics, progress, sound, key navigation.
    Game,
    /// The game's services and their bridge to the platform (stored completions, handlers).
    Services,
    /// Caches of ready-made things: skeleton nodes, layouts, tables.
    Caches,
    /// The frame's hub: action manager, event dispatcher, scheduler, steps after physics.
    Frame,
    /// Shared assets: sprite frames and textures (counted references: either may go first).
    Assets,
    /// The platform: preferences, audio, JNI (last: anything above may still call them).
    Platform,
};

class Resets {
public:
    /// Adds the reset named `name` to run at `stage`. A name already listed keeps its place and
    /// takes the new function, so an owner made again after a reset does not run twice.
    static void add(ResetStage stage, const std::string& name, std::function<void()> reset);
    /// Runs every reset, stage by stage. The list stays: owners made again are reset next time too.
    /// A reset that adds another reset (by making its owner) is run in the same pass when its stage
    /// is still to come.
    static void resetAll();
    /// The names listed, in the order resetAll() runs them.
    static std::vector<std::string> names();
};

} // namespace engine
