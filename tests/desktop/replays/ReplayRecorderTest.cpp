// The recorder hears the input queue's deliveries, whoever fed it: planned taps, the window's mouse
// and Space bar, a second finger, keys. It writes them by the frame of play they were delivered
// in (the numbering --taps uses), leaves out what came before play, and hashes every 300 frames.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "WorldFixture.h"
#include "desktop/PlayClock.h"
#include "desktop/PlayStateHash.h"
#include "desktop/ReplayFile.h"
#include "desktop/ReplayRecorder.h"
#include "desktop/TapPlan.h"
#include "input/EventDispatcher.h"
#include "platform/View.h"
#include "stage/Stage.h"
#include "world/WorldGame.h"

using desktop::ReplayFile;
using Kind = ReplayFile::Input::Kind;

namespace {

// Puts a live recorder on a play clock before any level starts, so a test can queue input, run
// frames, call finish() and read the file back through written().
class ReplayRecorderTest : public tarbo::test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clock = std::make_unique<desktop::PlayClock>();
        // The recorder is handed the clock itself, so the clock has to exist first. The 77 comes
        // back as the seed in the file, and 1280x720 is the size that the window test departs
        // from.
        recorder = std::make_unique<desktop::ReplayRecorder>(file(), *clock, 77, 1280, 720);
        ASSERT_TRUE(recorder->isOpen());
    }
    // Reverse order of SetUp: the recorder goes before the clock it was given, and both go before
    // the world fixture is taken down.
    void TearDown() override {
        recorder.reset();
        clock.reset();
        WorldFixture::TearDown();
    }
    std::string file() const { return writable().file("run.txt"); }
    engine::EventDispatcher& queue() const { return *engine::EventDispatcher::getInstance(); }
    /// The file as written so far, read back.
    ReplayFile written() const {
        std::ifstream in(file());
        std::stringstream text;
        text << in.rdbuf();
        ReplayFile r;
        std::string error;
        // A parse failure marks the test as failed but still returns the partly filled replay, so
        // callers assert sizes before they index into it.
        EXPECT_TRUE(r.parse(text.str(), "run.txt", error)) << error << "\n" << text.str();
        return r;
    }
    /// The next frame of play, whose input step delivers what is queued now.
    int nextFrame() const { return clock->frame() + 1; }

    std::unique_ptr<desktop::PlayClock> clock;
    std::unique_ptr<desktop::ReplayRecorder> recorder;
};

TEST_F(ReplayRecorderTest, PlannedTapsAreWrittenAtTheFramesTheyWerePlannedFor) {
    std::vector<desktop::TapPlan::Tap> taps;
    std::string error;
    // Each tap is a frame and a length: 1:3 goes down at frame 1 and up at 1 + 3 = 4, and 300:20
    // goes up at 320. Two taps therefore give four inputs.
    ASSERT_TRUE(desktop::TapPlan::parse("1:3,300:20", taps, error)) << error;
    // The plan is made before the level starts, so it is in place for the tap at frame 1.
    desktop::TapPlan plan(taps, *clock, engine::Vec2(640, 360));
    startLevel(901);
    while (clock->frame() < 330) frames(1);
    recorder->finish();
    ReplayFile r = written();
    ASSERT_EQ(r.inputs.size(), 4u);
    const int expected[][2] = {{1, int(Kind::DOWN)}, {4, int(Kind::UP)}, {300, int(Kind::DOWN)}, {320, int(Kind::UP)}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.inputs[i].frame, expected[i][0]) << i;
        EXPECT_EQ(int(r.inputs[i].kind), expected[i][1]) << i;
        EXPECT_EQ(r.inputs[i].finger, 1);
        EXPECT_EQ(r.inputs[i].point, engine::Vec2(640, 360));
    }
    EXPECT_EQ(r.seed, 77u);
    EXPECT_EQ(r.level, 901);
    EXPECT_FALSE(r.skin.empty()) << "the default skin is named";
    EXPECT_TRUE(r.hasMapHash);
    // Hashes fall on multiples of 300, and 330 frames pass just one of them. The end frame is
    // stored separately.
    ASSERT_EQ(r.hashes.size(), 1u);
    EXPECT_EQ(r.hashes[0].frame, 300);
    EXPECT_EQ(r.endFrame, 330);
}

TEST_F(ReplayRecorderTest, EverySourceIsHeardAndASecondFingerIsNumbered) {
    startLevel(901);
    ASSERT_GT(untilPlay(), 0);
    const int down = nextFrame();
    queue().queueTouchBegan(0, engine::Vec2(100, 200)); // the mouse
    frames(1);
    queue().queueTouchBegan(1, engine::Vec2(640, 360)); // Space, while the mouse is held
    queue().queueKey(engine::KeyCode::ENTER, true);
    frames(1);
    // Both events are queued for one frame, and the file must keep their order: the move, then the
    // lift.
    queue().queueTouchMoved(0, engine::Vec2(110, 205.5f));
    queue().queueTouchEnded(0, engine::Vec2(110, 205.5f));
    // The first of these frames, down + 2, delivers the move and the lift. The second has no
    // input, which is why the cancel lands on down + 4.
    frames(2);
    queue().queueTouchCancelled(1, engine::Vec2(640, 360)); // the window lost focus
    queue().queueKey(engine::KeyCode::ENTER, false);
    frames(1);
    // The queue's touch id is 5, yet the file says finger 1: numbers are given out by the recorder
    // and are free again once a touch has ended or been cancelled.
    queue().queueTouchBegan(5, engine::Vec2(1, 2)); // a new touch takes the first finger again
    frames(1);
    recorder->finish();

    ReplayFile r = written();
    struct Expect {
        int frame;
        Kind kind;
        int finger;
    };
    const Expect expected[] = {{down, Kind::DOWN, 1},        {down + 1, Kind::DOWN, 2}, {down + 1, Kind::PRESS, 1},
                               {down + 2, Kind::MOVE, 1},    {down + 2, Kind::UP, 1},   {down + 4, Kind::CANCEL, 2},
                               {down + 4, Kind::RELEASE, 1}, {down + 5, Kind::DOWN, 1}};
    // This has to stop the test on a mismatch, because the loop below indexes both lists by the
    // same count.
    ASSERT_EQ(r.inputs.size(), std::size(expected)) << r.text();
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.inputs[i].frame, expected[i].frame);
        EXPECT_EQ(r.inputs[i].kind, expected[i].kind);
        // Keys have no finger, so the 1 in their rows of the table is a filler and is not
        // compared.
        if (expected[i].kind != Kind::PRESS && expected[i].kind != Kind::RELEASE) {
            EXPECT_EQ(r.inputs[i].finger, expected[i].finger);
        }
    }
    // The half survives being written as text and read back, and it is exact in binary, so plain
    // equality works.
    EXPECT_EQ(r.inputs[3].point, engine::Vec2(110, 205.5f));
    EXPECT_EQ(r.inputs[2].key, engine::KeyCode::ENTER);
}

// A touch that began before play is dropped whole; otherwise the file would hold an UP with no
// DOWN before it. Keys are treated differently: a release in play is kept even though its press
// was not.
TEST_F(ReplayRecorderTest, InputBeforePlayIsLeftOutWithTheRestOfItsTouch) {
    queue().queueTouchBegan(0, engine::Vec2(640, 360)); // on the way into the level
    queue().queueKey(engine::KeyCode::LEFT_ARROW, true);
    frames(1);
    startLevel(901);
    ASSERT_GT(untilPlay(), 0);
    queue().queueTouchEnded(0, engine::Vec2(640, 360));
    // Queueing does not advance the clock, so the touch's end and the key's release both belong to
    // this frame.
    const int release = nextFrame();
    queue().queueKey(engine::KeyCode::LEFT_ARROW, false);
    frames(2);
    recorder->finish();
    ReplayFile r = written();
    // The key's release reached the game in play, so a replay hands it over as well.
    ASSERT_EQ(r.inputs.size(), 1u) << r.text();
    EXPECT_EQ(r.inputs[0].kind, Kind::RELEASE);
    EXPECT_EQ(r.inputs[0].frame, release);
}

TEST_F(ReplayRecorderTest, TheGameStillGetsEveryTouch) {
    startLevel(901);
    ASSERT_GT(untilPlay(), 0);
    press();
    // Queued input reaches the world when a frame runs, so the state is checked after one.
    frames(1);
    EXPECT_TRUE(world()->getIsTouch()) << "the recorder claims the touch for itself, but never swallows it";
    release();
    frames(1);
    EXPECT_FALSE(world()->getIsTouch());
}

TEST_F(ReplayRecorderTest, HashesAreTheStateHashOfEveryFrameOfPlay) {
    // A second hash, fed from the same clock, to compare with the recorder's. It matches only if
    // both take in the same frames in the same order.
    desktop::PlayStateHash mine;
    clock->addObserver([&](const desktop::PlayClock& c) {
        // Ticks before play have no positive frame number and must stay out of the hash.
        if (c.frame() > 0) mine.addFrame(c.frame(), c.world());
    });
    startLevel(902);
    while (clock->frame() < 650) frames(1);
    recorder->finish();
    ReplayFile r = written();
    // 650 frames give hashes at 300 and 600. The end hash also covers the 50 frames after the last
    // of them.
    ASSERT_EQ(r.hashes.size(), 2u);
    EXPECT_EQ(r.hashes[1].frame, 600);
    EXPECT_EQ(r.endFrame, 650);
    EXPECT_EQ(r.endHash, mine.value());
}

TEST_F(ReplayRecorderTest, TheSaveFolderIsKeptAsItWasAtTheStart) {
    recorder.reset();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // folder is read.
    std::ofstream(writable().file(desktop::ReplayRecorder::kSaveFile))
        << "<?xml version=\"1.0\"?>\n<me_may>\n  <k>1</k>\n</me_may>\n";
    ReplayFile folder;
    desktop::ReplayRecorder::readSaveFolder(folder);
    EXPECT_TRUE(folder.hasSaveFile);
    // Lines are kept without their line ends but with their indentation, and the final newline
    // adds no empty line.
    EXPECT_EQ(folder.saveLines,
              (std::vector<std::string>{"<?xml version=\"1.0\"?>", "<me_may>", "  <k>1</k>", "</me_may>"}));
    // The host's default settings make no lines; changed ones are kept as they take effect.
    EXPECT_FALSE(folder.hasHostSettings);
    std::ofstream(writable().file("desktop_host.json")) << R"({"rewardedVideo": {"available": false}})";
    desktop::ReplayRecorder::readSaveFolder(folder);
    ASSERT_TRUE(folder.hasHostSettings);
    // The lines are joined because the test does not depend on which of them holds the setting.
    std::string joined;
    for (const std::string& line : folder.hostLines) joined += line + "\n";
    EXPECT_NE(joined.find("\"available\": false"), std::string::npos) << joined;
}

} // namespace

namespace {

// Adds nothing to the fixture; it gives the window test a suite name of its own.
class ReplayRecorderWindow : public ReplayRecorderTest {};

TEST_F(ReplayRecorderWindow, AWindowThatChangesShapeIsNotedOnce) {
    startLevel(901);
    ASSERT_GT(untilPlay(), 0);
    const int frame = clock->frame() + 1;
    // 1280x960 is 4:3, while the recorder was started with 1280x720, which is 16:9.
    engine::Stage::getInstance()->getView()->setFrameSize(engine::Size(1280, 960));
    frames(1);
    engine::Stage::getInstance()->getView()->setFrameSize(engine::Size(1600, 900));
    frames(1);
    recorder->finish();
    std::ifstream in(file());
    std::stringstream text;
    text << in.rdbuf();
    const std::string note = "# the window became 1280x960 by frame " + std::to_string(frame) +
                             "; a replay keeps the first size and may differ from here on\n";
    EXPECT_NE(text.str().find(note), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("1600x900"), std::string::npos) << "noted once";
    EXPECT_TRUE(logged("replay: the window became 1280x960"));
    // The result is dropped: the call is made for the parse check inside it, which shows that the
    // note does not upset the reader.
    written(); // and the file still reads
}

} // namespace
