/*
 * Drives the event dispatcher through its input queue and compares what listeners heard with an
 * exact expected order. The first fixture hangs named listeners on nodes or fixed priorities,
 * sends a tap, and reads a shared log of names and phases. The second records the frame number
 * with each touch event, to show when queued input is delivered. In both, queueing alone delivers
 * nothing: a frame must run before the results can be checked.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;

namespace {

class TouchDispatchTest : public tarbo::test::EngineFixture {
protected:
    /// A node with a one-by-one listener that records into `log` and claims when `claim` is set.
    Node* listening(const std::string& name, int z, bool claim, bool swallow) {
        auto* n = Node::create();
        n->setName(name);
        // The listener is attached before the node enters the scene, so it starts to hear once the
        // node runs.
        listenOn(n, name, claim, swallow);
        scene()->addChild(n, z);
        return n;
    }
    /// Attaches a one-by-one listener named `name` to `n` (which may already have others).
    void listenOn(Node* n, const std::string& name, bool claim, bool swallow) {
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // The name and claim are copied into the callbacks because they run long after this
        // function has returned.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        EventDispatcher::getInstance()->addListenerForNode(l, n);
    }
    // Sends a whole tap in two frames: the begin alone, then a move and an end one unit away.
    // Queued as a single batch, the end would be put off to a later frame, and the tap would still
    // be unfinished when the test reads the log.
    void tap(Vec2 p = {10, 10}) {
        auto* d = EventDispatcher::getInstance();
        d->queueTouchBegan(0, p);
        frames(1);
        d->queueTouchMoved(0, p + Vec2(1, 1));
        d->queueTouchEnded(0, p + Vec2(1, 1));
        frames(1);
    }
    std::vector<std::string> log;
};

TEST_F(TouchDispatchTest, FrontmostNodeIsAskedFirst) {
    listening("back", 0, false, false);
    listening("front", 5, false, false);
    listening("middle", 1, false, false);
    tap();
    // Nobody claims, so the touch travels through all three by depth 5, 1, 0, whatever order they
    // were added in. With no claim there are no moved or ended entries.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "middle:began", "back:began"}));
}

TEST_F(TouchDispatchTest, TwoListenersOnOneNodeAreAskedNewestFirst) {
    Node* n = listening("older", 0, false, false);
    listenOn(n, "newer", false, false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"newer:began", "older:began"}));
}

TEST_F(TouchDispatchTest, AChildAtDepthZeroIsAskedBeforeItsParentAndOneBelowZeroAfter) {
    Node* parent = listening("parent", 0, false, false);
    // Drawn after its parent (depth 0 and above) is in front of it; below 0 is behind it.
    for (auto [name, depth] : {std::pair{"above", 0}, std::pair{"below", -1}}) {
        auto* child = Node::create();
        // Both children get their listeners in the same way and differ just in depth, so the order
        // in the log comes from the drawing order.
        listenOn(child, name, false, false);
        parent->addChild(child, depth);
    }
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "parent:began", "below:began"}));
}

TEST_F(TouchDispatchTest, SwallowingClaimantStopsTheOthersAndAloneGetsTheRest) {
    // This listener would claim as well, so its absence from the log shows it was not even asked.
    listening("back", 0, true, false);
    listening("front", 5, true, true);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "front:moved", "front:ended"}));
}

TEST_F(TouchDispatchTest, ClaimWithoutSwallowLetsOthersClaimToo) {
    listening("back", 0, true, false);
    listening("front", 5, true, false);
    tap();
    // Events go out one at a time to both claimants: the move reaches front and back before the
    // end reaches either.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "back:began", "front:moved", "back:moved", "front:ended",
                                             "back:ended"}));
}

TEST_F(TouchDispatchTest, FixedPrioritiesBelowZeroComeFirstAndAboveZeroLast) {
    auto fixed = [this](const std::string& name, int priority) {
        auto* l = TouchListener::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name);
            return false;
        };
        EventDispatcher::getInstance()->addListenerAtPriority(l, priority);
    };
    // Registered out of order on purpose. The expected log sorts priorities upward, -10, -1, then
    // the node's listener, then 5 and 7, so the node behaves as if it stood at zero.
    fixed("late", 5);
    fixed("early", -1);
    listening("node", 0, false, false);
    fixed("earliest", -10);
    fixed("later", 7);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"earliest", "early", "node:began", "late", "later"}));
}

TEST_F(TouchDispatchTest, UnclaimedTouchGetsNoEnd) {
    listening("only", 0, false, false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"only:began"}));
}

TEST_F(TouchDispatchTest, NodeThatIsNotRunningHearsNothing) {
    Node* n = listening("gone", 0, true, true);
    // Removing the node drops the scene's hold on it, so the test keeps its own reference until
    // the scene has the node again.
    n->retain();
    n->removeFromParent();
    tap();
    EXPECT_TRUE(log.empty());
    // Back in the scene, it hears again.
    scene()->addChild(n);
    // The scene owns the node once more, so the extra reference can be given back.
    n->release();
    tap();
    EXPECT_EQ(log.front(), "gone:began");
}

TEST_F(TouchDispatchTest, AllAtOnceListenerGetsWhatWasNotSwallowed) {
    listening("front", 5, true, true);
    int seen = 0;
    auto* all = MultiTouchListener::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { seen += int(t.size()); };
    // A priority above zero places this listener after the node's, which gives the swallowing one
    // the first chance.
    EventDispatcher::getInstance()->addListenerAtPriority(all, 1);
    tap();
    EXPECT_EQ(seen, 0);
    log.clear();
    // With the swallowing node gone, the same tap reaches the listener, which counts one touch in
    // the batch.
    scene()->removeChildByName("front");
    tap();
    EXPECT_EQ(seen, 1);
}

TEST_F(TouchDispatchTest, ListenerRemovedInsideItsCallbackIsSafe) {
    auto* n = Node::create();
    scene()->addChild(n);
    auto* l = TouchListener::create();
    int ended = 0;
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch*, Event*) {
        ++ended;
        // The callback must not touch the node after this call, since the scene's reference has
        // gone.
        n->removeFromParent(); // the node and its listener go away mid-dispatch
    };
    EventDispatcher::getInstance()->addListenerForNode(l, n);
    tap();
    tap();
    // The second tap finds no listener. Were the removed one still registered, the count would be
    // 2.
    EXPECT_EQ(ended, 1);
}

TEST_F(TouchDispatchTest, KeysReachKeyboardListenersWithEngineCodes) {
    auto* n = Node::create();
    scene()->addChild(n);
    std::vector<int> pressed, released;
    auto* k = KeyListener::create();
    k->onKeyPressed = [&](KeyCode c, Event*) { pressed.push_back(int(c)); };
    k->onKeyReleased = [&](KeyCode c, Event*) { released.push_back(int(c)); };
    EventDispatcher::getInstance()->addListenerForNode(k, n);
    auto* d = EventDispatcher::getInstance();
    d->queueKey(KeyCode::LEFT_ARROW, true);
    d->queueKey(KeyCode::ENTER, true);
    // A key's press and release may share a batch and still arrive in one frame, unlike the begin
    // and end of a touch.
    d->queueKey(KeyCode::ENTER, false);
    EXPECT_TRUE(pressed.empty()); // queued input waits for the frame
    frames(1);
    // The codes are compared as plain integers, 26 for the left arrow and 164 for enter, so
    // renumbering the enum fails here.
    EXPECT_EQ(pressed, (std::vector<int>{26, 164}));
    EXPECT_EQ(released, (std::vector<int>{164}));
}

} // namespace

namespace {

// The one input queue keeps every tap, whoever feeds it: a touch's end that arrives in the same
// batch as its start is delivered a frame later, with what followed it for that touch.
class InputQueueTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the listener is then registered with the
        // engine's dispatcher.
        EngineFixture::SetUp();
        auto* l = MultiTouchListener::create();
        // Builds one callback per phase letter. An entry is frame count, letter, touch id and a
        // space, so "1e0 " means touch 0 ended in frame 1.
        auto note = [this](char what) {
            return [this, what](const std::vector<Touch*>& ts, Event*) {
                for (Touch* t : ts)
                    heard +=
                        std::to_string(Stage::getInstance()->getFrameCount()) + what + std::to_string(t->getId()) + " ";
            };
        };
        l->onTouchesBegan = note('b');
        l->onTouchesMoved = note('m');
        l->onTouchesEnded = note('e');
        l->onTouchesCancelled = note('c');
        EventDispatcher::getInstance()->addListenerAtPriority(l, 1);
    }
    std::string heard;
};

TEST_F(InputQueueTest, ATapBetweenTwoFramesEndsAFrameAfterItBegins) {
    auto* d = EventDispatcher::getInstance();
    d->queueTouchBegan(0, {10, 10});
    d->queueTouchEnded(0, {10, 10});
    // One frame more than the tap needs, so an event delivered twice would show up in the text.
    frames(3);
    EXPECT_EQ(heard, "0b0 1e0 ");
    EXPECT_EQ(d->getQueuedCount(), 0u);
}

TEST_F(InputQueueTest, TwoTapsInOneBatchAreBothKeptInOrder) {
    auto* d = EventDispatcher::getInstance();
    d->queueTouchBegan(0, {10, 10});
    d->queueTouchEnded(0, {10, 10});
    d->queueTouchBegan(0, {20, 20});
    d->queueTouchMoved(0, {21, 21});
    d->queueTouchEnded(0, {21, 21});
    frames(4);
    // Frame 0 delivers the first begin and holds its end with all that follows. Frame 1 delivers
    // that end, the second begin and its move, but the second end now shares a frame with its own
    // begin and waits until frame 2.
    EXPECT_EQ(heard, "0b0 1e0 1b0 1m0 2e0 ");
}

TEST_F(InputQueueTest, OtherTouchesAndKeysAreNotHeldBack) {
    auto* d = EventDispatcher::getInstance();
    d->queueTouchBegan(1, {5, 5});
    frames(1);
    // Touch 1 ends in the batch where touch 2 begins: only touch 2's end waits.
    d->queueTouchBegan(2, {6, 6});
    d->queueTouchEnded(1, {5, 5});
    // A cancel finishes a touch just as an end does, so it is held back by the same rule.
    d->queueTouchCancelled(2, {6, 6});
    frames(2);
    EXPECT_EQ(heard, "0b1 1b2 1e1 2c2 ");
}

} // namespace
