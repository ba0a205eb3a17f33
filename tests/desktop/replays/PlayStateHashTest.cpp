// What the play-state hash takes in: a change of anything a player could see or the rules act on
// (the hero, the display, a checkpoint, any actor the world holds, a dialog on show) gives another
// frame text, and so another hash; nothing else (a zero's sign) does.
#include <gtest/gtest.h>

#include <functional>

#include "WorldFixture.h"
#include "actors/ObjectExt.h"
#include "actors/Player.h"
#include "controls/Hud.h"
#include "desktop/PlayStateHash.h"
#include "scene/Scene.h"
#include "skeleton/SkeletonAnimation.h"
#include "stage/Stage.h"
#include "world/WorldGame.h"

using desktop::PlayStateHash;

namespace {

/// An actor of a kind the world does not spawn yet, as the enemies, bricks and items will be.
class StandInActor : public ObjectExt {
public:
    StandInActor() { setType(TYPE_ENEMY); }
};

/// A node under the world's enemy holder with a stand-in actor as its user object.
engine::Node* addActor(WorldGame& w) {
    auto* node = engine::Node::create();
    node->setName("monster");
    node->setPosition(400, 200);
    auto* actor = new StandInActor();
    node->setUserObject(actor);
    // Drops the reference that came with new. The node's user object then keeps the actor alive,
    // so the actor goes when the node does.
    actor->release();
    w.getEnemyNode()->addChild(node);
    return node;
}

// Takes the last child of the enemy holder, so addActor must have run and nothing may have been
// added there since. With an empty holder, back() is undefined.
ObjectExt* actorOf(WorldGame& w) { return ObjectExt::fromNode(w.getEnemyNode()->getChildren().back()); }

// One alteration of the world and its label. The label does three jobs: it appears in failures, it
// becomes the test name, and when it starts with "actor" the test adds an actor before taking the
// first text. "new actor" does not start that way, because there the adding is the change itself.
struct Change {
    const char* what;
    std::function<void(WorldGame&)> apply;
};
// Lets GoogleTest print the label instead of the raw bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class PlayStateHashTest : public tarbo::test::WorldFixture, public ::testing::WithParamInterface<Change> {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        startLevel(901);
        // A fatal failure here keeps the test body from running, so the tests can rely on play
        // having begun.
        ASSERT_GT(untilPlay(), 0);
        frames(20);
    }
};

TEST_P(PlayStateHashTest, AChangeGivesAnotherFrameText) {
    WorldGame& w = *world();
    // Some changes work on an actor that was there before.
    if (std::string(GetParam().what).rfind("actor", 0) == 0) addActor(w);
    const std::string before = PlayStateHash::describe(500, &w);
    // No frame runs between the two calls, so this also shows that describing the world does not
    // alter what is described.
    EXPECT_EQ(PlayStateHash::describe(500, &w), before) << "the same state, the same text";
    GetParam().apply(w);
    const std::string after = PlayStateHash::describe(500, &w);
    EXPECT_NE(after, before) << GetParam().what << "\n" << after;
    // Two hashes fed the same frames agree. They must part once one is given the world and the
    // other a null world for the same frame number.
    PlayStateHash a, b;
    a.addFrame(500, nullptr);
    b.addFrame(500, nullptr);
    EXPECT_EQ(a.value(), b.value());
    a.addFrame(501, &w);
    b.addFrame(501, nullptr);
    EXPECT_NE(a.value(), b.value());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PlayStateHashTest,
    ::testing::Values(
        Change{"hero x",
               [](WorldGame& w) {
                   // A step this small must still show in the text, so positions cannot be rounded
                   // to two decimals.
                   w.getPlayer()->getSpineNode()->setPositionX(w.getPlayer()->getSpineNode()->getPositionX() + 0.001f);
               }},
        Change{"hero state", [](WorldGame& w) { w.getPlayer()->setTransformState("dead"); }},
        Change{"hero attribute", [](WorldGame& w) { w.getPlayer()->pushAttribute("dead", true); }},
        Change{"touch", [](WorldGame& w) { w.setIsTouch(!w.getIsTouch()); }},
        Change{"score", [](WorldGame& w) { w.getHud()->setScoreValue(w.getHud()->getScoreValue() + 1); }},
        Change{"coins", [](WorldGame& w) { w.getHud()->setCoinValue(w.getHud()->getCoinValue() + 1); }},
        Change{"star", [](WorldGame& w) { w.getHud()->eatStar(1, "show"); }},
        Change{"checkpoint", [](WorldGame& w) { w.setRectSavePoint(engine::Rect(100, 100, 64, 64)); }},
        Change{"camera", [](WorldGame& w) { w.getTileMap()->setPositionX(w.getTileMap()->getPositionX() - 1); }},
        Change{"won", [](WorldGame& w) { w.setWinGame(true); }}, Change{"new actor", [](WorldGame& w) { addActor(w); }},
        Change{"actor moved", [](WorldGame& w) { w.getEnemyNode()->getChildren().back()->setPositionY(201); }},
        Change{"actor state", [](WorldGame& w) { actorOf(w)->setTransformState("walk_left"); }},
        Change{"actor attribute", [](WorldGame& w) { actorOf(w)->pushAttribute("dead", true); }},
        Change{"actor hidden", [](WorldGame& w) { w.getEnemyNode()->getChildren().back()->setVisible(false); }},
        Change{"actor gone", [](WorldGame& w) { w.getEnemyNode()->getChildren().back()->removeFromParent(); }},
        Change{"plain node in a holder", [](WorldGame& w) { w.getItemNode()->addChild(engine::Node::create()); }},
        Change{"dialog",
               [](WorldGame&) {
                   // The dialog hangs on the running scene and not in the world's holders, so the
                   // description has to look there as well.
                   auto* dialog = engine::Node::create();
                   dialog->setName("PauseLayer");
                   engine::Stage::getInstance()->getRunningScene()->addChild(dialog, 2);
               }}),
    [](const ::testing::TestParamInfo<Change>& info) {
        std::string name;
        // Test names may hold letters, digits and underscores, so "hero x" becomes "hero_x".
        // Labels must stay different after this replacement. The cast matters because isalnum is
        // undefined for negative char values.
        for (char c : std::string(info.param.what)) name += std::isalnum((unsigned char)c) ? c : '_';
        return name;
    });

// A plain test on the parameterised fixture: it has no parameter, so neither it nor SetUp may call
// GetParam.
TEST_F(PlayStateHashTest, TheSignOfAZeroChangesNothing) {
    WorldGame& w = *world();
    engine::Node* node = addActor(w);
    node->setPosition(0.0f, 5);
    const std::string plus = PlayStateHash::describe(7, &w);
    // The two zeros compare equal but can print as "0" and "-0", which would give two hashes for
    // one position.
    node->setPosition(-0.0f, 5);
    EXPECT_EQ(PlayStateHash::describe(7, &w), plus);
}

TEST_F(PlayStateHashTest, TheHashOfAFrameDependsOnEveryFrameBefore) {
    WorldGame& w = *world();
    PlayStateHash steady, moved;
    for (int frame = 1; frame <= 3; ++frame) steady.addFrame(frame, &w);
    engine::Node* hero = w.getPlayer()->getSpineNode();
    const engine::Vec2 at = hero->getPosition();
    moved.addFrame(1, &w);
    hero->setPositionX(at.x + 5);
    moved.addFrame(2, &w); // a moment elsewhere …
    // Restores the saved position instead of subtracting 5, which could leave a rounding
    // difference and change the last frame too.
    hero->setPosition(at);
    moved.addFrame(3, &w); // … and back: the last frame is the same, the run was not
    EXPECT_NE(moved.value(), steady.value());
}

} // namespace

namespace {

class PlayStateHashOfFrames : public tarbo::test::WorldFixture {};

TEST_F(PlayStateHashOfFrames, TheHashIsTheHashOfTheFrameTexts) {
    startLevel(901);
    ASSERT_GT(untilPlay(), 0);
    // A hidden actor must still be described; the last expected fragment below looks for it.
    addActor(*world())->setVisible(false);
    desktop::PlayStateHash hash;
    // The same hash is built by hand: start from the empty value and fold in each frame's text,
    // with the previous result as the starting point. Fixing this rule lets a differing hash be
    // traced back to the texts.
    uint64_t expected = PlayStateHash::kEmpty;
    for (int frame = 1; frame <= 30; ++frame) {
        frames(1);
        hash.addFrame(frame, world());
        expected = PlayStateHash::fnv1a(expected, PlayStateHash::describe(frame, world()));
    }
    // A frame without a world still counts and has a text of its own.
    hash.addFrame(31, nullptr);
    expected = PlayStateHash::fnv1a(expected, PlayStateHash::describe(31, nullptr));
    EXPECT_EQ(hash.value(), expected);
    // The number passed in is just a label: no frame 32 has run, and the text shows the world as
    // frame 30 left it.
    const std::string text = PlayStateHash::describe(32, world());
    for (const char* part : {"frame 32\nscene GameLayer", "\nlevel 901 ", " play 1 0 0 0\n", "\nhero ",
                             " contacts 1 0 0 0 state move_right ", "\nhud 0 0 disable disable disable\n",
                             "\nactor enemies 3 monster 400 200 0"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

} // namespace
