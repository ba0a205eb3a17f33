// The hero's controller: its layout, its actions (which need play to be running), its button
// handlers by touch phase, and how it stays out of the level's way (hidden, it takes no touch).
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "actors/Player.h"
#include "controls/ControllGame.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "skeleton/SkeletonAnimation.h"
#include "utils/NodeUtils.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;
using Phase = Widget::TouchPhase;

namespace {

class ControllGameTest : public tarbo::test::WorldFixture {
protected:
    // Brings level 901 to the moment play begins, then runs 30 frames more, after which the hero
    // is in the state "move_right" that the tests below start from. It returns void because
    // ASSERT_GT can only be used in a void function.
    void running() {
        startLevel(901);
        ASSERT_GT(untilPlay(), 0);
        frames(30);
    }
    ControllGame* controller() const { return ControllGame::share(); }
};

TEST_F(ControllGameTest, OneControllerWithItsFourButtonsAtTheScreensBottom) {
    ControllGame* c = controller();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ControllGame::share(), c);
    // The layout is the controller's first child, and the button paths below are looked up from
    // it, not from the controller.
    Node* layout = c->getChildren().front();
    EXPECT_EQ(layout->getPosition(), VisibleRect::bottom());
    // The cast gives null both for a path that leads nowhere and for a node that is not a Widget,
    // so one check covers both.
    for (const char* path : {"ui/left/left_btn", "ui/left/right_btn", "ui/right/jump_btn", "ui/right/fire_btn"})
        EXPECT_NE(dynamic_cast<Widget*>(getNodeByPath(layout, path)), nullptr) << path;
}

TEST_F(ControllGameTest, NothingHappensWhilePlayIsFrozen) {
    running();
    // With automatic stepping off, play counts as not running. The hero was left moving right, so
    // a moveLeft that got through would show as "move_left".
    world()->getPhysicsWorld()->setAutoStep(false);
    controller()->jump();
    controller()->moveLeft();
    EXPECT_FALSE(hero()->getIsJump());
    EXPECT_EQ(hero()->getTransformState(), "move_right");
}

// One call of stand(dir): the hero's state before, the direction the call names (-1 left, 1 right)
// and the state expected after.
struct StandCase {
    const char* before;
    int dir;
    const char* after;
};

class StandTest : public ControllGameTest, public ::testing::WithParamInterface<StandCase> {};

TEST_P(StandTest, StandStopsOnlyTheMoveItNames) {
    const StandCase c = GetParam();
    running();
    // The state is set directly, so a case does not depend on moveLeft or moveRight working.
    hero()->setTransformState(c.before);
    controller()->stand(c.dir);
    EXPECT_EQ(hero()->getTransformState(), c.after);
}

// A release for the other side must not stop the current move: with the hero at "move_left",
// stand(-1) gives "idle" but stand(1) changes nothing. 0 names neither side, so the run goes on.
INSTANTIATE_TEST_SUITE_P(Moves, StandTest,
                         ::testing::Values(StandCase{"move_left", -1, "idle"}, StandCase{"move_left", 1, "move_left"},
                                           StandCase{"move_right", 1, "idle"},
                                           StandCase{"move_right", -1, "move_right"},
                                           StandCase{"move_right", 0, "move_right"}));

TEST_F(ControllGameTest, TheButtonsActOnTheirTouchPhases) {
    running();
    ControllGame* c = controller();
    // The handlers are called directly, with a null sender, so no touch has to find the button.
    c->cb_move(nullptr, Phase::BEGAN, -1);
    EXPECT_EQ(hero()->getTransformState(), "move_left");
    c->cb_move(nullptr, Phase::MOVED, -1);
    EXPECT_EQ(hero()->getTransformState(), "move_left");
    // A cancelled touch must stop the hero as a lifted one does, or he would run on with no finger
    // on the button.
    c->cb_move(nullptr, Phase::CANCELED, -1);
    EXPECT_EQ(hero()->getTransformState(), "idle");
    c->cb_move(nullptr, Phase::BEGAN, 1);
    EXPECT_EQ(hero()->getTransformState(), "move_right");
    c->cb_move(nullptr, Phase::ENDED, 1);
    EXPECT_EQ(hero()->getTransformState(), "idle");

    c->cb_jump(nullptr, Phase::BEGAN);
    EXPECT_TRUE(hero()->getIsJump());
    // No frame runs between setting the velocity and reading it back, so gravity cannot change the
    // numbers and they can be compared exactly.
    hero()->getMainBody()->setVelocity(Vec2(10, 120));
    c->cb_jump(nullptr, Phase::ENDED);
    EXPECT_EQ(hero()->getMainBody()->getVelocity(), Vec2(10, 0)); // the rise is cut, not the run
    hero()->getMainBody()->setVelocity(Vec2(10, -40));
    c->stopJump();
    EXPECT_EQ(hero()->getMainBody()->getVelocity(), Vec2(10, -40)); // a fall is left alone

    c->cb_attack(nullptr, Phase::BEGAN);
    EXPECT_FALSE(hero()->getAttacking()); // no sword
    hero()->setSword(true);
    // With the sword in hand, the end of a touch still starts nothing: an attack needs both the
    // sword and BEGAN.
    c->cb_attack(nullptr, Phase::ENDED);
    EXPECT_FALSE(hero()->getAttacking());
    c->cb_attack(nullptr, Phase::BEGAN);
    EXPECT_TRUE(hero()->getAttacking());
    EXPECT_EQ(hero()->getSpineNode()->getCurrent(0)->getAnimationName(), "attack_row");
}

TEST_F(ControllGameTest, HiddenInTheLevelItsButtonsLetTheTouchThroughToTheLevel) {
    running();
    Node* left = getNodeByPath(controller()->getChildren().front(), "ui/left/left_btn");
    ASSERT_NE(left, nullptr);
    // The button's own anchor point in world coordinates, so the touch lands where the left button
    // would take it if it were shown.
    const Vec2 at = left->toWorld(left->getAnchorPointInPoints());
    auto* events = EventDispatcher::getInstance();
    events->queueTouchBegan(kTouchId, at);
    frames(1);
    EXPECT_TRUE(world()->getIsTouch()); // the level took it: a jump, not a move left
    EXPECT_EQ(hero()->getTransformState(), "move_right");
    EXPECT_GT(heroVelocity().y, 150);
    // The touch is ended too, so none is left open when the test finishes.
    events->queueTouchEnded(kTouchId, at);
    frames(1);
}

} // namespace
