#pragma once
// The whole game, headless: the start-up hook as on a device, the desktop host as the Java side,
// the shipped data/ tree, a save folder of the test's own, frames of 1/60 s.

#include <memory>
#include <string>

#include "ServicesFixture.h"
#include "shell/AppDelegate.h"

namespace tarbo::test {

class GameFixture : public ServicesFixture {
protected:
    bool startsWithScene() const override { return false; }
    void SetUp() override;
    void TearDown() override;

    /// Calls the start-up hooks (surface attributes, then launch).
    void launch();
    /// The running scene's direct child of type T, or nullptr.
    template <class T>
    T* screen() const {
        engine::Scene* s = engine::Stage::getInstance()->getRunningScene();
        if (!s) return nullptr;
        for (engine::Node* c : s->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    /// Runs frames until `done()` holds, at most `maxFrames`; returns the frames run, or -1.
    template <class F>
    int framesUntil(F done, int maxFrames = 3600) {
        for (int i = 1; i <= maxFrames; ++i) {
            frames(1);
            if (done()) return i;
        }
        return -1;
    }
    /// Writes a save file saying that `levels` levels are completed (and, when given, that the
    /// world map was last shown at page `mapIndex`).
    void givePlayerCompletedLevels(int levels, int mapIndex = 0);
    /// A tap (press, then release on the next frame) at a design point.
    void tap(const engine::Vec2& point);

    std::unique_ptr<AppDelegate> app;
};

} // namespace tarbo::test
