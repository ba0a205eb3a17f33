#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "EngineFixture.h"
#include "audio/AudioPlayer.h"
#include "audio/SdlMixerAudioBackend.h"

using namespace engine;
using State = AudioPlayer::SoundState;

namespace {

// The real backend on SDL's dummy device: it mixes in real time without speakers, so only what
// does not depend on wall-clock time is checked here.
class SdlMixerBackendTest : public tarbo::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto backend = SdlMixerAudioBackend::create();
        if (!backend) GTEST_SKIP() << "SDL_mixer cannot open even the dummy device";
        AudioPlayer::setBackend(std::move(backend));
        Files::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/audio"});
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink({});
        AudioPlayer::shutdown();
        EngineFixture::TearDown();
    }
    std::vector<std::string> logLines;
};

TEST_F(SdlMixerBackendTest, SameStatesAsTheSilentBackend) {
    EXPECT_STREQ(AudioPlayer::getBackend()->name(), "SDL_mixer");
    int id = AudioPlayer::play("beep.wav", true, 0.2f);
    ASSERT_GE(id, 0);
    EXPECT_NEAR(AudioPlayer::getDuration(id), 0.5f, 0.01f);
    EXPECT_EQ(AudioPlayer::getState(id), State::PLAYING);
    AudioPlayer::pause(id);
    EXPECT_EQ(AudioPlayer::getState(id), State::PAUSED);
    AudioPlayer::resume(id);
    EXPECT_EQ(AudioPlayer::getState(id), State::PLAYING);
    AudioPlayer::setVolume(id, 0.7f);
    EXPECT_FLOAT_EQ(AudioPlayer::getVolume(id), 0.7f);
    AudioPlayer::stop(id);
    EXPECT_EQ(AudioPlayer::getState(id), State::ERROR);
    EXPECT_EQ(AudioPlayer::getState(12345), State::ERROR);
}

TEST_F(SdlMixerBackendTest, PlaysWavOggAndMp3AndRefusesWhatIsNoSound) {
    int wav = AudioPlayer::play("beep.wav", true);
    int ogg = AudioPlayer::play("chime.ogg", true);
    int mp3 = AudioPlayer::play("blip.mp3", true);
    ASSERT_GE(wav, 0);
    ASSERT_GE(ogg, 0);
    ASSERT_GE(mp3, 0);
    EXPECT_NEAR(AudioPlayer::getDuration(ogg), 0.25f, 0.01f);
    EXPECT_EQ(AudioPlayer::getSoundCount(), 3);
    EXPECT_EQ(AudioPlayer::play("notasound.wav"), AudioPlayer::INVALID_ID);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("notasound.wav: cannot be decoded"), std::string::npos);
    AudioPlayer::unload("beep.wav"); // stops its sound first
    EXPECT_EQ(AudioPlayer::getState(wav), State::ERROR);
    EXPECT_EQ(AudioPlayer::getState(ogg), State::PLAYING);
}

// A sound list may name a device or a FIFO: neither is read (a device never ends, a FIFO blocks the
// start for ever); each is refused with one line.
TEST_F(SdlMixerBackendTest, DevicesAndFifosAreNotPlayed) {
    std::string fifo = writable().file("music.ogg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    alarm(20); // a read that blocked would end the program here
    for (auto [path, why] : {std::pair{std::string("/dev/zero"), "a device"}, std::pair{fifo, "a FIFO"}}) {
        logLines.clear();
        EXPECT_EQ(AudioPlayer::play(path, true), AudioPlayer::INVALID_ID) << path;
        ASSERT_EQ(logLines.size(), 1u) << ::testing::PrintToString(logLines);
        EXPECT_NE(logLines[0].find("audio: " + path + ": cannot be read (" + why), std::string::npos) << logLines[0];
    }
    alarm(0);
    EXPECT_EQ(AudioPlayer::getSoundCount(), 0);
}

} // namespace
