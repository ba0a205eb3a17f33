/*
 * Checks the shared navigator as a store of settings kept by group: track types and select
 * actions, written to whichever group currentGroupId names. A group comes into being when it is
 * first written to, and the others keep their values. The calls that push buttons, move the focus
 * or run a callback are expected to leave that store as it was and to call nothing. The instance
 * outlives a single test, so the fixture destroys it before and after each one.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "controls/ControllTivi.h"

namespace {

class ControllTiviTest : public tarbo::test::EngineFixture {
protected:
    // The engine is set up before the navigator is reset, and TearDown goes the other way round,
    // so the navigator is destroyed while the engine is still there.
    void SetUp() override {
        EngineFixture::SetUp();
        ControllTivi::destroyInstance();
    }
    void TearDown() override {
        ControllTivi::destroyInstance();
        EngineFixture::TearDown();
    }
};

TEST_F(ControllTiviTest, OneSharedNavigatorMadeEmpty) {
    ControllTivi* tivi = ControllTivi::share();
    ASSERT_NE(tivi, nullptr);
    EXPECT_EQ(ControllTivi::share(), tivi);
    EXPECT_TRUE(tivi->init());
    EXPECT_TRUE(tivi->groups.empty());
    EXPECT_EQ(tivi->currentGroupId, 0);
    // Puts an entry into group 0 first; without it, the empty map after the reset would prove
    // nothing.
    tivi->setTrackType(1, 2);
    ControllTivi::destroyInstance();
    EXPECT_TRUE(ControllTivi::share()->groups.empty()) << "a reset navigator starts empty";
}

TEST_F(ControllTiviTest, SetTrackTypeWritesTheCurrentGroup) {
    ControllTivi* tivi = ControllTivi::share();
    tivi->setTrackType(1, 2);
    // Both calls write to group 0, the current one from the start, so the result is one group with
    // two keys, not two groups.
    tivi->setTrackType(-1, 2);
    ASSERT_EQ(tivi->groups.size(), 1u);
    const ControllTivi::CTGroup& group = tivi->groups.at(0);
    EXPECT_EQ(group.trackTypes, (std::map<int, ControllTivi::CTTrackType>{{-1, 2}, {1, 2}}));
    // setTrackType also writes select action 1 under the same key, though the caller passes only
    // the track type.
    EXPECT_EQ(group.selectActions, (std::map<int, ControllTivi::CTSelectActionType>{{-1, 1}, {1, 1}}));
    EXPECT_TRUE(group.buttons.empty());
    EXPECT_EQ(group.currentIndex, 0);

    // The world-map HUD then sets the select actions to 2 directly; a later setTrackType puts 1 back.
    tivi->getCurrentGroup().selectActions[1] = 2;
    tivi->getCurrentGroup().selectActions[-1] = 2;
    EXPECT_EQ(tivi->groups.at(0).selectActions.at(1), 2);
    // Only the key that is named goes back to 1; key -1 keeps the 2 set by hand.
    tivi->setTrackType(1, 5);
    EXPECT_EQ(tivi->groups.at(0).trackTypes.at(1), 5);
    EXPECT_EQ(tivi->groups.at(0).selectActions.at(1), 1);
    EXPECT_EQ(tivi->groups.at(0).selectActions.at(-1), 2);
}

TEST_F(ControllTiviTest, GroupsAreMadeOnDemandAndKeptApart) {
    ControllTivi* tivi = ControllTivi::share();
    tivi->setTrackType(1, 2);
    // Changing the id makes no group by itself; the setTrackType that follows does.
    tivi->currentGroupId = 2; // the tutorial page's group
    tivi->setTrackType(7, 3);
    tivi->getCurrentGroup().currentIndex = 0;
    ASSERT_EQ(tivi->groups.size(), 2u);
    EXPECT_EQ(tivi->groups.at(0).trackTypes, (std::map<int, ControllTivi::CTTrackType>{{1, 2}}));
    EXPECT_EQ(tivi->groups.at(2).trackTypes, (std::map<int, ControllTivi::CTTrackType>{{7, 3}}));
    EXPECT_EQ(tivi->groups.at(2).selectActions.at(7), 1);
    tivi->groups.clear(); // as the game layer does when it is made
    EXPECT_TRUE(tivi->groups.empty());
}

TEST_F(ControllTiviTest, FocusOperationsChangeNothingAndPressNothing) {
    ControllTivi* tivi = ControllTivi::share();
    tivi->setTrackType(1, 2);
    tivi->currentGroupId = 2;
    tivi->setTrackType(4, 1);
    // A copy, not a reference, so the comparison below is with the groups as they were before the
    // calls.
    auto before = tivi->groups;

    int pressed = 0;
    auto* button = engine::Node::create();
    scene()->addChild(button);
    // One callback takes a sender and a number, the other takes nothing. Both add to the same
    // counter, so 0 at the end means neither was run, when pushed or by runCallBack.
    tivi->pushButton(0, button, [&](engine::RefCounted*, int) { ++pressed; });
    tivi->pushButton(1, button, [&] { ++pressed; });
    tivi->setCurrentButton(button);
    tivi->selectButtonTop();
    tivi->selectButtonBot();
    tivi->selectButtonLeft();
    tivi->selectButtonRight();
    tivi->runCallBack();
    tivi->clearCurrentGroup();
    tivi->backGroup();

    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(tivi->currentGroupId, 2);
    ASSERT_EQ(tivi->groups.size(), before.size());
    for (const auto& [id, group] : before) {
        const auto& now = tivi->groups.at(id);
        EXPECT_EQ(now.trackTypes, group.trackTypes) << id;
        EXPECT_EQ(now.selectActions, group.selectActions) << id;
        EXPECT_TRUE(now.buttons.empty()) << id;
        EXPECT_EQ(now.currentIndex, group.currentIndex) << id;
    }
}

TEST_F(ControllTiviTest, IsAReferenceCountedObject) {
    ControllTivi* tivi = ControllTivi::share();
    EXPECT_EQ(tivi->getReferenceCount(), 1u);
    // The count goes from 1 to 2, so destroyInstance gives up the navigator's own reference and
    // the object lives on until the release at the end.
    tivi->retain(); // a holder keeps it alive past a reset
    ControllTivi::destroyInstance();
    tivi->setTrackType(3, 3);
    EXPECT_EQ(tivi->groups.at(0).trackTypes.at(3), 3);
    EXPECT_NE(ControllTivi::share(), nullptr);
    tivi->release();
}

} // namespace
