// Layout timelines: animation ranges and durations, frame stepping at 60 frames a second,
// interpolation, looping, pausing on a frame, end callbacks.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/LayoutLoader.h"
#include "ui/Timeline.h"

using namespace engine;

namespace {

class TimelineTest : public tarbo::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        root = LayoutLoader::createNodeWithTimeline("dialog.csb");
        ASSERT_NE(root, nullptr);
        // The loader leaves the timeline on the root as its user object, which is how code holding
        // just the node gets at it.
        timeline = dynamic_cast<Timeline*>(root->getUserObject());
        ASSERT_NE(timeline, nullptr);
        scene()->addChild(root);
        button = LayoutLoader::findNodeByPath(root, "ui/btn_close");
        ASSERT_NE(button, nullptr);
    }
    Node* root = nullptr;
    Node* button = nullptr;
    Timeline* timeline = nullptr;
};

TEST_F(TimelineTest, AnimationRangesAndDurations) {
    TimelineAnimation in = timeline->findAnimation("in");
    EXPECT_EQ(in.startIndex, 0);
    EXPECT_EQ(in.endIndex, 20);
    EXPECT_FLOAT_EQ(timeline->getAnimationDuration("out"), 20.0f / 60);
    // The whole timeline's length is in frames, unlike an animation's duration above, which is in
    // seconds.
    EXPECT_EQ(timeline->getDuration(), 40);
    EXPECT_FALSE(timeline->hasAnimation("bad")); // end before start: dropped
    logs.clear();
    // An unknown name gives an entry with end 0 and one log line, not an error. The log is cleared
    // first so that just this line is counted.
    EXPECT_EQ(timeline->findAnimation("show").endIndex, 0);
    EXPECT_EQ(logs.size(), 1u);
}

TEST_F(TimelineTest, PlaySteppsOneFramePerSixtiethAndInterpolates) {
    timeline->play("in", false);
    // The start frame shows at once.
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(root->getScale(), 0.5f);
    EXPECT_FALSE(button->isVisible());
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    // Halfway between 0.5 at frame 0 and 1 at frame 20: 0.5 + 0.5 × 10 / 20 = 0.75.
    EXPECT_NEAR(root->getScale(), 0.75f, 1e-5);
    EXPECT_EQ(root->getOpacity(), 128);
    EXPECT_NEAR(LayoutLoader::findNodeByPath(root, "ui")->getRotation(), 45, 1e-4);
    // A key without tween holds until the next key: at frame 10 the button is at its second key.
    EXPECT_EQ(button->getPosition(), Vec2(100, 50));
    EXPECT_FALSE(button->isVisible());
    frames(5);
    EXPECT_TRUE(button->isVisible()); // visible switches at its key, never blends
}

TEST_F(TimelineTest, HeldKeyDoesNotMove) {
    // One frame before the second key. Blending would already have moved the button to (90, 45).
    timeline->pauseAt(9);
    EXPECT_EQ(button->getPosition(), Vec2(0, 0));
}

TEST_F(TimelineTest, NonLoopingEndsOnItsEndFrameWithOneCallback) {
    int ends = 0, inEnds = 0, frameAtEnd = -1;
    timeline->onLastFrame([&] {
        ++ends;
        // Read inside the callback, which shows that the end frame is already current when the
        // callback runs.
        frameAtEnd = timeline->getCurrentFrame();
    });
    timeline->onAnimationEnd("in", [&] { ++inEnds; });
    timeline->play("in", false);
    // Stops one frame short first, so a callback that came early would be seen.
    frames(19);
    EXPECT_EQ(ends, 0);
    frames(1); // 20 frames: (20 − 0) / 60 s
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(inEnds, 1);
    EXPECT_EQ(frameAtEnd, 20);
    frames(30);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    EXPECT_FLOAT_EQ(root->getScale(), 1.0f);
}

TEST_F(TimelineTest, LoopingStartsAgainAndCallsBackEveryCycle) {
    std::vector<int> at;
    // Captured by reference and used as the loop counter below, so the callback records the step
    // in which a cycle ended.
    int frame = 0;
    timeline->onLastFrame([&] { at.push_back(frame); });
    timeline->play("out", true);
    for (frame = 1; frame <= 60; ++frame) frames(1);
    EXPECT_EQ(at, (std::vector<int>{20, 40, 60}));
    // The end and the restart fall in the same step: after 60 steps the frame is 20, not 40.
    EXPECT_EQ(timeline->getCurrentFrame(), 20); // back at the start of "out"
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(TimelineTest, GotoFrameAndPauseShowsTheFrameAndHolds) {
    timeline->pauseAt(30);
    // Frame 30 is halfway from 20 to 40, so the factor 0.5 is the progress and y is 1 − 0.375 =
    // 0.625. The two axes have different values and must not share one.
    EXPECT_NEAR(root->getScaleY(), 1 - 0.75f * 0.5f, 1e-5);
    EXPECT_NEAR(root->getScaleX(), 0.75f, 1e-5);
    frames(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, SixtyFramesASecondAtAnyFrameRate) {
    timeline->play("in", false);
    // Elapsed time decides, not the number of updates: 1/30 s is 2 frames, and the 0.25 s below
    // adds 15 more in a single update, giving 17.
    Stage::getInstance()->runFrame(1.0f / 30);
    EXPECT_EQ(timeline->getCurrentFrame(), 2);
    Stage::getInstance()->runFrame(0.25f);
    EXPECT_EQ(timeline->getCurrentFrame(), 17);
}

TEST_F(TimelineTest, ColourTracksBlend) {
    timeline->pauseAt(10);
    EXPECT_EQ(LayoutLoader::findNodeByPath(root, "ui/lb_score")->getColor(), Rgb(100, 50, 25));
}

TEST_F(TimelineTest, UnknownAnimationChangesNothing) {
    // Starts from a frame other than 0, so a play that reset the timeline before finding the name
    // missing would be noticed.
    timeline->pauseAt(20);
    logs.clear();
    timeline->play("nothing", true);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("\"nothing\""), std::string::npos);
}

TEST_F(TimelineTest, CopyRunOnAFreshTreeDrivesThatTree) {
    // What the layout cache does: one timeline from the bytes, a copy run on each new tree.
    std::string bytes = Files::getInstance()->readText(Files::getInstance()->fullPath("dialog.csb"));
    Timeline* proto = LayoutLoader::createTimelineFromData(bytes, "dialog.csb");
    ASSERT_NE(proto, nullptr);
    Node* tree = LayoutLoader::createNodeFromData(bytes, "dialog.csb");
    Timeline* copy = proto->clone();
    // Binds the copy to this tree, so it has to come before pauseAt, which applies a frame to the
    // bound nodes at once.
    tree->runAction(copy);
    tree->setUserObject(copy);
    copy->pauseAt(0); // before the tree is on screen
    EXPECT_FLOAT_EQ(tree->getScale(), 0.5f);
    scene()->addChild(tree);
    copy->play("in", false);
    frames(20);
    EXPECT_FLOAT_EQ(tree->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(root->getScale(), 1.0f); // the first tree was never played
}

TEST_F(TimelineTest, RemovedNodeIsSkipped) {
    // The timeline still has tracks for this node and must carry on with the others. The pointer
    // is not used afterwards, as leaving the parent may free the node.
    button->removeFromParent();
    timeline->play("in", false);
    frames(20);
    EXPECT_FLOAT_EQ(root->getScale(), 1.0f);
}

} // namespace
