/*
 * Checks that one call to Resets::resetAll takes the engine back to its starting state and that
 * the engine can be used again afterwards. The first test ties a node, a texture and a sprite
 * frame into the engine's shared objects and looks for what is left after the reset; the second
 * builds a new stage and scene on the emptied engine. The others add entries to the reset registry
 * and watch the order in which they run. That registry lasts for the whole program, so entries
 * added by one test also run in the resets of later ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/FrameSteps.h"
#include "core/Resets.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

using namespace engine;

namespace {

class ResetsTest : public tarbo::test::EngineFixture {};

// A node that says when it dies, so a test can tell that nothing holds it any more.
struct Probe : Node {
    // Must be set before the probe can die, because the destructor writes through it without
    // checking for null.
    bool* gone = nullptr;
    ~Probe() override { *gone = true; }
};

Texture* smallTexture() {
    // Four bytes for each of the 2 x 2 pixels make 16, all of them 255.
    return Texture::createWithPixels(2, 2, std::vector<uint8_t>(2 * 2 * 4, 255), "reset-test-texture");
}

TEST_F(ResetsTest, LeavesNoSceneTimerListenerFrameOrTextureBehind) {
    bool gone = false;
    auto* probe = new (std::nothrow) Probe();
    ASSERT_NE(probe, nullptr);
    probe->gone = &gone;
    scene()->addChild(created(probe, true));
    // Everything that could keep the node, or a piece of the last run, alive.
    int ticks = 0;
    probe->schedule([&](float) { ++ticks; }, "tick");
    probe->runAction(Forever::create(RotateBy::create(1, 90)));
    auto* touch = TouchListener::create();
    touch->onTouchBegan = [](Touch*, Event*) { return true; };
    EventDispatcher::getInstance()->addListenerForNode(touch, probe);
    FrameSteps::addAfterPhysics(probe, [&] { ++ticks; });
    // This reference keeps the texture alive through the reset, so its count can still be read
    // afterwards: it has to have dropped to 1.
    Retained<Texture> texture(smallTexture());
    TextureCache::getInstance()->addTexture(texture.get(), "reset-test-texture");
    SpriteFrameCache::getInstance()->addFrame(SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 2, 2)),
                                              "reset-test-frame");
    frames(2);
    // Shows that the callbacks really ran; otherwise the silence after the reset would prove
    // nothing.
    ASSERT_GT(ticks, 0);
    ASSERT_FALSE(gone);

    Resets::resetAll();

    EXPECT_TRUE(gone) << "something still holds the scene's node";
    // findInstance reports without creating. getInstance would make a new object here and hide
    // whether the old one was gone.
    EXPECT_EQ(Stage::findInstance(), nullptr);
    EXPECT_EQ(Scheduler::findInstance(), nullptr);
    EXPECT_EQ(ActionManager::findInstance(), nullptr);
    EXPECT_EQ(EventDispatcher::findInstance(), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->findFrame("reset-test-frame"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getFrameCount(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "only this test's reference is left";
    EXPECT_EQ(ReleasePool::getInstance().size(), 0u);
    // The step after physics went with the node: running the steps calls nothing.
    int before = ticks;
    FrameSteps::runAfterPhysics();
    EXPECT_EQ(ticks, before);
}

// The fixture's own stage is gone after the reset, so the test sets up view, scene and node
// itself, then checks timer, action and touch in one run.
TEST_F(ResetsTest, TheNextGetInstanceWorksAsAtStart) {
    Resets::resetAll();

    Stage* stage = Stage::getInstance();
    ASSERT_NE(stage, nullptr);
    auto view = std::make_shared<View>("again", Size(1280, 720));
    view->setDesignSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
    stage->setView(view);
    Scene* next = Scene::create();
    stage->runScene(next);
    Node* node = Node::create();
    next->addChild(node);
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 0.05f, "once");
    node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    bool touched = false;
    auto* touch = TouchListener::create();
    touch->onTouchBegan = [&](Touch*, Event*) { return touched = true; };
    EventDispatcher::getInstance()->addListenerAtPriority(touch, 1);
    EventDispatcher::getInstance()->queueTouchBegan(0, Vec2(10, 10));
    // Ten frames have to cover the 0.05 s timer and the whole 0.1 s move, or the position falls
    // short of 60.
    frames(10);

    EXPECT_EQ(Stage::getInstance()->getRunningScene(), next);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(node->getPosition().x, 60);
    EXPECT_TRUE(touched);
}

// What the registry's own entries did, in order (they outlive each test: keep them harmless).
std::vector<std::string>& ran() {
    // Static because the lambdas added to the registry outlive the test and may not point into a
    // fixture.
    static std::vector<std::string> list;
    return list;
}

// Entries are added as platform, caches, scenes, game and run as scenes, game, caches, platform:
// the stage decides, not the time of adding.
TEST_F(ResetsTest, RunsByStageWhateverTheOrderOfAdding) {
    ran().clear();
    Resets::add(ResetStage::Platform, "test.platform", [] { ran().push_back("platform"); });
    Resets::add(ResetStage::Caches, "test.caches", [] { ran().push_back("caches"); });
    Resets::add(ResetStage::Scenes, "test.scenes", [] { ran().push_back("scenes"); });
    Resets::add(ResetStage::Game, "test.game", [] { ran().push_back("game"); });

    Resets::resetAll();

    EXPECT_EQ(ran(), (std::vector<std::string>{"scenes", "game", "caches", "platform"}));
    std::vector<std::string> names = Resets::names();
    // Gives a name's place in the list, or the list's size if it isn't there.
    auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("engine.stage"), at("test.game"));
    EXPECT_LT(at("test.caches"), at("engine.scheduler"));
    EXPECT_LT(at("engine.scheduler"), at("test.platform"));
}

TEST_F(ResetsTest, ANameAddedAgainRunsOnceWithItsNewestReset) {
    ran().clear();
    Resets::add(ResetStage::Game, "test.twice", [] { ran().push_back("first"); });
    Resets::add(ResetStage::Game, "test.twice", [] { ran().push_back("second"); });

    Resets::resetAll();

    EXPECT_EQ(ran(), (std::vector<std::string>{"second"}));
    std::vector<std::string> names = Resets::names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "test.twice"), 1);
}

TEST_F(ResetsTest, AnOwnerMadeAgainByAnEarlierResetIsResetInTheSamePass) {
    // A scene-stage reset that reaches the scheduler (as a dying node's destructor may) makes it
    // again; the frame stage still comes and takes it away.
    Resets::add(ResetStage::Scenes, "test.remakes-scheduler", [] { Scheduler::getInstance(); });

    Resets::resetAll();

    EXPECT_EQ(Scheduler::findInstance(), nullptr);
    // Adding the same name again replaces the entry, so this empty reset stops the scheduler from
    // being remade in every later pass.
    Resets::add(ResetStage::Scenes, "test.remakes-scheduler", [] {});
}

} // namespace
