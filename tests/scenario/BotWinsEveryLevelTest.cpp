// Every level of the game can be won: for each map/lv_N.tmx of the shipped data, the game starts as
// `tarbo --level N` does (splash, loading screen, the level), the bot plays it through the touch
// alone, and the level-complete dialog must open. Each level prints its line of the bot's report
// (time to finish, longest stretch between checkpoints, deaths, stars).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "desktop/AutoPlayer.h"
#include "desktop/PlayClock.h"
#include "shell/AppDelegate.h"
#include "shell/ModalDialog.h"

namespace {

/// The level numbers of the shipped data, in order.
std::vector<int> shippedLevels() {
    std::vector<int> levels;
    const std::regex name("lv_([1-9][0-9]*)\\.tmx");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(TARBO_DATA_DIR "/res/map", ec)) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name)) levels.push_back(std::stoi(m[1]));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Ten minutes of play: far more than any level needs, with its deaths and dialogs.
constexpr int kMostFrames = 10 * 60 * 60;

class BotWinsEveryLevel : public tarbo::test::GameFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        bot.reset();
        clock.reset();
        AppDelegate::setStartLevel(0);
        GameFixture::TearDown();
    }
    std::unique_ptr<desktop::PlayClock> clock;
    std::unique_ptr<desktop::AutoPlayer> bot;
};

TEST(BotLevels, TheGameShipsLevels) { EXPECT_FALSE(shippedLevels().empty()); }

TEST_P(BotWinsEveryLevel, TheBotReachesTheDoor) {
    const int level = GetParam();
    clock = std::make_unique<desktop::PlayClock>();
    desktop::AutoPlayer::Settings settings;
    settings.goOn = false;
    bot = std::make_unique<desktop::AutoPlayer>(*clock, settings);
    AppDelegate::setStartLevel(level);
    launch();
    const int ran = framesUntil([&] { return bot->isDone(); }, kMostFrames);
    ASSERT_GT(ran, 0) << "level " << level << " was still being played after " << kMostFrames << " frames";
    EXPECT_FALSE(bot->gaveUp()) << "level " << level;
    EXPECT_TRUE(isDialogOpen(DialogName::GAME_WIN)) << "level " << level;
    ASSERT_FALSE(bot->getReport().empty());
    const desktop::AutoPlayReport::Level& row = bot->getReport().rows().back();
    EXPECT_EQ(row.level, level);
    EXPECT_TRUE(row.finished);
    std::printf("autoplay: %s\n", desktop::AutoPlayReport::line(row).c_str());
}

INSTANTIATE_TEST_SUITE_P(Shipped, BotWinsEveryLevel, ::testing::ValuesIn(shippedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "level_" + std::to_string(info.param);
                         });

} // namespace
