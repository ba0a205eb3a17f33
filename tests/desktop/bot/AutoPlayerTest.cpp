// The bot in the game: it plays a course through the level's own touch listener to the door, tells
// how the level went, writes touches that play the same run again, goes on for the video after a
// death past a checkpoint and plays again after a game over, and never moves the hero itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "WorldFixture.h"
#include "actors/Player.h"
#include "desktop/AutoPlayer.h"
#include "desktop/InputScript.h"
#include "desktop/PlayClock.h"
#include "physics/PhysicsWorld.h"
#include "shell/ModalDialog.h"
#include "skeleton/SkeletonAnimation.h"
#include "world/WorldGame.h"

using desktop::AutoPlayer;
using desktop::AutoPlayReport;
using desktop::PlayClock;

namespace {

constexpr int kCourse = 961;
// The course's water pit lies in columns 60 to 62 and its checkpoint stands in column 65.
constexpr float kWaterX = 60 * 72 + 100;
constexpr float kCheckpointX = 65 * 72;
// Into the water (its surface lies at 118), too deep for any jump to save the hero.
constexpr float kInTheWater = 110;

class AutoPlayerTest : public tarbo::test::WorldFixture {
protected:
    /// Runs frames until the level-complete dialog is open or the bot is done; the frames run.
    int untilDoor(int maxFrames = 20000) {
        return framesUntil([&] { return isDialogOpen(DialogName::GAME_WIN) || (bot && bot->isDone()); }, maxFrames);
    }
    /// The bot on a clock of its own (made after the fixture's reset, which drops every frame step).
    void startBot(const std::string& script = "") {
        AutoPlayer::Settings settings;
        settings.goOn = false;
        settings.scriptPath = script;
        bot.reset();
        clock = std::make_unique<PlayClock>();
        bot = std::make_unique<AutoPlayer>(*clock, settings);
    }
    void TearDown() override {
        bot.reset();
        clock.reset();
        WorldFixture::TearDown();
    }
    const AutoPlayReport::Level& row() const { return bot->getReport().rows().back(); }

    std::unique_ptr<PlayClock> clock;
    std::unique_ptr<AutoPlayer> bot;
};

TEST_F(AutoPlayerTest, TheBotFinishesTheCourseWithoutADeath) {
    startBot();
    startLevel(kCourse);
    ASSERT_GT(untilDoor(), 0) << "no level-complete dialog";
    EXPECT_TRUE(isDialogOpen(DialogName::GAME_WIN));
    EXPECT_TRUE(bot->isDone());
    EXPECT_FALSE(bot->gaveUp());
    ASSERT_EQ(bot->getReport().rows().size(), 1u);
    const AutoPlayReport::Level& r = row();
    EXPECT_EQ(r.level, kCourse);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.deaths, 0);
    EXPECT_EQ(r.checkpoints, 1);
    EXPECT_GE(r.stars, 1);
    EXPECT_GT(r.touches, 5);
    // The whole level is one try: its time is the frames from its first to the door, and the longer
    // of its two stretches is part of it.
    EXPECT_GT(r.longestStretch, r.frames / 3);
    EXPECT_LT(r.longestStretch, r.frames);
    EXPECT_NE(AutoPlayReport::line(r).find("level 961: finished in"), std::string::npos) << AutoPlayReport::line(r);
}

// Every fixture level that can be won (lv_905's wall is made to leave the hero behind), the 100
// screens of lv_910 included: the bot reaches the door and its row says so.
class BotWinsFixtureLevel : public AutoPlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(BotWinsFixtureLevel, TheBotReachesTheDoor) {
    const int level = GetParam();
    startBot();
    startLevel(level);
    // lv_910 takes five minutes of play; the rest well under one.
    ASSERT_GT(untilDoor(25000), 0) << "level " << level << ": no level-complete dialog";
    EXPECT_TRUE(isDialogOpen(DialogName::GAME_WIN));
    EXPECT_FALSE(bot->gaveUp());
    ASSERT_FALSE(bot->getReport().empty());
    EXPECT_EQ(row().level, level);
    EXPECT_TRUE(row().finished);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BotWinsFixtureLevel,
                         ::testing::Values(901, 902, 903, 904, 906, 907, 908, 909, 910, 911, 912),
                         [](const ::testing::TestParamInfo<int>& info) { return "lv_" + std::to_string(info.param); });

TEST_F(AutoPlayerTest, ItsScriptPlaysTheSameRunAgain) {
    const std::string script = writable().file("bot.txt");
    std::vector<engine::Vec2> first, again;
    startBot(script);
    startLevel(kCourse);
    int played = framesUntil(
        [&] {
            if (hero()) first.push_back(heroAt());
            return isDialogOpen(DialogName::GAME_WIN);
        },
        20000);
    ASSERT_GT(played, 0);
    bot.reset();

    desktop::InputScript touches;
    std::string error;
    ASSERT_TRUE(touches.load(script, error)) << error;
    EXPECT_FALSE(touches.isEmpty());
    engine::Random::getInstance().seed(1);
    // The bot counted its frames from the one after it began: the script's frame 1 is that frame.
    touches.queueFrame(1);
    startLevel(kCourse);
    for (int f = 2; f <= played + 1; ++f) {
        touches.queueFrame(f);
        frames(1);
        if (hero()) again.push_back(heroAt());
        if (isDialogOpen(DialogName::GAME_WIN)) break;
    }
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_TRUE(std::fabs(first[i].x - again[i].x) < 0.001f && std::fabs(first[i].y - again[i].y) < 0.001f)
            << "the runs part at frame " << i;
    EXPECT_TRUE(isDialogOpen(DialogName::GAME_WIN));
}

TEST_F(AutoPlayerTest, AfterADeathPastTheCheckpointItGoesOnForTheVideo) {
    startBot();
    startLevel(kCourse);
    ASSERT_GT(framesUntil([&] { return world()->getRectSavePoint().size.width > 0; }, 5000), 0);
    ASSERT_GT(heroAt().x, kCheckpointX - 100);
    // Something no bot can foresee: the hero is thrown back into the water.
    teleportHero(engine::Vec2(kWaterX, kInTheWater));
    ASSERT_GT(framesUntil([] { return isDialogOpen(DialogName::PLAY_CONTINUE); }, 300), 0);
    ASSERT_GT(untilDoor(), 0);
    EXPECT_TRUE(isDialogOpen(DialogName::GAME_WIN));
    const AutoPlayReport::Level& r = row();
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.deaths, 1);
    EXPECT_EQ(r.continues, 1);
    const std::vector<std::string> sent = sentNames();
    // The video is asked of whichever network the settings name.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& n) {
        return n == "showAdmobReward" || n == "showMopubReward";
    })) << "the continue was paid with the video";
}

TEST_F(AutoPlayerTest, AfterAGameOverItPlaysTheLevelAgain) {
    startBot();
    startLevel(kCourse);
    ASSERT_GT(framesUntil([&] { return heroAt().x > 1000; }, 5000), 0);
    teleportHero(engine::Vec2(kWaterX, kInTheWater));
    ASSERT_GT(framesUntil([] { return isDialogOpen(DialogName::GAME_OVER); }, 300), 0);
    ASSERT_GT(untilDoor(30000), 0);
    EXPECT_TRUE(isDialogOpen(DialogName::GAME_WIN));
    const AutoPlayReport::Level& r = row();
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.deaths, 1);
    EXPECT_EQ(r.continues, 0);
    EXPECT_EQ(bot->getReport().rows().size(), 1u) << "a replay is the same level's row";
}

TEST_F(AutoPlayerTest, ItTouchesOnlyThroughTheInputQueue) {
    // The bot's only way into the game is the touch: with the level refusing every touch (frozen
    // play), the hero runs on its own and the bot changes nothing.
    startBot();
    startLevel(kCourse);
    ASSERT_GT(untilPlay(), 0);
    // Frozen between two touches: a touch already down would stay down through the freeze.
    ASSERT_GT(framesUntil([&] { return heroAt().x > 600 && !world()->getIsTouch(); }, 2000), 0);
    const engine::Vec2 before = heroAt();
    world()->getPhysicsWorld()->setAutoStep(false);
    frames(120);
    EXPECT_EQ(heroAt().x, before.x);
    EXPECT_EQ(heroAt().y, before.y);
    EXPECT_FALSE(world()->getIsTouch());
    world()->getPhysicsWorld()->setAutoStep(true);
    ASSERT_GT(untilDoor(), 0);
    EXPECT_EQ(row().deaths, 0);
}

} // namespace
