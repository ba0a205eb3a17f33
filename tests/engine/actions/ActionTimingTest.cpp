/*
 * Checks when actions on nodes begin, move and end, by running a set number of frames and reading
 * the node afterwards. An action's first step counts no time, so an action of n seconds needs 60n
 * + 1 frames of a sixtieth: 31 frames stand for half a second and 61 for a whole one. Most tests
 * act on one node that the fixture makes on first use and puts in the scene, because actions of a
 * node outside the scene stand still. The delay test alone sets its own frame length, to try other
 * rates.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;

namespace {

class ActionTest : public tarbo::test::EngineFixture {
protected:
    // Made on the first call and the same node afterwards, so a test can call this again and again
    // to act on it and read it.
    Node* node() {
        if (!_node) {
            _node = Node::create();
            scene()->addChild(_node);
        }
        return _node;
    }
    // Takes no reference of its own; a test that removes the node from the scene has to retain it
    // first.
    Node* _node = nullptr;
};

// A window's frame times vary, so a second must be a second at any rate, not only at 60 a second.
class DelayAtFrameRateTest : public ActionTest, public ::testing::WithParamInterface<int> {
protected:
    // Steps the stage directly with the length that belongs to the rate, for example 0.02 s at 50
    // frames a second.
    void framesAtRate(int n) {
        for (int i = 0; i < n; ++i) Stage::getInstance()->runFrame(1.0f / float(GetParam()));
    }
};

TEST_P(DelayAtFrameRateTest, OneSecondDelayThenCallFiresOnceWhenASecondHasPassed) {
    const int rate = GetParam();
    int calls = 0;
    node()->runAction(Sequence::create(Delay::create(1), Call::create([&] { ++calls; })));
    // The first step runs at elapsed 0, so a second's worth of frames more makes the second.
    framesAtRate(rate);
    EXPECT_EQ(calls, 0);
    // Adding 1/rate in float need not come to exactly 1, yet the call is due on this very frame.
    framesAtRate(1);
    EXPECT_EQ(calls, 1);
    // Two seconds more show that the call is not repeated, and the count below that the finished
    // sequence has left the node.
    framesAtRate(2 * rate);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node()->countRunningActions(), 0u);
}
INSTANTIATE_TEST_SUITE_P(FramesASecond, DelayAtFrameRateTest, ::testing::Values(60, 50, 30),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(ActionTest, SequenceRunsInstantActionsBetweenIntervalsInTheSameFrame) {
    std::vector<std::string> log;
    node()->runAction(Sequence::create(Call::create([&] { log.push_back("a"); }), MoveBy::create(0.5f, {30, 0}),
                                       Call::create([&] { log.push_back("b"); }),
                                       Call::create([&] { log.push_back("c"); })));
    // The first call is instant and the move begins at 0 in the same frame.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // Thirty steps end the half second; b and c take no time, so both follow in the frame that
    // ends the move.
    frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_NEAR(node()->getPositionX(), 30, 1e-3);
}

TEST_F(ActionTest, RepeatRunsItsActionExactlyNTimes) {
    int calls = 0;
    node()->runAction(Repeat::create(Sequence::create(Delay::create(0.1f), Call::create([&] { ++calls; })), 3));
    // Three rounds of 0.1 s need about 19 frames, so 100 leave ample room for a fourth call to
    // show up.
    frames(100);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionTest, ForeverKeepsGoingUntilStopped) {
    int calls = 0;
    // The action is kept because stopAction needs it.
    auto* a = node()->runAction(Forever::create(Sequence::create(Delay::create(0.5f), Call::create([&] { ++calls; }))));
    frames(61); // elapsed 1 s
    // Calls at 0.5 s and 1 s. The 120 frames after the stop would otherwise bring four more.
    EXPECT_EQ(calls, 2);
    node()->stopAction(a);
    frames(120);
    EXPECT_EQ(calls, 2);
}

// Each move adds its own share per frame. If it set the position from its own start instead, the
// later one would wipe out the other.
TEST_F(ActionTest, MovesThatRunTogetherAddUp) {
    node()->runAction(MoveBy::create(1, {100, 0}));
    node()->runAction(MoveBy::create(1, {0, 50}));
    frames(61);
    EXPECT_NEAR(node()->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node()->getPositionY(), 50, 1e-3);
}

TEST_F(ActionTest, MoveToArrivesFromWhereverTheNodeStands) {
    node()->setPosition(100, 50);
    node()->runAction(MoveTo::create(1, {40, 80}));
    frames(31); // half way from (100, 50), not from the origin
    // Half of the way is 100 + (40 - 100) / 2 = 70 across and 50 + (80 - 50) / 2 = 65 up.
    EXPECT_NEAR(node()->getPositionX(), 70, 1e-3);
    EXPECT_NEAR(node()->getPositionY(), 65, 1e-3);
    frames(30);
    EXPECT_FLOAT_EQ(node()->getPositionX(), 40);
    EXPECT_FLOAT_EQ(node()->getPositionY(), 80);
}

TEST_F(ActionTest, RotateByTurnsOnFromTheCurrentRotation) {
    node()->setRotation(30);
    node()->runAction(Sequence::create(RotateBy::create(0.5f, 90), RotateBy::create(0.5f, -20)));
    frames(16); // half way through the first turn
    // 30 + 90 / 2 = 75; the full turn then gives 120, and the turn back by 20 gives 100.
    EXPECT_NEAR(node()->getRotation(), 75, 1e-3);
    frames(15);
    EXPECT_NEAR(node()->getRotation(), 120, 1e-3);
    frames(31); // the second turn starts where the first ended
    EXPECT_NEAR(node()->getRotation(), 100, 1e-3);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAction) {
    node()->runAction(Parallel::create(ScaleTo::create(0.5f, 2), FadeTo::create(1, 0)));
    frames(31);
    // The scaling is over after half a second while the fade is only half done, so the whole goes
    // on for the other half.
    EXPECT_FLOAT_EQ(node()->getScale(), 2);
    EXPECT_GT(node()->getOpacity(), 100);
    frames(30);
    EXPECT_EQ(node()->getOpacity(), 0);
    EXPECT_EQ(node()->countRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveFromParentDetachesTheNodeAndStopsTheRest) {
    int after = 0;
    node()->runAction(
        Sequence::create(Delay::create(0.2f), RemoveFromParent::create(), Call::create([&] { ++after; })));
    Node* n = node();
    // Leaving the parent may drop the last reference, and the node is still read below.
    n->retain();
    frames(30);
    EXPECT_EQ(n->getParent(), nullptr);
    // The removal comes after 0.2 s, well within the 30 frames, so a call that still ran would
    // have shown.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->countRunningActions(), 0u);
    n->release();
}

TEST_F(ActionTest, CatmullRomEndsOnTheLastPointAndPassesThroughTheMiddle) {
    std::vector<Vec2> points{{0, 0}, {100, 100}, {200, 0}};
    node()->runAction(CatmullRomTo::create(1, points));
    // Three points make two stretches of equal time, so half the time is where they join.
    frames(31); // t = 0.5: the middle control point
    EXPECT_NEAR(node()->getPositionX(), 100, 1e-2);
    EXPECT_NEAR(node()->getPositionY(), 100, 1e-2);
    frames(30);
    EXPECT_FLOAT_EQ(node()->getPositionX(), 200);
    EXPECT_FLOAT_EQ(node()->getPositionY(), 0);
}

TEST_F(ActionTest, EasingKeepsTheEndPointsAndBendsTheMiddle) {
    node()->runAction(EaseCubicIn::create(MoveTo::create(1, {100, 0})));
    frames(31);
    EXPECT_NEAR(node()->getPositionX(), 12.5, 0.01); // 0.5³ × 100
    frames(30);
    EXPECT_FLOAT_EQ(node()->getPositionX(), 100);
}

TEST_F(ActionTest, ActionsOfANodeThatIsNotRunningWait) {
    auto* off = Node::create();
    off->runAction(MoveBy::create(0.1f, {10, 0}));
    // Longer than the 0.1 s of the move, yet nothing moves: waiting time is not counted, and the
    // whole move is still to come once the node is in the scene.
    frames(20);
    EXPECT_EQ(off->getPositionX(), 0);
    scene()->addChild(off);
    frames(20);
    EXPECT_FLOAT_EQ(off->getPositionX(), 10);
}

TEST_F(ActionTest, ReverseOfASequenceUndoesIt) {
    auto* seq = Sequence::create(MoveBy::create(0.2f, {10, 0}), MoveBy::create(0.2f, {0, 5}));
    node()->runAction(Sequence::create(seq, seq->reverse()));
    // Four moves of 0.2 s make 0.8 s or 48 frames, so 60 are enough for the way there and back.
    frames(60);
    EXPECT_NEAR(node()->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(node()->getPositionY(), 0, 1e-3);
}

} // namespace
