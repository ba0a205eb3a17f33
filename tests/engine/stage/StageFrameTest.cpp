/*
 * Pins down what happens within one frame of the stage and in which order: updates, then timers,
 * then the scene swap. Nodes and timer callbacks append to a log or bump a counter, the test runs
 * a known number of frames, and the result is compared exactly. Further tests cover timer delays
 * and repeats, pausing, stopping the frames and the visible area of a tall view. The stage is a
 * singleton, so the tests act on it directly.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;

namespace {

// A node that writes its enter, exit and update calls to a log owned by the test. It enters the
// log after the base class has run on the way in and before it on the way out. The log pointer is
// used unchecked, so make sets it before the node can join a scene.
struct Recorder : Node {
    static Recorder* make(std::vector<std::string>* log, const std::string& name) {
        auto* r = new (std::nothrow) Recorder();
        if (r) {
            r->log = log;
            r->setName(name);
        }
        return created(r, r != nullptr);
    }
    void onEnter() override {
        Node::onEnter();
        log->push_back(getName() + ":enter");
    }
    void onExit() override {
        log->push_back(getName() + ":exit");
        Node::onExit();
    }
    void update(float) override { log->push_back(getName() + ":update"); }
    std::vector<std::string>* log = nullptr;
};

class StageFrameTest : public tarbo::test::EngineFixture {
protected:
    // Outlives the scenes, which are torn down after the test body.
    std::vector<std::string> log;
};

TEST_F(StageFrameTest, ReplaceSceneInsideAnUpdateTakesEffectAtTheSceneStep) {
    auto* next = Scene::create();
    next->addChild(Recorder::make(&log, "new"));
    auto* old = Recorder::make(&log, "old");
    scene()->addChild(old);
    old->schedule(
        [&](float) {
            // The callback is due every frame, so the last log entry guards against asking twice.
            // In the first frame that entry is "old:update", which lets the request through.
            if (log.empty() || log.back() != "replaced") {
                Stage::getInstance()->replaceScene(next);
                // The old scene is still whole inside the callback.
                EXPECT_TRUE(old->isRunning());
                EXPECT_EQ(Stage::getInstance()->getRunningScene(), scene());
                log.push_back("replaced");
            }
        },
        "swap");
    old->scheduleUpdate();
    // Drops whatever joining the scene logged, so the comparison below holds this one frame alone.
    log.clear();
    frames(1);
    // updates, then the timer asks, then the scene step swaps: the old exits, the new enters.
    EXPECT_EQ(log, (std::vector<std::string>{"old:update", "replaced", "old:exit", "new:enter"}));
    EXPECT_EQ(Stage::getInstance()->getRunningScene(), next);
}

TEST_F(StageFrameTest, UpdatesRunInSchedulingOrderThenTimers) {
    auto* b = Recorder::make(&log, "b");
    auto* a = Recorder::make(&log, "a");
    scene()->addChild(a);
    scene()->addChild(b);
    // Three orders differ on purpose: a joins the scene first, b schedules its update first, and
    // the timer is scheduled before both updates. The expected log shows that only scheduling
    // order counts among updates, and that timers wait until all updates are done.
    b->schedule([&](float) { log.push_back("timer"); }, "t");
    b->scheduleUpdate();
    a->scheduleUpdate();
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b:update", "a:update", "timer"}));
}

// A window's frame times vary: a second of frames makes the second at 50 a second as at 60.
class ScheduleOnceAtFrameRateTest : public StageFrameTest, public ::testing::WithParamInterface<int> {
protected:
    // Steps by 1 / rate, whose float sum need not be exactly 1 after a second's worth of frames.
    // The timer still has to fire on that very frame, not one later.
    void framesAtRate(int n) {
        for (int i = 0; i < n; ++i) Stage::getInstance()->runFrame(1.0f / float(GetParam()));
    }
};

TEST_P(ScheduleOnceAtFrameRateTest, FiresOnceAfterItsDelay) {
    const int rate = GetParam();
    auto* n = Node::create();
    scene()->addChild(n);
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 1.0f, "once");
    framesAtRate(rate - 1);
    EXPECT_EQ(fired, 0);
    framesAtRate(1); // a second's worth of frames makes the second
    EXPECT_EQ(fired, 1);
    // Two more seconds would expose a timer that repeats.
    framesAtRate(2 * rate);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(n->isScheduled("once"));
}
INSTANTIATE_TEST_SUITE_P(FramesASecond, ScheduleOnceAtFrameRateTest, ::testing::Values(60, 50, 30),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(StageFrameTest, IntervalTimerRepeatsAndCanBeUnscheduledFromItsOwnCallback) {
    auto* n = Node::create();
    scene()->addChild(n);
    int fired = 0;
    n->schedule(
        [&](float) {
            // Removes the timer while it is being run. The 300 frames last 5 seconds, room for
            // about 20 intervals, so a count of 3 means the removal held.
            if (++fired == 3) n->unschedule("tick");
        },
        0.25f, "tick");
    frames(300);
    EXPECT_EQ(fired, 3);
}

TEST_F(StageFrameTest, ATimerWithAFiniteRepeatFiresOnceAndThenRepeatMoreTimes) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
    } cases[] = {{0.25f, 2, 0}, {0, 4, 0}, {0.1f, 0, 0.5f}, {0.5f, 3, 1}};
    for (const auto& c : cases) {
        auto* n = Node::create();
        scene()->addChild(n);
        int fired = 0;
        n->schedule([&](float) { ++fired; }, c.interval, c.repeat, c.delay, "tick");
        // 600 frames are 10 seconds, far beyond the slowest case: a delay of 1 and three repeats
        // 0.5 apart. The count is repeat + 1, so {0.25, 2, 0} fires 3 times and a repeat of 0
        // fires once.
        frames(600);
        EXPECT_EQ(fired, int(c.repeat) + 1) << "interval " << c.interval << " repeat " << c.repeat;
        EXPECT_FALSE(n->isScheduled("tick"));
        // The callback refers to this iteration's counter, so the node leaves the scene before the
        // counter goes out of scope.
        n->removeFromParent();
    }
}

TEST_F(StageFrameTest, PausedNodeGetsNoUpdatesUntilResumed) {
    auto* r = Recorder::make(&log, "r");
    scene()->addChild(r);
    r->scheduleUpdate();
    r->pause();
    log.clear();
    frames(3);
    EXPECT_TRUE(log.empty());
    // Pausing keeps the update scheduled, so resuming is enough. The three missed frames are not
    // made up for: one frame gives one update.
    r->resume();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"r:update"}));
}

TEST_F(StageFrameTest, StoppedAnimationRunsNoFrame) {
    auto* n = Node::create();
    scene()->addChild(n);
    int fired = 0;
    n->schedule([&](float) { ++fired; }, "tick");
    Stage::getInstance()->stopFrames();
    frames(10);
    EXPECT_EQ(fired, 0);
    // A timer without an interval fires once a frame, so exactly one call shows that the ten
    // stopped frames left nothing behind.
    Stage::getInstance()->startFrames();
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(StageFrameTest, VisibleAreaFollowsTheFixedWidthPolicy) {
    auto view = std::make_shared<View>("tall", Size(1080, 2340));
    view->setDesignSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
    Stage::getInstance()->setView(view);
    Size visible = Stage::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(visible.width, 1280);
    // The width is held at 1280, a scale of 1280 / 1080, so 2340 pixels become about 2773.3
    // points. The design size stays 1280 x 720.
    EXPECT_NEAR(visible.height, 2340.0f * 1280.0f / 1080.0f, 1e-3);
    EXPECT_EQ(Stage::getInstance()->getDesignSize(), Size(1280, 720));
    // A pixel at the top-left of the frame is the top-left of the visible area.
    Vec2 p = view->pixelToPoint(0, 0);
    EXPECT_NEAR(p.y, visible.height, 1e-3);
}

} // namespace
