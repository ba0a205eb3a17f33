// What touching things means in a level: coins to the counter, stars once, power-ups and gates,
// stomps and the sword, checkpoints, the win point, and every way the hero dies.
#include <gtest/gtest.h>

#include "HandMap.h"
#include "HeardSounds.h"
#include "WorldFixture.h"
#include "actors/Enemy.h"
#include "actors/MItem.h"
#include "actors/Player.h"
#include "controls/Hud.h"
#include "persistence/UserData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "screens/LayerGameOver.h"
#include "screens/PlayContinue.h"
#include "skeleton/SkeletonAnimation.h"
#include "tilemap/TileMap.h"
#include "ui/Text.h"
#include "utils/VisibleRect.h"
#include "world/WorldGame.h"

using namespace engine;
using tarbo::test::HandMap;

namespace {

constexpr int kEnemies = 911;
constexpr int kItems = 912;
// The level number under which tests write a map of their own before starting it.
constexpr int kHandMade = 952;
// The height of the ground in the hand-made maps: three tiles of 72 points.
constexpr float kGround = 216;

class ContactsTest : public tarbo::test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The recorder is installed before a test starts its level, so the counts take in sounds
        // from the level's first frame on.
        heard = tarbo::test::HeardSounds::install();
    }
    Hud* hud() const { return world()->getHud(); }
    /// The level's events of one kind.
    std::vector<LevelEvent> events(const std::string& kind) const {
        // The matches are copied, so a result stays valid, but does not grow, while later frames
        // add events.
        std::vector<LevelEvent> out;
        for (const LevelEvent& e : world()->getLevelEvents())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    /// The walker or flyer named `name`, or nullptr.
    Enemy* enemy(const std::string& name) const {
        // Both lists are searched, so nullptr means the enemy is in neither: not yet brought into
        // the scene, or already gone. Tests wait on that change, and must not use a pointer
        // fetched earlier once it has happened.
        for (auto* list : {&world()->getWalkers(), &world()->getFlyers()})
            for (Enemy* e : *list)
                if (e->getAttribute("name") == name) return e;
        return nullptr;
    }
    /// Children of the world named "transform" (the transformation's sparkle).
    int sparkles() const {
        int n = 0;
        for (Node* child : world()->getChildren())
            if (child->getName() == "transform") ++n;
        return n;
    }
    /// Runs frames while the play is frozen by transformations, at most `max`.
    void throughFreezes(int max = 300) {
        // The physics world's automatic stepping is off during a freeze, so this returns at once
        // when nothing is frozen. It gives up silently after `max` frames; a caller that depends
        // on the play going on has to check isAutoStep itself.
        for (int i = 0; i < max && !world()->getPhysicsWorld()->isAutoStep(); ++i) frames(1);
    }
    /// The skin the actor's skeleton wears ("" for none).
    static std::string skinOf(const ObjectExt* actor) {
        const SkinData* skin = actor->getSpineNode()->getSkeleton().getSkin();
        return skin ? skin->name : "";
    }
    tarbo::test::HeardSounds* heard = nullptr;
};

// ---- coins and stars ----------------------------------------------------------------------------

TEST_F(ContactsTest, CoinsScoreTenFlyToTheCounterAndAreStoredOnceNoneIsFlying) {
    startLevel(kItems);
    const int coinsBefore = UserData::share()->getCoin();
    ASSERT_GT(untilPlay(), 0);
    // The three coins stand in columns 6 to 8 in the hero's way.
    ASSERT_GT(framesUntil([&] { return heroAt().x > 9 * 72; }, 600), 0);
    // Points are given at the touch, 3 × 10, while the coin counter waits for the coins to arrive.
    EXPECT_EQ(hud()->getScoreValue(), 30);
    EXPECT_EQ(heard->count("sfx/coin.wav"), 3);
    ASSERT_GT(framesUntil([&] { return world()->getFlyingCoins().empty(); }, 120), 0);
    EXPECT_EQ(hud()->getCoinValue(), coinsBefore + 3);
    // The stored total is read one frame after the last coin has landed, leaving the level a frame
    // to write it.
    frames(1);
    EXPECT_EQ(UserData::share()->getCoin(), coinsBefore + 3);
}

TEST_F(ContactsTest, ThreeCoinsCollectedInOneFrameReachTheCounterOnePerFrame) {
    startLevel(kItems);
    ASSERT_GT(untilPlay(), 0);
    const int coinsBefore = hud()->getCoinValue();
    const int stored = UserData::share()->getCoin();
    // The hero's touch marks them collected; from one spot they fly the same path.
    ASSERT_EQ(world()->getItems().size(), 3u);
    for (MItem* coin : world()->getItems()) {
        // One common spot gives the coins equal flights, so they reach the counter together and
        // their counting order can be observed.
        coin->getSpineNode()->setPosition(Vec2(500, 300));
        coin->pushAttribute("dead", true);
    }
    frames(1);
    EXPECT_EQ(world()->getFlyingCoins().size(), 3u);
    EXPECT_TRUE(world()->getItems().empty());
    std::vector<int> counts;
    for (int i = 0; i < 120 && counts.size() < 3; ++i) {
        frames(1);
        const int now = hud()->getCoinValue() - coinsBefore;
        // Zero is ignored until the first coin counts; after that each change is noted. Readings
        // of 0, 0, 1, 2, 3 give {1, 2, 3}, while two coins counted in one frame would leave a gap
        // such as {1, 3}.
        if (counts.empty() ? now > 0 : now != counts.back()) counts.push_back(now);
        if (!world()->getFlyingCoins().empty()) {
            // Nothing may be stored while even one coin is still in the air.
            EXPECT_EQ(UserData::share()->getCoin(), stored) << "frame " << i;
        }
    }
    // They all arrived together, and were counted one a frame.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(world()->getFlyingCoins().empty());
    frames(1);
    EXPECT_EQ(UserData::share()->getCoin(), stored + 3);
}

TEST_F(ContactsTest, AStarTouchedTwiceGivesTwoHundredOnceAndLightsItsSlot) {
    startLevel(kItems);
    ASSERT_GT(untilPlay(), 0);
    MItem* first = world()->getStars()[0];
    ASSERT_GT(framesUntil([&] { return first->getAttributeBool("destroy"); }, 600), 0);
    const int score = hud()->getScoreValue();
    EXPECT_EQ(score, 30 + 200) << "the three coins, then the star";
    EXPECT_EQ(hud()->getStars(), (std::vector<std::string>{"enable", "disable", "disable"}));
    EXPECT_EQ(heard->count("sfx/star_1.wav"), 1);
    // Touched again: nothing more.
    first->pushAttribute("dead", true);
    // Setting "dead" by hand stands for a second touch, as with the coins above; the frames let
    // the level react to it.
    frames(2);
    EXPECT_EQ(hud()->getScoreValue(), score);
    EXPECT_EQ(heard->count("sfx/star_1.wav"), 1);
    EXPECT_EQ(world()->getStars().size(), 3u) << "stars keep their places";
    // It blinks away; its node goes back to the skeleton cache and the star forgets it.
    ASSERT_GT(framesUntil([&] { return first->getSpineNode() == nullptr; }, 120), 0);
}

// ---- power-ups and gates ------------------------------------------------------------------------

TEST_F(ContactsTest, EachPowerUpTransformsTheHeroAndTheGateTakesThemAllAway) {
    startLevel(kItems);
    ASSERT_GT(untilPlay(), 0);
    // The tail (column 18): the world stops while the hero transforms, then goes on.
    ASSERT_GT(framesUntil([&] { return hero()->getTail(); }, 600), 0);
    EXPECT_EQ(skinOf(hero()), "tail");
    // The freeze is already on when the wait ends, in the frame that gave the tail.
    EXPECT_FALSE(world()->getPhysicsWorld()->isAutoStep());
    EXPECT_EQ(sparkles(), 1);
    throughFreezes();
    // Without this check a freeze that never ended would show up only as a timeout in the wait for
    // the sword.
    ASSERT_TRUE(world()->getPhysicsWorld()->isAutoStep());
    ASSERT_GT(framesUntil([&] { return hero()->getSword(); }, 600), 0);
    EXPECT_EQ(skinOf(hero()), "tail_sword");
    throughFreezes();
    ASSERT_GT(framesUntil([&] { return hero()->getFly(); }, 600), 0);
    throughFreezes();
    // The gate (column 34) takes all three with one transformation.
    ASSERT_GT(framesUntil([&] { return !events("gate").empty(); }, 600), 0);
    EXPECT_FALSE(hero()->getFly());
    EXPECT_FALSE(hero()->getTail());
    EXPECT_FALSE(hero()->getSword());
    EXPECT_EQ(skinOf(hero()), "average");
    // The hero has two bodies, and both need gravity again once flight is gone, or one would hold
    // the other up.
    EXPECT_TRUE(hero()->getMainBody()->isGravityEnabled());
    EXPECT_TRUE(hero()->getWheelBody()->isGravityEnabled());
    EXPECT_FALSE(world()->getPhysicsWorld()->isAutoStep());
    throughFreezes();
    // Some frames more, in which a gate still touched could fire again; the count must stay at
    // one.
    frames(30);
    EXPECT_EQ(events("gate").size(), 1u) << "without power-ups a gate does nothing";
}

TEST_F(ContactsTest, TwoOverlappingGatesStripThePowerUpsAndTransformTwice) {
    // Both gates begin at x 700 and differ only in width, so the running hero enters them in the
    // same frame.
    HandMap map(60);
    map.ground(0, 60 * 72, kGround)
        .hero(300, kGround)
        .gate(Rect(700, kGround, 100, 72))
        .gate(Rect(700, kGround, 160, 72));
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    ASSERT_EQ(world()->getFlyZones().size(), 2u);
    ASSERT_GT(untilPlay(), 0);
    // The power-ups are set directly instead of being picked up, so the two sparkles counted below
    // belong to the two gate events.
    hero()->setTail(true);
    hero()->setSword(true);
    ASSERT_GT(framesUntil([&] { return !events("gate").empty(); }, 300), 0);
    // The hero stood in both zones: both took what there was, each with its transformation.
    EXPECT_EQ(events("gate").size(), 2u);
    EXPECT_EQ(events("gate")[0].frame, events("gate")[1].frame);
    EXPECT_GE(heroAt().x, 700);
    EXPECT_EQ(sparkles(), 2);
    EXPECT_FALSE(hero()->getTail());
    EXPECT_FALSE(hero()->getSword());
}

// ---- enemies ------------------------------------------------------------------------------------

struct StompCase {
    // Matched against the enemy's "name" attribute, and expected as the cause of the stomp event.
    const char* enemy;
    // Whether a jump is already asked for when the hero lands, which makes the bounce higher.
    bool jumpPending;
    bool heroDies;
    // Left at 0 in the cases where the hero dies, since the test returns before it reads them.
    float minRise, maxRise; // the hero's fastest rise after the landing
};

class StompTest : public ContactsTest, public ::testing::WithParamInterface<StompCase> {};

TEST_P(StompTest, LandingOnAnEnemy) {
    const StompCase c = GetParam();
    startLevel(kEnemies);
    ASSERT_GT(untilPlay(), 0);
    // Bring the enemy into the scene and drop the hero on it, both standing still.
    Vec2 spawn;
    // An enemy may still be waiting to be brought in, known only by its tile's gid. The gid is
    // turned into a name here so that its spawn position can be found; `spawn` stays at zero when
    // none matches.
    for (const auto& r : world()->getPendingEnemies())
        if (std::string(c.enemy) == (r->gid == HandMap::kEne1 ? "ene1" : r->gid == HandMap::kEne2 ? "ene2" : "ene_fly"))
            spawn = r->position;
    if (!enemy(c.enemy)) {
        ASSERT_GT(spawn.x, 0);
        // Standing 400 points before the spawn position is near enough for the level to bring the
        // enemy in within the 60 frames allowed.
        teleportHero(Vec2(spawn.x - 400, kGround));
        ASSERT_GT(framesUntil([&] { return enemy(c.enemy) != nullptr; }, 60), 0);
    }
    Enemy* target = enemy(c.enemy); // gone once stomped
    // Read now because the target may be gone by the time the sound is checked.
    const bool flyer = target->isEnemyFly();
    target->setTransformState("idle");
    hero()->setTransformState("idle");
    // The drop height depends on the kind of enemy: for ene2 the hero starts 70 + 25 = 95 points
    // above its position, for ene1 120 and for a flyer 65.
    const float top = flyer ? 40.0f : target->getAttribute("name") == "ene1" ? 95.0f : 70.0f;
    const Vec2 at = target->getSpineNode()->getPosition();
    teleportHero(at + Vec2(0, top + 25));
    frames(1);
    hero()->setGroundGrace(-1); // in the air: no jump from the ground it was teleported off
    hero()->setCanJumpTheAir(false);
    // Set after the ground grace and the air jump are taken away, so the request is still pending
    // at the landing instead of being spent in the air.
    if (c.jumpPending) hero()->setIsJump(true);
    const int score = hud()->getScoreValue();
    float rise = -1e9f;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        // The highest upward speed over 40 frames is kept. The fall before the landing is negative
        // and the bounce fades after it, so the peak is the bounce itself: 60 to 75 for a plain
        // landing, 200 to 216 with a jump pending.
        rise = std::max(rise, heroVelocity().y);
        if (c.heroDies && hero()->getTransformState() == "dead") break;
    }
    if (c.heroDies) {
        EXPECT_EQ(hero()->getTransformState(), "dead");
        ASSERT_FALSE(events("death").empty());
        EXPECT_EQ(events("death")[0].cause, "landed_on_enemy");
        EXPECT_NE(enemy(c.enemy), nullptr) << "it lives on";
        return;
    }
    EXPECT_EQ(enemy(c.enemy), nullptr) << "stomped and gone";
    EXPECT_EQ(hud()->getScoreValue(), score + 30);
    ASSERT_EQ(events("stomp").size(), 1u);
    EXPECT_EQ(events("stomp")[0].cause, c.enemy);
    EXPECT_GE(rise, c.minRise);
    EXPECT_LE(rise, c.maxRise);
    EXPECT_TRUE(heard->played(flyer ? "sfx/enemy_fly_pop.wav" : "sfx/enemy_stomp.wav"));
    EXPECT_NE(hero()->getTransformState(), "dead");
}

// ene2 and ene_fly can be stomped; ene1 kills the hero who lands on it, with or without a pending
// jump.
INSTANTIATE_TEST_SUITE_P(
    EachKind, StompTest,
    ::testing::Values(StompCase{"ene2", false, false, 60, 75}, StompCase{"ene2", true, false, 200, 216},
                      StompCase{"ene_fly", false, false, 60, 75}, StompCase{"ene_fly", true, false, 200, 216},
                      StompCase{"ene1", false, true, 0, 0}, StompCase{"ene1", true, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.enemy) + (info.param.jumpPending ? "_jumpPending" : ""); });

TEST_F(ContactsTest, AnEnemyMetFromTheSideKillsTheHeroAndTheGameIsOver) {
    startLevel(kEnemies);
    ASSERT_GT(untilPlay(), 0);
    // No button is pressed: the hero simply runs into the enemy.
    ASSERT_GT(framesUntil([&] { return hero()->getTransformState() == "dead"; }, 600), 0);
    const auto deaths = events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].cause, "enemy");
    EXPECT_EQ(deaths[0].detail, "ene2");
    EXPECT_EQ(deaths[0].dialog, "LayerGameOver") << "no checkpoint was reached";
    EXPECT_TRUE(LayerGameOver::have());
    EXPECT_FALSE(PlayContinue::have());
}

TEST_F(ContactsTest, TheSwordKillsAnEnemyInReachForThirtyWithItsPopUp) {
    startLevel(kEnemies);
    ASSERT_GT(untilPlay(), 0);
    hero()->setSword(true);
    Enemy* walker = enemy("ene2");
    // The enemy has to be there first, or the wait for its disappearance would be over at once.
    ASSERT_NE(walker, nullptr);
    ASSERT_GT(framesUntil([&] { return enemy("ene2") == nullptr; }, 600), 0);
    EXPECT_NE(hero()->getTransformState(), "dead");
    ASSERT_EQ(events("slash").size(), 1u);
    EXPECT_TRUE(events("stomp").empty());
    EXPECT_EQ(hud()->getScoreValue(), 3 * 200 + 30) << "the three stars, then the enemy";
    EXPECT_TRUE(heard->played("sfx/attack.wav"));
    EXPECT_TRUE(heard->played("sfx/enemy_slice.wav"));
    // The pop-up shows 30 where it died, and goes when its animation ends.
    Node* popup = nullptr;
    // The pop-up is recognised by its "score_text" child.
    for (Node* child : world()->getEnemyNode()->getChildren())
        if (child->getChildByName("score_text")) popup = child;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(dynamic_cast<Text*>(popup->getChildByName("score_text"))->getString(), "30");
    EXPECT_NEAR(popup->getPositionX(), events("slash")[0].at.x, 0.01f);
    // Held so that the node outlives its removal from the scene; otherwise getParent below could
    // be called on a destroyed node.
    Retained<Node> keep(popup);
    frames(46);
    EXPECT_EQ(popup->getParent(), nullptr);
    // Only once: no further points.
    EXPECT_EQ(hud()->getScoreValue(), 3 * 200 + 30);
}

// ---- deaths by deadly ground --------------------------------------------------------------------

enum class Place { FLOOR, WALL, CEILING };

struct DeadlyCase {
    const char* name;
    // Where the segment is put, and so which side of the hero meets it.
    Place place;
    bool dies;
};

// Makes the place part of the test's name. GoogleTest needs unique names within a suite, and
// "die_bot" alone appears with three places.
std::string placeName(Place place) {
    switch (place) {
    case Place::FLOOR: return "floor";
    case Place::WALL: return "wall";
    case Place::CEILING: return "ceiling";
    }
    return "";
}

class DeadlyGroundTest : public ContactsTest, public ::testing::WithParamInterface<DeadlyCase> {};

// Each case writes a map with one deadly segment, lets the hero run or jump into it, and expects a
// death only when the name fits the side that was touched. The map has to be written before the
// level is started, as the level is built from it.
TEST_P(DeadlyGroundTest, ASegmentKillsByTheSideItNames) {
    const DeadlyCase c = GetParam();
    HandMap map(60);
    map.hero(300, kGround);
    switch (c.place) {
    case Place::FLOOR: // the ground has a deadly stretch in the hero's way
        // The plain ground stops at 900 and resumes at 1100, so the hero has to step on the
        // segment to get across.
        map.ground(0, 900, kGround).segment(c.name, {900, kGround}, {1100, kGround}).ground(1100, 60 * 72, kGround);
        break;
    case Place::WALL: // a wall across the way
        map.ground(0, 60 * 72, kGround).segment(c.name, {900, kGround}, {900, kGround + 300});
        break;
    case Place::CEILING: // a low ceiling the hero's jump reaches
        // The ceiling hangs 200 points above the ground and begins at x 0, so it is already
        // overhead wherever the hero jumps early on.
        map.ground(0, 60 * 72, kGround).segment(c.name, {0, kGround + 200}, {2000, kGround + 200});
        break;
    }
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    ASSERT_GT(untilPlay(), 0);
    if (c.place == Place::CEILING) {
        press();
        // The button is held for ten frames to make the jump high enough for the ceiling.
        frames(10);
        release();
    }
    const int died = framesUntil([&] { return hero()->getTransformState() == "dead"; }, 240);
    if (!c.dies) {
        // framesUntil gives a negative number when its limit passes first, so here the hero has
        // survived all 240 frames.
        EXPECT_LT(died, 0) << c.name;
        EXPECT_TRUE(events("death").empty());
        return;
    }
    ASSERT_GT(died, 0) << c.name;
    ASSERT_EQ(events("death").size(), 1u);
    EXPECT_EQ(events("death")[0].cause, "deadly_ground");
    EXPECT_EQ(events("death")[0].detail, c.name);
}

// Each sided name is paired with a place it kills at and one it does not, apart from "die_left",
// which the wall ahead never touches on the named side. Plain "die" kills on the floor and at the
// wall, and "DIE" shows that case matters.
INSTANTIATE_TEST_SUITE_P(
    BySide, DeadlyGroundTest,
    ::testing::Values(DeadlyCase{"die_bot", Place::FLOOR, true}, DeadlyCase{"die_bot", Place::WALL, false},
                      DeadlyCase{"die_right", Place::WALL, true}, DeadlyCase{"die_right", Place::FLOOR, false},
                      DeadlyCase{"die_left", Place::WALL, false}, DeadlyCase{"die_top", Place::CEILING, true},
                      DeadlyCase{"die_top", Place::FLOOR, false}, DeadlyCase{"die", Place::FLOOR, true},
                      DeadlyCase{"die", Place::WALL, true}, DeadlyCase{"die_bot", Place::CEILING, false},
                      DeadlyCase{"DIE", Place::FLOOR, false}),
    [](const auto& info) { return std::string(info.param.name) + "_" + placeName(info.param.place); });

TEST_F(ContactsTest, AFallEndsTheLifeOnTheFirstFrameBelowTheScreenWithItsSound) {
    startLevel(906);
    ASSERT_GT(untilPlay(), 0);
    // The rules of a frame see where the hero stood after the frame before.
    float before = 0, seen = 0;
    ASSERT_GT(framesUntil(
                  [&] {
                      // Death is tested before the positions are shifted, so at the end `seen` is
                      // the last height before the hero was found dead and `before` the one a
                      // frame earlier. The limit of -50 must lie between the two.
                      if (hero()->getTransformState() == "dead") return true;
                      before = seen;
                      seen = heroOnScreen().y;
                      return false;
                  },
                  600),
              0);
    EXPECT_LT(seen, -50);
    EXPECT_GE(before, -50) << "one frame earlier it was still in reach of the screen";
    EXPECT_EQ(events("death")[0].cause, "fell");
    EXPECT_TRUE(heard->played("sfx/fall.wav"));
}

// ---- checkpoints, the win point -----------------------------------------------------------------

TEST_F(ContactsTest, ACheckpointRemembersScoreAndStarsAndADeathAfterItOffersAContinue) {
    startLevel(kItems);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return !events("checkpoint").empty(); }, 1200), 0);
    // A copy, because events() returns a temporary list and a reference into it would dangle after
    // this line.
    const LevelEvent taken = events("checkpoint")[0];
    // The checkpoint begins at x 42 × 72 = 3024, and the hero may take it with its position up to
    // 20 points short of that.
    EXPECT_GE(taken.at.x + 20, 42 * 72);
    EXPECT_EQ(world()->getRectSavePoint(), Rect(42 * 72, kGround, 72, 432));
    EXPECT_EQ(world()->getScoreSavePoint(), hud()->getScoreValue());
    EXPECT_EQ(world()->getScoreSavePoint(), 30 + 3 * 200);
    EXPECT_EQ(world()->getStarSavePoint(), (std::vector<std::string>{"enable", "enable", "enable"}));
    // A checkpoint that was taken stays in the list, unlike one that was missed.
    EXPECT_EQ(world()->getSavePoints().size(), 1u);
    EXPECT_TRUE(heard->played("sfx/checkpoint.wav"));
    // Its flag is raised and stays in the level.
    Node* flag = nullptr;
    // The flag stands at the middle of the checkpoint's width, 3024 + 36 = 3060, and the position
    // tells it from other flags.
    for (Node* child : world()->getMarkerNode()->getChildren())
        if (child->getName() == "flag" && std::abs(child->getPositionX() - (42 * 72 + 36)) < 1) flag = child;
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(dynamic_cast<SkeletonAnimation*>(flag)->getCurrent(0)->getAnimationName(), "drag");
    // The pit beyond: the continue dialog, not the game over.
    ASSERT_GT(framesUntil([&] { return hero()->getTransformState() == "dead"; }, 600), 0);
    EXPECT_EQ(events("death")[0].dialog, "PlayContinue");
    EXPECT_TRUE(PlayContinue::have());
    EXPECT_FALSE(LayerGameOver::have());
}

TEST_F(ContactsTest, ACheckpointScrolledOffUntakenIsLostAndALaterOneCanStillBeTaken) {
    HandMap map(80);
    map.ground(0, 80 * 72, kGround).hero(300, kGround);
    // The first checkpoint floats 400 points above the ground, so the running hero passes beneath
    // it; the second stands in the way.
    map.checkpoint(Rect(900, kGround + 400, 72, 100)).checkpoint(Rect(2500, kGround, 72, 400));
    writeMap(kHandMade, map.text());
    startLevel(kHandMade);
    ASSERT_GT(untilPlay(), 0);
    ASSERT_GT(framesUntil([&] { return !events("checkpoint_missed").empty(); }, 900), 0);
    EXPECT_TRUE(events("checkpoint").empty());
    // The missed one has been removed, which leaves the second.
    ASSERT_EQ(world()->getSavePoints().size(), 1u);
    EXPECT_EQ(world()->getRectSavePoint().size.width, 0) << "nothing reached yet";
    // It went as soon as its right edge left the screen.
    EXPECT_LT(world()->getTileMap()->toWorld(Vec2(972, 0)).x, 0);
    ASSERT_GT(framesUntil([&] { return !events("checkpoint").empty(); }, 900), 0);
    EXPECT_EQ(world()->getRectSavePoint(), Rect(2500, kGround, 72, 400));
}

TEST_F(ContactsTest, TheHeroAtTheWinPointHasNotWonAndOnePointFurtherItHas) {
    startLevel(901);
    ASSERT_GT(untilPlay(), 0);
    const float win = float(world()->getWinPointX());
    // Idle, so that the hero stays where it is put and does not run past the win point during the
    // frame.
    hero()->setTransformState("idle");
    teleportHero(Vec2(win, kGround));
    frames(1);
    ASSERT_NEAR(heroAt().x, win, 0.01f);
    EXPECT_FALSE(world()->getWinGame());
    // The comparison is strict: standing exactly at the win point is not enough, one point beyond
    // it is.
    teleportHero(Vec2(win + 1, kGround));
    frames(1);
    EXPECT_TRUE(world()->getWinGame());
    EXPECT_EQ(hero()->getAnimationState(), "preWin");
    EXPECT_EQ(events("win").size(), 1u);
}

} // namespace
