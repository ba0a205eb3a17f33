// tarbo --headless --level 1 --taps … --trace …, run in-process as the program runs it: the trace
// shows the hero running, jumping on the planned tap and landing, and the same seed and taps give
// the same trace, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "GameFixture.h"
#include "ServicesFixture.h"
#include "audio/AudioPlayer.h"
#include "core/Resets.h"
#include "desktop/DesktopApp.h"
#include "shell/AppDelegate.h"

using namespace engine;

namespace {

class LevelTraceTest : public ::testing::Test {
protected:
    void TearDown() override {
        Resets::resetAll();
        Files::getInstance()->setWritablePath("");
        Files::getInstance()->setSearchPaths({});
        Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
        Texture::setKeepPixels(false);
    }

    /// One headless run of level 1 with `taps`; the trace's lines.
    std::vector<std::string> run(const std::string& taps, const std::string& name, int frames = 600) {
        Resets::resetAll();
        desktop::DesktopOptions o;
        o.headless = true;
        o.frames = frames;
        o.seedGiven = true;
        o.seed = 7;
        o.dataDir = TARBO_DATA_DIR;
        o.saveDir = save.path() + "/" + name;
        o.taps = taps;
        o.trace = save.file(name + ".jsonl");
        AppDelegate app;
        app.setStartLevel(1);
        desktop::DesktopApp desktopApp(o, app);
        desktopApp.setMessageSink([](const std::string&) {});
        EXPECT_EQ(desktopApp.run(), desktop::DesktopApp::kExitOk);
        AudioPlayer::stopAll();
        std::ifstream in(o.trace);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    /// A number member of a trace line.
    static double number(const std::string& line, const std::string& key) {
        auto at = line.find("\"" + key + "\":");
        return at == std::string::npos ? -1e9 : std::stod(line.substr(at + key.size() + 3));
    }
    static bool flag(const std::string& line, const std::string& key) {
        return line.find("\"" + key + "\":true") != std::string::npos;
    }
    /// The record's kind.
    static std::string kindOf(const std::string& line) {
        const std::string head = R"({"kind":")";
        if (line.rfind(head, 0) != 0) return "";
        return line.substr(head.size(), line.find('"', head.size()) - head.size());
    }

    tarbo::test::TempDir save;
};

TEST_F(LevelTraceTest, TheTraceShowsTheHeroRunJumpOnTheTapAndLand) {
    auto all = run("300:20", "a");
    // Before play the screens that led to the level; then the level and one line a frame of play,
    // numbered from 1.
    const auto level = std::find(all.begin(), all.end(), R"({"kind":"level","frame":1,"level":1,"hero":"gohan_1"})");
    ASSERT_NE(level, all.end());
    EXPECT_EQ(all.front(), R"({"kind":"screen","frame":0,"tick":1,"event":"open","name":"LayerWelcome"})");
    std::vector<std::string> lines{*level};
    for (auto it = level + 1; it != all.end(); ++it)
        if (kindOf(*it) == "frame") lines.push_back(*it);
    ASSERT_GT(lines.size(), 300u);
    for (size_t i = 1; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].rfind(R"({"kind":"frame","frame":)" + std::to_string(i) + ",", 0), 0u) << lines[i];
    }
    const std::string& before = lines[299]; // frame 299: running, the touch not down yet
    EXPECT_NE(before.find(R"("phase":"play")"), std::string::npos) << before;
    EXPECT_TRUE(flag(before, "ground"));
    EXPECT_FALSE(flag(before, "touch"));
    EXPECT_NEAR(number(before, "vx"), 90, 0.5);
    const std::string& tap = lines[300]; // frame 300: the touch went down, the hero took off
    EXPECT_TRUE(flag(tap, "touch"));
    EXPECT_FALSE(flag(tap, "ground"));
    EXPECT_GT(number(tap, "vy"), 150);
    EXPECT_FALSE(flag(lines[320], "touch")) << "held for 20 frames";
    bool landed = false;
    double top = 0;
    for (size_t i = 301; i < lines.size() && !landed; ++i) {
        top = std::max(top, number(lines[i], "y"));
        landed = flag(lines[i], "ground");
    }
    EXPECT_TRUE(landed);
    EXPECT_GT(top - number(before, "y"), 200);
}

TEST_F(LevelTraceTest, TheSameSeedAndTapsGiveTheSameTraceTwice) {
    auto first = run("250:10,300:20,420:3", "first");
    auto second = run("250:10,300:20,420:3", "second");
    ASSERT_GT(first.size(), 300u);
    EXPECT_EQ(first, second);
    auto other = run("250:10", "other");
    EXPECT_NE(first, other) << "different taps must show in the trace";
}

TEST_F(LevelTraceTest, TheTraceTellsTheScreensOnTheWayTheDeathAndTheDialogItOpened) {
    // One early hop, then nothing: the hero runs into the first pit.
    auto lines = run("273:4", "pit", 900);
    std::vector<std::string> story;
    for (const std::string& line : lines)
        if (kindOf(line) != "frame") story.push_back(line);
    ASSERT_GE(story.size(), 8u);
    EXPECT_EQ(story[0], R"({"kind":"screen","frame":0,"tick":1,"event":"open","name":"LayerWelcome"})");
    EXPECT_EQ(story[1], R"({"kind":"screen","frame":0,"tick":61,"event":"close","name":"LayerWelcome"})");
    EXPECT_NE(story[2].find(R"("event":"open","name":"LoadingLayer")"), std::string::npos);
    EXPECT_NE(story[3].find(R"("event":"close","name":"LoadingLayer")"), std::string::npos);
    EXPECT_NE(story[4].find(R"("event":"open","name":"GameLayer")"), std::string::npos);
    EXPECT_EQ(story[5], R"({"kind":"level","frame":1,"level":1,"hero":"gohan_1"})");
    // The pit: the dialog opens and the death says why and which dialog it opened.
    auto dialog = std::find_if(story.begin(), story.end(), [](const std::string& l) { return kindOf(l) == "dialog"; });
    auto death = std::find_if(story.begin(), story.end(), [](const std::string& l) { return kindOf(l) == "death"; });
    ASSERT_NE(dialog, story.end());
    ASSERT_NE(death, story.end());
    EXPECT_NE(dialog->find(R"("event":"open","name":"LayerGameOver")"), std::string::npos) << *dialog;
    EXPECT_NE(death->find(R"("cause":"fell","dialog":"LayerGameOver")"), std::string::npos) << *death;
    EXPECT_EQ(number(*dialog, "frame"), number(*death, "frame"));
    // The frame records go on under the dialog, in the phase "ended".
    EXPECT_NE(lines.back().find(R"("phase":"ended")"), std::string::npos) << lines.back();
}

} // namespace
