// The level preview on the shipped data: it builds from the level's files, runs by itself and
// draws the hero where it stands; a level that is not there is refused with one line.
#include "EngineFixture.h"
#include "desktop/DemoApp.h"
#include "desktop/DemoScene.h"
#include "desktop/LevelPreviewScene.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

// Builds the preview scene from real level data, runs it, and draws it in software to check single
// pixels. SetUp points file lookup at the data folders and skips the test when level 1 is absent,
// so a checkout without data does not fail. The second test asks for a level that does not exist,
// first from the scene directly and then through the app, which must show the demo scene instead.
class LevelPreviewTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        FileUtils::getInstance()->setSearchPaths({"res", "cos", "spine"});
        if (!FileUtils::getInstance()->isFileExist("map/lv_1.tmx")) GTEST_SKIP() << "data/ has no level 1";
        Texture2D::setKeepPixels(true);
    }
    // Also runs after a skipped SetUp. The sprite cache and the pixel setting are shared by the
    // whole process, so both are put back for later tests.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        Texture2D::setKeepPixels(false);
        EngineFixture::TearDown();
    }
};

TEST_F(LevelPreviewTest, RunsThroughTheLevelWithTheHeroOnTheGround) {
    auto* preview = desktop::LevelPreviewScene::create(1);
    ASSERT_NE(preview, nullptr);
    scene()->addChild(preview);
    ASSERT_NE(preview->getHero(), nullptr);
    frames(60);
    EXPECT_NEAR(preview->getCamera(), 260, 1);
    // Level 1 starts on ground three tiles high.
    EXPECT_NEAR(preview->getHero()->getPositionY(), 216, 1);

    SoftwareRenderer r(1280, 720);
    r.render(scene());
    // The bone's position is relative to the hero, so it is converted to world space before a
    // pixel is looked up there.
    Vec2 hero = preview->getHero()->convertToWorldSpace(preview->getHero()->getBonePosition("hip"));
    Color4B sky = r.getPixelAtPoint(Vec2(640, 700)), body = r.getPixelAtPoint(hero);
    EXPECT_NE(body, sky) << "the hero is drawn at its hip";
    EXPECT_GT(sky.b, sky.r) << "the sky shows at the top";
}

TEST_F(LevelPreviewTest, MissingLevelIsRefusedWithOneLineAndTheAppFallsBackToTheDemo) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(desktop::LevelPreviewScene::create(999), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("map/lv_999.tmx"), std::string::npos);

    desktop::DemoApp app(999);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The sink refers to the local list, so it must be removed before the test returns.
    setLogSink({});
    frames(1);
    Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_NE(dynamic_cast<desktop::DemoScene*>(running->getChildren().front()), nullptr);
}

} // namespace
