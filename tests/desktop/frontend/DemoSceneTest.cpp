// The demo scene answers the front end's input: a touch jumps, arrows walk, Enter recolours.
#include "desktop/DemoScene.h"
#include "EngineFixture.h"

using namespace engine;

namespace {

// The demo hangs under the fixture's scene, so running frames advances it along with the engine.
class DemoSceneTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        demo = desktop::DemoScene::create();
        ASSERT_NE(demo, nullptr);
        scene()->addChild(demo);
    }
    EventDispatcher* input() const { return Director::getInstance()->getEventDispatcher(); }
    desktop::DemoScene* demo = nullptr;
};

// One frame runs between press and release so the two arrive separately. Ten frames later the hero
// must still be well above the ground, and 120 more must bring it back to exactly the starting
// height.
TEST_F(DemoSceneTest, ATouchJumpsAndTheHeroLandsAgain) {
    frames(2);
    float ground = demo->getHero()->getPositionY();
    EXPECT_FLOAT_EQ(ground, desktop::DemoScene::kGround);
    input()->queueTouchBegan(0, Vec2(640, 360));
    frames(1);
    input()->queueTouchEnded(0, Vec2(640, 360));
    frames(10);
    EXPECT_EQ(demo->getJumpCount(), 1);
    EXPECT_GT(demo->getHero()->getPositionY(), ground + 50);
    frames(120);
    EXPECT_FLOAT_EQ(demo->getHero()->getPositionY(), ground);
}

TEST_F(DemoSceneTest, ArrowsWalkAndEnterRecolours) {
    frames(1);
    float x = demo->getHero()->getPositionX();
    input()->queueKey(KeyCode::KEY_RIGHT_ARROW, true);
    frames(30);
    input()->queueKey(KeyCode::KEY_RIGHT_ARROW, false);
    frames(5);
    // 30 held frames should cover about 150 points, or 5 a frame, so the tolerance of 10 allows
    // for two frames of difference at the ends.
    EXPECT_NEAR(demo->getHero()->getPositionX() - x, 150, 10);
    Color3B before = demo->getHero()->getColor();
    input()->queueKey(KeyCode::KEY_ENTER, true);
    frames(1);
    EXPECT_NE(demo->getHero()->getColor(), before);
}

} // namespace
