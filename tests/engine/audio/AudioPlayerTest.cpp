/*
 * Drives the player through its static calls on the silent backend and checks ids, states,
 * volumes, callbacks and log lines. The clock is the frames that a test runs, at a sixtieth of a
 * second each, so beep.wav ends on its 30th frame and chime.ogg on its 15th. A sound holds one of
 * a limited number of places from play until it ends or is stopped, paused or not. Player, search
 * paths and log sink outlive a single test, so the fixture sets them up each time and shuts the
 * player down on both sides. The last test reads lengths straight from file bytes, without
 * playing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "audio/AudioFileInfo.h"
#include "audio/AudioPlayer.h"

using namespace engine;
using State = AudioPlayer::SoundState;

namespace {

class AudioPlayerTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Comes before the search paths and the sink, so that nothing left from an earlier test is
        // logged into this one.
        AudioPlayer::shutdown(); // the silent backend, no ids
        Files::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/audio"});
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The lambda writes to logLines, which is destroyed with the fixture, so it must not stay
        // installed.
        setLogSink({});
        AudioPlayer::shutdown();
        EngineFixture::TearDown();
    }
    std::vector<std::string> logLines;
};

TEST_F(AudioPlayerTest, ASoundPlaysForItsRealLengthThenItsIdIsGone) {
    std::vector<std::pair<int, std::string>> finished;
    int id = AudioPlayer::play("beep.wav", false, 0.5f);
    ASSERT_GE(id, 0);
    // The callback gets the id and the name as it was passed to play, not the full path the file
    // was found under.
    AudioPlayer::setFinishCallback(id, [&](int i, const std::string& path) { finished.emplace_back(i, path); });
    EXPECT_EQ(AudioPlayer::getState(id), State::PLAYING);
    EXPECT_FLOAT_EQ(AudioPlayer::getDuration(id), 0.5f);
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(id), 0.5f);
    frames(29);
    EXPECT_EQ(AudioPlayer::getState(id), State::PLAYING);
    // The time played so far is the frames run, 29/60 s, and not a wall-clock time.
    EXPECT_NEAR(AudioPlayer::getCurrentTime(id), 29.0f / 60, 1e-4f);
    frames(1); // 30 frames of 1/60 s: half a second
    // An ended sound is forgotten: its id now answers as one that was never given.
    EXPECT_EQ(AudioPlayer::getState(id), State::ERROR);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], std::make_pair(id, std::string("beep.wav")));
    EXPECT_EQ(AudioPlayer::getSoundCount(), 0);
    frames(10);
    // Still one entry after ten more frames, so an end is told once.
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AudioPlayerTest, LoopingSoundsPlayUntilStoppedAndStoppingCallsNoFinish) {
    bool called = false;
    int music = AudioPlayer::play("chime.ogg", true, 1.0f);
    ASSERT_GE(music, 0);
    AudioPlayer::setFinishCallback(music, [&](int, const std::string&) { called = true; });
    // 600 frames are 10 s, so the sound has gone round forty times without an end being reported.
    frames(600);
    EXPECT_EQ(AudioPlayer::getState(music), State::PLAYING);
    EXPECT_TRUE(AudioPlayer::isLoop(music));
    EXPECT_LT(AudioPlayer::getCurrentTime(music), AudioPlayer::getDuration(music));
    AudioPlayer::stop(music);
    // Holds at once, without a frame in between; the frame run next is for a callback that might
    // come late.
    EXPECT_EQ(AudioPlayer::getState(music), State::ERROR);
    frames(1);
    EXPECT_FALSE(called);
}

TEST_F(AudioPlayerTest, PausedTimeDoesNotCount) {
    int id = AudioPlayer::play("beep.wav");
    frames(10);
    AudioPlayer::pause(id);
    EXPECT_EQ(AudioPlayer::getState(id), State::PAUSED);
    frames(300);
    EXPECT_EQ(AudioPlayer::getState(id), State::PAUSED);
    // Pauses do not add up, so the single resume below is enough.
    AudioPlayer::pause(id); // twice is once
    AudioPlayer::resume(id);
    EXPECT_EQ(AudioPlayer::getState(id), State::PLAYING);
    frames(19);
    EXPECT_EQ(AudioPlayer::getState(id), State::PLAYING);
    // The 30th frame of playing: 10 + 19 + 1, with the 300 paused ones left out.
    frames(1);
    EXPECT_EQ(AudioPlayer::getState(id), State::ERROR);
}

TEST_F(AudioPlayerTest, AllAtOnceAndIdsNeverReused) {
    // Both loop, so neither can end by itself while the calls for all sounds are tried.
    int a = AudioPlayer::play("beep.wav", true);
    int b = AudioPlayer::play("chime.ogg", true);
    EXPECT_NE(a, b);
    AudioPlayer::pauseAll();
    EXPECT_EQ(AudioPlayer::getState(a), State::PAUSED);
    EXPECT_EQ(AudioPlayer::getState(b), State::PAUSED);
    AudioPlayer::resumeAll();
    EXPECT_EQ(AudioPlayer::getState(b), State::PLAYING);
    AudioPlayer::stopAll();
    EXPECT_EQ(AudioPlayer::getSoundCount(), 0);
    int c = AudioPlayer::play("beep.wav");
    // Ids go on rising after stopAll; a caller that still holds a or b cannot reach the new sound
    // by mistake.
    EXPECT_GT(c, b);
}

// Fills each place with a looping sound, so that a place comes free only through stop, then tries
// one more.
TEST_F(AudioPlayerTest, OneSoundMoreThanTheLimitIsRefusedUntilAPlaceIsFree) {
    std::vector<int> ids;
    for (int i = 0; i < AudioPlayer::MAX_INSTANCES; ++i) {
        ids.push_back(AudioPlayer::play("chime.ogg", true));
        // Stops at the first refusal, as the counts below make sense only when all places are
        // taken.
        ASSERT_NE(ids.back(), AudioPlayer::INVALID_ID) << "sound " << i << " is within the limit";
    }
    EXPECT_EQ(AudioPlayer::getSoundCount(), AudioPlayer::MAX_INSTANCES);
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(AudioPlayer::play("beep.wav"), AudioPlayer::INVALID_ID);
    ASSERT_EQ(logLines.size(), 1u);
    // The refused sound is the one named in the log, so a reader can tell what was not heard.
    EXPECT_NE(logLines[0].find("beep.wav"), std::string::npos);
    AudioPlayer::pause(ids[0]); // a paused sound keeps its place
    EXPECT_EQ(AudioPlayer::play("beep.wav"), AudioPlayer::INVALID_ID);
    AudioPlayer::stop(ids[0]);
    // The place is free as soon as stop returns; no frame has to pass first.
    int next = AudioPlayer::play("beep.wav");
    EXPECT_NE(next, AudioPlayer::INVALID_ID);
    EXPECT_EQ(AudioPlayer::getState(next), State::PLAYING);
    // One stopped and one started, so the player is full again.
    EXPECT_EQ(AudioPlayer::getSoundCount(), AudioPlayer::MAX_INSTANCES);
}

TEST_F(AudioPlayerTest, UnknownIdsAndFailuresAreHarmless) {
    // No sound has been played yet, so even 0, the first id to be given, is unknown.
    for (int id : {-1, 0, 999}) {
        AudioPlayer::stop(id);
        AudioPlayer::pause(id);
        AudioPlayer::resume(id);
        AudioPlayer::setVolume(id, 0.3f);
        EXPECT_EQ(AudioPlayer::getState(id), State::ERROR);
        EXPECT_EQ(AudioPlayer::getVolume(id), 0.0f);
        // An unknown length has its own value, so that it is not taken for a real one.
        EXPECT_EQ(AudioPlayer::getDuration(id), AudioPlayer::TIME_UNKNOWN);
    }
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(AudioPlayer::play("sfx/missing.mp3"), AudioPlayer::INVALID_ID);
    EXPECT_EQ(AudioPlayer::play("notasound.wav"), AudioPlayer::INVALID_ID);
    EXPECT_EQ(AudioPlayer::play(""), AudioPlayer::INVALID_ID);
    // Three refusals, three lines; the count has to hold before the lines are indexed.
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_NE(logLines[0].find("sfx/missing.mp3: no such file"), std::string::npos);
    EXPECT_NE(logLines[1].find("notasound.wav"), std::string::npos);
    EXPECT_EQ(AudioPlayer::play("beep.wav"), 0); // failures took no id
}

TEST_F(AudioPlayerTest, VolumeIsClampedAndACallbackMayStartTheNextSound) {
    // Volumes run from 0 to 1: 3 is taken as 1, and -1 below as 0.
    int id = AudioPlayer::play("beep.wav", false, 3.0f);
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(id), 1.0f);
    AudioPlayer::setVolume(id, -1);
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(id), 0.0f);
    // NAN is neither below 0 nor above 1, so comparing with the limits alone would not catch it.
    AudioPlayer::setVolume(id, NAN);
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(id), 0.0f);
    int next = AudioPlayer::INVALID_ID;
    // next is captured by reference, which works because it outlives the frames that run the
    // callback.
    AudioPlayer::setFinishCallback(id, [&](int, const std::string&) { next = AudioPlayer::play("chime.ogg"); });
    // The 30 frames that end beep.wav; the callback runs within them and chime.ogg is then
    // playing.
    frames(30);
    ASSERT_GE(next, 0);
    EXPECT_EQ(AudioPlayer::getState(next), State::PLAYING);
    frames(15); // chime.ogg lasts a quarter of a second
    EXPECT_EQ(AudioPlayer::getState(next), State::ERROR);
}

struct ProbeCase {
    const char* file;
    double seconds;
    // In seconds. WAV is held to 1e-9, as its length follows from sizes in the header; MP3 gets
    // 0.08 for the padding.
    double tolerance;
};

TEST_F(AudioPlayerTest, LengthsComeFromTheFilesHeaders) {
    const ProbeCase cases[] = {
        {"beep.wav", 0.5, 1e-9},
        {"chime.ogg", 0.25, 1e-3},
        {"blip.mp3", 1.0, 0.08}, // the encoder pads the start and end a little
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        double seconds = 0;
        std::string why;
        // On failure the reason is left in why, which is printed with the failed check.
        ASSERT_TRUE(AudioFileInfo::probeDuration(Files::getInstance()->readBytes(c.file), seconds, why)) << why;
        EXPECT_NEAR(seconds, c.seconds, c.tolerance);
    }
    // Cut short or garbled headers give no length, never a crash.
    std::vector<uint8_t> wav = Files::getInstance()->readBytes("beep.wav");
    // The cuts fall in the RIFF head and in the chunks behind it, so each stage of reading meets
    // an early end of the data; 0 is the empty file.
    for (size_t cut : {size_t(0), size_t(11), size_t(20), size_t(40)}) {
        std::vector<uint8_t> head(wav.begin(), wav.begin() + long(cut));
        double seconds = 0;
        std::string why;
        EXPECT_FALSE(AudioFileInfo::probeDuration(head, seconds, why)) << cut;
    }
    std::vector<uint8_t> ogg = Files::getInstance()->readBytes("chime.ogg");
    // Too short for a whole first page, let alone the last one, whose position gives the length.
    ogg.resize(40);
    double seconds = 0;
    std::string why;
    EXPECT_FALSE(AudioFileInfo::probeDuration(ogg, seconds, why));
}

} // namespace
