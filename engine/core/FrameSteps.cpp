/*
 * Keeps one process-wide list of callbacks, each tagged with its owner, and runs them on request.
 * A run walks a snapshot of the owners and looks each one up again, so callbacks may edit the list
 * meanwhile.
 */
#include "core/FrameSteps.h"

#include "core/Resets.h"

namespace engine {

namespace {
struct Step {
    const void* owner;
    std::function<void()> run;
};
std::vector<Step>& afterPhysics() {
    // The initialiser runs once, on first use, and registers the reset hook then.
    static std::vector<Step> steps = [] {
        Resets::add(ResetStage::Frame, "engine.frame-steps", FrameSteps::clear);
        return std::vector<Step>();
    }();
    return steps;
}
} // namespace

void FrameSteps::addAfterPhysics(const void* owner, std::function<void()> step) {
    for (Step& s : afterPhysics())
        if (s.owner == owner) {
            // Replacing in place keeps the owner's position in the order.
            s.run = std::move(step);
            return;
        }
    afterPhysics().push_back({owner, std::move(step)});
}

void FrameSteps::removeAfterPhysics(const void* owner) {
    std::erase_if(afterPhysics(), [owner](const Step& s) { return s.owner == owner; });
}

void FrameSteps::runAfterPhysics() {
    // A step may add or remove steps: walk the owners as they were, running those still there.
    std::vector<const void*> owners;
    owners.reserve(afterPhysics().size());
    for (const Step& s : afterPhysics()) owners.push_back(s.owner);
    for (const void* owner : owners) {
        for (Step& s : afterPhysics())
            if (s.owner == owner) {
                std::function<void()> run = s.run; // the step may remove itself
                run();
                // Leaving the loop is required: the step may have changed the vector and
                // invalidated its iterators.
                break;
            }
    }
}

void FrameSteps::clear() { afterPhysics().clear(); }

} // namespace engine
