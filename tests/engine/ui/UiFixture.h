#pragma once
// A fresh engine with the UI fixtures on the search path, captured log lines, and synthetic touches
// delivered one frame at a time.

#include <string>
#include <vector>

#include "EngineFixture.h"

namespace tarbo::test {

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Files::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/ui"});
        engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        EngineFixture::TearDown();
    }
    engine::EventDispatcher* input() { return engine::EventDispatcher::getInstance(); }
    void touchDown(const engine::Vec2& p, int id = 0) {
        input()->queueTouchBegan(id, p);
        frames(1);
    }
    void touchMove(const engine::Vec2& p, int id = 0) {
        input()->queueTouchMoved(id, p);
        frames(1);
    }
    void touchUp(const engine::Vec2& p, int id = 0) {
        input()->queueTouchEnded(id, p);
        frames(1);
    }
    /// A drag from `from` to `to` in `steps` moves of one frame each, then the release.
    void swipe(const engine::Vec2& from, const engine::Vec2& to, int steps = 5) {
        touchDown(from);
        for (int i = 1; i <= steps; ++i) touchMove(from + (to - from) * (float(i) / float(steps)));
        touchUp(to);
    }
    std::vector<std::string> logs;
};

} // namespace tarbo::test
