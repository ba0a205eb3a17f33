#pragma once
// The curtain shown between screens: "fadeOut" opens it, "fadeIn" closes it.

#include <functional>

#include "scene/Node.h"

namespace engine {
class Timeline;
}

class TranScene : public engine::Node {
public:
    static TranScene* create() { return engine::created(new (std::nothrow) TranScene()); }
    /// Loads "cos/transcene.csb" centred on the visible screen and keeps its timeline.
    bool init() override;
    /// Opens the curtain ("fadeOut"); after the animation runs the callback (if any) and removes
    /// itself. Returns the animation's length in seconds.
    float goIn(std::function<void()> callback = nullptr);
    /// Closes the curtain ("fadeIn"); after the animation runs the callback (if any) and removes
    /// itself. Screens pass the scene change, so the new scene shows only once the curtain is shut.
    float goOut(std::function<void()> callback = nullptr);
    /// Adds a curtain to `parent` at `depth` and closes it; `leave` runs once it is shut (at once
    /// when no curtain can be made). The way every dialog leaves its scene.
    static void closeOver(engine::Node* parent, int depth, std::function<void()> leave);

private:
    float play(const char* animation, std::function<void()> callback);
    engine::Timeline* _timeline = nullptr; // the layout's, owned by it
};
