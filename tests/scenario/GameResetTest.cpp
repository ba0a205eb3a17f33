// Resetting everything after a real run leaves the game as a fresh process would find it.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "assets/DataSkin.h"
#include "assets/SkeletonRendererCache.h"
#include "assets/TmxGidData.h"
#include "core/Resets.h"
#include "persistence/UserData.h"
#include "services/NDKHelper.h"
#include "shell/GameLayer.h"
#include "shell/LayerWelcome.h"
#include "shell/Sound.h"

using namespace engine;

namespace {

class GameResetTest : public tarbo::test::GameFixture {
protected:
    // What the fixture's set-up gives a test: a stage with the 1280 × 720 view.
    void standUpStage() {
        auto view = std::make_shared<View>("again", Size(1280, 720));
        view->setDesignSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
        Stage::getInstance()->setView(view);
    }
};

TEST_F(GameResetTest, ARunIntoLevelOneLeavesNothingBehindAndTheGameStartsAgain) {
    launch();
    ASSERT_GT(framesUntil([&] { return screen<GameLayer>() != nullptr; }), 0);
    // The run filled the tables, the caches and the progress.
    ASSERT_NE(GameLayer::_physicsWorld, nullptr);
    ASSERT_FALSE(Sound::_datSound.empty());
    ASSERT_FALSE(myData::DataSkin::share()->empty());
    ASSERT_FALSE(TmxGidData::share()->getTable().empty());
    UserData::share()->setScore(1, 500); // as the level's end would
    ASSERT_FALSE(UserData::data.empty());
    NDKHelper::addSelector(
        "test", "answer", [](Node*, const Value&) {}, nullptr); // a dialog waiting for Java
    app.reset();

    Resets::resetAll();

    EXPECT_EQ(Stage::findInstance(), nullptr);
    EXPECT_EQ(GameLayer::_physicsWorld, nullptr);
    EXPECT_EQ(LayerWelcome::_timeSplash, 0);
    EXPECT_TRUE(Sound::_datSound.empty());
    EXPECT_TRUE(Sound::share()->getMusicIds().empty());
    EXPECT_TRUE(myData::DataSkin::share()->empty());
    EXPECT_TRUE(TmxGidData::share()->getTable().empty());
    EXPECT_TRUE(SkeletonRendererCache::share()->getPath().empty());
    EXPECT_TRUE(UserData::data.empty());
    EXPECT_TRUE(NDKHelper::getSelectorList().empty());
    EXPECT_EQ(SpriteFrameCache::getInstance()->getFrameCount(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);

    // A second start in the same process goes through the splash again.
    standUpStage();
    launch();
    EXPECT_NE(screen<LayerWelcome>(), nullptr);
    EXPECT_GT(framesUntil([&] { return screen<LayerWelcome>() == nullptr; }), 0);
    EXPECT_FALSE(myData::DataSkin::share()->empty()) << "the splash loads the tables again";
}

} // namespace
