// Whole runs of the shipped game, as a player plays them: level 1 won through planned taps from a
// first start to the level-complete dialog, with the result in the save file; a life lost after
// the checkpoint, through the continue dialog to the game over; a run by keys alone from the menu
// through the map and level 1 back to the map; and a first run that ends in a new skin worn on
// level 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "GameFixture.h"
#include "audio/AudioPlayer.h"
#include "controls/FocusNavigator.h"
#include "controls/FocusScope.h"
#include "core/Resets.h"
#include "desktop/DesktopApp.h"
#include "desktop/PlayClock.h"
#include "desktop/PlayTrace.h"
#include "desktop/TapPlan.h"
#include "persistence/UserData.h"
#include "screens/LayerGameOver.h"
#include "screens/LayerGameWin.h"
#include "screens/LevelMapLayer.h"
#include "screens/LevelMap_Hud.h"
#include "screens/PauseLayer.h"
#include "screens/PlayContinue.h"
#include "screens/SkinLayer.h"
#include "shell/AppDelegate.h"
#include "shell/GameLayer.h"
#include "shell/LoadingLayer.h"
#include "shell/MenuLayer.h"
#include "ui/ListView.h"
#include "world/WorldGame.h"

using namespace engine;

namespace {

// Level 1 won: the taps a player makes (frame of play : frames held), found by playing it.
constexpr const char* kWinningTaps = "273:4,458:4,564:4,674:4,782:4,1032:4,1042:40,1144:4,1242:4,1292:4,1314:40,1619:4";
// The same run up to and past the checkpoint, then no more taps: the next obstacle ends the life.
constexpr const char* kPastTheCheckpoint = "273:4,458:4,564:4,674:4,782:4";

std::vector<desktop::TapPlan::Tap> tapsOf(const std::string& text) {
    std::vector<desktop::TapPlan::Tap> taps;
    std::string error;
    EXPECT_TRUE(desktop::TapPlan::parse(text, taps, error)) << error;
    return taps;
}

std::string kindOf(const std::string& line) {
    const std::string head = R"({"kind":")";
    if (line.rfind(head, 0) != 0) return "";
    return line.substr(head.size(), line.find('"', head.size()) - head.size());
}

// ---- through the desktop program ------------------------------------------------------------------

class ProgramRunTest : public ::testing::Test {
protected:
    void TearDown() override {
        Resets::resetAll();
        Files::getInstance()->setWritablePath("");
        Files::getInstance()->setSearchPaths({});
        Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
        Texture::setKeepPixels(false);
    }
    /// tarbo --headless --taps TAPS --trace …, from a first start; the trace's lines.
    std::vector<std::string> run(const std::string& taps, int frames) {
        Resets::resetAll();
        desktop::DesktopOptions o;
        o.headless = true;
        o.frames = frames;
        o.seedGiven = true;
        o.seed = 1;
        o.dataDir = TARBO_DATA_DIR;
        o.saveDir = save.path();
        o.taps = taps;
        o.trace = save.file("run.jsonl");
        AppDelegate app;
        desktop::DesktopApp program(o, app);
        program.setMessageSink([](const std::string&) {});
        EXPECT_EQ(program.run(), desktop::DesktopApp::kExitOk);
        AudioPlayer::stopAll();
        std::ifstream in(o.trace);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    /// The progress in the save file, read as the game reads it at its next start.
    UserData* savedProgress() {
        Resets::resetAll();
        Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
        Files::getInstance()->setWritablePath(save.path());
        UserData::share()->Load();
        return UserData::share();
    }
    static double number(const std::string& line, const std::string& key) {
        auto at = line.find("\"" + key + "\":");
        return at == std::string::npos ? -1e9 : std::stod(line.substr(at + key.size() + 3));
    }
    tarbo::test::TempDir save;
};

TEST_F(ProgramRunTest, LevelOneIsWonThroughPlannedTapsAndTheSaveFileHoldsTheResult) {
    const auto lines = run(kWinningTaps, 2400);
    // A first start goes from the splash through the loading screen into level 1.
    std::vector<std::string> screens;
    for (const auto& l : lines)
        if (kindOf(l) == "screen" && l.find(R"("event":"open")") != std::string::npos) screens.push_back(l);
    ASSERT_GE(screens.size(), 3u);
    EXPECT_NE(screens[0].find("LayerWelcome"), std::string::npos);
    EXPECT_NE(screens[1].find("LoadingLayer"), std::string::npos);
    EXPECT_NE(screens[2].find("GameLayer"), std::string::npos);
    // No life lost on the way; the door opened the level-complete dialog.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return kindOf(l) == "death"; }), 0);
    auto door = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return kindOf(l) == "door"; });
    ASSERT_NE(door, lines.end());
    EXPECT_NE(door->find(R"("dialog":"LayerGameWin")"), std::string::npos);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const auto& l) {
                               return kindOf(l) == "dialog" &&
                                      l.find(R"("open","name":"LayerGameWin")") != std::string::npos;
                           }),
              lines.end());
    // The last frame of play before the door: its score and stars are what the save file holds.
    std::string last;
    for (auto it = lines.begin(); it != door; ++it)
        if (kindOf(*it) == "frame") last = *it;
    const int score = int(number(last, "score"));
    EXPECT_GT(score, 0);
    const auto starsAt = last.find(R"("stars":)");
    const std::string stars = last.substr(starsAt + 8, last.find(']', starsAt) - starsAt - 7);
    UserData* progress = savedProgress();
    EXPECT_EQ(progress->getScore(1), score);
    EXPECT_EQ(progress->getNumberStar(1), stars);
    EXPECT_EQ(progress->getLevelMapComplete(), 1);
    EXPECT_EQ(progress->getNumberReplay(1), 0);
}

// ---- in the test's own loop ---------------------------------------------------------------------

class PlayThroughTest : public tarbo::test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        host().settings() = instantSettings();
        clock = std::make_unique<desktop::PlayClock>();
    }
    void TearDown() override {
        clock.reset();
        GameFixture::TearDown();
    }
    void key(KeyCode code) {
        auto* events = EventDispatcher::getInstance();
        events->queueKey(code, true);
        frames(1);
        events->queueKey(code, false);
        frames(1);
    }
    static Widget* focus() {
        FocusScope* scope = FocusNavigator::share()->getActiveScope();
        return scope ? scope->getFocus() : nullptr;
    }
    /// Moves the focus with `direction` until it is on `target` (at most `tries` keys).
    bool focusOn(const Widget* target, KeyCode direction, int tries = 6) {
        for (int i = 0; i < tries && focus() != target; ++i) key(direction);
        return focus() == target;
    }
    template <class T>
    T* dialog(const char* name) const {
        return dynamic_cast<T*>(Stage::getInstance()->getRunningScene()->getChildByName(name));
    }
    /// The dialog's button of the layout's "node".
    static Widget* button(Node* dialog, const char* name) {
        Node* node = dialog->getChildByName("rootNode")->getChildByName("node");
        return dynamic_cast<Widget*>(node->getChildByName(name));
    }
    std::unique_ptr<desktop::PlayClock> clock; // counts the frames of play for the planned taps
};

TEST_F(PlayThroughTest, ALifeLostAfterTheCheckpointGoesThroughTheContinueToTheGameOver) {
    desktop::TapPlan taps(tapsOf(kPastTheCheckpoint), *clock, Vec2(640, 360));
    launch();
    ASSERT_GT(framesUntil([&] { return screen<GameLayer>() != nullptr; }, 600), 0);
    ASSERT_GT(framesUntil([] { return PlayContinue::have() || LayerGameOver::have(); }, 4000), 0);
    ASSERT_TRUE(PlayContinue::have()) << "the checkpoint was reached";
    WorldGame* lost = screen<GameLayer>()->getWorldGame();
    EXPECT_GT(lost->getRectSavePoint().size.width, 0);
    EXPECT_GT(lost->getScoreSavePoint(), 0);
    frames(30);
    // Giving up by keys: Back is the close button.
    key(KeyCode::BACK);
    ASSERT_GT(framesUntil([] { return LayerGameOver::have(); }, 60), 0);
    auto* over = dialog<LayerGameOver>(LayerGameOver::kChildName);
    EXPECT_EQ(over->getLevelMap(), 1);
    // And from the game over, a replay starts the level afresh.
    frames(30);
    Widget* replay = button(over, "replay_btn");
    ASSERT_TRUE(focusOn(replay, KeyCode::LEFT_ARROW));
    key(KeyCode::ENTER);
    ASSERT_GT(framesUntil([&] { return screen<GameLayer>() && screen<GameLayer>()->getWorldGame() != lost; }, 120), 0);
    EXPECT_EQ(screen<GameLayer>()->getStartScore(), 0);
    EXPECT_EQ(UserData::share()->getNumberReplay(1), 1);
}

TEST_F(PlayThroughTest, ByKeysFromTheMenuThroughTheMapAndLevelOneBackToTheMap) {
    givePlayerCompletedLevels(1);
    launch();
    ASSERT_GT(framesUntil([&] { return screen<MenuLayer>() != nullptr; }, 200), 0);
    frames(40);
    key(KeyCode::ENTER);
    ASSERT_GT(framesUntil([&] { return screen<LevelMapLayer>() != nullptr; }, 200), 0);
    frames(40);
    LevelMapLayer* map = screen<LevelMapLayer>();
    ASSERT_TRUE(focusOn(dynamic_cast<Widget*>(map->getLocations()[0].node), KeyCode::LEFT_ARROW));
    // The level is played with the touch (the Space bar on a keyboard).
    desktop::TapPlan taps(tapsOf(kWinningTaps), *clock, Vec2(640, 360));
    key(KeyCode::ENTER);
    ASSERT_GT(framesUntil([&] { return screen<GameLayer>() != nullptr; }, 600), 0);
    EXPECT_EQ(screen<GameLayer>()->getLevel(), 1);
    ASSERT_GT(framesUntil([] { return LayerGameWin::have(); }, 3000), 0);
    // Played before: the map button comes after its fade.
    seconds(4);
    auto* win = dialog<LayerGameWin>(LayerGameWin::kChildName);
    Widget* menu = win->getButton("menu_btn");
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(focusOn(menu, KeyCode::LEFT_ARROW));
    key(KeyCode::ENTER);
    ASSERT_GT(framesUntil([&] { return screen<LevelMapLayer>() != nullptr; }, 200), 0);
    EXPECT_EQ(UserData::share()->getLevelMapComplete(), 1);
}

TEST_F(PlayThroughTest, AFirstRunWinsLevelOneBuysASkinOnTheMapAndStartsLevelTwoInIt) {
    desktop::PlayTrace trace(writable().file("run.jsonl"), *clock);
    desktop::TapPlan taps(tapsOf(kWinningTaps), *clock, Vec2(640, 360));
    launch();
    ASSERT_GT(framesUntil([&] { return screen<LoadingLayer>() != nullptr; }, 600), 0);
    UserData::share()->setCoin(400); // saved up from earlier play, read before the level starts
    ASSERT_GT(framesUntil([&] { return screen<GameLayer>() != nullptr; }, 600), 0);
    ASSERT_GT(framesUntil([] { return LayerGameWin::have(); }, 3000), 0);
    frames(30);
    // A first completion of level 1: the free reward, then the way on.
    auto* win = dialog<LayerGameWin>(LayerGameWin::kChildName);
    EXPECT_EQ(focus(), win->getButton("watch_btn_1"));
    key(KeyCode::ENTER);
    seconds(1.6);
    Widget* next = win->getButton("next_btn");
    ASSERT_TRUE(focusOn(next, KeyCode::RIGHT_ARROW));
    key(KeyCode::ENTER);
    // Level 2, paused at once, and from the pause to the map.
    ASSERT_GT(framesUntil([&] { return screen<GameLayer>() && screen<GameLayer>()->getLevel() == 2; }, 600), 0);
    ASSERT_GT(framesUntil([&] { return screen<GameLayer>()->getWorldGame()->getStartGame(); }, 600), 0);
    key(KeyCode::BACK);
    auto* pause = dialog<PauseLayer>(PauseLayer::kChildName);
    ASSERT_NE(pause, nullptr);
    Widget* toMap = dynamic_cast<Widget*>(pause->getChildByName("csb")->getChildByName("btn_menu"));
    ASSERT_TRUE(focusOn(toMap, KeyCode::RIGHT_ARROW));
    key(KeyCode::ENTER);
    ASSERT_GT(framesUntil([&] { return screen<LevelMapLayer>() != nullptr; }, 200), 0);
    frames(40);
    LevelMapLayer* map = screen<LevelMapLayer>();
    // Level 2 is open now: the keys start on it.
    Widget* two = dynamic_cast<Widget*>(map->getLocations()[1].node);
    ASSERT_NE(two, nullptr) << "level 2 is a button, not a lock";
    EXPECT_EQ(focus(), two);
    // The skins: up to the top bar, right to the skin button, down the list to the second hero.
    key(KeyCode::UP_ARROW);
    Widget* skinButton = dynamic_cast<Widget*>(map->getHud()->getChildByName("hud_top")->getChildByName("skin_btn"));
    ASSERT_TRUE(focusOn(skinButton, KeyCode::RIGHT_ARROW));
    key(KeyCode::ENTER);
    auto* skins = dialog<SkinLayer>("SkinLayer");
    ASSERT_NE(skins, nullptr);
    frames(30);
    key(KeyCode::DOWN_ARROW);
    EXPECT_EQ(focus(), skins->getListView()->getItem(1)->getChildByName("button"));
    const int coins = UserData::share()->getCoin();
    key(KeyCode::ENTER);
    EXPECT_EQ(UserData::share()->getSKinSelected(), "pack_2");
    EXPECT_LT(UserData::share()->getCoin(), coins);
    key(KeyCode::BACK);
    // Down to the levels, onto level 2, and into it.
    key(KeyCode::DOWN_ARROW);
    ASSERT_TRUE(focusOn(two, KeyCode::LEFT_ARROW));
    key(KeyCode::ENTER);
    ASSERT_GT(framesUntil(
                  [&] {
                      GameLayer* g = screen<GameLayer>();
                      return g && g->getLevel() == 2 && g->getWorldGame()->getLevelFrame() > 0;
                  },
                  600),
              0);
    frames(2);
    // The trace tells it all: level 1 in the first hero, the dialogs, and level 2 in the new one.
    std::ifstream in(writable().file("run.jsonl"));
    std::vector<std::string> levels, opened;
    for (std::string line; std::getline(in, line);) {
        if (kindOf(line) == "level") levels.push_back(line);
        if (line.find(R"("event":"open")") != std::string::npos)
            opened.push_back(line.substr(line.find(R"("name":)") + 8));
    }
    ASSERT_GE(levels.size(), 3u);
    EXPECT_NE(levels[0].find(R"("level":1,"hero":"gohan_1")"), std::string::npos) << levels[0];
    EXPECT_NE(levels[1].find(R"("level":2,"hero":"gohan_1")"), std::string::npos) << levels[1];
    EXPECT_NE(levels.back().find(R"("level":2,"hero":"gohan_2")"), std::string::npos) << levels.back();
    for (const char* name : {"LayerGameWin", "PauseLayer", "LevelMapLayer", "SkinLayer", "LoadingLayer"})
        EXPECT_NE(std::find_if(opened.begin(), opened.end(), [&](const auto& o) { return o.rfind(name, 0) == 0; }),
                  opened.end())
            << name;
}

} // namespace
