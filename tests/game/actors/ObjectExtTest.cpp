// The actor base: its attribute table and the text forms it keeps, its animation helpers, and the
// sorting of real contacts into its four side tables.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "actors/ObjectExt.h"
#include "actors/Player.h"
#include "assets/SkeletonRendererCache.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

/// An actor of no particular kind (the base is abstract in use, not in form).
class PlainActor : public ObjectExt {
public:
    // There is no setup here that could fail, hence the plain true. The node and the world come
    // later through init, in the tests that need them. Callers keep the actor alive with Retained.
    static PlainActor* create() { return engine::created(new (std::nothrow) PlainActor(), true); }
};

class ObjectExtTest : public tarbo::test::WorldFixture {};

TEST_F(ObjectExtTest, AnAbsentAttributeReadsEmptyFalseAndZeroWithoutBeingAdded) {
    Retained<PlainActor> a(PlainActor::create());
    EXPECT_EQ(a->getAttribute("dead"), "");
    EXPECT_FALSE(a->getAttributeBool("dead"));
    EXPECT_EQ(a->getAttributeInt("gid"), 0);
    EXPECT_FALSE(a->hasAttribute("dead"));
    // The reads above must not insert a key as a side effect, as indexing a standard map would, so
    // the table has to be still empty.
    EXPECT_TRUE(a->getAttributes().empty());
}

// Values are stored as text whatever type is pushed: a bool as "yes" or "no", an int as its
// digits, and a float with two decimals, so 1.5 becomes "1.50". The typed getters read that text
// back.
TEST_F(ObjectExtTest, PushedAttributesKeepTheirTextForms) {
    Retained<PlainActor> a(PlainActor::create());
    a->pushAttribute("dead", true);
    a->pushAttribute("gid", 106);
    a->pushAttribute("speed", 1.5f);
    // The std::string is spelled out because a bare literal converts to bool more readily than to
    // a class type.
    a->pushAttribute("name", std::string("ene2"));
    EXPECT_EQ(a->getAttribute("dead"), "yes");
    EXPECT_TRUE(a->getAttributeBool("dead"));
    EXPECT_EQ(a->getAttribute("gid"), "106");
    EXPECT_EQ(a->getAttributeInt("gid"), 106);
    EXPECT_EQ(a->getAttribute("speed"), "1.50");
    EXPECT_EQ(a->getAttribute("name"), "ene2");
    a->pushAttribute("dead", false); // replaced
    EXPECT_EQ(a->getAttribute("dead"), "no");
    EXPECT_FALSE(a->getAttributeBool("dead"));
    // Only "true", "True", "yes" and "Yes" read as true.
    a->pushAttribute("destroy", std::string("1"));
    // A non-empty text is not enough; "1" is not among the accepted words and reads as false.
    EXPECT_FALSE(a->getAttributeBool("destroy"));
}

TEST_F(ObjectExtTest, InitKeepsTheNodeAndTheWorldAndClearsTheAnimationNames) {
    Retained<PlainActor> a(PlainActor::create());
    // Stale values set on purpose, so the empty names after init prove that it clears them.
    a->setAnimationNameNew("old");
    a->setAnimationState("walk");
    SkeletonAnimation* node = SkeletonRendererCache::share()->getSkeletonAnimation("gohan_1");
    WorldGame* w = startLevel(901);
    EXPECT_TRUE(a->init(node, w));
    EXPECT_EQ(a->getSpineNode(), node);
    EXPECT_EQ(a->getWorldGame(), w);
    EXPECT_EQ(a->getAnimationNameNew(), "");
    EXPECT_EQ(a->getAnimationNameOld(), "");
    EXPECT_EQ(a->getAnimationState(), "");
    // The base gives none of its four boxes a size, even with a node and a world set.
    for (const Rect& box :
         {a->boundingBox(), a->boundingBoxAutoAttack(), a->boundingBoxWeapon(), a->boundingBoxUnderAttack()})
        EXPECT_EQ(box, Rect::ZERO);
}

TEST_F(ObjectExtTest, PlayingAnAnimationMovesTheNamesOnAndCrossFadesFromTheOldOne) {
    Retained<PlainActor> a(PlainActor::create());
    SkeletonAnimation* node = SkeletonRendererCache::share()->getSkeletonAnimation("gohan_1");
    Retained<SkeletonAnimation> keep(node);
    // The world may be null here, since the animation helpers are used with nothing but the node.
    a->init(node, nullptr);
    Clip* idle = a->setSpineAnimation("idle", true, true);
    ASSERT_NE(idle, nullptr);
    // Nothing played before, so the old name stays empty after the first call. The second call
    // moves "idle" there and puts "move" in its place.
    EXPECT_EQ(a->getAnimationNameOld(), "");
    EXPECT_EQ(a->getAnimationNameNew(), "idle");
    Clip* move = a->setSpineAnimation("move", true, true);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(a->getAnimationNameOld(), "idle");
    EXPECT_EQ(a->getAnimationNameNew(), "move");
    // The fade is registered in the node's mixer for this ordered pair, from the old animation to
    // the new one, with a length of 0.2.
    EXPECT_FLOAT_EQ(node->getMixer().getMix(node->findAnimation("idle"), node->findAnimation("move")), 0.2f);
    EXPECT_EQ(node->getCurrent(0), move);
    // Without the fade nothing is registered for the pair.
    a->setSpineAnimation("fall", true, false);
    EXPECT_FLOAT_EQ(node->getMixer().getMix(node->findAnimation("move"), node->findAnimation("fall")), 0);
    // A missing animation gives no entry and leaves the last one playing.
    EXPECT_EQ(a->setSpineAnimation("no_such_animation", true, true), nullptr);
    // The failed request returns before it touches the track, so "fall" is still the current
    // entry.
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "fall");
    // Queued: it follows the current entry.
    Clip* queued = a->addSpineAnimation("idle", true, false);
    ASSERT_NE(queued, nullptr);
    // Queuing leaves the current entry alone and links the new one behind it.
    EXPECT_EQ(node->getCurrent(0)->getNext(), queued);
}

class ContactSidesTest : public tarbo::test::WorldFixture {};

TEST_F(ContactSidesTest, StandingOnTheGroundIsABottomContactOfTheWheelOnly) {
    startLevel(901);
    ASSERT_GT(untilPlay(), 0);
    // Gives the hero time to settle, so that the contacts read below are those of steady running.
    frames(30);
    Player* h = hero();
    ASSERT_EQ(h->getContactsBottom().size(), 1u);
    EXPECT_TRUE(h->getContactsTop().empty());
    EXPECT_TRUE(h->getContactsLeft().empty());
    EXPECT_TRUE(h->getContactsRight().empty());
    // The size check above stops the test when the table is empty, so front() has an element to
    // return.
    PhysicsShape* ground = h->getShapeCollisionBot().front();
    EXPECT_EQ(ObjectExt::nodeNameOf(ground), "nodeEdge");
    EXPECT_EQ(h->getAllShapeCollision(), std::vector<PhysicsShape*>{ground});
    EXPECT_TRUE(h->getShapeCollision_Top_Left_right().empty());
    // The actor behind the hero's own shapes is the hero.
    EXPECT_EQ(ObjectExt::fromShape(h->getWheelBody()->getFirstShape()), h);
    // Both of the hero's bodies lead back to the same actor, so code that handles a contact need
    // not know which of them was touched.
    EXPECT_EQ(ObjectExt::fromShape(h->getMainBody()->getFirstShape()), h);
    // The ground belongs to no actor and gives null, which a caller has to check for.
    EXPECT_EQ(ObjectExt::fromShape(ground), nullptr);
}

TEST_F(ContactSidesTest, AWallInFrontIsARightContactThatStopsTheHeroButNotItsWheel) {
    startLevel(905); // a high wall stands at column 14
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return !hero()->getContactsRight().empty(); }, 300), 0);
    frames(5);
    EXPECT_FALSE(hero()->getContactsRight().empty());
    EXPECT_TRUE(hero()->getContactsLeft().empty());
    // The hero is held at the wall while its wheel keeps turning at its running speed of -9, the
    // negative sign being the turn that rolls to the right. It is ready to run on as soon as the
    // wall is out of the way.
    EXPECT_NEAR(heroVelocity().x, 0, 0.5f);
    EXPECT_FLOAT_EQ(hero()->getWheelBody()->getAngularVelocity(), -9);
    // Right contacts come after the bottom and left ones, and before the top ones.
    auto all = hero()->getAllShapeCollision();
    // The combined list has just the bottom and right contacts in it, which also shows that the
    // left and top tables add nothing here.
    ASSERT_EQ(all.size(), hero()->getContactsBottom().size() + hero()->getContactsRight().size());
    // With no top contacts the right ones come last, so the two ends must be the same shape.
    EXPECT_EQ(all.back(), hero()->getShapeCollisionRight().back());
}

TEST_F(ContactSidesTest, OnAOneWayPlankOnlyTheWheelsContactIsRecorded) {
    startLevel(903, Rect(900, 520, 72, 72));
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return heroOnGround(); }, 120), 0);
    frames(10);
    Player* h = hero();
    // The ground test above finds "nodeEdge" under the hero; here the single bottom contact is
    // with a one-way edge, "nodeEdgeOW".
    ASSERT_EQ(h->getContactsBottom().size(), 1u);
    EXPECT_EQ(ObjectExt::nodeNameOf(h->getShapeCollisionBot().front()), "nodeEdgeOW");
    // One contact in all four tables together, so the plank shows up neither as a side nor as a
    // top contact, which could stop the hero like a wall.
    EXPECT_EQ(h->getAllShapeCollision().size(), 1u);
}

} // namespace
