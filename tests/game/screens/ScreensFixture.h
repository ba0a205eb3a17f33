#pragma once
// The game as the splash leaves it (every table and the player's progress loaded), with the
// desktop host answering at once, so that a test can open any screen and play it by touch or key.

#include "GameFixture.h"
#include "controls/FocusScope.h"
#include "input/EventDispatcher.h"
#include "screens/LevelMapLayer.h"
#include "shell/LayerWelcome.h"
#include "ui/Widget.h"

namespace tarbo::test {

class ScreensFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        host().settings() = instantSettings();
        launch();
        ASSERT_GT(framesUntil([&] { return screen<LayerWelcome>() == nullptr; }, 200), 0) << "the splash never ended";
    }

    /// Shows world-map page `page` as the running scene.
    LevelMapLayer* openPage(int page) {
        LevelMapLayer* layer = LevelMapLayer::replaceScene(page);
        frames(1);
        return layer;
    }
    /// A tap in the middle of a widget.
    void tapWidget(const engine::Widget* widget) { tap(FocusScope::centreOf(widget)); }
    /// A key pressed, then released on the next frame.
    void key(engine::KeyCode code) {
        auto* events = engine::EventDispatcher::getInstance();
        events->queueKey(code, true);
        frames(1);
        events->queueKey(code, false);
        frames(1);
    }
    /// The running scene's direct child of that name, as T.
    template <class T>
    T* sceneChild(const char* name) const {
        engine::Scene* s = engine::Stage::getInstance()->getRunningScene();
        return s ? dynamic_cast<T*>(s->getChildByName(name)) : nullptr;
    }
};

} // namespace tarbo::test
