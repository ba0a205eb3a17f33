// The hero: its bodies and boxes, the air jump of the tail, the items it eats, the idle variation,
// death, and the win sequence past the win point.
#include "screens/LayerGameWin.h"
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "actors/Player.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"
#include "shell/GameLayer.h"
#include "shell/LoadingLayer.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

// Runs the hero on one level and checks its bodies, boxes, jumps, abilities, death and win
// sequence. Tests about its build start the level and look at once; those about behaviour call
// running(), which waits for play and for the hero to stand on the ground, and then step frames
// until a speed or a state is reached. The hero belongs to the started level, so startLevel has to
// come before hero() is used.
constexpr int kFlat = 901;

/// An item that gives `ability` (the hero only reads that).
class FakeItem : public ObjectExt {
public:
    // Gives just what eatItem needs: an actor of the item type with an ability attribute. No node
    // or world is set, and a failed allocation yields null.
    static FakeItem* create(const std::string& ability) {
        auto* item = new (std::nothrow) FakeItem();
        if (item) {
            item->setType(TYPE_ITEM);
            item->pushAttribute("ability", ability);
        }
        return engine::created(item, item != nullptr);
    }
};

class PlayerTest : public tarbo::test::WorldFixture {
protected:
    // The ASSERT macros return from the function they stand in, which therefore has to be void. A
    // failure ends this helper but not the test that called it.
    void running() {
        startLevel(kFlat);
        ASSERT_GT(untilPlay(), 0);
        frames(30);
        ASSERT_TRUE(heroOnGround());
    }
    // An empty string when the skeleton has no skin set.
    std::string skin() const {
        const SkinData* s = hero()->getSpineNode()->getSkeleton().getSkin();
        return s ? s->name : "";
    }
    // The touch is held for one frame so that the game sees it. No frame is stepped after the
    // release, so a caller that needs its effect must step one.
    void tap() {
        press();
        frames(1);
        release();
    }
};

TEST_F(PlayerTest, TheHeroIsABoxOnAWheelJoinedByAPin) {
    startLevel(kFlat);
    Player* h = hero();
    PhysicsBody* main = h->getMainBody();
    PhysicsBody* wheel = h->getWheelBody();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(main->getPositionOffset(), Vec2(0, 10));
    EXPECT_FALSE(main->isRotationEnabled());
    // Neither body is turned by the solver, which keeps the box upright on its wheel.
    EXPECT_FALSE(wheel->isRotationEnabled());
    for (PhysicsBody* b : {main, wheel}) {
        EXPECT_TRUE(b->isDynamic());
        // Both bodies share one negative group, the usual way to keep the two overlapping parts of
        // one actor from colliding with each other.
        EXPECT_EQ(b->getGroup(), -1);
        EXPECT_EQ(b->getContactTestBitmask(), PhysicsShape::ALL_BITS);
        EXPECT_EQ(b->getNode()->getUserObject(), h);
    }
    auto* box = dynamic_cast<PhysicsPolygon*>(main->getFirstShape());
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getFriction(), 0.5f);
    auto* circle = dynamic_cast<PhysicsCircle*>(wheel->getFirstShape());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->getRadius(), 10);
    EXPECT_FLOAT_EQ(circle->getFriction(), 1);
    EXPECT_FLOAT_EQ(circle->getRestitution(), 0.05f);
    EXPECT_EQ(h->getWheelNode()->getParent(), h->getSpineNode()->getParent());
    // The wheel's centre is 10 above the feet and its radius is 10, so its lowest point is exactly
    // at the feet.
    EXPECT_EQ(h->getWheelNode()->getPosition(), h->getSpineNode()->getPosition() + Vec2(0, 10));
    ASSERT_EQ(main->getJoints().size(), 1u);
    PhysicsJoint* pin = main->getJoints().front();
    EXPECT_EQ(pin->getBodyB(), wheel);
    // A joint holds nothing until it is in the world, so the pin must have been added there and
    // not merely created.
    EXPECT_EQ(pin->getWorld(), world()->getPhysicsWorld());
    EXPECT_EQ(h->getType(), ObjectExt::TYPE_PLAYER);
}

TEST_F(PlayerTest, TheBoxesStandAroundTheFeet) {
    startLevel(kFlat);
    Player* h = hero();
    h->getSpineNode()->setPosition(500, 300);
    // Measured from the feet at (500, 300): 20 to either side, and from 30 below to 110 above.
    EXPECT_EQ(h->boundingBox(), Rect(480, 270, 40, 140));
    // This box starts 20 to the right of the feet and the weapon box 10 to the right. Both start
    // 20 above the feet and are 50 square.
    EXPECT_EQ(h->boundingBoxAutoAttack(), Rect(520, 320, 50, 50));
    EXPECT_EQ(h->boundingBoxWeapon(), Rect(510, 320, 50, 50));
    EXPECT_TRUE(h->isLooLeft());
}

TEST_F(PlayerTest, WithTheTailASecondTouchInTheAirJumpsOnceAndTheLandingGivesItBack) {
    running();
    hero()->setTail(true);
    tap();
    // Waits until the first jump has lost its speed. A value above 150 after the next tap can then
    // come only from a new jump.
    ASSERT_GT(framesUntil([&] { return heroVelocity().y < 60; }, 60), 0);
    tap();
    EXPECT_GT(heroVelocity().y, 150) << "the air jump";
    EXPECT_EQ(hero()->getAnimationState(), "jump2");
    EXPECT_FALSE(hero()->getCanJumpTheAir());
    ASSERT_GT(framesUntil([&] { return heroVelocity().y < 60; }, 60), 0);
    // The air jump is already used up, so this touch must leave the speed below 60.
    tap();
    EXPECT_LT(heroVelocity().y, 60) << "a third touch in the air does nothing";
    ASSERT_GT(framesUntil([&] { return heroOnGround(); }, 200), 0);
    EXPECT_TRUE(hero()->getCanJumpTheAir());
}

TEST_F(PlayerTest, WithoutTheTailATouchInTheAirWaits) {
    running();
    tap();
    ASSERT_GT(framesUntil([&] { return heroVelocity().y < 60; }, 60), 0);
    press();
    frames(1);
    EXPECT_LT(heroVelocity().y, 60);
    // The touch is kept as a waiting jump while it is held. Releasing it in the air drops the
    // request, so the hero does not jump on landing.
    EXPECT_TRUE(hero()->getIsJump());
    release();
    frames(1);
    EXPECT_FALSE(hero()->getIsJump());
}

// What the hero has before it eats an item, and the skin and abilities it must have afterwards. An
// empty skin means that the skin must not change.
struct ItemCase {
    std::string ability;
    bool tailBefore, swordBefore;
    std::string skin;
    bool tail, sword, fly;
};

class EatItemTest : public PlayerTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(EatItemTest, AnItemGivesItsAbilityAndTheSkinThatShowsIt) {
    const ItemCase c = GetParam();
    startLevel(kFlat);
    Player* h = hero();
    h->setTail(c.tailBefore);
    h->setSword(c.swordBefore);
    // Read after the two setters, so that the comparison covers eating the item and nothing before
    // it.
    const std::string before = skin();
    Retained<FakeItem> item(FakeItem::create(c.ability));
    h->eatItem(item.get());
    EXPECT_EQ(h->getTail(), c.tail);
    EXPECT_EQ(h->getSword(), c.sword);
    EXPECT_EQ(h->getFly(), c.fly);
    EXPECT_EQ(skin(), c.skin.empty() ? before : c.skin);
}

// The tail and the sword add up in either order and end in the same "tail_sword" skin. The cloud
// gives flight without a new skin, and a coin changes none of the three abilities.
INSTANTIATE_TEST_SUITE_P(Abilities, EatItemTest,
                         ::testing::Values(ItemCase{"jump_the_air", false, false, "tail", true, false, false},
                                           ItemCase{"jump_the_air", false, true, "tail_sword", true, true, false},
                                           ItemCase{"sword", false, false, "sword", false, true, false},
                                           ItemCase{"sword", true, false, "tail_sword", true, true, false},
                                           ItemCase{"cloud", false, false, "", false, false, true},
                                           ItemCase{"coin", false, false, "", false, false, false}),
                         [](const auto& info) {
                             // Test names must be unique, and two abilities appear twice, so the
                             // state before is added, as in "jump_the_air_with_sword".
                             return info.param.ability + (info.param.tailBefore ? "_with_tail" : "") +
                                    (info.param.swordBefore ? "_with_sword" : "");
                         });

TEST_F(PlayerTest, TheCloudTakesTheTouchThatIsHeldAsAClimb) {
    running();
    // The held touch is set directly on the world before the cloud is eaten, so no jump is started
    // by a press.
    world()->setIsTouch(true);
    Retained<FakeItem> cloud(FakeItem::create("cloud"));
    hero()->eatItem(cloud.get());
    // Checked before any frame is stepped: eating the cloud itself turns the held touch into a
    // climb.
    EXPECT_TRUE(hero()->getIsJump());
    frames(10);
    // With gravity off, the rise comes from the fly speed, which must have grown above zero by
    // now.
    EXPECT_FALSE(hero()->getMainBody()->isGravityEnabled());
    EXPECT_GT(hero()->getFlySpeed(), 0);
    EXPECT_GT(heroVelocity().y, 0);
    EXPECT_EQ(hero()->getAnimationState(), "fly");
}

TEST_F(PlayerTest, StandingIdleTheHeroPlaysItsVariationNowAndThen) {
    running();
    hero()->setTransformState("idle");
    frames(2);
    EXPECT_EQ(hero()->getAnimationState(), "idle");
    // The countdown to the variation, kept so that the frame on which idle2 starts can be compared
    // with it.
    const float wait = hero()->getIdleTimer();
    EXPECT_GE(wait, 1.9f);
    EXPECT_LT(wait, 3);
    EXPECT_FLOAT_EQ(hero()->getWheelBody()->getAngularVelocity(), 0);
    const int frame =
        framesUntil([&] { return hero()->getSpineNode()->getCurrent(0)->getAnimationName() == "idle2"; }, 300);
    // idle2 played when the countdown ran out, with idle queued behind it, and a longer wait after.
    ASSERT_GT(frame, 0);
    // At 60 frames a second a wait of 2.5, for example, ends near frame 150. The 300 frames
    // allowed above are 5 seconds, more than the longest wait of 3.
    EXPECT_NEAR(frame, wait * 60, 3);
    ASSERT_NE(hero()->getSpineNode()->getCurrent(0)->getNext(), nullptr);
    EXPECT_EQ(hero()->getSpineNode()->getCurrent(0)->getNext()->getAnimationName(), "idle");
    EXPECT_GE(hero()->getIdleTimer(), 2.9f);
    EXPECT_LT(hero()->getIdleTimer(), 7);
}

TEST_F(PlayerTest, ADeadHeroPlaysItsDeathAndLeavesThePhysicsWorld) {
    running();
    hero()->setTransformState("dead");
    frames(1);
    EXPECT_EQ(hero()->getAnimationState(), "dead");
    // The bodies still exist and can be asked, but belong to no world any more, so nothing can
    // collide with the dead hero.
    EXPECT_EQ(hero()->getMainBody()->getWorld(), nullptr);
    EXPECT_EQ(hero()->getWheelBody()->getWorld(), nullptr);
    EXPECT_EQ(hero()->getSpineNode()->getCurrent(0)->getAnimationName(), "dead");
}

TEST_F(PlayerTest, PastTheWinPointTheHeroCelebratesThenWalksOnToTheDoor) {
    running();
    const int winX = world()->getWinPointX();
    ASSERT_GT(framesUntil([&] { return world()->getWinGame(); }, 1800), 0);
    EXPECT_GT(heroAt().x, winX);
    // The hero runs up to 7.5 a frame. It may be one step past the point when that is noticed and
    // takes one more in the same frame, so 15 with 0.5 of slack is the limit.
    EXPECT_LT(heroAt().x, winX + 2 * 7.5f + 0.5f); // found on the frame it passed, a step on
    ASSERT_GT(framesUntil([&] { return hero()->getAnimationState() == "win"; }, 60), 0);
    frames(40);
    EXPECT_NEAR(game()->getScale(), 1.2f, 1e-3f); // the scene zooms in on the hero
    EXPECT_NEAR(heroVelocity().x, 0, 0.5f);
    EXPECT_TRUE(heroOnGround()) << "the zoom must not move the hero off the ground";
    // When the celebration is over the scene zooms back and the hero, still moving right, walks on
    // (the state passes through "idle" within that frame).
    ASSERT_GT(framesUntil([&] { return hero()->getAnimationState() == "walk"; }, 600), 0);
    // The zoom must be fully undone by the time the hero walks again.
    EXPECT_NEAR(game()->getScale(), 1.0f, 1e-3f);
    // It walks on; past the door it goes in and the level-complete dialog opens.
    const float door = float(world()->getDoorPointX());
    // Holds the hero's position from the last check before the dialog opened. The dialog is looked
    // for first, so the frame that opens it does not overwrite the value.
    float lastX = 0;
    ASSERT_GT(framesUntil(
                  [&] {
                      if (LayerGameWin::have()) return true;
                      lastX = heroAt().x;
                      return false;
                  },
                  900),
              0);
    // The rule reads the position of the frame before: the first one past the door.
    EXPECT_GT(lastX, door);
    // At most about one step past the door, so the hero went in on the first frame that could
    // notice it.
    EXPECT_LE(lastX, door + 8);
    // Going through the door hides the hero and puts it back to "idle", so it no longer walks
    // behind the dialog.
    EXPECT_FALSE(hero()->getSpineNode()->isVisible());
    EXPECT_EQ(hero()->getTransformState(), "idle");
}

} // namespace
