// tarbo --record and --replay, run in-process as the program runs them (the whole game from its
// start-up hook, headless): a recorded run replays as recorded, a touch moved by one frame is
// named by the first hash that differs, re-recording keeps the input and takes the new outcome,
// and a replay plays on a save folder of its own, made from the recording.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "audio/AudioPlayer.h"
#include "core/Resets.h"
#include "desktop/DesktopApp.h"
#include "desktop/ReplayFile.h"
#include "render/Texture.h"
#include "shell/AppDelegate.h"

using desktop::DesktopApp;
using desktop::ReplayFile;
using Kind = ReplayFile::Input::Kind;
namespace fs = std::filesystem;

namespace {

const std::string kFixtureLevels = TARBO_TEST_FIXTURES "/world";
const std::string kFixtureReplays = TARBO_TEST_FIXTURES "/replays";

class ReplayRunTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Resets::resetAll();
        engine::Files::getInstance()->setWritablePath("");
        engine::Files::getInstance()->setSearchPaths({});
        engine::Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
        engine::Texture::setKeepPixels(false);
    }

    desktop::DesktopOptions options() const {
        desktop::DesktopOptions o;
        o.headless = true;
        o.dataDir = TARBO_DATA_DIR;
        o.levelsDir = kFixtureLevels;
        return o;
    }
    /// Records `frames` frames of `level` with `taps` into `name`; the file's path.
    std::string record(int level, const std::string& taps, int frames, const std::string& name) {
        desktop::DesktopOptions o = options();
        o.level = level;
        o.frames = frames;
        o.seedGiven = true;
        o.seed = 3;
        o.taps = taps;
        o.saveDir = dir.file(name + "-save");
        o.record = dir.file(name);
        EXPECT_EQ(run(o), DesktopApp::kExitOk);
        return o.record;
    }
    /// Plays `file` (and records it anew into `into`, when given); the exit code.
    int replay(const std::string& file, const std::string& into = "") {
        desktop::DesktopOptions o = options();
        o.replay = file;
        o.record = into;
        return run(o);
    }
    int run(desktop::DesktopOptions o) {
        engine::Resets::resetAll();
        messages.clear();
        AppDelegate app;
        if (o.level > 0) app.setStartLevel(o.level);
        DesktopApp desktopApp(o, app);
        desktopApp.setMessageSink([this](const std::string& line) { messages.push_back(line); });
        int rc = desktopApp.run();
        engine::AudioPlayer::stopAll();
        return rc;
    }
    static ReplayFile read(const std::string& path) {
        ReplayFile r;
        std::string error;
        EXPECT_TRUE(r.load(path, error)) << error;
        return r;
    }
    std::string write(const ReplayFile& r, const std::string& name) const {
        std::ofstream(dir.file(name)) << r.text();
        return dir.file(name);
    }
    bool said(const std::string& fragment) const {
        for (const std::string& m : messages)
            if (m.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string allMessages() const {
        std::string all;
        for (const std::string& m : messages) all += m + "\n";
        return all;
    }
    /// Moves the first touch that goes down at or after `from` one frame later, with its release.
    static int moveATouch(ReplayFile& r, int from) {
        for (size_t i = 0; i < r.inputs.size(); ++i) {
            if (r.inputs[i].kind != Kind::DOWN || r.inputs[i].frame < from) continue;
            const int frame = r.inputs[i].frame;
            for (size_t j = i; j < r.inputs.size(); ++j) {
                ++r.inputs[j].frame;
                if (r.inputs[j].kind == Kind::UP && r.inputs[j].finger == r.inputs[i].finger) break;
            }
            return frame;
        }
        return 0;
    }
    /// The first hash frame at or after `frame`.
    static int hashFrameFrom(const ReplayFile& r, int frame) {
        for (const ReplayFile::Hash& h : r.hashes)
            if (h.frame >= frame) return h.frame;
        return r.endFrame;
    }

    tarbo::test::TempDir dir;
    std::vector<std::string> messages;
};

TEST_F(ReplayRunTest, ARecordedRunReplaysAsRecorded) {
    const std::string file = record(901, "200:1,260:30,330:2,420:12,520:1,540:40,700:5", 1000, "flat.txt");
    ReplayFile r = read(file);
    EXPECT_EQ(r.level, 901);
    EXPECT_EQ(r.seed, 3u);
    EXPECT_EQ(r.inputs.size(), 14u);
    EXPECT_EQ(r.hashes.size(), size_t(r.endFrame / 300));
    EXPECT_EQ(replay(file), DesktopApp::kExitOk) << allMessages();
    // The same input and seed give the same file, byte for byte.
    const std::string again = record(901, "200:1,260:30,330:2,420:12,520:1,540:40,700:5", 1000, "flat2.txt");
    EXPECT_EQ(read(again).text(), r.text());
}

TEST_F(ReplayRunTest, ATouchMovedByOneFrameIsNamedByTheFirstHashThatDiffers) {
    ReplayFile r = read(record(902, "200:20,320:5,400:40,610:12,700:3", 1150, "hold.txt"));
    ASSERT_GE(r.hashes.size(), 3u);
    const int moved = moveATouch(r, 301);
    ASSERT_EQ(moved, 320);
    const std::string tampered = write(r, "tampered.txt");
    EXPECT_EQ(replay(tampered), DesktopApp::kExitReplayDiffers);
    const int named = hashFrameFrom(r, moved);
    EXPECT_EQ(named, 600);
    EXPECT_TRUE(said("differs from the recording at frame 600 of play")) << allMessages();
    EXPECT_TRUE(said("it was as recorded at frame 300, so it changed in frames 301 to 600")) << allMessages();
}

TEST_F(ReplayRunTest, ReRecordingKeepsTheInputAndTakesTheNewOutcome) {
    ReplayFile r = read(record(903, "150:10,300:25,480:8", 700, "planks.txt"));
    moveATouch(r, 290);
    const std::string tampered = write(r, "tampered.txt");
    const std::string renewed = dir.file("renewed.txt");
    EXPECT_EQ(replay(tampered, renewed), DesktopApp::kExitOk) << allMessages();
    ReplayFile n = read(renewed);
    ASSERT_EQ(n.inputs.size(), r.inputs.size());
    for (size_t i = 0; i < n.inputs.size(); ++i) {
        EXPECT_EQ(n.inputs[i].frame, r.inputs[i].frame) << i;
        EXPECT_EQ(n.inputs[i].kind, r.inputs[i].kind) << i;
    }
    EXPECT_EQ(n.endFrame, r.endFrame);
    EXPECT_NE(n.endHash, r.endHash);
    EXPECT_EQ(replay(renewed), DesktopApp::kExitOk) << allMessages();
    // In place, as the fixtures are renewed: the same file read, then written.
    EXPECT_EQ(replay(renewed, renewed), DesktopApp::kExitOk) << allMessages();
    EXPECT_EQ(read(renewed).text(), n.text());
}

TEST_F(ReplayRunTest, AReplayPlaysOnASaveOfItsOwnWithTheRecordedSkin) {
    ReplayFile r;
    r.level = 901;
    r.seed = 5;
    r.skin = "pack_2";
    r.hasSaveFile = true;
    r.saveLines = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<me_may>", "    <recorded_key>42</recorded_key>",
                   "</me_may>"};
    r.inputs = {{200, Kind::DOWN, 1, {640, 360}, engine::KeyCode::NONE},
                {210, Kind::UP, 1, {640, 360}, engine::KeyCode::NONE}};
    r.endFrame = 250; // its hash is not known: recording it anew finds it
    const std::string handMade = write(r, "hand.txt");
    const std::string renewed = dir.file("renewed.txt");
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string tmp = dir.file("tmp");
    fs::create_directories(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    EXPECT_EQ(replay(handMade, renewed), DesktopApp::kExitOk) << allMessages();
    if (oldTmp)
        setenv("TMPDIR", oldTmp, 1);
    else
        unsetenv("TMPDIR");
    ReplayFile n = read(renewed);
    // The hero wore the recorded skin, and the run began from the recorded save.
    EXPECT_EQ(n.skin, "pack_2");
    ASSERT_TRUE(n.hasSaveFile);
    std::string save;
    for (const std::string& line : n.saveLines) save += line + "\n";
    EXPECT_NE(save.find("<recorded_key>42</recorded_key>"), std::string::npos) << save;
    EXPECT_EQ(n.endFrame, 250);
    EXPECT_EQ(replay(renewed), DesktopApp::kExitOk) << allMessages();
    // The replay's save folder went with the run.
    EXPECT_TRUE(fs::is_empty(tmp)) << "left behind in " << tmp;
}

TEST_F(ReplayRunTest, AReplayWhoseLevelNeverStartsIsCutShort) {
    // The level's file is there but broken: the game goes back to the menu before any frame of play.
    fs::create_directories(dir.file("levels/map"));
    std::ofstream(dir.file("levels/map/lv_9876.tmx")) << "<map broken";
    ReplayFile r;
    r.level = 9876;
    r.endFrame = 100;
    desktop::DesktopOptions o = options();
    o.levelsDir = dir.file("levels");
    o.replay = write(r, "broken-level.txt");
    EXPECT_EQ(run(o), DesktopApp::kExitReplayDiffers);
    EXPECT_TRUE(said("no frame of play ran (level 9876 did not start)")) << allMessages();
}

TEST_F(ReplayRunTest, AReplayOfALevelThatDoesNotExistIsRefusedBeforeItStarts) {
    ReplayFile r;
    r.level = 9876;
    r.endFrame = 100;
    EXPECT_EQ(replay(write(r, "missing.txt")), DesktopApp::kExitBadSetup);
    EXPECT_TRUE(said("--level 9876: there is no such level")) << allMessages();
}

TEST_F(ReplayRunTest, ABrokenReplayStopsBeforeAnythingStarts) {
    std::ofstream(dir.file("broken.txt")) << "tarbo-replay 1\nseed 1\nlevel 1\n12 jump\n";
    EXPECT_EQ(replay(dir.file("broken.txt")), DesktopApp::kExitBadSetup);
    EXPECT_TRUE(said("broken.txt line 4: 'jump' is not a replay line")) << allMessages();
    EXPECT_EQ(replay(dir.file("absent.txt")), DesktopApp::kExitBadSetup);
    EXPECT_TRUE(said("cannot read the replay")) << allMessages();
}

// The replays kept with the tests: a change of the physics or of a rule of play fails one of them
// at once. After such a change is meant, scripts/record-replays.sh records them anew.
std::vector<std::string> fixtureReplays() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kFixtureReplays, ec))
        if (entry.path().extension() == ".txt") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class FixtureReplays : public ReplayRunTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FixtureReplays, PlayAsRecorded) {
    const std::string file = kFixtureReplays + "/" + GetParam();
    EXPECT_EQ(replay(file), DesktopApp::kExitOk)
        << allMessages() << "if the change is meant, record the replays anew: scripts/record-replays.sh";
}

INSTANTIATE_TEST_SUITE_P(Kept, FixtureReplays, ::testing::ValuesIn(fixtureReplays()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param.substr(0, info.param.size() - 4))
                                 name += std::isalnum((unsigned char)c) ? c : '_';
                             return name;
                         });

TEST_F(ReplayRunTest, KeptReplaysCoverShippedAndFixtureLevels) {
    int shipped = 0, fixtures = 0;
    for (const std::string& name : fixtureReplays()) {
        ReplayFile r = read(kFixtureReplays + "/" + name);
        (r.level >= 900 ? fixtures : shipped) += 1;
        EXPECT_GT(r.endFrame, 600) << name << ": long enough for a few hashes";
        EXPECT_GE(r.inputs.size(), 4u) << name;
    }
    EXPECT_GE(shipped, 2);
    EXPECT_GE(fixtures, 2);
}

TEST_F(ReplayRunTest, AKeptReplayWithATouchMovedByOneFrameNamesTheFrame) {
    // Level 1 won: every touch of it is a jump that the run needs.
    const std::string chosen = "level_1_won.txt";
    ReplayFile r = read(kFixtureReplays + "/" + chosen);
    // A touch in play (the first frames of a level are its intro, which takes no touch).
    const int moved = moveATouch(r, 301);
    ASSERT_GT(moved, 0) << chosen;
    const int named = hashFrameFrom(r, moved);
    EXPECT_EQ(replay(write(r, "moved.txt")), DesktopApp::kExitReplayDiffers);
    EXPECT_TRUE(said("differs from the recording at frame " + std::to_string(named) + " of play")) << allMessages();
}

} // namespace
