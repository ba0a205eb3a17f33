// The bot's judgement in its own world: the planner drives the model of the hero over hand-made
// ground (gaps, walls, spikes, a low ceiling, a stretch where touches do nothing) and must bring the
// hero through without a death and without needless jumps; a lesson from a death keeps it from the
// same press; a held touch jumps higher where the level says so.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "desktop/BotTerrain.h"
#include "desktop/BotView.h"
#include "desktop/HeroModel.h"
#include "desktop/JumpPlanner.h"

using desktop::BotTerrain;
using desktop::BotView;
using desktop::HeroModel;
using desktop::JumpPlanner;

namespace {

constexpr float kTile = 72;
constexpr float kGround = 216;

/// Ground drawn in text like a level, one character a tile from x 0: '#' ground at the usual height,
/// '.' a gap, '2' ground two tiles higher, '^' spikes on the ground, 'c' ground under a ceiling low
/// enough to stop a full jump.
BotTerrain course(const std::string& ground) {
    BotTerrain t;
    for (size_t i = 0; i < ground.size(); ++i) {
        const float x0 = float(i) * kTile, x1 = x0 + kTile;
        const char c = ground[i];
        const char before = i > 0 ? ground[i - 1] : '#', after = i + 1 < ground.size() ? ground[i + 1] : '#';
        auto height = [](char k) { return k == '.' ? 0.0f : k == '2' ? kGround + 2 * kTile : kGround; };
        if (c == '.') continue;
        const float top = height(c);
        t.add({x0, top}, {x1, top}, BotTerrain::Kind::GROUND);
        // The faces where the height changes (down to the bottom of the map at a gap).
        if (height(before) < top) t.add({x0, height(before)}, {x0, top}, BotTerrain::Kind::GROUND);
        if (height(after) < top) t.add({x1, top}, {x1, height(after)}, BotTerrain::Kind::GROUND);
        if (c == '^') {
            t.add({x0, top}, {x0, top + 38}, BotTerrain::Kind::DEADLY);
            t.add({x0, top + 38}, {x1, top + 38}, BotTerrain::Kind::DEADLY);
            t.add({x1, top + 38}, {x1, top}, BotTerrain::Kind::DEADLY);
        }
        if (c == 'c') {
            t.add({x0, top + 200}, {x1, top + 200}, BotTerrain::Kind::GROUND);
            t.add({x0, top + 200 + kTile}, {x1, top + 200 + kTile}, BotTerrain::Kind::GROUND);
        }
    }
    t.finish();
    return t;
}

/// A view of a level `tiles` long with the hero running on the ground at x.
BotView runningAt(float x, size_t tiles, bool keepJumpHigher) {
    BotView v;
    v.keepJumpHigher = keepJumpHigher;
    v.winX = float(tiles) * kTile - 300;
    v.mapSize = engine::Size(float(tiles) * kTile, 15 * kTile);
    v.visibleSize = engine::Size(1280, 720);
    v.started = v.stepping = true;
    v.hero.feet = engine::Vec2(x, kGround);
    v.hero.velocity = engine::Vec2(HeroModel::kRunSpeed, 0);
    v.hero.onGround = true;
    return v;
}

struct Played {
    HeroModel::Fate fate = HeroModel::Fate::ALIVE;
    int frames = 0;
    int presses = 0;
    std::vector<float> pressedAt;
};

/// The planner plays the model as the bot plays the game: every frame a new view from the model's
/// state, the decision, and the touch it asks for, held as long as it asked.
Played play(const BotTerrain& terrain, BotView view, int maxFrames, JumpPlanner& planner) {
    Played p;
    HeroModel::State s = HeroModel(terrain, view).start();
    int holdLeft = 0;
    for (int frame = 1; frame <= maxFrames && s.alive(); ++frame) {
        view.hero.feet = s.feet;
        view.hero.velocity = s.velocity;
        view.hero.onGround = s.onGround;
        view.hero.grace = s.grace;
        view.hero.isJump = s.isJump;
        view.hero.canAirJump = s.canAirJump;
        view.hero.againstWall = s.againstWall;
        view.touching = s.touching;
        view.mapPosition = s.camera;
        const HeroModel model(terrain, view);
        HeroModel::Input in;
        if (s.touching) {
            in.release = --holdLeft <= 0;
        } else {
            JumpPlanner::Decision d = planner.decide(model, frame);
            if (d.press) {
                in.press = true;
                holdLeft = d.hold;
                ++p.presses;
                p.pressedAt.push_back(s.feet.x);
            }
        }
        model.step(s, in);
        p.frames = frame;
    }
    p.fate = s.fate;
    return p;
}

struct CourseCase {
    const char* what;
    const char* ground;
    bool keepJumpHigher;
    int mostPresses; // no needless jumps
};

class PlannerCourses : public ::testing::TestWithParam<CourseCase> {};

TEST_P(PlannerCourses, TheHeroComesThroughAliveWithoutNeedlessJumps) {
    const CourseCase& k = GetParam();
    const std::string ground = k.ground;
    BotTerrain terrain = course(ground);
    JumpPlanner planner;
    Played p = play(terrain, runningAt(150, ground.size(), k.keepJumpHigher), 5000, planner);
    EXPECT_EQ(p.fate, HeroModel::Fate::WON)
        << k.what << ": " << JumpPlanner::fateName(p.fate) << " after " << p.frames << " frames";
    std::ostringstream at;
    for (float x : p.pressedAt) at << ' ' << int(x);
    EXPECT_LE(p.presses, k.mostPresses) << k.what << ": pressed at" << at.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlannerCourses,
    ::testing::Values(
        CourseCase{"flat ground", "##############################", false, 0},
        CourseCase{"gaps of one to four tiles", "########.#####..#####...#####....############", false, 4},
        CourseCase{"the same, higher while held", "########.#####..#####...#####....############", true, 4},
        CourseCase{"steps up two tiles and down", "########22222######22##########", true, 2},
        CourseCase{"spikes, one then three", "########^#######^^^#############", true, 2},
        CourseCase{"spikes before a gap", "#########^^..#######################", true, 2},
        CourseCase{"a gap under a low ceiling", "########cccc..cccc##################", true, 1}));

TEST(JumpPlanner, JumpsLateForAGapRatherThanAsSoonAsItCould) {
    // A gap of three tiles at x 1152; the hero far before it. A good jump over it starts near its edge.
    const std::string ground = "################...##############";
    BotTerrain terrain = course(ground);
    JumpPlanner planner;
    Played p = play(terrain, runningAt(700, ground.size(), false), 3000, planner);
    ASSERT_EQ(p.fate, HeroModel::Fate::WON);
    ASSERT_EQ(p.presses, 1);
    EXPECT_GT(p.pressedAt[0], 1152 - 130);
    EXPECT_LT(p.pressedAt[0], 1152 + 20);
}

TEST(JumpPlanner, SeesADropDeeperThanItsLookAhead) {
    // High ground at y 900 with a gap of three tiles at x 1200 whose fall takes longer than the look
    // ahead: the death at its bottom comes well after the feet leave the edge, and the jump must come
    // before they do.
    constexpr float kHigh = 900;
    BotTerrain terrain;
    terrain.add({0, kHigh}, {1200, kHigh}, BotTerrain::Kind::GROUND);
    terrain.add({1200, kHigh}, {1200, 0}, BotTerrain::Kind::GROUND);
    terrain.add({1416, 0}, {1416, kHigh}, BotTerrain::Kind::GROUND);
    terrain.add({1416, kHigh}, {3000, kHigh}, BotTerrain::Kind::GROUND);
    terrain.finish();
    BotView view = runningAt(800, 3000 / 72, false);
    view.hero.feet.y = kHigh;
    JumpPlanner planner;
    Played p = play(terrain, view, 3000, planner);
    EXPECT_EQ(p.fate, HeroModel::Fate::WON) << JumpPlanner::fateName(p.fate) << " after " << p.frames << " frames";
    ASSERT_EQ(p.presses, 1);
    EXPECT_GT(p.pressedAt[0], 1200 - 130) << "not long before the edge";
    EXPECT_LT(p.pressedAt[0], 1200 + 20);
}

TEST(JumpPlanner, WithTheTailAGapTooWideForOneJumpTakesTwo) {
    // Seven tiles: more than a held jump carries the hero, less than one with the tail's air jump.
    const std::string ground = "##############.......################";
    BotTerrain terrain = course(ground);
    for (bool tail : {false, true}) {
        BotView view = runningAt(300, ground.size(), true);
        view.hero.tail = tail;
        view.hero.canAirJump = tail;
        JumpPlanner planner;
        Played p = play(terrain, view, 3000, planner);
        if (!tail) {
            EXPECT_NE(p.fate, HeroModel::Fate::WON) << "no single jump gets across";
            continue;
        }
        EXPECT_EQ(p.fate, HeroModel::Fate::WON) << JumpPlanner::fateName(p.fate) << " after " << p.frames << " frames";
        EXPECT_EQ(p.presses, 2);
    }
}

TEST(JumpPlanner, HoldsLongerForAHigherStep) {
    // Where a held touch jumps higher, a two-tile step needs a longer hold than a gap of one tile.
    const HeroModel::Input none;
    BotTerrain terrain = course("##########22222222############");
    BotView view = runningAt(500, 30, true);
    JumpPlanner planner;
    JumpPlanner::Decision d;
    HeroModel::State s = HeroModel(terrain, view).start();
    for (int frame = 1; frame < 200 && !d.press; ++frame) {
        view.hero.feet = s.feet;
        view.hero.velocity = s.velocity;
        view.hero.onGround = s.onGround;
        HeroModel model(terrain, view);
        d = planner.decide(model, frame);
        if (!d.press) model.step(s, none);
    }
    ASSERT_TRUE(d.press);
    EXPECT_GE(d.hold, 9) << "a short tap does not climb two tiles";
}

TEST(JumpPlanner, NoTouchInTheStretchThatRefusesThem) {
    // Touches do nothing between x 900 and 1300, and a gap begins at x 1296: the jump must come
    // before the stretch or the hero falls.
    const std::string ground = "##################..#############";
    BotTerrain terrain = course(ground);
    BotView view = runningAt(300, ground.size(), false);
    view.noTouchStart = 900;
    view.noTouchEnd = 1240;
    JumpPlanner planner;
    Played p = play(terrain, view, 3000, planner);
    EXPECT_EQ(p.fate, HeroModel::Fate::WON) << JumpPlanner::fateName(p.fate);
    for (float x : p.pressedAt) EXPECT_FALSE(x > 900 - 8 && x < 1240 + 8) << "a press at " << x;
}

TEST(JumpPlanner, ALessonKeepsItFromThePressThatKilled) {
    const std::string ground = "################...##############";
    BotTerrain terrain = course(ground);
    JumpPlanner first;
    Played before = play(terrain, runningAt(700, ground.size(), false), 3000, first);
    ASSERT_EQ(before.presses, 1);

    std::vector<JumpPlanner::Lesson> lessons{{before.pressedAt[0], JumpPlanner::kTapLength, 1300}};
    JumpPlanner second;
    second.setLessons(&lessons);
    Played after = play(terrain, runningAt(700, ground.size(), false), 3000, second);
    EXPECT_EQ(after.fate, HeroModel::Fate::WON);
    ASSERT_FALSE(after.pressedAt.empty());
    EXPECT_GE(std::abs(after.pressedAt[0] - before.pressedAt[0]), 6.0f) << "another place to jump from";
}

TEST(JumpPlanner, NothingToDecideBeforePlayOrWhileFrozen) {
    BotTerrain terrain = course("#########....#########");
    for (int which = 0; which < 3; ++which) {
        BotView view = runningAt(560, 22, false); // right at the gap's edge
        if (which == 0) view.started = false;
        if (which == 1) view.stepping = false;
        if (which == 2) view.hero.alive = false;
        JumpPlanner planner;
        HeroModel model(terrain, view);
        EXPECT_FALSE(planner.decide(model, 1).press) << which;
        EXPECT_FALSE(planner.getLastLook().made) << which;
    }
    // The same place in play: trouble ahead, and a jump over it within a few frames.
    BotView view = runningAt(560, 22, false);
    JumpPlanner planner;
    HeroModel model(terrain, view);
    planner.decide(model, 1);
    const JumpPlanner::Look& look = planner.getLastLook();
    ASSERT_TRUE(look.made);
    EXPECT_EQ(look.trouble, HeroModel::Fate::FELL);
    EXPECT_EQ(look.fate, HeroModel::Fate::ALIVE);
    EXPECT_LE(look.delay, 12);
}

TEST(JumpPlanner, ScoresPutLifeBeforeMarginsAndStarsBeforeCoins) {
    JumpPlanner::Outcome dead, safe, safeStar, stuck;
    dead.fate = HeroModel::Fate::FELL;
    dead.frames = 80;
    stuck.stuck = true;
    safe.landed = safeStar.landed = true;
    safe.clearance = safeStar.clearance = 24;
    safe.footing = safeStar.footing = 24;
    safe.afterLanding = safeStar.afterLanding = JumpPlanner::kAfterLanding;
    safeStar.stars = 1;
    EXPECT_LT(JumpPlanner::score(dead), JumpPlanner::score(stuck));
    EXPECT_LT(JumpPlanner::score(stuck), JumpPlanner::score(safe));
    EXPECT_LT(JumpPlanner::score(safe), JumpPlanner::score(safeStar));
    JumpPlanner::Outcome coins = safe;
    coins.coins = 20;
    EXPECT_LT(JumpPlanner::score(coins), JumpPlanner::score(safeStar));
    JumpPlanner::Outcome bumped = safe;
    bumped.wallBumps = 1;
    EXPECT_LT(JumpPlanner::score(bumped), JumpPlanner::score(safe) - 1e5f);
    EXPECT_GT(JumpPlanner::score(bumped), JumpPlanner::score(dead));
}

} // namespace
