#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EngineFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"

using namespace engine;
using State = AudioEngine::AudioState;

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
        AudioEngine::setBackend(std::move(backend));
        FileUtils::getInstance()->setSearchPaths({std::string(TARBO_TEST_FIXTURES) + "/audio"});
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink({});
        AudioEngine::end();
        EngineFixture::TearDown();
    }
    std::vector<std::string> logLines;
};

TEST_F(SdlMixerBackendTest, SameStatesAsTheSilentBackend) {
    EXPECT_STREQ(AudioEngine::getBackend()->name(), "SDL_mixer");
    int id = AudioEngine::play2d("beep.wav", true, 0.2f);
    ASSERT_GE(id, 0);
    EXPECT_NEAR(AudioEngine::getDuration(id), 0.5f, 0.01f);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    AudioEngine::setVolume(id, 0.7f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.7f);
    AudioEngine::stop(id);
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
    EXPECT_EQ(AudioEngine::getState(12345), State::ERROR);
}

TEST_F(SdlMixerBackendTest, PlaysWavOggAndMp3AndRefusesWhatIsNoSound) {
    int wav = AudioEngine::play2d("beep.wav", true);
    int ogg = AudioEngine::play2d("chime.ogg", true);
    int mp3 = AudioEngine::play2d("blip.mp3", true);
    ASSERT_GE(wav, 0);
    ASSERT_GE(ogg, 0);
    ASSERT_GE(mp3, 0);
    EXPECT_NEAR(AudioEngine::getDuration(ogg), 0.25f, 0.01f);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 3);
    EXPECT_EQ(AudioEngine::play2d("notasound.wav"), AudioEngine::INVALID_AUDIO_ID);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("notasound.wav: cannot be decoded"), std::string::npos);
    AudioEngine::uncache("beep.wav"); // stops its sound first
    EXPECT_EQ(AudioEngine::getState(wav), State::ERROR);
    EXPECT_EQ(AudioEngine::getState(ogg), State::PLAYING);
}

} // namespace
