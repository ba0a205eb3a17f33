/*
 * Checks the life of a sound on the silent backend, where time passes only with the frames that a
 * test runs, so ends can be foretold to the frame. Playing a file gives an id, and the id leads to
 * state, volume, time and a finish callback until the sound ends or is stopped; from then on its
 * state is ERROR, as for an id never given. The engine is static and shared by the tests, so the
 * fixture ends it before and after each one, which also starts the ids at 0 again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioFileInfo.h"

using namespace engine;
using State = AudioEngine::AudioState;

namespace {

class AudioEngineTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AudioEngine::end(); // the silent backend, no ids
        // Replaces the search paths, so that bare names such as beep.wav are found among the audio
        // fixtures.
        FileUtils::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/audio"});
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink holds this fixture's address, so it is taken away before the fixture goes.
        setLogSink({});
        AudioEngine::end();
        EngineFixture::TearDown();
    }
    std::vector<std::string> logLines;
};

TEST_F(AudioEngineTest, ASoundPlaysForItsRealLengthThenItsIdIsGone) {
    std::vector<std::pair<int, std::string>> finished;
    int id = AudioEngine::play2d("beep.wav", false, 0.5f);
    ASSERT_GE(id, 0);
    AudioEngine::setFinishCallback(id, [&](int i, const std::string& path) { finished.emplace_back(i, path); });
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    // 29 frames are 0.483 s of 0.5 s. Unlike an action, a sound counts its first frame in full, so
    // the 30th ends it.
    frames(29);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 29.0f / 60, 1e-4f);
    frames(1); // 30 frames of 1/60 s: half a second
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], std::make_pair(id, std::string("beep.wav")));
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    // Further frames must not report the same end twice.
    frames(10);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AudioEngineTest, LoopingSoundsPlayUntilStoppedAndStoppingCallsNoFinish) {
    bool called = false;
    int music = AudioEngine::play2d("chime.ogg", true, 1.0f);
    ASSERT_GE(music, 0);
    AudioEngine::setFinishCallback(music, [&](int, const std::string&) { called = true; });
    // Ten seconds, or forty rounds of the quarter second that chime.ogg lasts.
    frames(600);
    EXPECT_EQ(AudioEngine::getState(music), State::PLAYING);
    EXPECT_TRUE(AudioEngine::isLoop(music));
    // The time starts over with each round, so it stays below the length of one round.
    EXPECT_LT(AudioEngine::getCurrentTime(music), AudioEngine::getDuration(music));
    AudioEngine::stop(music);
    EXPECT_EQ(AudioEngine::getState(music), State::ERROR);
    // A callback put off to the next frame would show here.
    frames(1);
    EXPECT_FALSE(called);
}

TEST_F(AudioEngineTest, PausedTimeDoesNotCount) {
    int id = AudioEngine::play2d("beep.wav");
    frames(10);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    frames(300);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    AudioEngine::pause(id); // twice is once
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    // 10 frames before the pause and 19 after it make 29 of 30, so one more ends the sound; the
    // 300 between do not count.
    frames(19);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    frames(1);
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

TEST_F(AudioEngineTest, AllAtOnceAndIdsNeverReused) {
    int a = AudioEngine::play2d("beep.wav", true);
    int b = AudioEngine::play2d("chime.ogg", true);
    EXPECT_NE(a, b);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(a), State::PAUSED);
    EXPECT_EQ(AudioEngine::getState(b), State::PAUSED);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(b), State::PLAYING);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    int c = AudioEngine::play2d("beep.wav");
    // Stopping everything frees the sounds but not their numbers, so an old id cannot come to mean
    // a new sound.
    EXPECT_GT(c, b);
}

TEST_F(AudioEngineTest, UnknownIdsAndFailuresAreHarmless) {
    // 0 is unknown here as well, because nothing has been played since the fixture ended the
    // engine.
    for (int id : {-1, 0, 999}) {
        AudioEngine::stop(id);
        AudioEngine::pause(id);
        AudioEngine::resume(id);
        AudioEngine::setVolume(id, 0.3f);
        EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
        EXPECT_EQ(AudioEngine::getVolume(id), 0.0f);
        EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::TIME_UNKNOWN);
    }
    // Calls with an unknown id are silent; only the failed plays below write a line each.
    EXPECT_TRUE(logLines.empty());
    EXPECT_EQ(AudioEngine::play2d("sfx/missing.mp3"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d("notasound.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d(""), AudioEngine::INVALID_AUDIO_ID);
    // An ASSERT, because the lines are indexed next.
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_NE(logLines[0].find("sfx/missing.mp3: no such file"), std::string::npos);
    EXPECT_NE(logLines[1].find("notasound.wav"), std::string::npos);
    EXPECT_EQ(AudioEngine::play2d("beep.wav"), 0); // failures took no id
}

TEST_F(AudioEngineTest, VolumeIsClampedAndACallbackMayStartTheNextSound) {
    int id = AudioEngine::play2d("beep.wav", false, 3.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f);
    AudioEngine::setVolume(id, -1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.0f);
    // NAN compares false with everything, so a plain range check would let it through.
    AudioEngine::setVolume(id, NAN);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.0f);
    int next = AudioEngine::INVALID_AUDIO_ID;
    // The new sound is started while the engine is still dealing with the one that ended, so its
    // list of sounds changes in the midst of that.
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { next = AudioEngine::play2d("chime.ogg"); });
    frames(30);
    // Stays INVALID_AUDIO_ID if the callback was not called.
    ASSERT_GE(next, 0);
    EXPECT_EQ(AudioEngine::getState(next), State::PLAYING);
    frames(15); // chime.ogg lasts a quarter of a second
    EXPECT_EQ(AudioEngine::getState(next), State::ERROR);
}

// A file with its known length; the tolerance differs because the formats state their length with
// different exactness.
struct ProbeCase {
    const char* file;
    double seconds;
    double tolerance;
};

TEST_F(AudioEngineTest, LengthsComeFromTheFilesHeaders) {
    const ProbeCase cases[] = {
        {"beep.wav", 0.5, 1e-9},
        {"chime.ogg", 0.25, 1e-3},
        {"blip.mp3", 1.0, 0.08}, // the encoder pads the start and end a little
    };
    for (const auto& c : cases) {
        // Adds the file's name to a failure inside the loop.
        SCOPED_TRACE(c.file);
        double seconds = 0;
        std::string why;
        ASSERT_TRUE(AudioFileInfo::probeDuration(FileUtils::getInstance()->getDataFromFile(c.file), seconds, why))
            << why;
        EXPECT_NEAR(seconds, c.seconds, c.tolerance);
    }
    // Cut short or garbled headers give no length, never a crash.
    std::vector<uint8_t> wav = FileUtils::getInstance()->getDataFromFile("beep.wav");
    // No bytes; one short of the 12-byte RIFF head; and, in the usual 44-byte header, 20 stops
    // before the format fields and 40 before the size of the data.
    for (size_t cut : {size_t(0), size_t(11), size_t(20), size_t(40)}) {
        std::vector<uint8_t> head(wav.begin(), wav.begin() + long(cut));
        double seconds = 0;
        std::string why;
        EXPECT_FALSE(AudioFileInfo::probeDuration(head, seconds, why)) << cut;
    }
    std::vector<uint8_t> ogg = FileUtils::getInstance()->getDataFromFile("chime.ogg");
    // Leaves only the beginning of the first Ogg page, while the length is read from the position
    // in the last one.
    ogg.resize(40);
    double seconds = 0;
    std::string why;
    EXPECT_FALSE(AudioFileInfo::probeDuration(ogg, seconds, why));
}

} // namespace
